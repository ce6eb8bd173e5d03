/*
 * Turns a graph view command into the two type words of a graph and stores the rest of its
 * settings in the object's graph attributes. The view code gives the basic words and the set of
 * options it accepts, the options then adjust the words, and the element text supplies layers and
 * ACROSS or WITHIN factors. Layers are collected in the current layer lists, which are emptied
 * first, and the list of the view's family is then attached as create options. The order matters,
 * because later steps test bits that earlier ones set. A failure is reported through the thread
 * error, with empty words as the result.
 */
#include "graph/build/view_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "graph/model/by_create_opt.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/layer_lists.h"
#include "graph/smoothing/option_text.h"
#include "objects/keywords/graph_view_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/nobject.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/vmatrix.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {

namespace {

// The family decides which layer words an element may use and which of the three layer lists is
// attached to the graph.
enum class Family { kNone, kDistribution, kQuantile, kFit };

// What a view code accepts.
struct Accepts {
  // graphWordsOfView fills this struct by position, so the fields must keep their order. A shorter
  // initializer leaves the rest at their defaults.
  bool multiple = false;  // M / MULT
  bool pairForms = false;  // MULT=M, L or P give matrices and pairs
  bool mixed = false;     // L
  bool stack = false;     // S / STACK
  bool borders = false;   // AE / AB
  bool contract = false;  // CONTRACT / DATA
  bool rotate = false;
  bool factors = false;  // ACROSS / WITHIN
  Family family = Family::kNone;
};

// One element: its word and its arguments (at most 20), split at commas
// outside nested parentheses.
struct Element {
  std::string word;
  std::vector<std::string> arguments;
  // The unsplit text between the outer parentheses. Layers read their options from it, so the
  // limit of 20 arguments does not touch them.
  std::string argumentText;
};

// The outer parentheses run from the first '(' to the last ')'. "ACROSS(a, f(b,c))" gives the word
// ACROSS and the arguments "a" and "f(b,c)", because the inner comma is met at depth 1.
Element splitElement(std::string_view text) {
  Element e;
  const size_t open = text.find('(');
  e.word = trimmedText(text.substr(0, open), BlankSet::kCSpace);
  if (open == std::string_view::npos) return e;
  size_t close = text.rfind(')');
  // Without a closing parenthesis everything after the '(' counts as arguments.
  if (close == std::string_view::npos || close < open) close = text.size();
  e.argumentText = std::string(text.substr(open + 1, close - open - 1));
  int32_t depth = 0;
  std::string current;
  for (char c : e.argumentText) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      e.arguments.push_back(trimmedText(current, BlankSet::kCSpace));
      current.clear();
      continue;
    }
    current += c;
  }
  // An empty last argument is kept only after a comma: "a," gives "a" and an empty one, while "()"
  // gives none.
  if (!trimmedText(current, BlankSet::kCSpace).empty() || !e.arguments.empty()) e.arguments.push_back(trimmedText(current, BlankSet::kCSpace));
  if (e.arguments.size() > 20) e.arguments.resize(20);
  return e;
}

