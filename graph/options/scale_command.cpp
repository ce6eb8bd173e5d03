// The SCALE and DATELABEL procedures of graphs: the value axes' options
// (scaling, range, ticks, grid, zero line, labels) and the observation
// axis's date labels (format tables, interval, minor ticks, spanning).

#include <array>
#include <cstring>
#include <string>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/options/option_tokens.h"
#include "graph/options/option_values.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Parses the option text of the two procedures token by token and writes the results straight into
// the graph's GrAttributes and its axis records. Both entry points refresh the graph first, then
// either leave the work to the calls forEachMember makes on the members, or change this graph and
// reset its modified time. For SCALE, applyAxisOptions runs once per chosen axis; for DATELABEL, a
// format is matched against a table and packed into dateLabelRule. Errors stay pending on the
// thread, and settings stored before an error are kept.
void setBit(uint8_t& word, uint8_t bit, bool on) { word = static_cast<uint8_t>(on ? word | bit : word & ~bit); }
void setBit(uint16_t& word, uint16_t bit, bool on) { word = static_cast<uint16_t>(on ? word | bit : word & ~bit); }

// This bit and kZeroOnTop live in an axis record's axisFlags beside kAxisGridLines,
// kAxisLabelsHidden and kAxisInverted, so a new flag must not overlap any of them.
constexpr uint8_t kZeroLine = 0x02;
constexpr uint8_t kZeroOnTop = 0x80;

// The date format tables: group by group, entry 0 first; groups 0 and 10
// hold a blank that no argument equals.
using FormatGroup = std::array<const char*, 10>;
// The group and entry positions are what dateLabelRule stores, so moving an entry changes the
// number saved for it. Each must fit four bits, which groups up to 10 and entries up to 9 do.
// Slots without an initializer are null and end a shorter group.
constexpr std::array<FormatGroup, 11> kTwoDigitFormats = {{
    {" "},
    {"YY"},
    {"YY:Q", "YY.Q", "YY[Q]Q", "YY Q", "YY QR", "YY qr"},
    {"Q", "[Q]Q", "QR", "qr"},
    {"YY:MM", "YY.MM", "YY[M]MM", "YY:mm", "YY[M]mm", "mm/YY", "Mon YY", "Month YY", "mYY"},
    {"mm", "MM", "Mon", "Month", "{M]MM", "m", "M"},
    {"mm/dd/YY", "dd/mm/YY", "YY-MM-DD", "ddMonYY", "Mon dd YY", "dd Mon YY", "YY Mon dd"},
    {"mm/dd", "mm/DD", "Mon dd", "Month dd", "dd/mm", "dd/MM", "Mon dd", "dd Mon", "ddMon", "dd Month"},
    {"dd", "DD", "Wdy-dd"},
    {"mm/DD hh:MI", "dd/MM hh:MI", "Mon dd hh:MI", "ddMon hh:MI", "mm/DD hmam", "dd/MM hmam", "Mon dd hmam",
     "ddMon hmam"},
    {" "},
}};

// The four-digit form of an entry: "YYYY" for "YY" in groups 1, 2, 4, 6.
std::string fourDigitForm(int32_t group, const char* entry) {
  std::string s(entry);
  if (group != 1 && group != 2 && group != 4 && group != 6) return s;
  // Only the first YY is widened, so "mm/YY" becomes "mm/YYYY".
  const size_t at = s.find("YY");
  if (at != std::string::npos) s.replace(at, 2, "YYYY");
  return s;
}

