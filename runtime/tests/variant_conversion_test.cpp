/*
 * Exercises the conversion of variants, the tagged values and arrays of COM automation, to and
 * from the runtime's numbers, dates and fixed-width texts. Arrays are built through
 * safe_array_view, which locks an array while it holds it and hands it back through detach; the
 * tests then pass the variant to a converter and compare the output buffer. Variants do not free
 * themselves, so whoever holds one last must call variantClear. Expected dates come from the
 * runtime's own calendar, as variant dates count days from another origin.
 */
#include "runtime/common/variant_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/dates/civil_calendar.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using platform::Bstr;
using platform::bstrFromText;
using platform::bstrToText;
using platform::ComError;
using platform::kComOk;
using platform::kVtArray;
using platform::kVtBool;
using platform::kVtBstr;
using platform::kVtByRef;
using platform::kVtCy;
using platform::kVtDate;
using platform::kVtDecimal;
using platform::kVtEmpty;
using platform::kVtError;
using platform::kVtI2;
using platform::kVtNull;
using platform::kVtR8;
using platform::kVtUi8;
using platform::kVtUnknown;
using platform::kVtVariant;
using platform::SafeArray;
using platform::safeArrayElementCount;
using platform::Variant;
using platform::variantClear;
using platform::variantOfBool;
using platform::variantOfDate;
using platform::variantOfDouble;
using platform::variantOfError;
using platform::variantOfInt;
using platform::variantOfText;

// A variant array holding the given elements (taken over).
Variant variantArray(std::vector<Variant> elements) {
  safe_array_view view = safe_array_view::create_variant_array(static_cast<int32_t>(elements.size()));
  // The assignment hands each element's contents to the array without duplicating them. Callers
  // clear only the returned variant, never the elements they passed in.
  for (size_t i = 0; i < elements.size(); ++i) view.elements<Variant>()[i] = elements[i];
  return view.detach();
}

Variant stringArray(const std::vector<std::string>& texts) {
  safe_array_view view = safe_array_view::create_bstr_array(static_cast<int32_t>(texts.size()));
  // Each slot receives a newly made string that belongs to the array, so clearing the returned
  // variant is all a caller has to do.
  for (size_t i = 0; i < texts.size(); ++i) view.elements<Bstr>()[i] = bstrFromText(texts[i]);
  return view.detach();
}

// Gives the runtime's day number as a double, so that a test can add a time of day as a fraction.
// A date that is refused fails the test but does not stop it.
double dayValue(int32_t year, int32_t month, int32_t day) {
  int32_t number = -1;
  EXPECT_TRUE(dayFromYearMonthDay(year, month, day, false, number));
  return number;
}

TEST(VariantConversion, KindsAndShapes) {
  struct Case {
    uint16_t type;
    int32_t kind;
  };
  // The by-reference flag does not change the kind: an integer held by reference is 5, as a direct
  // one is. The array flag outranks the element type, so an array of doubles is 10, and the
  // unassigned code 99 falls in with the errors at 8.
  for (const Case& c : std::initializer_list<Case>{{kVtEmpty, 0},
                                                   {kVtNull, 1},
                                                   {kVtBstr, 3},
                                                   {kVtBool, 4},
                                                   {kVtUi8, 5},
                                                   {kVtI2 | kVtByRef, 5},
                                                   {kVtDecimal, 6},
                                                   {kVtCy, 6},
                                                   {kVtDate, 7},
                                                   {kVtError, 8},
                                                   {99, 8},
                                                   {kVtUnknown, 9},
                                                   {kVtArray | kVtR8, 10},
                                                   {kVtVariant, 11}}) {
    EXPECT_EQ(variant_kind_of(c.type), c.kind) << c.type;
  }
  int64_t total = 0;
  int32_t first = 0;
  // A scalar has no dimensions, yet counts as one element with a first extent of 1, so callers can
  // size their output the same way for scalars and arrays.
  EXPECT_EQ(variant_array_shape(variantOfDouble(2), total, first), 0);
  EXPECT_EQ(total, 1);
  EXPECT_EQ(first, 1);

  safe_array_view matrix = safe_array_view::create_bstr_matrix(2, 3);
  EXPECT_EQ(matrix.dimensions, 2);
  EXPECT_EQ(matrix.element_total, 6);
  EXPECT_EQ(matrix.extents[1], 3);
  EXPECT_EQ(variant_array_shape(matrix.variant, total, first), 2);
  EXPECT_EQ(first, 2);
  // A column count of -1 asks for a one-dimensional array, which differs from a matrix with one
  // column.
  safe_array_view column = safe_array_view::create_double_matrix(4, -1);
  EXPECT_EQ(column.dimensions, 1);
  EXPECT_EQ(column.extents[0], 4);
}

