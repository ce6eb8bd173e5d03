/*
 * Checks the symmetric and general eigenvalue routines, and the Schur form, mainly on matrices
 * whose eigenvalues are known beforehand. Symmetric inputs are built as V diag(lambda) V', so a
 * pseudo-inverse or a matrix function can be compared with the same V around the transformed
 * eigenvalues. General inputs come from a block diagonal matrix hidden by a similarity.
 * Decompositions that work in place get a copy, and the original stays available for the
 * comparison. Eigenvectors are fixed only up to sign, so column signs are normalised before
 * vectors are compared.
 */
#include "matrix/decompositions/eigen_decompositions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/tests/decomposition_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::Packed;


// Only the diagonal is written; the tests rely on a new Packed holding zeros elsewhere.
Packed diagonalPacked(const std::vector<double>& d) {
  Packed p(static_cast<int32_t>(d.size()));
  for (size_t i = 0; i < d.size(); ++i) p.at(static_cast<int32_t>(i), static_cast<int32_t>(i)) = d[i];
  return p;
}

// V diag(lambda) V' in packed form, V a random orthogonal matrix.
struct KnownSpectrum {
  // Column j is the eigenvector that belongs to lambda[j].
  Dense v;
  std::vector<double> lambda;  // descending
  Packed s;
};

// The caller has to list lambda in descending order. Nothing sorts it here, and the tests compare
// it position by position with the computed values.
KnownSpectrum knownSpectrum(std::vector<double> lambda, uint32_t seed) {
  const int32_t n = static_cast<int32_t>(lambda.size());
  Dense v = testing::randomOrthonormal(n, n, seed);
  Packed s = packedOf(testing::withSpectrum(v, lambda, v));
  return {v, lambda, s};
}

TEST(SymmetricEigenDecompose, DiagonalMatrixByBothDrivers) {
  for (const bool divideAndConquer : {false, true}) {
    SCOPED_TRACE(divideAndConquer);
    // Built anew for each driver, because the decomposition works on the matrix it is given.
    Packed s = diagonalPacked({1.0, 3.0, 2.0});
    SymmMatrix sv = s.view();
    DblVector values;
    values.allocate(3);
    Dense vectors(3, 3);
    DblMatrix vv = vectors.view();
    ASSERT_EQ(SymmMatrix::eigenDecompose(values, vv, sv, divideAndConquer), 0);
    EXPECT_EQ(values[0], 3.0);
    EXPECT_EQ(values[1], 2.0);
    EXPECT_EQ(values[2], 1.0);
    testing::normaliseColumnSigns(vectors);
    // The eigenvalues 3, 2, 1 stand at diagonal positions 1, 2 and 0, so column j must be the unit
    // vector with its 1 in that row.
    const int32_t unitAt[3] = {1, 2, 0};
    for (int32_t j = 0; j < 3; ++j) {
      for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(vectors.at(i, j), i == unitAt[j] ? 1.0 : 0.0);
    }
  }
}

TEST(SymmetricEigenDecompose, RecoversAKnownSpectrumWithOrthonormalVectors) {
  const KnownSpectrum k = knownSpectrum({6.0, 2.5, 1.0, -0.5, -4.0}, 101);
  // Rounding errors in a symmetric eigenvalue solver scale with the largest eigenvalue in size,
  // here 6, and not with the single eigenvalue. The small value -0.5 therefore gets the same
  // absolute tolerance.
  const double tol = 50 * kMachineEpsilon * 6.0;
  for (const bool divideAndConquer : {false, true}) {
    SCOPED_TRACE(divideAndConquer);
    Packed s = k.s;
    SymmMatrix sv = s.view();
    DblVector values;
    values.allocate(5);
    Dense vectors(5, 5, 2);
    DblMatrix vv = vectors.view();
    ASSERT_EQ(SymmMatrix::eigenDecompose(values, vv, sv, divideAndConquer), 0);
    std::vector<double> got(5);
    for (int32_t i = 0; i < 5; ++i) {
      got[i] = values[i];
      EXPECT_NEAR(values[i], k.lambda[i], tol) << i;
    }
    EXPECT_LT(testing::orthonormalityError(vectors), 50 * kMachineEpsilon);
    // Rebuilding from the computed values and vectors tests that they belong together, which
    // checking each set alone would miss. The reference is k.s, since s was handed to the solver.
    EXPECT_LT(testing::maxAbsDifference(testing::withSpectrum(vectors, got, vectors), k.s.full()), tol);
    // The five eigenvalues are distinct, with gaps of at least 1.5, so each vector is determined
    // up to its sign and can be compared directly. With a repeated eigenvalue, any basis of its
    // eigenspace would be valid.
    Dense expected = k.v;
    testing::normaliseColumnSigns(expected);
    testing::normaliseColumnSigns(vectors);
    EXPECT_LT(testing::maxAbsDifference(vectors, expected), 1e-12);
  }
  // The values-only routine needs a fresh copy and must agree with the same spectrum.
  Packed s = k.s;
  SymmMatrix sv = s.view();
  DblVector values;
  values.allocate(5);
  ASSERT_EQ(SymmMatrix::eigenvalues(values, sv), 0);
  for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(values[i], k.lambda[i], tol) << i;
}

