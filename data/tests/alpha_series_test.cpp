// Texts as data: fixed-width text cells, alpha series on a small quarterly
// page (growth, page rebasing, shifted copies, reorders, counts, copies),
// the alpha vector with its record, MAKEMAP, and sorts by alpha keys.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "data/matrix/vec_alpha.h"
#include "data/series/fstring_array.h"
#include "data/series/series_alpha.h"
#include "data/tests/matrix_test_support.h"
#include "data/valmap/value_map.h"
#include "matrix/views/int_vector.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/object.h"
#include "runtime/program_state.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/text_column_source.h"
#include "workfile/active_page.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

using testing::k19900101;
using testing::kQuarterly;
using testing::str;
using testing::TestPage;

// Both ends start on startDay, and setCount then stretches the range to the wanted number of
// quarters.
vsample quarters(int32_t startDay, int32_t count) {
  vsample range(kQuarterly, DatePair{startDay, 0}, DatePair{startDay, 0}, nullptr);
  (void)range.setCount(count);
  return range;
}

// Reads the cells through textAt and copies them, so the result stays usable after the array is
// resized or refilled.
std::vector<std::string> textsOf(const fstringArray& a) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < a.cellCount(); ++i) out.emplace_back(a.textAt(i));
  return out;
}

// The cell-level rules, one case a row: the steps run on a fresh array and
// the expected width, texts, result and pending error follow.
TEST(TextCells, EdgeCasesOfStoringAndResizing) {
  // Step 0 runs nothing, so result stays 0 in that row and its wantResult does not speak for the
  // setString calls that fill the cells.
  struct Case {
    const char* what;
    int32_t count;
    int32_t width;
    std::vector<std::string> stored;  // into cells 0, 1, ... without widening
    int32_t step;                     // 0 none, 1 setString(1200 chars, widen), 2 setWidth(5),
                                      // 3 shrinkWidth(0), 4 setWidth(1001)
    int32_t wantWidth;
    std::vector<std::string> wantTexts;
    int32_t wantResult;
    int32_t wantError;
  };
  // This is 200 characters longer than the widest cell, so the widening row has something to cut:
  // 1000 are kept and setString still returns 1.
  const std::string longText(1200, 'x');
  const Case cases[] = {
      {"a five-character text cut at width 3", 1, 3, {"abcde"}, 0, 3, {"abc"}, 0, 0},
      {"widening stops silently at 1000", 1, 10, {}, 1, 1000, {std::string(1000, 'x')}, 1, 0},
      {"narrowing to 5 leaves no NUL", 2, 10, {"abcdefgh", "ab"}, 2, 5, {"abcde", "ab"}, 1, 0},
      {"shrinking to the longest text", 2, 20, {"seven77", "abc"}, 3, 7, {"seven77", "abc"}, 1, 0},
      {"shrinking empty cells to width 1", 3, 20, {}, 3, 1, {"", "", ""}, 1, 0},
      {"a width above 1000 is refused", 1, 4, {"abcd"}, 4, 4, {"abcd"}, 0, errorcode::kInvalidStringLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pending error belongs to the thread, so one left by an earlier row would be read as this
    // row's.
    threadErrorClear();
    fstringArray a(c.count, c.width);
    for (size_t i = 0; i < c.stored.size(); ++i)
      (void)a.setString(static_cast<int32_t>(i), c.stored[i], false);
    int32_t result = 0;
    switch (c.step) {
      case 1: result = a.setString(0, longText, true); break;
      case 2: result = a.setWidth(5); break;
      case 3: result = a.shrinkWidth(0); break;
      case 4: result = a.setWidth(1001); break;
      default: break;
    }
    EXPECT_EQ(result, c.wantResult);
    EXPECT_EQ(currentThreadErrorCode(), c.wantError);
    EXPECT_EQ(a.cellWidth(), c.wantWidth);
    // The error has been checked by now. Clearing it lets the texts be read with nothing pending,
    // which matters for the refused width of 1001.
    threadErrorClear();
    EXPECT_EQ(textsOf(a), c.wantTexts);
  }
  threadErrorClear();
  // At width 5 cell 0 fills bytes 0 to 4 with "abcde", and byte 5 already belongs to the empty
  // cell 1. Code that reads a cell must therefore stop at the cell width as well as at a NUL;
  // otherwise a full cell would run on into its neighbour.
  fstringArray narrow(2, 10);
  (void)narrow.setString(0, "abcdefgh", false);
  ASSERT_EQ(narrow.setWidth(5), 1);
  EXPECT_NE(narrow.cellBytes()[4], '\0');
  EXPECT_EQ(narrow.cellBytes()[5], '\0') << "the next cell follows without a terminator";
  EXPECT_EQ(narrow.longestText(), 5);
}

// Three cells have the indices 0 to 2. Outside them a cell reads as empty and a store returns 0
// without changing anything, and none of this leaves an error, as the last check of the test
// shows.
TEST(TextCells, IndicesOutsideTheCellsAndCopies) {
  threadErrorClear();
  fstringArray a(3, 4);
  EXPECT_EQ(a.isEmptyCell(3), 1);
  EXPECT_EQ(a.isEmptyCell(-1), 1);
  EXPECT_EQ(str(a.getString(-1)), "");
  EXPECT_EQ(a.setString(3, "abc", true), 0);
  EXPECT_EQ(a.setString(-1, "abc", true), 0);
  EXPECT_EQ(textsOf(a), (std::vector<std::string>{"", "", ""}));
  (void)a.setString(1, "ab", false);
  (void)a.setString(2, "wxyz", false);
  std::unique_ptr<fstringArray> copy(a.clone(nullptr));
  EXPECT_EQ(copy->cellWidth(), 4);
  EXPECT_EQ(textsOf(*copy), (std::vector<std::string>{"", "ab", "wxyz"}));
  // The target starts with another count and another width, so copyFrom has to take over both: 7
  // cells become 3, and "wxyz" would not fit a width of 1.
  fstringArray other(7, 1);
  other.copyFrom(a);
  EXPECT_EQ(other.cellCount(), 3);
  EXPECT_EQ(textsOf(other), textsOf(a));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Gives each test a page of eight quarters, which usePage can replace by one of another length. A
// series made by alpha() belongs to the page in use at that time, so a test calls usePage before
// it makes its series.
class AlphaPage : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    usePage(8);
  }
  // `count` quarters from 1990Q1.
  void usePage(int32_t count) {
    made_.reset();  // first, so that the old page's end leaves the new one active
    made_.emplace(testing::quarterlyFrom1990(count));
    // page_ points into made_, so it has to be taken again whenever made_ is filled anew.
    page_ = &made_->page();
  }
  // Fills cells from the front and leaves the rest empty: {"ab"} on eight quarters gives one text
  // and seven missing observations.
  seriesAlpha* alpha(const char* name, const std::vector<std::string>& texts) {
    seriesAlpha* s = seriesAlpha::constructNamed(0, vstring(name), true, true);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the null is left for the caller to check.
    EXPECT_NE(s, nullptr);
    if (s == nullptr) return nullptr;
    for (size_t i = 0; i < texts.size(); ++i)
      (void)s->setTextFromString(static_cast<int32_t>(i), vstring(texts[i].c_str()));
    return s;
  }

  std::optional<TestPage> made_;
  workfile* page_ = nullptr;
  SettingsScope settings_;
};

