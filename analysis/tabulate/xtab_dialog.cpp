/*
 * Carries the tabulation options into a modal dialog and back. A table ties each check box id to a
 * member of XTabOptions, so one loop fills the request and another reads the answer, while the
 * layout and the three limit texts are moved one by one.
 */
#include "analysis/tabulate/xtab_dialog.h"

#include <array>

#include "analysis/tabulate/xtab_options.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"

namespace tamrix {
namespace {

using Flag = bool XTabOptions::*;

struct BoundFlag {
  int32_t id;
  Flag field;
};

// The size has to match the rows: with fewer rows than the size, the rest would hold null member
// pointers, which the loops in runXTabDialog would dereference.
constexpr std::array<BoundFlag, 17> kFlags{{
    {xtabdlg::kCount, &XTabOptions::count},
    {xtabdlg::kOverallPercent, &XTabOptions::overallPercent},
    {xtabdlg::kTablePercent, &XTabOptions::tablePercent},
    {xtabdlg::kRowPercent, &XTabOptions::rowPercent},
    {xtabdlg::kColumnPercent, &XTabOptions::columnPercent},
    {xtabdlg::kExpected, &XTabOptions::expected},
    {xtabdlg::kTableExpected, &XTabOptions::tableExpected},
    {xtabdlg::kTests, &XTabOptions::tests},
    {xtabdlg::kKeepNA, &XTabOptions::keepNA},
    {xtabdlg::kDistinctCheck, &XTabOptions::distinctCheck},
    {xtabdlg::kAverageCheck, &XTabOptions::averageCheck},
    {xtabdlg::kRowMargins, &XTabOptions::rowMargins},
    {xtabdlg::kColumnMargins, &XTabOptions::columnMargins},
    {xtabdlg::kTableMargins, &XTabOptions::tableMargins},
    {xtabdlg::kSubMargins, &XTabOptions::subMargins},
    {xtabdlg::kSparseLabels, &XTabOptions::sparseLabels},
    {xtabdlg::kCumulative, &XTabOptions::cumulative},
}};

}  // namespace

bool runXTabDialog(XTabOptions& o, const char* templateName) {
  ui::DialogRequest request;
  request.templateName = templateName;
  for (const BoundFlag& f : kFlags) request.values.setNumber(f.id, o.*(f.field) ? 1 : 0);
  // The layout radios are one group whose number is the chosen layout.
  request.values.setNumber(xtabdlg::kTableLayout, o.tableLayout ? 0 : 1);
  request.values.setText(xtabdlg::kMaxDistinct, std::string(o.maxDistinctText.view()));
  request.values.setText(xtabdlg::kMinAverage, std::string(o.minAverageText.view()));
  request.values.setText(xtabdlg::kBinCount, std::string(o.binCountText.view()));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // Returning before the first write leaves the caller's options as they were.
  if (!answer.confirmed()) return false;
  for (const BoundFlag& f : kFlags) o.*(f.field) = answer.values.number(f.id) != 0;
  o.tableLayout = answer.values.number(xtabdlg::kTableLayout) == 0;
  // Derived from the other flag, so exactly one layout is set after OK.
  o.listLayout = !o.tableLayout;
  // The texts come back unchecked; promptUntilValid validates them and shows the dialog again if
  // one fails.
  o.maxDistinctText = answer.values.text(xtabdlg::kMaxDistinct);
  o.minAverageText = answer.values.text(xtabdlg::kMinAverage);
  o.binCountText = answer.values.text(xtabdlg::kBinCount);
  return true;
}

}  // namespace tamrix
