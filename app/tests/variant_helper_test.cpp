// Automation values read through VariantHelper and objects of a page turned
// into values by GetVariantValue. Day numbers are checked against Python's
// date.toordinal() - 1 (days since 0001-01-01) and automation dates against
// the spreadsheet serial of the same day (2000-01-01 is 36526).

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/automation/call_guards.h"
#include "app/automation/variant_helper.h"
#include "app/tests/automation_values.h"
#include "data/series/series.h"
#include "data/valmap/value_map.h"
#include "lang/program/program_run_context.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/testing/test_objects.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using platform::bstrToText;
using platform::comClearErrorInfo;
using platform::ComResult;
using platform::comTakeErrorInfo;
using platform::Dispatch;
using platform::DispatchArguments;
using platform::Guid;
using platform::InterfaceDescription;
using platform::kComInvalidArgument;
using platform::kComNoInterface;
using platform::kComNotImplemented;
using platform::kComOk;
using platform::kComOutOfMemory;
using platform::kComUnknownName;
using platform::kIidDispatch;
using platform::kIidUnknown;
using platform::kVtArray;
using platform::kVtBool;
using platform::kVtBstr;
using platform::kVtByRef;
using platform::kVtDate;
using platform::kVtDispatch;
using platform::kVtEmpty;
using platform::kVtError;
using platform::kVtR8;
using platform::kVtUnknown;
using platform::kVtVariant;
using platform::SafeArray;
using platform::SafeArrayBound;
using platform::safeArrayDestroy;
using platform::Variant;
using platform::variantClear;
using platform::variantCopy;
using platform::variantOfBool;
using platform::variantOfDate;
using platform::variantOfDouble;
using platform::variantOfError;
using platform::variantOfInt;
using platform::variantOfText;

using Value = testing::OwnedVariant;

// Each bound is a count and a lower bound. The values are in storage order, the first dimension
// running fastest.
Variant doubles(const std::vector<SafeArrayBound>& bounds, const std::vector<double>& values) {
  return testing::numberArray(kVtR8, bounds, values);
}
// rows x columns values, column by column.
Variant values(uint32_t rows, uint32_t columns, std::vector<Variant> items) {
  return testing::valueArray({{rows, 0}, {columns, 0}}, std::move(items));
}
// The count is read before the items are moved away, since a moved vector no longer tells its
// size.
Variant column(std::vector<Variant> items) {
  const auto n = static_cast<uint32_t>(items.size());
  return values(n, 1, std::move(items));
}
// numberArray takes its elements as doubles whatever the array's type, so true goes in as 1.0.
Variant boolArray(bool value) { return testing::numberArray(kVtBool, {{1, 0}}, {value ? 1.0 : 0.0}); }
// The number is an automation date, not a day number since 0001-01-01.
Variant dateArray(double ole) { return testing::numberArray(kVtDate, {{1, 0}}, {ole}); }

