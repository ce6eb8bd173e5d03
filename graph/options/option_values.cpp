/*
 * Turns the text of graph options into the codes kept in a graph's line styles, attributes and
 * axis records. The lookup functions compare the text with a keyword table and answer a position
 * or -1. The GrAttributes setters call a lookup first, put a failure into the thread's error state
 * and, except for colours, leave the stored style as it was. The colour, symbol and line pattern
 * setters branch to the box plot's own storage before they fetch a line style. The axis record
 * setters pack several options into shared bytes, so each replaces only its own bits.
 */
#include "graph/options/option_values.h"

#include <array>
#include <string_view>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph_layer.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

struct NamedColour {
  const char* word;
  uint32_t value;
};

// Red sits in the lowest byte and blue in the third, the layout parseGraphColour builds from three
// numbers. ORANGE, 0x007FFF, is red 255, green 127, blue 0.
constexpr NamedColour kColours[] = {{"BLUE", 0xFF0000},   {"RED", 0x0000FF},    {"GREEN", 0x008000},
                                    {"BLACK", 0x000000},  {"WHITE", 0xFFFFFF},  {"PURPLE", 0x800080},
                                    {"ORANGE", 0x007FFF}, {"YELLOW", 0x00FFFF}, {"GRAY", 0x808080},
                                    {"LTGRAY", 0xC0C0C0}};

// The position of a word in this table and the ones below is the code that gets stored, so
// reordering or inserting words changes the meaning of codes already stored.
constexpr const char* kSymbols[] = {"CIRCLE",      "FILLEDCIRCLE", "TRANSCIRCLE",   "STAR",
                                    "DIAGCROSS",   "CROSS",        "FILLEDSQUARE",  "SQUARE",
                                    "FILLEDTRIUP", "TRIUP",        "FILLEDTRIDOWN", "TRIDOWN",
                                    "OBSLABEL",    "DOTOBSLABEL",  "NONE"};
constexpr const char* kSizes[] = {"X-SMALL", "SMALL",    "MEDIUM",   "LARGE",
                                  "X-LARGE", "2X-LARGE", "3X-LARGE", "4X-LARGE"};
constexpr const char* kSizeShort[] = {"XS", "S", "M", "L", "XL", "2XL", "3XL", "4XL"};
constexpr const char* kPatterns[] = {"SOLID", "DASH1", "DASH2", "DASH3", "DASH4",  "DASH5",
                                     "DASH6", "DASH7", "DASH8", "DASH9", "DASH10", "NONE"};
constexpr const char* kHatches[] = {"NONE",     "DIAGCROSS", "HORIZONTAL", "FDIAGONAL",
                                    "VERTICAL", "CROSS",     "BDIAGONAL"};

// These two must stay the positions of NONE in kSymbols and kPatterns; the setters compare codes
// with them to hide a symbol or a line.
constexpr int32_t kSymbolNone = 14;
constexpr int32_t kPatternNone = 11;

// The first keyword that matches gives the code (the short forms at the
// same position as their long ones); otherwise a number n gives n - 1.
template <size_t N>
int32_t keywordOrNumber(const vstring& text, const std::array<const char*, N>& words,
                        const std::array<const char*, N>* shortForms) {
  for (size_t i = 0; i < N; ++i) {
    if (text.equalsChars(words[i])) return static_cast<int32_t>(i);
    if (shortForms != nullptr && text.equalsChars((*shortForms)[i])) return static_cast<int32_t>(i);
  }
  // Users count from 1 and codes from 0: for sizes, "2" gives 1, the same as SMALL, while "0" and
  // "9" give -1.
  if (!text.isNumericText()) return -1;
  const int32_t n = text.toInt();
  return n >= 1 && n <= static_cast<int32_t>(N) ? n - 1 : -1;
}

