#pragma once
// The numeric series: one double per observation of the active page, in
// page order, kept as the elements of a column vector. Observation i is
// element i; lags follow the page's lag rule; a formula or a database link
// can compute the values, and a value map can label them. The base of the
// alpha, link and proxy series, which share the page's scratch series for
// their numeric part.
//
// The header's state byte (bit 4: values computed, read-only), its 16-bit
// frequency-conversion code and its display bytes belong to the series as
// to every named object.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "data/matrix/vector.h"
#include "objects/identifier_values.h"
#include "runtime/global_texts.h"
#include "runtime/text/vstring.h"
#include "runtime/value_label_lookup.h"

namespace tamrix {

class ObjectWindow;
class viewObject;

class Page;
class StoreDestination;
class MultiKeySort;
class vsample;
class workfile;
struct SaveChoices;

// The kinds of series.
namespace serieskind {
inline constexpr int32_t kNumeric = 0;
inline constexpr int32_t kAlpha = 1;
inline constexpr int32_t kFormula = 2;
inline constexpr int32_t kProxy = 3;
inline constexpr int32_t kLink = 4;
inline constexpr int32_t kDatabaseLink = 5;
}  // namespace serieskind

// Bits of the spreadsheet sort order (not the ranking routines' flags of
// matrix/ordering/ranking.h, whose second bit means another thing).
namespace sheetsort {
inline constexpr uint8_t kDescending = 1;
inline constexpr uint8_t kByValue = 2;
}  // namespace sheetsort

inline constexpr int32_t kAlphaOrLinkInSpecification = 1720;
inline constexpr int32_t kInvalidSortKey = 1595;

// The numeric series object: one double per observation of the page.
class series : public Vector, public IdentifierValues {
 public:
  // A series of the kind with one value per observation of the active page
  // (none without a page; one for a proxy). Kinds 1, 3 and 4 have no values
  // of their own and read the page's scratch series; the others are NA.
  explicit series(int32_t kind);
  // A series of the kind with storage for the values its record is said to
  // hold (one unless told), left zero: the read of the record sizes it again
  // when the record holds another number, and fills it next. The page's
  // length of NA values would only be overwritten.
  struct ForRecord {
    int32_t values = 1;
  };
  series(int32_t kind, ForRecord record);
  ~series() override;

  // Kind 0; every value NA.
  static std::unique_ptr<series> constructEmpty();
  // A series of the kind named into the active page (which owns it); under
  // the constant series' name every value is 1.0. Null, the series deleted,
  // when the name is refused.
  static series* constructNamed(const vstring& name, bool validate, bool listed, int32_t kind);
  // A numeric series named as constructNamed names it, whose page length of
  // values is left unset: the caller writes every one of them next (a fill
  // of NA first would only be overwritten).
  static series* constructNamedUnfilled(const vstring& name, bool validate, bool listed);
  // The series a procedure writes its numbers into under the name: the
  // active page's numeric series of that name, else a new one named as
  // constructNamed names it. Null with the error pending when the name
  // belongs to another kind of object or to a series without numbers of its
  // own (an alpha series, whose numeric part is the page's scratch data, a
  // proxy or a link): `clashError` then names it; error 481 for a series
  // that may not be changed.
  static series* forNumericOutput(const vstring& name, int32_t clashError);
  // Whether numbers may be written into the object found under the name
  // as forNumericOutput takes them; false with the error pending when not.
  [[nodiscard]] static bool takesNumericOutput(const nobject* existing, const vstring& name, int32_t clashError);
  // Kind 0 with the source's values, conversion code and display format.
  static std::unique_ptr<series> constructCopy(const series& source);
  // Kind 0 with value(i) = source(i + shift) wherever the page's lag rule
  // lets observation i read i + shift (inside the page and, on a panel
  // page, inside the same cross-section); NA elsewhere.
  static std::unique_ptr<series> constructShifted(const series& source, int32_t shift);

  int32_t typeCode() const override;
  int32_t valueKind() const override;
  bool isSeriesLike() const override { return true; }
  std::unique_ptr<BaseMatrix> duplicate() const override;

