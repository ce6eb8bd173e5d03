// The OPTIONS procedure of graphs: the keyword table whose positions are
// option codes, the older one-letter switches, the frame code of the plot
// frame's sides and the frame, grid and fade attributes.

#include <array>
#include <cstring>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/options/option_tokens.h"
#include "graph/options/option_values.h"
#include "objects/keywords/option_words.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/thread_error.h"
#include "runtime/whole_number.h"

namespace tamrix {
namespace {

// The position of a keyword is its option code; the blanks cannot be typed.
constexpr std::array<const char*, 55> kOptionWords = {
    "INBOX",       "INDENT",      "COLOR",          "STACK",       "LINEAUTO",   "LINESOLID",   "LINEPAT",
    "BARLABELABOVE", "BARLABELINSIDE", "BARLABELNONE", "BARSPACE", "PIELABEL", "SIZE", "LEGEND",
    " ",           " ",           " ",              " ",           "PAD",        "CONNECT",     "DISCONNECT",
    "SEGMENT",     "OUTLINEBARS", "OUTLINEAREA",    "OUTLINEBAND", "BARFADE",    "FRAMEAXES",   "FRAMEAXIS",
    "BACKGROUND",  "FRAMEWIDTH",  "FRAMECOLOR",     "INDENTH",     "INDENTV",    "FILLCOLOR",   "BACKCOLOR",
    "FILLFADE",    "BACKFADE",    "GRIDPAT",        "GRIDWIDTH",   "GRIDCOLOR",  "GRIDL",       "GRIDR",
    "GRIDV",       "GRIDT",       "GRIDB",          "DROP",        "GRIDONTOP",  "ANTIALIAS",   "INTERPOLATE",
    "GRIDNONE",    "GRIDAUTO",    "GRIDCUST",       "STACKPOSNEG", "GRIDBACKGROUND", "GRIDBACK"};

// The answer is used as a bare number in the switches of runOptionsCommand and
// applyAttributeOption, so a word added anywhere but at the end of the table shifts the cases
// after it.
int32_t optionCode(const vstring& word) {
  for (size_t i = 0; i < kOptionWords.size(); ++i) {
    if (word.equalsChars(kOptionWords[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

// The index of the text among the words, -1 when none.
template <size_t N>
int32_t wordIndex(const vstring& text, const std::array<const char*, N>& words) {
  for (size_t i = 0; i < N; ++i) {
    if (text.equalsChars(words[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

// A letter switch: 1 given ("X" or "+X"), -1 negated ("-X"), 0 absent.
int32_t letterSwitch(std::span<const vstring> options, char letter) {
  const int32_t n = optionCount(options);
  for (int32_t i = 0; i < n; ++i) {
    const std::string_view v = options[static_cast<size_t>(i)].view();
    if (v.size() == 1 && v[0] == letter) return 1;
    if (v.size() == 2 && v[1] == letter && (v[0] == '+' || v[0] == '-')) return v[0] == '-' ? -1 : 1;
  }
  return 0;
}

// A width in points strictly between 0 and 10 as a width code; -1 otherwise.
int32_t widthCodeInRange(const vstring& text) {
  // Text that is refused here reports no error; the callers keep the old width on -1.
  if (!text.isNumericText()) return -1;
  const double v = text.toDouble();
  if (isNA(v) || v <= 0 || v >= 10) return -1;
  return widthCodeOfPoints(v);
}

// The mask covers a two-bit field of frameFlags and the other bits stay. With mask 0x3000, DTOP
// turns 0x1000 into 0x2000 and NONE clears both bits. A word that is none of the three leaves the
// field alone.
void setFade(GrAttributes& a, const vstring& text, uint16_t mask, uint16_t light, uint16_t dark) {
  uint16_t bits = 0;
  if (text.equalsChars("LTOP"))
    bits = light;
  else if (text.equalsChars("DTOP"))
    bits = dark;
  else if (!text.equalsChars("NONE"))
    return;
  a.frameFlags = static_cast<uint16_t>((a.frameFlags & ~mask) | bits);
}

// Handles codes 29 to 39 for one set of attributes; setAttributeOption runs it again for the
// members of a multiple graph, so it must not alter the arguments.
void applyAttributeOption(GrAttributes& a, int32_t code, vstring* args) {
  switch (code) {
    case 29: if (const int32_t w = widthCodeInRange(args[0]); w >= 0) a.frameLineWidth = static_cast<uint8_t>(w); return;
    case 30: {
      const uint32_t c = parseGraphColour(args);
      // The parser answers 0 on failure, which is also black, so the error state decides whether
      // the old colour stays. The other colour cases follow the same rule.
      if (!threadErrorPending()) a.frameColour = c;
      return;
    }
    case 31:
    case 32: {
      if (!args[0].isNumericText()) return;
      const double v = args[0].toDouble();
      if (isNA(v)) return;
      code == 31 ? a.setMarginX(v) : a.setMarginY(v);
      return;
    }
    case 33:
    case 34: {
      const uint32_t c = parseGraphColour(args);
      if (!threadErrorPending()) (code == 33 ? a.plotFillColour : a.backgroundColour) = c;
      return;
    }
    case 35: setFade(a, args[0], 0x3000, 0x1000, 0x2000); return;
    case 36: setFade(a, args[0], 0xC000, 0x4000, 0x8000); return;
    case 37: {
      int32_t pattern = 0;
      bool hidden = false;
      // A hidden pattern is stored as 0, the code of SOLID, because 11 is the position of NONE.
      if (GrAttributes::parseLinePattern(args[0], pattern, hidden)) a.gridPattern = static_cast<uint8_t>(hidden ? 0 : pattern);
      return;
    }
    case 38: if (const int32_t w = widthCodeInRange(args[0]); w >= 0) a.gridWidth = static_cast<uint8_t>(w); return;
    case 39: {
      const uint32_t c = parseGraphColour(args);
      if (!threadErrorPending()) a.gridColour = c;
      return;
    }
    default: return;
  }
}

constexpr std::array<const char*, 4> kBarFades = {"NONE", "3D", "DZERO", "LZERO"};
constexpr std::array<const char*, 3> kAntialias = {"AUTO", "ON", "OFF"};
// MEDIUM and MED are separate entries for one level, so positions from MED on are one higher than
// the level stored.
constexpr std::array<const char*, 5> kInterpolation = {"LINEAR", "MILD", "MEDIUM", "MED", "FULL"};
// Long and short forms stand in pairs, which lets half the position number the unit; a new unit
// must bring both forms.
constexpr std::array<const char*, 10> kGridUnits = {"OBS", "O", "YEAR", "Y", "QUARTER", "Q", "MONTH", "M", "DAY", "D"};

}  // namespace

// Entries 1 to 15 of the table cover every combination with at least one side, so the fall-through
// 16 means no side at all. Left and bottom give 1 + 4 = 5, found at code 6.
int32_t frameCodeFromSides(bool left, bool top, bool right, bool bottom) {
  // Left, right, bottom, top bits, as Graph::frameSides reads the codes.
  static constexpr uint8_t kSides[17] = {0, 0xF, 0x1, 0x4, 0x2, 0x8, 0x5, 0x6, 0xA, 0x9, 0x3, 0xC, 0x7, 0xE, 0xB, 0xD, 0};
  const uint8_t bits = static_cast<uint8_t>((left ? 1 : 0) | (right ? 2 : 0) | (bottom ? 4 : 0) | (top ? 8 : 0));
  for (int32_t code = 1; code <= 15; ++code) {
    if (kSides[code] == bits) return code;
  }
  return 16;
}

bool Graph::frameSideShown(int32_t side) const {
  const GrAttributes* a = attributes();
  // Sides are numbered 0 left, 1 right, 2 bottom, 3 top; other numbers, or a graph without
  // attributes, answer false.
  if (a == nullptr || side < 0 || side > 3) return false;
  bool s[4];
  frameSides(a->frameStyle, s);
  return s[side];
}

void Graph::setFrameOption(const vstring& text) {
  Graph* cursor = nullptr;
  for (Graph* m = nextMemberOf(cursor); m != nullptr && !threadErrorPending(); m = nextMemberOf(cursor)) {
    GrAttributes* a = m->attributes();
    if (a == nullptr || (m->isMultiple() && m != this)) continue;
    if (m->isMultiple()) continue;
    int32_t code = 0;
    // The whole words must be tested before the letters: ALL and LABELED contain L, and would
    // otherwise be read as a list of sides.
    if (text.equalsChars("ALL")) {
      code = 1;
    } else if (text.equalsChars("NONE")) {
      code = 16;
    } else if (text.equalsChars("LABELED")) {
      bool s[4];
      // Style 0 asks the member for its own choice of sides; the answer is stored as an explicit
      // code, so it is fixed at this moment.
      m->frameSides(0, s);
      code = frameCodeFromSides(s[0], s[3], s[1], s[2]);
    } else {
      const std::string_view v = text.view();
      const auto has = [&](char c) { return v.find(c) != std::string_view::npos; };
      // The letters may come in any order, "LB" and "BL" both giving 6. Text with none of the four
      // gives 16, the same as NONE, and no error.
      code = frameCodeFromSides(has('L'), has('T'), has('R'), has('B'));
    }
    a->frameStyle = static_cast<uint8_t>(code);
  }
  setModifiedTime(0);
}

void Graph::setSizeOption(const vstring* arguments) {
  // A missing or non-numeric measure is passed on as NA, so width and height can be given
  // separately.
  const auto number = [](const vstring& t) { return t.isNumericText() ? t.toDouble() : NA; };
  const double w = number(arguments[0]);
  const double h = number(arguments[1]);
  for (Graph* g = firstMember(); g != nullptr; g = nextMember()) g->setFrameSize(w, h);
  // A multiple graph's own set keeps the size as well.
  if (isMultiple()) setFrameSize(w, h);
}

void Graph::setAttributeOption(int32_t code, vstring* arguments) {
  // The graph's own attributes come first. If the argument is bad, the error raised here keeps the
  // loop below from starting, so it is reported once and the members stay as they were.
  if (GrAttributes* a = attributes()) applyAttributeOption(*a, code, arguments);
  setModifiedTime(0);
  if (!isMultiple()) return;
  Graph* cursor = nullptr;
  for (Graph* m = nextMemberOf(cursor); m != nullptr && !threadErrorPending(); m = nextMemberOf(cursor)) {
    // The walk can meet this graph itself, which has been dealt with above.
    if (m == this || m->attributes() == nullptr) continue;
    applyAttributeOption(*m->attributes(), code, arguments);
    m->setModifiedTime(0);
  }
}

void Graph::setGridOnTop(bool on) {
  // A multiple graph hands the switch down to its child graphs, at any depth, and stores nothing
  // itself.
  if (isMultiple()) {
    for (int32_t i = 0; i < childCount(); ++i) {
      if (GraphObject* c = childAt(i); c != nullptr && c->asGraph() != nullptr) c->asGraph()->setGridOnTop(on);
    }
    return;
  }
  if (GrAttributes* a = attributes()) a->dataOption = on ? 1 : 0;
  // Only the built-in slots are searched, so objects added by the user keep their flags. For kinds
  // 3 to 5 the whole drawFlags value is replaced, not one bit.
  for (int32_t i = 0; i < kFirstUserSlot && i < childCount(); ++i) {
    GraphObject* c = childAt(i);
    if (c != nullptr && c->kind() >= 3 && c->kind() <= 5) c->drawFlags = on ? 16 : 0;
  }
}

// The tests run in a fixed order whatever the order typed, and later ones win: with both D and X
// the mode ends as 'X', and with A as well it ends as 'A'.
void Graph::applyLetterOptions(std::span<const vstring> options) {
  if (const int32_t d = letterSwitch(options, 'D'); d != 0) setDualScaleMode(d > 0 ? 'D' : 'A');
  if (const int32_t x = letterSwitch(options, 'X'); x != 0) setDualScaleMode(x > 0 ? 'X' : 'A');
  if (hasOptionWord(options, "A"_option)) setDualScaleMode('A');
  // The one-letter switches are run as scale commands. An empty axis passes no option; otherwise
  // the span points at the local array, which lasts until the call returns.
  const auto scale = [&](const char* text, const char* axis) {
    const vstring side[1] = {vstring(axis)};
    runScaleCommand(vstring(text), axis[0] == '\0' ? std::span<const vstring>() : std::span<const vstring>(side, 1));
  };
  if (const int32_t z = letterSwitch(options, '0'); z != 0) scale(z > 0 ? "LINEARZERO" : "LINEAR", "");
  if (const int32_t l = letterSwitch(options, 'L'); l != 0) scale(l > 0 ? "LOG" : "LINEAR", "");
  if (const int32_t n = letterSwitch(options, 'N'); n != 0) scale(n > 0 ? "NORM" : "LINEAR", "");
  if (const int32_t h = letterSwitch(options, 'H'); h != 0) scale(h > 0 ? "GRID" : "-GRID", "B");
  if (const int32_t v = letterSwitch(options, 'V'); v != 0) scale(v > 0 ? "GRID" : "-GRID", "L");
  if (const int32_t b = letterSwitch(options, 'B'); b != 0) (void)setOptionAll(0, b > 0 ? 1 : 0);
  if (const int32_t i = letterSwitch(options, 'I'); i != 0) (void)setOptionAll(1, i > 0 ? 1 : 0);
  if (const int32_t z = letterSwitch(options, 'Z'); z != 0) scale(z > 0 ? "ZEROLINE" : "-ZEROLINE", "");
  if (const int32_t k = letterSwitch(options, 'K'); k != 0) (void)setOptionAll(2, k > 0 ? 1 : 0);
}

void Graph::runOptionsCommand(const vstring& arguments, std::span<const vstring> options) {
  // Letters are applied before the keywords, so a keyword in the arguments overrides a letter for
  // the same setting.
  if (optionCount(options) > 0) applyLetterOptions(options);
  command line(arguments);
  OptionToken t;
  GrAttributes* own = attributes();
  while (readOptionToken(line, t, 3)) {
    const int32_t code = optionCode(t.keyword);
    if (code < 0) {
      reportOption(grerror::kInvalidOption, t.whole);
      // An unknown keyword leaves the loop, so the tokens after it are not read; those before it
      // stay in effect.
      break;
    }
    const bool on = t.switchValue != 0;
    switch (code) {
      case 12: setSizeOption(t.arguments); break;
      case 25:
        if (const int32_t mode = wordIndex(t.arguments[0], kBarFades); mode >= 0 && own != nullptr) {
          // The position, 0 to 3, fills the two lowest bits: DZERO stores 2. An unknown word is
          // passed over without an error.
          own->displayFlags = static_cast<uint16_t>((own->displayFlags & ~0x3) | mode);
        }
        break;
      case 26:
      case 27: setFrameOption(t.arguments[0]); break;
      case 46: setGridOnTop(on); break;
      case 53:
      // GRIDBACKGROUND and GRIDBACK are the reverse of GRIDONTOP, so switching them off puts the
      // grid on top.
      case 54: setGridOnTop(!on); break;
      case 47:
      case 48: {
        const int32_t index = code == 47 ? wordIndex(t.arguments[0], kAntialias) : wordIndex(t.arguments[0], kInterpolation);
        if (index < 0) {
          reportOption(grerror::kInvalidOption, t.arguments[0]);
          break;
        }
        if (own == nullptr) break;
        if (code == 47) {
          // Two settings share this byte, antialiasing in the low four bits and interpolation in
          // the high four; each keeps the other's half.
          own->seriesGroupMode = static_cast<uint8_t>((own->seriesGroupMode & 0xF0) | index);
        } else {
          // MED at 3 becomes 2 and FULL at 4 becomes 3, so levels run from 0 to 3.
          const int32_t level = index <= 2 ? index : index - 1;  // MED is MEDIUM
          own->seriesGroupMode = static_cast<uint8_t>((own->seriesGroupMode & 0x0F) | (level << 4));
        }
        break;
      }
      case 49:
      case 50:
        if (own != nullptr) own->gridOption = static_cast<uint8_t>(code - 49);
        break;
      case 51: {
        const int32_t unit = wordIndex(t.arguments[0], kGridUnits);
        if (unit < 0) {
          reportOption(grerror::kInvalidOption, t.arguments[0]);
          break;
        }
        const vstring& step = t.arguments[1];
        // The step is checked before anything is stored, so a bad one leaves the grid unit
        // unchanged as well.
        if (!step.isEmpty() && (!step.isNumericText() || isNA(step.toDouble()))) {
          reportOption(grerror::kInvalidOption, step);
          break;
        }
        if (own == nullptr) break;
        // Values 0 and 1 belong to GRIDNONE and GRIDAUTO, so units start at 2: "Q" at position 5
        // gives 2 + 2 = 4, like QUARTER.
        own->gridOption = static_cast<uint8_t>(2 + unit / 2);
        // The fraction is dropped, 2.9 giving 2. A step below 1 is ignored while the unit still
        // takes effect.
        if (!step.isEmpty() && step.toDouble() >= 1) own->dateLabelOption = truncatedWhole<uint16_t>(step.toDouble());
        break;
      }
      default:
        // This range must match the cases of applyAttributeOption. Other codes go to setOptionAll,
        // whose refusal is reported with the whole token.
        if (code >= 29 && code <= 39) {
          setAttributeOption(code, t.arguments);
        } else if (!setOptionAll(code, t.switchValue)) {
          reportOption(grerror::kInvalidOption, t.whole);
        }
        break;
    }
  }
  // Marked and refreshed even after an error: earlier tokens took effect.
  setModifiedTime(0);
  refreshTopGraph();
}

}  // namespace tamrix
