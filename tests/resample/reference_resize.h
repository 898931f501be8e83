// Test-only resizer written from the closed forms, not from the stepping:
//   enlarging axis: phase(i) = start + i * step + c(i), with
//     c(i) = floor((error + i * rem) / dst) once that numerator is >= 0, else 0;
//   reducing axis: source k covers [C(k-1), C(k)), C(k) = floor(256 dst (k+1) / src),
//     and output i takes the overlap of each with [256 i, 256 i + 256).
// Vertical pass first, rounded to the sample type, then horizontal.
#ifndef DMFOQ_TESTS_RESAMPLE_REFERENCE_RESIZE_H_
#define DMFOQ_TESTS_RESAMPLE_REFERENCE_RESIZE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace dmfoq_test {

struct Tap {
  int32_t index;
  int64_t weight;
};

// Weights of output i of a line of n samples resized to m.
inline std::vector<Tap> ReferenceTaps(int64_t n, int64_t m, int64_t i) {
  std::vector<Tap> taps;
  if (m >= n) {
    if (n == 1) return {{0, 256}};
    const int64_t step = n * 256 / m, rem = n * 256 % m;
    const int64_t start = (n - m) * 128 / m, error = (n - m) * 128 % m;
    const int64_t num = error + i * rem;
    const int64_t carry = num >= 0 ? num / m : 0;
    const int64_t phase = start + i * step + carry;
    if (phase < 0) return {{0, 256}};
    const int64_t j = phase >> 8, f = phase & 255;
    taps.push_back({static_cast<int32_t>(std::min(j, n - 1)), 256 - f});
    taps.push_back({static_cast<int32_t>(std::min(j + 1, n - 1)), f});
    return taps;
  }
  auto C = [&](int64_t k) { return k < 0 ? 0 : 256 * m * (k + 1) / n; };
  const int64_t lo = 256 * i, hi = 256 * i + 256;
  const int64_t k0 = std::max<int64_t>(0, i * n / m - 2), k1 = std::min<int64_t>(n - 1, (i + 1) * n / m + 2);
  for (int64_t k = k0; k <= k1; ++k) {
    const int64_t ov = std::min(hi, C(k)) - std::max(lo, C(k - 1));
    if (ov > 0) taps.push_back({static_cast<int32_t>(k), ov});
  }
  return taps;
}

template <typename T>
T Apply(const std::vector<Tap>& taps, const T* line, ptrdiff_t pitch) {
  int64_t s = 128;
  for (const Tap& t : taps) s += t.weight * line[t.index * pitch];
  return static_cast<T>(s >> 8);
}

// Packed planes (stride == width).
template <typename T>
std::vector<T> ReferenceResize(const std::vector<T>& src, int srcW, int srcH, int dstW, int dstH) {
  std::vector<std::vector<Tap>> ty(dstH), tx(dstW);
  for (int i = 0; i < dstH; ++i) ty[i] = ReferenceTaps(srcH, dstH, i);
  for (int i = 0; i < dstW; ++i) tx[i] = ReferenceTaps(srcW, dstW, i);
  std::vector<T> out(static_cast<size_t>(dstW) * dstH), mid(srcW);
  for (int y = 0; y < dstH; ++y) {
    for (int x = 0; x < srcW; ++x) mid[x] = Apply(ty[y], src.data() + x, srcW);
    for (int x = 0; x < dstW; ++x) out[static_cast<size_t>(y) * dstW + x] = Apply(tx[x], mid.data(), 1);
  }
  return out;
}

template <typename T>
std::vector<T> RandomPlane(size_t n, uint32_t seed, uint32_t maxValue) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<uint32_t> d(0, maxValue);
  std::vector<T> v(n);
  // An eighth each of 0 and the maximum, to reach the extremes of every sum.
  for (auto& x : v) {
    const uint32_t r = rng() & 7;
    x = static_cast<T>(r == 0 ? 0 : r == 1 ? maxValue : d(rng));
  }
  return v;
}

}  // namespace dmfoq_test

#endif  // DMFOQ_TESTS_RESAMPLE_REFERENCE_RESIZE_H_
