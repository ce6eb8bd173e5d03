/*
 * Implements the series object, a single column of doubles that normally has one element per
 * observation of the current page and NA where a value is missing. Most kinds own their elements;
 * alpha, proxy and link series borrow those of a scratch series kept by the page. Construction,
 * rebasing and sample-based results read the current page, so it has to be the right one before
 * they run. Failures are left as a pending thread error, which many methods test before doing
 * anything. Value map names are also kept in a shared index that keepValMapName and the destructor
 * hold in step with the series.
 */
#include "data/series/series.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/buffer_sizes.h"
#include "data/scalar/scalar.h"
#include "data/series/series_dependency.h"
#include "matrix/views/lag_context.h"
#include "objects/date_structure.h"
#include "objects/graph_attributes.h"
#include "objects/page.h"
#include "objects/panel_structure.h"
#include "objects/sample_range.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/records/save_choices.h"
#include "runtime/records/save_prompt.h"
#include "runtime/settings/settings.h"
#include "runtime/text/cell_value_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "runtime/value_label_lookup.h"
#include "tabulation/conversion_methods.h"

namespace tamrix {
namespace {

// Payload requested for a series that borrows its elements: room for one pointer instead of a
// column of values.
constexpr int32_t kPointerBytes = static_cast<int32_t>(sizeof(double*));

// Member numbers of the series @-members.
constexpr int32_t kObsMember = 1572;
constexpr int32_t kFirstMember = 1551;
constexpr int32_t kLastMember = 1552;
constexpr int32_t kFirstAllMember = 1553;
constexpr int32_t kLastAllMember = 1554;

// Save setting bits: single precision, compression, ask on each save.
constexpr int32_t kSaveSinglePrecision = 256;
constexpr int32_t kSaveCompressed = 512;
constexpr int32_t kSaveAsk = 8;

// Set through PageSortScope; while it is true, stateFlags answers 0 for every series.
bool pageSortActive = false;

// Construction and rebasing both ask this, so they agree on which kinds borrow elements. A kind
// added here loses its own column in both places.
bool sharesScratchSeries(int32_t kind) {
  return kind == serieskind::kAlpha || kind == serieskind::kProxy || kind == serieskind::kLink;
}

int32_t pageObsCount() {
  const Page* page = currentPage();
  return page == nullptr ? 0 : std::max(page->range().obsCount(), 0);
}

// The column count comes first. A proxy has one row whatever the page's length; other kinds get a
// row per observation.
MatrixShape seriesShape(int32_t kind) {
  return checkedDenseShape(1, kind == serieskind::kProxy ? 1 : pageObsCount());
}

// The page's scratch series, made on first request; null without a page.
series* scratchSeriesOf(Page* page) {
  if (page == nullptr) return nullptr;
  // The scratch must be of a kind that owns its elements: a borrowing kind would call back here
  // from initKind while the page still has no scratch, and never finish. The page's scratch group
  // is passed along unchanged.
  if (page->scratchSeries() == nullptr)
    page->setScratchObjects(new series(serieskind::kNumeric), page->scratchGroup());
  return dynamic_cast<series*>(page->scratchSeries());
}

// A panel with a single cross-section is treated as an ordinary page, since counting sections per
// period would add nothing.
bool isPanelPage(const DateStructure& structure) {
  return structure.isIndexed() && structure.panel() != nullptr && structure.crossSectionCount() > 1;
}

// The text of the period an observation of a panel page lies in.
vstring& periodText(const DateStructure& structure, int32_t obs, int32_t period) {
  // The text comes from the first source that has one: the observation's date, then the value
  // label of the first identifier, then the period's number counted from 1, so period 0 reads "1".
  if (structure.isDatedById()) return structure.obsDateText(obs);
  vstring& label = structure.idValueLabel(0, obs);
  if (!label.isEmpty()) return label;
  return label.assignView(std::to_string(int64_t{period} + 1));
}

// Every series that names a value map, by the name (those that point at a
// map are in the map's own list). A lock guards it, since it is shared by
// every thread that makes or frees series; a series without a map name
// never takes it. Never destroyed: a series freed during the exit still
// takes itself out.
// The series of one name: the first in `one`, further ones in `more`, so
// that the usual name of a single series costs no set of its own.
struct Users {
  series* one = nullptr;
  std::unique_ptr<std::unordered_set<series*>> more;
};

struct ValMapUsers {
  std::mutex lock;
  std::unordered_map<std::string, Users> byName;
};

ValMapUsers& valMapUsers() {
  static ValMapUsers* const users = new ValMapUsers;
  return *users;
}

// Must not be called twice for the same series and name: the series would stand in both places,
// and a single dropUser would leave one pointer behind. keepValMapName prevents this by dropping
// the old name before adding the new.
void addUser(Users& users, series* s) {
  if (users.one == nullptr) {
    users.one = s;
    return;
  }
  if (users.more == nullptr) users.more = std::make_unique<std::unordered_set<series*>>();
  users.more->insert(s);
}

template <typename Key, typename Index>
void dropUser(Index& index, const Key& key, series* s) {
  const auto at = index.find(key);
  if (at == index.end()) return;
  Users& users = at->second;
  // The first slot may fall empty while the set still has members. With A in the slot and B and C
  // in the set, dropping A leaves the set alone, and the next addUser refills the slot.
  if (users.one == s) {
    users.one = nullptr;
  } else if (users.more != nullptr) {
    users.more->erase(s);
  }
  // An entry goes once both places are empty, so the index does not grow with names that are no
  // longer used.
  if (users.one == nullptr && (users.more == nullptr || users.more->empty())) index.erase(at);
}

// Copies the pointers out so that the caller can go through them after giving up the lock. Those
// from the set come in no particular order.
template <typename Key, typename Index>
std::vector<series*> usersOf(const Index& index, const Key& key) {
  const auto at = index.find(key);
  if (at == index.end()) return {};
  std::vector<series*> found;
  if (at->second.one != nullptr) found.push_back(at->second.one);
  if (at->second.more != nullptr) found.insert(found.end(), at->second.more->begin(), at->second.more->end());
  return found;
}

}  // namespace

series::series(int32_t kind) : series(kind, seriesShape(kind), false) {}

// Leaves the values unset for the caller to fill. The shape has at least one value, even for a
// record that holds none.
series::series(int32_t kind, ForRecord record)
    : series(kind, checkedDenseShape(1, std::max(record.values, 1)), true) {}

// The payload is a full column when values will follow, even for a kind that otherwise borrows,
// and just a pointer for a borrowing kind made the ordinary way.
series::series(int32_t kind, MatrixShape shape, bool valuesFollow)
    : Vector(shape, valuesFollow || !sharesScratchSeries(kind) ? denseMatrixPayload(shape) : kPointerBytes) {
  initKind(kind, valuesFollow);
}

// Clearing the name takes the series out of the shared index; without it seriesNamingValMap would
// hand out a pointer to a freed object. Clearing the map does the same for the map's own list of
// holders.
series::~series() {
  keepValMapName(vstring());
  setValMap(nullptr);
  forgetUnnamedDerived(this);
}

// A member added to the series must be looked at by holdsOnlyValuesBeyond.
static_assert(sizeof(series) == 168, "holdsOnlyValuesBeyond reads every member of the series");

// Both series must be bare, not merely alike: a value map name or display text makes the answer
// false even if the two have the same one. Borrowed elements and cached column pointers also rule
// it out.
bool series::holdsOnlyValuesBeyond(const series& made) const {
  const auto bare = [](const series& s) {
    return s.valMapName_.isEmpty() && s.displayText_ == nullptr && s.valMap() == nullptr &&
           s.ownsSettledElements() && s.cachedColumnPointers() == nullptr;
  };
  return typeid(*this) == typeid(made) && bare(*this) && bare(made) && kind_ == made.kind_ &&
         sortOrder_ == made.sortOrder_ && displayFormat() == made.displayFormat() &&
         headerSettingsMatch(made);
}

void series::initKind(int32_t kind, bool valuesFollow) {
  kind_ = kind;
  displayText_.reset();
  setValMap(nullptr);
  if (sharesScratchSeries(kind)) {
    const series* scratch = scratchSeriesOf(currentPage());
    useSharedElements(scratch == nullptr ? nullptr : scratch->elements(),
                      scratch == nullptr ? 0 : scratch->elementCount());
    if (threadErrorPending()) return;
  } else if (!valuesFollow) {
    // A new series reads as missing until it is written. The fill is skipped when values follow,
    // since they would overwrite it at once.
    setAllElements(NA);
  }
  const Settings& settings = globalSettings();
  sortOrder_ = static_cast<uint8_t>(settings.spreadsheetSortOrder);
  setDisplayCode(0, static_cast<uint8_t>(settings.seriesTableOptions));
}

std::unique_ptr<series> series::constructEmpty() { return std::make_unique<series>(serieskind::kNumeric); }

namespace {

// A numeric series of the page's length whose values are not set: the
// caller writes every one. Null with the error pending when it cannot be
// made.
series* unfilledNumericSeries() {
  // Starts through the record constructor to avoid the NA fill, then takes the page's length. The
  // ordinary constructor would write every element once before the caller writes it again.
  auto* made = new series(serieskind::kNumeric, series::ForRecord{});
  const MatrixShape shape = seriesShape(serieskind::kNumeric);
  if (!threadErrorPending() &&
      !made->takeRecordShape(shape.rows, shape.columns, shape.rows * shape.columns, made->orientationWord(), true)) {
    delete made;
    return nullptr;
  }
  return made;
}

}  // namespace

series* series::constructNamed(const vstring& name, bool validate, bool listed, int32_t kind) {
  // The constant series is written once, with its ones.
  const bool constant = kind == serieskind::kNumeric && name.equalsChars(kConstantSeriesName);
  series* made = constant ? unfilledNumericSeries() : new series(kind);
  if (made == nullptr) return nullptr;
  if (constant && !threadErrorPending()) made->setAllElements(1.0);
  // A refused name frees the series here, so the caller gets either a named object or null and has
  // nothing to clean up.
  if (!made->rename(name, validate, listed)) {
    delete made;
    return nullptr;
  }
  return made;
}

// Except for the constant series, the elements hold no defined values on return; the caller must
// write each one before anything reads them.
series* series::constructNamedUnfilled(const vstring& name, bool validate, bool listed) {
  // The constant series' values are its own: it is made filled.
  if (name.equalsChars(kConstantSeriesName))
    return constructNamed(name, validate, listed, serieskind::kNumeric);
  series* made = unfilledNumericSeries();
  if (made == nullptr) return nullptr;
  if (!made->rename(name, validate, listed)) {
    delete made;
    return nullptr;
  }
  return made;
}

series* series::forNumericOutput(const vstring& name, int32_t clashError) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  nobject* existing = page->findObject(name, 0, false);
  // Drops any error the lookup left, so that a name not found leads to a new series. No earlier
  // error is lost, because the method has already returned if one was pending.
  threadErrorClear();
  if (existing == nullptr) return constructNamed(name, true, true, serieskind::kNumeric);
  // The plain cast holds because takesNumericOutput has already confirmed the type with a dynamic
  // cast.
  return takesNumericOutput(existing, name, clashError) ? static_cast<series*>(existing) : nullptr;
}

