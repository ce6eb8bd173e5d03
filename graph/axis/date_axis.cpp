// The calendar side of the observation axis: whether a dated sample is
// labelled from its calendar, the choice of its tick and label levels,
// the label pictures and their widest text, and the drawing of one level
// (ticks on period boundaries, labels on or centred over their periods,
// the second label row and date grid lines).

#include <algorithm>
#include <array>
#include <cmath>

#include "data/series/fstring_array.h"
#include "graph/axes/layout_numerics.h"
#include "graph/axes/scale_objects.h"
#include "graph/axis/label_fitter.h"
#include "graph/axis/time_scale.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_line.h"
#include "objects/sample_range.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_text.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Sample handling: excluded observations end a segment marked by a line.
constexpr uint8_t kSegmentWithLines = 0x04;
// The alignment date text of a custom step, at the start of the block.
constexpr size_t kAlignmentField = 16;
// The label block holds two fields back to back, the alignment date in bytes 0 to 15 and the
// custom picture in bytes 16 to 39, so the offset must follow any change of the first field's
// width.
constexpr size_t kCustomFormatOffset = 16;
constexpr size_t kCustomFormatField = 24;

// Reads a fixed-width field that need not be terminated: the text is cut at the first NUL if there
// is one, then trailing blanks go. For an all-blank field find_last_not_of gives npos, which wraps
// to 0 when 1 is added, so the result is empty.
std::string blockText(const uint8_t* block, size_t length) {
  std::string out(reinterpret_cast<const char*>(block), length);
  out.resize(out.find('\0') == std::string::npos ? length : out.find('\0'));
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

bool dayFirst() { return globalSettings().dayFirstDates != 0; }

bool intradayUnit(int32_t unit) { return unit >= kUnitHour && unit <= 16; }

// A line graph of links drawn at their own frequencies keeps its calendar
// even where its observations fall apart.
bool nativeLinkGraph(const Graph& g) {
  // Without a layer there are no type words to read, so this test has to come first.
  if (g.layerCount() == 0) return false;
  const uint32_t type = g.typeWords(0).type;
  // Two separate fields of the type word must match: bits 20 to 27 and bits 4 to 7. The low four
  // bits do not matter.
  return ((type >> 20) & 0xFF) == 0x20 && (type & 0xF0) == 0x10;
}

}  // namespace

// The origin from which periods are counted. A custom text is tried first from option 3 up;
// failing that the base unit decides: day -1 when undated, a fixed anchor for seconds, otherwise 1
// January 1900. sampleCalendar and the level calendars both take their anchor from here, so spans
// are counted on the same boundaries that are later drawn.
DatePair TimeScaleObject::alignmentDate() const {
  const GrAttributes* a = graph_.attributes();
  vsample* s = graph_.sample();
  if (a != nullptr && s != nullptr && a->obsLabelOption >= 3 && !threadErrorPending()) {
    const std::string text = blockText(a->obsLabelBlock, kAlignmentField);
    DatePair date;
    if (!text.empty() && s->parseDate(date, vstring(text.c_str()))) return date;
    // The branch is entered with no error pending, so this drops only what the parse itself
    // raised; an earlier error of the thread survives and the default below applies.
    threadErrorClear();
  }
  const int32_t unit = s != nullptr ? s->calendar().baseUnit() : kUnitUndated;
  if (unit == kUnitUndated) return DatePair{-1, 0};
  if (unit == kUnitSecond) return kDefaultAnchor;
  int32_t day = 0;
  if (!dayFromYearMonthDay(1900, 1, 1, false, day)) return kDefaultAnchor;
  return DatePair{day, 0};
}

