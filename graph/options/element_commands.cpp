// The SETELEM, SETBPELEM, LEGEND, TYPE and SETFONT procedures of graphs:
// the look of one series or box-plot element, the box-plot element
// switches, the legend's place and style, the graph type and the fonts.

#include <climits>
#include <cmath>
#include <string>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/short_field.h"
#include "graph/objects/gr_text_object.h"
#include "graph/options/option_tokens.h"
#include "graph/options/option_values.h"
#include "objects/keywords/option_words.h"
#include "platform/text/ascii_case.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/thread_error.h"
#include "runtime/whole_number.h"

namespace tamrix {
namespace {

// Error raised when SETELEM names the whiskers or staples of a box plot.
constexpr int32_t kWhiskerCustomisation = 1810;
// Bit or'ed into a series' legendFlags once its legend text has been set by the LEGEND keyword.
constexpr int32_t kKeepSeriesLegend = 0x01;

// A 1-based number of an option as a 0-based position: -1 below 1 (NaN
// included), and no further than an int32 holds above.
int32_t zeroBasedNumber(double n) {
  // The test is negated because a comparison with NaN is false, so NaN takes this exit too.
  if (!(n >= 1)) return -1;
  // The limit is tested before the cast, since converting a double beyond the int32 range is
  // undefined. The fraction is dropped: 2.7 gives position 1.
  return n >= INT32_MAX ? INT32_MAX - 1 : static_cast<int32_t>(n) - 1;
}

struct ElementWord {
  const char* word;
  const char* shortForm;
};

// The values are positions in kElementWords, because elementKey returns the index of the matching
// row. A new key needs its row at the same place in both lists.
enum ElementKey : int32_t {
  kLineColour,
  kLineWidth,
  kLinePattern,
  kSymbol,
  kSymbolSize,
  kAxis,
  kPreset,
  kDefault,
  kFillColour,
  kFillGray,
  kFillHatch,
  kLegend,
};

constexpr ElementWord kElementWords[] = {
    {"LINECOLOR", "LCOLOR"}, {"LINEWIDTH", "LWIDTH"}, {"LINEPATTERN", "LPAT"}, {"SYMBOL", "SYM"},
    {"SYMBOLSIZE", "SYMSIZE"}, {"SCALE", "AXIS"},    {"PRESET", "PRESET"},    {"DEFAULT", "DEFAULT"},
    {"FILLCOLOR", "FCOLOR"}, {"FILLGRAY", "GRAY"},   {"FILLHATCH", "HATCH"},  {"LEGEND", "LEG"},
};

// Takes the long or the short spelling of a keyword, not abbreviations in between; -1 for an
// unknown word.
int32_t elementKey(const vstring& word) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kElementWords)); ++i) {
    if (word.equalsChars(kElementWords[i].word) || word.equalsChars(kElementWords[i].shortForm)) return i;
  }
  return -1;
}

// Box-plot elements 0 to 6 by name; -1 for none.
int32_t boxElementCode(const vstring& word) {
  static constexpr ElementWord kBoxWords[] = {{"BOX", "B"},  {"MEDIAN", "MED"},   {"MEAN", "M"},    {"NEAR", "N"},
                                              {"FAR", "F"},  {"WHISKERS", "W"},   {"STAPLES", "S"}};
  for (int32_t i = 0; i < 7; ++i) {
    if (word.equalsChars(kBoxWords[i].word) || word.equalsChars(kBoxWords[i].shortForm)) return i;
  }
  return -1;
}

// False for text that is not a number and for a number that is missing. In the second case value
// has already been overwritten, so callers may use it only after true.
bool numberOf(const vstring& text, double& value) {
  if (!text.isNumericText()) return false;
  value = text.toDouble();
  return !isNA(value);
}

// The legend text of the first LEGEND (LEG) keyword of the command as typed.
std::string typedLegendText(const vstring& arguments) {
  // Reads the command a second time in its typed form. The keyword is compared through an
  // upper-cased copy, while the argument goes back in the case the user typed.
  command line(typedFormOfArguments(arguments));
  OptionToken t;
  while (readOptionToken(line, t, 3, false)) {
    vstring upper = t.keyword;
    upper.upperCaseAll();
    if (upper.equalsChars("LEGEND") || upper.equalsChars("LEG")) return std::string(t.arguments[0].view());
  }
  return {};
}