TEST(SymmetricEigenDecompose, CopyLeavesTheMatrixUnchanged) {
  const KnownSpectrum k = knownSpectrum({3.0, 1.0, 0.25}, 111);
  Packed s = k.s;
  // Left without storage: eigenDecomposeCopy has to give it its length of 3.
  DblVector out;
  Dense vectors(3, 3);
  DblMatrix vv = vectors.view();
  eigenDecomposeCopy(out, s.view(), vv);
  // Compared exactly, since the input must not be touched at all, not merely restored up to
  // rounding.
  EXPECT_EQ(s.data, k.s.data);
  ASSERT_EQ(out.length, 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(out[i], k.lambda[i], 1e-14);
}

TEST(SymmetricPseudoInverse, SatisfiesTheDefiningIdentitiesOfARankDeficientMatrix) {
  // The eigenvalue 1e-15 lies far below the tolerance 1e-10 and must be treated as zero. Inverted,
  // it would add entries of the order of 1e15 and swamp the terms from 4 and 2.
  const KnownSpectrum k = knownSpectrum({4.0, 2.0, 1e-15, 0.0}, 121);
  // Scratch comes from the stack the test main installs on this thread.
  {
    SymmMatrix p;
    p.initPseudoInverse(k.s.view(), 1e-10);
    ASSERT_EQ(p.order, 4);
    // The pseudo-inverse of V diag(4, 2, 0, 0) V' is V diag(1/4, 1/2, 0, 0) V'.
    const Dense expected = testing::withSpectrum(k.v, {0.25, 0.5, 0.0, 0.0}, k.v);
    for (int32_t j = 0; j < 4; ++j) {
      for (int32_t i = j; i < 4; ++i) EXPECT_NEAR(*p.elementAddress(i, j), expected.at(i, j), 1e-13);
    }
  }
}

TEST(SymmetricEigenPower, SquareAndSquareRoot) {
  threadErrorClear();
  const KnownSpectrum k = knownSpectrum({3.0, 1.0, -2.0}, 131);
  SymmMatrix squared;
  squared.initEigenPower(k.s.view(), 2.0);
  const Dense s = k.s.full();
  // Squaring the spectrum is the same as multiplying the matrix by itself, so the reference needs
  // no eigenvectors.
  const Dense ss = testing::product(s, s);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) EXPECT_NEAR(*squared.elementAddress(i, j), ss.at(i, j), 1e-13);
  }
  // The negative eigenvalue is no obstacle to the power 2, as -2 becomes 4, so no error may be
  // pending.
  EXPECT_THAT(0, HasPendingError(0));

  // A negative eigenvalue has no real square root: all NA, "Near singular
  // matrix".
  SymmMatrix root;
  root.initEigenPower(k.s.view(), 0.5);
  // A packed matrix of order 3 holds 3 * 4 / 2 = 6 entries, and a single undefined eigenvalue must
  // turn them all to NA.
  for (int32_t e = 0; e < 6; ++e) EXPECT_TRUE(isNA(root.data[e]));
  EXPECT_THAT(0, HasPendingError(15));
  threadErrorClear();
}

// Together with naAboveTwo this places the undefined value at opposite ends of the descending
// spectrum 3, 1, -2.
double naBelowZero(double x) { return x < 0.0 ? NA : std::exp(x); }
double naAboveTwo(double x) { return x > 2.0 ? NA : x; }

