#pragma once
// The value map (type 16): a named object that gives labels to the values of
// series. Numeric entries (a single number or an interval) label numeric
// series; text entries label alpha series. Every entry keeps its value as
// written, so a text lookup finds numeric entries by their written form too.
//
// Entry 0 is the blank entry (empty value text, answers every empty text) and
// entry 1 the NA entry (value text "XXXXXXXX", answers NA); both always exist
// and are never removed, sorted or indexed. The two order arrays hold the
// positions 2 .. n-1 sorted for numeric and for text lookup; they are rebuilt
// after every change of the entries.
//
// Stored as record 58: a 32-bit entry count, then per entry the reference to
// a string record holding value text, the three characters "," (quote,
// comma, quote) and label, then low, high (doubles) and the 16-bit kind.
// Because the reader splits at the first "," a value text may not hold it.

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "objects/nobject.h"
#include "runtime/text/vstring.h"
#include "runtime/value_label_lookup.h"

namespace tamrix {

class diskBuffer;
class series;
class seriesAlpha;

// Markers of the entries' bounds.
inline constexpr double ValMapPlusInf = 1.3131313e+250;
inline constexpr double ValMapMinusInf = -1.3131313e+250;
// The bounds of text entries and of a blank editor line (1.31313131e-99).
inline constexpr double ValMapNoValue = std::bit_cast<double>(uint64_t{0x2B66FA286BC9DFF2});

// Entry kinds: which numbers an entry matches.
namespace valkind {
inline constexpr int32_t kClosed = 1;       // [a,b]
inline constexpr int32_t kClosedBelow = 2;  // [a,b)
inline constexpr int32_t kClosedAbove = 4;  // (a,b]
inline constexpr int32_t kOpen = 6;         // (a,b)
inline constexpr int32_t kSingle = 8;       // a exactly
inline constexpr int32_t kText = 128;       // never a number; added to a numeric kind it blocks the entry
}  // namespace valkind

// The value text of the NA entry, out of reach of text lookups.
inline constexpr const char* kValMapNAText = "XXXXXXXX";

// Errors of the value maps.
inline constexpr int32_t kValueTextHasSeparator = 869;
inline constexpr int32_t kLabelAlreadyExists = 874;
inline constexpr int32_t kLabelIsBlank = 875;
inline constexpr int32_t kAlphaHasNoData = 1740;

struct ValLabel {
  vstring label;
  vstring valueText;
  double low = ValMapNoValue;
  double high = ValMapNoValue;
  int32_t kind = valkind::kText;

  // Bit 128 set: a text entry, or a numeric-looking entry blocked by overlap.
  bool isText() const { return (kind & valkind::kText) != 0; }
  // Whether x lies inside the entry under its kind; text and unknown kinds
  // contain nothing.
  bool contains(double x) const;
  // Whether two numeric entries share a number (this one the existing, other
  // the new); open ends are first moved inwards by 1e-13 relative.
  bool overlaps(const ValLabel& other) const;
};

// Reads a value text (blanks and control characters removed, upper-cased): a
// number, INF, +INF or -INF gives kind 8; [a,b], [a,b), (a,b], (a,b) give
// kinds 1, 2, 4, 6 with the smaller bound first ([5,5] is the number 5);
// anything else is a text entry (kind 128, both bounds ValMapNoValue).
void parseValueText(const vstring& text, double& low, double& high, int32_t& kind);

class ValMap : public nobject, public ValueLabelLookup {
 public:
  // Entries 0 and 1 only.
  ValMap();
  // Reads record 58; a record whose count or entries do not fit it is error
  // 502, leaving the map with entries 0 and 1.
  explicit ValMap(diskBuffer& record);
  // A new map named into the active page (which owns it); the page's series
  // that name it are attached. Null, the map deleted, when the name is refused.
  static ValMap* constructNamed(const vstring& name, bool validate, bool listed);
  // Series still pointing at the map are detached (their names stay).
  ~ValMap() override;

  int32_t typeCode() const override;

  int32_t entryCount() const { return static_cast<int32_t>(entries_.size()); }
  const ValLabel& entry(int32_t i) const { return *entries_[static_cast<size_t>(i)]; }
  // Relabels an entry (0 and 1 included); the caller rebuilds nothing.
  void setLabel(int32_t i, const vstring& label);
  // Entries 2 .. n-1 in numeric and in text lookup order.
  const std::vector<int32_t>& numericOrder() const { return numericOrder_; }
  const std::vector<int32_t>& textOrder() const { return textOrder_; }
  int32_t sortOrder() const { return sortOrder_; }

  // Lookups: an entry position, or -1.
  // NA gives 1.
  int32_t findNumericEntry(double x) const;
  // The trimmed text; an empty one gives 0.
  int32_t findTextEntry(const vstring& text) const;
  // The first entry whose value text is exactly the text.
  int32_t findEntryByValueText(const vstring& text) const;
  // The one entry with exactly that label; -1 also when two or more have it.
  // numericOnly skips entries of kind exactly 128.
  int32_t findEntryByLabel(std::string_view label, bool numericOnly) const;
  // 1 and the entry's value text, or 0 and the empty text.
  int32_t valueTextForLabel(std::string_view label, vstring& text) const;

