#include "compose/composite_full.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace dmfoq {

namespace {

struct CompositeRowsArgs {
  std::atomic<uint32_t>* rowCounter;
  uint32_t mapH, mapW;
  const uint8_t* alpha;
  uint64_t ratioY, ratioX;
  uint32_t W;
  uint8_t* out[3];
  const uint8_t* src[3];
};

// One output row of one plane over the columns [c0, c1): the opacity of each
// column comes from the expanded mask row.
void BlendRow(uint8_t* out, const uint8_t* src, const uint8_t* a, uint32_t c0, uint32_t c1) {
  for (uint32_t c = c0; c < c1; ++c) {
    const uint32_t alpha = a[c];
    out[c] = static_cast<uint8_t>(DivideBy255(out[c] * (255u - alpha) + alpha * src[c]));
  }
}

// rowAlpha: W bytes of scratch owned by the calling worker.
void CompositeFullResolutionRowsTask(const CompositeRowsArgs* args, uint8_t* rowAlpha) {
  const CompositeRowsArgs& g = *args;
  for (uint32_t y; (y = g.rowCounter->fetch_add(1)) < g.mapH;) {
    const uint8_t* alpha = g.alpha + static_cast<size_t>(y) * g.mapW;
    // Expand the mask row to output columns; a column no block covers, or
    // a block of alpha 0, is left as it is (alpha 0 is the identity).
    uint32_t first = g.W, last = 0;
    for (uint32_t x = 0; x < g.mapW; ++x) {
      const uint32_t c0 = static_cast<uint32_t>((x * g.ratioX) >> 10);
      const uint32_t c1 = static_cast<uint32_t>(((x + 1) * g.ratioX) >> 10);
      std::fill(rowAlpha + c0, rowAlpha + c1, alpha[x]);
      if (alpha[x] != 0 && c0 < c1) {
        first = std::min(first, c0);
        last = std::max(last, c1);
      }
    }
    if (first >= last) continue;
    const uint32_t r0 = static_cast<uint32_t>((y * g.ratioY) >> 10);
    const uint32_t r1 = static_cast<uint32_t>(((y + 1) * g.ratioY) >> 10);
    for (uint32_t row = r0; row < r1; ++row) {
      const size_t offset = static_cast<size_t>(row) * g.W;
      for (int p = 0; p < 3; ++p) BlendRow(g.out[p] + offset, g.src[p] + offset, rowAlpha, first, last);
    }
  }
}

}  // namespace

void CompositeFullResolution(uint8_t* out, const uint8_t* alpha, const uint8_t* src, uint32_t W,
                             uint16_t H, uint16_t mapW, uint16_t mapH) {
  if (W == 0 || H == 0 || mapW == 0 || mapH == 0) return;
  std::atomic<uint32_t> counter{0};
  CompositeRowsArgs args;
  args.rowCounter = &counter;
  args.mapH = mapH;
  args.mapW = mapW;
  args.alpha = alpha;
  args.ratioX = (static_cast<uint64_t>(W) * 1024u) / mapW;
  args.ratioY = (static_cast<uint64_t>(H) * 1024u) / mapH;
  args.W = W;
  const size_t n = static_cast<size_t>(W) * H;
  for (int p = 0; p < 3; ++p) {
    args.out[p] = out + p * n;
    args.src[p] = src + p * n;
  }
  // Scratch of every worker, allocated before they start. Covered columns end
  // before W, so W bytes a row are enough.
  constexpr int kWorkers = 4;
  std::vector<uint8_t> scratch(static_cast<size_t>(W) * kWorkers, 0);
  std::thread workers[kWorkers - 1];
  int started = 0;
  try {
    for (; started < kWorkers - 1; ++started)
      workers[started] = std::thread(CompositeFullResolutionRowsTask, &args,
                                     scratch.data() + static_cast<size_t>(started + 1) * W);
  } catch (...) {
    for (int i = 0; i < started; ++i) workers[i].join();
    throw;
  }
  CompositeFullResolutionRowsTask(&args, scratch.data());
  for (int i = 0; i < started; ++i) workers[i].join();
}

}  // namespace dmfoq