// Gives a series preset n (0-based). Colours, pattern and symbol repeat after 10, 11 and 12
// presets, so the combinations go on differing after the colours start again. For n = 12 the
// colours come from default style 2, the pattern is 1 and the symbol is 0.
void applyPreset(GrAttributes& a, int32_t element, int32_t n) {
  GrLineStyle* style = a.lineStyle(element, true);
  if (style == nullptr || n < 0) return;
  const GrAttributes& templ = graphDefaultAttributes();
  const GrLineStyle* model = templ.lineStyle(n % 10);
  if (model != nullptr) {
    style->lineColour = model->lineColour;
    style->fillColour = model->fillColour;
  }
  style->linePattern = static_cast<uint8_t>(n % 11);
  // The symbol number is stored together with the kHidden bit, so a preset replaces whatever
  // symbol setting the series had.
  style->symbol = static_cast<uint8_t>((n % 12) | GrLineStyle::kHidden);
  style->lineWidth = 2;
  style->symbolSize = 1;
  style->fillHatch = 0;
  style->fillGray = presetStyleGray(n);
}

// Copies default style n, repeating after 30, so n = 31 takes style 1. Line and fill settings are
// taken whole from the model, whereas applyPreset computes most of them.
void applyDefaultStyle(GrAttributes& a, int32_t element, int32_t n) {
  GrLineStyle* style = a.lineStyle(element, true);
  const GrLineStyle* model = graphDefaultAttributes().lineStyle(n % 30);
  if (style == nullptr || model == nullptr || n < 0) return;
  model->copyTo(style);
  model->copyFillTo(style);
}

