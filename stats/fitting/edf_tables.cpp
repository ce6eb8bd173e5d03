// The tables of the EDF tests with estimated parameters, each transcribed
// once. Every row is checked against the upper points of simulated
// statistics in stats/tests/fitting/estimated_edf_test.cpp.

#include "stats/fitting/edf_tables.h"

#include "runtime/missing_value.h"
#include "stats/fitting/edf_result.h"

namespace tamrix::edftables {
namespace {

// Probability formulas, by statistic W2, U2, A2.
constexpr double kExponentialFormulas[3][kFormulaLength] = {
    {0.035, 0.074, 0.16, -11.334, 459.098, -5652.1, -5.779, 132.89, -866.58, 0.586, -17.87, 7.417, 0.447,
     -16.592, 4.849},
    {0.029, 0.062, 0.12, -11.703, 542.5, -7574.59, -6.3288, 178.1, -1399.49, 0.8071, -25.166, 8.44, 0.7663,
     -24.359, 4.539},
    {0.26, 0.51, 0.95, -12.2204, 67.459, -110.3, -6.1327, 20.218, -18.663, 0.9209, -3.353, 0.3, 0.731, -3.009,
     0.15},
};

// Each row holds its three break points first, then four coefficient triples, so the triple of
// interval f (0 to 3) starts at index 3 + 3f, where edfFormulaProbability reads it. For W2 at x =
// 0.04, only the second and third break points lie above x, so f = 1 and the triple starts at
// index 6: exp(-5.903 + 179.546 * 0.04 - 1515.29 * 0.0016) is about 0.318, and the probability is
// 1 - 0.318 = 0.682.
constexpr double kNormalFormulas[3][kFormulaLength] = {
    {0.0275, 0.051, 0.092, -13.953, 775.5, -12542.61, -5.903, 179.546, -1515.29, 0.886, -31.62, 10.897, 1.111,
     -34.242, 12.832},
    {0.0262, 0.048, 0.094, -13.642, 766.31, -12432.74, -6.3328, 214.57, -2022.28, 0.851, -32.006, -3.45,
     1.325, -38.918, 16.45},
    {0.2, 0.34, 0.6, -13.436, 101.14, -223.73, -8.318, 42.796, -59.938, 0.9177, -4.279, -1.38, 1.2937, -5.709,
     0.0186},
};

// Critical values, by case and then statistic W2, U2, A2.
constexpr double kExtremeLevels[5] = {0.25, 0.10, 0.05, 0.025, 0.01};
// The first index is mask - 2. Mask 1 has no block here because extreme_dist takes its
// probabilities from the exponential formulas in that case.
constexpr double kExtreme[2][3][5] = {
    // Scale estimated, location given.
    {{0.186, 0.320, 0.431, 0.547, 0.705},
     {0.086, 0.123, 0.152, 0.181, 0.220},
     {1.060, 1.725, 2.277, 2.854, 3.640}},
    // Both estimated.
    {{0.073, 0.102, 0.124, 0.146, 0.175},
     {0.070, 0.097, 0.117, 0.138, 0.165},
     {0.474, 0.637, 0.757, 0.877, 1.038}},
};

// Level i belongs to column i of every row below it. The levels must keep falling while each row
// rises, because the scans in writeTableBounds take the last match as the tightest one.
constexpr double kLogisticLevels[6] = {0.25, 0.10, 0.05, 0.025, 0.01, 0.005};
// The first index is mask - 1. Repeating the W2 row for U2 keeps the lookup free of a special
// case; in those two cases logistic_dist also modifies W2 and U2 by the same formula, so both are
// on the scale of these points.
constexpr double kLogistic[3][3][6] = {
    // Location estimated; U2 has the points of W2.
    {{0.083, 0.119, 0.148, 0.177, 0.218, 0.249},
     {0.083, 0.119, 0.148, 0.177, 0.218, 0.249},
     {0.615, 0.857, 1.046, 1.241, 1.505, 1.710}},
    // Scale estimated.
    {{0.184, 0.323, 0.438, 0.558, 0.721, 0.847},
     {0.080, 0.116, 0.145, 0.174, 0.214, 0.246},
     {1.043, 1.725, 2.290, 2.880, 3.685, 4.308}},
    // Both estimated; U2 has the points of W2.
    {{0.060, 0.081, 0.098, 0.114, 0.136, 0.152},
     {0.060, 0.081, 0.098, 0.114, 0.136, 0.152},
     {0.426, 0.563, 0.660, 0.769, 0.906, 1.010}},
};

constexpr double kNormalLevels[8] = {0.25, 0.15, 0.10, 0.05, 0.025, 0.01, 0.005, 0.0025};
// The first index is mask - 1. These points are compared with the unmodified statistics: for masks
// 1 and 2 normal_dist leaves the adjusted column alone and passes the statistic column to
// writeTableBounds.
constexpr double kNormal[2][3][8] = {
    // Mean estimated.
    {{0.094, 0.117, 0.134, 0.165, 0.197, 0.238, 0.270, 0.302},
     {0.088, 0.110, 0.127, 0.157, 0.187, 0.228, 0.259, 0.291},
     {0.644, 0.782, 0.894, 1.087, 1.285, 1.551, 1.756, 1.964}},
    // Standard deviation estimated.
    {{0.190, 0.263, 0.327, 0.442, 0.562, 0.725, 0.851, 0.978},
     {0.085, 0.105, 0.122, 0.151, 0.180, 0.221, 0.252, 0.284},
     {1.072, 1.430, 1.743, 2.308, 2.898, 3.702, 4.324, 4.954}},
};

// Gamma: rows by shape 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20 and infinity.
constexpr double kGammaBreaks[kGammaShapeRows - 1] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20};
// With 0.10 as the largest level, a statistic below its first critical value is bounded only by
// 0.10 and 1, whereas the six-level tables can still separate at 0.25.
constexpr double kGammaScaleLevels[4] = {0.10, 0.05, 0.025, 0.01};
constexpr double kGammaShapeLevels[6] = {0.25, 0.10, 0.05, 0.025, 0.01, 0.005};

// Scale estimated (mask 1), by statistic W2, U2, A2.
constexpr double kGammaScale[3][kGammaShapeRows][4] = {
    {{0.175, 0.222, 0.271, 0.338},
     {0.156, 0.195, 0.234, 0.288},
     {0.149, 0.185, 0.222, 0.271},
     {0.146, 0.180, 0.215, 0.262},
     {0.144, 0.177, 0.211, 0.257},
     {0.142, 0.175, 0.209, 0.254},
     {0.140, 0.173, 0.205, 0.250},
     {0.139, 0.171, 0.204, 0.247},
     {0.139, 0.170, 0.202, 0.245},
     {0.138, 0.169, 0.201, 0.244},
     {0.137, 0.169, 0.200, 0.243},
     {0.135, 0.165, 0.196, 0.237}},
    {{0.129, 0.159, 0.189, 0.230},
     {0.129, 0.158, 0.188, 0.228},
     {0.128, 0.158, 0.187, 0.227},
     {0.128, 0.158, 0.187, 0.227},
     {0.128, 0.158, 0.187, 0.227},
     {0.128, 0.157, 0.187, 0.227},
     {0.128, 0.157, 0.187, 0.227},
     {0.128, 0.157, 0.187, 0.227},
     {0.128, 0.157, 0.187, 0.227},
     {0.128, 0.157, 0.187, 0.227},
     {0.128, 0.157, 0.187, 0.227},
     {0.128, 0.157, 0.187, 0.227}},
    // The infinite shape's row is that of the normal with its mean
    // estimated, the limit towards which the rows for finite shapes fall.
    {{1.062, 1.321, 1.591, 1.959},
     {0.989, 1.213, 1.441, 1.751},
     {0.959, 1.172, 1.389, 1.683},
     {0.944, 1.151, 1.362, 1.648},
     {0.935, 1.139, 1.346, 1.627},
     {0.928, 1.130, 1.335, 1.612},
     {0.919, 1.120, 1.322, 1.595},
     {0.915, 1.113, 1.314, 1.583},
     {0.911, 1.110, 1.310, 1.578},
     {0.908, 1.106, 1.304, 1.570},
     {0.905, 1.101, 1.298, 1.562},
     {0.893, 1.087, 1.285, 1.551}},
};

// Shape estimated (mask 2) and both estimated (mask 3), by statistic.
constexpr double kGammaShape[2][3][kGammaShapeRows][6] = {
    {
        {{0.103, 0.150, 0.186, 0.223, 0.273, 0.311},
         {0.099, 0.143, 0.176, 0.210, 0.256, 0.291},
         {0.097, 0.140, 0.172, 0.205, 0.250, 0.283},
         {0.096, 0.138, 0.171, 0.203, 0.247, 0.280},
         {0.096, 0.138, 0.169, 0.202, 0.245, 0.278},
         {0.095, 0.137, 0.169, 0.201, 0.244, 0.276},
         {0.095, 0.136, 0.168, 0.200, 0.242, 0.275},
         {0.095, 0.136, 0.167, 0.199, 0.241, 0.274},
         {0.095, 0.136, 0.167, 0.199, 0.241, 0.273},
         {0.094, 0.135, 0.167, 0.198, 0.240, 0.272},
         {0.094, 0.135, 0.166, 0.198, 0.240, 0.272},
         {0.094, 0.134, 0.165, 0.197, 0.238, 0.270}},
        {{0.090, 0.129, 0.159, 0.189, 0.230, 0.262},
         {0.089, 0.128, 0.158, 0.189, 0.229, 0.261},
         {0.089, 0.128, 0.158, 0.188, 0.229, 0.260},
         {0.089, 0.128, 0.158, 0.188, 0.229, 0.260},
         {0.089, 0.128, 0.158, 0.188, 0.229, 0.260},
         {0.089, 0.128, 0.158, 0.188, 0.228, 0.260},
         {0.089, 0.128, 0.157, 0.188, 0.228, 0.260},
         {0.089, 0.128, 0.157, 0.188, 0.228, 0.260},
         {0.089, 0.128, 0.157, 0.188, 0.228, 0.260},
         {0.089, 0.128, 0.157, 0.188, 0.228, 0.260},
         {0.089, 0.127, 0.157, 0.187, 0.228, 0.260},
         {0.090, 0.127, 0.157, 0.187, 0.228, 0.259}},
        {{0.680, 0.956, 1.170, 1.390, 1.687, 1.916},
         {0.661, 0.926, 1.130, 1.338, 1.619, 1.836},
         {0.655, 0.915, 1.115, 1.320, 1.596, 1.809},
         {0.651, 0.909, 1.108, 1.310, 1.584, 1.795},
         {0.649, 0.906, 1.103, 1.305, 1.577, 1.787},
         {0.648, 0.904, 1.101, 1.301, 1.572, 1.781},
         {0.646, 0.901, 1.097, 1.297, 1.567, 1.775},
         {0.645, 0.899, 1.095, 1.294, 1.563, 1.771},
         {0.644, 0.898, 1.094, 1.293, 1.561, 1.768},
         {0.644, 0.897, 1.092, 1.291, 1.559, 1.766},
         {0.643, 0.896, 1.091, 1.289, 1.557, 1.763},
         {0.644, 0.894, 1.087, 1.285, 1.551, 1.756}},
    },
    {
        {{0.079, 0.111, 0.136, 0.162, 0.196, 0.222},
         {0.076, 0.107, 0.131, 0.155, 0.187, 0.211},
         {0.075, 0.106, 0.129, 0.153, 0.184, 0.208},
         {0.075, 0.105, 0.128, 0.152, 0.183, 0.207},
         {0.075, 0.105, 0.128, 0.151, 0.182, 0.206},
         {0.075, 0.105, 0.128, 0.151, 0.181, 0.205},
         {0.074, 0.104, 0.127, 0.150, 0.181, 0.204},
         {0.074, 0.104, 0.127, 0.150, 0.180, 0.204},
         {0.074, 0.104, 0.127, 0.150, 0.180, 0.203},
         {0.074, 0.104, 0.127, 0.149, 0.180, 0.203},
         {0.074, 0.104, 0.126, 0.149, 0.180, 0.203},
         {0.074, 0.104, 0.126, 0.148, 0.178, 0.201}},
        {{0.071, 0.098, 0.119, 0.141, 0.169, 0.190},
         {0.070, 0.097, 0.118, 0.139, 0.166, 0.187},
         {0.070, 0.097, 0.118, 0.138, 0.165, 0.186},
         {0.070, 0.097, 0.117, 0.138, 0.165, 0.186},
         {0.069, 0.097, 0.117, 0.138, 0.165, 0.185},
         {0.069, 0.097, 0.117, 0.138, 0.165, 0.185},
         {0.069, 0.096, 0.117, 0.137, 0.164, 0.185},
         {0.069, 0.096, 0.117, 0.137, 0.164, 0.185},
         {0.069, 0.096, 0.117, 0.137, 0.164, 0.185},
         {0.069, 0.096, 0.117, 0.137, 0.164, 0.185},
         {0.069, 0.096, 0.117, 0.137, 0.164, 0.185},
         {0.069, 0.096, 0.117, 0.136, 0.164, 0.183}},
        {{0.486, 0.657, 0.786, 0.917, 1.092, 1.227},
         {0.477, 0.643, 0.768, 0.894, 1.062, 1.190},
         {0.475, 0.639, 0.762, 0.886, 1.052, 1.178},
         {0.473, 0.637, 0.759, 0.883, 1.048, 1.173},
         {0.472, 0.635, 0.758, 0.881, 1.045, 1.170},
         {0.472, 0.635, 0.757, 0.880, 1.043, 1.168},
         {0.471, 0.634, 0.755, 0.878, 1.041, 1.165},
         {0.471, 0.633, 0.754, 0.877, 1.040, 1.164},
         {0.471, 0.633, 0.754, 0.876, 1.039, 1.163},
         {0.470, 0.632, 0.754, 0.876, 1.038, 1.162},
         {0.470, 0.632, 0.753, 0.875, 1.037, 1.161},
         {0.470, 0.631, 0.752, 0.873, 1.035, 1.159}},
    },
};

// 0, 1, 2 for W2, U2, A2; -1 for another row.
int32_t statisticSlot(int32_t statistic) { return statistic >= 5 && statistic <= 7 ? statistic - 5 : -1; }

// Taking both arrays by reference with one N makes a row whose length differs from its levels fail
// to compile. The result only views its arguments, so they must outlive it; the constant tables of
// this namespace do, which is why callers may keep the returned spans.
template <size_t N>
CriticalValues tableOf(const double (&levels)[N], const double (&values)[N]) {
  return {std::span<const double>(levels), std::span<const double>(values)};
}

}  // namespace