// Deduces the word count, so a short-form table whose length differs from the long one does not
// compile in keywordOrNumber.
template <size_t N>
constexpr std::array<const char*, N> table(const char* const (&words)[N]) {
  std::array<const char*, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = words[i];
  return out;
}

void reportWith(int32_t code, const vstring& text) { threadErrorSetWithTexts(code, text, vstring()); }

bool isWholeNumber(const vstring& text) { return text.isDigitString(); }

// Whether the series of the graph share one value axis: high-low, error
// bars and the bar kind 0x300000, and stacked graphs other than XY.
bool seriesShareAxis(const GrAttributes& a) {
  const uint32_t type = a.types[0].type;
  // The mask keeps the top hexadecimal digit, the digit that holds 0x300000 and the low byte;
  // flags in the other bits, such as modifiers of a bar graph, cannot upset the three comparisons.
  const uint32_t base = type & 0xF0F000FFu;
  if (base == grtype::kHiLo || base == grtype::kErrBar || base == grtype::kBarKind) return true;
  return (type & grtype::kStacked) != 0 && (type & 0x01) == 0;
}

}  // namespace

// Unless the first string is a keyword or holds RGB, three readable strings are required. An
// answer of 0 is also BLACK, so only the thread's error state tells a failure from a colour.
uint32_t parseGraphColour(const vstring* arguments) {
  for (const NamedColour& c : kColours) {
    if (arguments[0].equalsChars(c.word)) return c.value;
  }
  vstring split[3];
  const vstring* parts = arguments;
  const int32_t at = arguments[0].findNth(vstring("RGB"), 1);
  if (at > 0) {
    // Positions count from 1 here: in "RGB(1,2,3)", length 10 and position 1, the last 7
    // characters "(1,2,3)" go on to be split.
    vstring list = arguments[0].right(arguments[0].length() - at - 2);
    list.splitArguments(split, 3);
    if (threadErrorPending()) return 0;
    parts = split;
  }
  uint32_t colour = 0;
  for (int32_t i = 0; i < 3; ++i) {
    const vstring& part = parts[i];
    const int32_t value = part.isNumericText() ? part.toInt() : -1;
    if (!part.isNumericText() || value < 0 || value > 255) {
      reportWith(grerror::kBadColour, part);
      return 0;
    }
    // For 255, 127, 0 this adds 0xFF, then 0x7F00, then nothing, giving 0x007FFF.
    colour |= static_cast<uint32_t>(value) << (8 * i);
  }
  return colour;
}

int32_t symbolCode(const vstring& text) {
  static constexpr auto words = table(kSymbols);
  // The cast is needed because the template cannot deduce N from a bare nullptr.
  return keywordOrNumber(text, words, static_cast<const decltype(words)*>(nullptr));
}

int32_t symbolSizeCode(const vstring& text) {
  static constexpr auto words = table(kSizes);
  static constexpr auto shortForms = table(kSizeShort);
  return keywordOrNumber(text, words, &shortForms);
}

int32_t linePatternCode(const vstring& text) {
  static constexpr auto words = table(kPatterns);
  return keywordOrNumber(text, words, static_cast<const decltype(words)*>(nullptr));
}

int32_t hatchCode(const vstring& text) {
  static constexpr auto words = table(kHatches);
  return keywordOrNumber(text, words, static_cast<const decltype(words)*>(nullptr));
}

// Unlike the other lookups this one takes no numbers: "1" gives -1, not LEFT.
int32_t axisAssignCode(const vstring& text) {
  static constexpr const char* kLong[] = {"LEFT", "RIGHT", "BOTTOM", "TOP"};
  static constexpr const char* kShort[] = {"L", "R", "B", "T"};
  for (int32_t i = 0; i < 4; ++i) {
    if (text.equalsChars(kLong[i]) || text.equalsChars(kShort[i])) return i;
  }
  return -1;
}

