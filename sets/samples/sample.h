#pragma once
// The sample object: a sample range (sample_range.h) whose inclusion is held
// per observation, one flag byte each (1 included, 0 excluded), so that it
// can hold gaps, IF-selected observations and per-cross-section ranges of
// panel pages. It is the named object behind SMPL and the page's current
// sample; estimators make temporary ones.
//
// Besides the flags (the object's payload, one spare byte behind them) it
// keeps the page structure through which dates, cross-sections and lags are
// resolved (the page's, or its own when it has no page), its page, a cached
// index of the included observations, its text and a cached display text.
//
// Invariants, kept by recompute, which every change of flags or range
// calls: with anything included, first and last are the first and the last
// included observation, includedCount the number of set flags between them
// and gapCount the number of runs less one. Both caches are dropped whenever
// flags or range change.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "matrix/views/int_vector.h"
#include "objects/keywords/sample_command_codes.h"
#include "objects/nobject.h"
#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/sample_observations.h"
#include "runtime/text/command.h"

namespace tamrix {

class Page;
class DateStructure;
class objectList;
struct WeekdayTimeWindow;
class var_list;
class nvMatrix;
class CompiledExpression;
class series;

// The fields of an equation's ARMA specification that sample arrangements
// read; the equation classes fill it.
struct ArmaSampleFields {
  // The largest lag of the specification (autoregressive terms included).
  int32_t maxLag = 0;
  bool movingAverage = false;
  // The presample length of moving-average backcasting.
  int32_t maPresample = 0;
  // The observation from which backcasting starts; 0 or below for none.
  int32_t backcastStart = 0;
  // The autoregressive lags (positive numbers).
  std::vector<int32_t> arLags;
  // The presample is extended back by the maximum lag.
  bool presampleExtension = false;
};

// What the adjustments of single-equation estimation read of an equation:
// its variable list (member 0 the dependent when it has one), its compiled
// form and its ARMA specification (null: none).
struct EquationSample {
  const var_list* list = nullptr;
  CompiledExpression* expression = nullptr;
  bool hasDependent = true;
  // The observation offset at which the expression reads its dependent.
  int32_t dependentOffset = 0;
  const ArmaSampleFields* arma = nullptr;
};

// Errors of sample adjustments.
inline constexpr int32_t kMissingDataError = errorcode::kMissingData;

// Errors of sample operations.
inline constexpr int32_t kRandomSubsampleError = 1096;
// Errors of sample texts.
inline constexpr int32_t kIllegalSampleError = errorcode::kIllegalSample;
inline constexpr int32_t kOutsideWorkfileError = 59;
inline constexpr int32_t kSampleTextError = 1054;
inline constexpr int32_t kPanelDateNotUniqueError = 1718;
// The date pairs a text may hold on a page without cross-sections.
inline constexpr int32_t kMaxSamplePairs = 100;
// No page holds more observations: a stored count past it is damage.
inline constexpr int32_t kMaxPageObservations = 15000000;
// The bounds that stand for the first and the last observation of each
// cross-section of a dated panel.
inline constexpr DatePair kFirstOfEachSection{-2, 1};
inline constexpr DatePair kLastOfEachSection{-2, 2};
// Member number of "@OBS", the number of included observations.
inline constexpr int32_t kObsMember = 1572;
// Command number of the SET procedure.
inline constexpr int32_t kSetProcedure = samplecommand::kSet;
// The count that asks the counted constructor for the page's frame without
// filling it.
inline constexpr int32_t kUnfilledPageCount = -9;

// The sample object: a sample range with one inclusion flag per observation.
class sample : public nobject, public vsample, public SampleObservations {
 public:
  // A frame of `count` observations (below 0: the current page's count; -9:
  // that count, the flags left clear and the range empty) under a date base
  // (none: the current page's, and the current page when `page` is null).
  // The structure is the page's, or an own one without a page. All included.
  sample(Page* page, int32_t count, const basedate* dateBase);
  // A frame at a frequency anchored at a date text read in the user's
  // day-month order; structure as above. All included.
  sample(Page* page, int32_t frequency, const char* baseDateText, const WeekdayTimeWindow* window,
         int32_t count);
  // The same anchored at a date.
  sample(Page* page, int32_t frequency, DatePair startDate, const WeekdayTimeWindow* window,
         int32_t count);
  // A frame of the current page's count in a calendar anchored at the date of
  // the calendar's observation 0; no page, an own structure. All included.
  sample(Page* page, const FrequencyCalendar& calendar);
  // From the range part of a sample object: its page, structure and
  // selection. From a plain range: its calendar, frame and range, over the
  // current page's structure when the frames agree (else an own one).
  explicit sample(const vsample& range);
  sample(const sample& other);
  // The observations a view of positions names, over the page's structure
  // and the frame and date base of its current sample; error 7 as in
  // setFromIndexVector.
  sample(Page* page, const IntVector& positions);
  ~sample() override;
  sample& operator=(const sample&) = delete;