// The first option picks the element and the argument text then changes it, token by token.
// Processing ends at the first error, and the settings made by earlier tokens stay.
void setElementOptions(Graph& graph, const vstring& arguments, std::span<const vstring> options) {
  GrAttributes* a = graph.attributes();
  if (a == nullptr) return;
  const bool box = graph.isBoxPlot();
  // Without an element option the settings go to element 0.
  int32_t element = 0;
  const vstring& first = optionAt(options, 0);
  if (!first.isEmpty()) {
    double n = 0;
    // Series are named by number and box-plot elements by word; the wrong kind for the graph is an
    // error.
    if (numberOf(first, n)) {
      if (box) {
        reportOption(grerror::kBadElementParameter, first);
        return;
      }
      // No element comes before the first.
      element = zeroBasedNumber(n);
      if (element < 0) {
        reportOption(grerror::kBadElementParameter, first);
        return;
      }
      // The elements are counted just before elementTotal is compared. A number past the last
      // element ends the command without an error.
      graph.countLayerElements();
      if (element >= graph.elementTotal) return;
    } else {
      if (!box) {
        reportOption(grerror::kBadElementParameter, first);
        return;
      }
      element = boxElementCode(first);
      // boxElementCode knows these two words, but their look cannot be set, so they get an error
      // of their own rather than the one for an unknown name.
      if (element == kBoxWhiskers || element == kBoxStaples) {
        threadErrorSet(kWhiskerCustomisation);
        return;
      }
      if (element < 0) {
        reportOption(grerror::kBadElementParameter, first);
        return;
      }
    }
  }
  command line(arguments);
  OptionToken t;
  // Signs are not read here: a leading "+" or "-" stays in the keyword, which then matches no word
  // and is reported as invalid.
  while (readOptionToken(line, t, 3, false)) {
    const int32_t key = elementKey(t.keyword);
    if (key < 0) {
      reportOption(grerror::kInvalidOption, t.whole);
      return;
    }
    if (box) {
      // A box plot takes no fill or legend keywords. Line patterns are refused from kBoxMean
      // upwards and symbols up to kBoxMedian, so an element takes one or the other.
      const bool refused = key == kFillColour || key == kFillGray || key == kFillHatch || key == kLegend ||
                           (key == kLinePattern && element >= kBoxMean) || (key == kSymbol && element <= kBoxMedian);
      if (refused) {
        reportOption(grerror::kInvalidOption, t.whole);
        return;
      }
    }
    // Which keywords may stand without an argument depends on the graph: PRESET and DEFAULT for a
    // box plot, where they then change nothing, and LEGEND for a series, where it sets an empty
    // legend text.
    const bool needsArgument = box ? key != kPreset && key != kDefault : key != kLegend;
    if (needsArgument && t.arguments[0].isEmpty()) {
      reportOption(grerror::kBadElementParameter, t.whole);
      return;
    }
    double n = 0;
    switch (key) {
      case kLineColour: a->setColourOption(element, t.arguments, 0); break;
      case kFillColour: a->setColourOption(element, t.arguments, 1); break;
      case kLineWidth:
        // Zero and negative widths are refused before the points are turned into a width code.
        if (!numberOf(t.arguments[0], n) || n <= 0) {
          reportOption(grerror::kBadElementParameter, t.whole);
          return;
        }
        if (box) {
          a->setBoxWidth(element, widthCodeOfPoints(n));
        } else if (GrLineStyle* s = a->lineStyle(element, true)) {
          s->setLineWidth(widthCodeOfPoints(n));
        }
        break;
      case kLinePattern: a->setLinePatternOption(element, t.arguments[0]); break;
      case kSymbol: a->setSymbolOption(element, t.arguments[0]); break;
      case kSymbolSize:
        if (box) {
          // A negative code means the text is no symbol size. For a series the text goes
          // unconverted to setSymbolSizeOption instead.
          const int32_t code = symbolSizeCode(t.arguments[0]);
          if (code < 0) {
            reportOption(grerror::kBadSymbol, t.arguments[0]);
            return;
          }
          a->setBoxSize(element, code);
        } else {
          a->setSymbolSizeOption(element, t.arguments[0]);
        }
        break;
      // In a box plot the axis is assigned through element 0, whichever element was named.
      case kAxis: a->setAxisAssignOption(box ? 0 : element, t.arguments[0]); break;
      case kPreset:
      case kDefault:
        // A number below 1 is passed over without an error, so the 0-based index handed on is
        // never negative: PRESET(3) passes 2.
        if (!numberOf(t.arguments[0], n) || n < 1) break;
        if (box) {
          // Both keywords recolour a box plot through the same call; the flag tells DEFAULT from
          // PRESET.
          a->setBoxColourByIndex(zeroBasedNumber(n), key == kDefault);
        } else if (key == kPreset) {
          applyPreset(*a, element, zeroBasedNumber(n));
        } else {
          applyDefaultStyle(*a, element, zeroBasedNumber(n));
        }
        break;
      case kFillGray:
        // Gray levels 1 to 16 are stored as 0 to 15; other values leave the fill as it is.
        if (numberOf(t.arguments[0], n) && n >= 1 && n <= 16) {
          if (GrLineStyle* s = a->lineStyle(element, true)) s->setFillGray(static_cast<int32_t>(n) - 1);
        }
        break;
      case kFillHatch: a->setHatchOption(element, t.arguments[0]); break;
      case kLegend: {
        if (GrLineStyle* s = a->lineStyle(element, true)) {
          // The text is taken from the typed command and not from the token, so that its case
          // survives.
          s->legendText = vstring(typedLegendText(arguments).c_str());
          s->legendFlags = static_cast<uint8_t>(s->legendFlags | kKeepSeriesLegend);
        }
        break;
      }
      default: break;
    }
    // The setters above report bad arguments through the thread's pending error, which is looked
    // at after each token.
    if (threadErrorPending()) return;
  }
}

struct LegendPosition {
  const char* word;
  const char* shortForm;
  int32_t code;
};
// Code 5 is not in this table: setLegendOptions stores it when the legend is placed by
// coordinates.
constexpr LegendPosition kLegendPositions[] = {
    {"BOTCENTER", "BC", 0}, {"BOTLEFT", "BL", 1}, {"BOTRIGHT", "BR", 2}, {"LEFT", "L", 3}, {"RIGHT", "R", 4}};