// Separates two refusals: an object that is no series, or is alpha, proxy or link, raises the
// caller's clashError, while a series of another kind that may not be changed raises
// kCannotModify.
bool series::takesNumericOutput(const nobject* existing, const vstring& name, int32_t clashError) {
  const auto* found = dynamic_cast<const series*>(existing);
  if (found == nullptr || found->kind() == serieskind::kAlpha || found->kind() == serieskind::kProxy ||
      found->kind() == serieskind::kLink) {
    threadErrorSetWithTexts(clashError, name, vstring());
    return false;
  }
  if (!found->isChangeable()) {
    threadErrorSetWithTexts(errorcode::kCannotModify, name, vstring());
    return false;
  }
  return true;
}

// The copy is numeric and has the current page's length, not the source's. With 10 observations on
// the page and 8 in the source, valueAt gives NA for the last two; a longer source is cut. The
// name and value map are not carried over.
std::unique_ptr<series> series::constructCopy(const series& source) {
  auto made = std::make_unique<series>(serieskind::kNumeric);
  const std::span<double> to = made->elementSpan();
  for (size_t i = 0; i < to.size(); ++i) to[i] = source.valueAt(static_cast<int32_t>(i));
  made->setConversionCode(source.conversionCode());
  *made->displayFormatRecord() = source.displayFormat();
  return made;
}