// The pointer refers to constant data that the caller must not free. A null result becomes an NA
// probability in edfFormulaProbability. The extreme value classes reach this table too, through a
// temporary exponential_dist.
const double* exponentialFormula(int32_t statistic) {
  const int32_t s = statisticSlot(statistic);
  // The slot is -1 for an unknown statistic, so it has to be tested before it is used as an index.
  return s < 0 ? nullptr : kExponentialFormulas[s];
}

const double* normalFormula(int32_t statistic) {
  const int32_t s = statisticSlot(statistic);
  return s < 0 ? nullptr : kNormalFormulas[s];
}

CriticalValues extremeCriticalValues(int32_t mask, int32_t statistic) {
  const int32_t s = statisticSlot(statistic);
  // An unsupported mask gives empty spans, which writeTableBounds takes as a signal to leave the
  // record untouched.
  if (s < 0 || mask < 2 || mask > 3) return {};
  // Mask 3 with statistic 7 reads kExtreme[1][2], the row from 0.474 to 1.038.
  return tableOf(kExtremeLevels, kExtreme[mask - 2][s]);
}

CriticalValues logisticCriticalValues(int32_t mask, int32_t statistic) {
  const int32_t s = statisticSlot(statistic);
  if (s < 0 || mask < 1 || mask > 3) return {};
  // Mask 2 with statistic 6 reads kLogistic[1][1], the row that starts at 0.080.
  return tableOf(kLogisticLevels, kLogistic[mask - 1][s]);
}