// The match is exact and case-sensitive, so "MM" and "mm" are different entries, and the outputs
// are written only on success. "YYYY:MM" misses the whole first pass and is found in the second as
// group 4, entry 0, with fourDigit true.
bool matchDateFormat(const std::string& text, int32_t& group, int32_t& entry, bool& fourDigit) {
  for (int32_t table = 0; table < 2; ++table) {
    for (int32_t g = 0; g < 11; ++g) {
      // The bound of 10 is needed beside the null test, because group 7 fills all its slots and
      // has no null to stop at.
      for (int32_t e = 0; e < 10 && kTwoDigitFormats[g][e] != nullptr; ++e) {
        const std::string candidate = table == 0 ? std::string(kTwoDigitFormats[g][e]) : fourDigitForm(g, kTwoDigitFormats[g][e]);
        if (candidate != text) continue;
        group = g;
        entry = e;
        // Groups that fourDigitForm leaves alone were already compared in the first pass, so the
        // second can succeed only in groups 1, 2, 4 and 6.
        fourDigit = table == 1;
        return true;
      }
    }
  }
  return false;
}

struct IntervalUnit {
  const char* word;
  int32_t code;
};
// Long and short words share a code, and the code is what obsLabelOption stores. "A" stands for
// AUTO; ALL has no one-letter form.
constexpr IntervalUnit kIntervalUnits[] = {{"AUTO", 0}, {"A", 0},    {"ENDS", 1},    {"E", 1}, {"ALL", 2},
                                           {"EVERY", 2}, {"OBS", 3}, {"O", 3},       {"YEAR", 4}, {"Y", 4},
                                           {"QUARTER", 5}, {"Q", 5}, {"MONTH", 6},   {"M", 6}};

constexpr size_t kAlignmentField = 16;
// The custom format follows the alignment field in obsLabelBlock: bytes 0 to 15 hold the alignment
// and bytes 16 to 39 the format. Enlarging the first field means moving the second.
constexpr size_t kCustomFormatOffset = 16;
constexpr size_t kCustomFormatField = 24;