TEST_F(AlphaPage, GrowthFollowsTheGlobalAlphaLength) {
  globalSettings().alphaTruncation = 40;
  seriesAlpha* s = alpha("NAMES", {"ab"});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->typeCode(), typecode::kAlpha);
  EXPECT_EQ(s->valueKind(), typecode::kAlpha);
  EXPECT_EQ(s->cellCount(), 8);
  // The cells were widened to the text stored, and "ab" has two characters.
  EXPECT_EQ(s->cellWidth(), 2);
  // A request for 60 is cut to the global limit of 40. The cells did grow, so the result is 1, yet
  // the truncation is left pending as an error.
  EXPECT_EQ(s->ensureWidth(60, true), 1);
  EXPECT_EQ(s->cellWidth(), 40);
  EXPECT_THAT(0, HasPendingError(kAlphaTruncation));
  threadErrorClear();
  ASSERT_EQ(s->setWidth(35, false), 1);
  // The cells are already 35 wide, so a request for 30 changes nothing and returns 0: ensureWidth
  // grows cells and does not narrow them.
  EXPECT_EQ(s->ensureWidth(30, true), 0);
  EXPECT_EQ(s->cellWidth(), 35);
  EXPECT_EQ(s->setTextFromString(1, vstring(std::string(50, 'q').c_str())), 1) << "setString never warns";
  // Storing 50 characters widened the cells from 35 to the limit of 40 and dropped the last ten.
  EXPECT_EQ(s->textAt(1), std::string(40, 'q'));
  EXPECT_EQ(s->setWidth(1001, false), 0);
  EXPECT_THAT(0, HasPendingError(errorcode::kInvalidStringLength));
  threadErrorClear();
  // Numeric kernels see the page's scratch series, never the texts.
  EXPECT_EQ(s->rowCount(), 8);
  EXPECT_EQ(s->elements(), dynamic_cast<series*>(page_->scratchSeries())->elements());
}

