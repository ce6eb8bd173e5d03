#include "dbengine/server/variant_objects.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dbengine/core/field_names.h"
#include "dbengine/model/data_record_format.h"
#include "dbengine/model/header_text.h"
#include "dbengine/model/record_header_fields.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/com/safe_array.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/variant_conversion.h"

namespace tamrix {
namespace {

using platform::Bstr;
using platform::bstrFree;
using platform::bstrFromText;
using platform::bstrToText;
using platform::kComOk;
using platform::kVtArray;
using platform::kVtBstr;
using platform::kVtDate;
using platform::kVtEmpty;
using platform::kVtI4;
using platform::kVtR8;
using platform::safeArrayDimensions;
using platform::safeArrayElementCount;
using platform::safeArrayLock;
using platform::safeArrayUnlock;
using platform::Variant;
using platform::variantClear;
using platform::variantOfDouble;
using platform::variantOfInt;
using platform::variantOfText;

// Automation dates (days from 1899-12-30; Python: date(...).toordinal() - 693594).
constexpr double kJan2020 = 43831;
constexpr double kFeb2020 = 43862;
constexpr double kMar2020 = 43891;
constexpr double kApr2020 = 43922;
constexpr double kJul2020 = 44013;
constexpr double kOct2020 = 44105;
// The same days as engine day numbers (days from 0001-01-01).
constexpr double kJan2020Day = 737424;

using testing::cs;

using testing::codeAndArgumentOf;

// Owns the four variants of a transfer.
struct Transfer {
  Bstr name = nullptr;
  Variant attr, vals, ids;
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  ~Transfer() {
    bstrFree(name);
    variantClear(attr);
    variantClear(vals);
    variantClear(ids);
  }
};

Variant doubleArray(const std::vector<double>& values) {
  safe_array_view view = safe_array_view::create_double_matrix(static_cast<int32_t>(values.size()), -1);
  for (size_t i = 0; i < values.size(); ++i) view.elements<double>()[i] = values[i];
  return view.detach();
}

Variant dateArray(const std::vector<double>& values) {
  safe_array_view view = safe_array_view::create_date_array(static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) view.elements<double>()[i] = values[i];
  return view.detach();
}

Variant bstrTable(int32_t rows, int32_t columns, const std::vector<std::string>& elements) {
  safe_array_view view = safe_array_view::create_bstr_matrix(rows, columns);
  for (size_t i = 0; i < elements.size(); ++i) view.elements<Bstr>()[i] = bstrFromText(elements[i]);
  return view.detach();
}

std::vector<double> elementsOf(const Variant& v) {
  void* data = nullptr;
  EXPECT_EQ(safeArrayLock(v.array, &data), kComOk);
  const auto* d = static_cast<const double*>(data);
  std::vector<double> out(d, d + safeArrayElementCount(v.array));
  EXPECT_EQ(safeArrayUnlock(v.array), kComOk);
  return out;
}

using testing::valuesOf;

data_record monthlySeries(const std::vector<double>& values) {
  data_record r;
  r.name = cs("GDP");
  r.type = 44;
  r.frequency = 50;
  r.start = db_date{2020001, 50};
  r.observations = static_cast<int32_t>(values.size());
  r.end = db_date_add_periods(r.start, r.observations - 1);
  r.value_kind = valuekind::kDoubles;
  r.values = shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  r.rows = static_cast<int32_t>(values.size());
  r.columns = 1;
  return r;
}

std::string headerFieldText(const record_header& h, const std::string& name) {
  return std::string(record_header_field_text_by_name(h, cs(name), true, true).view());
}

TEST(ObjectVariants, ObjectsWithFortyAttributesRoundTripThroughEachForm) {
  data_record r = monthlySeries({1.5, 2.5, 3.5});
  r.description.text = cs("output, \"real\"");
  r.units.text = cs("bn");
  r.source.text = cs("office");
  r.remarks.text = cs("first line\tsecond line");
  std::vector<std::string> names = {"name", "type",        "freq",  "start",  "end",
                                    "obs",  "description", "units", "source", "remarks"};
  for (int32_t i = 1; names.size() < 40; ++i) {
    const std::string custom = "extra_" + std::to_string(i);
    record_header_set_field_by_name(r, cs(custom), true, cs("v" + std::to_string(i) + ", with comma"));
    names.push_back(custom);
  }

  for (const uint16_t form : {attrform::kText, attrform::kBstrArray, attrform::kVariantArray}) {
    SCOPED_TRACE(form);
    Transfer out;
    object_to_variants(r, form, out.name, out.attr, out.vals, out.ids);
    EXPECT_EQ(bstrToText(out.name), "GDP");
    EXPECT_EQ(out.attr.type, form);
    if (form != attrform::kText) {
      EXPECT_GE(out.attr.array->bounds[0].count, 40u) << "no attribute left behind";
      EXPECT_EQ(out.attr.array->bounds[1].count, 2u);
    }
    data_record back;
    variants_to_object(back, cs("ignored"), out.attr, out.vals, out.ids);
    for (const std::string& name : names)
      EXPECT_EQ(headerFieldText(back, name), headerFieldText(r, name)) << name;
    EXPECT_EQ(valuesOf(back), valuesOf(r));
  }
}

TEST(ObjectVariants, MissingValuesGoOutAsNaNAndComeBackAsTheEngineMissingValue) {
  data_record r = monthlySeries({1, kDbMissing, 3, kDbMissing});
  Transfer out;
  object_to_variants(r, attrform::kText, out.name, out.attr, out.vals, out.ids);
  ASSERT_EQ(out.vals.type, kVtArray | kVtR8);
  const std::vector<double> sent = elementsOf(out.vals);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], 1);
  EXPECT_EQ(std::bit_cast<uint64_t>(sent[1]), 0xFFF8000000000000ull);
  EXPECT_EQ(std::bit_cast<uint64_t>(sent[3]), 0xFFF8000000000000ull);
  // Monthly identifiers: the first day of each month as an automation date.
  ASSERT_EQ(out.ids.type, kVtArray | kVtDate);
  EXPECT_EQ(elementsOf(out.ids), (std::vector<double>{kJan2020, kFeb2020, kMar2020, kApr2020}));