void GrAttributes::setColourOption(int32_t element, vstring* arguments, int32_t which) {
  // A failed colour is stored as black, as the option always stored it.
  const uint32_t colour = parseGraphColour(arguments);
  if (isBoxPlot()) {
    setBoxColour(element, colour);
    return;
  }
  GrLineStyle* style = lineStyle(element, true);
  if (style == nullptr) return;
  (which == 0 ? style->lineColour : style->fillColour) = colour;
}

void GrAttributes::setSymbolOption(int32_t element, const vstring& text) {
  const int32_t code = symbolCode(text);
  if (code < 0) {
    reportWith(grerror::kBadSymbol, text);
    return;
  }
  if (isBoxPlot()) {
    setBoxSymbol(element, code);
    return;
  }
  GrLineStyle* style = lineStyle(element, true);
  if (style == nullptr) return;
  // NONE only raises the flag, so the symbol code below it survives; the line is made visible in
  // the same step. A real symbol replaces the whole byte, flag included.
  if (code == kSymbolNone) {
    // A series never loses both its line and its symbols.
    style->symbol |= GrLineStyle::kHidden;
    style->linePattern &= static_cast<uint8_t>(~GrLineStyle::kHidden);
  } else {
    style->symbol = static_cast<uint8_t>(code);
  }
}

void GrAttributes::setSymbolSizeOption(int32_t element, const vstring& text) {
  const int32_t code = symbolSizeCode(text);
  if (code < 0) {
    reportWith(grerror::kBadSymbol, text);
    return;
  }
  // A box plot keeps one symbol size, in the style of element 0, whichever element was named.
  GrLineStyle* style = lineStyle(isBoxPlot() ? 0 : element, true);
  if (style == nullptr) return;
  style->symbolSize = static_cast<uint8_t>(code);
  style->symbol &= static_cast<uint8_t>(~GrLineStyle::kHidden);
}

// Leaves both outputs untouched on failure. NONE succeeds with code 11 and hidden set, so callers
// test hidden before storing the code.
bool GrAttributes::parseLinePattern(const vstring& text, int32_t& code, bool& hidden) {
  const int32_t found = linePatternCode(text);
  if (found < 0) {
    reportWith(grerror::kBadLinePattern, text);
    return false;
  }
  code = found;
  hidden = found == kPatternNone;
  return true;
}

void GrAttributes::setLinePatternOption(int32_t element, const vstring& text) {
  int32_t code = 0;
  bool hidden = false;
  if (!parseLinePattern(text, code, hidden)) return;
  if (isBoxPlot()) {
    setBoxSymbol(element, code);
    return;
  }
  GrLineStyle* style = lineStyle(element, true);
  if (style == nullptr) return;
  // The mirror of the symbol rule: hiding the line brings the symbols back. The pattern code is
  // kept, and patternChosen is set only for a visible pattern.
  if (hidden) {
    style->linePattern |= GrLineStyle::kHidden;
    style->symbol &= static_cast<uint8_t>(~GrLineStyle::kHidden);
  } else {
    style->linePattern = static_cast<uint8_t>(code);
    style->patternChosen = 1;
  }
}

void GrAttributes::setHatchOption(int32_t element, const vstring& text) {
  const int32_t code = hatchCode(text);
  if (code < 0) {
    reportWith(grerror::kBadHatch, text);
    return;
  }
  if (GrLineStyle* style = lineStyle(element, true)) style->fillHatch = static_cast<uint8_t>(code);
}

void GrAttributes::setAxisAssignOption(int32_t element, const vstring& text) {
  const int32_t code = axisAssignCode(text);
  if (code < 0) {
    reportWith(grerror::kBadAxis, text);
    return;
  }
  // With a shared axis the element number is ignored and the styles of the whole graph get the
  // same side, so that they cannot disagree.
  if (seriesShareAxis(*this)) {
    for (int32_t i = 0; i < styleCount(); ++i)
      lineStyle(i, false)->requestedAxis = static_cast<uint8_t>(code);
    return;
  }
  if (GrLineStyle* style = lineStyle(element, true)) style->requestedAxis = static_cast<uint8_t>(code);
}