// The option list is applied first and the keywords after it, so a keyword overrides an option
// that sets the same field.
void setLegendOptions(Graph& graph, const vstring& arguments, std::span<const vstring> options) {
  GrAttributes* a = graph.attributes();
  if (a == nullptr) return;
  const int32_t n = optionCount(options);
  if (n > 0) {
    // Switching the legend off skips the remaining options, but the keywords below are still read.
    if (hasOptionWord(options, "O"_option) || hasOptionWord(options, "OFF"_option)) {
      a->setLegendShown(false);
    } else {
      a->setLegendShown(true);
      for (int32_t i = 0; i < 2 && i < n; ++i) {
        // The first two options may be the x and y place; their first seven characters are read as
        // a number.
        const vstring head = options[static_cast<size_t>(i)].left(7);
        double v = 0;
        // Zero counts as not given, and the old coordinate stays. Other values are kept in
        // hundredths, rounded down: 1.5 becomes 150.
        if (!numberOf(head, v) || v == 0) continue;
        (i == 0 ? a->legendX : a->legendY) = shortOf(std::floor(v * 100));
        a->legendPosition = 5;
      }
      // Tested after the coordinates, so a position word wins over a numeric place. When several
      // are given, the first in this chain decides.
      if (hasOptionWord(options, "L"_option))
        a->legendPosition = 3;
      else if (hasOptionWord(options, "R"_option))
        a->legendPosition = 4;
      else if (hasOptionWord(options, "BL"_option))
        a->legendPosition = 1;
      else if (hasOptionWord(options, "BR"_option))
        a->legendPosition = 2;
      else if (hasOptionWord(options, "B"_option) || hasOptionWord(options, "BC"_option))
        a->legendPosition = 0;
      // An option list without X removes the box; with X the box setting stays as it was.
      if (!hasOptionWord(options, "X"_option)) a->legendBox = 0;
      // This is the field that COLUMNS writes below, so COLUMNS in the same command replaces it.
      if (hasOptionWord(options, "S"_option)) a->legendOption = 1;
    }
  }
  command line(arguments);
  OptionToken t;
  while (readOptionToken(line, t, kMaxOptionArguments)) {
    const bool on = t.switchValue != 0;
    const vstring& k = t.keyword;
    if (k.equalsChars("DISPLAY")) {
      a->setLegendShown(on);
    } else if (k.equalsChars("COLUMNS") || k.equalsChars("COL")) {
      // Anything but a digit 0 to 5 is automatic (0).
      const char c = t.arguments[0].isEmpty() ? '\0' : t.arguments[0][0];
      // Only the first character counts, so "12" gives 1.
      a->legendOption = static_cast<uint8_t>(c >= '0' && c <= '5' ? c - '0' : 0);
    } else if (k.equalsChars("POSITION") || k.equalsChars("POS")) {
      int32_t code = -1;
      for (const LegendPosition& p : kLegendPositions) {
        if (t.arguments[0].equalsChars(p.word) || t.arguments[0].equalsChars(p.shortForm)) code = p.code;
      }
      double x = 0;
      double y = 0;
      // A position word is tried first; otherwise both arguments must be numbers. Unlike in the
      // option list, 0 is a valid coordinate here.
      if (code >= 0) {
        a->legendPosition = static_cast<uint8_t>(code);
      } else if (numberOf(t.arguments[0], x) && numberOf(t.arguments[1], y)) {
        a->legendX = truncatedWhole<int16_t>(std::floor(x * 100));
        a->legendY = truncatedWhole<int16_t>(std::floor(y * 100));
        a->legendPosition = 5;
      } else {
        // No explicit exit is needed, because readOptionToken returns false while an error is
        // pending and so ends the loop.
        reportOption(grerror::kBadLegendOption, t.whole);
      }
    } else if (k.equalsChars("INBOX")) {
      a->legendBox = on ? 1 : 0;
    } else if (k.equalsChars("FONT")) {
      (void)parseFontSpec(&graph, t.arguments, a->legendFont);
    } else if (k.equalsChars("TEXTCOLOR") || k.equalsChars("FILLCOLOR") || k.equalsChars("FRAMECOLOR")) {
      // The colour goes into a local first, so a bad one leaves the legend's colours unchanged.
      const uint32_t c = parseGraphColour(t.arguments);
      if (threadErrorPending()) break;
      (k.equalsChars("TEXTCOLOR") ? a->legendTextColour : k.equalsChars("FILLCOLOR") ? a->legendFillColour
                                                                                      : a->legendFrameColour) = c;
    } else {
      reportOption(grerror::kBadLegendOption, t.whole);
    }
  }
}

