// Golub-Kahan-Reinsch SVD in the LINPACK formulation (row-pointer storage).
//
//   1. Householder reduction of A to upper bidiagonal form (diagonal s,
//      superdiagonal e), column norms by hypot to avoid overflow.
//   2. Generation of U (m x min(m, n)) and V (n x n) from the reflectors.
//   3. Implicit-shift QR sweeps. e[k] counts as zero when
//      |e[k]| <= tiny + eps (|s[k]| + |s[k+1]|), eps = 2^-52, tiny = 2^-966;
//      the same test with the neighbouring e values deflates a zero s[k].
//   4. At convergence a value is made non-negative (a negative one negated
//      with its column of V; a zero keeps its column) and bubbled into
//      decreasing order, swapping the columns of U and V.
// The sweeps for one value are bounded (kMaxPassesPerValue): finite input
// converges in a handful of sweeps, but NaN or infinity never meets the
// negligibility test and would otherwise sweep forever. When the bound is
// hit the values not yet converged are set to NaN and the routine returns.
#include "geometry/svd_rows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace dmfoq {

namespace {

constexpr double kEps = 2.220446049250313e-16;      // 2^-52
constexpr double kTiny = 1.6033346880071782e-291;   // 2^-966
// Far beyond what finite input needs (typically 2 or 3 sweeps per value).
constexpr int32_t kMaxPassesPerValue = 1000;

}  // namespace

