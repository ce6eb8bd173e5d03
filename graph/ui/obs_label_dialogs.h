#pragma once
// The dialogs of a graph's custom observation labels, from the observation
// axis page: how to start labels when the graph has none (GrAxisInitDlg,
// "GR_OptionScaleInit") and the labels edited text by text in a list
// (GrAxisLabelDlg, "GR_OptionScaleLabels"), with Remove.

#include <cstdint>
#include <memory>

#include "gui/dialogs/dialog_window.h"

namespace tamrix {

class Graph;
class GrAxisListCtrl;
class ObsGrpLabel;
class fstringArray;

namespace obslabelctl {
inline constexpr int32_t kStandard = 527;
inline constexpr int32_t kBlank = 528;
inline constexpr int32_t kSeries = 534;
inline constexpr int32_t kSeriesName = 535;
inline constexpr int32_t kSeriesNote = 536;
inline constexpr int32_t kNumbers = 548;
inline constexpr int32_t kList = 493;
inline constexpr int32_t kGroup = 494;
inline constexpr int32_t kRemove = 529;
}  // namespace obslabelctl

// The dialog that starts custom observation labels ("GR_OptionScaleInit").
class GrAxisInitDlg final : public gui::DialogWindow {
 public:
  // Initialisation kinds: standard labels, empty texts, a workfile series,
  // observation numbers.
  enum Kind : int32_t { kStandardLabels = 0, kEmptyLabels = 1, kSeriesLabels = 2, kObsNumbers = 3 };
  GrAxisInitDlg(QWidget* owner, Graph& graph);

 protected:
  void onInitialise() override;
  void onCommand(int32_t id) override;

 private:
  void enableSeriesName();
  Graph& graph_;
};

// The dialog that edits custom observation labels one by one.
class GrAxisLabelDlg final : public gui::DialogWindow {
 public:
  GrAxisLabelDlg(QWidget* owner, Graph& graph, int32_t axis);
  ~GrAxisLabelDlg() override;

  GrAxisListCtrl* list() const { return list_; }
  // The width in dialog units of the label column for a label count.
  static int32_t labelColumnUnits(int32_t labels) { return labels >= 11 ? 280 : 297; }

 protected:
  void onInitialise() override;
  void onCommand(int32_t id) override;
  void reject() override;

 private:
  void keep();

  Graph& graph_;
  int32_t axis_;
  std::unique_ptr<fstringArray> labels_;
  std::unique_ptr<ObsGrpLabel> groups_;
  GrAxisListCtrl* list_ = nullptr;
};

// The "Axis Labels" button: the initialisation dialog when the graph has
// no custom labels, then the editing dialog; true when the labels changed.
bool editCustomObsLabels(QWidget* owner, Graph& graph, int32_t axis);

}  // namespace tamrix
