// Dense-matrix kernel: transpose, product, Golub-Reinsch SVD, SVD inverse
// and the split of a projection matrix into K [R | t].
//
// SVD (a = U diag(w) V^T, a is m x n, overwritten by U):
//   1. Householder reduction to upper bidiagonal form (diagonal w,
//      superdiagonal rv1, rv1[0] = 0), accumulating V and then U.
//   2. Implicit-shift QR sweeps on the bidiagonal form, singular values from
//      the last to the first. An element x is negligible when
//      |x| + anorm == anorm exactly, anorm = max_i |w_i| + |rv1_i|.
//      At most 29 sweeps per value; the 30th pass fails the call (0).
//   3. Negative values are made positive, negating V's column.
//   4. Shell sort into decreasing order (increments ..., 40, 13, 4, 1),
//      moving U and V columns along; equal values keep their order.
//   5. A column pair of U and V with more negative entries than (m+n)/2 is
//      negated, so the sign choice is stable.
// Pythagorean sums are sqrt(a^2 + b^2) without rescaling.
#include "geometry/dense_matrix.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace dmfoq {

namespace {

inline double Pythag(double a, double b) {
  if (a == 0.0 && b == 0.0) return 0.0;
  return std::sqrt(a * a + b * b);
}

inline double SignOf(double magnitude, double sign) {
  return sign >= 0.0 ? std::fabs(magnitude) : -std::fabs(magnitude);
}

// Sorts w into decreasing order, carrying the columns of U (m x n) and V
// (n x n) along; then fixes the sign of each column pair.
void SortAndOrientSvd(double* u, int32_t m, int32_t n, double* w, double* v) {
  const size_t M = static_cast<size_t>(m), N = static_cast<size_t>(n);
  std::vector<double> su(M), sv(N);
  int32_t inc = 1;
  do {
    inc = inc * 3 + 1;
  } while (inc <= n);
  do {
    inc /= 3;
    for (int32_t i = inc; i < n; ++i) {
      const double sw = w[i];
      for (size_t k = 0; k < M; ++k) su[k] = u[k * N + i];
      for (size_t k = 0; k < N; ++k) sv[k] = v[k * N + i];
      int32_t j = i;
      while (w[j - inc] < sw) {
        w[j] = w[j - inc];
        for (size_t k = 0; k < M; ++k) u[k * N + j] = u[k * N + j - inc];
        for (size_t k = 0; k < N; ++k) v[k * N + j] = v[k * N + j - inc];
        j -= inc;
        if (j < inc) break;
      }
      w[j] = sw;
      for (size_t k = 0; k < M; ++k) u[k * N + j] = su[k];
      for (size_t k = 0; k < N; ++k) v[k * N + j] = sv[k];
    }
  } while (inc > 1);

  for (size_t k = 0; k < N; ++k) {
    int32_t negatives = 0;
    for (size_t i = 0; i < M; ++i)
      if (u[i * N + k] < 0.0) ++negatives;
    for (size_t j = 0; j < N; ++j)
      if (v[j * N + k] < 0.0) ++negatives;
    if (negatives > (m + n) / 2) {
      for (size_t i = 0; i < M; ++i) u[i * N + k] = -u[i * N + k];
      for (size_t j = 0; j < N; ++j) v[j * N + k] = -v[j * N + k];
    }
  }
}

}  // namespace

void TransposeMatrix(double* dst, const double* src, int32_t rows, int32_t cols) {
  if (rows < 1 || cols < 1) return;
  const size_t R = static_cast<size_t>(rows), C = static_cast<size_t>(cols);
  for (size_t i = 0; i < R; ++i)
    for (size_t j = 0; j < C; ++j) dst[i * C + j] = src[j * R + i];
}

void MultiplyMatrices(double* C, const double* A, const double* B, int32_t rowsA, int32_t colsA,
                      int32_t rowsB, int32_t colsB) {
  if (rowsA < 1 || colsB < 1) return;
  const size_t RA = static_cast<size_t>(rowsA), CA = static_cast<size_t>(colsA < 0 ? 0 : colsA);
  const size_t RB = static_cast<size_t>(rowsB < 0 ? 0 : rowsB), CB = static_cast<size_t>(colsB);
  for (size_t i = 0; i < RA; ++i) {
    for (size_t j = 0; j < CB; ++j) {
      double sum = 0.0;
      for (size_t k = 0; k < RB; ++k) sum += A[i * CA + k] * B[k * CB + j];
      C[i * CB + j] = sum;
    }
  }
}