TEST(SymmetricEigenFunction, StopsAtTheFirstEigenvalueWhereTheFunctionIsNA) {
  const KnownSpectrum k = knownSpectrum({3.0, 1.0, -2.0}, 141);
  struct Case {
    double (*f)(double);
    // The position, counted from 1, of the first eigenvalue in descending order for which f gives
    // NA. naBelowZero first fails at -2, the third; naAboveTwo fails at once at 3, the first.
    int32_t expected;
  };
  for (const Case c : {Case{naBelowZero, 3}, Case{naAboveTwo, 1}}) {
    Packed s = k.s;
    SymmMatrix sv = s.view();
    Dense z(3, 3);
    DblMatrix zv = z.view();
    DblVector values;
    values.allocate(3);
    EXPECT_EQ(sv.applyEigenFunction(zv, values, c.f), c.expected);
  }
  // exp of the positive part: the rebuild agrees with V exp(D) V' when f
  // is defined everywhere.
  const KnownSpectrum positive = knownSpectrum({1.5, 0.5, -0.25}, 142);
  SymmMatrix e;
  e.initEigenFunction(positive.s.view(), [](double x) { return std::exp(x); });
  const Dense expected =
      testing::withSpectrum(positive.v, {std::exp(1.5), std::exp(0.5), std::exp(-0.25)}, positive.v);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) EXPECT_NEAR(*e.elementAddress(i, j), expected.at(i, j), 1e-13);
  }
}

TEST(Schur, WorkspaceIsBlockedFromOrder192) {
  EXPECT_EQ(schurWorkspaceLength(191), 191);
  // 6144 is 32 * 192, whereas one order lower the length is just the order itself.
  EXPECT_EQ(schurWorkspaceLength(192), 6144);
}

TEST(Schur, UpperTriangularMatrixIsItsOwnSchurForm) {
  Dense a(3, 3);
  a.at(0, 0) = 2.0;
  a.at(0, 1) = 1.0;
  a.at(0, 2) = -3.0;
  a.at(1, 1) = -1.0;
  a.at(1, 2) = 4.0;
  a.at(2, 2) = 0.5;
  Dense t = a;
  Dense z(3, 3);
  DblVector wr;
  DblVector wi;
  wr.allocate(3);
  wi.allocate(3);
  DblMatrix tv = t.view();
  DblMatrix zv = z.view();
  ASSERT_EQ(schurDecompose(wr, wi, tv, zv), 0);
  // The input already has the required form, so it must come back unchanged.
  EXPECT_LT(testing::maxAbsDifference(t, a), 1e-15);
  for (int32_t j = 0; j < 3; ++j) {
    // Z may differ from the identity by the signs of its columns, hence the absolute value.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(std::fabs(z.at(i, j)), i == j ? 1.0 : 0.0);
    // The eigenvalues appear in diagonal order 2, -1, 0.5. Unlike the output of
    // generalEigenvalues, they are not sorted by modulus.
    EXPECT_EQ(wr[j], a.at(j, j));
    EXPECT_EQ(wi[j], 0.0);
  }
}

// A matrix with eigenvalues 0.9 e^(+-0.7i), -1.5, 0.3 and 0.8 e^(+-2i),
// made by a similarity with a random well-conditioned matrix.
struct KnownEigenvalues {
  Dense a;
  std::vector<std::complex<double>> values;  // by descending modulus
};

KnownEigenvalues generalWithKnownEigenvalues() {
  // Writes r times a plane rotation by phi into a 2 x 2 diagonal block. Its trace is 2 r cos(phi)
  // and its determinant r^2, which gives the conjugate pair r e^(+-i phi). The block takes rows at
  // and at + 1, so blocks must not overlap.
  const auto rotation = [](Dense& d, int32_t at, double r, double phi) {
    d.at(at, at) = r * std::cos(phi);
    d.at(at, at + 1) = -r * std::sin(phi);
    d.at(at + 1, at) = r * std::sin(phi);
    d.at(at + 1, at + 1) = r * std::cos(phi);
  };
  Dense block(6, 6);
  rotation(block, 0, 0.9, 0.7);
  block.at(2, 2) = -1.5;
  block.at(3, 3) = 0.3;
  rotation(block, 4, 0.8, 2.0);
  const Dense x = testing::wellConditioned(6, 151);
  // The inversion overwrites its argument, so it gets a copy; x itself is still needed as the left
  // factor.
  Dense xinv = x;
  DblMatrix xv = xinv.view();
  EXPECT_EQ(xv.invertLU(), 0);
  // X block X^-1 keeps the eigenvalues while filling in the zeros of the block form. The moduli in
  // the list are 1.5, 0.9, 0.9, 0.8, 0.8 and 0.3.
  return {testing::product(testing::product(x, block), xinv),
          {{-1.5, 0.0},
           std::polar(0.9, 0.7),
           std::polar(0.9, -0.7),
           std::polar(0.8, 2.0),
           std::polar(0.8, -2.0),
           {0.3, 0.0}}};
}