// Turns the label rule, the unit and the sample size into the pictures for one row and for two. It
// is called for trial units as well as for the final one, so pictures_ reflects the latest call.
void TimeScaleObject::setLabelPictures(int32_t unit, bool fourDigit, bool dayMonthYear) {
  const GrAttributes* a = graph_.attributes();
  if (a == nullptr || unit == kUnitUndated) return;
  const std::string custom = blockText(a->obsLabelBlock + kCustomFormatOffset, kCustomFormatField);
  LabelPictureRequest r;
  r.word = a->dateLabelRule;
  r.unit = unit;
  r.fourDigit = fourDigit;
  r.dayMonthYear = dayMonthYear;
  r.dayFirst = dayFirst();
  vsample* s = graph_.sample();
  r.includedCount = s != nullptr ? s->includedCount() : 0;
  r.customPicture = custom;
  // The qualification reaches the free function; the bare name would find this member instead.
  tamrix::setLabelPictures(r, pictures_);
  // A widest text found with the previous pictures no longer holds.
  widestKnown_ = false;
}

// Besides its answer this leaves state behind: byCalendar_ for labelText, dayUnit_ and
// irregularWeek_ for sampleCalendar, and possibly a changed missing-value mode on the graph. It
// therefore has to run before the levels are chosen. The early returns leave byCalendar_ false.
bool TimeScaleObject::decideCalendarLabelling() {
  vsample* s = graph_.sample();
  GrAttributes* a = graph_.attributes();
  byCalendar_ = false;
  if (s == nullptr || a == nullptr || positions_.empty()) return false;
  const FrequencyCalendar& cal = s->calendar();
  const int32_t unit = cal.baseUnit();
  const bool byText = graph_.obsLabels != nullptr || graph_.labelSeries != nullptr;
  // Observations in many short pieces are no calendar to label by, and
  // too short to be segments of their own.
  const auto n = static_cast<int32_t>(positions_.size());
  const int32_t segments = segmentCount();
  bool irregular = false;
  if (!padsOrNativeLinks()) {
    const uint32_t type = graph_.layerCount() > 0 ? graph_.typeWords(0).type & 0xFF : 0;
    const int32_t perSegment = type == grtype::kLine || type == grtype::kArea ? 3 : 2;
    // For a line or area graph, 4 segments in 10 observations are short, as 4 * 3 > 10. The second
    // test catches many pieces in a longer sample: 7 segments in 60 observations, as 70 > 60.
    const bool shortSegments = segments * perSegment > n || (segments > 6 && 10 * segments > n);
    const bool yearly = unit == kUnitUndated || s->frequency() <= 10;
    // Above 10 observations, more than two thirds as many segments as observations count as
    // irregular: with 12 observations 9 segments do (27 > 24) and 8 do not (24 > 24 fails).
    // Undated and low-frequency samples give up sooner, for example at 6 segments in 50
    // observations.
    irregular = (n > 10 && 3 * segments > 2 * n) || (yearly && segments > 5 && 10 * segments > n);
    // This writes to the graph's own attributes, so the change outlasts the call, and it happens
    // before the undated return, so undated samples are affected too.
    if (shortSegments && !byText) a->missingValueMode = static_cast<uint8_t>(a->missingValueMode & ~kSegmentWithLines);
  }
  // Undated samples are counted; texts label the axis by observation
  // count unless a mode other than automatic is chosen.
  if (unit == kUnitNone || unit == kUnitUndated || (byText && a->obsLabelOption == 0)) return false;
  dayUnit_ = kUnitDay;
  irregularWeek_ = false;
  // A window of days 1 to 5 turns the day unit into business days, while 1 to 6 marks the week
  // irregular and 1 to 7 keeps plain days. A window that cannot be read is irregular as well.
  if (unit > kUnitWeekly) {
    int32_t first = 1, last = 7, startMs = 0, endMs = 0;
    const bool read = cal.windowOf(first, last, startMs, endMs, true);
    if (unit == kUnitBusinessDay || (read && first == 1 && last == 5)) dayUnit_ = kUnitBusinessDay;
    if (!read || (last != 7 && dayUnit_ != kUnitBusinessDay)) irregularWeek_ = true;
  }
  // A chosen mode forces the calendar even on irregular samples; automatic labelling needs both
  // regular observations and no texts.
  byCalendar_ = (!byText && !irregular) || a->obsLabelOption != 0;
  return byCalendar_;
}

