/* Prints the version and marker texts of the shared library. */
#include <stdio.h>

#include "dmFoq.h"

int main(void) {
  char version[256];
  uint32_t status = dmFoq_VersionInfo_Get(version, (int32_t)sizeof version);
  if (status != DMFOQ_OK) {
    fprintf(stderr, "dmFoq_VersionInfo_Get failed: %u\n", status);
    return 1;
  }
  printf("libdmFoq version %s, marker \"%s\"\n", version, __sw_bind__());
  return 0;
}
