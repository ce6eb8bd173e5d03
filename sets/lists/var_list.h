#pragma once
// Variable lists: ordered lists of members, each a series-like or
// matrix-like object taken with a column selector (a lag or lead for series,
// an element offset for matrix objects). Groups (`series_list`) are the
// user-visible lists of series; coefficient lists (`coef_list`) name the
// coefficient elements of a specification; plain lists carry the operands of
// estimators and views. A list holds its members (one hold each), never owns
// them.
//
// Storage: one payload block holding, for a capacity of n, first n member
// records and then n column pointers (the cache of the matrix interface).
// The capacity is not stored: it is the payload size divided by that unit.
//
// Through the matrix interface the members are the columns of a matrix with
// one row per observation; for series-like element kinds (36 to 45) each
// column pointer is shifted by the member's lag, so that row r of column i
// reads the member's observation r + lag.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "matrix/ordering/var_list_lags.h"
#include "objects/nv_matrix.h"
#include "objects/page_values.h"
#include "output/table/list_display_spec.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"

namespace tamrix {

struct DescStats;
class SampleObservations;

class vstring;
class sample;
class Table;
class viewObject;
class BaseMatrix;
class vsample;
class Vector;
class DblVector;
class RPNequation;
class diskBuffer;
class workIOFile;
struct ObjRef;

// Errors of lists.
inline constexpr int32_t kIllegalLagSpecification = errorcode::kIllegalLagSpecification;
inline constexpr int32_t kInvalidMemberIndex = errorcode::kIndexOutOfRange;
inline constexpr int32_t kResidNotAllowed = 406;
inline constexpr int32_t kContainsDeletedSeries = 1036;
inline constexpr int32_t kCircularGroup = 1796;

// Element kinds of lists; 36 to 45 are series-like.
inline constexpr int32_t kGroupElementKind = 44;
inline constexpr int32_t kCoefficientElementKind = 43;

// Flag bits of a member record.
inline constexpr uint16_t kMemberExplicitText = 1;
inline constexpr uint16_t kMemberUnnamedDerived = 2;
// The object had no name when it was added: no page deletes it, so a list
// releases it even while a page closes.
inline constexpr uint16_t kMemberAddedUnnamed = 4;

// @-member codes of groups.
inline constexpr int32_t kGroupCountMember = 1570;
inline constexpr int32_t kGroupSeriesNameMember = 1343;
inline constexpr int32_t kGroupMembersMember = 1351;
inline constexpr int32_t kGroupComObsMember = 1574;
inline constexpr int32_t kGroupMaxObsMember = 1575;
inline constexpr int32_t kGroupMinObsMember = 1576;

// One member record. Plain data: the list moves records with memmove and
// frees what they own itself.
struct ListMember {
  nobject* object;        // held once by the list
  int32_t selector;       // lag (negative), lead (positive) or element offset
  vstring* text;          // owned
  vstring* label;         // owned or null
  DisplayFormat* format;  // owned per-member override or null
  uint16_t flags;
  int8_t sortMark;  // 0, or +-1..3 for the first to third sort key
  uint8_t typeCode;
  uint8_t displayCode;

  void init(nobject* member, int32_t lag, const vstring& memberText, bool keep, bool explicitText);
  // Frees the owned parts (not the object).
  void freeOwned();
  // Clears the buffer flags of the object unless it is an automatic series.
  void clearObjectFlags();
};

// The payload capacity of a block for elements of the size: (block size less
// the object header) / element size, 0 without a block.
int32_t storageCapacity(const nobject& o, int32_t elementSize);

// A variable list: the base of groups and the other lists of series and
// matrices.
class var_list : public nvMatrix, public VarListLags, public PageValueObject {
 public:
  var_list(int32_t elementKind, int32_t capacity);
  ~var_list() override;

  int32_t typeCode() const override { return typecode::kMatrixVectorList; }
  int32_t elementKind() const { return elementKind_; }
  int32_t count() const { return count_; }
  uint8_t sortOption() const { return sortOption_; }

  // Storage.
  int32_t capacity() const;
  void reserve(int32_t n);
  void ensureRoom();
  void compactStorage();
  // compactStorage, unless the room left is at most a fifth of the count,
  // as ensureRoom's growth of a large list leaves it: a large list given
  // members one command at a time would otherwise move all its records
  // twice for each.
  void releaseSpareRoom();

