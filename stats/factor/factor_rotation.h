#pragma once
// Rotation of factor loadings: the criteria that a rotation minimises, each
// with its gradient, and the gradient-projection iterations that search the
// transformation for one starting value. Matrices are full and column-major
// (element (i, j) at i + j rows): A and L are p x m, T is m x m. Orthogonal
// rotations give L = A T with T orthogonal; oblique ones L = A inv(T)' with
// unit columns of T, whose factor correlation is T'T. Every routine does
// nothing while an error is pending.

#include <cstdint>
#include <vector>

namespace tamrix {

class RndGen;

namespace rotationmethod {
inline constexpr int32_t kBiquartimax = 0, kCrawfordFerguson = 1, kEntropy = 2, kEntropyRatio = 3, kEquamax = 4,
                         kParsimony = 5, kGeneralizedCF = 6, kGeomin = 7, kHarrisKaiser = 8, kInfomax = 9,
                         kOblimin = 10, kOblimax = 11, kOrthomax = 12, kParsimax = 13, kPatternSimplicity = 14,
                         kPromax = 15, kQuartimax = 16, kSimplimax = 17, kTandemI = 18, kTandemII = 19, kTarget = 20,
                         kVarimax = 21;
inline constexpr int32_t kCount = 22;
}  // namespace rotationmethod

namespace rowweight {
inline constexpr int32_t kNone = 0, kKaiser = 1, kCuretonMulaik = 2;
}

using RotationMatrix = std::vector<double>;

// f and G = df/dL (G sized p x m by the caller) at L for the method index;
// Harris-Kaiser, Promax and indices outside the table leave both as they
// are, since those rotate through an orthomax pre-rotation.
void evaluateRotationCriterion(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m,
                               int32_t method, const std::vector<double>& parameters);

// What one run of an iteration reports beside its objective.
struct RotationRunInfo {
  double convergence = 0.0;  // final |Gp| / |f|
  int32_t iterations = 0;    // accepted steps
  double initialObjective = 0.0;
};

// One start: row weighting, the method's iteration (the orthoblique methods
// through their pre-rotation), the weights undone, the Promax step and the
// reflection of factors. A is restored on return. The result is the final
// objective (the pre-rotation's for Promax and Harris-Kaiser).
double rotateOneStart(RotationMatrix& l, RotationMatrix& t, RotationMatrix& a, int32_t p, int32_t m, int32_t weighting,
                      bool oblique, int32_t method, const std::vector<double>& parameters, double tolerance,
                      int32_t maxIterations, RotationRunInfo& info);
double rotateOrthogonal(RotationMatrix& l, RotationMatrix& t, const RotationMatrix& a, int32_t p, int32_t m,
                        int32_t method, const std::vector<double>& parameters, double tolerance, int32_t maxIterations,
                        RotationRunInfo& info);
double rotateOblique(RotationMatrix& l, RotationMatrix& t, const RotationMatrix& a, int32_t p, int32_t m,
                     int32_t method, const std::vector<double>& parameters, double tolerance, int32_t maxIterations,
                     RotationRunInfo& info);
double rotateHarrisKaiser(RotationMatrix& l, RotationMatrix& t, RotationMatrix& a, int32_t p, int32_t m, double power,
                          double preParameter, double tolerance, int32_t maxIterations, RotationRunInfo& info);
// T from the orthogonally pre-rotated L; L receives the scaled target.
void promaxTransform(RotationMatrix& l, RotationMatrix& t, const RotationMatrix& a, int32_t p, int32_t m,
                     double power);
// The oblique least-squares fit of A to the target P: T := inv(X)' with unit
// columns, X solving A X = P; P's columns take the column lengths.
void procrustesTransform(RotationMatrix& target, RotationMatrix& t, const RotationMatrix& a, int32_t p, int32_t m);
void rotationRowWeights(std::vector<double>& weights, int32_t weighting, const RotationMatrix& a, int32_t p,
                        int32_t m);
void randomStartTransform(RotationMatrix& t, int32_t m, bool oblique, RndGen& generator);
// Columns ordered by their sums of squares (descending or ascending) and
// reflected to non-negative sums.
void orderAndReflectFactors(RotationMatrix& l, int32_t p, int32_t m, bool descending);

}  // namespace tamrix