TEST(Schur, FormReproducesTheMatrixWithItsEigenvalues) {
  const KnownEigenvalues k = generalWithKnownEigenvalues();
  Dense t = k.a;
  Dense z(6, 6);
  DblVector wr;
  DblVector wi;
  wr.allocate(6);
  wi.allocate(6);
  DblMatrix tv = t.view();
  DblMatrix zv = z.view();
  ASSERT_EQ(schurDecompose(wr, wi, tv, zv), 0);
  EXPECT_LT(testing::orthonormalityError(z), 100 * kMachineEpsilon);
  EXPECT_LT(testing::maxAbsDifference(testing::product(testing::product(z, t), testing::transposeOf(z)), k.a),
            1e-12);
  // A real Schur form keeps a complex pair as a 2 x 2 diagonal block, marked by a nonzero entry
  // just below the diagonal, while a real eigenvalue stands alone. The two pairs therefore give
  // two blocks, and entries further down must be exactly zero.
  int32_t blocks = 0;
  for (int32_t j = 0; j < 6; ++j) {
    for (int32_t i = j + 2; i < 6; ++i) EXPECT_EQ(t.at(i, j), 0.0);
    if (j + 1 < 6 && t.at(j + 1, j) != 0.0) ++blocks;
  }
  EXPECT_EQ(blocks, 2);
  // Every eigenvalue found is one of the known ones.
  for (int32_t i = 0; i < 6; ++i) {
    const std::complex<double> found(wr[i], wi[i]);
    // The Schur form does not promise an order of the eigenvalues, so each one found is matched
    // with its closest known value.
    double nearest = 1e300;
    for (const auto& v : k.values) nearest = std::min(nearest, std::abs(found - v));
    EXPECT_LT(nearest, 1e-12) << i;
  }
}

TEST(GeneralEigenvalues, SortedByDescendingModulus) {
  const KnownEigenvalues k = generalWithKnownEigenvalues();
  Dense a = k.a;
  DblMatrix av = a.view();
  std::vector<double> store(12, 0.0);
  // Strided outputs: the parts interleave in one array.
  DblVector re = DblVector::overData(store.data(), 6, 2);
  // With stride 2, re writes the even positions 0 to 10 and im the odd positions 1 to 11, which
  // together fill the twelve entries.
  DblVector im = DblVector::overData(store.data() + 1, 6, 2);
  ASSERT_EQ(generalEigenvalues(re, im, av), 0);
  for (int32_t i = 0; i < 6; ++i) {
    const std::complex<double> v = k.values[static_cast<size_t>(i)];
    EXPECT_NEAR(re[i], v.real(), 1e-12) << i;
    // Within a conjugate pair the order of the signs is not fixed.
    EXPECT_NEAR(std::fabs(im[i]), std::fabs(v.imag()), 1e-12) << i;
  }
  // The sorted order is one real value, two pairs, one real value, so the pairs sit at positions
  // 1, 2 and 3, 4. Sorting must not separate them, and their imaginary parts are exact negatives.
  EXPECT_EQ(im[1], -im[2]);
  EXPECT_EQ(im[3], -im[4]);
}

TEST(GeneralEigenvalues, RotationByAQuarterTurn) {
  // The matrix [[0, -1], [1, 0]] has the eigenvalues i and -i. Their moduli are equal, so sorting
  // cannot fix which comes first, and the imaginary parts are compared without regard to order.
  Dense a(2, 2);
  a.at(0, 1) = -1.0;
  a.at(1, 0) = 1.0;
  DblMatrix av = a.view();
  DblVector re;
  DblVector im;
  re.allocate(2);
  im.allocate(2);
  ASSERT_EQ(generalEigenvalues(re, im, av), 0);
  EXPECT_EQ(re[0], 0.0);
  EXPECT_EQ(re[1], 0.0);
  EXPECT_THAT((std::vector<double>{im[0], im[1]}), ::testing::UnorderedElementsAre(1.0, -1.0));
}

TEST(GeneralEigenvalues, MatrixHoldingNAGivesNAWithoutTheLibrary) {
  Dense a = testing::randomDense(3, 3, 161);
  a.at(1, 2) = NA;
  DblMatrix av = a.view();
  DblVector re;
  DblVector im;
  re.allocate(3);
  im.allocate(3);
  // One NA entry is enough to make the result undefined: the call returns the order, 3, instead of
  // 0 and sets both parts to NA.
  EXPECT_EQ(generalEigenvalues(re, im, av), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(isNA(re[i]));
    EXPECT_TRUE(isNA(im[i]));
  }
}

}  // namespace
}  // namespace tamrix