  // Flags and range.
  // Takes over the frame, date base, page, structure, range, flags and text
  // of the source; both caches are dropped.
  void assign(const sample& source);
  void setAll(bool included);
  // Everything, with the text "@ALL".
  void setAllText();
  // Nothing: first = n when n > 1, else 1, last = first - 1; the text is the
  // page's first date twice.
  void setEmpty(int32_t n);
  // a to b (clamped to the frame); empty when b < a.
  void setRange(int32_t a, int32_t b);
  // Re-establishes the invariants; without trim the caller guarantees that
  // every flag from first to last is set.
  void recompute(bool trim);
  // Moves first down to a and last up to b (within the frame), counting a
  // gap each; the flags stay.
  void extendRange(int32_t a, int32_t b);
  // Fills the inner gaps: within each cross-section of a panel, everything
  // from its first to its last included observation; otherwise everything
  // from first to last.
  void rebuildFlagsFromRange();
  // Exactly the positions of the view (its stride honoured); the text stays.
  // A position outside the frame is error 7 and leaves the sample as it was.
  void setFromIndexVector(const IntVector& positions);
  // The same; the text becomes the page's first and last dates.
  void setFromIndexVectorWithPageText(const IntVector& positions);
  // Every observation that a sample object of the list includes (null and
  // other entries skipped), or that all of them include.
  void unionOf(const objectList& samples);
  void intersectionOf(const objectList& samples);
  // Keeps only the last run (of each cross-section on panels), telling the
  // status line when asked; false when there were no gaps.
  bool makeContinuous(bool report);
  // Keeps a random share (fraction mode, 0 < x < 1) or a random x of the
  // included observations (count mode, exactly x when whole). x not above 0
  // or NA is error 1096 and empties the sample.
  void randomSubsample(bool countMode, double x);
  // Takes over the current page's frame size and calendar.
  bool refreshToPage();

