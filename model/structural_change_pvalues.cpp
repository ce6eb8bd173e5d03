#include "model/structural_change_pvalues.h"

#include <algorithm>
#include <cmath>

#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// The response surfaces, written by model/tools/make_hansen_tables.cpp.
#include "model/data/hansen_tables.inc"

constexpr int32_t kMaxRestrictions = 40;

// A row's polynomial and degrees of freedom, by the tables' layouts.
struct Row {
  double b[4] = {0, 0, 0, 0};
  double eta = 1;
};

Row rowOf(int32_t statistic, int32_t p, int32_t row) {
  p = std::clamp(p, 1, kMaxRestrictions);
  row = std::clamp(row, 1, hansen::kRows);
  // Rows of p below the first linear p: cubic for p = 1 (Exp and Ave),
  // quadratic for p = 2 (Exp) and p = 2, 3 (Ave).
  const int32_t cubic = statistic == hansen::kSup ? 0 : 1;
  const int32_t quadratic = statistic == hansen::kAve ? 2 : statistic == hansen::kExp ? 1 : 0;
  const float* table = statistic == hansen::kSup ? kHansenSup : statistic == hansen::kExp ? kHansenExp : kHansenAve;
  Row r;
  if (p <= cubic) {
    const float* at = table + (row - 1) * 5;
    for (int i = 0; i < 4; ++i) r.b[i] = at[i];
    r.eta = at[4];
    return r;
  }
  const int32_t afterCubic = cubic * hansen::kRows * 5;
  if (p <= cubic + quadratic) {
    const float* at = table + afterCubic + ((p - cubic - 1) * hansen::kRows + (row - 1)) * 4;
    r.eta = at[0];
    for (int i = 0; i < 3; ++i) r.b[i] = at[i + 1];
    return r;
  }
  const int32_t afterQuadratic = afterCubic + quadratic * hansen::kRows * 4;
  const float* at = table + afterQuadratic + ((p - cubic - quadratic - 1) * hansen::kRows + (row - 1)) * 3;
  r.b[0] = at[0];
  r.b[1] = at[1];
  r.eta = at[2];
  return r;
}

double pValue(int32_t statistic, double x, int32_t p, double trimming) {
  x = std::max(x, 0.0);
  p = std::clamp(p, 1, kMaxRestrictions * 1000);
  if (trimming >= 1) trimming = 1 / (std::sqrt(trimming) + 1);
  const double chiSquare = chiSquareCdf(x, p, 1);
  if (trimming == 0.5) return chiSquare;
  if (trimming <= 0.01) return hansen::rowPValue(statistic, x, p, hansen::kRows);
  if (trimming > 0.49 && trimming < 0.5)
    return ((0.5 - trimming) * hansen::rowPValue(statistic, x, p, 1) + (trimming - 0.49) * chiSquare) * 100;
  const double f = (0.5 - trimming + 0.01) * 50;
  const auto i = static_cast<int32_t>(std::floor(f));
  const double at = hansen::rowPValue(statistic, x, p, i);
  // A trimming on a row uses that row alone.
  if (f == i) return at;
  return at * (i + 1 - f) + hansen::rowPValue(statistic, x, p, i + 1) * (f - i);
}

}  // namespace

namespace hansen {

double rowPValue(int32_t statistic, double x, int32_t restrictions, int32_t row) {
  const Row r = rowOf(statistic, restrictions, row);
  const auto at = [&](double u) { return r.b[0] + u * (r.b[1] + u * (r.b[2] + u * r.b[3])); };
  // A quadratic or cubic row that turns down past its fitted range keeps
  // its largest value from there on, so that a larger statistic never
  // gets a larger p-value.
  double c = at(x);
  const double qa = 3 * r.b[3];
  const double qb = 2 * r.b[2];
  const double qc = r.b[1];
  if (qa != 0) {
    const double d = qb * qb - 4 * qa * qc;
    if (d >= 0) {
      for (const double root : {(-qb - std::sqrt(d)) / (2 * qa), (-qb + std::sqrt(d)) / (2 * qa)})
        if (root > 0 && root < x) c = std::max(c, at(root));
    }
  } else if (qb != 0) {
    const double root = -qc / qb;
    if (root > 0 && root < x) c = std::max(c, at(root));
  }
  return std::clamp(chiSquareCdf(std::max(c, 0.0), r.eta, 1), 0.0, 1.0);
}

}  // namespace hansen

double hansenSupPValue(double statistic, int32_t restrictions, double trimming) {
  return pValue(hansen::kSup, statistic, restrictions, trimming);
}
double hansenExpPValue(double statistic, int32_t restrictions, double trimming) {
  return pValue(hansen::kExp, statistic, restrictions, trimming);
}
double hansenAvePValue(double statistic, int32_t restrictions, double trimming) {
  return pValue(hansen::kAve, statistic, restrictions, trimming);
}

}  // namespace tamrix