struct TypeWord {
  const char* word;
  uint32_t type;
};
// No code is 0, which lets setTypeOptions use 0 for an unknown word.
constexpr TypeWord kTypeWords[] = {{"LINE", 0x10},      {"BAR", 0x20},     {"SPIKE", 0x40},   {"XY", 0x01},
                                   {"SCAT", 0x20001},   {"XYLINE", 0x10001}, {"XYPAIR", 0x20000001u},
                                   {"ERRBAR", 0x80},    {"HILO", 0x60},    {"PIE", 0x03},     {"AREA", 0x30},
                                   {"DOT", 0x50}};

// Only the first token of the arguments is read as the type word. The first option can then change
// the type's code by its first letter, in either case.
void setTypeOptions(Graph& graph, const vstring& arguments, std::span<const vstring> options) {
  command line(arguments);
  const vstring word = line.nextToken();
  uint32_t type = 0;
  for (const TypeWord& t : kTypeWords) {
    if (word.equalsChars(t.word)) type = t.type;
  }
  if (type == 0) {
    reportOption(grerror::kBadGraphType, word);
    return;
  }
  const std::string option = unquotedOption(optionAt(options, 0).view());
  const char letter = option.empty() ? '\0' : textchars::asciiUpper(option[0]);
  // True for the codes whose low four bits are 1: XY, SCAT, XYLINE and XYPAIR.
  const bool xy = (type & 0x0F) == 1;
  // B moves the low digit from 1 to 2, so XYLINE's 0x10001 becomes 0x10002.
  if (letter == 'B' && xy) type += 1;
  // These tests compare whole codes, so L has no effect on HILO (0x60), for example. BAR becomes
  // 0x1020 with L and 0x2020 with S; a letter that does not suit the type is ignored.
  if (letter == 'L' && (type == 0x40 || type == 0x20 || type == 0x30)) type |= 0x1000;
  if (letter == 'S' && (type == 0x20 || type == 0x30 || type == 0x10 || type == 0x50 || xy)) type |= 0x2000;
  graph.setGraphType(type, 0, 0);
}

// Sets the font of one target, or of each in turn for ALL. A font that cannot be parsed ends the
// work, and targets already done keep the new font.
void setFontTarget(Graph& graph, const vstring& target, const vstring* fontArguments) {
  GrAttributes* a = graph.attributes();
  if (a == nullptr) return;
  const bool all = target.equalsChars("ALL");
  if (all || target.equalsChars("AXES") || target.equalsChars("AXIS")) {
    for (GrAxisRecord& r : a->axes) {
      if (!parseFontSpec(&graph, fontArguments, r.labelFont)) return;
    }
  }
  if (all || target.equalsChars("LEG") || target.equalsChars("LEGEND")) {
    if (!parseFontSpec(&graph, fontArguments, a->legendFont)) return;
  }
  if (all || target.equalsChars("TEXT")) {
    if (!parseFontSpec(&graph, fontArguments, a->textFont)) return;
    // The existing free texts take the new size.
    GrTextObject model(&graph, false, std::string(), 4);
    // The temporary text object only carries the font just parsed to applyTextStyleToAll.
    model.setOwnFont(a->textFont);
    graph.applyTextStyleToAll(&model);
  }
  // The observation labels are set in the observation axis's label font.
  if (all || target.equalsChars("OBS")) (void)parseFontSpec(&graph, fontArguments, a->axes[2].labelFont);
}

}  // namespace

void GrAttributes::setBoxWidthRule(const vstring& text) {
  int32_t rule = -1;
  if (text.equalsChars("FIXED") || text.equalsChars("F")) rule = 0;
  if (text.equalsChars("N")) rule = 1;
  if (text.equalsChars("ROOTN") || text.equalsChars("R")) rule = 2;
  if (rule < 0) {
    reportOption(grerror::kInvalidOption, text);
    return;
  }
  // The rule occupies bits 2 and 3 and the other flags are kept: ROOTN is rule 2 and stores 0x08.
  boxFlags = static_cast<uint8_t>((boxFlags & ~0x0C) | (rule << 2));
}

// An unknown word is reported and leaves the present display mode unchanged.
void GrAttributes::setBoxConfidenceDisplay(const vstring& text) {
  int32_t mode = -1;
  if (text.equalsChars("NONE")) mode = 0;
  if (text.equalsChars("SHADE") || text.equalsChars("SH")) mode = 1;
  if (text.equalsChars("NOTCH")) mode = 2;
  if (mode < 0) {
    reportOption(grerror::kInvalidOption, text);
    return;
  }
  boxConfidence = static_cast<uint8_t>(mode);
}