// Clearing the whole field first removes the tail of a longer earlier text, and copying at most
// size - 1 bytes leaves a terminating zero. The size must be at least 1, or the subtraction wraps
// around.
void storeField(uint8_t* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// One axis record's options from the option text; stops at the first error.
void applyAxisOptions(GrAxisRecord& r, const vstring& arguments, Graph& graph) {
  // OVERLAP, DUAL, MIRROR, MINOR, DUALLEVEL and the TICKSAUTO family change these shared
  // attributes, not r. When the caller repeats the text for several axes, they are set again to
  // the same value.
  GrAttributes* a = graph.attributes();
  command line(arguments);
  OptionToken t;
  while (readOptionToken(line, t, kMaxOptionArguments)) {
    const bool on = t.switchValue != 0;
    const vstring& k = t.keyword;
    if (k.equalsChars("LINEAR")) {
      r.scaleKind = 0;
    } else if (k.equalsChars("LINEARZERO")) {
      r.scaleKind = 1;
    } else if (k.equalsChars("LOG")) {
      r.scaleKind = 2;
    } else if (k.equalsChars("NORM")) {
      r.scaleKind = 3;
    } else if (k.equalsChars("RANGE")) {
      if (t.arguments[0].equalsChars("AUTO")) {
        r.rangeMode = 0;
      } else if (t.arguments[0].equalsChars("MINMAX")) {
        r.rangeMode = 1;
      } else if (t.count() == 2 && t.arguments[0].isNumericText() && t.arguments[1].isNumericText() &&
                 !isNA(t.arguments[0].toDouble()) && !isNA(t.arguments[1].toDouble())) {
        // Mode and limits change only after both numbers are accepted, so a refused RANGE keeps
        // the previous one.
        r.rangeMode = 2;
        r.userMin = t.arguments[0].toDouble();
        r.userMax = t.arguments[1].toDouble();
      } else {
        reportOption(grerror::kBadScaleOption, t.whole);
      }
    } else if (k.equalsChars("GRID")) {
      setBit(r.axisFlags, kAxisGridLines, on);
    } else if (k.equalsChars("ZEROLINE")) {
      setBit(r.axisFlags, kZeroLine, on);
    } else if (k.equalsChars("TICKSOUT") || k.equalsChars("TICKSIN") || k.equalsChars("TICKSBOTH") ||
               k.equalsChars("TICKSNONE")) {
      r.tickStyle = k.equalsChars("TICKSOUT") ? 0 : k.equalsChars("TICKSIN") ? 1 : k.equalsChars("TICKSBOTH") ? 2 : 3;
    } else if (k.equalsChars("LABEL")) {
      // The bit records hidden labels, so the switch is inverted: LABEL switched off sets it.
      setBit(r.axisFlags, kAxisLabelsHidden, !on);
    } else if (k.equalsChars("FONT")) {
      (void)parseFontSpec(&graph, t.arguments, r.labelFont);
    } else if (k.equalsChars("OVERLAP")) {
      if (a != nullptr) a->setOverlappingScales(on);
    } else if (k.equalsChars("INVERT")) {
      setBit(r.axisFlags, kAxisInverted, on);
    } else if (k.equalsChars("DUAL") || k.equalsChars("MIRROR")) {
      if (a != nullptr) setBit(a->scaleFlags, uint16_t{0x01}, on);
    } else if (k.equalsChars("UNITS")) {
      r.setUnitsOption(t.arguments[0]);
    } else if (k.equalsChars("FORMAT")) {
      r.setNumberFormatOption(t.arguments, kMaxOptionArguments);
    } else if (k.equalsChars("MINOR")) {
      if (a != nullptr) setBit(a->scaleFlags, uint16_t{0x08}, !on);
    } else if (k.equalsChars("TEXTCOLOR")) {
      const uint32_t c = parseGraphColour(t.arguments);
      // A failed parse shows only as a pending error, so the result is stored only without one and
      // a bad colour leaves the old colour in place.
      if (!threadErrorPending()) r.labelColour = c;
    } else if (k.equalsChars("TICKSAUTO") || k.equalsChars("TICKSON") || k.equalsChars("TICKSBTW") ||
               k.equalsChars("TICKSBTWNS")) {
      const int32_t mode = k.equalsChars("TICKSAUTO") ? 0 : k.equalsChars("TICKSON") ? 1 : k.equalsChars("TICKSBTW") ? 2 : 3;
      if (a != nullptr) a->setObsTickMode(mode);
    } else if (k.equalsChars("ANGLE")) {
      r.setAngleOption(t.arguments[0]);
    } else if (k.equalsChars("ZEROTOP")) {
      setBit(r.axisFlags, kZeroOnTop, on);
    } else if (k.equalsChars("ZEROBACK")) {
      // ZEROBACK drives the same bit as ZEROTOP in the opposite sense, so the later of the two in
      // the text wins.
      setBit(r.axisFlags, kZeroOnTop, !on);
    } else if (k.equalsChars("DUALLEVEL")) {
      if (a != nullptr) setBit(a->scaleFlags, uint16_t{0x40}, on);
    } else {
      reportOption(grerror::kBadScaleOption, t.whole);
    }
  }
}

}  // namespace

// The first letter of the first option picks one axis. With no option, or any other letter, the
// text is applied to axes 0, 1 and 2; the axis at index 3 changes only when T asks for it.
void Graph::runScaleCommand(const vstring& arguments, std::span<const vstring> options) {
  refreshTopGraph();
  if (forEachMember(*this, [&](Graph& m) { m.runScaleCommand(arguments, options); })) return;
  GrAttributes* a = attributes();
  if (a == nullptr) return;
  if (isBoxPlot() && (arguments.equalsChars("LOG") || arguments.equalsChars("NORM"))) {
    reportOption(grerror::kBadScaleOption, arguments);
    return;
  }
  const vstring& first = optionAt(options, 0);
  int32_t axis = -1;
  if (!first.isEmpty()) {
    switch (first[0]) {
      case 'L': axis = 0; break;
      case 'R': axis = 1; break;
      case 'B': axis = 2; break;
      case 'T': axis = 3; break;
      default: break;
    }
  }
  if (axis >= 0) {
    applyAxisOptions(a->axes[axis], arguments, *this);
  } else {
    for (const int32_t i : {0, 1, 2}) {
      // A refused option ends the loop, so the axes after the failing one stay as they were.
      if (threadErrorPending()) break;
      applyAxisOptions(a->axes[i], arguments, *this);
    }
  }
  setModifiedTime(0);
}

