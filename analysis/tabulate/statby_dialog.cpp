/*
 * Moves the options of statistics by classification into a modal dialog and, once it is confirmed,
 * back again. One table of control ids and member pointers drives the check boxes in both
 * directions, while texts, layout and quantile method are exchanged one by one. The options are
 * not validated here, so the caller has to check them after each confirmed run.
 */
#include "analysis/tabulate/statby_dialog.h"

#include <array>

#include "analysis/tabulate/quantile_method_words.h"
#include "analysis/tabulate/statby_view.h"
#include "platform/ui/modal_dialog.h"

namespace tamrix {
namespace {

struct StatByFlag {
  int32_t id;
  bool ByStatOptions::*field;
};

// The array size must match the number of rows. A larger size would leave entries with a null
// member pointer, which the loops in runByGroupDialog would dereference.
constexpr std::array<StatByFlag, 19> kStatByFlags{{
    {bygroupdlg::kMean, &ByStatOptions::mean},
    {bygroupdlg::kSum, &ByStatOptions::sum},
    {bygroupdlg::kMedian, &ByStatOptions::median},
    {bygroupdlg::kMaximum, &ByStatOptions::maximum},
    {bygroupdlg::kMinimum, &ByStatOptions::minimum},
    {bygroupdlg::kStdDev, &ByStatOptions::stdDev},
    {bygroupdlg::kKurtosis, &ByStatOptions::kurtosis},
    {bygroupdlg::kSkewness, &ByStatOptions::skewness},
    {bygroupdlg::kNACount, &ByStatOptions::naCount},
    {bygroupdlg::kObservations, &ByStatOptions::observations},
    {bygroupdlg::kQuantile, &ByStatOptions::quantile},
    {bygroupdlg::kKeepNA, &ByStatOptions::keepNA},
    {bygroupdlg::kDistinctCheck, &ByStatOptions::distinctCheck},
    {bygroupdlg::kAverageCheck, &ByStatOptions::averageCheck},
    {bygroupdlg::kRowMargins, &ByStatOptions::rowMargins},
    {bygroupdlg::kColumnMargins, &ByStatOptions::columnMargins},
    {bygroupdlg::kTableMargins, &ByStatOptions::tableMargins},
    {bygroupdlg::kSubMargins, &ByStatOptions::subMargins},
    {bygroupdlg::kSparseLabels, &ByStatOptions::sparseLabels},
}};

}  // namespace

bool runByGroupDialog(ByStatOptions& o) {
  using namespace bygroupdlg;
  ui::DialogRequest request;
  request.templateName = kTemplate;
  for (const StatByFlag& f : kStatByFlags) request.values.setNumber(f.id, o.*(f.field) ? 1 : 0);
  // The layout radios are one group whose number is the chosen layout.
  request.values.setNumber(kTableLayout, o.tableLayout ? 0 : 1);
  request.values.setText(kClassifiers, o.classifierText);
  request.values.setText(kProbability, std::string(o.quantileText.view()));
  request.values.setText(kMaxDistinct, std::string(o.maxDistinctText.view()));
  request.values.setText(kMinAverage, std::string(o.minAverageText.view()));
  request.values.setText(kBinCount, std::string(o.binCountText.view()));
  request.values.setNumber(kQuantileMethod, o.quantileMethod);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // Nothing has been written to the options yet, so a cancelled dialog leaves them as they were.
  if (!answer.confirmed()) return false;
  for (const StatByFlag& f : kStatByFlags) o.*(f.field) = answer.values.number(f.id) != 0;
  // Number 0 is the table layout and anything else the list. Both flags are set from it so that
  // they stay opposite.
  o.tableLayout = answer.values.number(kTableLayout) == 0;
  o.listLayout = !o.tableLayout;
  o.classifierText = answer.values.text(kClassifiers);
  o.quantileText = answer.values.text(kProbability);
  o.maxDistinctText = answer.values.text(kMaxDistinct);
  o.minAverageText = answer.values.text(kMinAverage);
  o.binCountText = answer.values.text(kBinCount);
  const int32_t method = answer.values.number(kQuantileMethod, o.quantileMethod);
  // The method later indexes kNames for the footnote, so a number outside 0 to 5 is ignored. The
  // range covers all six methods, one more than the dialog's five choices, so that a method set by
  // "q=G" survives the exchange.
  if (method >= 0 && method < quantilewords::kCount) o.quantileMethod = method;
  return true;
}

}  // namespace tamrix