// Element i takes the source's element i + shift, so a negative shift is a lag. With shift -1,
// element 0 has no source and stays NA, and element 1 takes element 0.
std::unique_ptr<series> series::constructShifted(const series& source, int32_t shift) {
  auto made = std::make_unique<series>(serieskind::kNumeric);
  made->setConversionCode(source.conversionCode());
  *made->displayFormatRecord() = source.displayFormat();
  const ILagContext* lags = activePageLagContext();
  const int32_t n = made->obsCount();
  for (int32_t i = 0; i < n; ++i) {
    // Added in 64 bits, so a very large shift cannot overflow before the range test.
    const int64_t from = int64_t{i} + shift;
    if (from < 0 || from >= source.obsCount()) continue;
    // A position inside the source can still be refused by the page's lag context; that element
    // keeps its NA.
    if (lags != nullptr && lags->isValidLag(i, shift) == 0) continue;
    made->elements()[i] = source.valueAt(static_cast<int32_t>(from));
  }
  return made;
}

int32_t series::typeCode() const { return typecode::kSeries; }

int32_t series::valueKind() const { return typecode::kSeries; }

std::unique_ptr<BaseMatrix> series::duplicate() const { return constructCopy(*this); }

// Changes only the name and lets go of the current map. The pointer stays null until
// attachNamedValueMap finds the map, which rename triggers.
void series::setValMapName(const vstring& name) {
  keepValMapName(name);
  setValMap(nullptr);
}