// The blank-separated elements of the text; blanks inside parentheses stay.
std::vector<std::string> splitElements(std::string_view text) {
  // A blank before the parenthesis separates as well: "LINEFIT (x)" becomes "LINEFIT" and "(x)",
  // the second an element with an empty word.
  std::vector<std::string> out;
  std::string current;
  int32_t depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    // The floor at 0 keeps a stray ')' from pushing the depth below zero, where later blanks would
    // no longer split.
    if (c == ')') depth = std::max(depth - 1, 0);
    if (std::isspace(static_cast<unsigned char>(c)) && depth == 0) {
      if (!current.empty()) out.push_back(std::move(current));
      // A moved-from string has no specified content, so it is cleared before the next element is
      // collected.
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// The number of series steers the multiple, pair and matrix forms. An empty list gives 0, and an
// object that is neither list nor matrix counts as one series.
int32_t seriesCountOf(const nobject& object) {
  if (const auto* list = dynamic_cast<const var_list*>(&object)) return list->count();
  if (const auto* m = dynamic_cast<const vmatrix*>(&object)) return m->columnCount();
  return 1;
}

bool present(OptionWord word, std::span<const vstring> options) {
  return hasOptionWord(options.data(), static_cast<int32_t>(options.size()), word);
}

std::string valueOf(OptionWord name, std::span<const vstring> options) {
  return std::string(optionValue(name, options.data(), static_cast<int32_t>(options.size())).view());
}

// A digit string as a number; -1 for anything else.
int32_t digits(std::string_view s) {
  // Nine digits at most keep the number within 32 bits. A sign or a blank also gives -1, so
  // callers test for a result of 0 or more.
  if (s.empty() || s.size() > 9) return -1;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  return std::atoi(std::string(s).c_str());
}

// Applies one argument of a factor to the settings of its slot. Bare words switch single bits,
// while NAME=VALUE pairs set a field. An unknown word or value changes nothing.
void applyFactorOption(const std::string& argument, uint32_t& flags, uint8_t& binType, uint8_t& binCount) {
  const std::string word = asciiUpperCopy(argument);
  const size_t eq = word.find('=');
  const std::string name = trimmedText(word.substr(0, eq), BlankSet::kCSpace);
  const std::string value = eq == std::string::npos ? std::string() : trimmedText(word.substr(eq + 1), BlankSet::kCSpace);
  // The field is cleared before it is set, so that of two options for the same field the later one
  // holds. LABEL=BOTH clears 0x30000 and then sets 0x10000.
  auto setBits = [&](uint32_t mask, uint32_t bits) { flags = (flags & ~mask) | bits; };
  if (eq == std::string::npos) {
    // This option clears its bit, whereas INCTOT below sets one.
    if (name == "INCNA") flags &= ~0x200u;
    if (name == "INCTOT" || name == "INCTOTAL") flags |= 0x400u;
    // ISCALE without an axis letter means Y. Bit 27 belongs to Y and bit 26 to X, and the CSCALE
    // words clear the same bits.
    if (name == "ISCALE" || name == "ISCALEY") flags |= 1u << 27;
    if (name == "ISCALEX") flags |= 1u << 26;
    if (name == "CSCALE" || name == "CSCALEY") flags &= ~(1u << 27);
    if (name == "CSCALEX") flags &= ~(1u << 26);
    if (name == "DISPNAME") flags |= 1u << 18;
    if (name == "NODISPNAME") flags &= ~(1u << 18);
    return;
  }
  if (name == "LABEL") {
    if (value == "AUTO") setBits(0x30000, 0);
    if (value == "BOTH") setBits(0x30000, 0x10000);
    if (value == "VALUE") setBits(0x30000, 0x20000);
  } else if (name == "NCASE" || name == "VCASE") {
    // Two fields of three bits each: NCASE in bits 20 to 22 and VCASE in bits 23 to 25.
    // VCASE=TITLE therefore sets 4 << 23, which is 0x2000000.
    const int32_t shift = name == "NCASE" ? 20 : 23;
    const uint32_t mask = 7u << shift;
    if (value == "UPPER") setBits(mask, 1u << shift);
    if (value == "LOWER") setBits(mask, 2u << shift);
    if (value == "TITLE") setBits(mask, 4u << shift);
  } else if (name == "BINTYPE") {
    if (value == "QUANT" || value == "QUANTILE") binType = 1;
    if (value == "VAL" || value == "VALUE") binType = 2;
    if (value == "NONE") binType = 3;
  } else if (name == "BINCOUNT") {
    // The count is one byte: 2 to 255 bins.
    const int32_t n = digits(value);
    // Text that is not a plain number leaves the count as it was. 1 becomes 2 and 300 becomes 255.
    if (n >= 0) binCount = static_cast<uint8_t>(std::clamp(n, 2, 255));
  }
}

// Returns the attributes the parse writes to, first giving the object a copy of the defaults when
// it has none.
GrAttributes& attributesOf(nobject& object) {
  auto* a = dynamic_cast<GrAttributes*>(object.graphAttributes());
  if (a == nullptr) {
    a = new GrAttributes(graphDefaultAttributes());
    object.setGraphAttributes(a);
    // An object without a header keeps no attributes: fall back to a
    // per-thread scratch set so the parse still completes.
    if (object.graphAttributes() != a) {
      thread_local GrAttributes scratch(graphDefaultAttributes());
      return scratch;
    }
  }
  return *a;
}

}  // namespace

// True for a series, a link, or a list whose elements are of the group kind. Other lists and
// matrices are refused.
bool isPageData(const nobject& o) {
  const int32_t t = o.typeCode();
  if (t == typecode::kSeries || t == typecode::kLink) return true;
  const auto* list = dynamic_cast<const var_list*>(&o);
  return list != nullptr && list->elementKind() == kGroupElementKind;
}

bool holdsLink(const nobject& o) {
  if (o.typeCode() == typecode::kLink) return true;
  const auto* list = dynamic_cast<const var_list*>(&o);
  return list != nullptr && list->hasLinkMember();
}

// The words are compared in upper case, so the caller must convert the text first. The result is
// -1 for an unknown word, and quantile is written only when a usable number is given.
int32_t contractionCodeOf(const vstring& text, double& quantile) {
  const std::string v(text.view());
  struct Word {
    const char* word;
    int32_t code;
  };
  static constexpr Word kWords[] = {
      {"MEAN", 0},  {"MED", 1},     {"MEDIAN", 1}, {"MAX", 2},       {"MIN", 3},   {"SUM", 4},
      {"SUMSQ", 5}, {"VAR", 6},     {"SD", 7},     {"SKEW", 8},      {"SKEWNESS", 8}, {"KURT", 9},
      {"KURTOSIS", 9}, {"OBS", 11}, {"NAS", 12},   {"FIRST", 13},    {"LAST", 14}, {"UNIQUE", 15},
      {"NONE", 16},
  };
  for (const Word& w : kWords)
    if (v == w.word) return w.code;
  // Only the first five letters are compared, so QUANT and QUANTILE(0.25) both arrive here.
  if (v.compare(0, 5, "QUANT") == 0) {
    const size_t open = v.find('(');
    const size_t close = v.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      const std::string arg = trimmedText(std::string_view(v).substr(open + 1, close - open - 1), BlankSet::kCSpace);
      const char* end = nullptr;
      const double q = scanCNumber(arg.c_str(), &end);
      // The whole argument must be a number strictly between 0.001 and 0.999. "QUANT(0.25)" sets
      // 0.25, while "QUANT(1)" keeps the caller's value and still returns code 10.
      if (!arg.empty() && end != nullptr && *end == '\0' && std::isfinite(q) && q > 0.001 && q < 0.999) quantile = q;
    }
    return 10;
  }
  return -1;
}