// Gives the message of the exception, or a marker text if there was none, so that a missing throw
// shows up as a difference between two texts. Something thrown that is not a std::exception passes
// through to the test framework.
template <class Body>
std::string thrownText(Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// 2000-01-01: day 730119 since 0001-01-01, automation date 36526.
constexpr double kDay2000 = 730119;
// The two counts lie 730119 - 36526 = 693593 days apart, which is what turns an automation date
// into a day number throughout these tests.
constexpr double kOle2000 = 36526;

TEST(VariantHelperShape, BoundsDimensionsAndReferences) {
  // Lower bounds 1 and 1: addressed from (0, 0), storage order kept.
  Value m(doubles({{3, 1}, {2, 1}}, {1, 2, 3, 4, 5, 6}));
  VariantHelper h(&m.v);
  EXPECT_TRUE(h.is2D());
  EXPECT_FALSE(h.isVector());
  EXPECT_EQ(h.ArraySize(1), 3);
  EXPECT_EQ(h.ArraySize(2), 2);
  // A dimension past those of the array counts as 1, so callers can treat a vector as a matrix of
  // one column. Dimension 0 throws, as dimensions count from 1.
  EXPECT_EQ(h.ArraySize(3), 1);
  EXPECT_EQ(h.GetAsDouble(0, 0), 1);
  // Row 2 of column 1 is storage position 2 + 1 * 3 = 5, the sixth value.
  EXPECT_EQ(h.GetAsDouble(2, 1), 6);
  EXPECT_TRUE(isNA(h.GetAsDouble(3, 0))) << "out of range";
  EXPECT_EQ(thrownText([&] { (void)h.ArraySize(0); }), "Invalid dimension passed to ArraySize.");

  // 5 x 1 is a vector, 1 x 5 is not; a one-dimensional array with lower bound 5 is.
  Value tall(doubles({{5, 0}, {1, 0}}, {1, 2, 3, 4, 5}));
  Value wide(doubles({{1, 0}, {5, 0}}, {1, 2, 3, 4, 5}));
  // Count 4 with lower bound 5: the array's own indices run from 5 to 8, while the helper
  // addresses them as 0 to 3.
  Value flat(doubles({{4, 5}}, {7, 8, 9, 10}));
  EXPECT_TRUE(VariantHelper(&tall.v).isVector());
  EXPECT_TRUE(VariantHelper(&tall.v).is2D());
  EXPECT_FALSE(VariantHelper(&wide.v).isVector());
  VariantHelper f(&flat.v);
  EXPECT_TRUE(f.isVector());
  EXPECT_EQ(f.GetAsDouble(0, 0), 7);
  EXPECT_EQ(f.GetAsDouble(3, 0), 10);

  Value cube(doubles({{2, 0}, {2, 0}, {2, 0}}, {}));
  // The constructor itself refuses three dimensions, so no helper for such an array ever exists.
  EXPECT_EQ(thrownText([&] { VariantHelper c(&cube.v); }), "The data object cannot be more than 2 dimensions.");

  // A reference to a value holding a two-dimensional array of values reads as the array.
  Value inner(values(2, 2, {variantOfDouble(1), variantOfText("x"), variantOfDouble(3), Variant{}}));
  // A plain Variant and not a Value, because it merely points at inner, which stays the owner of
  // the array.
  Variant reference;
  reference.type = kVtByRef | kVtVariant;
  reference.byref = &inner.v;
  VariantHelper r(&reference);
  EXPECT_TRUE(r.is2D());
  EXPECT_TRUE(r.isVariantArray());
  EXPECT_EQ(r.GetAsString(1, 0), "x");
  EXPECT_EQ(r.GetAsDouble(0, 1), 3);
  EXPECT_TRUE(r.isByRef() == false) << "the helper reads its own copy";
}

// An array's type and bounds come from another program, so the helper has to compare them with
// what the array really holds before it reads an element.
TEST(VariantHelperShape, AnArrayFromOutsideIsTrustedForNothing) {
  // The value says doubles, the array holds texts.
  Value texts(values(1, 1, {variantOfText("a")}));
  // Shares the array of texts and stays a plain Variant, so that the array has one owner and is
  // freed once.
  Variant lying = texts.v;
  lying.type = kVtArray | kVtR8;
  EXPECT_EQ(thrownText([&] { VariantHelper h(&lying); }), "This data object is not recognized.");
  // Bounds that wrap past the largest position.
  Value wrap(doubles({{2, 0}}, {1, 2}));
  // Two elements from 0x7FFFFFFF on would put the second at 0x80000000, past the largest signed
  // 32-bit index.
  wrap.v.array->bounds[0].lower = 0x7FFFFFFF;
  EXPECT_EQ(thrownText([&] { VariantHelper h(&wrap.v); }), "This data object is not recognized.");
  // The true bound is put back before wrap is destroyed, so that the array is freed with the shape
  // it was made with.
  wrap.v.array->bounds[0].lower = 0;
  // Counts whose product passes what any array can hold.
  Value big(doubles({{2, 0}, {2, 0}}, {1, 2, 3, 4}));
  // 0x10000 * 0x10000 is 2 to the 32nd, which becomes 0 in 32 bits, so a product taken in that
  // width would look small enough.
  big.v.array->bounds[0].count = 0x10000;
  big.v.array->bounds[1].count = 0x10000;
  EXPECT_EQ(thrownText([&] { VariantHelper h(&big.v); }), "This data object is not recognized.");
  // As above, the counts must be right again by the time big frees its four elements.
  big.v.array->bounds[0].count = 2;
  big.v.array->bounds[1].count = 2;
}

// The same value can read differently alone and inside an array. A scalar true is -1, but an
// element of a boolean array is 1; a scalar date becomes a day number, but an element of a date
// array keeps its automation number 36526.
TEST(VariantHelperValues, EachKindAsNumberTextAndDate) {
  struct Case {
    const char* what;
    Variant value;
    double number;  // NA for NA
    const char* text;
  };
  // A case without an expected text skips the comparison of texts; the scalar date is the one that
  // does.
  std::vector<Case> cases = {
      {"double", variantOfDouble(2.5), 2.5, "2.5"},
      {"int", variantOfInt(-7), -7, "-7"},
      {"boolean true as a scalar", variantOfBool(true), -1, "-1"},
      {"boolean false", variantOfBool(false), 0, "0"},
      {"numeric text", variantOfText(" 4.25 "), 4.25, " 4.25 "},
      {"other text", variantOfText("abc"), NA, "abc"},
      {"empty", Variant{}, NA, ""},
      {"error", variantOfError(kExcelNAError), NA, ""},
      {"scalar date", variantOfDate(kOle2000), kDay2000, nullptr},
      {"element of a boolean array", boolArray(true), 1, "1"},
      {"element of a date array", dateArray(kOle2000), kOle2000, "36526"},
      {"element of an array of values", column({variantOfText("8")}), 8, "8"},
  };
  for (Case& c : cases) {
    Value held(c.value);
    VariantHelper h(&held.v);
    const double x = h.GetAsDouble(0, 0);
    if (isNA(c.number)) {
      EXPECT_TRUE(isNA(x)) << c.what << ": " << x;
    } else {
      EXPECT_EQ(x, c.number) << c.what;
    }
    if (c.text != nullptr) {
      EXPECT_EQ(h.GetAsString(0, 0), c.text) << c.what;
    }
  }
  // Dates: automation dates, doubles taken as automation dates, texts read
  // as numbers without a date target.
  Value date(variantOfDate(kOle2000 + 0.5));
  // 36526.5 becomes 730119.5: the shift is by whole days, and the time of day, here noon, is kept.
  EXPECT_EQ(VariantHelper(&date.v).GetAsDate(0, 0), kDay2000 + 0.5);
  Value real(variantOfDouble(kOle2000));
  // A plain double is shifted by GetAsDate just like a date, although GetAsDouble leaves the same
  // kind of value alone.
  EXPECT_EQ(VariantHelper(&real.v).GetAsDate(0, 0), kDay2000);
  Value nothing;
  EXPECT_TRUE(isNA(VariantHelper(&nothing.v).GetAsDate(0, 0)));
  // An object is no number.
  Value unknown;
  unknown.v.type = kVtUnknown;
  // A null object leaves nothing to release when unknown goes; the type alone is what makes the
  // reading throw.
  unknown.v.object = nullptr;
  EXPECT_EQ(thrownText([&] { (void)VariantHelper(&unknown.v).GetAsDouble(0, 0); }),
            "Cannot convert this data type to double.");
}

// The predicates judge a column as a whole: empty cells do not decide its kind, and the search for
// a cell that does is limited.
TEST(VariantHelperValues, PredicatesLookPastMissingCellsOfAColumn) {
  std::vector<Variant> empties(100, Variant{});
  // The text comes in as the 101st element, one past the last that is looked at, so it cannot turn
  // the column into text.
  empties.push_back(variantOfText("late"));
  Value allEmpty(column(empties));
  VariantHelper h(&allEmpty.v);
  EXPECT_TRUE(h.IsNumeric(0)) << "only the first 100 are looked at, all empty";
  EXPECT_FALSE(h.IsString(0));

  // Stored column by column: column 0 is empty, "a", 1 and column 1 is empty, a date, empty.
  // Column 0 counts as text even though a number follows the text.
  Value mixed(values(3, 2, {Variant{}, variantOfText("a"), variantOfDouble(1), Variant{}, variantOfDate(1), Variant{}}));
  VariantHelper m(&mixed.v);
  EXPECT_TRUE(m.IsString(0));
  EXPECT_FALSE(m.IsNumeric(0));
  EXPECT_TRUE(m.IsDate(1));
  // A date reads as its day number without a date target: 1899-12-31.
  EXPECT_EQ(m.GetAsString(1, 1), "693594");
  // The longest text over both columns is that of the date, "693594", so dates count with the text
  // they would read as.
  EXPECT_EQ(m.MaxStringLength(), 6);

  // In storage order the second value lies below the diagonal and the third above it. A 0 above a
  // nonzero value still counts as symmetric, as when just the lower triangle is filled, while 3
  // against 2 or an NA does not.
  struct Sym {
    std::vector<double> columnMajor;
    bool symmetric;
  };
  for (const Sym& s : {Sym{{1, 2, 0, 1}, true}, Sym{{1, 2, 3, 1}, false}, Sym{{1, 2, 2, 1}, true},
                       Sym{{1, 2, NA, 1}, false}}) {
    Value a(doubles({{2, 0}, {2, 0}}, s.columnMajor));
    EXPECT_EQ(VariantHelper(&a.v).IsSymmetric(), s.symmetric) << s.columnMajor[2];
  }
  Value one(doubles({{1, 0}, {1, 0}}, {5}));
  EXPECT_FALSE(VariantHelper(&one.v).IsSymmetric()) << "order 1";
}

// An automation object with a "Value" property, or without one.
class ValueObject final : public Dispatch {
 public:
  // Takes over the value it is given; the destructor clears it, so the caller must not clear it as
  // well.
  ValueObject(bool hasValue, Variant value) : hasValue_(hasValue), value_(value) {}
  ~ValueObject() { (void)variantClear(value_); }
  // As COM asks, a successful query adds a reference that the caller has to give back, and a
  // refused one sets the pointer to null.
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid == kIidUnknown || iid == kIidDispatch) {
      *object = static_cast<Dispatch*>(this);
      addRef();
      return kComOk;
    }
    *object = nullptr;
    return kComNoInterface;
  }
  uint32_t addRef() override { return ++count_; }
  // Counts down without deleting, because the tests keep these objects on the stack.
  uint32_t release() override { return --count_; }
  ComResult getTypeInfoCount(uint32_t* n) override {
    *n = 0;
    return kComOk;
  }
  ComResult getTypeInfo(uint32_t, uint32_t, const InterfaceDescription**) override { return kComNotImplemented; }
  // Refusing the name is how an object without the property shows it; with it, "Value" has the id
  // 0.
  ComResult getIdsOfNames(const Guid&, const char16_t* const* names, uint32_t, uint32_t, int32_t* ids) override {
    if (!hasValue_ || std::u16string_view(names[0]) != u"Value") return kComUnknownName;
    ids[0] = 0;
    return kComOk;
  }
  // Neither the id nor the kind of call is looked at: every call gives a copy of the value, which
  // then belongs to the caller.
  ComResult invoke(int32_t, const Guid&, uint32_t, uint16_t, DispatchArguments&, Variant* result) override {
    return variantCopy(*result, value_);
  }
  // Starts at 1 for the test's own hold on the object. It is public so that a test can see whether
  // the references taken were given back.
  uint32_t count_ = 1;

 private:
  bool hasValue_;
  Variant value_;
};