void series::keepValMapName(const vstring& name) {
  // An unchanged name returns before the lock is taken.
  if (valMapName_.view() == name.view()) return;
  if (!valMapName_.isEmpty() || !name.isEmpty()) {
    ValMapUsers& users = valMapUsers();
    const std::lock_guard guard(users.lock);
    // The old name is the key of the entry to leave, so this must come before valMapName_ is
    // overwritten. Leaving and joining under one lock keeps other threads from seeing the series
    // under neither name.
    if (!valMapName_.isEmpty()) dropUser(users.byName, std::string(valMapName_.view()), this);
    if (!name.isEmpty()) addUser(users.byName[std::string(name.view())], this);
  }
  valMapName_ = name;
}

void series::setValMap(const ValueLabelLookup* map) { valMap_.aim(map); }

// The lock ends with this call. The list is a snapshot, and the caller must make sure that the
// series in it are not freed while it is used.
std::vector<series*> series::seriesNamingValMap(std::string_view name) {
  ValMapUsers& users = valMapUsers();
  const std::lock_guard guard(users.lock);
  return usersOf(users.byName, std::string(name));
}

std::vector<series*> series::seriesPointingAtValMap(const ValueLabelLookup* map) {
  std::vector<series*> found;
  // The map keeps its holders as untyped pointers, so this cast relies on each holder having been
  // registered as a series.
  for (void* holder : map->pointingHolders()) found.push_back(static_cast<series*>(holder));
  return found;
}

series* series::anySeriesPointingAtValMap(const ValueLabelLookup* map) {
  return static_cast<series*>(map->anyPointingHolder());
}

void series::setDisplayText(const vstring& text) { displayText_ = std::make_unique<vstring>(text); }

// The code is stored in the header. Without a header it reads as 0, which resolveLinkConversion
// takes as no choice made, and setting it has no effect.
int16_t series::conversionCode() const { return header() == nullptr ? 0 : header()->seriesSetting; }

void series::setConversionCode(int16_t code) {
  if (header() != nullptr) header()->seriesSetting = code;
}

bool series::isConstantSeries() const { return std::strcmp(name(), kConstantSeriesName) == 0; }

double series::valueAt(int32_t i) const {
  const std::span<double> values = elementSpan();
  if (i < 0 || i >= static_cast<int32_t>(values.size())) return NA;
  return values[static_cast<size_t>(i)];
}

bool series::isNAAt(int32_t i) const { return isNA(valueAt(i)); }

bool series::checkWritable() const {
  if (isChangeable()) return true;
  threadErrorSetWithTexts(kCannotBeModified, nameTempString(), vstring());
  return false;
}