CriticalValues normalCriticalValues(int32_t mask, int32_t statistic) {
  const int32_t s = statisticSlot(statistic);
  // Mask 3 is refused here because normal_dist evaluates normalFormula when both parameters are
  // estimated.
  if (s < 0 || mask < 1 || mask > 2) return {};
  return tableOf(kNormalLevels, kNormal[mask - 1][s]);
}

std::span<const double> gammaShapeBreaks() { return kGammaBreaks; }

// The split by mask must stay the same as in gammaCriticalRow: gamma_dist sizes its interpolated
// row by these levels and then reads that many values from the rows, four for mask 1 and six for
// masks 2 and 3.
std::span<const double> gammaLevels(int32_t mask) {
  if (mask == 1) return kGammaScaleLevels;
  if (mask == 2 || mask == 3) return kGammaShapeLevels;
  return {};
}

std::span<const double> gammaCriticalRow(int32_t mask, int32_t statistic, int32_t row) {
  const int32_t s = statisticSlot(statistic);
  // All three indexes are bounded before a table is read, the mask by the branches that follow.
  if (s < 0 || row < 0 || row >= kGammaShapeRows) return {};
  if (mask == 1) return kGammaScale[s][row];
  // Mask 3 with statistic 5 and row 0 reads kGammaShape[1][0][0], which starts at 0.079. The
  // scale-only table is a separate array because its rows are shorter.
  if (mask == 2 || mask == 3) return kGammaShape[mask - 2][s][row];
  return {};
}