// Stores one factor in the next free slot and returns 1, or returns 0 and leaves the slot unused.
// The slot number runs on from the across factors to the within factors, so all across elements
// must be parsed first.
int32_t parseFactorSpec(const vstring& elementText, bool& seriesPlaced, int32_t& slot, ByCreateOpt& options,
                        bool across) {
  const Element e = splitElement(elementText.view());
  if (e.arguments.empty() || e.arguments[0].empty()) return 0;
  if (slot < 0 || slot >= kMaxFactors) return 0;
  const std::string& factor = e.arguments[0];
  if (asciiUpperCopy(factor) == "@SERIES") {
    // The series factor can be placed once; a second one is skipped.
    if (seriesPlaced) return 0;
    // 0 and 1 are the first and a later across factor, 2 and 3 the first and a later within
    // factor. The counts are read here before this factor is added to them.
    options.seriesFactorPlace = across ? (options.acrossCount == 0 ? 0 : 1) : (options.withinCount == 0 ? 2 : 3);
    seriesPlaced = true;
    options.flags[slot] |= kFactorOwnScales;
    options.binTypes[slot] = 0;
  } else if (slot >= kMaxFactors - (seriesPlaced ? 0 : 1)) {
    // Until the series factor is placed, the last slot is held back, because applyGraphFactors
    // will insert that factor itself.
    return 0;
  }
  options.names[slot] = vstring(factor.c_str());
  // The options come after the slot's presets, so a BINTYPE given with @SERIES replaces the 0 set
  // above.
  for (size_t i = 1; i < e.arguments.size(); ++i)
    applyFactorOption(e.arguments[i], options.flags[slot], options.binTypes[slot], options.binCounts[slot]);
  ++slot;
  if (across) {
    ++options.acrossCount;
  } else {
    ++options.withinCount;
  }
  return 1;
}