// Answers 1 when the value was stored and 0 otherwise. An index out of range raises an error here,
// whereas valueAt quietly gives NA for it.
int32_t series::setValueAt(int32_t i, double value) {
  if (threadErrorPending() || !checkWritable()) return 0;
  const std::span<double> values = elementSpan();
  if (i < 0 || i >= static_cast<int32_t>(values.size())) {
    threadErrorSet(errorcode::kMatrixIndexOutOfRange);
    return 0;
  }
  values[static_cast<size_t>(i)] = value;
  return 1;
}

int32_t series::setNAAt(int32_t i) { return setValueAt(i, NA); }

// Text that reads as NA is turned down just like unreadable text: the error is cleared, the
// element keeps its value and the answer is 0. Storing a missing value takes setNAAt.
int32_t series::setFromTextAt(int32_t i, const vstring& text) {
  if (threadErrorPending()) return 0;
  double value = NA;
  if (!readCellValueText(text, value) || isNA(value)) {
    threadErrorClear();
    return 0;
  }
  return setValueAt(i, value);
}

bool series::valuesEqualAt(int32_t i, int32_t j) const {
  const double a = valueAt(i);
  const double b = valueAt(j);
  return bothNAOrEqual(a, b);
}

// Sums over the current sample and skips a pair if either value is missing: (1, NA, 3) and (2, 5,
// 4) give 2 + 12 = 14. If no pair is complete the result is 0, not NA. A shorter series reads as
// NA past its end, so those pairs drop out too.
double series::dotProduct(const nobject& other) const {
  if (threadErrorPending()) return NA;
  const auto* y = dynamic_cast<const series*>(&other);
  if (y == nullptr || other.typeCode() != typecode::kSeries) {
    threadErrorSet(errorcode::kTypeMismatch);
    return NA;
  }
  const Page* page = currentPage();
  const vsample* sample = page == nullptr ? nullptr : &currentSampleOrRange(*page);
  const int32_t first = sample == nullptr ? 0 : std::max(sample->first(), 0);
  const int32_t last = sample == nullptr ? obsCount() - 1 : sample->last();
  double sum = 0.0;
  for (int32_t i = first; i <= last; ++i) {
    if (sample != nullptr && !sample->isIncluded(i)) continue;
    const double a = valueAt(i);
    const double b = y->valueAt(i);
    if (!isNA(a) && !isNA(b)) sum += a * b;
  }
  return sum;
}

vstring& series::firstLastObsText(bool last, bool all) const {
  const Page* page = currentPage();
  if (page == nullptr) return nextTempString().assignChars("None");
  const DateStructure& structure = page->structure();
  const int32_t n = obsCount();
  // @FIRST and @LAST look within the current sample, @FIRSTALL and
  // @LASTALL over the whole page.
  const vsample* sample = all ? nullptr : &currentSampleOrRange(*page);
  const auto inSample = [sample](int32_t obs) { return sample == nullptr || sample->isIncluded(obs); };
  if (!isPanelPage(structure)) {
    for (int32_t k = 0; k < n; ++k) {
      // Counts from the wanted end, so the scan can stop at the first hit: with 5 observations, k
      // = 0 looks at observation 4 for the last and 0 for the first.
      const int32_t obs = last ? n - 1 - k : k;
      if (inSample(obs) && !isNAAt(obs)) return structure.obsLabel(obs, false);
    }
    return nextTempString().assignChars("None");
  }
  // Count the cross-sections with a value in each period.
  const IPanelStructure& ids = *structure.panel();
  const int32_t periods = ids.periodCount();
  const int32_t sections = structure.crossSectionCount();
  std::vector<int32_t> counts(static_cast<size_t>(std::max(periods, 0)), 0);
  std::vector<int32_t> someObs(counts.size(), -1);
  std::vector<uint8_t> seen(counts.size() * static_cast<size_t>(sections), 0);
  for (int32_t obs = 0; obs < n; ++obs) {
    const int32_t p = ids.periodOf(obs);
    const int32_t c = structure.crossSectionOf(obs);
    if (p < 0 || p >= periods || c < 0 || c >= sections) continue;
    // Serves only to find the period's text, so an observation outside the sample or without a
    // value will do. It is set for every period that ends up with a count.
    if (someObs[p] < 0) someObs[p] = obs;
    // One row per period, laid end to end: with 3 sections, period 2 and section 1 share mark 7.
    // The mark stops a section with several observations in a period from being counted twice,
    // which could make an incomplete period look complete.
    uint8_t& mark = seen[static_cast<size_t>(p) * sections + c];
    if (!inSample(obs) || isNAAt(obs) || mark != 0) continue;
    mark = 1;
    ++counts[p];
  }
  for (int32_t k = 0; k < periods; ++k) {
    const int32_t p = last ? periods - 1 - k : k;
    // For 3 sections and counts of 2, 3 and 1, @FIRST picks period 0 and @LAST period 2, while
    // @FIRSTALL and @LASTALL both pick period 1, the only one where every section has a value.
    if (all ? counts[p] == sections : counts[p] > 0) return periodText(structure, someObs[p], p);
  }
  return nextTempString().assignChars("None");
}