int32_t DecomposeSvd(double* a, int32_t m, int32_t n, double* w, double* v) {
  if (n < 1 || m < 0) return 1;
  const size_t N = static_cast<size_t>(n);
  auto A = [a, N](int32_t r, int32_t c) -> double& { return a[static_cast<size_t>(r) * N + c]; };
  auto V = [v, N](int32_t r, int32_t c) -> double& { return v[static_cast<size_t>(r) * N + c]; };
  std::vector<double> rv1(N);

  // Householder reduction to bidiagonal form.
  double g = 0.0, scale = 0.0, anorm = 0.0;
  int32_t l = 0;
  for (int32_t i = 0; i < n; ++i) {
    l = i + 1;
    rv1[i] = scale * g;
    g = 0.0;
    double s = 0.0;
    scale = 0.0;
    if (i < m) {
      for (int32_t k = i; k < m; ++k) scale += std::fabs(A(k, i));
      if (scale != 0.0) {
        for (int32_t k = i; k < m; ++k) {
          A(k, i) /= scale;
          s += A(k, i) * A(k, i);
        }
        double f = A(i, i);
        g = -SignOf(std::sqrt(s), f);
        const double h = f * g - s;
        A(i, i) = f - g;
        for (int32_t j = l; j < n; ++j) {
          s = 0.0;
          for (int32_t k = i; k < m; ++k) s += A(k, i) * A(k, j);
          f = s / h;
          for (int32_t k = i; k < m; ++k) A(k, j) += f * A(k, i);
        }
        for (int32_t k = i; k < m; ++k) A(k, i) *= scale;
      }
    }
    w[i] = scale * g;
    g = 0.0;
    s = 0.0;
    scale = 0.0;
    if (i < m && i != n - 1) {
      for (int32_t k = l; k < n; ++k) scale += std::fabs(A(i, k));
      if (scale != 0.0) {
        for (int32_t k = l; k < n; ++k) {
          A(i, k) /= scale;
          s += A(i, k) * A(i, k);
        }
        const double f = A(i, l);
        g = -SignOf(std::sqrt(s), f);
        const double h = f * g - s;
        A(i, l) = f - g;
        for (int32_t k = l; k < n; ++k) rv1[k] = A(i, k) / h;
        for (int32_t j = l; j < m; ++j) {
          s = 0.0;
          for (int32_t k = l; k < n; ++k) s += A(j, k) * A(i, k);
          for (int32_t k = l; k < n; ++k) A(j, k) += s * rv1[k];
        }
        for (int32_t k = l; k < n; ++k) A(i, k) *= scale;
      }
    }
    const double colNorm = std::fabs(w[i]) + std::fabs(rv1[i]);
    if (colNorm > anorm) anorm = colNorm;
  }

  // Accumulation of the right-hand transformations.
  for (int32_t i = n - 1; i >= 0; --i) {
    if (i < n - 1) {
      if (g != 0.0) {
        // Double division avoids a possible underflow.
        for (int32_t j = l; j < n; ++j) V(j, i) = (A(i, j) / A(i, l)) / g;
        for (int32_t j = l; j < n; ++j) {
          double s = 0.0;
          for (int32_t k = l; k < n; ++k) s += A(i, k) * V(k, j);
          for (int32_t k = l; k < n; ++k) V(k, j) += s * V(k, i);
        }
      }
      for (int32_t j = l; j < n; ++j) V(i, j) = V(j, i) = 0.0;
    }
    V(i, i) = 1.0;
    g = rv1[i];
    l = i;
  }

  // Accumulation of the left-hand transformations.
  for (int32_t i = (m < n ? m : n) - 1; i >= 0; --i) {
    l = i + 1;
    g = w[i];
    for (int32_t j = l; j < n; ++j) A(i, j) = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int32_t j = l; j < n; ++j) {
        double s = 0.0;
        for (int32_t k = l; k < m; ++k) s += A(k, i) * A(k, j);
        const double f = (s / A(i, i)) * g;
        for (int32_t k = i; k < m; ++k) A(k, j) += f * A(k, i);
      }
      for (int32_t j = i; j < m; ++j) A(j, i) *= g;
    } else {
      for (int32_t j = i; j < m; ++j) A(j, i) = 0.0;
    }
    A(i, i) += 1.0;
  }

  // Diagonalisation of the bidiagonal form.
  for (int32_t k = n - 1; k >= 0; --k) {
    for (int32_t its = 1; its <= 30; ++its) {
      bool cancel = true;
      int32_t nm = 0;
      // Split test. rv1[0] is always 0, so l = 0 always splits; it is taken
      // as a split without the test so that a NaN anorm cannot walk the
      // index below 0.
      for (l = k; l >= 0; --l) {
        nm = l - 1;
        if (l == 0 || std::fabs(rv1[l]) + anorm == anorm) {
          cancel = false;
          break;
        }
        if (std::fabs(w[nm]) + anorm == anorm) break;
      }
      if (cancel) {
        // w[nm] is negligible: cancel rv1[l] by Givens rotations.
        double c = 0.0, s = 1.0;
        for (int32_t i = l; i <= k; ++i) {
          const double f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::fabs(f) + anorm == anorm) break;
          g = w[i];
          double h = Pythag(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int32_t j = 0; j < m; ++j) {
            const double y = A(j, nm), z = A(j, i);
            A(j, nm) = y * c + z * s;
            A(j, i) = z * c - y * s;
          }
        }
      }
      double z = w[k];
      if (l == k) {
        // Converged; make the value non-negative.
        if (z < 0.0) {
          w[k] = -z;
          for (int32_t j = 0; j < n; ++j) V(j, k) = -V(j, k);
        }
        break;
      }
      if (its == 30) return 0;
      // Shift from the bottom 2 x 2 minor.
      double x = w[l];
      nm = k - 1;
      double y = w[nm];
      g = rv1[nm];
      double h = rv1[k];
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = Pythag(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + SignOf(g, f))) - h)) / x;
      // Next QR transformation.
      double c = 1.0, s = 1.0;
      for (int32_t j = l; j <= nm; ++j) {
        const int32_t i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = Pythag(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int32_t jj = 0; jj < n; ++jj) {
          const double xv = V(jj, j), zv = V(jj, i);
          V(jj, j) = xv * c + zv * s;
          V(jj, i) = zv * c - xv * s;
        }
        z = Pythag(f, h);
        w[j] = z;
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int32_t jj = 0; jj < m; ++jj) {
          const double ya = A(jj, j), za = A(jj, i);
          A(jj, j) = ya * c + za * s;
          A(jj, i) = za * c - ya * s;
        }
      }
      rv1[l] = 0.0;
      rv1[k] = f;
      w[k] = x;
    }
  }

  SortAndOrientSvd(a, m, n, w, v);
  return 1;
}