// Both objects start with the same kind, kFormula, so the kind cannot tell what they hold. The
// class decides: the alpha series falls back to kAlpha and the plain one to kNumeric.
TEST_F(AlphaPage, DroppingASpecificationKeepsTheSeriesAlpha) {
  seriesAlpha formula(serieskind::kFormula);
  formula.dropSpecification();
  EXPECT_EQ(formula.kind(), serieskind::kAlpha);
  series numericFormula(serieskind::kFormula);
  numericFormula.dropSpecification();
  EXPECT_EQ(numericFormula.kind(), serieskind::kNumeric);
}

TEST_F(AlphaPage, PageGrowthKeepsTextsAtTheirDates) {
  seriesAlpha* s = alpha("CITY", {"a", "b", "c", "d", "e", "f", "g", "h"});
  ASSERT_NE(s, nullptr);
  // The old range is copied before the page changes, because rebaseToPageRange needs it to tell
  // which date each existing cell stood for.
  const vsample old = page_->range();
  // The range is set directly: what is tested is the series' own rebasing,
  // which a change of the page's range asks of each series.
  // Three quarters more at the front: 1989Q2 .. 1991Q4.
  page_->setRange(quarters(k19900101 - 275, 11));
  ASSERT_EQ(page_->range().obsCount(), 11);
  ASSERT_EQ(s->rebaseToPageRange(old), 1);
  // Three quarters come before 1990Q1, so "a" moves from cell 0 to cell 3 and the new front cells
  // are empty.
  EXPECT_EQ(textsOf(*s), (std::vector<std::string>{"", "", "", "a", "b", "c", "d", "e", "f", "g", "h"}));
  EXPECT_EQ(s->rowCount(), 11);
  // Then the last four quarters only.
  const vsample longer = page_->range();
  // 365 days after 1990-01-01 is 1991-01-01, so the page keeps 1991Q1 to 1991Q4. Those were cells
  // 7 to 10 of the longer range, which hold "e" to "h".
  page_->setRange(quarters(k19900101 + 365, 4));
  ASSERT_EQ(s->rebaseToPageRange(longer), 1);
  EXPECT_EQ(textsOf(*s), (std::vector<std::string>{"e", "f", "g", "h"}));
}

TEST_F(AlphaPage, ShiftedCopiesAndShiftsBeyondThePage) {
  seriesAlpha* s = alpha("X", {"a", "b", "c", "d", "e", "f", "g", "h"});
  ASSERT_NE(s, nullptr);
  // A setting is changed before the shifted copies are made, so the later check shows that the
  // display format travels with the texts.
  s->displayFormatRecord()->settings[1] = 2;
  const auto lag = seriesAlpha::constructShifted(*s, -1);
  // Cell i of the copy takes cell i + shift of the source. With -1, cell 0 would need cell -1 and
  // stays empty, and cell 1 gets "a"; with 2, cell 0 gets "c" and the last two cells are empty.
  EXPECT_EQ(textsOf(*lag), (std::vector<std::string>{"", "a", "b", "c", "d", "e", "f", "g"}));
  EXPECT_EQ(lag->displayFormat().settings[1], 2);
  const auto lead = seriesAlpha::constructShifted(*s, 2);
  EXPECT_EQ(textsOf(*lead), (std::vector<std::string>{"c", "d", "e", "f", "g", "h", "", ""}));
  // A shift of 8 either way equals the length of the series, the first at which no text is left.
  // Shifts of 20 go well past it and must give the same empty cells without an error.
  for (const int32_t shift : {-8, 8, -20, 20}) {
    SCOPED_TRACE(shift);
    const auto far = seriesAlpha::constructShifted(*s, shift);
    EXPECT_EQ(textsOf(*far), std::vector<std::string>(8, ""));
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(AlphaPage, ReordersMovesCountsAndCopies) {
  seriesAlpha* s = alpha("X", {"d", "", "b", "a", "", "c", "e", "f"});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->countNonMissing(nullptr), 6.0) << "empty texts are missing";
  EXPECT_TRUE(s->isNAAt(1));
  // Numbers stored as their text; NA as the empty text.
  ASSERT_EQ(s->setTextFromNumber(4, 3, s->displayFormat().numberWord), 1);
  EXPECT_EQ(s->textAt(4), "3");
  // The cell holds "3" at this point, so storing NA has to clear a text and not merely leave an
  // empty cell alone.
  ASSERT_EQ(s->setTextFromNumber(4, NA, s->displayFormat().numberWord), 1);
  EXPECT_TRUE(s->isNAAt(4));
  // Entry i names the old row that moves to row i: row 0 takes old row 3, "a", row 1 takes old row
  // 2, "b", and the empty rows 1 and 4 end up last.
  std::vector<int32_t> order = {3, 2, 5, 0, 6, 7, 1, 4};
  ASSERT_EQ(s->reorderBySort(IntVector::overData(order.data(), 8)), 1);
  EXPECT_EQ(textsOf(*s), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "", ""}));
  std::vector<int32_t> shortOrder = {0, 1};
  // The order must cover all eight rows, so one with two entries is refused.
  EXPECT_EQ(s->reorderBySort(IntVector::overData(shortOrder.data(), 2)), 0);
  EXPECT_THAT(0, HasPendingError(kMatrixSizeError));
  threadErrorClear();
  std::vector<int32_t> from = {0, 1};
  std::vector<int32_t> to = {1, 0};
  // This swaps rows 0 and 1, so the rows read and the rows written overlap. Copying one row
  // straight over the other would lose a text before it had been moved.
  ASSERT_EQ(s->moveBySorts(IntVector::overData(from.data(), 2), IntVector::overData(to.data(), 2)), 1);
  EXPECT_EQ(textsOf(*s), (std::vector<std::string>{"b", "a", "c", "d", "e", "f", "", ""}));
  std::vector<int32_t> three = {0, 1, 2};
  // The two lists pair up entry by entry, so lengths 2 and 3 are refused.
  EXPECT_EQ(s->moveBySorts(IntVector::overData(from.data(), 2), IntVector::overData(three.data(), 3)), 0);
  EXPECT_THAT(0, HasPendingError(500));
  threadErrorClear();

  auto* copy = dynamic_cast<seriesAlpha*>(s->copy(vstring("Y")));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(page_->findObject(vstring("Y"), typecode::kAlpha, false), copy);
  EXPECT_EQ(textsOf(*copy), textsOf(*s));
  (void)copy->setTextAt(0, "zz", true);
  EXPECT_EQ(s->textAt(0), "b") << "the copy has cells of its own";
}