// The display text wins over everything. A series without a name shows its specification if it has
// one, and otherwise falls through to the name.
vstring& series::nameForDisplay() const {
  if (displayText_ != nullptr) return nextTempString().assign(*displayText_);
  if (!hasName()) {
    vstring& spec = headerSpecText();
    if (!spec.isEmpty()) return spec;
  }
  return nameTempString();
}

// An unnamed formula or database link has no name to show, so its label is made from the
// specification, without outer parentheses and turned into a valid name. The work is done on a
// copy, leaving the header's text as it is.
vstring& series::columnLabel(int32_t /*column*/) const {
  if (!isUnnamedDerived()) return displayNameOrName();
  vstring text(headerSpecText());
  text.stripOuterParens();
  (void)text.makeValidName(false, true);
  return nextTempString().assign(text);
}

vstring& series::columnHeader(int32_t column, bool /*plainName*/) const { return columnLabel(column); }

int32_t series::stateFlags() const {
  // During a page sort this hides even the unchangeable flag that formulas, links and the constant
  // series get below.
  if (pageSortActive) return 0;
  int32_t flags = nobject::stateFlags();
  if (kind_ == serieskind::kFormula || kind_ == serieskind::kLink || kind_ == serieskind::kDatabaseLink ||
      isConstantSeries()) {
    flags |= kStateUnchangeable;
  }
  return flags;
}

bool series::isUnnamedDerived() const {
  return (kind_ == serieskind::kFormula || kind_ == serieskind::kDatabaseLink) && !hasName();
}

bool series::rename(const vstring& name, bool validate, bool listed) {
  if (!nobject::rename(name, validate, listed)) return false;
  // Runs only after the base class has accepted the name. It completes what setValMapName leaves
  // open, and a map already attached is not looked up again.
  if (!valMapName_.isEmpty() && valMap() == nullptr) attachNamedValueMap();
  return true;
}

void series::attachNamedValueMap() {
  const Page* page = currentPage();
  if (page == nullptr) return;
  nobject* map = page->findObject(valMapName_, typecode::kValueMap, false);
  // A name that is not found, or belongs to something other than a value map, leaves the pointer
  // null. The map name is kept, so a later rename tries again.
  setValMap(dynamic_cast<const ValueLabelLookup*>(map));
}

void series::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                int32_t code) {
  result.reset();
  if (threadErrorPending()) return;
  // The word matters only when no code is given. A word not listed here keeps the negative code
  // and ends up with the base class.
  if (code < 0) {
    if (word.equalsChars("@OBS")) code = kObsMember;
    if (word.equalsChars("@FIRST")) code = kFirstMember;
    if (word.equalsChars("@LAST")) code = kLastMember;
    if (word.equalsChars("@FIRSTALL")) code = kFirstAllMember;
    if (word.equalsChars("@LASTALL")) code = kLastAllMember;
  }
  switch (code) {
    case kObsMember: {
      int32_t count = 0;
      const Page* page = currentPage();
      const vsample* sample = page == nullptr ? nullptr : &currentSampleOrRange(*page);
      const int32_t first = sample == nullptr ? 0 : std::max(sample->first(), 0);
      // The sample may reach past the series, so its end is held to the last element. This member
      // answers with a number; the others below answer with text.
      const int32_t lastObs = sample == nullptr ? obsCount() - 1 : std::min(sample->last(), obsCount() - 1);
      for (int32_t i = first; i <= lastObs; ++i) {
        if ((sample == nullptr || sample->isIncluded(i)) && !isNAAt(i)) ++count;
      }
      result.value = std::make_unique<Scalar>(static_cast<double>(count));
      result.valid = true;
      return;
    }
    case kFirstMember: result.setText(firstLastObsText(false, false)); return;
    case kLastMember: result.setText(firstLastObsText(true, false)); return;
    case kFirstAllMember: result.setText(firstLastObsText(false, true)); return;
    case kLastAllMember: result.setText(firstLastObsText(true, true)); return;
    default: break;
  }
  nobject::evaluateDataMember(result, word, arguments, code);
}