  // Adjustments (sample_adjust.cpp). Each clears flags only (except the
  // presample extension) and ends with recompute(true) and a touch.
  // Trims for the members' lags and leads, then clears the observations at
  // which a member (or, with a depth, one of the depth observations before)
  // is NA, on the pool. With ARMA fields their maximum lag is the depth.
  void adjustForLags(const var_list& list, const ArmaSampleFields* arma, int32_t lagDepth);
  // Trims as adjustForLags; then clears an observation only when every
  // numeric member is NA there or at one of the lagWindow before.
  void excludeWhereAllMissing(const var_list& list, int32_t lagWindow);
  // Trims as adjustForLags; then clears every observation at which any
  // member, numeric or alpha (an empty text), is missing there or at one of
  // the lagWindow before.
  void adjustForListNAs(const var_list& list, int32_t lagWindow);
  // The matrix object as the one member (lag 0) of a group.
  void adjustForMatrixNAs(nvMatrix& matrix);
  // Clears where the compiled expression is NA (on the pool); with a lag
  // depth also where it is NA at one of the depth observations before, or
  // where those leave the page or cross-section.
  void adjustForExpression(CompiledExpression& expression, int32_t lagDepth, int32_t offset);
  // The same on one thread.
  void excludeExpressionNAs(CompiledExpression& expression);
  // Trims so that observation + minLag and observation + maxLead exist.
  void adjustForLagWindow(int32_t minLag, int32_t maxLead);
  // The adjustment of single-equation estimation; error 52 when nothing
  // is left.
  void adjustForEquation(const EquationSample& equation, bool withArma, bool noSpecification);
  // Clears every included observation whose value is neither NA, 0 nor 1.
  void excludeNonBinary(const series& values);
  // The target becomes this sample over one cross-section (empty for an
  // index outside the cross-sections).
  void copyCrossSection(sample& target, int32_t crossSection) const;
  // Includes the count observations before each included one, then clears
  // NAs through the expression or the list.
  void extendBackAndExcludeNAs(int32_t count, const var_list* list, CompiledExpression* expression);
  // The sample arrangement of ARCH estimation on this estimation sample;
  // error 500 without a target, 1303 on a panel.
  void arrangeArchSamples(sample& presample, sample* second, sample* target, bool keepTargetRange);
  // The sample arrangement of moving-average estimation with backcasting.
  void arrangeMaSamples(const EquationSample& equation, std::unique_ptr<sample>& presample,
                        std::unique_ptr<sample>& estimation, int32_t& backcastStart, bool excludeLast);
  // Tightens the stored text to the observations included and writes the
  // two sample lines of estimation output into lines[0] and lines[1] (when
  // given); true when the sample was adjusted.
  bool reportAdjustedSample(vstring* lines, bool casesWording);

  // Sample texts (sample_text.cpp).
  // Sets flags, range and stored text from a sample text: date pairs, "@ALL"
  // or a sample object's name, with an optional IF condition. warnMode 0 is
  // silent, 1 warns in message boxes, any other value turns bounds outside
  // the page into error 59. A failure is error 1054 wrapping the cause; with
  // restoreOnFailure the previous text is applied again, otherwise the
  // sample selects nothing.
  void setFromText(const vstring& text, int32_t warnMode, bool restoreOnFailure);
  // The same for a text the user typed (SMPL, SAMPLE): a name in its
  // condition that names no object is error 6 (within error 1054), not a
  // condition that is NA everywhere. A stored text read again keeps the
  // older rule, so a sample whose series went away still loads.
  void setFromTypedText(const vstring& text, int32_t warnMode, bool restoreOnFailure);
  // The same with the IF condition kept live: compiled first (error 1054
  // when it does not compile) and registered as the sample's dependency.
  void setFromTextLive(const vstring& text, int32_t warnMode);
  // Reads the range part of a text and sets the flags from its date pairs;
  // `outside` tells whether a bound was clamped to the page, `normalised`
  // receives the range as read (also the part read before a failure).
  bool parsePairs(const vstring& text, bool& outside, vstring& normalised);
  // Reads one bound starting with `token` (further tokens of `text` may
  // carry its offset): its date, its offset in observations and its
  // normalised text (the date part and the signed offset).
  bool parseBound(DatePair& date, int32_t& offset, command& text, const vstring& token, bool isStart,
                  vstring& normalisedBound) const;
  // The date of a date part: a date text, or a keyword (@FIRST, @LAST,
  // @FIRSTMIN, @FIRSTMAX, @LASTMIN, @LASTMAX, @NOW); on panels whose
  // cross-sections start or end at different dates @FIRST and @LAST give the
  // per-cross-section markers when allowed. NA with error 39 otherwise.
  DatePair boundDate(const vstring& text, bool isStart, bool calendarParse, bool allowPerCrossSection) const;
  // The observation of a bound, in one cross-section of a dated panel;
  // true when it lies outside the frame. `outside` is set when the bound
  // was clamped to the page.
  bool resolveBound(int32_t& obs, DatePair date, int32_t offset, bool isStart, int32_t crossSection,
                    bool& outside) const;
  // Excludes every included observation where the compiled condition is NA
  // or 0; an evaluation error at one observation is cleared and the walk
  // goes on. The condition becomes the compiler's form of it.
  void applyCondition(vstring& condition, bool recomputeAfter);
  // Takes the named sample's text with a further condition ("IF ..." in
  // `rest`) joined to its own.
  void copyFromNamed(const sample& named, const vstring& rest);

