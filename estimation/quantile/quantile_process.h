#pragma once
// The quantile process: one linear quantile regression estimated at a list
// of quantiles with the joint covariance of all coefficients, and the slope
// equality and symmetric quantiles Wald tests and the process table and
// graph built on it.

#include <cstdint>
#include <string>
#include <vector>

#include "estimation/quantile/quantile_fit.h"

namespace tamrix {

class EqHandler;
class Equation;
class QuantileRegOptions;
class viewObject;
class DenseTable;
struct QuantileData;

// The coefficients k x Q by columns (column q at tau_q) and their joint
// covariance, packed lower by columns over order Q k, quantile-major.
struct QuantileProcessResult {
  int32_t k = 0;
  std::vector<double> quantiles;
  std::vector<double> coefficients;
  std::vector<double> covariance;
};

// The process for the handler's equation from the start coefficients:
// errors 714, 31, 1310 and 29 as for estimation, then 53, 1523, 825 and 500
// from the covariance.
[[nodiscard]] bool quantileProcessEstimates(EqHandler& handler, QuantileProcessResult& out,
                                            const std::vector<double>& start, const std::vector<double>& quantiles);
void runQuantileProcess(QuantileProcessResult& out, const std::vector<double>& start,
                        const std::vector<double>& quantiles, const QuantileData& data,
                        const QuantileRegOptions& options, int32_t maxIterations, bool trace);
// Fits every quantile in order, each from the previous one's estimates; a
// failed quantile leaves its fit invalid and the others go on.
void estimateQuantileProcess(QuantileFitArray& fits, const QuantileData& data, const QuantileRegOptions& options,
                             int32_t maxIterations, bool trace);
void quantileProcessCovariance(QuantileProcessResult& out, QuantileFitArray& fits, const QuantileData& data,
                               const QuantileRegOptions& options, int32_t maxIterations, bool trace);
// Omega kron (X'WX)^-1 with Omega_qr = s_q s_r (min(tau_q, tau_r) - tau_q
// tau_r); error 15 when X'WX is singular.
void iidProcessCovariance(std::vector<double>& covOut, const QuantileFitArray& fits, const QuantileData& data);
// The blocks c_qr H_q^-1 X'WX H_r^-1; error 1523 for a fit whose bandwidth
// was too large, 825 for another sandwich failure.
void sandwichProcessCovariance(std::vector<double>& covOut, const QuantileFitArray& fits, const QuantileData& data);

// Dense restriction matrices by columns.
struct RestrictionMatrix {
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<double> values;
  double& at(int32_t i, int32_t j) { return values[static_cast<size_t>(j) * static_cast<size_t>(rows) + static_cast<size_t>(i)]; }
  double at(int32_t i, int32_t j) const { return values[static_cast<size_t>(j) * static_cast<size_t>(rows) + static_cast<size_t>(i)]; }
};
[[nodiscard]] RestrictionMatrix adjacentDifferenceMatrix(int32_t m);
[[nodiscard]] RestrictionMatrix slopeSelectionMatrix(int32_t k, int32_t c);
[[nodiscard]] RestrictionMatrix slopeEqualityRestrictions(int32_t m, int32_t k, int32_t c);
[[nodiscard]] RestrictionMatrix symmetryContrastMatrix(int32_t m);
[[nodiscard]] RestrictionMatrix coefficientSelectionMatrix(int32_t k, int32_t c);
[[nodiscard]] RestrictionMatrix symmetryRestrictions(int32_t m, int32_t k, int32_t c);
[[nodiscard]] RestrictionMatrix kroneckerProduct(const RestrictionMatrix& a, const RestrictionMatrix& b);

// q = R b, Q = R V R' (packed lower by columns) and, when Q factors, the
// statistic W = q' Q^-1 q with its chi-square probability on the rows of R.
struct QuantileWaldResult {
  double statistic = 0.0;
  double probability = 0.0;
  std::vector<double> values;
  std::vector<double> covariance;
  int32_t constantIndex = -1;
};
void quantileWaldTest(QuantileWaldResult& out, const RestrictionMatrix& r, const std::vector<double>& b,
                      const std::vector<double>& v);

// The tests on the handler's equation: error 1308 without the intercept
// they need. The process goes into `process`.
[[nodiscard]] bool quantileSlopeEqualityWald(EqHandler& handler, QuantileWaldResult& out,
                                             QuantileProcessResult& process, const std::vector<double>& quantiles,
                                             const std::vector<double>& start);
[[nodiscard]] bool symmetricQuantilesWald(EqHandler& handler, QuantileWaldResult& out, QuantileProcessResult& process,
                                          const std::vector<double>& quantiles, const std::vector<double>& start,
                                          bool interceptOnly);

// The process table: a row per coefficient and quantile with the estimate,
// its standard error, t-statistic and probability.
[[nodiscard]] DenseTable* quantileProcessTable(const QuantileProcessResult& process, const Equation& equation,
                                               const std::vector<std::string>& names);

// The process graph: for each coefficient its estimates against tau with
// the interval bounds. The graph layers install the builder; without one
// the graph output is error 400.
struct QuantileProcessGraphRequest {
  const QuantileProcessResult* process = nullptr;
  std::vector<std::string> names;
  double ciSize = 0.95;
};
using QuantileProcessGraphBuilder = viewObject* (*)(const QuantileProcessGraphRequest& request);
QuantileProcessGraphBuilder installQuantileProcessGraphBuilder(QuantileProcessGraphBuilder builder);
[[nodiscard]] viewObject* quantileProcessGraph(const QuantileProcessGraphRequest& request);

}  // namespace tamrix