void writeTableBounds(EdfResult& result, int32_t row, double x, const CriticalValues& table) {
  const size_t count = table.values.size();
  // An empty or mismatched table returns before any write, so the row keeps its earlier cells and
  // flag.
  if (count == 0 || table.levels.size() != count) return;
  if (row < 0 || row >= EdfResult::kStatisticCount) return;
  // These starting values are the answer when no critical value matches, and also for an NA x,
  // which skips both scans.
  double upper = 1.0;
  double lower = 0.0;
  if (!isNA(x)) {
    for (size_t i = 0; i < count; ++i) {
      // Later matches overwrite earlier ones, so the largest critical value not above x decides,
      // and with it the smallest level.
      if (table.values[i] <= x) upper = table.levels[i];
    }
    // The condition compares before it decrements, so the body runs from count - 1 down to 0 and
    // the unsigned index ends the loop without being used after wrapping.
    for (size_t i = count; i-- > 0;) {
      // Equality counts in both scans, so an x exactly on a critical value gets that level as both
      // bounds.
      if (table.values[i] >= x) lower = table.levels[i];
    }
  }
  // The flag is set even when the bounds are just 1 and 0, as gamma_dist does itself for shapes
  // below its tables.
  result.boundedFlags[row] = 1;
  result.setCell(row, edfcol::kUpperBound, upper);
  result.setCell(row, edfcol::kLowerBound, lower);
}

}  // namespace tamrix::edftables