  // Members.
  int32_t kind() const { return kind_; }
  // The formula and link operations change the kind.
  void setKind(int32_t kind) { kind_ = kind; }
  const vstring& valMapName() const { return valMapName_; }
  // The name kept; the map pointer cleared.
  void setValMapName(const vstring& name);
  // The text shown instead of the name (a group member's text with its lag);
  // null when none.
  const vstring* displayText() const { return displayText_.get(); }
  void setDisplayText(const vstring& text);
  // The attached value map of the page; null when none.
  const ValueLabelLookup* valMap() const { return valMap_.get(); }
  void setValMap(const ValueLabelLookup* map);
  // The series that name a value map by exactly that name, and those that
  // point at the map, in any page and in no order: a map made, renamed,
  // copied or deleted on its own relinks these alone rather than looking at
  // every object of its page.
  static std::vector<series*> seriesNamingValMap(std::string_view name);
  static std::vector<series*> seriesPointingAtValMap(const ValueLabelLookup* map);
  // One series that points at the map, without a list; null when none does.
  static series* anySeriesPointingAtValMap(const ValueLabelLookup* map);
  uint8_t sortOrder() const { return sortOrder_; }
  // The frequency-conversion code of the header.
  int16_t conversionCode() const;
  void setConversionCode(int16_t code);
  bool isConstantSeries() const;

  // Writes the series as a series text file at the path (error 802 for an
  // existing file without overwrite), from the first observation given (else
  // the page's first) to the page's last, NA trimmed at both ends. 1 on
  // success; 0 with an error pending.
  int32_t writeSeriesTextFile(const vstring& path, const int32_t* first, workfile& page, bool overwrite);
  // Stores only the span of the active page's observations that holds data
  // into the database (a series text file without one). 1 on success.
  int32_t storeTrimmed(const vstring& name, StoreDestination& destination, bool overwrite);
  // Merges the series into the copy the database (or file) holds: the span
  // of both, this series' values over its own data span. Error 470 when
  // there is no stored numeric series of the page's frequency. 1 on success.
  int32_t mergeIntoStored(const vstring& name, StoreDestination& destination);

  // Observations.
  int32_t obsCount() const { return rows(); }
  // NA outside the page.
  double valueAt(int32_t i) const;
  virtual bool isNAAt(int32_t i) const;
  // Stores a value at observation i; 1, or 0 while an error is pending or
  // when i lies outside the page (error 119). A read-only series refuses
  // with error 481 naming it.
  int32_t setValueAt(int32_t i, double value);
  int32_t setNAAt(int32_t i);
  // The text read as a numeric expression; a value that is not NA is stored
  // (1). Otherwise nothing is stored, the reading's error is cleared, and 0.
  int32_t setFromTextAt(int32_t i, const vstring& text);
  // Two NAs are equal, NA and a number are not.
  bool valuesEqualAt(int32_t i, int32_t j) const;
  // The sum of x(i) y(i) over the page's current sample where neither is
  // NA; another operand than a numeric series is error 227 and NA.
  double dotProduct(const nobject& other) const;

  // The date text of the first (or last) observation with a value; on a
  // panel page of the first period at which any (with all: every)
  // cross-section has one. "None" when there is none.
  vstring& firstLastObsText(bool last, bool all) const;

  // The text shown for the series: its display text, an unnamed series'
  // specification, or its name; a temporary.
  vstring& nameForDisplay() const;
  // Both column labels are the display name or name; an unnamed expression
  // gives its text without one pair of parentheses, made a valid name.
  vstring& columnLabel(int32_t column) const override;
  vstring& columnHeader(int32_t column, bool plainName) const override;

  // Named objects.
  // Writable (0) while a page-wide sort reorders observations; otherwise
  // the object's flags, read-only (bit 4) for formulas, links and the
  // page's constant series.
  int32_t stateFlags() const override;
  bool isDatabaseLinked() const override { return kind_ == serieskind::kDatabaseLink; }
  bool isFormulaBased() const override { return kind_ == serieskind::kFormula; }
  bool isUnnamedDerived() const override;
  // Names the series; then a value map named but not attached is looked up.
  bool rename(const vstring& name, bool validate, bool listed) override;
  // @OBS, @FIRST, @LAST, @FIRSTALL, @LASTALL; other members as every object.
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;

