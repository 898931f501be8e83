/*
 * libdmFoq: synthetic lens blur (refocus) for dual-camera captures.
 *
 * One process-wide session, no handle. Call the functions from one thread
 * at a time. Typical order:
 *   dmFoq_Init -> [setters] -> dmFoq_ReFocusPreProcess[YCC444Sep]
 *   -> dmFoq_ReFocusGen[YCC444Sep] (any number of times) -> dmFoq_Close
 *
 * Images are 8-bit YCbCr: NV21 (Y plane, then interleaved V,U pairs at half
 * resolution) or planar 4:4:4 (Y, Cb, Cr planes of width*height bytes back to
 * back). The disparity map is u16 per pixel, 10-bit values with three fraction
 * bits; 1023 marks an invalid pixel.
 *
 * Every function returns a status: 0 on success, one of the codes below
 * otherwise.
 */
#ifndef DMFOQ_H_
#define DMFOQ_H_

#include <stdint.h>

#if defined(_WIN32)
#define DMFOQ_API
#else
#define DMFOQ_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status codes of the API ---- */
#define DMFOQ_OK 0u
/* Image size (Init) or disparity-map size (preprocessing) zero, negative or
 * too large to handle; also a null image or map pointer; and the NV21
 * generating entry's outMode 1 image that does not fit its room (see
 * dmFoq_ReFocusGen). */
#define DMFOQ_ERR_BAD_SIZE 4097u
/* Version buffer of 255 bytes or less. */
#define DMFOQ_ERR_VERSION_BUFFER_SHORT 4099u
/* Version buffer pointer null. */
#define DMFOQ_ERR_VERSION_BUFFER_NULL 4100u
/* Stereo baseline not a positive normal number (internal setter). */
#define DMFOQ_ERR_BAD_BASELINE 4101u
/* Exposure values out of range. */
#define DMFOQ_ERR_BAD_EXPOSURE 4102u
/* Disparity map not 4:3 while the image is. */
#define DMFOQ_ERR_MAP_NOT_4_3 4104u
/* Virtual f-number outside 1.8 .. 10.0. */
#define DMFOQ_ERR_BAD_FNUMBER 4105u
/* Blur strength above 255. */
#define DMFOQ_ERR_BAD_STRENGTH 4106u
/* Focus point outside the image. */
#define DMFOQ_ERR_BAD_FOCUS 4107u
/* Generation asked for while the session holds no preprocessed capture:
 * before the first preprocessing after dmFoq_Init, after dmFoq_Close, and
 * after any preprocessing call that did not return 0, until a preprocessing
 * call returns 0 again. Nothing is written, and no image of an earlier or of
 * the failed preprocessing call is read. */
#define DMFOQ_ERR_NO_CAPTURE 4108u
/* Output pointer null. */
#define DMFOQ_ERR_NULL_OUTPUT 4109u

/* ---- Status codes of the calibration parser, passed on by dmFoq_Init ---- */
#define DMFOQ_CALIB_ERR_VERSION_BUFFER 0x6001u  /* version text buffer missing or short */
#define DMFOQ_CALIB_ERR_SIZE 0x6002u            /* container size not recognised */
#define DMFOQ_CALIB_ERR_UNWRAP 0x6004u          /* a wrapped record failed to unwrap */
#define DMFOQ_CALIB_ERR_REVISION 0x6005u        /* version 3 record revision below 2 */
#define DMFOQ_CALIB_ERR_REFERENCE_TAG 0x6006u   /* version 3 reference tag matches no block */
#define DMFOQ_CALIB_ERR_BLOCK_TAG_A 0x6007u     /* version 3 block tag A below 1 */
#define DMFOQ_CALIB_ERR_BLOCK_TAG_B 0x6008u     /* version 3 block tag B below 1 */
#define DMFOQ_CALIB_ERR_ORDER 0x6009u           /* table distances not non-increasing */
#define DMFOQ_CALIB_ERR_NO_DATA 0x600Au         /* neither a container nor a dump given */
#define DMFOQ_CALIB_ERR_DUMP_EXTRACT 0x600Bu    /* container cannot be taken from the dump */
#define DMFOQ_CALIB_ERR_KEY 0x600Cu             /* key cannot be derived */
#define DMFOQ_CALIB_ERR_DUMP_SIZE 0x600Du       /* dump length neither 4096 nor 8192 */

