#pragma once
// The fit statistics of a factor object's results: the statistics of the
// stored estimates, the information criteria over the shared forms, the
// statistic @-members and the goodness-of-fit summary table.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stats/factor/factor_fit.h"

namespace tamrix {

class FactorAnalysis;
class FactorEstResults;
struct MemberValue;
class viewObject;
class vstring;

// The fit statistics over the stored results.
FactorFitStatistics fitStatisticsOf(const FactorEstResults& results);
// The information criteria and the ECVI (factormember's kAkaike to
// kCrossValidation, the independence model's of the same and the saturated
// model's ECVI); NA while an error is pending or when N is NA, error 500 for
// another id.
double informationCriterion(const FactorFitStatistics& fit, int32_t id);
// Any fit statistic by id (the model's GFI with the stored method); false
// for an id that is none.
bool fitStatisticById(const FactorFitStatistics& fit, int32_t id, double& value);
// The "Goodness-of-fit Summary" table; null with the error pending.
viewObject* goodnessOfFitView(const FactorAnalysis& object);

// The number word of a format text such as "f.4".
uint16_t factorCellFormatWord(const char* text);
// The estimation output (the OUTPUT view); null with the error pending.
viewObject* estimationOutputView(const FactorAnalysis& object);

// A matrix of a factormatrix kind (full p x p); false with the error
// pending, 500 for another kind.
bool factorMatrixOfKind(const FactorEstResults& results, int32_t kind, std::vector<double>& out);
// The labelled view of a matrix kind; null with the error pending.
viewObject* factorMatrixView(const FactorAnalysis& object, int32_t kind);
// Installs the matrix views and the anti-image kinds.
void installFactorMatrixViews();

// The per-variable diagnostic table: values with their header, an
// optional summary (left out when NA), notes, and a symmetric matrix
// below; null with the error pending.
viewObject* factorDiagnosticTable(const FactorAnalysis& object, const std::vector<double>& values,
                                  const std::vector<double>& matrix, const std::string& names,
                                  const std::string& title, const std::string& header, const std::string& matrixTitle,
                                  double summary, const std::string& summaryLabel,
                                  const std::vector<std::string>& notes);
// Kaiser's MSA, the squared multiple correlations and the maximum absolute
// correlations; null with the error pending.
viewObject* factorMsaView(const FactorAnalysis& object);
viewObject* factorSmcView(const FactorAnalysis& object);
viewObject* factorMacView(const FactorAnalysis& object);
void installFactorDiagnosticViews();

// The eigenvalue view: the options, or the dialog when asked or when
// there are none and prompting is allowed; its table and its graphs. Null
// with the error pending.
class EigenDisplayOptions;
viewObject* factorEigenvalueView(const FactorAnalysis& object, std::span<const vstring> options);
viewObject* factorEigenvalueTable(const FactorAnalysis& object, const EigenDisplayOptions& options);
viewObject* factorEigenvalueGraph(const FactorAnalysis& object, const EigenDisplayOptions& options);
// "FACT_EIGENDISPLAY" over the record; false when it was not confirmed.
bool runFactEigenvalDialog(EigenDisplayOptions& options);
void installFactorEigenView();

// The score coefficients of a request (p x m), the score series over the
// observations, and the make-scores procedure; empty, false or null with
// the error pending.
class ScoreOptions;
class series_list;
std::vector<double> factorScoreCoefficients(const FactorAnalysis& object, const ScoreOptions& options);
bool computeFactorScoreSeries(const FactorAnalysis& object, const std::vector<double>& w, const series_list& observables,
                              const std::vector<int32_t>& rows, const std::vector<std::string>& names,
                              const ScoreOptions& options, const std::vector<int32_t>& factors,
                              std::string& listText);
bool makeFactorScores(FactorAnalysis& object, const std::string& arguments, std::span<const vstring> options);
// The score view (a summary table) and its table.
viewObject* factorScoresView(FactorAnalysis& object, const std::string& arguments, std::span<const vstring> options);
// The observables a score table was computed from, with the observations
// and the sample lines; a table without them shows no score statistics.
struct ScoreSourceData {
  const series_list* observables = nullptr;
  std::vector<int32_t> rows;
  std::vector<std::string> sampleLines;
};
viewObject* factorScoreSummaryTable(const FactorAnalysis& object, const std::vector<double>& w,
                                    const std::string& rowLabels, const ScoreOptions& options,
                                    const ScoreSourceData* source = nullptr);
// The scores of the listed factors over the page's observations (NA away
// from the rows); empty with the error pending.
std::vector<std::vector<double>> factorScoreValues(const FactorAnalysis& object, const std::vector<double>& w,
                                                   const series_list& observables, const std::vector<int32_t>& rows,
                                                   const ScoreOptions& options, const std::vector<int32_t>& factors);
void installFactorScoreProcedures();

// Installs the estimation output, the summary view and the statistic @-members.
void installFactorFitViews();

}  // namespace tamrix