TEST(VariantConversion, ViewsOwnWhatTheyHold) {
  // Scalars are wrapped; the caller's variant becomes empty.
  Variant text = variantOfText("abc");
  safe_array_view view;
  // Attaching moves the text into a one-element array owned by the view. The source is left empty,
  // so clearing it later cannot free the text twice.
  view.attach_bstr(text);
  EXPECT_EQ(text.type, kVtEmpty);
  EXPECT_EQ(view.element_total, 1);
  EXPECT_EQ(view.max_string_length(), 3);
  Variant number = variantOfDouble(2.5);
  view.assign_bstr(number);  // the first array is freed, the number made text
  EXPECT_EQ(bstrToText(view.elements<Bstr>()[0]), "2.5");

  // An array of another element type is refused and left with the caller.
  Variant doubles = safe_array_view::create_double_matrix(2, -1).detach();
  // The refusal must come before anything is moved: the type is unchanged afterwards, and the
  // caller still has to clear the array.
  EXPECT_THROW(view.attach_bstr(doubles), ComError);
  EXPECT_EQ(doubles.type, kVtArray | kVtR8);
  variantClear(doubles);

  // An array held by reference stays its owner's.
  Variant owned = stringArray({"x", "yy"});
  // A by-reference variant stores the address of this pointer, not of the array itself, so the
  // variable has to live as long as the reference is used.
  SafeArray* array = owned.array;
  Variant reference;
  reference.type = kVtArray | kVtBstr | kVtByRef;
  reference.byref = &array;
  safe_array_view borrowed;
  borrowed.attach_bstr(reference);
  EXPECT_EQ(borrowed.owns, 0);
  EXPECT_EQ(borrowed.max_string_length(), 2);
  // Releasing a borrowed array only undoes the view's lock; with owns at 0 the array and its two
  // strings survive until their owner clears them.
  borrowed.release();
  EXPECT_EQ(array->locks, 0u);
  EXPECT_EQ(safeArrayElementCount(array), 2u) << "still there";
  variantClear(owned);

  Variant mixed =
      variantArray({variantOfText("hello"), variantOfBool(true), variantOfInt(3), variantOfDouble(1)});
  // The longest text, "hello", has 5 characters, so the 24 comes from the widths passed in for
  // elements that are not text.
  EXPECT_EQ(variant_max_text_width(mixed, 11, 24, 10), 24);
  EXPECT_EQ(mixed.type, kVtArray | kVtVariant) << "given back";
  variantClear(mixed);
  Variant scalarText = variantOfText("four");
  EXPECT_EQ(variant_max_text_width(scalarText, 11, 24, 10), 4);
  // Measuring a lone text replaces the caller's variant with a one-element array, so code that
  // goes on to use it must expect the array type.
  EXPECT_EQ(scalarText.type, kVtArray | kVtBstr) << "now in its array form";
  variantClear(scalarText);
}