// Gives the n + 1 slot boundaries along the axis. On segmented line and area graphs the first
// observation after a gap gets no width: positions 3, 4, 7, 8 with edge 100 and spacing 10 give
// 100, 110, 120, 120, 130. Callers find an observation's centre as its end boundary less half a
// spacing, which puts 4 and 7 both at 115; taking it from the start boundary would separate them.
std::vector<double> TimeScaleObject::slotStarts(double edge, double spacing) const {
  const GrAttributes* a = graph_.attributes();
  const auto n = static_cast<int32_t>(positions_.size());
  const uint32_t type = graph_.layerCount() > 0 ? graph_.typeWords(0).type & 0xFF : 0;
  const bool share = a != nullptr && !a->padsObservations() && a->segmentsObservations() &&
                     (type == grtype::kLine || type == grtype::kArea);
  std::vector<double> out(static_cast<size_t>(n) + 1, edge);
  for (size_t j = 0; j < static_cast<size_t>(n); ++j) {
    const bool afterGap = j > 0 && positions_[j - 1] + 1 != positions_[j];
    out[j + 1] = out[j] + (share && afterGap ? 0 : spacing);
  }
  return out;
}

// Counts runs of consecutive observation numbers: 3, 4, 7, 8, 12 make 3 segments, and an empty
// list makes 0.
int32_t TimeScaleObject::segmentCount() const {
  int32_t segments = positions_.empty() ? 0 : 1;
  for (size_t j = 1; j < positions_.size(); ++j)
    if (positions_[j] != positions_[j - 1] + 1) ++segments;
  return segments;
}

// Wider than the bare test of bit 0 made in chooseCalendarLevels and drawCalendarLevel, which does
// not take in native link graphs.
bool TimeScaleObject::padsOrNativeLinks() const {
  const GrAttributes* a = graph_.attributes();
  return (a != nullptr && (a->missingValueMode & 0x01) != 0) || nativeLinkGraph(graph_);
}

// Packs what the level choice asks about the sample. The first callback keeps a plain pointer to
// the sample's calendar, so the result must not outlive the sample; the second holds copies of its
// dates.
SampleCalendar TimeScaleObject::sampleCalendar() const {
  SampleCalendar out;
  vsample* s = graph_.sample();
  if (s == nullptr || positions_.empty()) return out;
  const FrequencyCalendar* cal = &s->calendar();
  out.unit = cal->baseUnit();
  out.dayUnit = dayUnit_;
  out.regularWeek = !irregularWeek_;
  out.observationsPerPeriod = [cal](int32_t unit, int32_t step) { return cal->observationsIn(unit, step); };
  const DatePair first = s->obsToDate(positions_.front());
  const DatePair last = s->obsToDate(positions_.back());
  const DatePair anchor = alignmentDate();
  out.periodsSpanned = [first, last, anchor](int32_t unit) {
    FrequencyCalendar c;
    c.setPlain(unit, 1, anchor, 0, false);
    // The difference of two period indices, so a sample lying within one period spans 0.
    return c.dateToIndex(last, false) - c.dateToIndex(first, false);
  };
  out.crowdedFactor = crowdedSpacingFactor(static_cast<int32_t>(positions_.size()), segmentCount(),
                                           s->last() - s->first() + 1, padsOrNativeLinks());
  return out;
}

// Row 0 is the single row, 1 and 2 are the rows of a pair. Custom texts share one widest text
// whatever the row.
std::string TimeScaleObject::widestRowLabel(int32_t row) {
  if (labelledByText()) return widestLabel();
  return widestDateLabel(row == 1 ? pictures_.firstRow : row == 2 ? pictures_.secondRow : pictures_.oneRow);
}

