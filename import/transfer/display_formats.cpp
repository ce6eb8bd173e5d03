/*
 * Derives a display format from a series' values, names the format of a transfer's source and
 * trims formula error texts. inferDisplayFormat looks at the current format word to choose the
 * date scan or the number scan, and both change the series' own format record in place. The date
 * scan always settles on some kind, whereas the number scan returns without a change when the
 * values share no short decimal form.
 */
#include "import/transfer/display_formats.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "dataset/api/dataset_exports.h"
#include "dbengine/api/tx_dbase.h"
#include "import/transfer/transfer_spec.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/files/file_types.h"
#include "runtime/missing_value.h"
#include "runtime/packed_values.h"

namespace tamrix {
namespace {

// A value within this relative distance of its decimal form is that form.
constexpr double kDecimalTolerance = 3.0 * 2.220446049250313e-16;

// The high byte of the word is kept; the kind goes into bits 4 to 7 and the count, capped at 15,
// into the low four. High byte 0x12 with kind 0x30 and count -2 gives 0x1232.
void setNumericKind(int16_t& word, int32_t kind, int32_t count) {
  const auto w = static_cast<uint16_t>(word);
  word = static_cast<int16_t>((w & 0xFF00u) | static_cast<uint16_t>(kind & 0xF0) |
                              static_cast<uint16_t>(std::min(std::abs(count), 15)));
}

// Unlike setNumericKind this replaces the whole word, so nothing of the old format survives.
void setDateKind(int16_t& word, int32_t kind, int32_t count) {
  word = static_cast<int16_t>(static_cast<uint16_t>(kind & 0xFFF0) | static_cast<uint16_t>(std::min(std::abs(count), 15)));
}

void inferDateFormat(series& s, DisplayFormat& format) {
  bool datePresent = false, days = false, months = false, quarters = false, halves = false;
  bool time = false, seconds = false, fractions = false;
  for (int32_t i = 0; i < s.obsCount() && !fractions; ++i) {
    const double x = s.valueAt(i);
    if (isNA(x)) continue;
    const DatePair p = dateToDayAndMillis(x);
    if (p.isNA()) continue;
    if (p.day > 0) {
      datePresent = true;
      int32_t year = 0, month = 0, day = 0;
      yearMonthDayOfDay(p.day, year, month, day);
      // A date sets just the finest unit it needs: 15 March sets days, 1 February months, 1 April
      // quarters, 1 July halves, and 1 January nothing, which leaves years as the fallback.
      if (day != 1) days = true;
      else if ((month - 1) % 3 != 0) months = true;
      else if ((month - 1) % 6 != 0) quarters = true;
      else if (month != 1) halves = true;
    }
    if (p.ms > 0) {
      time = true;
      if (p.ms % 60000 != 0) seconds = true;
      if (p.ms % 1000 != 0) fractions = true;
    }
  }
  int16_t& word = format.numberWord;
  if (!time) {
    if (days) setDateKind(word, formatkind::kDate, 3);
    else if (months) setDateKind(word, formatkind::kPeriod, 7);
    else if (quarters) setDateKind(word, formatkind::kPeriod, 5);
    else if (halves) setDateKind(word, formatkind::kPeriod, 3);
    else setDateKind(word, formatkind::kPeriod, 1);
    return;
  }
  if (!datePresent) {
    setDateKind(word, formatkind::kTimeOfDay, fractions ? 2 : seconds ? 1 : 0);
    return;
  }
  setDateKind(word, formatkind::kDateTime, fractions ? 8 : seconds ? 7 : 6);
  format.columnWidth = static_cast<int16_t>(fractions ? 240 : seconds ? 200 : 170);
}

void inferNumberFormat(series& s, DisplayFormat& format) {
  // Every value as an integer times a power of ten they all share.
  bool any = false;
  // smallest and largest are counted in units of ten to this power. If 1.5 splits into 15 and -1
  // and 2.25 into 225 and -2, the power falls to -2, the 15 becomes 150 and the result is two
  // decimals.
  int32_t power = 0;
  int64_t smallest = 0, largest = 0;
  const auto rescale = [](int64_t v, int32_t by) {
    for (; by > 0; --by) v *= 10;
    return v;
  };
  for (int32_t i = 0; i < s.obsCount(); ++i) {
    // The shared power only falls: past four decimals no format is given,
    // whatever the values after.
    if (any && power < -4) return;
    const double x = s.valueAt(i);
    if (isNA(x)) continue;
    if (!std::isfinite(x)) return;
    int64_t mantissa = 0;
    int32_t exponent = 0;
    const double rest = decimalParts(x, mantissa, exponent);
    if (std::abs(rest) > kDecimalTolerance * std::abs(x)) return;
    // Zero fits every exponent, so it takes the shared one and does not force a rescale.
    if (mantissa == 0) exponent = any ? power : 0;
    if (!any) {
      any = true;
      power = exponent;
      smallest = largest = mantissa;
      continue;
    }
    if (exponent < power) {
      // A gap of more than nine would need a factor above 10^9, so the scan gives up and the
      // format stays.
      if (power - exponent > 9) return;
      smallest = rescale(smallest, power - exponent);
      largest = rescale(largest, power - exponent);
      power = exponent;
    } else if (exponent - power > 9) {
      return;
    }
    mantissa = rescale(mantissa, exponent - power);
    smallest = std::min(smallest, mantissa);
    largest = std::max(largest, mantissa);
    if (smallest < INT32_MIN || largest > INT32_MAX) return;
  }
  if (!any) return;
  const double m = static_cast<double>(std::max(std::llabs(smallest), std::llabs(largest)));
  if (power >= 0 && power <= 3) {
    const double whole = m * std::pow(10.0, power);
    // A largest value of 125000 has floor(5.09) + 1 = 6 digits and fits; zero is tested first
    // because its logarithm is not finite.
    if (whole == 0 || std::floor(std::log10(whole)) + 1 <= 12) setNumericKind(format.numberWord, formatkind::kGeneral, 12);
  } else if (power >= -4 && power <= -1) {
    // The bound of -4 is needed here too, as the test in the loop does not run after the last
    // value.
    setNumericKind(format.numberWord, formatkind::kFixed, -power);
  }
}

}  // namespace

void inferDisplayFormat(series& s) {
  if (dynamic_cast<seriesAlpha*>(&s) != nullptr) return;
  DisplayFormat* format = s.displayFormatRecord();
  if (format == nullptr) return;
  if (isDateFormatWord(format->numberWord)) inferDateFormat(s, *format);
  else inferNumberFormat(s, *format);
}

const char* foreignFormatName(const TransferSpec& spec) {
  const int32_t id = spec.formatId;
  if (id >= transferformat::kFirstDataset && id <= transferformat::kLastDataset) {
    const DsFormatInfo* row = DsGetFormatAttr(id);
    return row != nullptr && row->description != nullptr ? row->description : "Unknown file";
  }
  if (id >= 0 && id < transferformat::kFirstDataset) {
    const tx_format_entry* row = get_format_attributes(id);
    return row != nullptr && row->description != nullptr ? row->description : "Unknown file";
  }
  switch (id - transferformat::kNativeFileOffset) {
    case filetype::kOldWorkfile: return "Brenlock file";
    case filetype::kWorkfile:
    case filetype::kMacintoshWorkfile:
    case filetype::kWorkfile2: return "Tamrix Workfile";
    case filetype::kProgram: return "Tamrix Program file";
    case filetype::kIndividualDbFile: return "Tamrix Individual Db file";
    default: return "Unknown file";
  }
}

// The enclosing marks go first, so that a wrapped syntax error stands at the start for the second
// test. Wrapped text reading syntax error near x comes back as near x with its leading blank.
std::string cleanFormulaErrorText(std::string_view text) {
  std::string out(text);
  if (out.size() > 4 && out.compare(0, 2, "<\"") == 0 && out.compare(out.size() - 2, 2, "\">") == 0)
    out = out.substr(2, out.size() - 4);
  if (out.compare(0, 12, "syntax error") == 0) out.erase(0, 12);
  return out;
}

}  // namespace tamrix
