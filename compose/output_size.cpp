#include "compose/output_size.h"

#include "api/session_state.h"

namespace dmfoq {
namespace {

// The 1080-line output follows the shape of the capture held. The session's
// aspect flag follows the last dmFoq_Init, which may have failed after this
// capture was preprocessed; the caller's buffer is sized for the capture.
bool CaptureIsFourByThree() {
  const SessionState& s = gSession;
  return s.fullHeight == (s.fullWidth / 4) * 3;
}

}  // namespace

OutputForm DecideOutputForm(uint32_t outMode) {
  const SessionState& s = gSession;
  OutputForm f;
  const bool sameSize = s.workWidth == s.fullWidth && s.workHeight == s.fullHeight;
  if (outMode != 1) {
    // Always the full size. An input that is its own working size gets the
    // composed result as it is, never a 1080-line image larger than itself.
    f.fullSize = !sameSize;
    f.width = s.fullWidth;
    f.height = s.fullHeight;
    return f;
  }
  f.width = s.workWidth;
  f.height = s.workHeight;
  f.lineRoute = s.speedMode && s.fullHeight > 720;
  if (f.lineRoute && s.fullHeight >= 1080) {
    f.width = CaptureIsFourByThree() ? 1440 : 1920;
    f.height = 1080;
  }
  return f;
}

void Nv21BufferSize(int32_t outMode, uint32_t* w, uint32_t* h) {
  const SessionState& s = gSession;
  *w = s.fullWidth;
  *h = s.fullHeight;
  if (outMode == 1 && s.fullHeight >= 1080) {
    *w = CaptureIsFourByThree() ? 1440 : 1920;
    *h = 1080;
  }
}

bool Nv21ImageFitsRoom(int32_t outMode) {
  const OutputForm f = DecideOutputForm(static_cast<uint32_t>(outMode));
  uint32_t roomW = 0, roomH = 0;
  Nv21BufferSize(outMode, &roomW, &roomH);
  return Nv21Bytes(f.width, f.height) <= Nv21Bytes(roomW, roomH);
}

size_t Nv21Bytes(uint32_t w, uint32_t h) {
  const size_t cw = (static_cast<size_t>(w) + 1) / 2, ch = (static_cast<size_t>(h) + 1) / 2;
  return static_cast<size_t>(w) * h + 2 * cw * ch;
}

}  // namespace dmfoq