  // After the page's range changed from oldRange: the value of the old
  // first observation moves to the observation that now carries its date,
  // the others with it; observations outside the new page are dropped and
  // new ones are NA. 1 unless an error is pending.
  virtual int32_t rebaseToPageRange(const vsample& oldRange);
  // Where the old range's first observation stands in the active page's
  // range, and that range's observation count; false with no page or after
  // an error.
  static bool pageRebasePlacement(const vsample& oldRange, int32_t& offset, int32_t& newCount);
  // Whether the series holds nothing that `made` (a new numeric series of
  // the same page, as its constructor left it) does not, beyond its values,
  // labels, name and stamps: the same class, kind, spreadsheet order and
  // display format, no value map (named or attached) and no display text,
  // elements of its own, and the header settings of nobject's
  // headerSettingsMatch. A new series given its values and labels is then
  // this series.
  bool holdsOnlyValuesBeyond(const series& made) const;
  // Takes the source's conversion code, value map name, display format,
  // graph attributes and specification text, with withLabels its labels.
  void copyAttributesFrom(const series& source, bool withLabels);
  // The SORT procedure: [-|+] then "obs" (or 0) for observation order, or
  // nothing (or 1) for order by value; anything else is error 1595.
  int32_t setSortOrderText(const vstring& text);
  // The record type of the values in the current save: 11 for a date or
  // time display format, else the save's precision.
  int16_t storagePrecision() const;
  bool compressOnSave() const;
  void setSortOrder(uint8_t order) { sortOrder_ = order; }

  // Workfile records (data/records/series_records.cpp). Type 10 or 11 as
  // the save's precision chooses (always 11 for display formats that need
  // every digit); packed values are tried when the save compresses.
  int16_t recordTypeCode() const override;
  bool compressionWanted() const override;
  // Reads a record of type 10, 11 or 60 into a series made for it (the
  // ForRecord constructor): an ordinary numeric series without value map, in
  // the default spreadsheet order, which the read leaves as it is.
  [[nodiscard]] bool readSeriesRecord(diskBuffer& record);
  // The display record (type 55): display block, value map name, the
  // definition of a formula or database link, spreadsheet order and kind.
  void writeDataRecord(workIOFile& file, ObjRef& ref) override;
  void readDataRecord(workIOFile& file, const ObjRef& ref) override;
  // A definition read back: a database link, or a formula compiled in the
  // active page. One that cannot be installed is dropped (the error
  // cleared, the history emptied) and the series keeps its stored values.
  void installLoadedDefinition(const vstring& definition, int32_t storedKind, bool olderFormula);