void DecomposeSvdRows(double** A, int32_t m, int32_t n, double** U, double* sOut, double** V) {
  if (m < 1 || n < 1) return;
  const int32_t nu = std::min(m, n);
  const int32_t pInit = std::min(m + 1, n);
  std::vector<double> s(static_cast<size_t>(pInit), 0.0), e(static_cast<size_t>(n), 0.0),
      work(static_cast<size_t>(m), 0.0);
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j < nu; ++j) U[i][j] = 0.0;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) V[i][j] = 0.0;

  // Reduction to bidiagonal form.
  const int32_t nct = std::min(m - 1, n);
  const int32_t nrt = std::max(0, std::min(n - 2, m));
  for (int32_t k = 0; k < std::max(nct, nrt); ++k) {
    if (k < nct) {
      s[k] = 0.0;
      for (int32_t i = k; i < m; ++i) s[k] = std::hypot(s[k], A[i][k]);
      if (s[k] != 0.0) {
        if (A[k][k] < 0.0) s[k] = -s[k];
        for (int32_t i = k; i < m; ++i) A[i][k] /= s[k];
        A[k][k] += 1.0;
      }
      s[k] = -s[k];
    }
    for (int32_t j = k + 1; j < n; ++j) {
      if (k < nct && s[k] != 0.0) {
        double t = 0.0;
        for (int32_t i = k; i < m; ++i) t += A[i][k] * A[i][j];
        t = -t / A[k][k];
        for (int32_t i = k; i < m; ++i) A[i][j] += t * A[i][k];
      }
      e[j] = A[k][j];
    }
    if (k < nct)
      for (int32_t i = k; i < m; ++i) U[i][k] = A[i][k];
    if (k < nrt) {
      e[k] = 0.0;
      for (int32_t i = k + 1; i < n; ++i) e[k] = std::hypot(e[k], e[i]);
      if (e[k] != 0.0) {
        if (e[k + 1] < 0.0) e[k] = -e[k];
        for (int32_t i = k + 1; i < n; ++i) e[i] /= e[k];
        e[k + 1] += 1.0;
      }
      e[k] = -e[k];
      if (k + 1 < m && e[k] != 0.0) {
        for (int32_t i = k + 1; i < m; ++i) work[i] = 0.0;
        for (int32_t j = k + 1; j < n; ++j)
          for (int32_t i = k + 1; i < m; ++i) work[i] += e[j] * A[i][j];
        for (int32_t j = k + 1; j < n; ++j) {
          const double t = -e[j] / e[k + 1];
          for (int32_t i = k + 1; i < m; ++i) A[i][j] += t * work[i];
        }
      }
      for (int32_t i = k + 1; i < n; ++i) V[i][k] = e[i];
    }
  }

  // The final bidiagonal matrix of order p.
  int32_t p = pInit;
  if (nct < n) s[nct] = A[nct][nct];
  if (m < p) s[p - 1] = 0.0;
  if (nrt + 1 < p) e[nrt] = A[nrt][p - 1];
  e[p - 1] = 0.0;

  // Generate U.
  for (int32_t j = nct; j < nu; ++j) {
    for (int32_t i = 0; i < m; ++i) U[i][j] = 0.0;
    U[j][j] = 1.0;
  }
  for (int32_t k = nct - 1; k >= 0; --k) {
    if (s[k] != 0.0) {
      for (int32_t j = k + 1; j < nu; ++j) {
        double t = 0.0;
        for (int32_t i = k; i < m; ++i) t += U[i][k] * U[i][j];
        t = -t / U[k][k];
        for (int32_t i = k; i < m; ++i) U[i][j] += t * U[i][k];
      }
      for (int32_t i = k; i < m; ++i) U[i][k] = -U[i][k];
      U[k][k] = 1.0 + U[k][k];
      for (int32_t i = 0; i < k; ++i) U[i][k] = 0.0;
    } else {
      for (int32_t i = 0; i < m; ++i) U[i][k] = 0.0;
      U[k][k] = 1.0;
    }
  }

  // Generate V.
  for (int32_t k = n - 1; k >= 0; --k) {
    if (k < nrt && e[k] != 0.0) {
      for (int32_t j = k + 1; j < n; ++j) {
        double t = 0.0;
        for (int32_t i = k + 1; i < n; ++i) t += V[i][k] * V[i][j];
        t = -t / V[k + 1][k];
        for (int32_t i = k + 1; i < n; ++i) V[i][j] += t * V[i][k];
      }
    }
    for (int32_t i = 0; i < n; ++i) V[i][k] = 0.0;
    V[k][k] = 1.0;
  }

  // QR sweeps.
  const int32_t pp = p - 1;
  int32_t passes = 0;
  while (p > 0) {
    if (++passes > kMaxPassesPerValue) {
      for (int32_t i = 0; i < p; ++i) s[i] = std::numeric_limits<double>::quiet_NaN();
      break;
    }
    // kase 1: s[p-1] and e[k-1] negligible, k < p: deflate s[p-1].
    // kase 2: s[k] negligible, k < p: split.
    // kase 3: e[k-1] negligible, s[k..p-1] not: one QR step.
    // kase 4: e[p-2] negligible: convergence.
    int32_t k, kase;
    for (k = p - 2; k >= 0; --k) {
      if (std::fabs(e[k]) <= kTiny + kEps * (std::fabs(s[k]) + std::fabs(s[k + 1]))) {
        e[k] = 0.0;
        break;
      }
    }
    if (k == p - 2) {
      kase = 4;
    } else {
      int32_t ks;
      for (ks = p - 1; ks > k; --ks) {
        const double t = (ks != p ? std::fabs(e[ks]) : 0.0) + (ks != k + 1 ? std::fabs(e[ks - 1]) : 0.0);
        if (std::fabs(s[ks]) <= kTiny + kEps * t) {
          s[ks] = 0.0;
          break;
        }
      }
      if (ks == k) {
        kase = 3;
      } else if (ks == p - 1) {
        kase = 1;
      } else {
        kase = 2;
        k = ks;
      }
    }
    ++k;

    switch (kase) {
      case 1: {
        double f = e[p - 2];
        e[p - 2] = 0.0;
        for (int32_t j = p - 2; j >= k; --j) {
          double t = std::hypot(s[j], f);
          const double cs = s[j] / t, sn = f / t;
          s[j] = t;
          if (j != k) {
            f = -sn * e[j - 1];
            e[j - 1] = cs * e[j - 1];
          }
          for (int32_t i = 0; i < n; ++i) {
            t = cs * V[i][j] + sn * V[i][p - 1];
            V[i][p - 1] = -sn * V[i][j] + cs * V[i][p - 1];
            V[i][j] = t;
          }
        }
      } break;
      case 2: {
        double f = e[k - 1];
        e[k - 1] = 0.0;
        for (int32_t j = k; j < p; ++j) {
          double t = std::hypot(s[j], f);
          const double cs = s[j] / t, sn = f / t;
          s[j] = t;
          f = -sn * e[j];
          e[j] = cs * e[j];
          // U has nu columns; j reaches nu only when the trailing zero of a
          // wide matrix failed its test, i.e. on non-finite input.
          if (j >= nu) continue;
          for (int32_t i = 0; i < m; ++i) {
            t = cs * U[i][j] + sn * U[i][k - 1];
            U[i][k - 1] = -sn * U[i][j] + cs * U[i][k - 1];
            U[i][j] = t;
          }
        }
      } break;
      case 3: {
        // Shift from the trailing 2 x 2 block, scaled against overflow.
        const double scale = std::max(
            std::max(std::max(std::max(std::fabs(s[p - 1]), std::fabs(s[p - 2])), std::fabs(e[p - 2])),
                     std::fabs(s[k])),
            std::fabs(e[k]));
        const double sp = s[p - 1] / scale, spm1 = s[p - 2] / scale, epm1 = e[p - 2] / scale;
        const double sk = s[k] / scale, ek = e[k] / scale;
        const double b = ((spm1 + sp) * (spm1 - sp) + epm1 * epm1) / 2.0;
        const double c = (sp * epm1) * (sp * epm1);
        double shift = 0.0;
        if (b != 0.0 || c != 0.0) {
          shift = std::sqrt(b * b + c);
          if (b < 0.0) shift = -shift;
          shift = c / (b + shift);
        }
        double f = (sk + sp) * (sk - sp) + shift;
        double g = sk * ek;
        // Chase the bulge down the bidiagonal.
        for (int32_t j = k; j < p - 1; ++j) {
          double t = std::hypot(f, g);
          double cs = f / t, sn = g / t;
          if (j != k) e[j - 1] = t;
          f = cs * s[j] + sn * e[j];
          e[j] = cs * e[j] - sn * s[j];
          g = sn * s[j + 1];
          s[j + 1] = cs * s[j + 1];
          for (int32_t i = 0; i < n; ++i) {
            t = cs * V[i][j] + sn * V[i][j + 1];
            V[i][j + 1] = -sn * V[i][j] + cs * V[i][j + 1];
            V[i][j] = t;
          }
          t = std::hypot(f, g);
          cs = f / t;
          sn = g / t;
          s[j] = t;
          f = cs * e[j] + sn * s[j + 1];
          s[j + 1] = -sn * e[j] + cs * s[j + 1];
          g = sn * e[j + 1];
          e[j + 1] = cs * e[j + 1];
          if (j < m - 1) {
            for (int32_t i = 0; i < m; ++i) {
              t = cs * U[i][j] + sn * U[i][j + 1];
              U[i][j + 1] = -sn * U[i][j] + cs * U[i][j + 1];
              U[i][j] = t;
            }
          }
        }
        e[p - 2] = f;
      } break;
      case 4: {
        // Only a negative value takes V's column with it; a zero (also -0
        // from the reduction) is stored as +0 and its column kept as built.
        if (s[k] < 0.0) {
          s[k] = -s[k];
          for (int32_t i = 0; i < n; ++i) V[i][k] = -V[i][k];
        } else if (s[k] == 0.0) {
          s[k] = 0.0;
        }
        while (k < pp) {
          if (s[k] >= s[k + 1]) break;
          std::swap(s[k], s[k + 1]);
          if (k < n - 1)
            for (int32_t i = 0; i < n; ++i) std::swap(V[i][k], V[i][k + 1]);
          if (k < m - 1)
            for (int32_t i = 0; i < m; ++i) std::swap(U[i][k], U[i][k + 1]);
          ++k;
        }
        passes = 0;
        --p;
      } break;
    }
  }
  for (int32_t i = 0; i < nu; ++i) sOut[i] = s[i];
}

void DecomposeSvdFlat(const double* A, int32_t m, int32_t n, double* U, double* s, double* V) {
  if (m < 1 || n < 1) return;
  const size_t M = static_cast<size_t>(m), N = static_cast<size_t>(n);
  const size_t NU = std::min(M, N);
  std::unique_ptr<double[]> aStore(new double[M * N]), uStore(new double[M * NU]),
      vStore(new double[N * N]);
  std::unique_ptr<double*[]> aRows(new double*[M]), uRows(new double*[M]), vRows(new double*[N]);
  for (size_t i = 0; i < M; ++i) {
    aRows[i] = aStore.get() + i * N;
    uRows[i] = uStore.get() + i * NU;
    for (size_t j = 0; j < N; ++j) aRows[i][j] = A[i * N + j];
  }
  for (size_t i = 0; i < N; ++i) vRows[i] = vStore.get() + i * N;
  DecomposeSvdRows(aRows.get(), m, n, uRows.get(), s, vRows.get());
  std::copy(uStore.get(), uStore.get() + M * NU, U);
  std::copy(vStore.get(), vStore.get() + N * N, V);
}

}  // namespace dmfoq