TEST(VariantConversion, EmptyArraysAreUnlockedWhenTheViewLetsGo) {
  // An empty array has no data, but is locked while a view holds it.
  Variant handed = safe_array_view::create_bstr_matrix(0, 2).detach();
  ASSERT_EQ(handed.type, kVtArray | kVtBstr);
  // detach has to drop the view's lock even though there is no data pointer to give up; COM
  // refuses to destroy an array that is still locked.
  EXPECT_EQ(handed.array->locks, 0u);
  EXPECT_EQ(variantClear(handed), kComOk);

  Variant owned = safe_array_view::create_double_matrix(0, -1).detach();
  SafeArray* array = owned.array;
  {
    // No release is called here: the view's destructor at the end of the block must undo the lock
    // by itself.
    safe_array_view borrowed;
    Variant reference;
    reference.type = kVtArray | kVtR8 | kVtByRef;
    reference.byref = &array;
    borrowed.attach_double(reference);
    EXPECT_EQ(borrowed.element_total, 0);
  }
  EXPECT_EQ(array->locks, 0u);
  // With a count of 0 nothing is to be written; the buffer only provides a valid address.
  double none[1] = {7};
  EXPECT_TRUE(variant_to_doubles(0, none, owned, NA, nullptr));
  EXPECT_EQ(array->locks, 0u);
  EXPECT_EQ(variantClear(owned), kComOk);
}

TEST(VariantConversion, Doubles) {
  double out[4];
  Variant scalar = variantOfDouble(7.25);
  // Starts as true so that the check below proves the converter writes the flag for plain numbers
  // too, and does not merely set it for dates.
  bool wasDate = true;
  ASSERT_TRUE(variant_to_doubles(1, out, scalar, NA, &wasDate));
  EXPECT_EQ(out[0], 7.25);
  EXPECT_FALSE(wasDate);
  EXPECT_EQ(scalar.type, kVtR8) << "the caller's variant keeps its kind";

  // One element of each sort: a number, a text with blanks and a thousands separator that reads as
  // 2500, and an error value that reads as NA.
  Variant mixed = variantArray({variantOfDouble(1.5), variantOfText(" 2,500 "), variantOfError(5)});
  ASSERT_TRUE(variant_to_doubles(3, out, mixed, NA, nullptr));
  EXPECT_EQ(out[0], 1.5);
  EXPECT_EQ(out[1], 2500);
  EXPECT_TRUE(isNA(out[2]));
  // Four values are asked of a three-element array. The fourth counts as NA and, like the error in
  // the third, becomes the missing value 0.
  ASSERT_TRUE(variant_to_doubles(4, out, mixed, 0.0, nullptr));
  EXPECT_EQ(out[2], 0.0) << "NA becomes the missing value";
  EXPECT_EQ(out[3], 0.0) << "beyond the array: NA, then the missing value";
  variantClear(mixed);

  Variant texts = stringArray({"12", "1,234.5", "12 apples", "(3)"});
  ASSERT_TRUE(variant_to_doubles(4, out, texts, NA, nullptr));
  EXPECT_EQ(out[0], 12);
  EXPECT_EQ(out[1], 1234.5);
  EXPECT_TRUE(isNA(out[2])) << "the whole text must be the number";
  variantClear(texts);

  Variant dates = safe_array_view::create_date_array(2).detach();
  // The whole part is the day and the fraction the time, so .5 is noon. Day 2 is 1900-01-01, and
  // 36524 days later, at 36526, comes 2000-01-01. The converter moves both to the runtime's
  // numbering and keeps the fraction.
  static_cast<double*>(dates.array->data)[0] = 36526.5;  // 2000-01-01 12:00
  static_cast<double*>(dates.array->data)[1] = 2;        // 1900-01-01
  ASSERT_TRUE(variant_to_doubles(2, out, dates, NA, &wasDate));
  EXPECT_TRUE(wasDate);
  EXPECT_EQ(out[0], dayValue(2000, 1, 1) + 0.5);
  EXPECT_EQ(out[1], dayValue(1900, 1, 1));
  variantClear(dates);

  Variant integers = safe_array_view::create_int_array(2).detach();
  static_cast<int32_t*>(integers.array->data)[1] = -4;
  ASSERT_TRUE(variant_to_doubles(2, out, integers, NA, nullptr));
  EXPECT_EQ(out[1], -4);
  variantClear(integers);

  // A lone integer is refused although an array of integers is accepted. The 99 put in the buffer
  // shows that a refused call leaves the output alone.
  Variant scalarInt = variantOfInt(3);
  out[0] = 99;
  EXPECT_FALSE(variant_to_doubles(1, out, scalarInt, NA, nullptr));
  EXPECT_EQ(out[0], 99) << "nothing written";
}