  // Value maps, conversion settings and specifications.
  // Attaches the value map of the name (blanks removed, upper-cased): a name
  // that is no valid object name is reported; one the page holds no map of
  // is error 6 "The ValMap " + name, shown. valMapName keeps the name given
  // in either case. An empty name detaches the map. 0 on success, 1 after a
  // reported failure. With prompt and no name the user would be asked; the
  // engine has no dialog for it, so nothing changes (0).
  int32_t attachValMap(const vstring& name, bool lookupOption, bool prompt);
  // The SETCONVERT procedure: the code of the letters (parseConversionLetters);
  // invalid letters are error 806 and keep the old code. 1 when stored.
  int32_t setConversionText(const vstring& text);
  // The text of one observation: the value map's label (mapped set to 1) or
  // the value shown by the display word; NA outside the page. A temporary.
  virtual vstring& valueText(int32_t obs, int16_t formatWord, int32_t* mapped) const;
  vstring formatObsValue(int32_t obs, int16_t formatWord) const;
  vstring& obsValueText(int32_t obs) const;
  // The expression text of the series shifted by lag k and differenced d
  // times: "C" for the page's constant series, else shiftExpressionText of
  // the display name. A temporary.
  vstring& shiftedText(int32_t lag, int32_t differences) const;
  // "Formula: " (kind 2) or "DB Link: " (kind 5) + the text lower-cased
  // outside quotes; empty for other kinds.
  vstring specLabelText(const vstring& text) const;
  // The header's specification text (empty when none). A temporary.
  vstring& specificationText() const;
  // Keeps the values as last computed: the history is cleared and, when there
  // was a specification, one line records it (lower case) with the page's
  // sample; the specification is dropped and the kind becomes 0.
  void freezeFormula();
  // Removes the specification; the kind becomes 0 (1 for an alpha series).
  // Objects that depend on the series keep depending on it.
  void dropSpecification();
  // The formula operation: a formula record (seriesDepSpec) is made or
  // taken up again with the text; with a non-zero kind the text is compiled
  // (kind 3 a formula, 4 one that may name objects that do not exist yet),
  // the series becomes a formula series (a link keeps kind 5), the page is
  // marked modified and the history holds the definition.
  dependencySpec* makeDependencySpec(const vstring& text, int32_t kind, Page* page,
                                     bool recompile) override;
  // Sets, replaces or clears ("@CLEAR" or an empty text) the formula. A
  // formula naming an object that does not exist stays, waiting for it, and
  // error 6 is reported; one that fails otherwise (a circular reference,
  // 1055) leaves the previous formula in place with the error pending.
  void setFormulaText(const vstring& text);
  // Resets the record; the series holds plain data again (kind 1 for an
  // alpha series, else 0).
  void dropDefinition();
  // Applies the specification again (a stored kind 2 as 4); a database link
  // only when forced, with "Refreshing " + name + "..." in the status line.
  // 1 when applied without error.
  int32_t refreshSpecification(bool force);
  // After a page is read back: a formula series is computed again (a stored
  // kind 2 as 4); a database link is fetched again only when the user wants
  // the links refreshed (asked once per load, database/database_links.h), a
  // failed fetch joining the failed links; a link series is left alone.
  // Errors are cleared and the dependants told. False when the refresh
  // raised an error (or one was pending already).
  bool refreshLinkOnLoad();
  // The history holds one line: the description of the definition
  // ("Formula: " or "DB Link: " + the text in lower case).
  void recordDefinitionHistory() override;

  // Display transforms (codes 0-8, display_transforms.h) and editing.
  // The transformed value at t under the page's lag rule; NA where t or its
  // lag does not exist, a value is NA, a ratio's denominator is 0 or a log's
  // argument is not above 0.
  double transformedValue(int32_t t, int32_t code, const Page& page) const;
  // Stores the level whose transformed value at t is v and re-levels the
  // following observations so that their transformed values stay; 0 when t
  // (or its lag) does not exist or the series refuses the write.
  int32_t setTransformedValue(double v, int32_t t, int32_t code, const Page& page);
  // Every observation becomes the transformed value of the source, in page order.
  void fillTransformedFrom(const series& source, int32_t code, const Page& page);
  // The text of a spreadsheet cell; empty when t does not exist. A temporary.
  vstring& cellText(int32_t* mapped, int32_t t, int32_t code, int16_t formatWord,
                    const Page& page) const;
  // Stores typed text: with code 8 a label of the attached map stores its
  // number; otherwise the number read under the display word goes through
  // setTransformedValue. A text that reads as no number (and is not NA) is
  // error 1082 and nothing is stored.
  void editCell(const vstring& text, int32_t t, int32_t code, int16_t formatWord, const Page& page);
  // "NA" (the empty text for alpha series).
  virtual const char* missingValueText() const { return "NA"; }
  // Observation i takes the value of observation j; returns j.
  int32_t copyObservation(int32_t i, int32_t j);

  // Whether every observation of the sample, shifted by `shift`, is a whole
  // number; NA observations are skipped unless includeNA, which counts them
  // as failing. The first failing observation goes to firstFailing.
  bool allIntegers(const vsample& sample, int32_t shift, int32_t* firstFailing, bool includeNA) const;

