// Value maps: value texts and their kinds, overlaps, lookups, label
// specifications, the record form, and the link between maps and series.

#include "data/valmap/value_map.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/value_map_groups.h"
#include "sets/lists/var_list.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestPage;

// Compares bit patterns instead of values: a NaN equals itself here, while 0.0 and -0.0 differ,
// the reverse of what == answers.
bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Feeds each text to parseValueText and checks both bounds and the kind. A text that is no number
// or well-formed interval is no error: it comes out as plain text with ValMapNoValue in both
// bounds.
TEST(ValueText, KindsAndBounds) {
  struct Case {
    const char* text;
    int32_t kind;
    double low;
    double high;
  };
  const double none = ValMapNoValue;
  // Reversed bounds are put in order and a bracket travels with its number: "[9,1)" includes 9 and
  // excludes 1, so it becomes low 1, high 9, closed above. "[5,5]" shrinks to the single number 5,
  // while "(5,5)" holds no number at all and stays text.
  const Case cases[] = {
      {"(5,5)", valkind::kText, none, none},
      {"[5,5]", valkind::kSingle, 5, 5},
      {"[9,1]", valkind::kClosed, 1, 9},
      {"[9,1)", valkind::kClosedAbove, 1, 9},  // each bracket stays with its number
      {"[-inf, 0]", valkind::kClosedAbove, ValMapMinusInf, 0},
      {"[0,+INF]", valkind::kClosedBelow, 0, ValMapPlusInf},
      {"(1,2)", valkind::kOpen, 1, 2},
      {" 2.5 ", valkind::kSingle, 2.5, 2.5},
      {"-1e3", valkind::kSingle, -1000, -1000},
      {"inf", valkind::kSingle, ValMapPlusInf, ValMapPlusInf},
      {"NA", valkind::kText, none, none},
      {"male", valkind::kText, none, none},
      {"[1,x]", valkind::kText, none, none},
      {"[1,2", valkind::kText, none, none},
      {"", valkind::kText, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The bounds start at 0, which differs from ValMapNoValue, so the text cases also prove that
    // the parser writes both bounds when it finds no number.
    double low = 0;
    double high = 0;
    int32_t kind = 0;
    parseValueText(vstring(c.text), low, high, kind);
    EXPECT_EQ(kind, c.kind);
    EXPECT_TRUE(sameBits(low, c.low)) << low;
    EXPECT_TRUE(sameBits(high, c.high)) << high;
  }
  // The exact bit pattern is pinned as well as the decimal value, because EXPECT_DOUBLE_EQ accepts
  // neighbours up to 4 units in the last place and would let a slightly different constant
  // through.
  EXPECT_EQ(std::bit_cast<uint64_t>(ValMapNoValue), 0x2B66FA286BC9DFF2u);
  EXPECT_DOUBLE_EQ(ValMapNoValue, 1.31313131e-99);
}

// A new ValMap already holds the blank entry at index 0 and the NA entry at index 1, so the first
// pair given to add() lands at index 2. The index numbers in the tests below count on that.
class ValueMaps : public testing::ThreadErrorFixture {
 protected:
  // A failed ASSERT_TRUE leaves this helper but not the test that called it, so after a refused
  // pair the later index checks of that test are off by one as well.
  void add(ValMap& map, const char* value, const char* label) {
    ASSERT_TRUE(map.addEntry(vstring(value), vstring(label), false, false)) << value;
  }
};

TEST_F(ValueMaps, FixedEntriesAnswerBlankAndNA) {
  ValMap map;
  ASSERT_EQ(map.entryCount(), 2);
  EXPECT_EQ(str(map.entry(1).valueText), "XXXXXXXX");
  EXPECT_EQ(str(map.entry(1).label), "NA");
  map.rebuildIndexes();
  // NA is answered by the fixed entry at index 1. Ordinary numbers get -1 from a map without user
  // entries, so neither fixed entry acts as a numeric range.
  EXPECT_EQ(map.findNumericEntry(NA), 1);
  EXPECT_EQ(map.findNumericEntry(0.0), -1);
  EXPECT_EQ(map.findNumericEntry(1e300), -1);
  EXPECT_EQ(map.findTextEntry(vstring("")), 0);
  // Text made up of blanks counts as blank and finds entry 0, just as the empty text does.
  EXPECT_EQ(map.findTextEntry(vstring("   ")), 0);
  EXPECT_EQ(map.findTextEntry(vstring("a")), -1);
  EXPECT_EQ(map.findTextEntry(vstring("XXXXXXXX")), -1) << "the NA placeholder is out of reach";
}

// An entry whose numbers are already covered by an earlier one is still accepted, but it gets the
// kText bit on top of its numeric kind. It then takes no part in number lookups and can be reached
// by its text.
TEST_F(ValueMaps, OverlappingEntryIsBlockedAndFoundAsText) {
  ValMap map;
  add(map, "[1,5]", "low");
  add(map, "3", "three");
  map.rebuildIndexes();
  EXPECT_EQ(map.entry(2).kind, valkind::kClosed);
  EXPECT_EQ(map.entry(3).kind, valkind::kSingle | valkind::kText);
  // 3 lies in both [1,5] and the blocked single value 3. The number lookup gives the interval at
  // index 2, the text lookup "3" gives index 3.
  EXPECT_EQ(map.findNumericEntry(3.0), 2);
  EXPECT_EQ(map.findTextEntry(vstring("3")), 3);
  EXPECT_EQ(map.findTextEntry(vstring("[1,5]")), 2);

  // Open ends are moved inwards: (1,2) and [2,3] share no number.
  ValMap open;
  add(open, "(1,2)", "a");
  add(open, "[2,3]", "b");
  EXPECT_EQ(open.entry(3).kind, valkind::kClosed);
  EXPECT_FALSE(open.entry(2).overlaps(open.entry(3)));
  // The copy is changed, not the entry in the map: with low at 1.5 the interval [1.5,3] shares
  // numbers such as 1.7 with (1,2), so the two overlap.
  ValLabel touching = open.entry(3);
  touching.low = 1.5;
  EXPECT_TRUE(open.entry(2).overlaps(touching));
}

// Both intervals leave out 20, so the single value 20 fits between them without being blocked. The
// cases then probe each bound from both sides, such as 40, which (40, inf) excludes.
TEST_F(ValueMaps, NumericAndTextLookups) {
  ValMap map;
  add(map, "[10,20)", "teens");
  add(map, "(20,30]", "twenties");
  add(map, "20", "twenty");
  add(map, "-5", "minus five");
  add(map, "(40, inf)", "old");
  add(map, "Apple", "fruit");
  // This entry is the two-letter text NA and stands apart from the fixed NA entry: the number NA
  // still answers the label "NA", while the text "NA" answers "text NA".
  add(map, "NA", "text NA");
  map.rebuildIndexes();
  struct Case {
    double x;
    const char* label;  // null: no entry
  };
  const Case cases[] = {{10, "teens"},    {19.999, "teens"}, {20, "twenty"},     {20.5, "twenties"},
                        {30, "twenties"}, {30.5, nullptr},   {-5, "minus five"}, {-4, nullptr},
                        {40, nullptr},    {1e200, "old"},    {NA, "NA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const int32_t found = map.findNumericEntry(c.x);
    if (c.label == nullptr) {
      EXPECT_EQ(found, -1);
    } else {
      // This has to be fatal: with -1 the next line would index the map out of range.
      ASSERT_GE(found, 0);
      EXPECT_EQ(str(map.entry(found).label), c.label);
    }
  }
  EXPECT_EQ(str(map.entry(map.findTextEntry(vstring(" Apple "))).label), "fruit") << "trimmed";
  EXPECT_EQ(map.findTextEntry(vstring("apple")), -1) << "texts equal without case are told apart";
  EXPECT_EQ(str(map.entry(map.findTextEntry(vstring("NA"))).label), "text NA");
  EXPECT_EQ(str(map.entry(map.findTextEntry(vstring("(20,30]"))).label), "twenties");
  EXPECT_EQ(map.findEntryByValueText(vstring("apple")), -1) << "exact";

  double x = 0;
  EXPECT_TRUE(map.numberForLabel("minus five", x));
  EXPECT_EQ(x, -5);
  // A refused call overwrites the output with NA, so the -5 left by the call before does not
  // survive in x.
  EXPECT_FALSE(map.numberForLabel("teens", x)) << "an interval has no single number";
  EXPECT_TRUE(isNA(x));
  vstring text;
  EXPECT_EQ(map.valueTextForLabel("fruit", text), 1);
  EXPECT_EQ(str(text), "Apple");
}

TEST_F(ValueMaps, NumericOnlyAndNoNumericValues) {
  ValMap map;
  // On a new map both questions are answered with 1, since each looks at user entries and there
  // are none. A 1 from isNumericOnly therefore does not prove that the map has a number.
  EXPECT_EQ(map.isNumericOnly(), 1) << "blank and NA entries only";
  EXPECT_EQ(map.hasNoNumericValues(), 1) << "the fixed entries do not count";
  add(map, "x", "text");
  EXPECT_EQ(map.hasNoNumericValues(), 1);
  EXPECT_EQ(map.isNumericOnly(), 0);
  ValMap numbers;
  add(numbers, "1", "one");
  EXPECT_EQ(numbers.isNumericOnly(), 1);
  EXPECT_EQ(numbers.hasNoNumericValues(), 0);
  EXPECT_EQ(numbers.isPlaceholderNA(2), 0);
  EXPECT_EQ(numbers.isPlaceholderNA(1), 0) << "NA bounds are not the placeholder value";
  add(numbers, "[2,3]", "range");
  // An interval is numeric but not a single number, and one such entry is enough to turn the
  // answer to 0.
  EXPECT_EQ(numbers.isNumericOnly(), 0);
}

// A label carried by two entries cannot be turned back into one value, so the lookup answers -1 as
// if the label were absent, and numberForLabel sets NA.
TEST_F(ValueMaps, AmbiguousLabelsAnswerNothing) {
  ValMap map;
  add(map, "1", "same");
  add(map, "2", "same");
  EXPECT_EQ(map.findEntryByLabel("same", false), -1);
  double x = 0;
  EXPECT_FALSE(map.numberForLabel("same", x));
  EXPECT_TRUE(isNA(x));
  add(map, "b", "text only");
  // Index 4 follows from the two fixed entries and the two "same" entries before it. With the
  // second argument true the entry is passed over, because its value "b" is text.
  EXPECT_EQ(map.findEntryByLabel("text only", false), 4);
  EXPECT_EQ(map.findEntryByLabel("text only", true), -1);
}

TEST_F(ValueMaps, AddEntryRefusals) {
  ValMap map;
  add(map, "1", "one");
  struct Case {
    const char* value;
    const char* label;
    int32_t error;
    const char* detail;
  };
  // " 1 " is trimmed before the duplicate check, so it clashes with "1" and the error names the
  // trimmed text. The empty value clashes with the fixed blank entry, which the error calls
  // "<blank>". The last value contains the three characters \",\", which a value text may not
  // hold.
  const Case cases[] = {
      {"2", "", kLabelIsBlank, ""},
      {" 1 ", "uno", kLabelAlreadyExists, "1"},
      {"", "blank", kLabelAlreadyExists, "<blank>"},
      {"a\",\"b", "comma", kValueTextHasSeparator, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Cleared in every round, so that the error checked below was raised by this case and not left
    // over from the one before.
    threadErrorClear();
    EXPECT_FALSE(map.addEntry(vstring(c.value), vstring(c.label), false, false));
    EXPECT_THAT(0, HasPendingError(c.error));
    EXPECT_EQ(str(threadErrorRecord().detail), c.detail);
    EXPECT_EQ(map.entryCount(), 3) << "the map is unchanged";
  }
  threadErrorClear();
  // With the third argument true the same clash is no error: the entry keeps its index 2 and takes
  // the new label.
  EXPECT_TRUE(map.addEntry(vstring("1"), vstring("uno"), true, false));
  EXPECT_EQ(str(map.entry(2).label), "uno");
}

TEST_F(ValueMaps, LabelSpecifications) {
  ValMap map;
  // The text is read as pairs of value and label, with quotes around parts that are empty or
  // contain blanks. These are four pairs, the last of which labels the blank value that each map
  // already has.
  const vstring spec("1 \"One\" 2 \"Two\" [3,9] many \"\" \"no answer\"");
  EXPECT_FALSE(map.applyLabelSpecification(spec, false, false));
  EXPECT_THAT(0, HasPendingError(kLabelAlreadyExists));
  EXPECT_EQ(str(threadErrorRecord().detail), "<blank> in valmap label specification: '" + str(spec) + "'");
  // The two fixed entries plus the pairs for 1, 2 and [3,9] make 5. The fourth pair is refused
  // because replacing is off.
  ASSERT_EQ(map.entryCount(), 5) << "pairs before the failing one stay";
  EXPECT_EQ(str(map.entry(2).label), "One");
  EXPECT_EQ(map.entry(4).kind, valkind::kClosed);
  // The order holds 1, 2 and [3,9]; the blank and NA entries are not part of it.
  EXPECT_EQ(map.numericOrder().size(), 3u) << "rebuilt despite the error";
  threadErrorClear();

  // The same specification runs through when replacing is on, and its last pair relabels entry 0
  // instead of adding a second blank entry.
  EXPECT_TRUE(map.applyLabelSpecification(spec, true, false));
  EXPECT_EQ(str(map.entry(0).label), "no answer");
  // The placeholder text XXXXXXXX addresses the fixed NA entry here, although findTextEntry does
  // not reach it. The value 10 has no partner and so gets the label "<blank>"; it lies outside
  // [3,9] and stays numeric.
  EXPECT_TRUE(map.applyLabelSpecification(vstring("XXXXXXXX missing 10"), true, false));
  EXPECT_EQ(str(map.entry(1).label), "missing");
  EXPECT_EQ(str(map.entry(map.entryCount() - 1).label), "<blank>") << "odd token count";
  EXPECT_EQ(map.findNumericEntry(10), map.entryCount() - 1);
}

TEST_F(ValueMaps, SortsKeepFixedEntries) {
  ValMap map;
  add(map, "b", "zulu");
  add(map, "10", "alpha");
  add(map, "(2,3)", "mike");
  add(map, "A", "mike");
  // Mode 0 puts numeric entries first, in order of their numbers, and texts after them: (2,3)
  // comes before 10, which comparing the texts \"10\" and \"(2,3)\" as values would not explain,
  // then A and b.
  map.sortEntries(0);
  EXPECT_EQ(str(map.entry(2).valueText), "(2,3)");
  EXPECT_EQ(str(map.entry(3).valueText), "10");
  EXPECT_EQ(str(map.entry(4).valueText), "A");
  EXPECT_EQ(str(map.entry(5).valueText), "b");
  map.sortEntries(2);
  EXPECT_EQ(str(map.entry(2).label), "alpha");
  EXPECT_EQ(str(map.entry(3).valueText), "(2,3)") << "equal labels by value text";
  EXPECT_EQ(str(map.entry(4).valueText), "A");
  EXPECT_EQ(str(map.entry(0).valueText), "");
  EXPECT_EQ(str(map.entry(1).valueText), "XXXXXXXX");
  // Sorting moves entries to other indexes, so the lookup indexes are rebuilt before a number is
  // looked up again.
  map.rebuildIndexes();
  EXPECT_EQ(str(map.entry(map.findNumericEntry(2.5)).label), "mike");
}

class ValueMapRecords : public ValueMaps {
 protected:
  void SetUp() override {
    ValueMaps::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test works on a file that
    // could not be created.
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "value_map_records.bin"));
  }
  // The caller owns the object that is built. Null means that the record could not be turned into
  // an object, with the reason left as the thread's pending error.
  std::unique_ptr<object> read(const ObjRef& ref) {
    return std::unique_ptr<object>(buildRecordObject(file_, ref, nullptr));
  }

  workIOFile file_;
};

TEST_F(ValueMapRecords, RoundTripKeepsEveryEntry) {
  ValMap map;
  add(map, "[1,5]", "low");
  // The blocked entry is the case to watch: its kind carries both kSingle and kText, and both bits
  // have to come back from the file.
  add(map, "3", "blocked");
  // The character sequence that addEntry refuses in a value is allowed in a label, so the record
  // must bring it back without splitting the label there.
  add(map, "word", "a label with \",\" inside");
  map.setLabel(0, vstring("blank"));
  ObjRef ref;
  map.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, recordtype::kValueMap);
  // The fixed part is a 4-byte count followed by 36 bytes per entry. With two fixed and three user
  // entries that is 4 + 180 = 184 bytes.
  EXPECT_EQ(ref.fixedSize(), 4 + 5 * 36);
  const std::unique_ptr<object> back = read(ref);
  auto* copy = dynamic_cast<ValMap*>(back.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->entryCount(), map.entryCount());
  for (int32_t i = 0; i < map.entryCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(str(copy->entry(i).valueText), str(map.entry(i).valueText));
    EXPECT_EQ(str(copy->entry(i).label), str(map.entry(i).label));
    EXPECT_TRUE(sameBits(copy->entry(i).low, map.entry(i).low));
    EXPECT_TRUE(sameBits(copy->entry(i).high, map.entry(i).high));
    EXPECT_EQ(copy->entry(i).kind, map.entry(i).kind);
  }
  // No rebuildIndexes call comes before these lookups, so a map built from a record must arrive
  // with its indexes ready, including the blocking of entry 3.
  EXPECT_EQ(copy->findNumericEntry(3), 2);
  EXPECT_EQ(copy->findTextEntry(vstring("3")), 3);
}