// A FORMAT text that is empty, too long, or gives no text for the sample's first observation is
// skipped without an error. A bad INTERVAL or an unknown keyword reports one.
void Graph::runDateLabelCommand(const vstring& arguments) {
  refreshTopGraph();
  if (forEachMember(*this, [&](Graph& m) { m.runDateLabelCommand(arguments); })) return;
  GrAttributes* a = attributes();
  if (a == nullptr) return;
  command line(arguments);
  OptionToken t;
  while (readOptionToken(line, t, 4)) {
    const bool on = t.switchValue != 0;
    if (t.keyword.equalsChars("MINOR")) {
      setBit(a->scaleFlags, uint16_t{0x08}, !on);
    } else if (t.keyword.equalsChars("SPAN")) {
      // This is the setting that TICKSAUTO (0) and TICKSON (1) write in applyAxisOptions, so the
      // last command run decides.
      a->setObsTickMode(on ? 0 : 1);
    } else if (t.keyword.equalsChars("FORMAT")) {
      // Upper-casing stops at quotes, which the argument split has removed.
      const std::string text(t.arguments[0].view());
      // The field needs a terminating zero, so 23 characters is the longest text kept.
      if (text.empty() || text.size() >= kCustomFormatField) continue;
      int32_t group = 0;
      int32_t entry = 0;
      bool fourDigit = false;
      if (matchDateFormat(text, group, entry, fourDigit)) {
        // Bits 60 to 63 hold the group, bits 56 to 59 the entry and bit 52 the four-digit switch;
        // the other bits are kept. "YYYY:MM" is group 4, entry 0, which sets these bits to
        // 0x4010000000000000.
        uint64_t rule = a->dateLabelRule & ~(uint64_t{0xFF} << 56) & ~(uint64_t{1} << 52);
        rule |= static_cast<uint64_t>(group) << 60 | static_cast<uint64_t>(entry) << 56;
        if (fourDigit) rule |= uint64_t{1} << 52;
        a->dateLabelRule = rule;
        continue;
      }
      vsample* s = sample();
      if (s == nullptr || s->obsDateText(s->first(), text.c_str(), false).isEmpty()) continue;
      storeField(a->obsLabelBlock + kCustomFormatOffset, kCustomFormatField, text);
      // Group 10 stands for the text just stored in obsLabelBlock. Only the group bits are
      // replaced.
      a->dateLabelRule = (a->dateLabelRule & ~(uint64_t{0xF} << 60)) | uint64_t{10} << 60;
    } else if (t.keyword.equalsChars("INTERVAL")) {
      int32_t unit = -1;
      for (const IntervalUnit& u : kIntervalUnits) {
        if (t.arguments[0].equalsChars(u.word)) unit = u.code;
      }
      if (unit < 0) {
        reportOption(grerror::kBadDateScaleOption, t.whole);
        break;
      }
      a->obsLabelOption = static_cast<uint8_t>(unit);
      const vstring& step = t.arguments[1];
      // A missing or non-numeric step leaves dateLabelStep unchanged.
      if (!step.isEmpty() && step.isNumericText()) {
        const double v = step.toDouble();
        // The step is stored in 16 bits, so only whole numbers from 1 to 65535 pass: 3 is kept,
        // while 2.5 and 70000 are refused.
        if (isNA(v) || v < 1 || v > 65535 || v != std::trunc(v)) {
          reportOption(grerror::kBadDateScaleOption, t.whole);
          break;
        }
        a->dateLabelStep = static_cast<uint16_t>(v);
      }
      // The alignment field keeps at most 15 characters; the rest is cut.
      if (!t.arguments[2].isEmpty()) storeField(a->obsLabelBlock, kAlignmentField, std::string(t.arguments[2].view()));
    } else {
      reportOption(grerror::kBadDateScaleOption, t.whole);
    }
  }
  setModifiedTime(0);
}

}  // namespace tamrix