TEST(VariantHelperValues, AutomationObjectsAreReadThroughTheirValue) {
  ValueObject range(true, doubles({{2, 0}, {1, 0}}, {3, 4}));
  Variant v;
  v.type = kVtDispatch;
  v.object = &range;
  {
    // The inner block destroys the helper before the count is read, as it may hold a reference for
    // as long as it lives.
    VariantHelper h(&v);
    EXPECT_TRUE(h.isVector());
    EXPECT_EQ(h.GetAsDouble(1, 0), 4);
  }
  EXPECT_EQ(range.count_, 1u) << "the helper gave back its reference";
  ValueObject plain(false, Variant{});
  // v is a plain Variant that releases nothing, so it can be pointed at one object after another
  // without changing their counts.
  v.object = &plain;
  EXPECT_EQ(thrownText([&] { VariantHelper h(&v); }), "This data object is not recognized.");
  v.object = nullptr;
  // A null object has a message of its own, apart from that of an object without a value.
  EXPECT_EQ(thrownText([&] { VariantHelper h(&v); }),
            "Could not find the IDispatch interface for the passed in object.");
}

// Builds objects on a page by running command lines and reads them back as values. A refusal
// reports through the automation error information, a command line through the thread error.
class ObjectValues : public ::testing::Test {
 protected:
  // Both error stores outlive a single test, so each is emptied here, or a message from an earlier
  // test could be read as this one's.
  void SetUp() override {
    threadErrorClear();
    comClearErrorInfo();
  }
  void TearDown() override { threadErrorClear(); }
  // As a line typed in the command window.
  static void run(const char* line) {
    currentProgramRunContext().runOneLine(line);
    EXPECT_EQ(currentThreadErrorCode(), 0) << line << ": " << formatThreadErrorMessage(false).view();
    // Cleared after the check, so that a line that fails is reported once and does not make the
    // next one fail too.
    threadErrorClear();
  }
  // The name is put in capitals before the lookup, so the tests can write it as they do in the
  // commands.
  nobject* object(const char* name) {
    return activePage()->findObject(vstring(asciiUpperCopy(name).c_str()), 0, false);
  }
  // The defaults take the whole page, leave missing values empty and accept any shape. A test
  // names just the arguments it is about.
  ComResult get(const char* name, Value& out, const char* sampleText = "", int32_t naType = natype::kAsEmpty,
                int32_t shape = shapecode::kAny, bool useValueMap = false, int32_t dateMode = 0) {
    return GetVariantValue(activePage(), object(name), out.v, sampleText, naType, "NA!", shape, "Get", dateMode,
                           useValueMap, true, false);
  }
  // Takes the information away as it reads it, so a second call without a new error gives
  // "(none)".
  static std::string lastError() {
    const auto info = comTakeErrorInfo();
    return info ? info->description : std::string("(none)");
  }
};