// Formats one late date in each month and keeps the widest result, since month names differ in
// width. The measure depends on the font selected at the time. Without a device nothing can be
// measured and the picture itself stands in.
std::string TimeScaleObject::widestDateLabel(const std::string& picture) const {
  vsample* s = graph_.sample();
  DrawContext* dc = drawContext();
  if (s == nullptr || dc == nullptr || !dc->hasDevice()) return picture;
  std::string best;
  int32_t bestWidth = -1;
  // The 30th of every month of 2000 at 23:59:59, the 27th in February.
  for (int32_t month = 1; month <= 12; ++month) {
    int32_t day = 0;
    if (!dayFromYearMonthDay(2000, month, month == 2 ? 27 : 30, false, day)) continue;
    // The second member is the time of day in milliseconds: 86399 seconds is one second before
    // midnight.
    const DatePair date{day, 86399000};
    std::array<char, 256> buffer{};
    std::string text;
    if (formatDateByPicture(date, picture.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), nullptr,
                            &s->calendar())) {
      text = buffer.data();
    } else {
      text = std::string(formatDateTime(date).view());
    }
    const int32_t w = dc->measureText(text);
    if (w > bestWidth) {
      bestWidth = w;
      best = text;
    }
  }
  return best;
}

std::string TimeScaleObject::labelText(int32_t j, int32_t row) const {
  vsample* s = graph_.sample();
  const auto n = static_cast<int32_t>(positions_.size());
  // Custom labels may hold a block of texts per row after the first.
  if (byCalendar_ && labelledByText()) {
    // Texts are stored row after row, n to a row: with 12 observations, observation 3 in row 1 is
    // cell 15. When the cells do not reach that far, the text of the first block is used again.
    if (row > 0 && graph_.labelSeries == nullptr && graph_.obsLabels != nullptr && j >= 0 &&
        j + row * n < graph_.obsLabels->cellCount())
      return labelText(j + row * n);
    return labelText(j);
  }
  // Everything the calendar cannot label goes to the one-argument form; the range test on j also
  // guards the indexing below.
  if (!byCalendar_ || s == nullptr || j < 0 || j >= n || pictures_.oneRow.empty()) return labelText(j);
  const std::string& picture = row == 1 ? pictures_.firstRow : row == 2 ? pictures_.secondRow : pictures_.oneRow;
  const int32_t obs = positions_[static_cast<size_t>(j)];
  std::string text(s->obsDateText(obs, picture.c_str(), endOfPeriod_).view());
  // A date the picture cannot write shows in its standard text.
  if (text.empty()) text = std::string(s->obsLabel(obs).view());
  return text;
}