  // Texts of the sample (sample_text_forms.cpp).
  // The stored text, or the normalised one (every bound as the date it
  // stands for), cached until flags or range change.
  const vstring& text(bool normalised) const;
  // The text of a bound in the normalised text.
  vstring boundText(DatePair date, int32_t offset, bool isStart) const;
  // The text for dialogs and output headers: the given text (empty: the
  // normalised or stored one) with period separators by the date-display
  // setting and the IF part in the wanted case.
  vstring describeForOutput(bool lowerCase, const vstring& text, bool normalised) const;
  // A bound with an offset or a keyword rewritten as its observation's date
  // label; any other text comes back unchanged.
  vstring boundToDateText(const vstring& text, bool isStart) const;
  // The text with every full date re-read in the other day-month order.
  vstring convertDateOrderText(const vstring& text) const;
  // Rewrites the stored text after the user switched the day-month order.
  void convertDateOrder();
  int32_t parseBoundKeyword(vstring& text, bool endOfPeriod) override;

  // Queries.
  bool sameSelection(const sample& other) const;
  bool firstLast(int32_t crossSection, int32_t& first, int32_t& last) const override;
  bool crossSectionRange(int32_t crossSection, int32_t& first, int32_t& last) const;
  int32_t crossSectionCount() const;
  bool obsInRange(int32_t obs, int32_t offset) const override;
  int32_t longestRun() const;
  int32_t maxIncludedPerCrossSection() const;
  // The positions of the included observations in ascending order, built
  // on first request; null when it cannot be built.
  const IntVector* obsIndexView();
  vsample* sampleAt(int32_t crossSection) const override;
  vsample* sampleFrom(int32_t crossSection, bool allCrossSections) const override;

  // Range operations.
  DatePair obsToDateWithOption(int32_t obs, bool endOfPeriod) const override;
  DatePair obsToDate(int32_t obs) const override;
  bool isIncluded(int32_t obs) const override;
  const uint8_t* includedFlagPointer(int32_t obs) const override;
  bool isSampleObject() const override { return true; }
  int32_t setCount(int32_t n) override;

  // Named-object operations.
  // Workfile records (sample_records.cpp). The sample object, type 65: its
  // text (a command record), count, range block and date descriptor.
  void write(workIOFile& file, ObjRef& ref) override;
  // The range part: with gaps type 5 (writeWithFlags), else type 85.
  void writeRange(workIOFile& file, ObjRef& ref);
  // Type 5: range text, count, bounds, gap and selected counts, range
  // block, one flag byte per observation and the date descriptor. On an
  // indexed page the text is "1 " and the count, the block undated.
  void writeWithFlags(workIOFile& file, ObjRef& ref);
  // Reads type 5 (withFlags) or 65. The count at fixed-part offset 18 sizes
  // the flags once checked against the record (502) and a page's largest
  // observation count (51).
  sample(diskBuffer& record, bool withFlags);
  static int32_t peekObservationCount(diskBuffer& record);
  // Binds a sample read from a file to the page it was loaded into and that
  // page's structure (the structure is read after the samples).
  void bindToPage(Page* page) { chooseStructure(page); }
  int32_t typeCode() const override { return 1; }
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;
  // SET text: the sample object takes the sample text, as SMPL gives the
  // page's; a text that fails leaves the sample as it was.
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  void dropCachedState() override;
  vstring& contextName(const vstring& context) const override;
  bool isRegularObject() const override { return false; }
  nobject* copy(const vstring& name) const override;
  int32_t conformToPageSize(int32_t oldSize, int32_t newSize) override;
  bool isSampleBased() const override { return true; }
  int32_t addToList(objectList& list, bool exclude, bool withPlaceholders) override;
  void refresh(bool force) override;

