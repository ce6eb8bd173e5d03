/*
 * Turns the 64-bit label word of a date axis into picture strings by unpacking its bit fields and
 * using them as indexes into two constant tables. The top four bits steer setLabelPictures: 10 and
 * above takes the caller's own picture, 1 to 9 goes to the mode table through dateFormatPictures,
 * and 0 combines the per-unit preferences read through dateHintPicture. The preferences are
 * four-bit fields in bits 0 to 39, and the table that lists their entries also holds their shifts,
 * so reading and writing use the same positions.
 */
#include "graph/axis/date_label_word.h"
#include "platform/text/ascii_case.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <vector>

namespace tamrix {

namespace {

// One preference: its dialog label, the bit position of its four-bit field and the pictures which
// that field selects by index.
struct HintList {
  std::string_view label;
  int32_t shift;
  std::vector<std::string_view> entries;
};

// Indexed by DateHintField, so the rows must keep the enum's order; the shifts do not follow it
// (the quarter row is first but sits at bit 8, the month row third at bit 0). A word stores only
// an entry's position, so inserting or reordering entries changes what existing words select.
const std::array<HintList, kHintFieldCount>& hintLists() {
  static const std::array<HintList, kHintFieldCount> lists = {{
      {"&Quarter", 8, {"QR", "qr", "[Q]Q", "Q", "Mon", "Month"}},
      {"Q&uarter Year",
       12,
       {"YYYY[q]Q", "YYYY[Q]Q", "YYYY:Q", "YY[q]Q", "YY[Q]Q", "YY:Q", "YYYY QR", "YYYYqr", "YYYY qr", "YY QR",
        "YYqr", "YY qr", "Mon YYYY", "Mon YY", "Month YYYY"}},
      {"&Month", 0, {"[M]mm", "mm", "MM", "[M]MM", "Mon", "Month", "M", "m"}},
      {"M&onth Year",
       4,
       {"YYYY[m]mm", "YYYY[M]mm", "YYYY[m]MM", "YYYY:mm", "YYYY:MM", "YY[m]mm", "YY[M]mm", "YY[m]MM", "YY:mm",
        "YY:MM", "Mon YYYY", "Mon YY", "Month YYYY", "Month YY", "YYMon", "YY-Mon"}},
      {"D&ay Month", 16, {"mm/dd", "dd/mm", "dd/MM", "mm/DD", "ddMon", "dd-Mon", "Mon dd", "Month dd"}},
      {"Da&y Month Year",
       20,
       {"mm/dd/YY", "dd/mm/YY", "mm/dd/YYYY", "dd/mm/YYYY", "YY-mm-dd", "YYYY-mm-dd", "ddMonYY", "ddMonYYYY",
        "Mon dd YY", "Mon dd YYYY", "Mon dd,YYYY"}},
      {"&Year*", 24, {"Auto", "YYYY", "YY"}},
      {"&Hour",
       28,
       {"hh:MI", "hmam", "hm:MIam", "hm am", "hm:MI am", "hmAM", "hm:MIAM", "hm AM", "hm:MI AM"}},
      {"M&inute", 32, {"hh:MI", "hm:MIam", "hm:MI am", "hm:MIAM", "hm:MI AM"}},
      {"&Day", 36, {"dd", "DD", "Wdy-dd"}},
  }};
  return lists;
}

// The three lists run in parallel, one choice indexing them all: choice 0 of mode 6 gives mm/dd/YY
// or mm/dd/YYYY on one row, and dd above mm/YY on two.
struct FormatMode {
  std::vector<std::string_view> twoDigit;
  std::vector<std::string_view> fourDigit;
  std::vector<std::pair<std::string_view, std::string_view>> rows;
};

// Format modes 1 to 9.
const std::array<FormatMode, 9>& formatModes() {
  // Row 0 is mode 1, so callers check the mode's range and then subtract one.
  static const std::array<FormatMode, 9> modes = {{
      {{"YY"}, {"YYYY"}, {{"YYYY", ""}}},
      {{"YY:Q", "YY.Q", "YY[Q]Q", "YY Q", "YY QR", "YY qr"},
       {"YYYY:Q", "YYYY.Q", "YYYY[Q]Q", "YYYY Q", "YYYY QR", "YYYY qr"},
       {{"Q", "YY"}, {"Q", "YY"}, {"[Q]Q", "YY"}, {"Q", "YY"}, {"QR", "YY"}, {"qr", "YY"}}},
      {{"Q", "[Q]Q", "QR", "qr"},
       {"Q", "[Q]Q", "QR", "qr"},
       {{"Q", "YY"}, {"[Q]Q", "YY"}, {"QR", "YY"}, {"qr", "YYYY"}}},
      {{"YY:MM", "YY.MM", "YY[M]MM", "YY:mm", "YY[M]mm", "mm/YY", "Mon YY", "Month YY", "mYY"},
       {"YYYY:MM", "YYYY.MM", "YYYY[M]MM", "YYYY:mm", "YYYY[M]mm", "mm/YYYY", "Mon YYYY", "Month YYYY",
        "mYYYY"},
       {{"MM", "YY"},
        {"MM", "YY"},
        {"[M]MM", "YY"},
        {"mm", "YY"},
        {"[M]mm", "YY"},
        {"mm", "YY"},
        {"Mon", "YY"},
        {"Month", "YY"},
        {"m", "YY"}}},
      {{"mm", "MM", "Mon", "Month", "[M]MM", "m", "M"},
       {"mm", "MM", "Mon", "Month", "[M]MM", "m", "M"},
       {{"mm", "YY"},
        {"MM", "YY"},
        {"Mon", "YY"},
        {"Month", "YY"},
        {"[M]MM", "YY"},
        {"m", "YY"},
        {"M", "YY"}}},
      {{"mm/dd/YY", "dd/mm/YY", "YY-MM-DD", "ddMonYY", "Mon dd YY", "dd Mon YY", "YY Mon dd"},
       {"mm/dd/YYYY", "dd/mm/YYYY", "YYYY-MM-DD", "ddMonYYYY", "Mon dd YYYY", "dd Mon YYYY", "YYYY Mon dd"},
       {{"dd", "mm/YY"},
        {"dd", "mm/YY"},
        {"dd", "YY-MM"},
        {"dd", "MonYY"},
        {"dd", "Mon YY"},
        {"dd", "Mon YY"},
        {"dd", "YY Mon"}}},
      {{"mm/dd", "mm/DD", "Mon dd", "Month dd", "dd/mm", "dd/MM", "Mon dd", "dd Mon", "ddMon", "dd Month"},
       {"mm/dd", "mm/DD", "Mon dd", "Month dd", "dd/mm", "dd/MM", "Mon dd", "dd Mon", "ddMon", "dd Month"},
       {{"dd", "mm"},
        {"DD", "mm"},
        {"dd", "Mon"},
        {"dd", "Month"},
        {"dd", "mm"},
        {"dd", "MM"},
        {"dd", "Mon"},
        {"dd", "Mon"},
        {"dd", "Mon"},
        {"dd", "Month"}}},
      {{"dd", "DD", "Wdy-dd"},
       {"dd", "DD", "Wdy-dd"},
       {{"dd", "[M]MM"}, {"DD", "[M]MM"}, {"Wdy-dd", "Month"}}},
      {{"mm/DD hh:MI", "dd/MM hh:MI", "Mon dd hh:MI", "ddMon hh:MI", "mm/DD hmam", "dd/MM hmam",
        "Mon dd hmam", "ddMon hmam"},
       {"mm/DD hh:MI", "dd/MM hh:MI", "Mon dd hh:MI", "ddMon hh:MI", "mm/DD hmam", "dd/MM hmam",
        "Mon dd hmam", "ddMon hmam"},
       {{"hh:MI", "mm/DD"},
        {"hh:MI", "dd/MM"},
        {"hh:MI", "Mon dd"},
        {"hh:MI", "ddMon"},
        {"hmam", "mm/DD"},
        {"hmam", "dd/MM"},
        {"hmam", "Mon dd"},
        {"hmam", "ddMon"}}},
  }};
  return modes;
}

// The search resumes after the inserted text, so a replacement that contains the searched text
// ends: mm/YY becomes mm/YYYY and is not matched again. The searched text must not be empty, as an
// empty one matches at every position.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A seconds picture from a minutes one: the seconds go before any am/pm
// marker, which is written in lower case.
std::string secondsPicture(std::string time) {
  std::string suffix;
  if (time.size() >= 2) {
    const char a = textchars::asciiLower(time[time.size() - 2]);
    const char m = textchars::asciiLower(time.back());
    if (a == 'a' && m == 'm') {
      // The blank before the marker goes too, so "hm:MI AM" becomes "hm:MI:00am", while "hh:MI"
      // has no marker and becomes "hh:MI:00".
      time.resize(time.size() - 2);
      while (!time.empty() && time.back() == ' ') time.pop_back();
      suffix = "am";
    }
  }
  return time + ":00" + suffix;
}

}  // namespace

std::string_view dateHintLabel(DateHintField field) { return hintLists()[static_cast<size_t>(field)].label; }

int32_t dateHintEntryCount(DateHintField field) {
  return static_cast<int32_t>(hintLists()[static_cast<size_t>(field)].entries.size());
}

std::string_view dateHintEntry(DateHintField field, int32_t index) {
  const auto& entries = hintLists()[static_cast<size_t>(field)].entries;
  // Falls back to the first entry, unlike dateFormatEntry, which answers an out-of-range choice
  // with an empty view.
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return entries.front();
  return entries[static_cast<size_t>(index)];
}

int32_t dateHintIndex(uint64_t word, DateHintField field, bool dayFirst) {
  // In the default word the fields at bits 16 and 20 hold 15, so the two day-month preferences
  // follow dayFirst: mm/dd without it, dd/mm with it.
  const auto v = static_cast<int32_t>((word >> hintLists()[static_cast<size_t>(field)].shift) & 0xF);
  if (v == 15) return dayFirst ? 1 : 0;
  return v;
}

// Only the low four bits of the index are kept, so it cannot spill into a neighbouring field, and
// 15 or -1 both store "not set". Index 3 for the month-year field, at bit 4, turns 0xFF0000 into
// 0xFF0030.
uint64_t withDateHintIndex(uint64_t word, DateHintField field, int32_t index) {
  const int32_t shift = hintLists()[static_cast<size_t>(field)].shift;
  const uint64_t mask = uint64_t{0xF} << shift;
  return (word & ~mask) | ((static_cast<uint64_t>(index) & 0xF) << shift);
}

std::string dateHintPicture(uint64_t word, DateHintField field, bool dayFirst) {
  // A stored index past the list (never written by the dialog) shows the
  // list's first entry.
  return std::string(dateHintEntry(field, dateHintIndex(word, field, dayFirst)));
}

int32_t dateFormatMode(uint64_t word) { return static_cast<int32_t>((word >> 60) & 0xF); }
int32_t dateFormatChoice(uint64_t word) { return static_cast<int32_t>((word >> 56) & 0xF); }
bool dateFourDigitYears(uint64_t word) { return ((word >> 52) & 1) != 0; }

int32_t dateFormatEntryCount(int32_t mode, bool fourDigit) {
  if (mode < 1 || mode > 9) return 0;
  const FormatMode& m = formatModes()[static_cast<size_t>(mode - 1)];
  return static_cast<int32_t>((fourDigit ? m.fourDigit : m.twoDigit).size());
}

std::string_view dateFormatEntry(int32_t mode, int32_t choice, bool fourDigit) {
  // An unknown mode has a count of 0, so this test also rejects it before the table is indexed
  // with mode - 1.
  if (choice < 0 || choice >= dateFormatEntryCount(mode, fourDigit)) return {};
  const FormatMode& m = formatModes()[static_cast<size_t>(mode - 1)];
  return (fourDigit ? m.fourDigit : m.twoDigit)[static_cast<size_t>(choice)];
}

bool dateFormatPictures(int32_t mode, int32_t choice, bool fourDigit, DatePictures& out) {
  if (mode < 1 || mode > 9) return false;
  const FormatMode& m = formatModes()[static_cast<size_t>(mode - 1)];
  const auto& list = fourDigit ? m.fourDigit : m.twoDigit;
  // A negative choice takes entry 0 as well.
  const size_t i = choice >= 0 && static_cast<size_t>(choice) < list.size() ? static_cast<size_t>(choice) : 0;
  out.oneRow = std::string(list[i]);
  const auto& pair = m.rows[std::min(i, m.rows.size() - 1)];
  out.firstRow = std::string(pair.first);
  out.secondRow = std::string(pair.second);
  // The row table is shared by both year widths, so the year is widened here: mm/YY becomes
  // mm/YYYY. A row that already has YYYY, such as the qr row of mode 3, is skipped because each
  // half would match and the year would double to eight letters.
  if (fourDigit && out.secondRow.find("YYYY") == std::string::npos) replaceAll(out.secondRow, "YY", "YYYY");
  return true;
}

// Fields of the pictures that a path does not set keep the caller's values; with mode 0 and a unit
// outside 1 to 14 nothing is changed.
void setLabelPictures(const LabelPictureRequest& r, DatePictures& p) {
  const int32_t mode = dateFormatMode(r.word);
  if (mode >= 10) {
    p.oneRow = std::string(r.customPicture);
    return;
  }
  if (mode >= 1) {
    dateFormatPictures(mode, dateFormatChoice(r.word), dateFourDigitYears(r.word), p);
    return;
  }
  auto hint = [&](DateHintField f) { return dateHintPicture(r.word, f, r.dayFirst); };
  // Entry 0 of the year list is the word Auto, not a picture, so it must be replaced before it
  // reaches a label.
  const bool yearSet = dateHintIndex(r.word, kHintYear, r.dayFirst) != 0;
  const std::string y = yearSet ? hint(kHintYear) : "YYYY";
  switch (r.unit) {
    case 1:
      // Only the yearly unit lets the request choose the automatic year's width; the coarser row
      // of the units below uses YYYY.
      p.firstRow = yearSet ? hint(kHintYear) : (r.fourDigit ? "YYYY" : "YY");
      p.oneRow = p.firstRow;
      p.secondRow.clear();
      return;
    case 2:
    // The order is one row, first row, second row. The default word gives YYYY[m]mm, [M]mm and
    // YYYY.
    case 4: p = {hint(kHintMonthYear), hint(kHintMonth), y}; return;
    case 3: p = {hint(kHintQuarterYear), hint(kHintQuarter), y}; return;
    case 5:
    case 6:
    case 7:
    case 8: p = {hint(kHintDayMonthYear), hint(kHintDayMonth), y}; return;
    case 9:
    case 10:
    case 11:
      // With up to 20 included observations the second row has month and year, beyond that the
      // month alone.
      p = {hint(kHintDayMonthYear), hint(kHintDay),
           r.includedCount <= 20 ? hint(kHintMonthYear) : hint(kHintMonth)};
      return;
    case 12:
    case 13:
    case 14: {
      const std::string d = r.dayMonthYear ? hint(kHintDayMonthYear) : hint(kHintDayMonth);
      std::string t = r.unit == 12 ? hint(kHintHour) : hint(kHintMinute);
      // The minute list has no seconds, so they are added here: the default word gives "mm/dd
      // hh:MI:00" on one row.
      if (r.unit == 14) t = secondsPicture(t);
      p = {d + " " + t, t, d};
      return;
    }
    default: break;
  }
}

}  // namespace tamrix