// Alpha vectors.

TEST(AlphaVectors, IndexChecksConcatenationAndRefusals) {
  TestPage page;
  threadErrorClear();
  auto* v = new vecAlpha(3, 0);
  ASSERT_TRUE(v->rename(vstring("SV"), true, true));
  EXPECT_EQ(v->typeCode(), typecode::kStringVector);
  EXPECT_EQ(v->rowCount(), 3);
  // The arguments are the column and then the row, both from 0, so this is the last of the three
  // rows.
  EXPECT_TRUE(v->isValidCell(0, 2, true));
  EXPECT_FALSE(v->isValidCell(1, 0, true)) << "column 1 is refused even for a valid row";
  EXPECT_THAT(0, HasPendingError(kInvalidIndexFor));
  // The message gives the row first and counts from 1, so column 1 with row 0 is reported as
  // (1,2).
  EXPECT_EQ(str(threadErrorRecord().subject), "(1,2)");
  EXPECT_EQ(str(threadErrorRecord().detail), "vecAlpha SV");
  threadErrorClear();

  // With no target given, the result is a new vector that the caller owns. The source texts are
  // empty, so the prefix alone remains and the width is 2.
  std::unique_ptr<vecAlpha> prefixed(v->prefixAll("id", nullptr));
  ASSERT_NE(prefixed, nullptr);
  EXPECT_EQ(textsOf(*prefixed), (std::vector<std::string>{"id", "id", "id"}));
  EXPECT_EQ(prefixed->cellWidth(), 2);
  (void)v->setElementText(0, "a");
  (void)v->setElementText(2, "ccc");
  std::unique_ptr<vecAlpha> suffixed(v->suffixAll("_x", nullptr));
  EXPECT_EQ(textsOf(*suffixed), (std::vector<std::string>{"a_x", "_x", "ccc_x"}));
  // The vector is both the left operand and the target, so its old texts must still be there when
  // the new ones are put together: "ccc" and "ccc_x" give "cccccc_x". The target is also what is
  // returned.
  EXPECT_EQ(v->concatenate(*suffixed, v), v) << "into itself";
  EXPECT_EQ(textsOf(*v), (std::vector<std::string>{"aa_x", "_x", "cccccc_x"}));
  vecAlpha four(4, 1);
  // Vectors of 3 and 4 rows do not pair up, so the result is null and the error is kSizeMismatch.
  EXPECT_EQ(v->concatenate(four, nullptr), nullptr);
  EXPECT_THAT(0, HasPendingError(errorcode::kSizeMismatch));
  threadErrorClear();

  v->resize(5);
  EXPECT_EQ(textsOf(*v), (std::vector<std::string>{"aa_x", "_x", "cccccc_x", "", ""}));
  v->resize(2);
  EXPECT_EQ(textsOf(*v), (std::vector<std::string>{"aa_x", "_x"}));
  // The width follows the new text: 4 for "same", although the earlier "cccccc_x" needed 8.
  v->fillWith("same");
  EXPECT_EQ(v->cellWidth(), 4);
  EXPECT_EQ(textsOf(*v), (std::vector<std::string>{"same", "same"}));
  // Assigning takes over the size too, so the vector of four rows ends up with two.
  four.assignFrom(*v);
  EXPECT_EQ(textsOf(four), textsOf(*v));

  // The numeric operations of the matrix root refuse texts.
  v->fill(1.0);
  EXPECT_THAT(0, HasPendingError(kBadArgumentToFunction));
  // The three refusals leave the same code. Without clearing in between, a later check would pass
  // on an error left by an earlier call.
  threadErrorClear();
  EXPECT_EQ(v->elementAddress(0, 0), nullptr);
  EXPECT_THAT(0, HasPendingError(kBadArgumentToFunction));
  threadErrorClear();
  EXPECT_EQ(v->resizeFill(1, 2, 0.0, false), 0);
  EXPECT_THAT(0, HasPendingError(kBadArgumentToFunction));
  threadErrorClear();
}

