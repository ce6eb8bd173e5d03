/*
 * Decides how SPSS names and numbers map onto dataset columns in both directions. The date kind
 * ties the number functions together: bindSpssColumn turns it into a column type, and
 * storeSpssNumber and spssNumberOf must then be given that same kind, because it alone decides
 * which bytes of the element they touch. On the way out, selectSpssNumberFormat leaves scale and
 * width in a double's descriptor, and spssNumberFormatOf turns these into the print width and
 * decimals. None of the functions keeps state between calls.
 */
#include "dataset/spss/spss_names.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "dataset/core/element_conversion.h"
#include "dataset/core/field_types.h"

namespace tamrix::dataset {

bool isLegalSpssName(std::string_view name) {
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.empty() || !isLetter(name[0])) return false;
  const bool characters = std::all_of(name.begin(), name.end(), [&](char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '@' || c == '#' || c == '$' || c == '.';
  });
  if (!characters) return false;
  std::string upper(name);
  // Uppercases a copy by ASCII arithmetic, whatever the locale, so "With" and "with" both match
  // the table.
  for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
  static constexpr std::array<std::string_view, 13> kReserved = {"ALL", "NE", "EQ",  "TO",  "LE", "LT",  "BY",
                                                                 "OR",  "GT", "AND", "NOT", "GE", "WITH"};
  return std::find(kReserved.begin(), kReserved.end(), upper) == kReserved.end();
}

std::string legalSpssNameOf(std::string_view name) {
  if (isLegalSpssName(name)) return std::string(name);
  std::string out;
  for (const char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // Nothing is kept until a letter arrives, so "2nd-total" gives "nd_total". Later illegal
    // characters are replaced byte by byte, so a multi-byte character becomes several underscores.
    if (out.empty() && !letter) continue;
    const bool kept = letter || (c >= '0' && c <= '9') || c == '_' || c == '@' || c == '#' || c == '$' || c == '.';
    out += kept ? c : '_';
  }
  if (out.empty()) return "V";
  // By now the name starts with a letter and holds only legal characters, so a reserved word is
  // the one reason left to fail: "1by" becomes "by" and then "by_".
  return isLegalSpssName(out) ? out : out + "_";
}