// Fills a request, lets chooseDateLevels try units through the callbacks, then settles pictures,
// label position, grid level and one calendar per level. The callbacks change the record's angle,
// the selected font, pictures_ and twoRowMeasure_ as they measure, so whatever must match the
// chosen levels is set again afterwards.
void TimeScaleObject::chooseCalendarLevels(double spacing) {
  GrAxisRecord* record = axisRecord();
  const GrAttributes* a = graph_.attributes();
  DrawContext* dc = drawContext();
  vsample* s = graph_.sample();
  if (record == nullptr || a == nullptr || dc == nullptr || s == nullptr) return;
  const int32_t axis = axisIndex();
  const SampleCalendar sample = sampleCalendar();
  // A zero in the first angle byte leaves the angle to be chosen here. The choice goes into the
  // second byte, so an angle set by the user is not overwritten.
  const bool autoAngle = record->labelAngle[0] == 0 && !graph_.isRotated();
  const auto n = static_cast<int32_t>(positions_.size());
  const int32_t segments = segmentCount();
  const bool pads = (a->missingValueMode & 0x01) != 0;
  const int32_t range = s->last() - s->first() + 1;
  DateAxisRequest r;
  r.mode = a->obsLabelOption;
  r.labelSteps = std::max<int32_t>(a->dateLabelStep, 1);
  r.unitsPerObservation = std::max(s->calendar().unitsPerObservation(), 1);
  r.twoRowPossible = twoRowLabelsPossible((a->scaleFlags & 0x40) != 0, n, sample.unit,
                                          dateFormatMode(a->dateLabelRule));
  r.padsExcluded = padsOrNativeLinks();
  r.segments = segments;
  // The share of the range that is included: 60 observations out of 120 give 0.5. An empty range
  // would divide by zero and counts as full.
  r.density = pads || range <= 0 ? 1 : static_cast<double>(n) / range;
  r.minorTicksOff = (a->scaleFlags & 0x08) != 0;
  r.autoPositioning = a->obsTickMode() == 0;
  r.labelsStartPeriods = labelPositionMode_ == 1;
  r.tickSpacing = leastTickSpacing();
  const int32_t charHeight = dc->textMetrics().lineHeight;
  // Measures a trial unit. The font is selected and the pictures set before labelWidth is asked,
  // because the width depends on both. Intraday units are tried at code 4, which is 105 - 60 = 45
  // degrees, others horizontally.
  r.labelSpacing = [this, record, autoAngle, axis](int32_t unit, bool gap, bool twoRow) {
    if (autoAngle && !twoRow) {
      record->labelAngle[1] = static_cast<uint8_t>(intradayUnit(unit) ? 4 : 0);
      axislabel::selectLabelFont(*this, axislabel::angleDegrees(*record), axis);
    }
    setLabelPictures(unit, false, false);
    twoRowMeasure_ = twoRow;
    return labelWidth(gap);
  };
  r.charHeight = charHeight;
  r.labelWidth = [this] { return labelWidth(false); };
  // Turns the labels step by step while they are wider than the room: first code 4 (45 degrees),
  // then code 1 (90 degrees). Each width is taken after the matching font is selected, and the
  // upright form is accepted without another measure.
  r.fitAngle = [this, record, autoAngle, axis](double width) {
    if (!autoAngle) return;
    if (labelWidth(true) > width) {
      record->labelAngle[1] = 4;
      axislabel::selectLabelFont(*this, 45, axis);
      if (labelWidth(true) > width) {
        record->labelAngle[1] = 1;
        axislabel::selectLabelFont(*this, 90, axis);
      }
    }
  };
  levels_ = chooseDateLevels(r, sample, spacing);
  // The trials left this flag at the last layout measured; it now follows the layout chosen.
  twoRowMeasure_ = levels_.twoRow;
  if (r.mode == kEndpointsOnly) {
    if (autoAngle) record->labelAngle[1] = 0;
    setLabelPictures(sample.unit, true, true);
  } else {
    // The trial units overwrote pictures_, so the pictures are built again for the unit that won,
    // now with its choice of year digits.
    setLabelPictures(levels_.level[2].unit, levels_.fourDigit, false);
  }
  // Labels that do not centre on their periods start them.
  const int32_t labelUnit = levels_.level[2].unit;
  // This comes after the request has read labelPositionMode_, so it affects drawing but not the
  // level choice just made.
  if (levels_.obsPerLabelPeriod == 0 && (levels_.level[2].step > 2 || (labelUnit >= 5 && labelUnit <= 9)) &&
      (a->obsTickMode() == 0 || a->obsTickMode() == 3))
    labelPositionMode_ = 1;
  // The grid level is derived from the levels already chosen, so it has to come last. Kind 0 makes
  // drawCalendarLevel return at once.
  if (a->gridOption > 0) {
    levels_.level[4] = chooseGridLevel(levels_, a->gridOption, std::max<int32_t>(a->dateLabelOption, 1), sample,
                                       r.density, r.unitsPerObservation, s->includedCount(), false);
  } else {
    levels_.level[4].kind = 0;
  }
  const DatePair anchor = alignmentDate();
  for (int32_t k = 0; k < 5; ++k) {
    const TickLevel& l = levels_.level[k];
    // Clearing first keeps a level without a unit from holding the calendar of an earlier choice.
    levelCalendars_[k].clear();
    if (l.unit != kUnitNone) levelCalendars_[k].setPlain(l.unit, std::max(l.step, 1), anchor, 0, false);
  }
}