// Opens a file of its own for the records and reads them back through the general record builder,
// so the tests cover what was stored and not just the object in memory.
class AlphaVectorRecords : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "alpha_vector.bin"));
  }
  // The caller owns the object built; the pointer is null when the record is refused.
  std::unique_ptr<object> read(const ObjRef& ref) {
    return std::unique_ptr<object>(buildRecordObject(file_, ref, nullptr));
  }
  // A record 115 of the width and count over `cells`.
  ObjRef written(int16_t width, int32_t count, const std::string& cells) {
    // The head is a 16-bit width followed by a 32-bit count, low byte first. It is put together by
    // hand so that values a vector would not have can be stored: 1001 becomes E9 03, and a count
    // of -1 becomes four bytes FF.
    uint8_t fixed[6];
    fixed[0] = static_cast<uint8_t>(width & 0xFF);
    fixed[1] = static_cast<uint8_t>((width >> 8) & 0xFF);
    for (int k = 0; k < 4; ++k)
      fixed[2 + k] = static_cast<uint8_t>((static_cast<uint32_t>(count) >> (8 * k)) & 0xFF);
    ObjRef ref;
    (void)file_.writeRecord(ref, recordtype::kAlphaVector, fixed, 6, cells.data(),
                            static_cast<int32_t>(cells.size()));
    return ref;
  }

  workIOFile file_;
};

TEST_F(AlphaVectorRecords, SavedNarrowedToTheLongestText) {
  vecAlpha v(3, 80);
  (void)v.setElementText(1, "twelve chars");
  ObjRef ref;
  v.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, recordtype::kAlphaVector);
  // Six bytes of head and three cells of 12, the length of "twelve chars", make 42 bytes. At the
  // vector's own width of 80 it would be 246.
  EXPECT_EQ(ref.size, 6 + 3 * 12);
  const std::unique_ptr<object> back = read(ref);
  auto* w = dynamic_cast<vecAlpha*>(back.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cellWidth(), 12);
  EXPECT_EQ(textsOf(*w), (std::vector<std::string>{"", "twelve chars", ""}));

  vecAlpha empty(4, 80);
  ObjRef emptyRef;
  empty.write(file_, emptyRef);
  const std::unique_ptr<object> emptyBack = read(emptyRef);
  auto* e = dynamic_cast<vecAlpha*>(emptyBack.get());
  ASSERT_NE(e, nullptr);
  // With no text to measure, the saved width stops at 1 and not at 0, and the four empty cells are
  // kept.
  EXPECT_EQ(e->cellWidth(), 1);
  EXPECT_EQ(e->cellCount(), 4);
}