namespace {

// The type words of a seasonal graph, which reads no option but M.
GraphTypeWords seasonalGraphWords(const nobject& object, std::span<const vstring> options, int32_t n) {
  // A seasonal graph needs series data on a page that is no panel and has at most one cross
  // section.
  const workfile* page = activePage();
  if (!isPageData(object) || page == nullptr || page->isPanel() || page->crossSectionCount() > 1) {
    threadErrorSet(kCannotGraphThisObject);
    return {};
  }
  const int32_t f = page->range().frequency();
  if (f != 11 && f != 12 && f != 13) {
    threadErrorSet(errorcode::kSeasonalGraphFrequency);
    return {};
  }
  // M selects the other type word. It does not decide on a multiple graph here, as that follows
  // from having two or more series.
  const bool overlay = present("M"_option, options);
  return GraphTypeWords{overlay ? 0x4000000u : 0x3000000u, n >= 2 ? grsubkind::kMultiple : 0u};
}

// The words, accepted options and fewest series of a view code over n
// series; false for a code that is no graph view.
bool graphWordsOfView(int32_t code, int32_t n, std::span<const vstring> options, GraphTypeWords& w,
                      Accepts& a, int32_t& minimum) {
  // Most multiple, mixed and stacked forms make sense only with more than one series, so this flag
  // switches them on.
  const bool common = n > 1;
  switch (code) {
    case graphview::kLine: w.type = 0x10; a = {common, false, false, common, true, true, true, true}; break;
    case graphview::kBar: w.type = 0x20; a = {common, false, common, common, true, true, true, true}; break;
    case graphview::kSpike: w.type = 0x40; a = {common, false, common, false, true, true, true, true}; break;
    case graphview::kArea: w.type = 0x30; a = {common, false, common, common, true, true, true, true}; break;
    case graphview::kHighLow: w.type = 0x60; a.rotate = true; break;
    case graphview::kErrorBar: w.type = 0x80; a.borders = a.rotate = true; break;
    case graphview::kPie: w.type = 0x3; a.contract = true; break;
    case graphview::kScatter:
    case graphview::kScatterPairs:
      minimum = 2;
      // Up to three series the pairs view gives the same words as the plain scatter. From four on
      // it adds 0x20000000, the bit that MULT=P sets in applyGraphTypeOptions.
      if (code == graphview::kScatterPairs && n > 3) {
        w.type = 0x20020001;
        a = {true, false, false, false, true, false, false, false, Family::kFit};
      } else {
        w.type = 0x20001;
        a = {n > 2, n > 2, false, n > 2, true, true, false, true, Family::kFit};
      }
      break;
    case graphview::kXyLine:
    case graphview::kXyPairs:
      if (code == graphview::kXyPairs && n > 3) {
        w.type = 0x20010001;
        a = {true, false, false, false, true, false, false, false, Family::kFit};
      } else {
        w.type = 0x10001;
        a = {n > 2, n > 2, false, n > 2, true, true, false, true, Family::kFit};
      }
      break;
    case graphview::kXyBar: w.type = 0x10000001; minimum = 3; break;
    case graphview::kXyArea: w.type = 0x40000001; minimum = 2; a = {n > 2, false, false, n > 2, true}; break;
    case graphview::kDistribution:
      w.subKind = grsubkind::kDistributionLayers | (n >= 2 ? grsubkind::kMultiple : 0);
      a.factors = true;
      a.family = Family::kDistribution;
      break;
    case graphview::kQuantile:
      // From two series on the graph starts as a multiple one with the pairs bit. adoptGraphLayers
      // corrects this once the layers are known.
      w.type = n >= 2 ? 0x20000000 : 0;
      w.subKind = grsubkind::kQuantileLayers | (n >= 2 ? grsubkind::kMultiple : 0);
      a.multiple = a.pairForms = n > 2;
      a.factors = true;
      a.family = Family::kQuantile;
      break;
    case graphview::kBoxplot: w.type = 0x500000; a.multiple = common; a.rotate = a.factors = true; break;
    case graphview::kScatterMatrix:
      minimum = 2;
      w.type = 0x20001;
      // Two series make a single scatter graph; the matrix forms start at three, lower triangle
      // with L and square without it.
      if (n >= 3)
        w.subKind = grsubkind::kMultiple |
                    (present("L"_option, options) ? grsubkind::kLowerTriangle : grsubkind::kSquareMatrix);
      a.borders = true;
      a.family = Family::kFit;
      break;
    case graphview::kDot: w.type = 0x50; a = {common, false, false, common, true, true, true, true}; break;
    case graphview::kBand: w.type = 0x70; a.rotate = true; break;
    default: return false;
  }
  return true;
}

// The options that set the type words: multiple graphs, mixed, stacked,
// links and border graphs.
void applyGraphTypeOptions(const Accepts& a, std::span<const vstring> options, const nobject& object,
                           GraphTypeWords& w) {
  // The multiple option has to be settled first, since the mixed and stacked options below give
  // way to it.
  if (a.multiple) {
    // MULT is read before M, and only the first letter of the value counts.
    std::string mult = valueOf("MULT"_option, options);
    if (mult.empty()) mult = valueOf("M"_option, options);
    if (!mult.empty()) {
      switch (textchars::asciiUpper(mult[0])) {
        case 'M': w.subKind |= grsubkind::kMultiple | (a.pairForms ? grsubkind::kSquareMatrix : 0u); break;
        case 'L': w.subKind |= grsubkind::kMultiple | (a.pairForms ? grsubkind::kLowerTriangle : 0u); break;
        case 'P':
          // P sets the pairs bit in the type word, while M and L work on the arrangement in
          // subKind.
          if (a.pairForms) w.type |= 0x20000000;
          break;
        default: break;
      }
    }
    if (present("M"_option, options) || present("MULT"_option, options)) w.subKind |= grsubkind::kMultiple;
  }
  if (a.mixed && present("L"_option, options) && (w.subKind & grsubkind::kMultiple) == 0) w.type |= 0x1000;
  // Stacking yields to both mixed and multiple graphs. A bar graph of three series with L and S
  // becomes 0x1020, and the stack bit 0x2000 is not added.
  if (a.stack && (present("S"_option, options) || present("STACK"_option, options)) &&
      (w.type & 0x1000) == 0 && (w.subKind & grsubkind::kMultiple) == 0)
    w.type |= 0x2000;
  // For these families S means a single graph, so the multiple bit that graphWordsOfView set for
  // two or more series is taken away again.
  if ((a.family == Family::kDistribution || a.family == Family::kQuantile) && present("S"_option, options)) {
    w.subKind = (w.subKind & ~grsubkind::kMultiple) | grsubkind::kKeptFromView;
  }
  // The two nibble tests admit line graphs, also when mixed or stacked (0x1010, 0x2010), but not
  // XY lines such as 0x10001.
  if (((w.type >> 4) & 0x0F) == 1 && (w.type & 0x0F) == 0 && holdsLink(object)) {
    const workfile* page = activePage();
    if (!present("WF"_option, options)) {
      // With WF the bit above is left out, and the mark is set only on a page that passes these
      // tests. On any other page the words stay unchanged.
      w.type |= 0x2000000;
    } else if (page != nullptr && !page->isPanel() && page->crossSectionCount() <= 1 &&
               page->range().frequency() != 39) {
      w.subKind |= grsubkind::kKeptFromView;
    }
  }
  if (a.borders) {
    // AE goes before AB, and a value that matches none of the spellings adds no border.
    std::string border = asciiUpperCopy(valueOf("AE"_option, options));
    if (border.empty()) border = asciiUpperCopy(valueOf("AB"_option, options));
    if (border == "H" || border == "HIST" || border == "HISTOGRAM") w.subKind |= grsubkind::kBorderHistograms;
    if (border == "B" || border == "BP" || border == "BOXPLOT") w.subKind |= grsubkind::kBorderBoxPlots;
    if (border == "K" || border == "KERN" || border == "KERNEL") w.subKind |= grsubkind::kBorderKernels;
  }
}

// The CONTRACT (DATA) option; false with the error set for an unknown one.
bool readContractionOption(std::span<const vstring> options, int32_t& contraction, double& quantile) {
  // CONTRACT goes before DATA. With neither, the caller's presets stay and the result is true.
  vstring value = optionValue("CONTRACT"_option, options.data(), static_cast<int32_t>(options.size()));
  if (value.isEmpty())
    value = optionValue("DATA"_option, options.data(), static_cast<int32_t>(options.size()));
  if (value.isEmpty()) return true;
  // contractionCodeOf compares upper-case words only.
  value.upperCaseAll();
  contraction = contractionCodeOf(value, quantile);
  if (contraction < 0) {
    threadErrorSet(kUndefinedContraction);
    return false;
  }
  return true;
}

// Holds references only; the lists belong to whoever supplies them and outlast the parse.
struct GraphLayerLists {
  ScatplotLayerList& fits;
  DistribLayerList& distributions;
  QuantileLayerList& quantiles;
};

// Adds a layer of the element's kind with its arguments as options, and
// names each argument that no reader of the layer asked for: it is ignored.
int32_t addLayerNamingIgnored(StatGraphLayerList& list, int32_t kind, const Element& e, const std::string& word) {
  // This must exist before the layer is added, because it is asked afterwards which options the
  // layer's readers looked up.
  const spectext::ConsultedOptions asked;
  const int32_t added = list.addLayerOfKind(kind, e.argumentText, true);
  // A layer that was not added, or that raised an error, gets no notes on ignored options.
  if (added == 0 || threadErrorPending()) return added;
  for (const vstring& option : spectext::splitOptions(e.argumentText))
    if (!option.isEmpty() && !asked.asked(option.view())) noteIgnoredOption(option.view(), word);
  return added;
}

// Adds the layer of one element; false with the error set for a word that
// names no layer of the family.
bool addGraphLayerOfElement(Family family, int32_t n, const Element& e, const std::string& word,
                            const GraphLayerLists& layers, bool& otherQuantile, int32_t& added) {
  // The error shows the word as it was typed, not its upper-case form.
  auto refuse = [&] {
    threadErrorSetWithTexts(kIllegalLayerType, vstring(), vstring(e.word.c_str()));
    return false;
  };
  if (family == Family::kDistribution) {
    // The position in this array is the layer kind passed on, so the order must not change: HIST
    // is 0, KERNEL 4 and QUANTILE 9.
    static constexpr const char* kKinds[] = {"HIST", "FREQPOLY", "EDGEFREQPOLY", "ASH", "KERNEL",
                                             "THEORY", "CDF", "SURVIVOR", "LOGSURVIVOR", "QUANTILE"};
    const auto* it = std::find(std::begin(kKinds), std::end(kKinds), word);
    if (it == std::end(kKinds)) return refuse();
    added += addLayerNamingIgnored(layers.distributions, static_cast<int32_t>(it - std::begin(kKinds)), e, word);
  } else if (family == Family::kFit) {
    // Here too the position is the kind, from LINEFIT as 0 to CELLIPSE as 4.
    static constexpr const char* kKinds[] = {"LINEFIT", "KERNFIT", "NNFIT", "ORTHREG", "CELLIPSE"};
    const auto* it = std::find(std::begin(kKinds), std::end(kKinds), word);
    if (it == std::end(kKinds)) return refuse();
    added += addLayerNamingIgnored(layers.fits, static_cast<int32_t>(it - std::begin(kKinds)), e, word);
  } else if (family == Family::kQuantile) {
    // THEORY layers can be combined with each other, but SYMMETRY and EMPIRICAL must come first
    // and exclude what follows. EMPIRICAL also needs two series. A known word that does not fit is
    // skipped without an error.
    if (word == "THEORY") {
      if (!otherQuantile) added += addLayerNamingIgnored(layers.quantiles, 0, e, word);
    } else if (word == "SYMMETRY" || word == "EMPIRICAL") {
      const bool allowed = layers.quantiles.count() == 0 && (word == "SYMMETRY" || n >= 2);
      if (allowed) {
        added += addLayerNamingIgnored(layers.quantiles, word == "SYMMETRY" ? 1 : 2, e, word);
        otherQuantile = true;
      }
    } else {
      return refuse();
    }
  }
  // A view without a layer family also ends here, so its elements other than factors are ignored.
  return true;
}

// The layers the elements name, anew, and the texts of their ACROSS and
// WITHIN factors; false with the error set.
bool addGraphLayers(const Accepts& a, int32_t n, const vstring& elementText, const GraphLayerLists& layers,
                    std::string& acrossText, std::string& withinText) {
  // The lists may still hold layers of an earlier command, so they are emptied before the elements
  // are read.
  layers.fits.removeAll();
  layers.distributions.removeAll();
  layers.quantiles.removeAll();
  int32_t added = 0;
  bool otherQuantile = false;
  for (const std::string& text : splitElements(elementText.view())) {
    if (threadErrorPending()) break;
    const Element e = splitElement(text);
    const std::string word = asciiUpperCopy(e.word);
    // Factors are set aside before the layer words are tried, since the layer families would
    // refuse them as illegal.
    if (a.factors && (word == "ACROSS" || word == "WITHIN")) {
      const bool seriesFactor = !e.arguments.empty() && asciiUpperCopy(e.arguments[0]) == "@SERIES";
      // For a single series the series factor is moved to the front: "ACROSS(a) ACROSS(@SERIES)"
      // is later parsed as @SERIES, then a, which gives it place 0.
      if (n == 1 && seriesFactor && word == "ACROSS") {
        acrossText = text + " " + acrossText;
      } else {
        (word == "ACROSS" ? acrossText : withinText) += text + " ";
      }
      continue;
    }
    if (!addGraphLayerOfElement(a.family, n, e, word, layers, otherQuantile, added)) return false;
  }
  if (threadErrorPending()) return false;
  // Without any named layer, the default is kind 0, HIST or THEORY. The fit list stays empty, so a
  // scatter graph gets no fit unless one is named.
  if (added == 0) {
    (void)layers.distributions.addLayerOfKind(0, std::string(), true);
    (void)layers.quantiles.addLayerOfKind(0, std::string(), true);
  }
  return true;
}

// The layers of the family become the create options of the graph.
void adoptGraphLayers(Family family, int32_t n, const GraphLayerLists& layers, GrAttributes& attributes,
                      GraphTypeWords& w) {
  // The old create options go first, so that layers which fail validation do not leave those of an
  // earlier graph in force.
  attributes.adoptCreateOptions(nullptr);
  int32_t failed = -1;
  if (family == Family::kDistribution) {
    if (layers.distributions.validateAll(1, &failed) == 1) attributes.setCreateOptions(&layers.distributions);
  } else if (family == Family::kQuantile) {
    if (layers.quantiles.validateAll(1, &failed) == 1) attributes.setCreateOptions(&layers.quantiles);
    const int32_t mode = layers.quantiles.commonLayerMode();
    // In these two modes the low type bit is set, and up to two series lose the multiple and
    // matrix forms: 0x20000000 becomes 0x20000001. In other modes only the matrix arrangement is
    // dropped.
    if (mode == 2 || mode == 4) {
      w.type |= 0x1;
      if (n <= 2) w.subKind &= ~(grsubkind::kMatrixArrangement | grsubkind::kMultiple);
    } else {
      w.subKind &= ~grsubkind::kMatrixArrangement;
    }
  } else if (family == Family::kFit && layers.fits.count() > 0) {
    if (layers.fits.validateAll(1, &failed) == 1) attributes.setCreateOptions(&layers.fits);
    w.subKind |= grsubkind::kFitLayers;
  }
}

// The ACROSS and WITHIN factors become the by-options of the graph.
void applyGraphFactors(const std::string& acrossText, const std::string& withinText, int32_t contraction,
                       std::span<const vstring> options, GrAttributes& attributes, GraphTypeWords& w) {
  ByCreateOpt by;
  bool seriesPlaced = false;
  int32_t slot = 0;
  // Across elements go first, so the slots hold all across factors followed by all within factors.
  for (const std::string& e : splitElements(acrossText))
    (void)parseFactorSpec(vstring(e.c_str()), seriesPlaced, slot, by, true);
  for (const std::string& e : splitElements(withinText))
    (void)parseFactorSpec(vstring(e.c_str()), seriesPlaced, slot, by, false);
  // The entries move up one slot, from the last down so that none is overwritten before it is
  // copied. ACROSS(a) WITHIN(b) becomes @SERIES, a, b with two across factors and one within.
  if (!seriesPlaced) {
    // The group's own series are the first across factor.
    for (int32_t i = std::min(slot, kMaxFactors - 1); i > 0; --i) {
      by.names[i] = by.names[i - 1];
      by.flags[i] = by.flags[i - 1];
      by.binTypes[i] = by.binTypes[i - 1];
      by.binCounts[i] = by.binCounts[i - 1];
    }
    ++by.acrossCount;
    by.names[0] = "@SERIES";
    by.flags[0] = kFactorOwnScales;
    by.binTypes[0] = 0;
    by.seriesFactorPlace = 0;
  }
  w.subKind |= grsubkind::kByFactor;
  if (present("FAVORLEGEND"_option, options)) by.favourLegend = 1;
  // The element factors are read only when a contraction was asked for; 18 stands for none.
  if (contraction != 18) {
    std::string level = valueOf("ROWWITHIN"_option, options);
    if (level.empty()) level = valueOf("ELEMUNIQUE"_option, options);
    const int32_t unique = digits(level);
    // The level may not exceed the number of within factors; -1 from an absent or non-numeric
    // option is ignored.
    if (unique >= 0 && unique <= by.withinCount) by.elementFactors = static_cast<int8_t>(unique);
    // ELEMCOMMON counts from the other end and overrides the value above. With three within
    // factors, ELEMCOMMON=1 stores 2.
    const int32_t commonLevel = digits(valueOf("ELEMCOMMON"_option, options));
    if (commonLevel >= 0 && by.withinCount - commonLevel >= 0)
      by.elementFactors = static_cast<int8_t>(by.withinCount - commonLevel);
  }
  attributes.setByOptions(&by);
}

}  // namespace