/* ---- Session ---- */

/* Opens a session for images of width x height (each 1 .. 65535).
 * calib/calibSize: the calibration container (plain or wrapped, recognised by
 * its size); calib may be null when keyOrDump is a 4096- or 8192-byte module
 * memory dump that holds the container. keyOrDump/keyOrDumpLen: null for the
 * built-in key, 32 bytes of key, or a module memory dump of 1024, 2048, 4096
 * or 8192 bytes from which the key is derived.
 * A call that returns DMFOQ_ERR_BAD_SIZE changes nothing. A call that fails
 * on the calibration (a DMFOQ_CALIB_ERR_ code) leaves the session as it was:
 * a capture held before it can still be generated, at its own size. Only the
 * 4:3 flag of the failed size is kept: the next preprocessing checks the
 * map's shape (DMFOQ_ERR_MAP_NOT_4_3) by it. */
DMFOQ_API uint32_t dmFoq_Init(const uint8_t* calib, uint32_t calibSize, int32_t width,
                              int32_t height, const uint8_t* keyOrDump, int32_t keyOrDumpLen);

/* Releases the session's memory and ends the capture held. Always 0. The
 * size, calibration and parameters stay: a preprocessing call after it works
 * at the last successful dmFoq_Init's size. Speed mode stays as it was. */
DMFOQ_API uint32_t dmFoq_Close(void);

/* ---- Capture parameters ---- */

/* Virtual f-number of the simulated lens, 1.8 .. 10.0, for the next capture. */
DMFOQ_API uint32_t dmFoq_VirtualCamPara_Set(float fNumber);
/* Exposure of the capture: f-number and exposure time positive normal floats,
 * iso at least 1. Classifies the scene brightness. */
DMFOQ_API uint32_t dmFoq_ExposureInfo_Set(float fNumber, float exposureTime, int32_t iso);
/* Bokeh shape: 0 heart, 1 five-point star, 2 six-point star. Other values
 * keep the previous shape. */
DMFOQ_API uint32_t dmFoq_PatternType_Set(uint32_t type);
/* 1 turns speed mode on; any other value changes nothing. Only dmFoq_Init
 * turns it off (dmFoq_Close does not). It counts from this call on for
 * generation (the composition and the 1080-line size of outMode 1) and from
 * the next preprocessing call on for the working size. A capture
 * preprocessed in normal mode and generated in speed mode keeps its normal
 * working size. */
DMFOQ_API uint32_t dmFoq_SpeedMode_Set(uint32_t mode);
/* Brightness thresholds (brightness value x 1000), T1 > T2 > T3 > T4. */
DMFOQ_API uint32_t dmFoq_PV_Para1_Set(int16_t t1, int16_t t2, int16_t t3, int16_t t4);
DMFOQ_API uint32_t dmFoq_PV_Para1_Get(int32_t* t1, int32_t* t2, int32_t* t3, int32_t* t4);
/* Highlight percent and weight per scene class (bright, dark, middle). */
DMFOQ_API uint32_t dmFoq_PV_Para2_Set(uint8_t brightPercent, uint8_t brightWeight,
                                      uint8_t darkPercent, uint8_t darkWeight,
                                      uint8_t middlePercent, uint8_t middleWeight);
DMFOQ_API uint32_t dmFoq_PV_Para2_Get(uint32_t* brightPercent, uint32_t* brightWeight,
                                      uint32_t* darkPercent, uint32_t* darkWeight,
                                      uint32_t* middlePercent, uint32_t* middleWeight);

/* Writes the version text "0.71" and its zero byte; buf must hold 256 bytes. */
DMFOQ_API uint32_t dmFoq_VersionInfo_Get(char* buf, int32_t size);

/* ---- Preprocessing: once per capture ---- */

/* Both entries: a call that does not return 0 leaves no capture; generation
 * then returns DMFOQ_ERR_NO_CAPTURE until a preprocessing call succeeds. */

/* NV21 input of the Init size (w x h); the library keeps its own copy. Reads
 * w*h luma bytes, then ceil(h/2) rows of ceil(w/2) (V, U) pairs:
 * w*h + 2*ceil(w/2)*ceil(h/2) bytes in all. */
DMFOQ_API uint32_t dmFoq_ReFocusPreProcess(const uint8_t* nv21, const uint16_t* map,
                                           int32_t mapWidth, int32_t mapHeight);
