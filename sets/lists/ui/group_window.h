#pragma once
// The window of a group: a named-object window a little wider than the
// default, whose refresh brings the shown view up to date. The spreadsheet
// and the report lay themselves out again in place; any other view (a
// statistics table, a graph) is built again from the group's current view
// code, graphs of a group always coming back as the group's graph view.

#include "gui/windows/nob_window.h"

namespace tamrix {

class series_list;

namespace groupwindow {
// Base characters of the initial width, besides a vertical scroll bar.
inline constexpr int32_t kWidthChars = 65;
// The group's graph view, which the graph kinds 30 to 44 come back as.
inline constexpr int32_t kGraphView = 52;
inline constexpr int32_t kFirstGraphKind = 30;
inline constexpr int32_t kLastGraphKind = 44;
// Commands of the report's button bar, "TabOptions" and "RowOptions".
inline constexpr int32_t kReportTableCommand = 2900;
inline constexpr int32_t kReportRowCommand = 2910;
// The strips of the spreadsheet, the definition editor and the report.
inline constexpr int32_t kSheetBar = 857;
inline constexpr int32_t kDefinitionBar = 870;
inline constexpr int32_t kReportBar = 869;
}  // namespace groupwindow

// The view code a refresh shows again for the group's current view code.
int32_t groupRefreshViewCode(int32_t code);

// The window of a group.
class TGroupWindow final : public gui::TNOBWindow {
 public:
  TGroupWindow(series_list& group, workbook* book);

  bool isLive() const override;
  void refreshFrame() override;
  // The commands of the shown view's bar that belong to the group (see
  // groupwindow); the others as every window runs them.
  void onCommand(int32_t id) override;
  ButtonBar* barOfView(const viewObject& view) const override;

 protected:
  // The group's views but its label are drawn over the sample.
  bool followsWorkfileSample() const override;

 private:
  // False when the command is not the group's or the view is not its own.
  bool runGroupCommand(int32_t id);
};

// Makes groups open in their own window class.
void installGroupWindow();

}  // namespace tamrix
