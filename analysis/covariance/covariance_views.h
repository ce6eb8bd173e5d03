#pragma once
// The covariance analysis as the user sees it: the views of groups,
// matrices and symmetric matrices that run it, its table in three layouts
// and its one-statistic spreadsheet, the labels of the statistics, and the
// saving of result matrices into the page. The sample lines and the
// labelled lower-triangle block are shared with other multivariate tables.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "stats/covariance/covar_data.h"

namespace tamrix {

class BaseMatrix;
class CovarBaseSpecTran;
class CovarMultiSpecTran;
class nobject;
class Table;
class series_list;
class viewObject;
class vstring;

// `word` names the view in the warning of a statistics word that names no
// statistic.
viewObject* covarianceAnalysis(series_list& group, const vstring& arguments, std::span<const vstring> options,
                               std::string_view word = "COV");
viewObject* covarianceAnalysis(BaseMatrix& matrix, const vstring& arguments, std::span<const vstring> options,
                               std::string_view word = "COV");
// The view words with no arguments: "CORR" or "COV", the spreadsheet layout,
// and a pairwise sample with the option "I".
viewObject* covarianceShortcut(series_list& group, std::span<const vstring> options, bool correlation);

// The label of the statistic at a position: style 0 long title, 1 table
// label, 2 list label, 3 matrix-name suffix.
std::string statisticLabel(const CovarResults& results, int32_t position, int32_t style, bool partial,
                           bool uncentered);

// The table writers; each answers the next free row.
int32_t writeCovarSampleLines(Table& table, int32_t row, const CovarResults& results, const CovarMultiSpecTran& spec,
                              const std::vector<std::string>& sampleLines);
int32_t writeCovarWeightLines(Table& table, int32_t row, const std::string& condList, const std::string& weightText,
                              int32_t weightMethod);
// A labelled lower triangle of a packed matrix of order n, with a title
// line when the title is not empty and a rule row under it.
int32_t writePackedBlock(Table& table, std::span<const double> packed, int32_t n, int32_t row,
                         const std::vector<std::string>& labels, const std::string& title, int32_t width);

// The data of a covariance analysis of a group, a matrix or a symmetric
// matrix with the specification's weights and conditioning list, and the
// holder over them (which reads the columns kept here).
struct CovarObjectData {
  std::vector<std::vector<double>> columns, condColumns;
  std::vector<double> weights;
  std::vector<std::string> names;
  std::vector<std::string> sampleLines;
  bool fromGroup = false;
  std::unique_ptr<CovarData> data;
};
// Gathers the object's data and makes the holder; false with the error
// pending (a usable holder otherwise).
[[nodiscard]] bool covarDataForObject(nobject& object, const CovarBaseSpecTran& spec, CovarObjectData& out);

// The text of the active page's current sample ("@all" without a page).
std::string covarSampleText();

void registerCovarianceEntries();

}  // namespace tamrix