  // Member access (index from 0).
  nobject* memberAt(int32_t i) const;
  const ListMember& record(int32_t i) const { return records()[i]; }
  vstring& memberText(int32_t i) const;
  vstring& memberLabel(int32_t i) const;
  void setMemberLabel(int32_t i, const vstring& text);
  vstring& labelOrText(int32_t i) const;
  void setMemberText(int32_t i, const vstring& text);
  vstring& memberDisplayName(int32_t i) const;
  int32_t memberLag(int32_t i) const override;
  int32_t minLag() const;
  int32_t maxLag() const;
  // 1 when a member is not a plain named series: an unnamed temporary
  // (an expression) or a member taken with a lag or lead; 0 otherwise,
  // also for an empty list. Used to refuse series expressions.
  int32_t hasExpressionMember() const;
  int32_t memberDisplayCode(int32_t i) const;
  nvMatrix* memberAsMatrix(int32_t i) const;
  bool contains(const nobject* o) const;
  // False when the object is surely no member: a named object that a
  // group's record does not count among its sources. True otherwise (a
  // pass over the members tells).
  bool mayHoldMember(const nobject* o) const;
  int32_t indexOfText(const vstring& name) const;
  int32_t findSortedByText(const vstring& name) const;
  bool containsResid(bool report) const;
  bool hasAlphaMember() const;
  bool hasLinkMember() const;
  bool checkAllNumeric(bool report, bool hint) const;

  // Adding members.
  virtual int32_t addMember(nobject* o, int32_t selector, bool keep, int32_t position, bool allowDuplicate,
                            const vstring* text);
  int32_t addMemberFrom(const var_list& list, int32_t i, int32_t extra);
  void appendList(const var_list& list);
  void addEmptySeries(int32_t n);
  int32_t addByName(const vstring& name, int32_t type, bool create, int32_t width);

  // Specification text (list_spec.cpp).
  int32_t addSpecItem(const vstring& item, bool create, bool allowDuplicate, int32_t position,
                      bool allowConstant, int32_t autoSeries, bool ranges, bool keep, bool wildcards,
                      bool placeholder);
  int32_t addSpecList(const vstring& text, bool create, bool allowDuplicate, int32_t autoSeries,
                      bool wildcards, bool placeholder);
  int32_t addSpecOrMember(const vstring& item, bool create, bool allowDuplicate, int32_t position,
                          bool allowConstant, int32_t autoSeries);
  int32_t addElementList(const vstring& text, bool create, bool allowDuplicate, int32_t autoSeries);
  int32_t addCoefElements(int32_t n, int32_t start);
  int32_t addGroupMembers(const vstring& name, bool requireGrowth);
  int32_t addNamedElement(const vstring& text, bool create, bool allowDuplicate, int32_t position);
  bool redefine(const vstring& text);
  // Categorical dummies (expand_dummies.cpp). Adds one member per distinct
  // combination of the index series of the @EXPAND item over the sample
  // (null: one set from the item's sample text, else the page's current
  // sample), narrowed to observations where no numeric index is NA, after
  // the @DROPFIRST, @DROPLAST and @DROP(...) options. Text before and after
  // the @EXPAND(...) wraps every dummy. Errors 14, 1063, 1064, 1065, 1070;
  // members added before an error stay. The index of the last member added,
  // -1 when none was.
  int32_t expandDummies(const vstring& item, const vstring& sampleText, sample* smpl);
  // Adds the variables an equation specification reads: each item; the
  // first argument of an @LEV item (an error of that add is dropped); the
  // index series of an @EXPAND item and, when the item has text around the
  // @EXPAND(...), that text with 1 in its place. AR, MA, SAR, SMA and PDL
  // terms and @DYN items add nothing. An alpha series is refused (error
  // 1719) everywhere but as an @EXPAND index.
  void addSpecVariables(const vstring& specText);
  // Whether no member from `from` on is an alpha series, whose numbers a
  // numeric kernel would read as the page's scratch data; false with error
  // 1719 (with the @EXPAND hint) naming the first that is.
  [[nodiscard]] bool checkNoAlphaMember(int32_t from) const;
  // Adds the dummies of every item of specText, each of which must be an
  // @EXPAND item (else error 1063), over the sample given by sampleText (the
  // whole page when empty) narrowed to where this list and the variables of
  // specText have values within the lag window, and extraText's variables
  // have values. The index of the last member added, -1 when none was.
  int32_t expandForEstimation(const vstring& specText, const vstring& extraText, int32_t lagWindow,
                              const vstring& sampleText);
  vstring& toText(bool includeAuto, bool skipDuplicates) const;