  Variant incoming =
      doubleArray({std::numeric_limits<double>::quiet_NaN(), 2, std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()});
  data_record back;
  variants_to_object(back, cs("GDP"), out.attr, incoming, out.ids);
  EXPECT_EQ(valuesOf(back), (std::vector<double>{kDbMissing, 2, kDbMissing, kDbMissing}));
  EXPECT_EQ(back.start, (db_date{2020001, 50}));
  EXPECT_EQ(back.end, (db_date{2020092, 50}));
  variantClear(incoming);
}

TEST(ObjectVariants, IdentifiersPlaceTheValuesInTheFrequencyOfTheAttributes) {
  // January, February and April: March is missing.
  Variant attr = variantOfText("freq=M");
  Variant vals = doubleArray({1, 2, 4});
  Variant ids = dateArray({kJan2020, kFeb2020, kApr2020});
  data_record r;
  variants_to_object(r, cs("X"), attr, vals, ids);
  EXPECT_EQ(r.name.view(), "X");
  EXPECT_EQ(r.frequency, 50);
  EXPECT_EQ(r.start, (db_date{2020001, 50}));
  EXPECT_EQ(r.end, (db_date{2020092, 50}));
  EXPECT_EQ(r.observations, 4);
  EXPECT_EQ(valuesOf(r), (std::vector<double>{1, 2, kDbMissing, 4}));
  variantClear(vals);
  variantClear(ids);

  // Descending identifiers give ascending dates with the values reversed.
  vals = doubleArray({4, 3, 2, 1});
  ids = dateArray({kApr2020, kMar2020, kFeb2020, kJan2020});
  variants_to_object(r, cs("X"), attr, vals, ids);
  EXPECT_EQ(r.start, (db_date{2020001, 50}));
  EXPECT_EQ(valuesOf(r), (std::vector<double>{1, 2, 3, 4}));
  variantClear(vals);
  variantClear(ids);
  variantClear(attr);

  // Without a frequency, the identifiers' own calendar is found.
  Variant none;
  vals = doubleArray({1, 2, 3, 4});
  ids = dateArray({kJan2020, kApr2020, kJul2020, kOct2020});
  variants_to_object(r, cs("Q"), none, vals, ids);
  EXPECT_EQ(r.frequency, 40);
  EXPECT_EQ(r.start, (db_date{2020001, 40}));
  EXPECT_EQ(r.observations, 4);
  variantClear(vals);
  variantClear(ids);
}

