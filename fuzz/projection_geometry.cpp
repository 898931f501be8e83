// Fuzzes the camera geometry that runs on calibration values: the stereo
// baseline of two projection matrices (from f32, as the calibration record
// holds them) and both singular value decompositions on small matrices of
// arbitrary doubles, NaN and infinity included. Every call must return
// without reading or writing outside its arrays.
//
// Input: byte 0 picks the matrix shape for the decompositions; then 24 f32
// for the two projection matrices, then doubles for the matrix (zero after
// the input's end).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/dense_matrix.h"
#include "geometry/stereo_baseline.h"
#include "geometry/svd_rows.h"

namespace {

volatile double gSink;

template <typename T>
T Take(const uint8_t*& data, size_t& left) {
  T v{};
  const size_t n = left < sizeof(T) ? left : sizeof(T);
  std::memcpy(&v, data, n);
  data += n;
  left -= n;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t shape = data[0];
  ++data;
  --size;

  double PA[12], PB[12];
  for (double& v : PA) v = static_cast<double>(Take<float>(data, size));
  for (double& v : PB) v = static_cast<double>(Take<float>(data, size));
  double baseline = 0.0;
  dmfoq::ComputeBaselineFromProjections(&baseline, PA, PB);
  gSink = baseline;

  const int m = 1 + (shape & 7), n = 1 + ((shape >> 3) & 7);
  std::vector<double> a(static_cast<size_t>(m) * n);
  for (double& v : a) v = Take<double>(data, size);

  std::vector<double> u = a, w(n), v(static_cast<size_t>(n) * n);
  gSink = dmfoq::DecomposeSvd(u.data(), m, n, w.data(), v.data());

  const int k = m < n ? m : n;
  std::vector<double> U(static_cast<size_t>(m) * k), s(k), V(static_cast<size_t>(n) * n);
  dmfoq::DecomposeSvdFlat(a.data(), m, n, U.data(), s.data(), V.data());
  gSink = s[0];

  if (m == n) {
    std::vector<double> inv(a.size(), 0.0);
    gSink = dmfoq::InvertMatrixSvd(inv.data(), a.data(), n);
  }
  return 0;
}
