/* A program outside the project that uses the installed library: it reads
 * the version text and compares it with the expected text in argv[1]. */
#include <stdio.h>
#include <string.h>

#include <dmFoq.h>

int main(int argc, char** argv) {
  char text[256];
  uint32_t status;
  if (argc != 2) {
    fprintf(stderr, "usage: %s EXPECTED_VERSION\n", argv[0]);
    return 2;
  }
  status = dmFoq_VersionInfo_Get(text, (int32_t)sizeof text);
  if (status != DMFOQ_OK) {
    fprintf(stderr, "dmFoq_VersionInfo_Get returned %u\n", (unsigned)status);
    return 1;
  }
  if (strcmp(text, argv[1]) != 0) {
    fprintf(stderr, "version \"%s\", expected \"%s\"\n", text, argv[1]);
    return 1;
  }
  printf("dmFoq %s\n", text);
  return 0;
}