TEST(ObjectVariants, IdentifiersThatCannotPlaceTheValuesAreRefused) {
  struct Case {
    const char* what;
    std::vector<double> ids;
    int32_t code;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"out of order", {kJan2020, kMar2020, kFeb2020}, 1521},
      {"repeated", {kJan2020, kFeb2020, kFeb2020}, 1521},
      {"a missing identifier", {kJan2020, nan, kMar2020}, 1521},
      {"missing at the end", {kJan2020, kFeb2020, nan}, 1521},
      {"two in one month", {kJan2020, kJan2020 + 14, kFeb2020}, 1521},
      {"fewer than the values", {kJan2020, kFeb2020}, 1520},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Variant attr = variantOfText("freq=M");
    Variant vals = doubleArray({1, 2, 3});
    Variant ids = dateArray(c.ids);
    data_record r;
    EXPECT_EQ(codeAndArgumentOf([&] { variants_to_object(r, cs("X"), attr, vals, ids); }),
              (std::pair<int32_t, std::string>{c.code, "X"}));
    variantClear(attr);
    variantClear(vals);
    variantClear(ids);
  }
}

TEST(ObjectVariants, AnObjectWithoutValuesGoesOutAndComesBackWithItsAttributes) {
  // Its identifiers are an empty array, which places nothing: the range
  // stays the one its attributes give.
  const data_record r = monthlySeries({});
  for (const uint16_t form : {attrform::kText, attrform::kBstrArray, attrform::kVariantArray}) {
    SCOPED_TRACE(form);
    Transfer out;
    object_to_variants(r, form, out.name, out.attr, out.vals, out.ids);
    ASSERT_EQ(out.ids.type, kVtArray | kVtDate);
    EXPECT_EQ(safeArrayElementCount(out.ids.array), 0u);
    data_record back;
    variants_to_object(back, cs("GDP"), out.attr, out.vals, out.ids);
    EXPECT_EQ(data_record_value_count(back), 0);
    EXPECT_EQ(back.frequency, 50);
    EXPECT_EQ(back.start, r.start);
  }
}

TEST(ObjectVariants, WithoutIdentifiersTheAttributesDecideTheRange) {
  Variant vals = doubleArray(std::vector<double>(12, 1.0));
  Variant none;
  Variant attr = variantOfText("freq=M, start=2020M01");
  data_record r;
  variants_to_object(r, cs("X"), attr, vals, none);
  EXPECT_EQ(r.end, (db_date{2020336, 50})) << "eleven months after the start";
  EXPECT_EQ(r.observations, 12);
  variantClear(attr);

  // A series or an alpha series needs a frequency; a vector does not.
  Variant texts = bstrTable(12, -1, std::vector<std::string>(12, "t"));
  struct Case {
    const char* attr;
    Variant* vals;
    int32_t code;
  };
  for (const Case& c :
       {Case{"", &vals, 1509}, Case{"type=alpha", &texts, 1509}, Case{"type=vector", &vals, 0}}) {
    SCOPED_TRACE(c.attr);
    attr = variantOfText(c.attr);
    EXPECT_EQ(codeAndArgumentOf([&] { variants_to_object(r, cs("Y"), attr, *c.vals, none); }).first, c.code);
    variantClear(attr);
  }
  variantClear(texts);
  EXPECT_EQ(r.type, 42);
  EXPECT_EQ(r.frequency, 0);
  EXPECT_EQ(data_record_value_count(r), 12);
  variantClear(vals);
}

