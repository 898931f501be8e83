/*
 * Turns a numeric library status into a message by searching a fixed table that pairs codes with
 * explanations. The number stays in the result whether or not the code is known, so a message can
 * be traced back to its constant.
 */
#include "status_text.h"

#include "dmFoq.h"

namespace refocus {

std::string DescribeStatus(uint32_t status) {
  struct Entry {
    uint32_t code;
    const char* text;
  };
  // Static, so the table is set up once and shared by later calls. A new status needs just one
  // more row here; without it the code is still reported, but as unknown.
  static const Entry kEntries[] = {
      {DMFOQ_OK, "success"},
      {DMFOQ_ERR_BAD_SIZE, "bad size: zero, negative or too large, a missing buffer, or an NV21 working-size image larger than its room (use the full size or planar output)"},
      {DMFOQ_ERR_VERSION_BUFFER_SHORT, "version buffer shorter than 256 bytes"},
      {DMFOQ_ERR_VERSION_BUFFER_NULL, "version buffer missing"},
      {DMFOQ_ERR_BAD_BASELINE, "stereo baseline not a positive number"},
      {DMFOQ_ERR_BAD_EXPOSURE, "exposure values out of range"},
      {DMFOQ_ERR_MAP_NOT_4_3, "disparity map is not 4:3 while the image is"},
      {DMFOQ_ERR_BAD_FNUMBER, "virtual f-number outside 1.8 .. 10"},
      {DMFOQ_ERR_BAD_STRENGTH, "strength above 255"},
      {DMFOQ_ERR_BAD_FOCUS, "focus point outside the image"},
      {DMFOQ_ERR_NO_CAPTURE, "no preprocessed capture in the session"},
      {DMFOQ_ERR_NULL_OUTPUT, "output buffer missing"},
      {DMFOQ_CALIB_ERR_VERSION_BUFFER, "calibration: version buffer missing or short"},
      {DMFOQ_CALIB_ERR_SIZE, "calibration: container size not recognised"},
      {DMFOQ_CALIB_ERR_UNWRAP, "calibration: a wrapped record failed to unwrap (wrong key or damaged)"},
      {DMFOQ_CALIB_ERR_REVISION, "calibration: version 3 record revision below 2"},
      {DMFOQ_CALIB_ERR_REFERENCE_TAG, "calibration: version 3 reference tag matches no block"},
      {DMFOQ_CALIB_ERR_BLOCK_TAG_A, "calibration: version 3 block tag A below 1"},
      {DMFOQ_CALIB_ERR_BLOCK_TAG_B, "calibration: version 3 block tag B below 1"},
      {DMFOQ_CALIB_ERR_ORDER, "calibration: table distances not in falling order"},
      {DMFOQ_CALIB_ERR_NO_DATA, "calibration: neither a container nor a module dump given"},
      {DMFOQ_CALIB_ERR_DUMP_EXTRACT, "calibration: the container cannot be taken from the dump"},
      {DMFOQ_CALIB_ERR_KEY, "calibration: the key cannot be derived"},
      {DMFOQ_CALIB_ERR_DUMP_SIZE, "calibration: module dump length neither 4096 nor 8192"},
  };
  // A linear scan that returns at the first match, so if two constants ever had the same value,
  // the earlier row would supply the text. Row order does not matter otherwise.
  for (const Entry& e : kEntries)
    if (e.code == status) return std::to_string(status) + " (" + e.text + ")";
  return std::to_string(status) + " (unknown status)";
}

}  // namespace refocus