  // Removing and reordering.
  void removeAt(int32_t i);
  // Takes out every member `drops` picks, in one pass: the others keep
  // their order, a member's object stays a source while the list holds it
  // at another lag, and the dependants are told once. The count removed.
  int32_t removeMembersWhere(const std::function<bool(const ListMember&)>& drops);
  void moveMembers(int32_t from, int32_t n, int32_t to);
  void clear();
  void assign(const var_list& source);

  // Values through the list.
  void copyValuesToVector(Vector& vector);
  void storeVectorValues(const Vector& vector, bool notify, Vector* saveTo);
  // Member i takes element i of the vector at the observation plus the
  // member's lag. A vector longer than the list, or an observation a member
  // does not have, is error 127 and nothing is written.
  void setObservationFromVector(const BaseMatrix& vector, int32_t observation);
  bool checkIncreasing(int32_t first, int32_t last, bool repair, double* firstBad, double step);
  void applyToMembers(int64_t time);
  void touchMember(int32_t i, int64_t time);

  // Sort keys of the group spreadsheet.
  void setSortKeys(int32_t k1, int32_t k2, int32_t k3, uint8_t option);
  // The keys in rank order as signed 1-based positions (0 when none).
  void sortKeys(int32_t keys[3], uint8_t& option) const;

  // List data (list_data.cpp).
  // Every member's values at the sample's included observations, member
  // after member; NA values left out unless keepNA. Error 29 and null when
  // nothing results.
  Vector* stackValues(sample* smpl, bool keepNA, std::span<int32_t> countsOut, std::span<vstring> namesOut);
  int32_t smallestValidCount();
  // One selection byte per member; see list_data.cpp.
  void selectMembers(std::span<uint8_t> selection, const vstring& include, const vstring& exclude,
                     uint32_t kinds, uint32_t linkFlags, int32_t test, int32_t mode);
  int32_t sortMembers(std::span<int32_t> order, int32_t attribute, bool descending, int32_t options,
                      int32_t width);

  // Statistical outputs of the members (group_stats.cpp), each a result
  // table over the sample (null: the page's current sample), or null with
  // the error pending. The descriptive statistics over the common sample
  // (common) or each member's own observations; the cross-correlogram of
  // members 0 and 1; the pairwise Granger causality tests; the correlogram
  // of member 0 and the Johansen test, whose tables other subsystems build.
  Table* descriptiveStats(const vsample* smpl, bool common);
  Table* crossCorrelogram(const vsample* smpl, std::span<const vstring> options);
  Table* grangerCausality(const vsample* smpl, std::span<const vstring> options);
  viewObject* correlogramView(const vsample* smpl, std::span<const vstring> options);
  viewObject* cointegrationTest(const vstring& arguments, std::span<const vstring> options,
                                const vstring& sampleText);

  // Group rows: the members' series take the matrix's columns over the
  // sample (one row per included observation). Errors 131, 129 (the
  // matrix's name) and 29; the source must be a matrix object.
  bool assignFromMatrix(const nvMatrix& source, const vsample* smpl);

  // vmatrix.
  double* const* columnPointers(int32_t rowOffset) override;
  double* const* buildColumnPointers(int32_t rowOffset) override;
  int32_t columnCount() const override { return count_; }
  int32_t rowCount() const override;
  bool isValidIndex(int32_t column, int32_t row, bool report) const override;
  int32_t smallestColumnOffset() const override { return minLag(); }
  int32_t largestColumnOffset() const override { return maxLag(); }
  int32_t columnOffset(int32_t column) const override { return memberLag(column); }
  vstring& columnLabel(int32_t column) const override;
  vstring& columnHeader(int32_t column, bool plainName) const override;
  double* elementAddress(int32_t column, int32_t row) const override;

  // VarListLags.
  int32_t memberCount() const override { return count_; }
  vmatrix* memberObject(int32_t i) const override;
  bool isObservationIndexed() const override { return isSeriesLikeKind(); }

  // PageValueObject: the members as text.
  vstring& memberText() const override;

  bool isSeriesLikeKind() const { return elementKind_ >= 36 && elementKind_ <= 45; }
  // The data of member i (its first stored element); null when none.
  double* memberData(int32_t i) const;
  int32_t memberRows(int32_t i) const;

  // The display settings a view attached to the list (the group report's),
  // or null; setting replaces and destroys the previous ones.
  ListDisplaySpec* displaySpec() const { return displaySpec_.get(); }
  void setDisplaySpec(std::unique_ptr<ListDisplaySpec> spec) { displaySpec_ = std::move(spec); }