int32_t InvertMatrixSvd(double* out, const double* in, int32_t n) {
  if (n < 1) return 1;
  const size_t N = static_cast<size_t>(n), NN = N * N;
  std::vector<double> u(in, in + NN), w(N), v(NN);
  if (!DecomposeSvd(u.data(), n, n, w.data(), v.data())) return 0;
  std::vector<double> d(NN, 0.0);
  for (size_t i = 0; i < N; ++i) {
    // Strict test: a NaN value is not below the bound and passes.
    if (w[i] < 1e-20) return 0;
    d[i * N + i] = 1.0 / w[i];
  }
  std::vector<double> ut(NN), t(NN);
  TransposeMatrix(ut.data(), u.data(), n, n);
  MultiplyMatrices(t.data(), d.data(), ut.data(), n, n, n, n);
  MultiplyMatrices(out, v.data(), t.data(), n, n, n, n);
  return 1;
}

void DecomposeProjectionMatrix(double* K, double* R, double* t, double* scale, const double* P) {
  double M[9], p[3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) M[i * 3 + j] = P[i * 4 + j];
    p[i] = P[i * 4 + 3];
  }
  double Mt[9], A[9];
  TransposeMatrix(Mt, M, 3, 3);
  MultiplyMatrices(A, M, Mt, 3, 3, 3, 3);
  const double s = 1.0 / std::sqrt(A[8]);
  *scale = s;
  for (double& e : A) e *= s * s;

  // Upper triangular K with A = K K^T, from the bottom-right corner up.
  K[8] = std::sqrt(A[8]);
  K[5] = A[5] / K[8];
  K[2] = A[2] / K[8];
  K[4] = std::sqrt(A[4] - K[5] * K[5]);
  K[1] = (A[1] - K[2] * K[5]) / K[4];
  K[0] = std::sqrt(A[0] - K[1] * K[1] - K[2] * K[2]);
  K[3] = K[6] = K[7] = 0.0;

  double Kinv[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};  // stays zero if K is singular
  InvertMatrixSvd(Kinv, K, 3);
  double sM[9], sp[3];
  for (int i = 0; i < 9; ++i) sM[i] = s * M[i];
  for (int i = 0; i < 3; ++i) sp[i] = s * p[i];
  MultiplyMatrices(R, Kinv, sM, 3, 3, 3, 3);
  MultiplyMatrices(t, Kinv, sp, 3, 3, 3, 1);
}

}  // namespace dmfoq