TEST_F(AlphaVectorRecords, DamagedRecordsMakeNothing) {
  struct Case {
    const char* what;
    ObjRef ref;
  };
  // The head of a record must agree with the bytes behind it. Width 4 with count 3 needs 12 bytes
  // where 8 are stored, and 1000 times 0x7FFFFFFF does not fit 32 bits, so a product taken in 32
  // bits could pass for a small size.
  const Case cases[] = {
      {"width above 1000", written(1001, 1, std::string(1001, 'a'))},
      {"negative width", written(-3, 1, "abc")},
      {"negative count", written(2, -1, "ab")},
      {"cells beyond the record", written(4, 3, "abcdabcd")},
      {"a huge count", written(1000, 0x7FFFFFFF, "abc")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    EXPECT_EQ(read(c.ref), nullptr);
    EXPECT_THAT(0, HasPendingError(502));
  }
  threadErrorClear();
  // The same helper with a head that fits, 2 times 2 for four bytes, gives a vector. The refusals
  // above therefore come from the damaged values and not from the way the records are written.
  const std::unique_ptr<object> good = read(written(2, 2, "abcd"));
  auto* v = dynamic_cast<vecAlpha*>(good.get());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(textsOf(*v), (std::vector<std::string>{"ab", "cd"}));
}

// MAKEMAP.

class MakeMap : public AlphaPage {
 protected:
  // Looks the series up by name and type and copies its values. A missing series records a failure
  // and gives an empty list, so the caller's comparison fails too and nothing is read through a
  // null pointer.
  std::vector<double> codesOf(const char* name) {
    auto* s = dynamic_cast<series*>(page_->findObject(vstring(name), typecode::kSeries, false));
    EXPECT_NE(s, nullptr) << name;
    if (s == nullptr) return {};
    return std::vector<double>(s->elementSpan().begin(), s->elementSpan().end());
  }
  // label -> code of the map's entries from position 2.
  std::vector<std::pair<std::string, double>> entriesOf(const char* name) {
    auto* m = dynamic_cast<ValMap*>(page_->findObject(vstring(name), typecode::kValueMap, false));
    EXPECT_NE(m, nullptr) << name;
    std::vector<std::pair<std::string, double>> out;
    if (m == nullptr) return out;
    for (int32_t e = 2; e < m->entryCount(); ++e) {
      out.emplace_back(str(m->entry(e).label), m->entry(e).low);
      EXPECT_EQ(m->entry(e).kind, valkind::kSingle);
      // The value text of an entry has to be its code written as a whole number, "3" for code 3.
      EXPECT_EQ(str(m->entry(e).valueText), std::to_string(static_cast<int>(m->entry(e).low)));
    }
    return out;
  }

  testing::ScopedScriptedUi ui_;
};

// Compares codes exactly, with NAN in the expected list standing for a missing value. Missing
// values need a test of their own because NaN is not equal even to itself.
MATCHER_P(CodesAre, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (size_t i = 0; i < arg.size(); ++i) {
    const bool na = std::isnan(expected[i]);
    // Fails when just one side is missing, or when both are present and differ.
    if (na != isNA(arg[i]) || (!na && arg[i] != expected[i])) return false;
  }
  return true;
}

TEST_F(MakeMap, DefaultNamesAndCodesInBothOrders) {
  seriesAlpha* city = alpha("CITY", {"Paris", "", "Berlin", "Rome", "Paris", "Athens", "", "Rome"});
  ASSERT_NE(city, nullptr);
  // The dialog comes up with the default names and is confirmed as it stands.
  ui_->expectAlphaToNum(ui::AlphaToNumRequest{nullptr, "CITY_SER", "CITY_MAP", ui::kCodesAlphabetical});
  // An empty name string brings up the dialog, whose scripted answer confirms the suggested names
  // and the alphabetical order.
  ASSERT_EQ(city->makeValueMap(vstring(), {}), 1);
  ASSERT_EQ(ui_->alphaToNumRequests().size(), 1u);
  EXPECT_EQ(ui_->alphaToNumRequests()[0].seriesName, "CITY_SER");
  EXPECT_EQ(ui_->alphaToNumRequests()[0].mapName, "CITY_MAP");
  using Entries = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(entriesOf("CITY_MAP"), (Entries{{"Athens", 1}, {"Berlin", 2}, {"Paris", 3}, {"Rome", 4}}));
  // The codes follow the sorted labels, so "Paris" is 3 in rows 0 and 4. The empty texts in rows 1
  // and 6 get no map entry and become missing values.
  EXPECT_THAT(codesOf("CITY_SER"), CodesAre(std::vector<double>{3, NAN, 2, 4, 3, 1, NAN, 4}));
  auto* codes = dynamic_cast<series*>(page_->findObject(vstring("CITY_SER"), typecode::kSeries, false));
  EXPECT_EQ(str(codes->valMapName()), "CITY_MAP");
  EXPECT_NE(codes->valMap(), nullptr);

  // The option N numbers the texts as they first appear: Paris is in row 0, Berlin in row 2, Rome
  // in row 3 and Athens in row 5, so they get 1 to 4 in that order.
  const vstring byAppearance[] = {vstring("N")};
  ASSERT_EQ(city->makeValueMap(vstring("C2 M2"), byAppearance), 1);
  EXPECT_EQ(entriesOf("M2"), (Entries{{"Paris", 1}, {"Berlin", 2}, {"Rome", 3}, {"Athens", 4}}));
  EXPECT_THAT(codesOf("C2"), CodesAre(std::vector<double>{1, NAN, 2, 3, 1, 4, NAN, 3}));
  EXPECT_EQ(ui_->alphaToNumRequests().size(), 1u) << "both names given: no dialog";

  // Two distinct texts are coded from 0.
  seriesAlpha* two = alpha("SEX", {"m", "f", "m"});
  ASSERT_EQ(two->makeValueMap(vstring("SEXN SEXMAP"), {}), 1);
  // The order is still alphabetical: "m" appears first, yet "f" gets 0.
  EXPECT_EQ(entriesOf("SEXMAP"), (Entries{{"f", 0}, {"m", 1}}));
}

TEST_F(MakeMap, NamesErrorsAndUnnamedMaps) {
  seriesAlpha* longName = alpha("ABCDEFGHIJKLMNOPQRST", {"x", "y"});
  ASSERT_NE(longName, nullptr);
  ui_->expectAlphaToNum(std::nullopt);
  EXPECT_EQ(longName->makeValueMap(vstring(), {}), 0) << "cancelled";
  ASSERT_EQ(ui_->alphaToNumRequests().size(), 1u);
  // The suggestion keeps the first 17 of the 20 letters, so the name with its suffix has 21
  // characters.
  EXPECT_EQ(ui_->alphaToNumRequests()[0].seriesName, "ABCDEFGHIJKLMNOPQ_SER");

  seriesAlpha* city = alpha("CITY", {"Oslo", "", "Lima"});
  // In a program the names must be given.
  commandProcessorState().programRunning = true;
  EXPECT_EQ(city->makeValueMap(vstring("ONLYSERIES"), {}), 0);
  EXPECT_THAT(0, HasPendingError(80));
  // The flag is program-wide state, so it is put back before the checks that depend on the dialog.
  commandProcessorState().programRunning = false;
  threadErrorClear();
  // Without a main frame (a headless run) likewise.
  ui_->setMainFrameVisible(false);
  EXPECT_EQ(city->makeValueMap(vstring(), {}), 0);
  EXPECT_THAT(0, HasPendingError(80));
  ui_->setMainFrameVisible(true);
  threadErrorClear();

  // The name for the new series is that of the source itself. The call is refused before the map
  // is made, and the error names CITY.
  EXPECT_EQ(city->makeValueMap(vstring("CITY SOMEMAP"), {}), 0);
  EXPECT_THAT(0, HasPendingError(8));
  EXPECT_EQ(str(threadErrorRecord().subject), "CITY");
  threadErrorClear();
  EXPECT_EQ(page_->findObject(vstring("SOMEMAP"), 0, false), nullptr) << "nothing made";

  // The map name cleared in the dialog: codes without a map.
  ui_->expectAlphaToNum(ui::AlphaToNumRequest{nullptr, "cityn", "", ui::kCodesAlphabetical});
  ASSERT_EQ(city->makeValueMap(vstring(), {}), 1);
  // Two distinct texts are coded from 0 in alphabetical order, so "Lima" is 0 and "Oslo" is 1. The
  // page has eight rows, and the five never filled are missing like the empty row 1. The name
  // typed as "cityn" is found as CITYN.
  EXPECT_THAT(codesOf("CITYN"), CodesAre(std::vector<double>{1, NAN, 0, NAN, NAN, NAN, NAN, NAN}));
  auto* codes = dynamic_cast<series*>(page_->findObject(vstring("CITYN"), typecode::kSeries, false));
  EXPECT_EQ(codes->valMap(), nullptr);
  EXPECT_TRUE(codes->valMapName().isEmpty());
  // The map name only: a map and no series.
  ui_->expectAlphaToNum(ui::AlphaToNumRequest{nullptr, "", "ONLYMAP", ui::kCodesAlphabetical});
  ASSERT_EQ(city->makeValueMap(vstring(), {}), 1);
  EXPECT_NE(page_->findObject(vstring("ONLYMAP"), typecode::kValueMap, false), nullptr);

  // All eight cells are empty, so there is no text to code.
  seriesAlpha* blank = alpha("BLANK", {});
  EXPECT_EQ(blank->makeValueMap(vstring("BS BM"), {}), 0);
  EXPECT_THAT(0, HasPendingError(kAlphaHasNoData));
  threadErrorClear();
  EXPECT_EQ(page_->findObject(vstring("BM"), 0, false), nullptr) << "the map that failed is deleted";
  EXPECT_EQ(page_->findObject(vstring("BS"), 0, false), nullptr);
}

TEST_F(MakeMap, ManyDistinctTextsAskBeforeGoingOn) {
  // Each row gets a text of its own, which makes 1002 distinct ones and takes the series past the
  // limit of 1000.
  usePage(1002);
  std::vector<std::string> texts;
  for (int32_t i = 0; i < 1002; ++i) texts.push_back("t" + std::to_string(i));
  seriesAlpha* many = alpha("MANY", texts);
  ASSERT_NE(many, nullptr);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_EQ(many->makeValueMap(vstring("MS MM"), {}), 0);
  // Answering No gives the result 0 without an error, so a caller cannot take 0 alone as a sign of
  // a pending error.
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(ui_->shownMessages()[0].text,
            "Series contains more than 1000 unique values.\n Are you sure you wish to make a value map?");
  EXPECT_EQ(page_->findObject(vstring("MM"), 0, false), nullptr);
  EXPECT_EQ(page_->findObject(vstring("MS"), 0, false), nullptr);
  // A program is never asked.
  commandProcessorState().programRunning = true;
  const vstring byAppearance[] = {vstring("N")};
  EXPECT_EQ(many->makeValueMap(vstring("MS MM"), byAppearance), 1);
  commandProcessorState().programRunning = false;
  EXPECT_EQ(ui_->shownMessages().size(), 1u);
  // The last row holds "t1001", the 1002nd text to appear. In alphabetical order it would stand
  // much further forward, so this value also shows that N was followed.
  EXPECT_EQ(codesOf("MS").back(), 1002.0) << "codes from 1 by appearance";
}

// Sorts by an alpha key and a numeric key, against a stable sort by the two
// keys composed (lower-case letters collate as their bytes do).
TEST_F(AlphaPage, SortsByAlphaAndNumericKeys) {
  usePage(12);
  seriesAlpha* s =
      alpha("K", {"pear", "", "apple", "pear", "fig", "", "apple", "fig", "pear", "apple", "", "fig"});
  ASSERT_NE(s, nullptr);
  // Entries 2 and 6 agree in both keys, as do 7 and 11, 0 and 8, and 1 and 5, so the tie rule is
  // put to use. The NA in entry 3 tests where missing numbers go.
  const std::vector<double> numbers = {3, 1, 2, NA, 1, 1, 2, 0, 3, -1, 5, 0};
  for (const bool descending : {false, true}) {
    SCOPED_TRACE(descending);
    MultiKeySort sort = MultiKeySort::fromCount(12, false);
    // The key added first decides, and the numbers matter only among equal texts. The direction
    // applies to the texts alone; the numbers ascend in both passes.
    sort.addAlphaKey(*s, descending, kTiesByEntry);
    sort.addKeyArray(numbers.data(), false, kTiesByEntry);
    ASSERT_EQ(currentThreadErrorCode(), 0);

    std::vector<int32_t> expected(12);
    // Starting from entry order, the stable sort leaves full ties in that order, which is what
    // kTiesByEntry has to give.
    std::iota(expected.begin(), expected.end(), 0);
    auto textRank = [&](int32_t e) { return std::string(s->textAt(e)); };
    std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
      const std::string x = textRank(a);
      const std::string y = textRank(b);
      if (x != y) {
        // The texts differ, so just one of them is empty here. It goes first when ascending and
        // last when descending.
        if (x.empty() || y.empty()) return descending ? y.empty() : x.empty();
        return descending ? x > y : x < y;
      }
      const bool xn = isNA(numbers[a]);
      const bool yn = isNA(numbers[b]);
      // A missing number comes before any present one, so entry 3 leads the "pear" group. Two
      // missing numbers count as equal, which keeps the ordering strict as std::stable_sort
      // requires.
      if (xn || yn) return xn && !yn;
      return numbers[a] < numbers[b];
    });
    std::vector<int32_t> got(12);
    for (int32_t p = 0; p < 12; ++p) got[p] = sort.entryAt(p);
    // Ascending, this is 1, 5, 10, 9, 2, 6, 7, 11, 4, 3, 0, 8: the empty texts, then apple, fig
    // and pear, each group by its numbers.
    EXPECT_EQ(got, expected);
    EXPECT_EQ(sort.runCount(1), 4) << "three texts and the empty one";
    EXPECT_EQ(compareSeriesObservations(*s, 2, 4), -1) << "apple before fig";
    EXPECT_EQ(compareSeriesObservations(*s, 1, 2), -1) << "the empty text below all";
    EXPECT_EQ(compareSeriesObservations(*s, 1, 5), 0);
  }
}

}  // namespace
}  // namespace tamrix