// The caller must look at the thread error to tell a failure from empty words, and an unknown view
// code returns empty words without setting one here.
GraphTypeWords parseGraphViewCommand(int32_t code, std::span<const vstring> options, const vstring& elementText,
                                     nobject& object) {
  GraphTypeWords w;
  if (threadErrorPending()) return w;
  const int32_t n = seriesCountOf(object);
  // The seasonal view leaves before the object's attributes are touched, so earlier settings stay
  // in place.
  if (code == graphview::kSeasonal) return seasonalGraphWords(object, options, n);
  Accepts a;
  int32_t minimum = 0;
  if (!graphWordsOfView(code, n, options, w, a, minimum)) return {};
  if (n < minimum) {
    threadErrorSet(kCannotGraphThisObject);
    return {};
  }

  applyGraphTypeOptions(a, options, object, w);
  // 18 lies outside the codes contractionCodeOf returns, so it can mark that no contraction was
  // asked for.
  int32_t contraction = 18;
  // Used for a quantile contraction whose argument is absent or out of range.
  double quantile = 0.05;
  if (a.contract && !readContractionOption(options, contraction, quantile)) return {};
  if (a.rotate && present("ROTATE"_option, options)) w.subKind |= grsubkind::kRotated;

  // The series count and the contraction are checked before this point, so a command refused there
  // has not given the object new attributes.
  GrAttributes& attributes = attributesOf(object);
  std::string acrossText;
  std::string withinText;
  // Views with neither a family nor factors, such as the pie, do not read the element text at all.
  if (a.family != Family::kNone || a.factors) {
    const GraphLayerLists layers{currentFitLayers(), currentDistributionLayers(), currentQuantileLayers()};
    if (!addGraphLayers(a, n, elementText, layers, acrossText, withinText)) return {};
    adoptGraphLayers(a.family, n, layers, attributes, w);
    if (threadErrorPending()) return {};
  }

  // Factors of an earlier command are dropped here, before applyGraphFactors may set new ones.
  attributes.setByOptions(nullptr);
  attributes.contraction = static_cast<uint8_t>(contraction);
  attributes.setContractionQuantile(quantile);

  // Factors take precedence: a contraction given with them is still stored in the attributes, but
  // kContracted is set only when there are none.
  if (!acrossText.empty() || !withinText.empty()) {
    applyGraphFactors(acrossText, withinText, contraction, options, attributes, w);
  } else if (contraction != 18) {
    w.subKind |= grsubkind::kContracted;
  }
  return w;
}

}  // namespace tamrix