  // Workfile records (list_records.cpp). Writes the list record of `type`
  // (30 a group, 45 a held group specification, 31 with `objects`): the
  // specification text; with objects, each written first as a top-level
  // record and stored by its directory index; the display settings; the
  // member count; the depend text; the list's and each member's display
  // block; each member's display code. Fills ref; nothing while an error is
  // pending.
  void writeRecord(workIOFile& file, ObjRef& ref, const vstring& specText, const vstring& dependText,
                   int16_t type, const std::vector<nobject*>* objects);
  // The blank-separated names of the named objects the members refer to,
  // each once, in member order.
  vstring& referencedNames() const;

 protected:
  // Reads the display block and order of the list and, for the first
  // `members` members, a display block and its flag byte.
  void readDisplayBlocks(diskBuffer& record, int32_t members);
  // Reads the display settings reference of the list (through the installed
  // reader) and passes over `members` member references.
  void readDisplaySpecs(diskBuffer& record, int32_t members);
  ListMember* records() const { return static_cast<ListMember*>(data()); }
  double** pointerArea() const;
  // The common end of every insertion.
  int32_t insertRecord(nobject* o, int32_t selector, const vstring& text, bool keep, bool explicitText,
                       int32_t position);
  void afterMemberChange();
  void dropColumnCache() { clearColumnCache(); }
  // Whether adding the object makes the group depend on itself.
  bool wouldBeCircular(const nobject* o) const;

  int32_t count_ = 0;
  int32_t elementKind_ = 0;
  uint8_t sortOption_ = 0;
  std::unique_ptr<ListDisplaySpec> displaySpec_;
};

// A group: the user-visible list of series, the object GROUP declares.
class series_list : public var_list {
 public:
  explicit series_list(int32_t capacity);
  // A group of the source's members; with materialise, members read with a
  // nonzero selector become unnamed shifted copies.
  series_list(const var_list& source, bool materialise);
  ~series_list() override;

  int32_t typeCode() const override { return typecode::kGroup; }
  bool isGroup() const override { return true; }

  int32_t constantIndex() const;
  void setMemberDisplayCode(int32_t i, uint8_t code);
  DisplayFormat* memberDisplayFormat(int32_t i);
  void replaceObject(const nobject* old, nobject* replacement, bool keepShifted, bool firstOnly);
  // replaceObject (every member, shifted or not) for each of the objects
  // going, in one pass over the members.
  void replaceObjects(const std::unordered_set<const nobject*>& going, nobject* replacement);
  // Member i holds the object instead (the old one released, the new one
  // held); the column cache is dropped.
  void replaceMemberObject(int32_t i, nobject* replacement);
  // Drops the column pointers cached for the matrix interface.
  void dropCachedData() { clearColumnCache(); }
  // Nothing while an out-of-memory error is pending; otherwise replaces the
  // record by a group record (groupDependencySpec) over the members, and
  // moves the dependants of the previous record over to it.
  dependencySpec* makeDependencySpec(const vstring& text, int32_t kind, Page* page, bool flag) override;
  // Named into its page, a group follows its members: without an open
  // window its dependency record is rebuilt or made, so that a member
  // deleted or renamed leaves its name waiting in the group.
  bool rename(const vstring& name, bool validate, bool listed) override;
  // Record type 30: the members as text and the names they refer to.
  void write(workIOFile& file, ObjRef& ref) override;
  // A group from its record (type 30): its members rebuilt from the stored
  // text in the active page. An error while they are rebuilt is shown and
  // cleared, and the group keeps the members it has. Null only when the
  // record could not be opened.
  static series_list* readRecord(diskBuffer& record);
  // Removes the members the blank-separated words name (patterns with * or ?).
  void removeMembers(const vstring& names);
  // The group's procedures: APPEND (ADD) and DROP change the members; the
  // views the group view router serves are built through it; the other
  // procedures, not built yet, are refused (error 400).
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  // The view of a code (an empty group shows its spreadsheet for every code
  // but the definition editor's); those of other subsystems through the
  // installed group view router (group_views.h); null for the others.
  viewObject* runView(int32_t code, int32_t flags) override;
  // SETJUST, SETINDENT, SETFORMAT, SETWIDTH (codes 224 to 227) over the
  // member range of the first option, SORT (228) from the option keys;
  // false with the error pending (109, 1501, 1502, 1506, 1511, 1553, 1555).
  bool runDisplayProcedure(int32_t code, std::span<const vstring> options, const vstring& arguments);
  bool setSortOrder(std::span<const vstring> options);
  // The group report (the dated table, view 1) from the group's report
  // settings; null with the error pending (475 on an undated or irregular
  // page).
  Table* makeGroupReport();
  // The labels other subsystems give a result group's report: row label 0
  // or 1 of a member, a member's header row text, the report's title. Each
  // touches the group; a member outside the group changes nothing.
  void setMemberRowLabel(const vstring& text, int32_t member, int32_t row);
  void setMemberHeader(const vstring& text, int32_t member);
  void setReportTitleText(const vstring& text);
  // A new symmetric matrix of the members' covariances over the sample; see
  // list_data.cpp.
  nvMatrix* covarianceMatrix(sample* smpl, bool divideByN);
  // The descriptive statistics (desc_stats.h) of one member over the
  // sample, as its own computeStats gives them. A member index below 0 or
  // above the member count is error 33; the count itself is error 132.
  void memberStats(int32_t flags, DescStats& out, SampleObservations* sample, int32_t lag, int32_t member,
                   bool noNA) const;