TEST(ObjectVariants, ValuesAndAttributesOfTheWrongShapeAreRefused) {
  Variant vals = doubleArray({1, 2});
  Variant none;
  Variant oneDimension = safe_array_view::create_bstr_array(2).detach();
  data_record r;
  EXPECT_EQ(codeAndArgumentOf([&] { variants_to_object(r, cs("X"), oneDimension, vals, none); }),
            (std::pair<int32_t, std::string>{1519, "object attributes;X"}));
  Variant oneColumn = bstrTable(2, 1, {"freq", "start"});
  EXPECT_EQ(codeAndArgumentOf([&] { variants_to_object(r, cs("X"), oneColumn, vals, none); }).second,
            "object attributes;X");
  Variant number = variantOfInt(3);
  EXPECT_EQ(codeAndArgumentOf([&] { variants_to_object(r, cs("X"), number, vals, none); }).first, 1519);

  Variant hollow;
  hollow.type = kVtArray | kVtR8;
  Variant vector = variantOfText("type=vector");
  EXPECT_EQ(codeAndArgumentOf([&] { variants_to_object(r, cs("X"), vector, hollow, none); }),
            (std::pair<int32_t, std::string>{1519, "data values;X"}));
  Variant textValues = bstrTable(2, -1, {"1", "two"});
  data_record numbers;
  variants_to_object(numbers, cs("X"), vector, textValues, none);
  EXPECT_EQ(valuesOf(numbers), (std::vector<double>{1, kDbMissing}));

  Variant attr = variantOfText("freq=M");
  Variant matrixIds = safe_array_view::create_date_matrix(1, 2).detach();
  EXPECT_EQ(codeAndArgumentOf([&] { variants_to_object(r, cs("X"), attr, vals, matrixIds); }).first, 1520);
  Variant hollowIds;
  hollowIds.type = kVtArray | kVtDate;
  EXPECT_EQ(codeAndArgumentOf([&] { variants_to_object(r, cs("X"), attr, vals, hollowIds); }).first, 1520);
  for (Variant* v : {&vals, &oneDimension, &oneColumn, &vector, &textValues, &attr, &matrixIds})
    variantClear(*v);
}