// Finds where the old first observation lies in the page's present range. If yearly data began in
// 1990 and the range now begins in 1985, the offset is 5.
bool series::pageRebasePlacement(const vsample& oldRange, int32_t& offset, int32_t& newCount) {
  if (threadErrorPending()) return false;
  const Page* page = currentPage();
  if (page == nullptr) return false;
  const vsample& range = page->range();
  offset = range.obsOfDateText(oldRange.obsLabel(0), false);
  if (threadErrorPending()) return false;
  newCount = std::max(range.obsCount(), 0);
  return true;
}

// Expects the page to have its new range already; the old one is passed in to place the values.
// Answers 1 on success and 0 on failure.
int32_t series::rebaseToPageRange(const vsample& oldRange) {
  int32_t offset = 0;
  int32_t newCount = 0;
  if (!pageRebasePlacement(oldRange, offset, newCount)) return 0;
  // Cached column pointers lead into the present elements, which are about to be replaced, so they
  // must go first.
  clearColumnCache();
  if (sharesScratchSeries(kind_)) {
    const series* scratch = scratchSeriesOf(currentPage());
    useSharedElements(scratch == nullptr ? nullptr : scratch->elements(),
                      scratch == nullptr ? 0 : scratch->elementCount());
    setShapeWords(newCount, 1, newCount);
    return threadErrorPending() ? 0 : 1;
  }
  const std::span<double> old = elementSpan();
  // The values are copied out first because resizing may move the buffer and the NA fill then
  // overwrites it.
  const std::vector<double> saved(old.begin(), old.end());
  const MatrixShape shape = checkedDenseShape(1, newCount);
  if (!resizeBuffer(denseMatrixPayload(shape))) return 0;
  setShapeWords(shape.rows, 1, shape.rows);
  setAllElements(NA);
  for (size_t j = 0; j < saved.size(); ++j) {
    // With offset 5, old value 0 lands at 5 and the five before it stay NA. With offset -2, the
    // first two old values fall outside and are dropped, and old value 2 lands at 0.
    const int64_t to = static_cast<int64_t>(j) + offset;
    if (to >= 0 && to < shape.rows) elements()[to] = saved[j];
  }
  touch();
  return threadErrorPending() ? 0 : 1;
}

void series::copyAttributesFrom(const series& source, bool withLabels) {
  setConversionCode(source.conversionCode());
  // Carries over the map's name without its pointer, so this series has no map attached until a
  // rename looks it up.
  setValMapName(source.valMapName_);
  *displayFormatRecord() = source.displayFormat();
  if (const GraphAttributes* attributes = source.graphAttributes()) {
    // Works on a clone, so the two series do not share one set of attributes. A source without any
    // leaves this series' own in place.
    setGraphAttributes(attributes->cloneAttributes().release());
  }
  setHeaderSpecText(source.headerSpecText());
  touch();
  if (withLabels) copyLabelsFrom(source.labelRecord());
}