  // ValueLabelLookup. numberForLabel: true and low when the unique entry of
  // that label (text entries skipped) is a single number; else false and NA.
  bool numberForLabel(std::string_view label, double& value) const override;
  int32_t labelIndexOf(double value) const override { return findNumericEntry(value); }
  const vstring& labelAt(int32_t index) const override { return entry(index).label; }
  int32_t labelIndexOfText(std::string_view text) const override {
    return findTextEntry(vstring(std::string(text).c_str()));
  }

  // Adds an entry (the order arrays are not rebuilt). Without
  // allowBlankLabel an empty label is error 875. A value text already in the
  // map is relabelled with replace, else error 874 with the text ("<blank>"
  // for the empty one). A value text holding "," is error 869, since the
  // record could not give it back. A numeric entry that overlaps an existing
  // one is kept blocked (bit 128). False after an error, the map unchanged.
  bool addEntry(const vstring& valueText, const vstring& label, bool replace, bool allowBlankLabel);
  // Adds the value/label pairs of a command text (tokens in pairs, one pair
  // of quotes removed; a missing or empty label is "<blank>") until an empty
  // value or an error. Unless noRebuild the order arrays are rebuilt and
  // dependents told. A failure's detail ends with "in valmap label
  // specification: '" + spec + "'"; pairs added before it stay.
  bool applyLabelSpecification(const vstring& spec, bool replace, bool noRebuild);
  // The APPEND (ADD) procedure with the arguments as typed and the command's
  // options ("R" replaces); an error is shown at once and dependents are
  // told in either case.
  void appendProc(const vstring& arguments, std::span<const vstring> options);
  // Sorts entries 2 .. n-1: 0 by numeric value, 1 by value text, 2 by label
  // then value text; other orders do nothing. The caller rebuilds.
  void sortEntries(int32_t order);
  void rebuildIndexes();
  // Appends one entry per distinct non-empty text of the alpha series: value
  // text the decimal code, low = high = the code, kind 8, label the text.
  // Codes follow the texts' collation order (alphabetical) or their first
  // appearance, from 1 when there are more than two texts, else from 0.
  // When a text beyond askLimit distinct ones arrives (askLimit >= 0, never
  // while a program runs) the user is asked whether to go on; No answers 0.
  // A series without observations or non-empty texts is error 1740. 1 when
  // filled; the order arrays are rebuilt and dependents told.
  int32_t fillFromAlphaSeries(const seriesAlpha& alpha, bool alphabetical, int32_t askLimit);

  // Every entry a single number, or a text entry with empty value text and label.
  int32_t isNumericOnly() const;
  // Every added single-number entry (from position 2) is an NA placeholder.
  int32_t hasNoNumericValues() const;
  int32_t isPlaceholderNA(int32_t position) const;

  // Points the page's series that name the map at it and detaches those that
  // point at it but name another; only those series are looked at, so a
  // loop that makes, renames or copies many maps costs each its own series.
  void relinkSeries();
  // relinkSeries for a map just named, or, while a ValMapRelinkScope lives,
  // the map kept for the scope's relink.
  void relinkNamed();
  // The entries become the given ones (the editor's update); the caller
  // rebuilds the order arrays.
  void replaceEntries(const std::vector<ValLabel>& entries);

  // Views (valmap_views.cpp): the summary of values and labels as text, and
  // the table of the page's series that use the map; null while an error is
  // pending. The sort dialog ("VALMAP_SORT") sorts the entries after OK and
  // answers 1 then, 0 when cancelled.
  viewObject* statisticsView();
  viewObject* usageView();
  int32_t runSortDialog();
  // 0 the editor, 1 the statistics, 2 the sort dialog then the editor, 3 the usage.
  viewObject* runView(int32_t code, int32_t flags) override;

  // Object hooks.
  bool rename(const vstring& name, bool validate, bool listed) override;
  nobject* copy(const vstring& name) const override;
  void dropDependents() override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  // Record 58.
  void write(workIOFile& file, ObjRef& ref) override;

 private:
  void addFixedEntries();
  // The series that point at this map lose the pointer.
  void detachAllSeries();

  std::vector<std::unique_ptr<ValLabel>> entries_;
  std::vector<int32_t> numericOrder_;
  std::vector<int32_t> textOrder_;
  int32_t sortOrder_ = 0;
};

// While one lives, the renames of value maps (and the naming of their
// copies) wait to relink the page's series until it ends, when every map
// named in its time is relinked together. What each series is left
// pointing at is what relinking after every rename leaves: a series that
// names a map's name at the end takes that map, and one that points at a map
// named in the time but names another lets go of it. A map deleted in the
// time is forgotten. Scopes nest; the outermost relinks.
class ValMapRelinkScope {
 public:
  ValMapRelinkScope();
  ~ValMapRelinkScope();
  ValMapRelinkScope(const ValMapRelinkScope&) = delete;
  ValMapRelinkScope& operator=(const ValMapRelinkScope&) = delete;
};

// Case-insensitive order of value texts; equal without case, the order of
// object names decides.
int32_t compareValueTexts(const vstring& a, const vstring& b);

}  // namespace tamrix
