#pragma once
// The window of a series: a named-object window a little wider than the
// default. A refresh lays the spreadsheet out again from the series and
// redraws the label view in place;
// any other view of a numeric series is built again from the series'
// current view code, the line and bar graphs coming back as the series'
// graph view.

#include "gui/windows/nob_window.h"
#include "gui/windows/page_change.h"

namespace tamrix {

class series;

namespace serieswindow {
// Base characters of the initial width, besides a vertical scroll bar.
inline constexpr int32_t kWidthChars = 65;
// The series' graph view, which the line and bar views come back as.
inline constexpr int32_t kGraphView = 52;
// The spreadsheet's strip, with Edit+/- and the sheet's other buttons.
inline constexpr int32_t kSheetBar = 852;
}  // namespace serieswindow

// The view code a refresh shows again for the series' current view code.
int32_t seriesRefreshViewCode(int32_t code);

// The window of a series.
class TSeriesWindow final : public gui::TNOBWindow, public gui::PageChangeFollower {
 public:
  TSeriesWindow(series& s, workbook* book);

  void refreshFrame() override;
  // The spreadsheet shows its own strip; the other views the series'.
  ButtonBar* barOfView(const viewObject& view) const override;
  // A series whose length differs from the page's (one the page does not
  // list, which it did not move) is first laid out on the new range, its
  // values staying at their dates.
  void pageChanged(const vsample& oldRange) override;

 protected:
  // A numeric series' views but its label are drawn over the sample.
  bool followsWorkfileSample() const override;
};

// Makes series open in their own window class, their spreadsheets answering
// the window's transform chooser.
void installSeriesWindow();

}  // namespace tamrix