// Takes an optional sign followed by 0 or obs for observation order, or by 1 or nothing for order
// by value. So "-1" and "-" both mean descending by value, "-obs" means descending by observation,
// and "2" is refused with the old order kept.
int32_t series::setSortOrderText(const vstring& text) {
  if (threadErrorPending()) return 0;
  vstring key(text);
  key.removeBlanks();
  bool descending = false;
  if (!key.isEmpty() && (key[0] == '-' || key[0] == '+')) {
    descending = key[0] == '-';
    key.assignView(key.view().substr(1));
  }
  key.stripQuotes();
  bool byValue = false;
  if (key.isNumericText()) {
    const double number = key.equalsIgnoreCase("NA") ? NA : key.toDouble();
    if (number != 0.0 && number != 1.0) {
      threadErrorSetWithTexts(kInvalidSortKey, vstring(), text);
      return 0;
    }
    byValue = number == 1.0;
  } else if (key.isEmpty()) {
    byValue = true;
  } else if (!key.equalsIgnoreCase("obs")) {
    threadErrorSetWithTexts(kInvalidSortKey, vstring(), text);
    return 0;
  }
  sortOrder_ = static_cast<uint8_t>((descending ? sheetsort::kDescending : 0) | (byValue ? sheetsort::kByValue : 0));
  touch();
  return 1;
}

int16_t series::storagePrecision() const {
  // Dates need every digit a double holds.
  if (isDateFormatWord(displayFormat().numberWord)) return recordtype::kSeriesDouble;
  return currentSaveChoices().precisionRecordType;
}

bool series::compressOnSave() const { return currentSaveChoices().compression; }

double series::identifierNumber(int32_t obs) const { return valueAt(obs); }

vstring& series::identifierLabel(int32_t obs) const {
  return valueText(obs, labelFormatWord(displayFormat().numberWord), nullptr);
}

// Keeps the earlier state instead of assuming false, so when scopes are nested, the end of the
// inner one leaves the flag set for the outer.
series::PageSortScope::PageSortScope() : previous_(pageSortActive) { pageSortActive = true; }

series::PageSortScope::~PageSortScope() { pageSortActive = previous_; }

series* makeTrendSeries() {
  const Page* page = currentPage();
  if (page == nullptr || threadErrorPending()) return nullptr;
  auto* trend = new series(serieskind::kNumeric);
  // Counts from 0 at the page's first observation, the one whose label goes into the name. The
  // caller owns the series that is returned.
  for (int32_t i = 0; i < trend->obsCount(); ++i) trend->elements()[i] = i;
  vstring name("@TREND(");
  name.append(page->range().obsLabel(0));
  name.appendChar(')');
  if (threadErrorPending() || !trend->rename(name, false, false)) {
    delete trend;
    return nullptr;
  }
  return trend;
}

bool parseConversionLetters(const vstring& text, int16_t& code) {
  if (threadErrorPending()) return false;
  int16_t result = 0;
  // Parsed into a local first, so the caller's code keeps its old value when the letters are
  // refused.
  if (!conversionCodeOfLetters(text.view(), result)) {
    threadErrorSetWithTexts(errorcode::kInvalidConversionOption, vstring(), text);
    return false;
  }
  code = result;
  return true;
}

bool applySeriesSaveOptions(std::span<const vstring> options, SaveChoices& choices) {
  const int32_t saved = globalSettings().workfileStorageOptions;
  // The settings are the starting point that the options below override: a stored 768 is 256 +
  // 512, so single precision and compression with no question asked.
  bool single = (saved & kSaveSinglePrecision) != 0;
  bool compress = (saved & kSaveCompressed) != 0;
  // Nobody is asked while a program runs or when nobody can answer: the
  // settings' precision holds.
  bool ask = (saved & kSaveAsk) != 0 && automationCallCount.load() == 0 &&
             !commandProcessorState().programRunning && ui::canAskUser();
  // Among precision options the last one wins, but C ends the scan: "1", "C", "2" saves compressed
  // in single precision and never reaches the "2". Each recognised option also stops the question
  // from being asked.
  for (const vstring& option : options) {
    if (option.equalsChars("1") || option.equalsChars("2")) {
      single = option.equalsChars("1");
      ask = false;
    } else if (option.equalsIgnoreCase("C")) {
      compress = true;
      ask = false;
      break;
    }
  }
  choices.precisionRecordType = single ? recordtype::kSeriesSingle : recordtype::kSeriesDouble;
  choices.compression = compress;
  // The choices are filled in before the prompt is called, so it receives the settled values. When
  // nobody is asked the answer is true; otherwise the prompt's own answer is returned.
  return !ask || seriesSavePrompt().ask(choices);
}

}  // namespace tamrix