TEST(VariantConversion, DatesThroughTheGuesser) {
  double out[3];
  // 15, 16 and 17 cannot be months, which settles the order as day first.
  Variant dayFirst = stringArray({"15/03/2001", "16/03/2001", "17/03/2001"});
  ASSERT_TRUE(variant_to_dates(3, out, dayFirst, nullptr));
  EXPECT_EQ(out[0], dayValue(2001, 3, 15));
  EXPECT_EQ(out[2], dayValue(2001, 3, 17));
  variantClear(dayFirst);

  // Every field could be a day or a month here. The first stays at 03 while the second runs 01,
  // 02, 03, so the second is read as the day and the middle text is 2 March.
  Variant monthFirst = stringArray({"03/01/2001", "03/02/2001", "03/03/2001"});
  ASSERT_TRUE(variant_to_dates(3, out, monthFirst, nullptr));
  EXPECT_EQ(out[1], dayValue(2001, 3, 2)) << "the field that changes is the day";
  variantClear(monthFirst);

  Variant packed = safe_array_view::create_double_matrix(2, -1).detach();
  // A number can pack a date as year, month and day digits: 20010315 is 2001, 03, 15.
  static_cast<double*>(packed.array->data)[0] = 20010315;
  static_cast<double*>(packed.array->data)[1] = 20011231;
  ASSERT_TRUE(variant_to_dates(2, out, packed, nullptr));
  EXPECT_EQ(out[0], dayValue(2001, 3, 15));
  EXPECT_EQ(out[1], dayValue(2001, 12, 31));
  variantClear(packed);

  Variant years = safe_array_view::create_double_matrix(2, -1).detach();
  // Numbers that look like bare years stand for 1 January of that year, not for day counts.
  static_cast<double*>(years.array->data)[0] = 1999;
  static_cast<double*>(years.array->data)[1] = 2000;
  ASSERT_TRUE(variant_to_dates(2, out, years, nullptr));
  EXPECT_EQ(out[0], dayValue(1999, 1, 1));
  variantClear(years);

  // Each element is read by its own kind: 36526 as a variant day number, the text as a written
  // date, and the error as NA.
  Variant variants = variantArray({variantOfDate(36526), variantOfText("2001-03-15"), variantOfError(1)});
  ASSERT_TRUE(variant_to_dates(3, out, variants, nullptr));
  EXPECT_EQ(out[0], dayValue(2000, 1, 1));
  EXPECT_EQ(out[1], dayValue(2001, 3, 15));
  EXPECT_TRUE(isNA(out[2]));
  variantClear(variants);
}

TEST(VariantConversion, TextBufferGrowsToTheLongestText) {
  Variant texts = stringArray({"ab", "abcdef", "abc"});
  // Room for three slots of 6, the width the second call will need. The filler 'x' shows which
  // bytes a call has touched.
  std::vector<char> buffer(18, 'x');
  int32_t width = 4;
  // With slots of 4, "ab" and its terminator are written; "abcdef" then does not fit, so the call
  // stops, returns false and puts the needed width, 6, in place of the 4.
  EXPECT_FALSE(variant_to_text_buffer(3, buffer.data(), width, texts));
  EXPECT_EQ(width, 6);
  EXPECT_EQ(std::string(buffer.data(), 4), std::string("ab\0x", 4)) << "only the first written";
  EXPECT_EQ(buffer[4], 'x');
  EXPECT_TRUE(variant_to_text_buffer(3, buffer.data(), width, texts));
  // Slots start at 0, 6 and 12. A shorter text ends with a zero byte and the rest of its slot is
  // left alone, while "abcdef" fills its slot and has no terminator, so readers must go by the
  // width.
  EXPECT_EQ(std::string(buffer.data(), 18), std::string("ab\0xxxabcdefabc\0xx", 18));
  variantClear(texts);

  Variant values = variantArray({variantOfInt(42), variantOfText("x"), variantOfBool(false)});
  width = 8;
  std::vector<char> slots(24, 'x');
  EXPECT_TRUE(variant_to_text_buffer(3, slots.data(), width, values));
  EXPECT_STREQ(slots.data(), "42");
  // The third slot starts at 2 times 8, and a boolean is written as a word.
  EXPECT_STREQ(slots.data() + 16, "False");
  variantClear(values);

  Variant number = variantOfDouble(1);
  EXPECT_FALSE(variant_to_text_buffer(1, slots.data(), width, number));
  // A lone number is refused with width 0, which sets it apart from a buffer that is too narrow,
  // where the width says what to retry with.
  EXPECT_EQ(width, 0);
}