  int32_t rowCount() const override;
  bool isValidIndex(int32_t column, int32_t row, bool report) const override;
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;
  nobject* copy(const vstring& name) const override;
  int32_t viewClassCode() const override;
};

// A coefficient list: the coefficient elements a specification names.
class coef_list : public var_list {
 public:
  explicit coef_list(int32_t capacity);
  // Every blank-separated item of the text one element.
  explicit coef_list(const vstring& spec);
  ~coef_list() override;

  int32_t typeCode() const override { return typecode::kCoefficientList; }
  int32_t rowCount() const override { return 1; }
};

// A group specification held by another object: a group whose type code is
// given by its holder.
class group_spec : public var_list {
 public:
  group_spec(int32_t typeCode, int32_t capacity) : var_list(kGroupElementKind, capacity), type_(typeCode) {}
  int32_t typeCode() const override { return type_; }

  // The two texts the holder keeps: the specification and a second text.
  const vstring& specText() const { return spec_; }
  const vstring& secondText() const { return second_; }
  void setTexts(const vstring& spec, const vstring& second);

  // Record type 45: the two texts and the display settings; of a group
  // specification with data (type code 30) given objects, type 31: the
  // objects go first, each as an entry of its own, and the record lists them.
  void write(workIOFile& file, ObjRef& ref) override;
  // The objects (not owned) a group specification with data writes.
  void setStoredObjects(std::vector<nobject*> objects) { storedObjects_ = std::move(objects); }
  // A group specification from a record of type 45 or 31, or, while a
  // HeldGroupReading lives, a group's record (type 30) as its definition
  // (type code 38). Of type 31 the directory indexes of the stored objects
  // are kept for the holder that fetches them (memberDirectoryIndexes);
  // nothing is loaded here.
  static group_spec* readRecord(diskBuffer& record);
  const std::vector<int32_t>& memberDirectoryIndexes() const { return directoryIndexes_; }

 private:
  int32_t type_;
  vstring spec_;
  vstring second_;
  std::vector<int32_t> directoryIndexes_;
  std::vector<nobject*> storedObjects_;
};

// While one lives on the thread, a group's record is read as its held
// definition (group_spec::readRecord) rather than as a group of the page
// being loaded: a fetch's holder page has none of the members, and the
// group is built in the page it is fetched into.
class HeldGroupReading {
 public:
  HeldGroupReading();
  ~HeldGroupReading();
  HeldGroupReading(const HeldGroupReading&) = delete;
  HeldGroupReading& operator=(const HeldGroupReading&) = delete;
  static bool active();
};

// The @-member words of groups and their codes; -1 for another word.
int32_t groupMemberCode(const vstring& word);

// The accuracy of the second member of a two-member group as a forecast of
// the first over the sample's observations where both have values: kind 0
// RMSE, 1 MAE, 2 MAPE (100 mean |a/f - 1|), 3 Theil's inequality
// coefficient. NA for another kind, a group without exactly two members, no
// usable observation or a pending error.
double forecastAccuracy(int32_t kind, const series_list& group, SampleObservations* sample);

// The residual sum of squares of the least-squares regression of column
// `dependent` on the columns `predictors` of the rows (row after row, each
// `width` values): the coefficients from the packed lower triangle (row by
// row) of the rows' cross products, whose predictor block is factored by
// Cholesky with relative pivot tolerance 1e-11, the squared residuals summed
// over the rows. NA when the factorisation fails.
double regressionRss(std::span<const double> crossProducts, std::span<const double> rows, int32_t width,
                     int32_t dependent, std::span<const int32_t> predictors);

// The cross-product matrix's choleskyDropCollinear with the dropped members
// removed from the list; without a list, choleskyInPlace and 0.
int32_t dropCollinearMembers(BaseMatrix& crossProducts, bool skipFirst, var_list* list, double tolerance);

}  // namespace tamrix
