/*
 * Gives a graph observation labels of its own through up to two modal dialogs.
 * editCustomObsLabels() first runs GrAxisInitDlg when the graph has none, which creates them
 * through the graph's own label command. GrAxisLabelDlg then edits copies of the observation and
 * group labels and moves them into the graph on OK, so abandoning it leaves the graph as it was.
 * Its remove button instead acts on the graph at once.
 */
#include "graph/ui/obs_label_dialogs.h"

#include <QAbstractButton>
#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/controls/ui/label_lists.h"
#include "graph/model/graph.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/layout/dialog_units.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr ControlTemplate kInitControls[] = {
    {101, ControlKind::Static, "Graph currently uses default axis labels.", {7, 7, 200, 8}},
    {102, ControlKind::Static, "Initialize custom labels with:", {7, 21, 200, 8}},
    {obslabelctl::kStandard,
     ControlKind::RadioButton,
     "&Standard observation labels",
     {15, 34, 180, 10},
     gui::kGroupStart},
    {obslabelctl::kNumbers, ControlKind::RadioButton, "&Observation numbers", {15, 47, 180, 10}},
    {obslabelctl::kBlank, ControlKind::RadioButton, "&Uninitialized (empty strings)", {15, 60, 180, 10}},
    {obslabelctl::kSeries, ControlKind::RadioButton, "&Series in workfile:", {15, 73, 80, 10}},
    {obslabelctl::kSeriesName, ControlKind::Edit, "", {98, 72, 100, 12}},
    {obslabelctl::kSeriesNote, ControlKind::Static, "", {25, 87, 180, 8}},
    {1, ControlKind::DefaultButton, "OK", {212, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {212, 24, 50, 14}},
};
constexpr DialogTemplate kInitTemplate{
    "GR_OptionScaleInit", "Axis label initialize", {269, 102}, "MS Shell Dlg", 8, kInitControls};

// The list entry is only a placeholder: onInitialise() gives its rectangle to the real list
// control and hides it.
constexpr ControlTemplate kObsLabelControls[] = {
    {obslabelctl::kGroup, ControlKind::GroupBox, "", {7, 4, 360, 180}},
    {obslabelctl::kList, ControlKind::GroupBox, "", {13, 16, 348, 162}},
    {102,
     ControlKind::Static,
     "To replace these labels, remove and reinitialize with new labels.",
     {7, 190, 260, 8}},
    {obslabelctl::kRemove, ControlKind::Button, "&Remove Labels", {7, 204, 70, 14}},
    {1, ControlKind::DefaultButton, "OK", {262, 204, 50, 14}},
    {2, ControlKind::Button, "Cancel", {317, 204, 50, 14}},
};
constexpr DialogTemplate kObsLabelTemplate{
    "GR_OptionScaleLabels", "Edit custom obs labels", {374, 224}, "MS Shell Dlg", 8, kObsLabelControls};

const bool kObsRegistered = [] {
  gui::registerDialogTemplate(kInitTemplate);
  gui::registerDialogTemplate(kObsLabelTemplate);
  return true;
}();

constexpr int32_t kSeriesNameChars = 23;
// Indexed by the axis number, so the order is fixed.
constexpr const char* kSides[] = {"Left", "Right", "Bottom", "Top"};

// A control that is missing or is no button counts as unchecked.
bool checkedIn(const gui::ModalWindow& w, int32_t control) {
  const auto* b = qobject_cast<const QAbstractButton*>(w.item(control));
  return b != nullptr && b->isChecked();
}

// Why a graph's labels cannot come from a series; null when they can.
const char* seriesLabelRefusal(Graph& graph) {
  const Page* page = currentPage();
  // A missing page is ruled out here, before the panel test uses it.
  if (page == nullptr || graph.sample() == nullptr) return "Series labels cannot be used with this graph";
  if (page->isPanel()) return "Series labels not allowed with panel workfile";
  return nullptr;
}

}  // namespace

GrAxisInitDlg::GrAxisInitDlg(QWidget* owner, Graph& graph)
    : DialogWindow("GR_OptionScaleInit", owner), graph_(graph) {}

// The standard choice is checked before the signals are connected, so the series name edit is
// disabled explicitly. When series labels are refused, their radio button is disabled and the
// reason is shown beneath it.
void GrAxisInitDlg::onInitialise() {
  DialogWindow::onInitialise();
  if (auto* b = qobject_cast<QAbstractButton*>(item(obslabelctl::kStandard))) b->setChecked(true);
  enableItem(obslabelctl::kSeriesName, false);
  showItem(obslabelctl::kSeriesNote, false);
  Page* page = currentPage();
  if (page != nullptr && page->range().frequency() != kUndatedCode)
    setItemText(obslabelctl::kStandard, "Standard observation labels (dates)");
  if (const char* refusal = seriesLabelRefusal(graph_)) {
    enableItem(obslabelctl::kSeries, false);
    setItemText(obslabelctl::kSeriesNote, refusal);
    showItem(obslabelctl::kSeriesNote, true);
    enableItem(obslabelctl::kSeriesNote, false);
  }
  for (int32_t radio :
       {obslabelctl::kStandard, obslabelctl::kNumbers, obslabelctl::kBlank, obslabelctl::kSeries}) {
    if (auto* b = qobject_cast<QAbstractButton*>(item(radio))) {
      // Both the button gaining the check and the one losing it send toggled; the handler reads
      // the series button afresh, so the order of the two does not matter.
      connect(b, &QAbstractButton::toggled, this, [this] { enableSeriesName(); });
    }
  }
}

