#pragma once
// What the two SPSS formats share: the rule for variable names, the
// description of a value-label table by the variables that use it, the
// column types of their variables, and the conversion of their numbers to
// and from the column values of the date kinds.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/dataset.h"

namespace tamrix::dataset {

// Not empty, a letter first, then letters, digits and "_@#$.", and none of
// the reserved words ALL, NE, EQ, TO, LE, LT, BY, OR, GT, AND, NOT, GE,
// WITH in any case.
[[nodiscard]] bool isLegalSpssName(std::string_view name);

// A legal name of at most `longest` characters made of `name`: the
// characters a name may not hold become "_", what comes before its first
// letter goes ("_DATE_" is DATE_), a reserved word gets "_" after it, a
// name left empty is "V"; then cut to `longest`, and while `taken` holds it
// its end becomes a number (LONGNAME, LONGNAM1, ...). The name itself when
// it is legal, short enough and not taken.
template <class Taken>
std::string fittedSpssName(std::string_view name, size_t longest, const Taken& taken);

// "Labels for " and the names: "A", "A and B", "A, B and C".
std::string labelTableDescription(const std::vector<std::string_view>& names);

// Table `index` (1 ... labelTableCount) named label01 ..., described by the
// names of the variables whose labelTable field is index - 1; table 0 as
// above. False for any other index.
template <class Variables>
bool describeLabelledTable(const Variables& variables, int32_t labelTableCount, int32_t index,
                           counted_string& name, counted_string& description, int32_t& kind);

std::string legalSpssNameOf(std::string_view name);

template <class Taken>
std::string fittedSpssName(std::string_view name, size_t longest, const Taken& taken) {
  const std::string legal = legalSpssNameOf(name);
  std::string fitted = legal.substr(0, longest);
  for (int32_t k = 1; taken(fitted) && k < 10000000; ++k) {
    const std::string number = std::to_string(k);
    fitted = legal.substr(0, std::min(legal.size(), longest - number.size())) + number;
  }
  return fitted;
}

template <class Variables>
bool describeLabelledTable(const Variables& variables, int32_t labelTableCount, int32_t index,
                           counted_string& name, counted_string& description, int32_t& kind) {
  if (index == 0) {
    describeDataTable(name, description, kind);
    return true;
  }
  if (index < 0 || index > labelTableCount) return false;
  name = labelTableName(index - 1);
  std::vector<std::string_view> users;
  for (const auto& v : variables)
    if (v.labelTable == index - 1) users.emplace_back(v.name);
  description = counted_string(std::string_view(labelTableDescription(users)));
  kind = DS_TABLE_DESCRIPTION;
  return true;
}

// Starts a variable description of the open table: cleared, no format,
// scale 0; for a label table (openTable above 0) the whole description of
// its Value or Label column from the bound column, and true.
bool describeLabelTableVariable(Dataset& dataset, int32_t openTable, DsVariable& variable, int32_t index);

// Column `index` of a dataset for an SPSS variable: none while undefined
// (width below 0), text of `charType` for a width above 0, else a number
// or the date kind's type (0 number, 1 date, 2 time, 3 date and time).
void bindSpssColumn(Dataset& dataset, int32_t index, int32_t width, int32_t charType, int32_t dateKind);

// The print and write format an SPSS variable gets for a numeric or date
// column, and its date kind (0 number, 1 date, 2 time, 3 date and time):
// numbers F with the decimals the values carry (scale, with the width of
// the column's largest value) or, when they carry no fixed count, six; a
// date column DATE, DATETIME or DATETIME with milliseconds as its picture
// says (dateDetailOf). False for another type.
struct SpssNumberFormat {
  int32_t type = 5;
  int32_t width = 0;
  int32_t decimals = 0;
  int32_t dateKind = 0;
};
[[nodiscard]] bool spssNumberFormatOf(const DsFieldDescriptor& column, SpssNumberFormat& format);
// The column type for statistics of DsAnalyzeDouble: the library's rule,
// and for values with decimals a double that names their decimals and the
// width they need, which spssNumberFormatOf writes as F.
void selectSpssNumberFormat(DsFieldDescriptor& variable, bool hasMissing, int32_t least, int32_t greatest,
                            int32_t exponent);

// An SPSS number (dates and times in seconds from 14 October 1582) as the
// value of the date kind's column: a day number, whole seconds, or seconds
// of the column's own origin; a plain number as it is.
void storeSpssNumber(DsColumnElement& element, int32_t dateKind, double x);
// The SPSS number of the value of a date kind's column, the inverse of
// storeSpssNumber.
double spssNumberOf(const DsColumnElement& element, int32_t dateKind);

}  // namespace tamrix::dataset