  // SampleObservations.
  int32_t firstObservation() const override { return first_; }
  int32_t lastObservation() const override { return last_; }
  bool hasObservationIndex() const override { return gapCount_ != 0; }
  int32_t includedCount() const override { return includedCount_; }
  const int32_t* observationIndex() override;

  // Fields.
  const uint8_t* flagBytes() const { return static_cast<const uint8_t*>(data()); }
  uint8_t* flagBytes() { return static_cast<uint8_t*>(data()); }
  DateStructure* structure() const { return structure_; }
  Page* page() const { return page_; }
  const command& text() const { return text_; }
  void setText(const vstring& text);
  bool hasLiveCondition() const { return liveCondition_ != 0; }
  // Switches the IF condition of the stored text between live (recomputed
  // whenever a series in it changes) and fixed (selected once); nothing when
  // unchanged. Without a condition the sample is set from its text again.
  void setLiveCondition(bool live);
  // The condition record (sampleDepSpec, sample_dependency.h): made when
  // missing (not for an empty text with a non-zero kind) and, with a non-zero
  // kind, given the condition text to compile.
  dependencySpec* makeDependencySpec(const vstring& text, int32_t kind, Page* page, bool flag) override;
  // The cached display text; null until one is made.
  const vstring* displayText() const { return displayText_.get(); }
  void setDisplayText(const vstring& text);

 protected:
  bool hasStructuredFrame() const override;
  vsample* cloneSampleObject() const override { return new sample(*this); }

 private:
  // The range part of the base constructor done, the frame sized, the structure chosen.
  void initFrame(Page* page, int32_t count);
  void chooseStructure(Page* page);
  void dropStructure();
  void dropCaches();
  [[nodiscard]] bool resizeFrame(int32_t count);
  // The page structure's first date (and, with `toLast`, its last date) as text.
  vstring pageDatesText(bool toLast) const;
  bool structureHasCrossSections() const;
  // Sample texts.
  // Whether the structure has dates of its own and several cross-sections.
  bool isDatedPanel() const;
  // The calendar in which dates of sample texts are read: the structure's
  // on pages with dates of their own, else the sample's.
  const FrequencyCalendar& textCalendar() const;
  void setFromTextChecked(const vstring& text, int32_t warnMode, bool restoreOnFailure);
  vstring normalisedText() const;
  vstring convertBoundDateOrder(const vstring& bound) const;

  DateStructure* structure_ = nullptr;
  bool ownsStructure_ = false;
  Page* page_ = nullptr;
  std::unique_ptr<IntVector> indexCache_;
  command text_;
  int32_t liveCondition_ = 0;
  int32_t nesting_ = 0;
  bool namesMustExist_ = false;  // while a typed text is set
  mutable std::unique_ptr<vstring> displayText_;
};

// Where the offset of a bound text begins: the first "+" outside quotes, or
// a "-" unless it is one of the first two dashes of a date such as
// 2001-03-04; npos without an offset.
size_t sampleOffsetSign(std::string_view bound);

// A typed sample text trimmed and case-mapped outside double quotes (upper
// case, or lower case by the user's case setting); an empty text gives the
// display text of the current page's sample.
vstring normaliseSampleText(const vstring& text);

// A copy of the given sample (or of a plain range, as a sample) narrowed by
// adjustForLagWindow; the maker installed for data/matrix/lag_window_sample.h.
std::unique_ptr<vsample> lagWindowSampleOf(const vsample& given, int32_t minLag, int32_t maxLead);
// The output text of the given range as a sample narrowed to where the
// values exist; the maker installed for data/series/sample_text_without_nas.h.
vstring sampleTextWithoutNAsOf(const vsample& given, nvMatrix& values);

}  // namespace tamrix