// Draws level k: 2 and 3 carry the label rows, 4 the grid lines, and the others ticks alone.
// Observations with the same period index form a run, and each run gives one tick or line and at
// most one label. chooseCalendarLevels must have run, and positions_ must not be empty, as its
// front and back are read.
void TimeScaleObject::drawCalendarLevel(int32_t k, double edge, double spacing) {
  GrAxisRecord* record = axisRecord();
  const GrAttributes* a = graph_.attributes();
  DrawContext* dc = drawContext();
  vsample* s = graph_.sample();
  const TickLevel& level = levels_.level[k];
  if (record == nullptr || a == nullptr || dc == nullptr || s == nullptr || level.kind == 0) return;
  if (level.unit == kUnitNone || threadErrorPending() || graph_.pumpDuringDraw()) return;
  if (k == 3 && !levels_.twoRow) return;
  const int32_t axis = axisIndex();
  const bool hidden = (record->axisFlags & kAxisLabelsHidden) != 0;
  const bool labels = (k == 2 || k == 3) && !hidden;
  const bool grid = k == 4;
  if (record->tickStyle == 3 && !labels && !grid) return;
  const bool endpoints = a->obsLabelOption == kEndpointsOnly;
  const FrequencyCalendar& cal = levelCalendars_[k];
  // With two rows level 2 becomes row 1 and level 3 row 2; otherwise the row is 0.
  const int32_t row = levels_.twoRow && labels ? k - 1 : 0;
  const bool startMode = labelPositionMode_ == 1;
  int32_t perPeriod = levels_.obsPerLabelPeriod;
  // The second row centres over its own, longer periods, so it needs their length and not that of
  // the first row.
  if (k == 3) perPeriod = static_cast<int32_t>(std::lround(s->calendar().observationsIn(level.unit, 1)));
  const AxisTickPainter ticks(graph_, axis, level.kind);
  const auto n = static_cast<int32_t>(positions_.size());
  auto indexOf = [&](int32_t obs) { return cal.dateToIndex(s->obsToDate(obs), false); };
  std::vector<int32_t> index(static_cast<size_t>(n));
  for (int32_t j = 0; j < n; ++j) index[static_cast<size_t>(j)] = indexOf(positions_[static_cast<size_t>(j)]);
  const bool startsBefore = indexOf(positions_.front() - 1) == index.front();
  // The observations of the first period that lie before the range: a
  // centred label is placed over the whole period, which begins that many
  // slots before the axis does.
  int32_t before = 0;
  // A quarterly sample starting in a third quarter under yearly labels gives 2: the second and
  // first quarters share the year, the fourth quarter before them does not. The bound perPeriod
  // ends the search.
  if (perPeriod > 0)
    while (before < perPeriod && indexOf(s->first() - 1 - before) == index.front()) ++before;
  const bool runsPast = indexOf(positions_.back() + 1) == index.back();
  double low = 0;
  double high = 0;
  double farEnd = 0;
  tickLimits(low, high, farEnd);
  // Every observation counts when excluded ones are padded.
  const bool allCount = (a->missingValueMode & 0x01) != 0;
  const bool segmenting = a->segmentsObservations();
  const std::vector<double> slotStart = slotStarts(edge, spacing);
  // Counts slots by width, not by observations, so one that shares its neighbour's slot adds
  // nothing.
  auto slotsBetween = [&](int32_t from, int32_t to) {
    const double width = slotStart[static_cast<size_t>(to)] - slotStart[static_cast<size_t>(from)];
    return static_cast<int32_t>(std::lround(width / spacing));
  };
  // A period whose first observation is left out of the sample starts at
  // the first one it includes.
  auto firstAbsent = [&](int32_t j) {
    if (allCount || j == 0) return false;
    const int32_t obs = positions_[static_cast<size_t>(j)];
    // With February following December under quarterly periods this is true: January is missing
    // and belongs to February's quarter.
    return positions_[static_cast<size_t>(j) - 1] + 1 != obs && indexOf(obs - 1) == index[static_cast<size_t>(j)];
  };
  // Label rows: the second lies beyond the first by a row's height.
  int32_t angle = axislabel::angleDegrees(*record);
  double offset = ticks.outward();
  if (labels && levels_.twoRow) {
    // Level 3 may have no ticks of its own (kind 0), so at least a major tick is allowed for and
    // the labels clear the longer of the two.
    const AxisTickPainter outer(graph_, axis, std::max(levels_.level[3].kind, 1));
    offset = std::max(offset, outer.outward() * (startMode ? 1.0 : 0.8));
    if (k == 3) {
      // The first row's height must be measured at its own angle and font, so this precedes the
      // change of both for the second row.
      offset += axislabel::labelExtent(graph_, widestRowLabel(1), 1, angle, axis, false).across +
                axislabel::labelGap(graph_, angle, axis);
      angle = axis == 0 ? 90 : 0;
      axislabel::selectLabelFont(*this, angle, axis);
    }
  }
  const std::string widest = widestRowLabel(row);
  // The widest label's extent serves every fit test below, so labels of one row are judged alike
  // whatever their own width.
  const double d = labels ? axislabel::labelExtent(graph_, widest, 1, angle, axis, false).along : 0;
  const LabelFitter fitter(dc->measureText(widest), false, 1, *dc);
  // Texts keep closer together than dates.
  double f = labelledByText() ? 0.725 : 0.9;
  bool anyDrawn = false;
  double previous = 0;
  bool afterReplaced = false;
  GraphLine line = GraphLine::forContext(*dc, a->gridColour, widthPointsOfCode(a->gridWidth), a->gridPattern, 0x80,
                                         0, 0, 2);
  const GrRect& plot = graph_.plotRect;
  const bool automatic = a->obsLabelOption == 0;
  for (int32_t start = 0; start < n;) {
    if (threadErrorPending() || graph_.pumpDuringDraw()) break;
    // The run has at least one observation, so the outer loop moves on each time.
    int32_t end = start + 1;
    while (end < n && index[static_cast<size_t>(end)] == index[static_cast<size_t>(start)]) ++end;
    const bool first = start == 0;
    const bool last = end == n;
    // Without centring a period that began before the range is not marked.
    const bool skip = first && startsBefore && perPeriod == 0;
    // A period labelled from a later observation than its first has its
    // tick a slot on, unless a line marks the join before it.
    const bool replaced = firstAbsent(start);
    // With spacing 10 the mark moves 10 units on; when segments are kept apart it stays where it
    // is.
    const double moved = replaced && !segmenting ? spacing : 0;
    const double tick = (startMode ? slotStart[static_cast<size_t>(start) + 1] - 0.5 * spacing
                                   : slotStart[static_cast<size_t>(start)]) +
                        moved;
    if (!skip) {
      if (grid) {
        line.resetDashPhase();
        const auto at = static_cast<int32_t>(std::lround(tick));
        if (axis == 0) {
          line.moveTo(plot.left, at);
          line.lineTo(plot.right + 1, at);
        } else {
          line.moveTo(at, plot.top);
          line.lineTo(at, plot.bottom + 1);
        }
      } else if (tick > low && tick < high) {
        // Both limits are exclusive: a tick falling exactly on low or high is not drawn. Grid
        // lines do not pass this test.
        ticks.draw(static_cast<int32_t>(std::lround(tick)));
      }
    }
    bool labelled = labels && !skip && !endpoints;
    const int32_t obs = positions_[static_cast<size_t>(start)];
    // An intraday period whose boundary falls on no observation goes unlabelled.
    if (labelled && intradayUnit(level.unit)) {
      const DatePair periodStart = cal.indexToDate(index[static_cast<size_t>(start)], false);
      const FrequencyCalendar& own = s->calendar();
      // Converting the boundary to an observation and back returns the same moment only if an
      // observation falls on it. Half-hourly data starting at 9:30 leaves the 9:00 hour
      // unlabelled.
      labelled = own.indexToDate(own.dateToIndex(periodStart, false), false) == periodStart &&
                 s->obsToDate(obs) == periodStart;
    }
    if (labelled) {
      double centre = slotStart[static_cast<size_t>(start) + 1] - 0.5 * spacing + moved;
      const int32_t count = slotsBetween(start, end);
      if (perPeriod > 0) {
        // The period begins k slots before its first observation on the
        // axis; its label may overhang the observations it has there by
        // 0.45 of its width, but not the period's own start.
        const int32_t k = first ? before : 0;
        double x = count * spacing;
        const double from = slotStart[static_cast<size_t>(start)] - k * spacing;
        double shift = 0;
        // Example with 4 slots of 10 to a period, 2 of them before an axis starting at 100, and d
        // = 20: from is 80, x grows from 20 to 29, shift is 20 - 9 = 11, and the centre becomes 80
        // + 11 + 14.5 = 105.5 instead of 110. The minimum keeps x within one whole period.
        if ((k != 0 || (last && runsPast)) && x > 0) {
          x = std::min(perPeriod * spacing, x + 0.45 * d);
          if (k > 0) shift = std::max(0.0, k * spacing - 0.45 * d);
        }
        centre = from + shift + x / 2;
        // The first row of two and a single row allow a tenth more.
        const double tolerance = 1 + (row <= 1 ? 0.1 : 0) + (level.step > 1 ? 0.4 : 0) + (row == 1 ? 0.2 : 0);
        if (d > x * tolerance && !allCount) {
          // A label too wide for its period is dropped at step 1 in automatic mode. Otherwise it
          // may start at the period's start if it does not run too far: x = 30 over 3 slots of 10
          // with d = 48 passes 48 < 51 and 48 < 60, so the centre is from + 24. Failing that,
          // automatic mode drops it and chosen modes leave it centred.
          if (level.step < 2 && automatic) {
            labelled = false;
          } else if (d < 1.7 * x && (last || d < x + spacing * count)) {
            centre = from + d / 2;
          } else if (automatic) {
            labelled = false;
          }
        }
      }
      const std::string text = labelled ? labelText(start, row) : std::string();
      if (labelled && text.find_first_not_of(' ') != std::string::npos) {
        // Chosen modes keep the label after a replaced period's apart too.
        const double gap = automatic || afterReplaced ? d * f : 0;
        if (centre < farEnd && (!anyDrawn || centre > previous + gap)) {
          const double shrink = k == 3 ? 1 : fitter.shrinkFactor(text);
          axislabel::drawAxisLabel(graph_, text, centre, angle, axis, true, offset, shrink);
          drawnDates_[k == 3 ? 1 : 0].emplace_back(centre, text);
          previous = centre;
          anyDrawn = true;
        } else {
          // After a refused label, custom texts need the wider gap of dates: with d = 40, 36 units
          // instead of 29. For dates the factor is already 0.9.
          f = 0.9;
        }
      }
    }
    // Set for every run, labelled or not, so it describes the period directly before the next one.
    afterReplaced = replaced;
    start = end;
  }
  // Ticks fall between observations: the last period closes after the
  // last observation.
  if (!startMode && !grid && !runsPast) {
    // The last boundary is the end of the final slot. If the period continues past the sample
    // there is no boundary to mark there.
    const double tick = slotStart[static_cast<size_t>(n)];
    if (tick > low && tick < high) ticks.draw(static_cast<int32_t>(std::lround(tick)));
  }
  if (labels && endpoints && k == 2) {
    // The first and the last observation, each within the label room.
    for (const int32_t j : {0, n - 1}) {
      // With a single observation both entries are 0, and it is labelled once.
      if (j == n - 1 && n < 2) break;
      const std::string text = labelText(j, 0);
      const double at = slotStart[static_cast<size_t>(j) + 1] - 0.5 * spacing;
      axislabel::drawAxisLabel(graph_, text, at, angle, axis, true, offset, fitter.shrinkFactor(text));
      drawnDates_[0].emplace_back(at, text);
    }
  }
  // The second row selected its own font and angle; the first row's are put back for whatever is
  // drawn next.
  if (k == 3) axislabel::selectLabelFont(*this, axislabel::angleDegrees(*record), axis);
}

}  // namespace tamrix
