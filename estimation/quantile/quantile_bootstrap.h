#pragma once
// Bootstrap coefficient covariances of quantile regression: the residual
// bootstrap, the XY-pair bootstrap with an optional m-out-of-n resample
// size, the Markov chain marginal bootstrap (MCMB) and MCMB on a
// standardised design (MCMB-A), for one quantile and for a quantile process.

#include <cstdint>
#include <string>
#include <vector>

#include "estimation/quantile/quantile_fit.h"

namespace tamrix {

class QuantileRegOptions;
class RandomSeedOption;
class RndGen;
struct QuantileData;
struct QuantileInferenceChoices;

struct QuantileBootstrapSettings {
  int32_t method = 1;
  int32_t replications = 100;
  // m: the observations drawn per replication (XY-pair only, else n).
  int32_t sampleSize = 0;
};
[[nodiscard]] QuantileBootstrapSettings bootstrapSettings(const QuantileRegOptions& options, int32_t n, int32_t k);

// Replications by row (replications x columns, row-major), NA where a
// replication failed.
struct ReplicationRows {
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<double> values;
  double* row(int32_t r) { return values.data() + static_cast<size_t>(r) * static_cast<size_t>(columns); }
};

// One method's replications for one fit into the column block starting at
// `offset`; the generator is the caller's. Errors inside a replication other
// than the user break are cleared where the method says so.
void residualBootstrap(ReplicationRows& out, int32_t offset, const QuantileFit& fit,
                       const std::vector<double>& residuals, const QuantileData& data, int32_t maxIterations,
                       RndGen& generator);
void pairsBootstrap(ReplicationRows& out, int32_t offset, const QuantileFit& fit, const QuantileData& data,
                    int32_t sampleSize, int32_t maxIterations, RndGen& generator);
void mcmbBootstrap(ReplicationRows& out, int32_t offset, const QuantileFit& fit, const std::vector<double>& residuals,
                   const QuantileData& data, RndGen& generator);
void mcmbABootstrap(ReplicationRows& out, int32_t offset, const QuantileFit& fit, const QuantileData& data,
                    RndGen& generator);

// The covariance (packed lower by columns) of the valid replications,
// divided by their count R; returns R (0 after an error). Errors other than
// 500 are cleared with "Unable to compute boostrap covariances" on the
// status line. With a name the replications are kept in that matrix.
[[nodiscard]] int32_t bootstrapQuantileCovariance(std::vector<double>& covOut, const QuantileFit& fit,
                                                  const std::vector<double>& residuals, const QuantileData& data,
                                                  const QuantileBootstrapSettings& settings,
                                                  const RandomSeedOption& seed, ReplicationRows* keep,
                                                  int32_t maxIterations);

// The joint covariance of a process (k columns per quantile, quantile-major;
// packed lower by columns) with every quantile seeing the same draws;
// divisor R - 1. Returns R.
[[nodiscard]] int32_t bootstrapProcessCovariance(std::vector<double>& covOut, QuantileFitArray& fits,
                                                 const QuantileData& data, const QuantileBootstrapSettings& settings,
                                                 const RandomSeedOption& seed, ReplicationRows* keep,
                                                 int32_t maxIterations);

// Error 72 when the name belongs to an object of another type; true for an
// empty name.
[[nodiscard]] bool checkReplicationName(const std::string& name);
// The replications into the named matrix of the active page (made when
// absent); nothing for an empty name.
[[nodiscard]] bool storeReplications(const std::string& name, const ReplicationRows& rows);

}  // namespace tamrix