  // Descriptive statistics over the sample's observations (every
  // observation without a sample), each observation t reading the value at
  // t + lag. A lag first trims the ends of the list until t + lag lies in
  // the page; on a panel page t + lag must also lie in t's cross-section.
  // The NA count is taken against the sample's observation count.
  void computeStats(int32_t flags, DescStats& out, SampleObservations* sample, int32_t lag, int32_t column,
                    bool noNA) const override;
  // One statistic by its flag bit over the sample (NA when it cannot be
  // formed), and the statistics view's set of flags 0x0ff0; both through
  // computeStats.
  double statistic(int32_t flag, SampleObservations* sample) const;
  void statisticsSet(DescStats& out, SampleObservations* sample) const;

  // The sort, rank and quantile kernels over a sample: the positions are the
  // sample's observations where this series is not NA, and results land at
  // those observations of a series output (other observations untouched).
  void sortByKey(const nvMatrix& key, const vsample* sample) override;
  void sortValues(const vsample* sample) override;
  int32_t ranks(nvMatrix& out, const vsample* sample, int32_t tieRule, int32_t tieKey,
                const nvMatrix* weights) override;
  int32_t tieGroups(nvMatrix& out, const vsample* sample, int32_t tieKey, bool base) override;
  int32_t ntiles(nvMatrix& out, int32_t groups, const vsample* sample, int32_t method, int32_t tieRule,
                 const nvMatrix* weights) override;
  int32_t distinctValues(nvMatrix& out, const vsample* sample, int32_t tieKey) override;
  int32_t ecdf(nvMatrix& out, const vsample* sample, int32_t method, int32_t tieKey,
               const nvMatrix* weights) override;
  int32_t quantiles(nvMatrix& out, int32_t count, const vsample* sample, int32_t method,
                    const nvMatrix* weights) override;

  // Views and procedures (series_views.cpp). Codes below 200 are views,
  // from 200 procedures; the views and procedures that other subsystems
  // carry out go through the view entry table (data/views/view_entries.h).
  // The view of the code (negative: the last one) attached to the series
  // with its recorded code; a failing view falls back to the spreadsheet.
  viewObject* showView(int32_t code, bool report);
  // The code a window records for a view code (52 keeps `last`).
  static int32_t recordedViewCode(int32_t code, int32_t last);
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  // The history line of an observation the user typed into a sheet: the
  // observation as its sample and "name = typed" as the command.
  void recordObservationEdit(int32_t obs, std::string_view typed, const Page& page);
  // The view with the code it records under, when it has none yet.
  viewObject* carryingCode(viewObject* view, int32_t code);
  // The correlogram table with the lag count of display byte 1 and the
  // difference order byte 2 / 7; the dialog first when prompting is allowed
  // and no options are given, or the options hold "PROMPT".
  viewObject* correlogramView(const vsample* sample, std::span<const vstring> options);
  // The correlogram command's options: "D=n" sets the difference order, a
  // first option that is a number the lag count (and no dialog is shown).
  // False when prompting is switched off by a lag count.
  bool readCorrelogramOptions(std::span<const vstring> options);
  // FILL: the comma-separated list of numeric expressions into the
  // observations in turn. Options by first letter: "L" loops the list, "B"
  // is error 285, "S[=sample]" fills only the sample's observations (the
  // current sample without a name), "O=date" starts at the date (286 for an
  // empty or unreadable date, 33 for one outside the page). An empty list,
  // or elements left over without "L", is error 282. Values stored before
  // an error stay. A read-only or alpha series is error 481.
  using Vector::fill;
  void fill(const vstring& list, std::span<const vstring> options);
  // The seasonal adjustment front end: options "A"/"M" the mode, "X" X11,
  // "S", "H"/"I", "T"/"Q", "W"/"R" the X11 settings, "PROMPT" the dialog;
  // arguments the output name (default: the name cut to 7 + "SA") and an
  // optional factor series. Errors 403 (not quarterly or monthly), 99 (a
  // sample with breaks), 83 (an output name held by another kind of
  // object), 451 (an output that is the series), 2005 (X11
  // cannot run). Outputs made by a failing adjustment are removed again.
  // The table or listing of the adjustment is the answer.
  viewObject* seasonalAdjust(std::span<const vstring> options, const vstring& arguments);