void GrAxisRecord::setUnitsOption(const vstring& text) {
  static constexpr const char* kUnits[] = {"N", "P", "K", "M", "B", "G"};
  for (int32_t i = 0; i < 6; ++i) {
    if (text.equalsChars(kUnits[i])) {
      // The low four bits hold the unit and the high four the decimals set by DEC: "M" turns 0x30
      // into 0x33. Unknown text changes nothing and reports nothing.
      unitsCode = static_cast<uint8_t>((unitsCode & 0xF0) | i);
      return;
    }
  }
}

void GrAxisRecord::setAngleOption(const vstring& text) {
  if (text.equalsChars("AUTO") || text.equalsChars("A")) {
    labelAngle[1] = 0;
    return;
  }
  // Text that is no whole number becomes 1000, which the range check below refuses with the same
  // error.
  const int32_t angle = isWholeNumber(text) ? text.toInt() : 1000;
  if (angle < -90 || angle > 90) {
    reportWith(grerror::kBadArgument, text);
    return;
  }
  // One code stands for 15 degrees: 90 gives 1, 0 gives 7 and -90 would give 13. The division
  // drops the remainder, so 50 gives 3, the code of 60. No accepted angle gives 0, the value AUTO
  // stores.
  const auto code = static_cast<uint8_t>((105 - angle) / 15);
  labelAngle[0] = code;
  labelAngle[1] = code;
}

void GrAxisRecord::setNumberFormatOption(const vstring* strings, int32_t count) {
  const auto setFlag = [this](uint8_t bit, bool on) {
    axisFlags = static_cast<uint8_t>(on ? axisFlags | bit : axisFlags & ~bit);
  };
  for (int32_t i = 0; i < count && i < 20; ++i) {
    // An empty string ends the list, so words after a gap are not read.
    if (strings[i].isEmpty()) return;
    std::string_view word = strings[i].view();
    bool on = true;
    if (word.front() == '+' || word.front() == '-') {
      on = word.front() == '+';
      word.remove_prefix(1);
    }
    if (word == "COMMADEC") {
      setFlag(0x10, on);
    } else if (word == "KSEP") {
      // This bit has the opposite sense of its neighbours: set means no thousands separator, hence
      // the negation.
      setFlag(0x20, !on);
    } else if (word == "LEADZERO") {
      setFlag(0x40, on);
    } else if (const size_t equals = word.find('='); equals != std::string_view::npos) {
      vstring name;
      name.assignView(word.substr(0, equals));
      trimInPlace(name);
      vstring value;
      value.assignView(word.substr(equals + 1));
      trimInPlace(value);
      // Trimming comes before unquoting, so blanks inside the quotes survive and a suffix can be a
      // space.
      value.unquoteDoubled();
      if (name.equalsChars("DEC")) {
        if (value.length() > 1 && value[1] == 'A' && value.isNumericText()) {
          unitsCode &= 0x0F;
        } else if (isWholeNumber(value) && value.toInt() >= 0 && value.toInt() <= 9) {
          // The count is stored plus one, which leaves 0 to mean no fixed count: DEC=2 turns 0x03
          // into 0x33. Counts outside 0 to 9 are passed over.
          unitsCode = static_cast<uint8_t>((unitsCode & 0x0F) | ((value.toInt() + 1) << 4));
        }
      } else if (name.equalsChars("PREFIX") || name.equalsChars("SUFFIX")) {
        // Only the first byte of the text is kept; an empty value stores 0 and so removes the
        // prefix or suffix.
        const uint8_t c = value.isEmpty() ? 0 : static_cast<uint8_t>(value[0]);
        labelFormat[name.equalsChars("PREFIX") ? 0 : 1] = c;
      }
    }
  }
}

}  // namespace tamrix