void Graph::runSetElemCommand(const vstring& arguments, std::span<const vstring> options) {
  // On a multiple graph each member runs this whole method for itself, and the multiple graph
  // returns without setting options of its own.
  if (forEachMember(*this, [&](Graph& m) { m.runSetElemCommand(arguments, options); })) return;
  setElementOptions(*this, arguments, options);
  // Done even after an error, as tokens before the bad one may already have changed the graph.
  setModifiedTime(0);
  refreshTopGraph();
}

// Each token is either an element to show or hide by its sign, or WIDTH or CI with an argument.
// Errors leave the loop rather than the method, so that switches already made are still followed
// by the refresh.
void Graph::runSetBoxElemCommand(const vstring& arguments) {
  if (forEachMember(*this, [&](Graph& m) { m.runSetBoxElemCommand(arguments); })) return;
  GrAttributes* a = attributes();
  if (a == nullptr) return;
  command line(arguments);
  OptionToken t;
  while (readOptionToken(line, t, 3)) {
    const int32_t element = boxElementCode(t.keyword);
    if (element >= 0) {
      // The box itself cannot be hidden: "-BOX" is an error.
      if (element == kBoxBox && t.switchValue == 0) {
        reportOption(grerror::kInvalidOption, t.whole);
        break;
      }
      a->setBoxShown(element, t.switchValue != 0);
      continue;
    }
    const bool width = t.keyword.equalsChars("WIDTH") || t.keyword.equalsChars("WID");
    if (!width && !t.keyword.equalsChars("CI")) {
      reportOption(grerror::kInvalidOption, t.whole);
      break;
    }
    if (t.arguments[0].isEmpty()) {
      reportOption(grerror::kBadElementParameter, t.whole);
      break;
    }
    // An error raised in either setter ends the loop at the next readOptionToken.
    width ? a->setBoxWidthRule(t.arguments[0]) : a->setBoxConfidenceDisplay(t.arguments[0]);
  }
  setModifiedTime(0);
  refreshTopGraph();
}

void Graph::runLegendCommand(const vstring& arguments, std::span<const vstring> options) {
  if (forEachMember(*this, [&](Graph& m) { m.runLegendCommand(arguments, options); })) return;
  setLegendOptions(*this, arguments, options);
  setModifiedTime(0);
  refreshTopGraph();
}

void Graph::runTypeCommand(const vstring& arguments, std::span<const vstring> options) {
  // Graphs whose first type has any of these bits keep their type, without an error. No code in
  // kTypeWords falls in this mask, not even XYPAIR's 0x20000001.
  if (attributes() != nullptr && (attributes()->types[0].type & 0x0FF00000u) != 0) return;
  if (forEachMember(*this, [&](Graph& m) { m.runTypeCommand(arguments, options); })) return;
  setTypeOptions(*this, arguments, options);
  setModifiedTime(0);
  refreshTopGraph();
}

// Kept apart from runSetFontCommand so that members can run it without its refresh. Keywords are
// checked here because setFontTarget ignores a word it does not know.
void Graph::applyFontTargets(const vstring& arguments) {
  command line(arguments);
  OptionToken t;
  while (readOptionToken(line, t, kMaxOptionArguments, false)) {
    const vstring& k = t.keyword;
    const bool known = k.equalsChars("ALL") || k.equalsChars("AXES") || k.equalsChars("AXIS") ||
                       k.equalsChars("LEG") || k.equalsChars("LEGEND") || k.equalsChars("TEXT") ||
                       k.equalsChars("OBS");
    if (!known) {
      reportOption(grerror::kBadLegendOption, t.whole);
      return;
    }
    setFontTarget(*this, k, t.arguments);
  }
}

void Graph::runSetFontCommand(const vstring& arguments) {
  refreshTopGraph();
  // Unlike the other commands, this one changes the multiple graph itself before its members. If
  // that raises an error, no member is visited.
  applyFontTargets(arguments);
  (void)forEachMember(*this, [&](Graph& m) { m.applyFontTargets(arguments); });
  setModifiedTime(0);
}

}  // namespace tamrix