TEST_F(ObjectValues, SeriesOverASampleWithTheMissingValueRules) {
  testing::TestPage page("u 8");
  // @trend starts at 0, so x holds 1, 2, NA, 4 and so on to 8. The third observation is the
  // missing one, in the next series as an empty text.
  run("series x = @recode(@trend = 2, na, @trend + 1)");
  run("alpha a = @recode(@trend = 2, \"\", \"t\" + @str(@trend))");
  // Observations 2 to 4 (from 1): three rows in order, the shape a matrix.
  Value out;
  // The sample cuts x to 2, NA, 4. Asked for as a matrix, the series gives two dimensions, 3 by 1.
  ASSERT_EQ(get("x", out, "2 4", natype::kAsExcelNA, shapecode::kMatrix), kComOk);
  ASSERT_EQ(out.v.type, kVtArray | kVtVariant);
  VariantHelper h(&out.v);
  EXPECT_EQ(h.ArraySize(1), 3);
  EXPECT_EQ(h.ArraySize(2), 1);
  EXPECT_EQ(h.GetAsDouble(0, 0), 2);
  EXPECT_EQ(h.ElementAt(1, 0).type, kVtError);
  EXPECT_EQ(h.ElementAt(1, 0).error, kExcelNAError);
  EXPECT_EQ(h.GetAsDouble(2, 0), 4);

  // The types expected for a missing number and for a missing text under one rule.
  struct Rule {
    int32_t naType;
    uint16_t numberType;
    uint16_t textType;
  };
  // The rules treat both kinds alike but for kAsExcelNA: a missing number becomes an error value,
  // while a missing text stays a text, and an empty one.
  for (const Rule& r : {Rule{natype::kAsEmpty, kVtEmpty, kVtEmpty}, Rule{natype::kAsString, kVtBstr, kVtBstr},
                        Rule{natype::kAsExcelNA, kVtError, kVtBstr}}) {
    Value n, t;
    ASSERT_EQ(get("x", n, "", r.naType), kComOk);
    ASSERT_EQ(get("a", t, "", r.naType), kComOk);
    VariantHelper hn(&n.v), ht(&t.v);
    EXPECT_EQ(hn.ArraySize(1), 8);
    EXPECT_EQ(hn.ElementAt(2, 0).type, r.numberType) << r.naType;
    EXPECT_EQ(ht.ElementAt(2, 0).type, r.textType) << r.naType;
    EXPECT_EQ(ht.GetAsString(3, 0), "t3");
    if (r.naType == natype::kAsString) {
      EXPECT_EQ(hn.GetAsString(2, 0), "NA!");
    }
    if (r.naType == natype::kAsExcelNA) {
      EXPECT_EQ(ht.GetAsString(2, 0), "");
    }
  }

  // The shape, the sample texts.
  Value refused;
  EXPECT_EQ(get("x", refused, "", 0, shapecode::kScalar), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Object 'X' is not a scalar.");
  // A refused call leaves the output empty, so the same variable can serve for the next call.
  EXPECT_EQ(refused.v.type, kVtEmpty);
  EXPECT_EQ(get("x", refused, "2001"), kComInvalidArgument);
  EXPECT_EQ(lastError(), "The sample string '2001' could not be parsed.");
  EXPECT_EQ(get("x", refused, "9 12"), kComInvalidArgument) << "bounds outside the page";
  EXPECT_NE(lastError(), "(none)");
  EXPECT_EQ(GetVariantValue(activePage(), nullptr, refused.v, "", 0, "", 0, "Get", 0, false, true, false),
            kComInvalidArgument);
}

TEST_F(ObjectValues, ValueMapsDatesScalarsMatricesAndGroups) {
  // Four annual observations, so code holds 0, 1, 2, 3.
  testing::TestPage page("a 2000 2003");
  run("series code = @trend");
  run("valmap vm");
  auto* map = dynamic_cast<ValMap*>(object("vm"));
  ASSERT_NE(map, nullptr);
  // The map names the value 1 and no other, so both a listed and an unlisted value can be read
  // below.
  ASSERT_TRUE(map->applyLabelSpecification(vstring("1 one"), false, false));
  ASSERT_EQ(dynamic_cast<series*>(object("code"))->attachValMap(vstring("vm"), false, false), 0);
  Value mapped;
  ASSERT_EQ(get("code", mapped, "", 0, 0, true), kComOk);
  VariantHelper hm(&mapped.v);
  EXPECT_EQ(hm.GetAsString(1, 0), "one");
  EXPECT_EQ(hm.GetAsString(2, 0), "2") << "a value the map does not list";

  // Bound to the series, a label reads as its value, other text as NA.
  Value label(variantOfText("one")), other(variantOfText("uno"));
  VariantHelper hl(&label.v), ho(&other.v);
  // Binding is what gives the helper the series' value map; unbound, a text that is no number
  // reads as NA.
  hl.Bind(activePage(), object("code"));
  ho.Bind(activePage(), object("code"));
  EXPECT_EQ(hl.GetAsDouble(0, 0), 1);
  EXPECT_TRUE(isNA(ho.GetAsDouble(0, 0)));

  // A series that shows dates gives automation dates, or days + 365.
  run("series dt = @dateval(\"2000-01-01\") + @trend");
  // The display format is what marks dt as a series of dates; its values are plain day numbers
  // starting at 730119.
  ASSERT_TRUE(dynamic_cast<series*>(object("dt"))->displayFormatRecord()->parse("YYYY-MM-DD"));
  Value dates, days;
  ASSERT_EQ(get("dt", dates), kComOk);
  // The last argument is the date mode: with 1 the element is a double, 730119 + 365 = 730484,
  // instead of an automation date.
  ASSERT_EQ(get("dt", days, "", 0, 0, false, 1), kComOk);
  EXPECT_EQ(VariantHelper(&dates.v).ElementAt(1, 0).type, kVtDate);
  EXPECT_EQ(VariantHelper(&dates.v).ElementAt(1, 0).date, kOle2000 + 1);
  EXPECT_EQ(VariantHelper(&days.v).ElementAt(0, 0).r8, kDay2000 + 365);

  run("scalar s = 2.5");
  run("string t = \"abc\"");
  run("matrix(2,3) m = 0");
  run("m(2,3) = 6");
  run("sym(2) sy = 1");
  // Sets the element below the diagonal; the value read at (0, 1) is the one above it, so the
  // array must come out as a full square.
  run("sy(2,1) = 4");
  run("vector(3) v = 2");
  run("group g code dt");
  run("group g1 code(-1)");
  Value s, t, m, sy, v, g, g1;
  ASSERT_EQ(get("s", s), kComOk);
  EXPECT_EQ(s.v.type, kVtR8);
  EXPECT_EQ(s.v.r8, 2.5);
  ASSERT_EQ(get("t", t), kComOk);
  EXPECT_EQ(bstrToText(t.v.bstr), "abc");
  ASSERT_EQ(get("m", m), kComOk);
  VariantHelper hmx(&m.v);
  EXPECT_EQ(hmx.ArraySize(1), 2);
  EXPECT_EQ(hmx.ArraySize(2), 3);
  // Commands count rows and columns from 1 and the helper from 0, so m(2,3) is read at (1, 2).
  EXPECT_EQ(hmx.GetAsDouble(1, 2), 6);
  ASSERT_EQ(get("sy", sy), kComOk);
  EXPECT_EQ(VariantHelper(&sy.v).GetAsDouble(0, 1), 4) << "both triangles";
  ASSERT_EQ(get("v", v), kComOk);
  EXPECT_EQ(VariantHelper(&v.v).dimensionCount(), 1);
  Value notMatrix;
  // A vector is refused as a matrix, although a series is accepted as one with a single column.
  EXPECT_EQ(get("v", notMatrix, "", 0, shapecode::kMatrix), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Object 'V' is not a matrix.");
  ASSERT_EQ(get("g", g), kComOk);
  VariantHelper hg(&g.v);
  EXPECT_EQ(hg.ArraySize(1), 4);
  // One column for each series of the group, each by its own rule: code stays numbers while dt
  // becomes dates.
  EXPECT_EQ(hg.ArraySize(2), 2);
  EXPECT_EQ(hg.GetAsDouble(3, 0), 3);
  EXPECT_EQ(hg.ElementAt(0, 1).type, kVtDate);
  // A lag that reaches before the page leaves the element empty.
  ASSERT_EQ(get("g1", g1, "", 0, shapecode::kVectorOrSeries), kComOk);
  VariantHelper hg1(&g1.v);
  // A group of a single series passes as a vector and then has one dimension, not a matrix with
  // one column.
  EXPECT_EQ(hg1.dimensionCount(), 1);
  EXPECT_EQ(hg1.ElementAt(0, 0).type, kVtEmpty);
  // The second year shows the value of the first, which is 0, so the empty element before it is a
  // missing value and not a zero.
  EXPECT_EQ(hg1.GetAsDouble(1, 0), 0);
}

TEST(VariantArrays, CreatedWithLowerBoundsZero) {
  SafeArray* a = nullptr;
  ASSERT_EQ(CreateVariantMatrix(a, 4, 1, "Lookup"), kComOk);
  // A single column still makes a matrix with two bounds, unlike what a vector gets.
  EXPECT_EQ(a->bounds.size(), 2u);
  EXPECT_EQ(a->bounds[0].count, 4u);
  EXPECT_EQ(a->bounds[1].lower, 0);
  (void)safeArrayDestroy(a);
  // A negative count is reported as lack of memory. The first array was destroyed before this,
  // since the call uses the same pointer for its output.
  EXPECT_EQ(CreateVariantVector(a, -1, "Lookup"), kComOutOfMemory);
  const auto info = comTakeErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, "Could not create array.");
  // The source joins a fixed beginning with the function name passed in, so the caller of the
  // automation interface sees which call failed.
  EXPECT_EQ(info->source, "Tamrix.Application.Lookup");
  EXPECT_EQ(ShapeName(2), "vector\\series");
  // A code outside the known shapes gives a word rather than an error, so it can go into a message
  // as it is.
  EXPECT_EQ(ShapeName(7), "undefined");
}

}  // namespace
}  // namespace tamrix