std::string labelTableDescription(const std::vector<std::string_view>& names) {
  std::string text = "Labels for ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

bool describeLabelTableVariable(Dataset& dataset, int32_t openTable, DsVariable& variable, int32_t index) {
  variable.clear();
  variable.setFormat("");
  variable.scale = 0;
  // The variable is already reset here, so on false the caller fills in a blank description.
  if (openTable <= 0) return false;
  variable.name = counted_string(index == 0 ? "Value" : "Label");
  variable.type = dataset.columnElement(index).type;
  variable.width = dataset.columnElement(index).width;
  return true;
}

void bindSpssColumn(Dataset& dataset, int32_t index, int32_t width, int32_t charType, int32_t dateKind) {
  static constexpr int32_t kTypes[4] = {DsTypeDouble, DsTypeDayNumber, DsTypeTimeSeconds, DsTypeDateSeconds};
  if (width < 0) {
    dataset.setColumnType(index, DsTypeNone, 0, 0, "");
  } else if (width > 0) {
    dataset.setColumnType(index, charType, width, 0, "");
  } else {
    // The kind indexes the table unchecked and must be 0 to 3; the other two branches ignore it.
    dataset.setColumnType(index, kTypes[dateKind], 0, 0, "");
  }
}

namespace {

// The origins of SPSS dates in the columns' seconds and days.
constexpr double kOriginSeconds = 49916217600.0;
// Must stay equal to kOriginSeconds / 86400 (577734 * 86400 = 49916217600), or dates would shift
// between storing and reading.
constexpr int32_t kOriginDays = 577734;

// A date's count of days or a time's count of seconds, floored; false for a
// number that is no such count, which the column then keeps empty.
bool wholeCountOf(double x, int32_t& count) {
  const double whole = std::floor(x);
  // Tested before the cast, since converting an out-of-range double to int32_t is undefined. The
  // negated form also rejects NaN, for which both comparisons are false.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return false;
  count = static_cast<int32_t>(whole);
  return true;
}

}  // namespace

void storeSpssNumber(DsColumnElement& element, int32_t dateKind, double x) {
  switch (dateKind) {
    case 1: {
      int32_t day = 0;
      // Flooring drops the time of day: 0 and 86399 both give day 577734, while -1 gives 577733.
      // The element's state is written only on failure.
      if (!wholeCountOf((x + kOriginSeconds) / 86400.0, day)) {
        element.state = DsStateEmpty;
        break;
      }
      std::memcpy(element.value(), &day, sizeof day);
      break;
    }
    case 2: {
      int32_t seconds = 0;
      if (!wholeCountOf(x, seconds)) {
        element.state = DsStateEmpty;
        break;
      }
      std::memcpy(element.value(), &seconds, sizeof seconds);
      break;
    }
    case 3: {
      // Stays a double, so fractions of a second survive and no range check applies.
      const double seconds = x + kOriginSeconds;
      std::memcpy(element.value(), &seconds, sizeof seconds);
      break;
    }
    default: std::memcpy(element.value(), &x, sizeof x); break;
  }
}

double spssNumberOf(const DsColumnElement& element, int32_t dateKind) {
  double x = 0;
  switch (dateKind) {
    case 1: {
      int32_t day = 0;
      std::memcpy(&day, element.value(), sizeof day);
      // Subtracts in 64 bits so that a day near the int32_t minimum cannot overflow. The result is
      // a midnight: 90000 stored as day 577735 comes back as 86400.
      x = static_cast<double>(int64_t{day} - kOriginDays) * 86400.0;
      break;
    }
    case 2: {
      int32_t seconds = 0;
      std::memcpy(&seconds, element.value(), sizeof seconds);
      x = seconds;
      break;
    }
    case 3:
      std::memcpy(&x, element.value(), sizeof x);
      x -= kOriginSeconds;
      break;
    default: std::memcpy(&x, element.value(), sizeof x); break;
  }
  return x;
}

namespace {

// Decimals of a plain number whose values carry no fixed count of them.
constexpr int32_t kGeneralDecimals = 6;
constexpr int32_t kGeneralWidth = 18;
constexpr int32_t kMostDecimals = 16;
constexpr int32_t kWidestNumber = 40;

}  // namespace

bool spssNumberFormatOf(const DsFieldDescriptor& column, SpssNumberFormat& format) {
  const int32_t t = column.type;
  format = SpssNumberFormat{};
  const auto plain = [&](int32_t width, int32_t decimals) {
    format.type = 5;
    format.width = std::clamp(width, 1, kWidestNumber);
    // The width is clamped first to at least 1, which keeps the upper bound here from falling
    // below 0, as std::clamp requires.
    format.decimals = std::clamp(decimals, 0, std::min(kMostDecimals, format.width - 1));
  };
  if (t == DsTypeBit) {
    plain(1, 0);
  } else if (t == DsTypeInt8 || t == DsTypeUInt8) {
    // The integer widths fit the longest value with its sign, such as -128 here and -32768 below.
    plain(4, 0);
  } else if (t == DsTypeInt16 || t == DsTypeUInt16) {
    plain(6, 0);
  } else if (t == DsTypeInt32 || t == DsTypeUInt32) {
    plain(11, 0);
  } else if (t == DsTypeInt64 || t == DsTypeUInt64) {
    plain(20, 0);
  } else if (t >= DsTypeDecimal && t <= DsTypeNumeric) {
    // The digits, the point before the decimals and a sign.
    const int32_t decimals = std::max(column.scale, 0);
    // At least one digit is reserved before the point: width 2 with scale 2 gives 3 + 1 + 1 = 5,
    // enough for -0.12.
    plain(std::max(column.width, decimals + 1) + (decimals > 0 ? 1 : 0) + (t == DsTypeUDecimal ? 0 : 1),
          decimals);
  } else if ((t >= DsTypeFloat && t <= DsTypeIbmDouble) || t == DsTypeNumText || t == DsTypeNumString) {
    // Here the width already includes point and sign, as selectSpssNumberFormat computes it, so
    // nothing is added.
    if (column.scale > 0 && column.width > 0)
      plain(column.width, column.scale);
    else
      plain(kGeneralWidth, kGeneralDecimals);
  } else if (t == DsTypeDateChar || t == DsTypeDateString ||
             (t >= DsTypeDateDays && t <= DsTypeTimestampStruct && t != DsTypeDayNumber &&
              t != DsTypeDateStruct && t != DsTypeTimeSeconds && t != DsTypeTimeStruct)) {
    switch (dateDetailOf(column)) {
      case DateDetail::kDays: format = {20, 11, 0, 1}; break;
      case DateDetail::kMilliseconds: format = {22, 24, 3, 3}; break;
      default: format = {22, 20, 0, 3}; break;
    }
  } else if (t == DsTypeDayNumber || t == DsTypeDateStruct) {
    format = {20, 15, 0, 1};
  } else if (t == DsTypeTimeSeconds || t == DsTypeTimeStruct) {
    format = {21, 12, 0, 2};
  } else {
    return false;
  }
  return true;
}

void selectSpssNumberFormat(DsFieldDescriptor& variable, bool hasMissing, int32_t least, int32_t greatest,
                            int32_t exponent) {
  selectDefaultNumberFormat(variable, hasMissing, least, greatest, exponent);
  // The default choice stands unless it is a double with 1 to 16 decimals, the most that
  // spssNumberFormatOf passes on.
  if (variable.type != DsTypeDouble || exponent >= 0 || exponent < -kMostDecimals) return;
  // Values k * 10^exponent: their decimals, and the width of the largest.
  const int32_t decimals = -exponent;
  const int32_t digits = std::max(decimalDigitCount(least), decimalDigitCount(greatest));
  variable.scale = decimals;
  // Least 5, greatest 1234 and exponent -2 give 2 + 1 + 2 = 5, as in 12.34. With greatest 7 and
  // exponent -3, the maximum keeps the leading zero of 0.007.
  variable.width = std::max(digits - decimals, 1) + 1 + decimals + (least < 0 ? 1 : 0);
}

}  // namespace tamrix::dataset
