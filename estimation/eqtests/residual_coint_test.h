#pragma once
// The residual-based cointegration tests of a group's members. Each member
// in turn is regressed on the others and the deterministic terms, and the
// residuals of that cointegrating regression are tested for a unit root:
// Engle-Granger, an augmented Dickey-Fuller regression of the residuals
// (lags fixed or chosen by an information criterion), or Phillips-Ouliaris,
// the Phillips-Perron corrections of the first-order regression with a
// Bartlett long-run variance. The tau (t) and z (normalized bias)
// statistics take their p-values from the unit-root response surfaces for
// as many series as the group has.
//
// Options: METHOD=EG (default) or PO; TREND=NONE, CONST (default), LINEAR
// or QUAD; LAG=n (Engle-Granger, fixed lags); INFO=SIC (default), AIC or
// HQC and MAXLAG=n for the automatic choice; BW=n (Phillips-Ouliaris, the
// Bartlett bandwidth, lag j weighted by 1 - j/n as in the long-run
// covariances of the cointegrating regressions; Newey-West's fixed rule by
// default).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class Table;
class sample;
class var_list;
class vstring;

// One test of the residuals e of a cointegrating regression (in
// observation order): the statistics and what they came from.
struct ResidualUnitRootResult {
  double rho = 0;    // the coefficient of e(-1), rho - 1 of the level form
  double rhoSe = 0;  // its standard error
  double tau = 0;
  double z = 0;
  double s2 = 0;       // the residual variance of the test regression, SSR / (T - k)
  double longRun = 0;  // the long-run variance (Phillips-Ouliaris), s2 (Engle-Granger)
  int32_t lags = 0;    // the lags of the differences, or the kernel's lags
  int32_t bandwidth = 0;  // Phillips-Ouliaris: the Bartlett bandwidth b, weights 1 - j/b
  int32_t observations = 0;
};

// Engle-Granger on the residuals: with lags >= 0 fixed, else the lag count
// from 0 to maxLag minimising the criterion (0 SIC, 1 AIC, 2 HQC) over a
// common sample, estimated again on its own. False with error 29 when too
// few observations remain.
bool engleGrangerTest(const std::vector<double>& e, int32_t lags, int32_t maxLag, int32_t criterion,
                      ResidualUnitRootResult& out);
// Phillips-Ouliaris on the residuals with the Bartlett bandwidth b, lag j
// weighted by 1 - j/b (-1: the Newey-West fixed rule, b = floor(4
// (T/100)^(2/9)) + 1).
bool phillipsOuliarisTest(const std::vector<double>& e, int32_t bandwidth, ResidualUnitRootResult& out);

// The options of the tests: METHOD=EG (0) or PO (1), TREND= (0 to 3),
// INFO= (0 SIC, 1 AIC, 2 HQC), LAG= (-1: by the criterion), MAXLAG= (-1:
// the default rule) and BW= (-1: Newey-West's fixed rule); error 1401 for
// a word or count they do not take.
struct ResidualTestSettings {
  int32_t method = 0;
  int32_t trend = 1;
  int32_t criterion = 0;
  int32_t lags = -1;
  int32_t maxLag = -1;
  int32_t bandwidth = -1;
};
bool readResidualTestSettings(std::span<const vstring> options, ResidualTestSettings& settings);
// The test of the settings on the residuals e.
bool residualUnitRootTest(const ResidualTestSettings& settings, const std::vector<double>& e,
                          ResidualUnitRootResult& out);
// The table of the tests of the residuals named: the statistics with the
// p-values for seriesCount series and the settings' deterministic code,
// then the intermediate results; the lines given follow the deterministics
// line. The sample gives the header.
Table* residualTestTable(const ResidualTestSettings& settings, const std::vector<std::string>& names,
                         const std::vector<ResidualUnitRootResult>& results, int32_t seriesCount, sample& common,
                         const std::vector<std::string>& moreLines);

// The table of the group's test; null with the error pending.
Table* residualCointegrationTest(var_list& group, std::span<const vstring> options);

// Installs the test as the group's residual cointegration entry.
void installResidualCointegrationEntry();

}  // namespace tamrix