/* Planar 4:4:4 input of the Init size. The image is borrowed: it must stay
 * valid and unchanged until the last generating call of this capture. It is
 * no longer read once the next preprocessing call has begun (whatever that
 * call returns), nor after a call that did not return 0. */
DMFOQ_API uint32_t dmFoq_ReFocusPreProcessYCC444Sep(uint8_t* image, const uint16_t* map,
                                                    int32_t mapWidth, int32_t mapHeight);

/* ---- Generation: any number of times per capture ---- */

/* Output sizes. The working size of a width x height image: with
 * long = max(width, height) and short = min(width, height), the image is of
 * the 4:3 class when |3*long/4 - short| < |9*long/16 - short| (divisions
 * rounding down), else of the 16:9 class. The class size (long side x short
 * side) is 1920 x 1080 for 16:9 and 1440 x 1080 for 4:3, in speed mode
 * 1280 x 720 and 960 x 720; for width < height it is transposed. When
 * width*height is below the area of the class size, the working size is
 * width x height itself. The 1080-line size is 1440 x 1080 when
 * height == (width/4)*3 (exactly 4:3), else 1920 x 1080. The working size
 * follows the speed mode of the capture's preprocessing call; "speed mode"
 * below is the mode at the generating call. */

/* Planar output. strength 0 .. 255; focus point in full-size pixels.
 * Writes exactly 3*w*h bytes (Y, Cb, Cr planes of
 * w*h bytes back to back), where (w, h) is:
 *   outMode != 1 (0, 2, any other value): width x height, the Init size. An
 *     image larger than its working size gets the result enlarged, with the
 *     sharp input laid over the in-focus parts; an image that is its own
 *     working size gets the composed image itself.
 *   outMode 1: the working size; in speed mode with height >= 1080 the
 *     1080-line size instead. In speed mode with height > 720 the result is
 *     laid over the input resized to that size (an image that is its own
 *     working size with 1080 lines or more is enlarged to the 1080-line size,
 *     not shrunk).
 * DMFOQ_ERR_NO_CAPTURE when the session holds no preprocessed capture,
 * DMFOQ_ERR_NULL_OUTPUT for a null out; nothing is written on any status
 * but 0. */
DMFOQ_API uint32_t dmFoq_ReFocusGenYCC444Sep(uint8_t* out, uint32_t strength, int32_t focusX,
                                             int32_t focusY, uint32_t outMode);
/* NV21 output: the planar entry's image for the same outMode, at its size
 * (w, h), converted (Y plane, then ceil(h/2) rows of ceil(w/2) (V, U) pairs:
 * w*h + 2*ceil(w/2)*ceil(h/2) bytes written).
 *   outMode != 1: (w, h) is width x height, and that is the room to provide.
 *   outMode 1: (w, h) is the planar entry's outMode 1 size. The room to
 *     provide is the NV21 size of the 1080-line size when height >= 1080,
 *     and of width x height otherwise. The image written fills the start of
 *     it and can be smaller than it (portrait images, images of the 4:3
 *     class that are not exactly 4:3, images under 1080 lines larger than
 *     their working size, images of 721 to 1079 lines in speed mode). One
 *     kind of image does not fit: outside speed mode, an image that is its
 *     own working size and has height >= 1080, when its NV21 size
 *     width*height + 2*ceil(width/2)*ceil(height/2) exceeds the 3110400
 *     bytes of the 1920 x 1080 room (only images of the 16:9 class with an
 *     odd side: 1918 x 1081, 1081 x 1918, 705 x 2940, 33 x 62836 and 10651
 *     others). For it the entry returns DMFOQ_ERR_BAD_SIZE and
 *     writes nothing; the planar entry, or outMode 0 (its full size is the
 *     same image), delivers it.
 * Statuses as the planar entry's, and DMFOQ_ERR_BAD_SIZE above; nothing is
 * written on any status but 0. */
DMFOQ_API uint32_t dmFoq_ReFocusGen(uint8_t* outNv21, uint32_t strength, int32_t focusX,
                                    int32_t focusY, int32_t outMode);

/* Marker text "Vexor IP"; valid until the next call. */
DMFOQ_API const char* __sw_bind__(void);

#ifdef __cplusplus
}
#endif

#endif /* DMFOQ_H_ */