TEST(ObjectVariants, DatesTextsMatricesAndNumberedObservationsTravel) {
  // Numbers shown as dates go out as automation dates and come back as dates.
  data_record dates = monthlySeries({kJan2020Day, kJan2020Day + 0.5, kDbMissing});
  display_format_set_date(dates.display_format);
  Transfer out;
  object_to_variants(dates, attrform::kText, out.name, out.attr, out.vals, out.ids);
  ASSERT_EQ(out.vals.type, kVtArray | kVtDate);
  const std::vector<double> sent = elementsOf(out.vals);
  EXPECT_EQ(sent[0], kJan2020);
  EXPECT_EQ(sent[1], kJan2020 + 0.5);
  EXPECT_TRUE(std::isnan(sent[2]));
  data_record back;
  variants_to_object(back, cs("D"), out.attr, out.vals, out.ids);
  EXPECT_EQ(valuesOf(back), (std::vector<double>{kJan2020Day, kJan2020Day + 0.5, kDbMissing}));
  EXPECT_EQ(data_record_value_representation(back), 3);

  // Texts of an alpha series, cut at their first NUL.
  data_record alpha = monthlySeries({});
  alpha.type = 15;
  alpha.value_kind = valuekind::kTexts;
  alpha.element_width = 4;
  alpha.bytes = shared_buffer_create_from(1, 8, "ab\0\0wxyz");
  alpha.observations = 2;
  alpha.end = db_date{2020032, 50};
  Transfer texts;
  object_to_variants(alpha, attrform::kVariantArray, texts.name, texts.attr, texts.vals, texts.ids);
  ASSERT_EQ(texts.vals.type, kVtArray | kVtBstr);
  data_record alphaBack;
  variants_to_object(alphaBack, cs("A"), texts.attr, texts.vals, texts.ids);
  EXPECT_EQ(alphaBack.value_kind, valuekind::kTexts);
  EXPECT_EQ(alphaBack.element_width, 4);
  EXPECT_EQ(std::string(static_cast<const char*>(shared_buffer_element(alphaBack.bytes, 0)), 8),
            std::string("ab\0\0wxyz", 8));

  // A matrix keeps its two dimensions and has no identifiers.
  data_record matrix;
  matrix.name = cs("M");
  matrix.type = dbtype::kMatrix;
  matrix.value_kind = valuekind::kDoubles;
  const std::vector<double> cells = {1, 2, 3, 4, 5, 6};
  matrix.values = shared_buffer_create_from(8, 6, cells.data());
  matrix.rows = 2;
  matrix.columns = 3;
  Transfer m;
  object_to_variants(matrix, attrform::kBstrArray, m.name, m.attr, m.vals, m.ids);
  ASSERT_EQ(safeArrayDimensions(m.vals.array), 2u);
  EXPECT_EQ(m.vals.array->bounds[0].count, 2u);
  EXPECT_EQ(m.ids.type, kVtEmpty);
  data_record matrixBack;
  variants_to_object(matrixBack, cs("M"), m.attr, m.vals, m.ids);
  EXPECT_EQ(matrixBack.type, dbtype::kMatrix);
  EXPECT_EQ(matrixBack.rows, 2);
  EXPECT_EQ(matrixBack.columns, 3);
  // A dated matrix sends one identifier per value in one dimension, and
  // reads back with them.
  data_record dated = monthlySeries({1, 2, 3});
  dated.type = dbtype::kMatrix;
  Transfer d;
  object_to_variants(dated, attrform::kText, d.name, d.attr, d.vals, d.ids);
  ASSERT_EQ(safeArrayDimensions(d.vals.array), 2u);
  ASSERT_EQ(safeArrayDimensions(d.ids.array), 1u);
  EXPECT_EQ(elementsOf(d.ids), (std::vector<double>{kJan2020, kFeb2020, kMar2020}));
  data_record datedBack;
  variants_to_object(datedBack, cs("M"), d.attr, d.vals, d.ids);
  EXPECT_EQ(valuesOf(datedBack), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(datedBack.start, dated.start);
  EXPECT_EQ(datedBack.end, dated.end);
  Variant twoIds = dateArray({kJan2020, kFeb2020});
  EXPECT_EQ(codeAndArgumentOf([&] { variants_to_object(datedBack, cs("M"), d.attr, d.vals, twoIds); }).first,
            1520);
  variantClear(twoIds);

  matrix.columns = 4;
  Transfer bad;
  EXPECT_EQ(codeAndArgumentOf(
                [&] { object_to_variants(matrix, attrform::kText, bad.name, bad.attr, bad.vals, bad.ids); }),
            (std::pair<int32_t, std::string>{1519, "data values;M"}));

  // The numbered frequency sends observation numbers.
  data_record numbered = monthlySeries({7, 8, 9});
  numbered.frequency = 10;
  numbered.start = db_date{5, 10};
  numbered.end = db_date{7, 10};
  Transfer n;
  object_to_variants(numbered, attrform::kText, n.name, n.attr, n.vals, n.ids);
  ASSERT_EQ(n.ids.type, kVtArray | kVtI4);
  void* data = nullptr;
  ASSERT_EQ(safeArrayLock(n.ids.array, &data), kComOk);
  EXPECT_EQ(std::vector<int32_t>(static_cast<int32_t*>(data), static_cast<int32_t*>(data) + 3),
            (std::vector<int32_t>{5, 6, 7}));
  ASSERT_EQ(safeArrayUnlock(n.ids.array), kComOk);
  data_record numberedBack;
  variants_to_object(numberedBack, cs("N"), n.attr, n.vals, n.ids);
  EXPECT_EQ(numberedBack.start, (db_date{5, 10}));
  EXPECT_EQ(numberedBack.end, (db_date{7, 10}));
}

TEST(ObjectVariants, AttributeTablesAndTextTables) {
  Variant pairs = bstrTable(3, 2, {"units", "Freq", "units", "bn", "M", "mn"});
  text_hash_table table;
  ASSERT_TRUE(variant_to_attribute_table(table, pairs, true));
  EXPECT_EQ(table.entry_count, 2);
  EXPECT_EQ(text_hash_table_value_slot(table, cs("UNITS"))->view(), "mn") << "the later pair wins";
  EXPECT_EQ(text_hash_table_value_slot(table, cs("FREQ"))->view(), "M");
  Variant attrText = variantOfText("a=1, b=\"x, y\"");
  ASSERT_TRUE(variant_to_attribute_table(table, attrText, false));
  EXPECT_EQ(text_hash_table_value_slot(table, cs("b"))->view(), "x, y");
  EXPECT_EQ(text_hash_table_value_slot(table, cs("units")), nullptr) << "emptied first";
  Variant number = variantOfDouble(1);
  EXPECT_FALSE(variant_to_attribute_table(table, number, false));
  variantClear(attrText);

  counted_string out;
  Variant cells = bstrTable(3, 2, {"a", "b\tc", "e", "1", "2", "3"});
  ASSERT_TRUE(variant_table_to_text(cells, '\t', '\n', out));
  EXPECT_EQ(out.view(), "a\t1\nb c\t2\ne\t3\n");
  ASSERT_TRUE(variant_table_to_text(cells, ',', ';', out));
  EXPECT_EQ(out.view(), "a,1;b\tc,2;e,3;");
  Variant column = bstrTable(2, -1, {"one", "two"});
  ASSERT_TRUE(variant_table_to_text(column, '\t', '\n', out));
  EXPECT_EQ(out.view(), "one\ntwo\n");
  Variant plain = variantOfText("x\ty\nz");
  ASSERT_TRUE(variant_table_to_text(plain, ',', ';', out));
  EXPECT_EQ(out.view(), "x,y;z");
  ASSERT_TRUE(variant_table_to_text(Variant{}, ',', ';', out));
  EXPECT_EQ(out.view(), "");
  EXPECT_FALSE(variant_table_to_text(number, '\t', '\n', out));
  for (Variant* v : {&pairs, &cells, &column, &plain}) variantClear(*v);
}

TEST(ObjectVariants, IdentifierOrder) {
  struct Case {
    std::vector<double> values;
    int32_t order;
    int32_t repeats;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{5}, 3, 0},       {{1, 2, 3}, 1, 0}, {{3, 2, 1}, 2, 0}, {{1, 1, 2}, 1, 1},
      {{2, 2, 2}, 3, 2}, {{1, 3, 2}, 0, 0}, {{nan, 1}, 0, 0},  {{1, nan, 3}, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t repeats = -1;
    EXPECT_EQ(check_identifier_order(c.values, repeats), c.order);
    if (c.order != 0) {
      EXPECT_EQ(repeats, c.repeats);
    }
  }
  std::vector<double> v = {1, 2, 3};
  reverse_values(v);
  EXPECT_EQ(v, (std::vector<double>{3, 2, 1}));
}

}  // namespace
}  // namespace tamrix
