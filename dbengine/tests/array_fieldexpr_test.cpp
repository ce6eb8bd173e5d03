/*
 * Tests the splitters, which read name and value pairs out of a two-dimensional automation array,
 * and the joiners, which collect pairs and hand them out as such an array. Elements lie column by
 * column, so with n rows the element in row r of column c is at c * n + r, both counted from 0. A
 * splitter reads the caller's array in place and keeps it locked while it lives, which is why the
 * tests watch the lock count and clear an array only after its splitter is gone.
 */
#include "dbengine/server/array_fieldexpr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/com/safe_array.h"

namespace tamrix {
namespace {

using platform::Bstr;
using platform::bstrFromText;
using platform::bstrToText;
using platform::ComError;
using platform::kComOk;
using platform::kVtArray;
using platform::kVtBstr;
using platform::kVtNull;
using platform::kVtTypeMask;
using platform::kVtVariant;
using platform::safeArrayDimensions;
using platform::safeArrayLock;
using platform::safeArrayUnlock;
using platform::Variant;
using platform::variantClear;
using platform::variantOfBool;
using platform::variantOfDate;
using platform::variantOfDouble;
using platform::variantOfInt;
using platform::variantOfText;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A rows x columns array of strings, given column by column; "" is an empty string.
Variant stringTable(int32_t rows, int32_t columns, const std::vector<std::string>& elements) {
  // The view owns the new array until detach hands it to the caller, who has to clear it.
  safe_array_view view = safe_array_view::create_bstr_matrix(rows, columns);
  for (size_t i = 0; i < elements.size(); ++i) view.elements<Bstr>()[i] = bstrFromText(elements[i]);
  return view.detach();
}

// Filled in the same column order, but each element has a type of its own, so one table can mix
// text, numbers, dates and empty values.
Variant variantTable(int32_t rows, int32_t columns, std::vector<Variant> elements) {
  safe_array_view view = safe_array_view::create_variant_matrix(rows, columns);
  for (size_t i = 0; i < elements.size(); ++i) view.elements<Variant>()[i] = elements[i];
  return view.detach();
}

// A variant freed at the end of its scope, after the splitters declared
// after it have let go of its array.
struct Held {
  Variant v;
  ~Held() { EXPECT_EQ(variantClear(v), kComOk); }
};

// Reads from where the splitter stands to its end. Further pairs come only after restart or
// next_value_column.
Pairs pairsOf(fieldexpr_splitter& splitter) {
  Pairs pairs;
  while (splitter.has_pair()) {
    counted_string name, value;
    (void)splitter.next_pair(name, value);
    pairs.emplace_back(std::string(name.view()), std::string(value.view()));
  }
  return pairs;
}

// The index counts in storage order. The mask strips the array flag and leaves the element type,
// which decides whether the data are strings or variants. The text is copied before the lock is
// given back.
std::string elementText(const Variant& array, int64_t index) {
  void* data = nullptr;
  EXPECT_EQ(safeArrayLock(array.array, &data), kComOk);
  std::string text;
  if ((array.type & kVtTypeMask) == kVtBstr) {
    text = bstrToText(static_cast<Bstr*>(data)[index]);
  } else {
    const Variant& v = static_cast<Variant*>(data)[index];
    EXPECT_EQ(v.type, kVtBstr);
    text = bstrToText(v.bstr);
  }
  EXPECT_EQ(safeArrayUnlock(array.array), kComOk);
  return text;
}

TEST(ArraySplitters, RowsWithoutANameAreSkippedAndFurtherColumnsFollow) {
  // Column by column: names, then values.
  Variant names = stringTable(3, 2, {"freq", "", "units", "M", "lost", "bn"});
  {
    // The inner scope ends the splitter before the lock count is read. The rows are freq/M, an
    // empty name with "lost", and units/bn; the middle one is dropped together with its value.
    bstrarray_fieldexpr_splitter splitter(names, 1, 0);
    EXPECT_EQ(pairsOf(splitter), (Pairs{{"freq", "M"}, {"units", "bn"}}));
    splitter.restart();
    EXPECT_TRUE(splitter.has_pair());
    EXPECT_FALSE(splitter.next_value_column()) << "two columns only";
  }
  EXPECT_EQ(names.array->locks, 0u) << "read in place and let go";
  EXPECT_EQ(variantClear(names), kComOk);

  Held wide{stringTable(2, 3, {"a", "b", "1", "2", "x", "y"})};
  bstrarray_fieldexpr_splitter splitter(wide.v, 1, 0);
  EXPECT_EQ(splitter.column_count(), 3);
  EXPECT_EQ(pairsOf(splitter), (Pairs{{"a", "1"}, {"b", "2"}}));
  // Moves on to the third column and back to the first row, so the same names are now paired with
  // "x" and "y".
  EXPECT_TRUE(splitter.next_value_column());
  EXPECT_EQ(pairsOf(splitter), (Pairs{{"a", "x"}, {"b", "y"}}));
  EXPECT_FALSE(splitter.next_value_column());
}

// Dates show only as much time as they have: none at midnight, no seconds on a whole minute, and
// milliseconds only for a fraction, so 7.25 seconds become "07.250". An empty variant gives an
// empty text.
TEST(ArraySplitters, VariantElementsAreReadAsText) {
  struct Case {
    Variant value;
    const char* text;
  };
  // 2012-03-05 is day 40973 of the automation calendar; 13:45 is 0.5729166... of a day.
  const std::vector<Case> cases = {
      {variantOfInt(5), "5"},
      {variantOfDouble(2.5), "2.5"},
      {variantOfBool(true), "True"},
      {variantOfDate(40973.0), "2012-03-05"},
      {variantOfDate(40973.0 + (13 * 60 + 45) / 1440.0), "2012-03-05 13:45"},
      {variantOfDate(40973.0 + (13 * 3600 + 45 * 60 + 7) / 86400.0), "2012-03-05 13:45:07"},
      {variantOfDate(40973.0 + (13 * 3600 + 45 * 60 + 7.25) / 86400.0), "2012-03-05 13:45:07.250"},
      {Variant{}, ""},
  };
  // All the names have to come first and then all the values, because the table is filled column
  // by column.
  std::vector<Variant> elements;
  for (size_t i = 0; i < cases.size(); ++i) elements.push_back(variantOfText("n" + std::to_string(i)));
  for (const Case& c : cases) elements.push_back(c.value);
  Held table{variantTable(static_cast<int32_t>(cases.size()), 2, elements)};
  variantarray_fieldexpr_splitter splitter(table.v, 1, 0);
  const Pairs pairs = pairsOf(splitter);
  ASSERT_EQ(pairs.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(pairs[i].second, cases[i].text) << pairs[i].first;

  // An empty element is an empty name; a name of another type is converted.
  Held named{variantTable(3, 2,
                          {Variant{}, variantOfInt(7), variantOfText("x"), variantOfText("skipped"),
                           variantOfText("seven"), variantOfText("ex")})};
  variantarray_fieldexpr_splitter second(named.v, 1, 0);
  // Row one has no name and loses its value "skipped"; the integer 7 is a name once it is turned
  // into text.
  EXPECT_EQ(pairsOf(second), (Pairs{{"7", "seven"}, {"x", "ex"}}));

  Variant null;
  // Null is not the same as empty: it has no text. The splitter is still constructed, and the
  // error comes when the element is read.
  null.type = kVtNull;
  Held unreadable{variantTable(1, 2, {variantOfText("n"), null})};
  variantarray_fieldexpr_splitter third(unreadable.v, 1, 0);
  counted_string name, value;
  EXPECT_THROW((void)third.next_pair(name, value), ComError);
}

TEST(ArraySplitters, ArraysOfAnyShapeAreReadOnlyWithinTheirElements) {
  // One column: there is no value column to read.
  Held narrow{stringTable(3, 1, {"a", "b", "c"})};
  // Three rows have names, but without a second column there is no pair at all.
  bstrarray_fieldexpr_splitter oneColumn(narrow.v, 1, 0);
  EXPECT_FALSE(oneColumn.has_pair());
  EXPECT_FALSE(oneColumn.next_value_column());

  // A value that holds no array is an array of one element, and the value
  // stays the caller's.
  Held scalar{variantOfText("alone")};
  bstrarray_fieldexpr_splitter single(scalar.v, 1, 0);
  // Text without an array counts as one row and one column, so it has no pair either. The string
  // is still intact afterwards, since the splitter does not take it over.
  EXPECT_EQ(single.row_count(), 1);
  EXPECT_FALSE(single.has_pair());
  EXPECT_EQ(bstrToText(scalar.v.bstr), "alone");

  Held empty{stringTable(0, 2, {})};
  bstrarray_fieldexpr_splitter none(empty.v, 1, 0);
  EXPECT_FALSE(none.has_pair());
  EXPECT_FALSE(none.next_value_column());

  Variant numbers = safe_array_view::create_double_matrix(2, 2).detach();
  // The element type is checked in the constructor. No destructor runs for an object whose
  // constructor throws, so the constructor itself has to give the lock back; the count of 0 checks
  // that.
  EXPECT_THROW(bstrarray_fieldexpr_splitter(numbers, 1, 0), ComError);
  EXPECT_EQ(numbers.array->locks, 0u);
  variantClear(numbers);
}

TEST(ArrayJoiners, EveryPairArrivesBeyondTheCapacity) {
  // Both joiners start with room for 30 pairs and are given 31, so the last one makes them grow.
  bstrarray_fieldexpr_joiner strings(30);
  variantarray_fieldexpr_joiner variants(30);
  for (int32_t i = 1; i <= 31; ++i) {
    const counted_string name("attr" + std::to_string(i));
    const counted_string value("value " + std::to_string(i));
    strings.add_pair(name, value);
    variants.add_pair(name, value);
  }
  for (fieldexpr_joiner* joiner :
       {static_cast<fieldexpr_joiner*>(&strings), static_cast<fieldexpr_joiner*>(&variants)}) {
    // The loop goes through the common base, and the cast reaches to_variant, so both kinds pass
    // the same checks.
    auto& j = static_cast<array_fieldexpr_joiner&>(*joiner);
    EXPECT_EQ(j.pair_count(), 31);
    Variant out = j.to_variant();
    // Handing the array out empties the joiner, which can then be used again, as is done further
    // below.
    EXPECT_EQ(j.pair_count(), 0) << "handed out";
    ASSERT_EQ(out.type & kVtArray, kVtArray);
    ASSERT_EQ(safeArrayDimensions(out.array), 2u);
    // The first bound is the number of rows. It must be the 31 pairs added, not the larger room
    // the joiner may have.
    EXPECT_EQ(out.array->bounds[0].count, 31u);
    EXPECT_EQ(out.array->bounds[1].count, 2u);
    EXPECT_EQ(elementText(out, 30), "attr31");
    // The values begin right behind the 31 names, so the last value is at 31 + 30 = 61. If the
    // unused rows were cut off without moving the second column, another element would be found
    // here.
    EXPECT_EQ(elementText(out, 31 + 30), "value 31");
    EXPECT_EQ(elementText(out, 0), "attr1");
    variantClear(out);
  }
  Variant none = bstrarray_fieldexpr_joiner(30).to_variant();
  EXPECT_EQ(none.type, kVtArray | kVtBstr);
  variantClear(none);

  // What a joiner writes, a splitter reads back.
  variants.add_pair(counted_string("units"), counted_string("bn, real"));
  // The comma and the blank come back unchanged, since each element is carried whole.
  Held back{variants.to_variant()};
  variantarray_fieldexpr_splitter splitter(back.v, 1, 0);
  EXPECT_EQ(pairsOf(splitter), (Pairs{{"units", "bn, real"}}));
}

TEST(ArrayJoiners, AnEmptyJoinerGivesAnArrayOfNoRowsAndTwoColumns) {
  variantarray_fieldexpr_joiner joiner(30);
  joiner.add_pair(counted_string("a"), counted_string("1"));
  joiner.clear_pairs();
  Variant out = joiner.to_variant();
  ASSERT_EQ(out.type, kVtArray | kVtVariant);
  // Even without rows the array keeps two dimensions and two columns, so a reader finds the usual
  // shape. The lock count of 0 is what lets it be cleared.
  ASSERT_EQ(safeArrayDimensions(out.array), 2u);
  EXPECT_EQ(out.array->bounds[0].count, 0u);
  EXPECT_EQ(out.array->bounds[1].count, 2u);
  EXPECT_EQ(out.array->locks, 0u);
  EXPECT_EQ(variantClear(out), kComOk);
}

}  // namespace
}  // namespace tamrix
