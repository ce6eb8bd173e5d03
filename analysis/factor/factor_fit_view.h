#pragma once
// The fit statistics of a factor object's results: the statistics of the
// stored estimates, the information criteria over the shared forms, the
// statistic @-members and the goodness-of-fit summary table.

#include <cstdint>
#include <vector>

#include "stats/factor/factor_fit.h"

namespace tamrix {

class FactorAnalysis;
class FactorEstResults;
class MemberValue;
class viewObject;

inline constexpr int32_t kFactorOutputView = 1;
inline constexpr int32_t kFactorFitStatsView = 10;

// The fit statistics over the stored results.
FactorFitStatistics fitStatisticsOf(const FactorEstResults& results);
// 238 to 241, 256 to 259 and 274; NA while an error is pending or when N
// is NA, error 500 for another id.
double informationCriterion(const FactorFitStatistics& fit, int32_t id);
// Any fit statistic by id (the model's GFI with the stored method); false
// for an id that is none.
bool fitStatisticById(const FactorFitStatistics& fit, int32_t id, double& value);
// The "Goodness-of-fit Summary" table; null with the error pending.
viewObject* goodnessOfFitView(const FactorAnalysis& object);

// The number word of a format text such as "f.4".
uint16_t factorCellFormatWord(const char* text);
// The estimation output (view 1); null with the error pending.
viewObject* estimationOutputView(const FactorAnalysis& object);

// A matrix of kind 0 to 12 (full p x p); false with the error pending,
// 500 for another kind.
bool factorMatrixOfKind(const FactorEstResults& results, int32_t kind, std::vector<double>& out);
// The labelled view of a matrix kind; null with the error pending.
viewObject* factorMatrixView(const FactorAnalysis& object, int32_t kind);
// Installs the matrix views and the anti-image kinds.
void installFactorMatrixViews();

// Installs the estimation output, the summary view and the statistic @-members.
void installFactorFitViews();

}  // namespace tamrix