TEST(VariantConversion, ColumnStatisticsDecideTheKind) {
  struct Case {
    const char* what;
    // A function rather than a stored list, so that each row's variants are made when its turn
    // comes and can be cleared right after it.
    std::vector<Variant> (*values)();
    int32_t kind;
    bool unmixed;
    int32_t width;
    const char* missing;
    int32_t missingCount;
  };
  const std::vector<Case> cases = {
      {"NA twice and integers",
       [] {
         // The repeated "NA" is taken as the column's missing text and counted twice. It does not
         // count as a word, so the column is still one of unmixed integers.
         return std::vector<Variant>{variantOfText("NA"), variantOfText("NA"), variantOfInt(1),
                                     variantOfInt(2), variantOfInt(3)};
       },
       kVariantKindInteger, true, 0, "NA", 2},
      {"integers and two words",
       [] {
         // Numbers and words together fall back to text and are reported as mixed. The width is
         // then 20, although the longest word has 5 letters; the column of words alone below gets
         // its true longest, 6.
         return std::vector<Variant>{variantOfInt(1), variantOfInt(2), variantOfInt(3),
                                     variantOfText("apple"), variantOfText("pear")};
       },
       kVariantKindString, false, 20, "", 0},
      {"five words",
       [] {
         return std::vector<Variant>{variantOfText("a"), variantOfText("bb"), variantOfText("ccc"),
                                     variantOfText("dddddd"), variantOfText("e")};
       },
       kVariantKindString, true, 6, "", 0},
      {"reals with a dash",
       [] {
         // Neither the dash nor the error value spoils the column of reals, and neither is
         // recorded as a missing text, so the count stays 0.
         return std::vector<Variant>{variantOfDouble(1.5), variantOfText("-"), variantOfDouble(2.5),
                                     variantOfError(0x800A07FA), variantOfDouble(3)};
       },
       kVariantKindReal, true, 0, "", 0},
      {"date texts",
       [] {
         return std::vector<Variant>{variantOfText("2001-03-15"), variantOfText("2001-03-16"),
                                     variantOfText("2001-03-17")};
       },
       kVariantKindDate, true, 0, "", 0},
  };
  for (const Case& c : cases) {
    variant_column_stats stats;
    // The order matters: the statistics are initialised, every value is added, and only then does
    // the decision fill in the fields checked below.
    column_stats_init(stats);
    std::vector<Variant> values = c.values();
    for (const Variant& value : values) column_stats_add(stats, value, true, true);
    EXPECT_EQ(column_stats_decide(stats, 0.9, true, nullptr), c.unmixed) << c.what;
    EXPECT_EQ(stats.decided_kind, c.kind) << c.what;
    EXPECT_EQ(stats.text_width, c.width) << c.what;
    EXPECT_STREQ(stats.missing_text, c.missing) << c.what;
    EXPECT_EQ(stats.missing_count, c.missingCount) << c.what;
    // Adding a value to the statistics does not take it over, so the texts are still the test's to
    // free.
    for (Variant& value : values) variantClear(value);
  }
}

}  // namespace
}  // namespace tamrix
