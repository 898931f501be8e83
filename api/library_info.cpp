// The two exported functions that describe the library itself.
#include <cstring>
#include <string>

#include "dmFoq.h"

extern "C" DMFOQ_API uint32_t dmFoq_VersionInfo_Get(char* buf, int32_t size) {
  // A short buffer is reported before a null one.
  if (size <= 255) return DMFOQ_ERR_VERSION_BUFFER_SHORT;
  if (buf == nullptr) return DMFOQ_ERR_VERSION_BUFFER_NULL;
  std::memcpy(buf, "0.71", 5);
  return DMFOQ_OK;
}

extern "C" DMFOQ_API const char* __sw_bind__(void) {
  // Rebuilt at every call: the text a caller got stays valid until the next call.
  static std::string marker;
  marker.clear();
  marker.shrink_to_fit();
  for (const char* p = "Vexor IP"; *p; ++p) marker.push_back(*p);
  return marker.c_str();
}