void GrAxisInitDlg::enableSeriesName() {
  enableItem(obslabelctl::kSeriesName, checkedIn(*this, obslabelctl::kSeries));
}

void GrAxisInitDlg::onCommand(int32_t control) {
  if (control != 1) {
    DialogWindow::onCommand(control);
    return;
  }
  // Standard labels are the fallback when none of the other three buttons is checked.
  Kind kind = checkedIn(*this, obslabelctl::kNumbers)  ? kObsNumbers
              : checkedIn(*this, obslabelctl::kBlank)  ? kEmptyLabels
              : checkedIn(*this, obslabelctl::kSeries) ? kSeriesLabels
                                                       : kStandardLabels;
  std::string name = itemText(obslabelctl::kSeriesName);
  if (name.size() > static_cast<size_t>(kSeriesNameChars)) name.resize(kSeriesNameChars);
  // Choosing a series without naming one gives empty labels rather than an error.
  if (kind == kSeriesLabels && name.empty()) kind = kEmptyLabels;
  // Indexed by the value of Kind, so the words must stay in the order of that enumeration.
  static constexpr const char* kWords[] = {"CURRENT", "BLANK", "SERIES", "OBSNUM"};
  const vstring options[] = {vstring(kWords[kind]), vstring()};
  vstring argument(kind == kSeriesLabels ? name.c_str() : "");
  argument.upperCaseAll();
  graph_.runSetObsLabelCommand(argument, options);
  // After a failed command, such as one given an unsuitable series, the error is shown and the
  // dialog stays open for another choice.
  if (threadErrorPending()) {
    showThreadError(nullptr);
    return;
  }
  graph_.refreshTopGraph();
  endDialog(1);
}

GrAxisLabelDlg::GrAxisLabelDlg(QWidget* owner, Graph& graph, int32_t axis)
    : DialogWindow("GR_OptionScaleLabels", owner), graph_(graph), axis_(axis) {
  // Works on copies, so that edits reach the graph only through keep(). Either copy stays null
  // when the graph has no such labels.
  if (graph_.obsLabels != nullptr) labels_.reset(graph_.obsLabels->clone(nullptr));
  if (graph_.groupLabels != nullptr) {
    groups_ = std::make_unique<ObsGrpLabel>();
    groups_->copyLabelsFrom(*graph_.groupLabels);
  }
}

GrAxisLabelDlg::~GrAxisLabelDlg() = default;

void GrAxisLabelDlg::onInitialise() {
  DialogWindow::onInitialise();
  // An axis number outside 0 to 3 is titled as the bottom axis.
  setItemText(obslabelctl::kGroup, std::string(kSides[axis_ >= 0 && axis_ < 4 ? axis_ : 2]) + " Axis Labels");
  QWidget* place = item(obslabelctl::kList);
  // The list works directly on the dialog's copies through plain pointers; the dialog keeps
  // ownership until keep() hands them over.
  list_ = new GrAxisListCtrl(this, labels_.get(), groups_.get());
  if (place != nullptr) {
    list_->setGeometry(place->geometry());
    place->hide();
  }
  list_->setHeaders("Obs", "Label  -  click text to edit");
  list_->setColumnWidth(0, gui::horizontalPixels(45, baseUnits()));
  list_->setColumnWidth(1, gui::horizontalPixels(labelColumnUnits(list_->rowCount()), baseUnits()));
  list_->setStyleSheet(QStringLiteral("background: white"));
}

// Moves the copies into the graph and leaves labels_ empty, so it can run only once per dialog;
// both callers end the dialog right after it.
void GrAxisLabelDlg::keep() {
  // The list stored each edit into the copies already.
  graph_.obsLabels = std::move(labels_);
  if (groups_ != nullptr) graph_.groupLabels = std::move(groups_);
  graph_.setModifiedTime(0);
  graph_.refreshTopGraph();
}

void GrAxisLabelDlg::onCommand(int32_t control) {
  switch (control) {
    case 1:
      keep();
      endDialog(1);
      return;
    case obslabelctl::kRemove:
      // Answering no returns to the dialog with the edits intact.
      if (!ui::askYesNo("Delete custom labels and return to default labeling?")) {
        return;
      }
      graph_.obsLabels.reset();
      graph_.groupLabels.reset();
      graph_.setModifiedTime(0);
      graph_.refreshTopGraph();
      // Ends with 2 although the graph has changed; editCustomObsLabels() recognises the removal
      // by both label sets being gone.
      endDialog(2);
      return;
    case 2: reject(); return;
    default: DialogWindow::onCommand(control); return;
  }
}

void GrAxisLabelDlg::reject() {
  // The question is put only if the list was edited. Yes has the same effect as OK; no lets the
  // copies go with the dialog.
  if (list_ != nullptr && list_->changed() && ui::askYesNo("Save changes?")) {
    keep();
    endDialog(1);
    return;
  }
  endDialog(2);
}

// Returns true when the label dialog saved its edits or removed the labels, which its caller uses
// to mark the page changed. Cancelling the first dialog returns false without opening the second.
bool editCustomObsLabels(QWidget* owner, Graph& graph, int32_t axis) {
  if (graph.obsLabels == nullptr) {
    if (gui::runModalDialog(std::make_unique<GrAxisInitDlg>(owner, graph)) != 1) return false;
    if (graph.obsLabels == nullptr) return false;
  }
  const bool had = graph.obsLabels != nullptr || graph.groupLabels != nullptr;
  const int32_t result = gui::runModalDialog(std::make_unique<GrAxisLabelDlg>(owner, graph, axis));
  return result == 1 || (had && graph.obsLabels == nullptr && graph.groupLabels == nullptr);
}

}  // namespace tamrix
