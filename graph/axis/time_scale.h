#pragma once
// The observation axis objects of a graph (child slot 4): the base that
// binds the axis (the bottom axis, the left one on a rotated graph), its
// label font and colour and hiding; and the user scale object, which
// draws a numeric scale along the observations (a histogram's bin edges).

#include <cstdint>
#include <string>
#include <vector>

#include "graph/axis/date_label_word.h"
#include "graph/axis/tick_levels.h"
#include "graph/model/graph_object.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {

class Graph;
class diskBuffer;
struct GrAxisRecord;

// The observation axis of a graph. A dated sample without label texts is
// labelled from calendars: tick levels and labels on periods (years down
// to seconds) written by date pictures, in one or two rows, with date grid
// lines. Other axes put ticks between observations and a label under
// every so many of them (the step chosen by observation count so that
// labels keep apart), in the labels of the graph or of its sample.
// The observation label option that labels the two ends only.
inline constexpr int32_t kEndpointsOnly = 1;

class TimeScaleObject : public GraphObject {
 public:
  explicit TimeScaleObject(Graph& graph);
  void layout() override;
  void draw() override;
  // A copy is a new observation axis of the target graph.
  GraphObject* cloneInto(Graph* target) const override;
  // The axis is hidden, not deleted: labels off and no ticks.
  void remove() override { hideAxis(); }
  void hideAxis();
  int32_t kind() const override { return grobkind::kTimeScale; }
  const GrFontRef* font() const override;
  uint32_t objectTextColour() const override;
  // 2, or 0 on a rotated graph.
  int32_t axisIndex() const;
  GrAxisRecord* axisRecord() const;
  Graph& graph() const { return graph_; }
  // Where the first observation's slot begins along the axis and the
  // distance between observations, in device units.
  void slotGeometry(double& firstEdge, double& spacing) const;
  // The label of the observation at position j of the graph (0 the first):
  // the graph's own observation label, else its sample's.
  std::string labelText(int32_t j) const;
  // On a calendar-labelled axis the label of a row: 0 one row, 1 the
  // first (finer) row of two, 2 the second; elsewhere labelText.
  std::string labelText(int32_t j, int32_t row) const;
  bool calendarLabelling() const { return byCalendar_; }
  // A categorical bar graph may label every bar of an observation: the
  // number of labels per observation (1 otherwise), label q of
  // observation j, and the distance between the labels of one
  // observation (a bar slot when every label has its bar).
  int32_t subLabelCount() const;
  std::string subLabelText(int32_t j, int32_t q) const;
  double subLabelSpacing(double spacing) const;
  // The centre and text of each observation label the last drawing drew.
  const std::vector<std::pair<double, std::string>>& drawnObsLabels() const { return drawnLabels_; }
  // The group labels of a categorical axis: the widest, the angle they
  // are drawn at (degrees) and the row's distance beyond the axis (device
  // units), as the last layout decided them.
  const std::string& widestGroupLabel() const { return widestGroup_; }
  int32_t groupLabelAngle() const { return groupAngle_; }
  double groupRowOffset() const { return groupRowOffset_; }
  // The centre along the axis of each group that the last drawing
  // labelled, and the texts drawn.
  const std::vector<std::pair<double, std::string>>& drawnGroupLabels() const { return drawnGroups_; }
  // The same for the date labels of the last drawing, by row (0 the
  // first row or the only one, 1 the second).
  const std::vector<std::pair<double, std::string>>& drawnDateLabels(int32_t row) const {
    return drawnDates_[row == 1 ? 1 : 0];
  }
  const DateLevels& dateLevels() const { return levels_; }
  const DatePictures& labelPictures() const { return pictures_; }
  // Date labels write the last instant of their period.
  bool endOfPeriodLabels() const { return endOfPeriod_; }
  // Where level periods are anchored: the alignment date of a custom step
  // when it reads as a date, else 1900-01-01 (the calendar's own anchor
  // for seconds).
  DatePair alignmentDate() const;
  // Sets the three pictures for a label unit (the word's mode, custom
  // picture or automatic preferences).
  void setLabelPictures(int32_t unit, bool fourDigit, bool dayMonthYear);
  // The label of the observation under a device coordinate along the
  // axis; "NA" before the first and after the last.
  std::string labelAtPosition(int32_t coordinate) const;
  // The widest label (measured with the selected font) and the least
  // distance between labels along the axis (device units).
  const std::string& widestLabel();
  double labelWidth(bool withGap);
  int32_t labelStep() const { return labelStep_; }
  int32_t tickStep() const { return tickStep_; }
  // The distance between observations and the room a label needs that the
  // last drawing placed its labels by.
  double drawnSpacing() const { return drawnSpacing_; }
  double drawnRoom() const { return drawnRoom_; }

 protected:
  // The object's box: the axis with its first and last labels.
  void placeBox(const GrAxisRecord& record, const std::string& first, const std::string& last);
  // The box of the observation labels: the labels of up to three labelled
  // observations from each end set its extent along the axis, the widest
  // label its depth across it; a second row of dates lies beyond.
  void placeLabelBox(const GrAxisRecord& record);
  // Widens the box away from the plot by a depth in device units.
  void growBoxAcross(double depth);
  Graph& graph_;