  // IdentifierValues: the value, and its text by the value map or display
  // format under the page's calendar.
  double identifierNumber(int32_t obs) const override;
  vstring& identifierLabel(int32_t obs) const override;

  // While a page-wide sort reorders observations every series is writable.
  class PageSortScope {
   public:
    PageSortScope();
    ~PageSortScope();
    PageSortScope(const PageSortScope&) = delete;
    PageSortScope& operator=(const PageSortScope&) = delete;

   private:
    bool previous_;
  };

 private:
  // Both constructors': the shape worked out once. Values that follow take
  // the storage of the whole shape; otherwise a kind that shares the
  // scratch series keeps only its column table.
  series(int32_t kind, MatrixShape shape, bool valuesFollow);
  // The view of a code as runView makes it, before its code is set.
  viewObject* buildView(int32_t code, int32_t flags);
  // The kind's settings as a new series has them, its own values NA unless
  // a read fills them next.
  void initKind(int32_t kind, bool valuesFollow = false);
  // False, with error 481 naming the series, when its values are read-only.
  bool checkWritable() const;
  void attachNamedValueMap();
  // valMapName_ becomes the name, the pointer left as it is.
  void keepValMapName(const vstring& name);
  // The sort over the sample's observations where the series is not NA,
  // keyed by the values; empty (with error 41) without a sample.
  [[nodiscard]] bool sortOverSample(MultiKeySort& sort, const vsample* sample, const double* key,
                                    int32_t tieKey) const;

  int32_t kind_ = serieskind::kNumeric;
  vstring valMapName_;
  std::unique_ptr<vstring> displayText_;
  ValueLabelPointer valMap_{this};
  uint8_t sortOrder_ = 0;
};

// A new series whose value at observation i is i, named "@TREND(" + the
// date of the page's first observation + ")"; null when it cannot be.
series* makeTrendSeries();

// The frequency-conversion code of a letter text: "A", "S", "F", "L", "X",
// "M", "V" set the high-to-low method (bits 0-3), "R", "D", "Q", "T", "I",
// "C", "U" the low-to-high method (bits 8-11), "N" bit 7; blanks are
// skipped and the last letter of each group wins. Any other character is
// error 806 with the text, and the code is left as it was.
[[nodiscard]] bool parseConversionLetters(const vstring& text, int16_t& code);

// The save's series choices from the settings and the save command's
// options ("1" single precision, "2" double, "C" compression), asking the
// user when the settings say so. False when the user cancels the save.
// The expression text of a text shifted by lag k and differenced d times
// with seasonal order s: "X" by lag -1 is "X(-1)", one difference "D(X)",
// a second "D(X,2)", seasonal order 4 alone "D(X,0,4)"; an "@TREND(date)"
// text moves its date by k observations of the page.
vstring shiftExpressionText(const vstring& text, int32_t lag, int32_t differences, int32_t seasonal);
// The bare name of a shifted text (a name with an optional lag in
// parentheses, optionally inside "D(" with a difference order and a seasonal
// order), with its lag and orders; "D(X)" counts as order 1.
vstring splitShiftedText(const vstring& text, int32_t& lag, int32_t& order, int32_t& seasonal);
// 1 for a numeric series; else 0, with report error 1719 (alpha series) or
// 1720 (anything else) naming "- " and the object's display name, with the
// alpha hint "@EXPAND can convert to catagorical dummies" after a blank line.
int32_t requireNumericSeries(const nobject* object, bool report, bool alphaHint);

[[nodiscard]] bool applySeriesSaveOptions(std::span<const vstring> options, SaveChoices& choices);

// A new named series on the active page (a text series for a text source)
// defined by the source's formula, given the display name when one is set.
// A formula that fails to compile is reported, the new series' formula
// dropped and the source's values copied over the page's current sample
// instead. With a window, its pending edit ends and the new series is shown
// in a window of its own. Null when the source has no formula, the name is
// refused, or an error remains (the new series is deleted again then).
series* makeSeriesFromColumnFormula(series& source, const vstring& name, const vstring& displayName,
                                    ObjectWindow* window);

}  // namespace tamrix
