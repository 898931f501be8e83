// Run-time CPU checks of the x86 kernels (internal). Each answer is taken
// once; the kernels are built with target attributes, so the baseline build
// runs on any x86-64 and picks them up where the CPU has them.
#ifndef DMFOQ_RESAMPLE_CPU_FEATURES_H_
#define DMFOQ_RESAMPLE_CPU_FEATURES_H_

#if defined(__x86_64__) || defined(__i386__)
#define DMFOQ_X86_KERNELS 1

namespace dmfoq {

inline bool CpuHasSsse3() {
  static const bool have = __builtin_cpu_supports("ssse3");
  return have;
}

inline bool CpuHasSse41() {
  static const bool have = __builtin_cpu_supports("sse4.1");
  return have;
}

inline bool CpuHasAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

}  // namespace dmfoq
#endif

#endif  // DMFOQ_RESAMPLE_CPU_FEATURES_H_