TEST_F(ValueMapRecords, DamagedRecordsBuildNoMap) {
  // The count written in the record and the number of entries stored are separate arguments, so a
  // record can claim more or fewer entries than it has. Apart from the count, its bytes are zero.
  auto recordOf = [&](int32_t count, int32_t entries) {
    std::vector<uint8_t> bytes(static_cast<size_t>(4 + entries * 36), 0);
    // The count is stored with its lowest byte first: 0x7FFFFFFF becomes FF FF FF 7F, and -1
    // becomes four bytes FF.
    for (int k = 0; k < 4; ++k) bytes[static_cast<size_t>(k)] = static_cast<uint8_t>(count >> (8 * k));
    ObjRef ref;
    (void)file_.writeRecord(ref, recordtype::kValueMap, bytes.data(), static_cast<int32_t>(bytes.size()),
                            nullptr, 0);
    return ref;
  };
  struct Case {
    const char* what;
    ObjRef ref;
  };
  // In the first four cases the count itself is wrong. In the last one count and size agree, and
  // the record is refused because of its texts.
  const Case cases[] = {
      {"count above the entries stored", recordOf(3, 2)},
      {"huge count", recordOf(0x7FFFFFFF, 2)},
      {"negative count", recordOf(-1, 2)},
      {"count below the two fixed entries", recordOf(1, 1)},
      {"entries without the separator", recordOf(2, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    EXPECT_EQ(read(c.ref), nullptr);
    EXPECT_THAT(0, HasPendingError(502));
  }
}

class PageMaps : public ValueMaps {
 protected:
  // Four yearly observations. The tests set the first two elements, and observation 2 stays NA.
  TestPage page_{"a 1990 1993"};
  testing::ScopedScriptedUi ui_;
};

// A series holds the name of its map apart from the pointer to it. The name may wait for a map
// that does not exist yet and outlives a deleted one, while the pointer is null whenever no such
// map is there.
TEST_F(PageMaps, SeriesAttachByNameAndLoseDeletedMaps) {
  series* s = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
  ASSERT_NE(s, nullptr);
  s->elements()[0] = 1;
  s->elements()[1] = 2;

  EXPECT_EQ(s->attachValMap(vstring("gender"), false, false), 1);
  EXPECT_EQ(str(s->valMapName()), "GENDER") << "the name is kept for later";
  EXPECT_EQ(s->valMap(), nullptr);
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("The ValMap GENDER"), std::string::npos);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "shown and cleared";
  // An invalid name is refused before anything changes, so the series still waits for GENDER.
  EXPECT_EQ(s->attachValMap(vstring("9 bad"), false, false), 1);
  threadErrorClear();
  EXPECT_EQ(str(s->valMapName()), "GENDER");

  // Naming a map attaches the series that already name it.
  ValMap* map = ValMap::constructNamed(vstring("GENDER"), true, true);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(s->valMap(), static_cast<const ValueLabelLookup*>(map));
  ASSERT_TRUE(map->applyLabelSpecification(vstring("1 male 2 female"), false, false));
  int32_t mapped = 0;
  EXPECT_EQ(str(s->valueText(1, s->displayFormat().numberWord, &mapped)), "female");
  EXPECT_EQ(mapped, 1);
  EXPECT_EQ(str(s->identifierLabel(0)), "male");
  EXPECT_EQ(str(s->obsValueText(2)), "NA") << "the NA entry's label";
  EXPECT_EQ(textToNumberWithValueMap("female", -1, s->displayFormat().numberWord, s->valMap()), 2.0);

  // A copy under another name labels nothing until a series names it.
  nobject* copied = map->copy(vstring("G2"));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(s->valMap(), static_cast<const ValueLabelLookup*>(map));
  EXPECT_EQ(s->attachValMap(vstring("g2"), false, false), 0);
  // The copy is held as a nobject, so a dynamic_cast is needed to reach its lookup base before the
  // pointers can be compared.
  EXPECT_EQ(s->valMap(), dynamic_cast<const ValueLabelLookup*>(copied));
  EXPECT_EQ(str(s->obsValueText(0)), "male");

  delete copied;
  // Deletion has to reach each series that points at the map. The name G2 stays, so a later map of
  // that name could be attached.
  EXPECT_EQ(s->valMap(), nullptr) << "a deleted map leaves no dangling pointer";
  EXPECT_EQ(str(s->valMapName()), "G2");
  // Attaching an empty name is the way to detach: it succeeds with 0 and clears the stored name.
  EXPECT_EQ(s->attachValMap(vstring(""), false, false), 0);
  EXPECT_TRUE(s->valMapName().isEmpty());
}

// Whatever happened before, every series of a page points at the value map
// of that page that has the name the series holds, and at nothing when
// there is none: the rule a look over the whole page would apply.
void expectSeriesLinkedByName(Page& page, int32_t step) {
  // Names are looked up and compared with this page active, since the caller checks both pages
  // whichever one the step worked on.
  const ActivePageScope onPage(&page);
  const objectList& objects = page.objects();
  for (int32_t i = 0; i < objects.count(); ++i) {
    const auto* s = dynamic_cast<const series*>(objects.at(i));
    if (s == nullptr) continue;
    const ValueLabelLookup* wanted = nullptr;
    if (!s->valMapName().isEmpty()) {
      // The search is limited to value maps, so another object with the name does not count. When
      // nothing is found, the cast of null gives null, which is then the expected link.
      wanted = dynamic_cast<const ValMap*>(page.findObject(s->valMapName(), typecode::kValueMap, false));
    }
    EXPECT_EQ(s->valMap(), wanted) << s->name() << " naming " << str(s->valMapName()) << " after step " << step;
  }
}

// Random steps over few names in two pages, so that maps and series meet
// their names again and again, in every order of the steps; each page also
// holds `others` series that take no part.
void followMapsThroughRandomSteps(testing::TestPage& book, testing::ScopedScriptedUi& ui, int32_t others) {
  workfile* first = book.currentPage();
  workfile* pages[] = {first, book.addPage("a 1990 1993", "SECOND")};
  ASSERT_NE(pages[0], pages[1]);
  for (workfile* page : pages) {
    const ActivePageScope onPage(page);
    for (int32_t i = 0; i < others; ++i) {
      series* other = series::constructNamed(vstring(("OTHER" + std::to_string(i)).c_str()), true, true,
                                             serieskind::kNumeric);
      ASSERT_NE(other, nullptr);
      // No step creates a map called NEVER, so these series must stay unlinked throughout; they
      // merely raise the number of objects in the page.
      other->setValMapName(vstring("NEVER"));
    }
  }
  const char* mapNames[] = {"M1", "M2", "M3", "M4", "M5"};
  const char* seriesNames[] = {"S1", "S2", "S3", "S4", "S5", "S6", "T1", "T2"};
  // The seed is fixed and names are drawn with % rather than a library distribution, so the same
  // steps come up with every standard library and a failing step number can be reproduced.
  std::mt19937 pick(20270102);
  const auto any = [&pick](auto& names) { return vstring(names[pick() % std::size(names)]); };
  for (int32_t step = 0; step < 1500; ++step) {
    Page* page = pages[pick() % 2];
    const ActivePageScope onPage(page);
    const vstring m = any(mapNames);
    const vstring other = any(mapNames);
    const vstring s = any(seriesNames);
    nobject* map = page->findObject(m, typecode::kValueMap, false);
    // Type 0 matches any kind of object, so held may be a numeric or an alpha series; it is null
    // when the name is free.
    nobject* held = page->findObject(s, 0, false);
    switch (pick() % 11) {
      case 0:
        // The name must be free among all objects, not just among maps, before a map is created
        // under it. The rename and copy steps below make the same test.
        if (page->findObject(m, 0, false) == nullptr) {
          EXPECT_NE(ValMap::constructNamed(m, true, true), nullptr);
        }
        break;
      case 1: (void)page->deleteObjectByName(m, typecode::kValueMap, false); break;
      case 2:
        if (map != nullptr && page->findObject(other, 0, false) == nullptr) (void)map->rename(other, true, true);
        break;
      case 3:
        if (map != nullptr && page->findObject(other, 0, false) == nullptr) (void)map->copy(other);
        break;
      case 4: {
        // Two maps trade names in one command.
        nobject* second = page->findObject(other, typecode::kValueMap, false);
        if (map == nullptr || second == nullptr || map == second) break;
        // Both names are taken, so the swap needs the third name SWAP. The scope joins the three
        // renames into one command and closes with the case, before the links are checked.
        const ValMapRelinkScope together;
        (void)map->rename(vstring("SWAP"), true, true);
        (void)second->rename(m, true, true);
        (void)map->rename(other, true, true);
        break;
      }
      case 5:
        if (held == nullptr) {
          // Names that start with T become alpha series and the others numeric ones. The cast
          // gives both branches of the conditional the common type nobject*.
          held = s.view()[0] == 'T' ? static_cast<nobject*>(seriesAlpha::constructNamed(4, s, true, true))
                                    : series::constructNamed(s, true, true, serieskind::kNumeric);
        }
        // The map m may or may not exist. If it does not, the series keeps the name and a later
        // step that brings a map of that name has to link it.
        if (auto* named = dynamic_cast<series*>(held)) (void)named->attachValMap(m, false, false);
        break;
      case 6: {
        const vstring to = any(seriesNames);
        if (held != nullptr && page->findObject(to, 0, false) == nullptr) (void)held->rename(to, true, true);
        break;
      }
      case 7: (void)page->deleteObjectByName(s, 0, false); break;
      case 8: {
        // An alpha series' copy keeps the map's name.
        const vstring to = any(seriesNames);
        if (dynamic_cast<seriesAlpha*>(held) != nullptr && page->findObject(to, 0, false) == nullptr)
          (void)held->copy(to);
        break;
      }
      case 9: {
        // The page's maps copied into the other page in one command, over
        // the maps of their names there.
        std::vector<nobject*> maps;
        for (const char* name : mapNames) {
          if (nobject* each = page->findObject(vstring(name), typecode::kValueMap, false)) maps.push_back(each);
        }
        Page* to = page == pages[0] ? pages[1] : pages[0];
        const ActivePageScope onOther(to);
        const ValMapRelinkScope together;
        for (nobject* each : maps) {
          const vstring name(each->name());
          // The overwrite question is asked only where the name is taken, so its answer is queued
          // for just those copies, ahead of the copy itself.
          if (to->findObject(name, 0, false) != nullptr) ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
          (void)each->copy(name);
        }
        break;
      }
      case 10: {
        // Every map of the page moves on to another map name in one
        // command, onto names that series may wait for.
        std::vector<std::pair<nobject*, size_t>> maps;
        for (size_t k = 0; k < std::size(mapNames); ++k) {
          if (nobject* each = page->findObject(vstring(mapNames[k]), typecode::kValueMap, false))
            maps.emplace_back(each, k);
        }
        // The shift runs from 1 to 4, so no map gets its own name back. With M1 and M3 present and
        // a shift of 2, M1 becomes M3 and M3 becomes M5.
        const size_t shift = 1 + pick() % (std::size(mapNames) - 1);
        const ValMapRelinkScope together;
        // All maps first move to temporary names built from their index. Renaming directly could
        // run into a name that a map later in the list still holds.
        for (auto& [each, k] : maps) (void)each->rename(vstring(("MOVING" + std::to_string(k)).c_str()), true, true);
        for (auto& [each, k] : maps) (void)each->rename(vstring(mapNames[(k + shift) % std::size(mapNames)]), true, true);
        break;
      }
    }
    // A refused step may leave an error pending; it is dropped here, as the links must be right
    // whether or not the step succeeded.
    threadErrorClear();
    for (workfile* each : pages) expectSeriesLinkedByName(*each, step);
    // Stops at the first broken link, so the step reported is the one that broke it and not one of
    // the many that inherit the damage.
    if (::testing::Test::HasFailure()) return;
  }
}

// A page of few objects relinks by a look over them all.
TEST_F(PageMaps, SeriesFollowMapsInASmallPage) { followMapsThroughRandomSteps(page_, ui_, 0); }

// In a page of many, each map finds its own series.
TEST_F(PageMaps, SeriesFollowMapsInALargePage) { followMapsThroughRandomSteps(page_, ui_, 400); }

TEST_F(ValueMaps, SeriesThatUseTheMapGatherIntoAGroup) {
  testing::TestPage page{"u 4"};
  ValMap* map = ValMap::constructNamed(vstring("SEXMAP"), true, true);
  ASSERT_NE(map, nullptr);
  series* a = series::constructNamed(vstring("A"), true, true, serieskind::kNumeric);
  series* b = series::constructNamed(vstring("B"), true, true, serieskind::kNumeric);
  seriesAlpha* t = seriesAlpha::constructNamed(3, vstring("T"), true, true);
  ASSERT_NE(t, nullptr);
  a->setValMapName(vstring("SEXMAP"));
  // The name is given in lower case on purpose: the series must still count as a user of SEXMAP.
  t->setValMapName(vstring("sexmap"));
  b->setValMapName(vstring("OTHER"));

  struct Case {
    int32_t kinds;
    std::vector<const nobject*> members;
    int32_t usage;
  };
  // The kinds form a bit mask: 1 asks for numeric series, 2 for alpha series, 3 for both and 0 for
  // none. mapUsageKinds answers with the same bits for the series found in the group.
  const Case cases[] = {{1, {a}, 1}, {2, {t}, 2}, {3, {a, t}, 3}, {0, {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds);
    series_list group(0);
    collectSeriesUsingMap(*map, group, c.kinds);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    std::vector<const nobject*> members;
    for (int32_t i = 0; i < group.count(); ++i) members.push_back(group.memberAt(i));
    EXPECT_EQ(members, c.members);
    EXPECT_EQ(mapUsageKinds(*map, group), c.usage);
  }
  series_list others(0);
  (void)others.addMember(b, 0, false, -1, false, nullptr);
  // The group is not empty, but its one member names another map, so no bit is set.
  EXPECT_EQ(mapUsageKinds(*map, others), 0);
}

}  // namespace
}  // namespace tamrix