 private:
  // The page observations of the graph's positions.
  std::vector<int32_t> positions() const;
  // Labels of custom texts or of a label series (not dates or numbers).
  bool labelledByText() const;
  // A graph drawn without an observation axis (a categorical graph of
  // one row).
  bool withoutAxis() const;
  // The widest label of a row of a calendar-labelled axis.
  std::string widestRowLabel(int32_t row);
  // The least distance between ticks along the axis (device units).
  double leastTickSpacing() const;
  // Where ticks may fall along the axis and where label centres stop.
  void tickLimits(double& low, double& high, double& farEnd) const;
  // The label and tick steps at a spacing, turning labels that do not fit
  // when the angle is automatic; answers the room a label needs.
  double chooseSteps(double spacing);
  // The calendar side: whether it labels this axis, the level choice and
  // the drawing of one level (0 minor ticks, 1 period ticks, 2 and 3 the
  // label rows, 4 grid lines).
  bool decideCalendarLabelling();
  SampleCalendar sampleCalendar() const;
  // Where the slot of each of the axis's observations begins along it,
  // and after them where the last one ends: on line and area graphs that
  // mark their joins with a line, the first observation after a gap shares
  // the place of the one before it and takes no slot of its own.
  std::vector<double> slotStarts(double edge, double spacing) const;
  // The contiguous runs the axis's observations form, and whether the
  // graph pads excluded observations or draws links at their own
  // frequencies (so that gaps do not count against the calendar).
  int32_t segmentCount() const;
  bool padsOrNativeLinks() const;
  void chooseCalendarLevels(double spacing);
  void drawCalendarLevel(int32_t k, double edge, double spacing);
  // The group row: its widest label and angle, the box grown for it, and
  // its drawing centred on each group's observations.
  struct GroupSpan {
    int32_t first = 0;
    int32_t last = 0;
    std::string text;
  };
  std::vector<GroupSpan> groupSpans() const;
  void chooseGroupLabels();
  void growBoxForGroups();
  double groupRowDistance();
  void drawGroupLabels(double edge, double spacing);
  // The widest text of a picture over twelve dates of the year 2000.
  std::string widestDateLabel(const std::string& picture) const;
  std::vector<int32_t> positions_;
  bool hasSample_ = false;
  bool byCalendar_ = false;
  bool twoRowMeasure_ = false;
  bool endOfPeriod_ = false;
  int32_t dayUnit_ = kUnitDay;
  bool irregularWeek_ = false;
  int32_t labelPositionMode_ = 0;
  DateLevels levels_;
  FrequencyCalendar levelCalendars_[5];
  DatePictures pictures_;
  std::string widestGroup_;
  int32_t groupAngle_ = 0;
  double groupRowOffset_ = 0;
  std::vector<std::pair<double, std::string>> drawnGroups_;
  std::vector<std::pair<double, std::string>> drawnLabels_;
  std::vector<std::pair<double, std::string>> drawnDates_[2];
  std::string widest_;
  bool widestKnown_ = false;
  int32_t labelStep_ = 1;
  int32_t tickStep_ = 1;
  double drawnSpacing_ = 0;
  double drawnRoom_ = 0;
};

// The observation axis as graphs of an older form store it (record 72):
// the axis with the label texts of its observations, which become the
// graph's observation labels when the record is read. It is laid out,
// drawn, edited and copied as the observation axis it is; it is not
// written back (the graph's labels are).
class TextScaleObject : public TimeScaleObject {
 public:
  explicit TextScaleObject(Graph& graph) : TimeScaleObject(graph) {}
  // The object block, then the count of labels and each label as a
  // reference to its text and one byte. False with the thread's error set.
  bool readRecord(diskBuffer& record);
};

class UserScaleObject : public TimeScaleObject {
 public:
  // A scale whose observation j has the value start + j x step; offset
  // observations past the sample's last get ticks too.
  UserScaleObject(Graph& graph, double start, double step, int32_t observationOffset);
  int32_t kind() const override { return grobkind::kUserScale; }
  void layout() override;
  void draw() override;
  GraphObject* cloneInto(Graph* target) const override;
  // Record 27 (graph/records/object_records.cpp).
  void writeRecord(workIOFile& file, ObjRef& ref) override;
  bool readRecord(diskBuffer& record);

  double startValue() const { return start_; }
  double step() const { return step_; }
  int32_t observationOffset() const { return offset_; }
  double labelFormat() const { return format_; }
  double labelInterval() const { return interval_; }
  // The label format and interval for n observations over an axis of the
  // given length, with the font's digit width (device units).
  void chooseLabelSteps(int32_t observations, double axisLength, double digitWidth);
  // The label of a value in the label format.
  std::string valueLabel(double value) const;

 private:
  double start_ = 0;
  double step_ = 1;
  int32_t offset_ = 0;
  double format_ = 0;
  double interval_ = 1;
};

}  // namespace tamrix
