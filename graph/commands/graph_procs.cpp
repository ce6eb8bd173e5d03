// The graph's procedures of the command language: the dispatch of the
// command table's codes, and the procedures whose parsing lives with it:
// metafile and PostScript export, free text, legend names, lines and
// shades, alignment, the drawing and text defaults, the font argument list
// and the change of graph type.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "graph/build/live_graph.h"
#include "graph/device/graph_export.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/layout_pass.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/options/option_tokens.h"
#include "graph/options/option_values.h"
#include "objects/keywords/graph_command_codes.h"
#include "objects/keywords/graph_view_codes.h"
#include "objects/keywords/group_command_codes.h"
#include "objects/keywords/option_words.h"
#include "output/sinks/output_filter.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/busy_cursor.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/thread_error.h"
#include "runtime/whole_number.h"

namespace tamrix {
namespace {

constexpr int32_t kSpecialTypeChange = 1801;
constexpr int32_t kDataBoundType = 2127;
constexpr int32_t kNoLongerSupported = 1811;
// Covers bits 20 to 27 of a type word. The words of kTypeChanges have none of them set (0x20020001
// has bits 29, 17 and 0), so the words runTypeChange hands to setGraphType carry no special bit
// themselves.
constexpr uint32_t kSpecialTypeBits = 0x0FF00000u;

// The user's text of an argument: the typed form, trimmed, one pair of
// enclosing quotes removed and doubled quotes made single.
std::string typedText(const vstring& arguments) {
  vstring typed = typedFormOfArguments(arguments);
  std::string_view v = typed.view();
  while (!v.empty() && static_cast<unsigned char>(v.front()) <= 32) v.remove_prefix(1);
  while (!v.empty() && static_cast<unsigned char>(v.back()) <= 32) v.remove_suffix(1);
  // Trimming comes before unquoting, so blanks typed inside the quotes stay part of the text.
  return unquotedOption(v);
}

// Backslash escapes of a free text: "\\" is one backslash, "\r\n", "\n\r"
// and a lone "\r" or "\n" one line break, "\r\r" and "\n\n" two.
std::string replaceTextEscapes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end of the text has no letter after it and is copied as it stands,
    // which also keeps the read of the next character inside the text.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[i + 1];
    // Both backslashes are consumed here, so an escaped backslash followed by n gives a backslash
    // and the letter n, not a line break.
    if (c == '\\') {
      out += '\\';
      ++i;
      continue;
    }
    // An unknown escape keeps its backslash; the letter after it is copied by the next pass of the
    // loop.
    if (c != 'r' && c != 'n') {
      out += text[i];
      continue;
    }
    out += "\r\n";
    i += 1;
    // Here i stands on the escape's letter, so a second escape would take the next two characters.
    // Pairs are taken from the left: three \n in a row give two breaks for the first pair and one
    // for the last, and \r\n\r\n gives two.
    if (i + 2 < text.size() && text[i + 1] == '\\' && (text[i + 2] == 'r' || text[i + 2] == 'n')) {
      // A mixed pair is one break, a doubled letter two.
      if (text[i + 2] == c) out += "\r\n";
      i += 2;
    }
  }
  return out;
}

// A width in points to a width code; false (nothing set) for a text that
// is no number.
bool widthCodeOfText(const vstring& text, int32_t& code) {
  // On false the caller's code is untouched, so the callers here ignore the result and go on with
  // the default they loaded before.
  if (!text.isNumericText()) return false;
  const double points = text.toDouble();
  if (isNA(points)) return false;
  code = widthCodeOfPoints(points);
  return true;
}

// The pattern argument of these commands: "NONE" is solid (code 0).
int32_t drawPatternCode(const vstring& text) {
  int32_t code = 0;
  bool hidden = false;
  // A text that fails to parse and a hidden pattern both end as 0; after a failure, an error the
  // parser raised is left for the caller to notice.
  if (!GrAttributes::parseLinePattern(text, code, hidden)) return 0;
  return hidden ? 0 : code;
}

// One colour component from an option: 300 gives 255, -5 gives 0, 127.9 gives 127, and a text that
// is no number gives 0. The clamp must precede the cast, because converting a double outside the
// range of uint32_t is undefined.
uint32_t clampedComponent(const vstring& text) {
  if (!text.isNumericText()) return 0;
  const double v = text.toDouble();
  if (isNA(v)) return 0;
  return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
}

// The attributes the drawing and text commands start from: those of the first member the walk
// yields, or the graph's own when it yields none. The result can be null, and each caller gives up
// without an error then.
GrAttributes* firstMemberAttributes(Graph& graph) {
  Graph* cursor = nullptr;
  Graph* first = graph.nextMemberOf(cursor);
  return first != nullptr ? first->attributes() : graph.attributes();
}

// Pairs a type-change code with the type word it makes when no option letter alters it.
struct TypeChange {
  int32_t code;
  uint32_t type;
};

// Codes missing from this table get the word 0 from typeWordOf, and Graph::runProc takes that as
// "not a type change". A new type therefore needs an entry here as well as a code inside the
// first-to-last range.
constexpr TypeChange kTypeChanges[] = {
    {graphcommand::kLineType, 0x10},           {graphcommand::kBarType, 0x20},
    {graphcommand::kScatterType, 0x20001},     {graphcommand::kXyType, 0x1},
    {graphcommand::kSpikeType, 0x40},          {graphcommand::kAreaType, 0x30},
    {graphcommand::kXyLineType, 0x10001},      {graphcommand::kDotType, 0x50},
    {graphcommand::kErrorBarType, 0x80},       {graphcommand::kPieType, 0x3},
    {graphcommand::kHighLowType, 0x60},        {graphcommand::kScatterPairsType, 0x20020001u},
    {graphcommand::kXyPairsType, 0x20000001u},
};

// The frozen graph's type-change code of a live graph's type word (70 to
// 89); 255 for the types only data can make.
int32_t frozenTypeCode(int32_t code) {
  using namespace graphcommand;
  // Indexed by the view code minus kFirst, so the order must follow the view codes and all twenty
  // places must be filled: 70 gives kLineType, 77 kScatterType, 88 kDotType. The isGraphView test
  // keeps the index inside the table.
  static constexpr int32_t kCodes[] = {kLineType,         kBarType,      kSpikeType,    kAreaType,
                                       kHighLowType,      kErrorBarType, kPieType,      kScatterType,
                                       kScatterPairsType, kXyLineType,   kXyPairsType,  kDataOnlyType,
                                       kDataOnlyType,     kDataOnlyType, kDataOnlyType, kDataOnlyType,
                                       kDataOnlyType,     kDataOnlyType, kDotType,      kDataOnlyType};
  return graphview::isGraphView(code) ? kCodes[code - graphview::kFirst] : kDataOnlyType;
}

// The type word of a type-change code with its option letters.
uint32_t typeWordOf(int32_t code, std::span<const vstring> options) {
  // The table gives the plain word and the letters then replace it or add to it. Letters that a
  // type does not know are ignored here, though runTypeChange may still read them as scale
  // letters.
  uint32_t word = 0;
  for (const TypeChange& t : kTypeChanges) {
    if (t.code == code) word = t.type;
  }
  const auto has = [&](const char* letter) { return hasOptionWord(options, letter); };
  switch (code) {
    case graphcommand::kLineType:
      if (has("S")) word = 0x2010;
      break;
    case graphcommand::kBarType:
      if (has("S")) word = 0x2020;
      // Tested after S, so L wins when both are given: the word becomes 0x1020, not 0x2020.
      if (has("L")) word = 0x1020;
      break;
    case graphcommand::kScatterType:
      if (has("B")) word = 0x20020001u;
      break;
    case graphcommand::kXyType:
    case graphcommand::kXyLineType:
      // Both XY types end at the same word with B, the one kXyPairsType has; the 0x10000 bit of
      // the line form is dropped.
      if (has("B")) word = 0x20000001u;
      break;
    case graphcommand::kSpikeType:
      if (has("L")) word = 0x1040;
      break;
    case graphcommand::kAreaType:
      // L replaces the whole word and takes precedence over S, which adds its bit to the plain
      // one: 0x30 becomes 0x2030.
      if (has("L"))
        word = 0x1030;
      else if (has("S"))
        word |= 0x2000;
      break;
    case graphcommand::kDotType:
      if (has("S")) word |= 0x2000;
      break;
    default: break;
  }
  return word;
}

}  // namespace

// Applies font arguments to the given reference. Sizes go straight into a copy of the reference,
// while switches and faces go into a full font description that is interned at the end. The
// caller's font is assigned only on success. One recognised argument is enough for that, and
// unknown ones beside it are ignored; when none is recognised the error is set and false returned.
// No arguments at all is a success that changes nothing.
bool parseFontSpec(Graph* graph, const vstring* arguments, GrFontRef& font) {
  (void)graph;
  if (arguments == nullptr || arguments[0].isEmpty()) return true;
  LogFont edited = graphDefaultFont();
  resolveFont(font, edited);
  GrFontRef result = font;
  bool recognised = false;
  bool faceChanged = false;
  // The first empty argument ends the list, so anything after a gap is not read.
  for (int32_t i = 0; i < kMaxOptionArguments && !arguments[i].isEmpty(); ++i) {
    const std::string text(arguments[i].view());
    std::string number = text;
    // Everything from PT on is cut off, so 12PT reads as 12. A text that begins with PT leaves an
    // empty number and goes on to the switch and face tests.
    const size_t pt = number.find("PT");
    if (pt != std::string::npos) number.resize(pt);
    const vstring numeric(number.c_str());
    if (!number.empty() && numeric.isNumericText() && !isNA(numeric.toDouble())) {
      const double points = std::trunc(numeric.toDouble());
      // After truncation this accepts 1 to 99: 12.7 gives 12. A size of 0 or 100 is not applied
      // but still counts as recognised, so it raises no error.
      if (points > 0.5 && points < 100) {
        setPointSize(result, points);
        edited.height = result.height;
      }
      recognised = true;
      continue;
    }
    const vstring one[1] = {arguments[i]};
    bool isSwitch = false;
    for (const char letter : {'B', 'I', 'U', 'S'}) {
      const std::string_view v = one[0].view();
      // Accepts the bare letter or a sign and the letter, such as B, +B or -B. Longer texts are
      // left for the face test, so a face name that starts with one of these letters is not taken
      // for a switch.
      const bool matches = v.size() == 1 ? v[0] == letter : v.size() == 2 && (v[0] == '+' || v[0] == '-') && v[1] == letter;
      if (!matches) continue;
      // The sign is looked up in an array holding this one argument, so a later -B is judged by
      // itself and overrides an earlier B.
      const bool on = optionLetterSign(letter, one, 1) > 0;
      if (letter == 'B') edited.weight = on ? 700 : 400;
      if (letter == 'I') edited.italic = on ? 1 : 0;
      if (letter == 'U') edited.underline = on ? 1 : 0;
      if (letter == 'S') edited.strikeOut = on ? 1 : 0;
      isSwitch = true;
    }
    if (isSwitch) {
      recognised = true;
      faceChanged = true;
      continue;
    }
    const std::string face = unquotedOption(text);
    // The length must stay below kFaceNameBytes to leave room for the terminating zero. A face
    // that is not installed is passed over and does not count as recognised.
    if (!face.empty() && face.size() < LogFont::kFaceNameBytes && draw::isFaceInstalled(face)) {
      edited.setFaceName(face.c_str());
      recognised = true;
      faceChanged = true;
    }
  }
  if (!recognised) {
    threadErrorSetWithTexts(errorcode::kInvalidFontOption, vstring(), arguments[0]);
    return false;
  }
  // A change of size alone is already in the reference, so no font is interned for it. Otherwise
  // height and escapement are taken back from the reference first, so that the interned font
  // agrees with the size chosen, whatever order the arguments came in.
  if (faceChanged) {
    edited.height = result.height;
    edited.escapement = result.escapement;
    internFont(result, edited);
  }
  font = result;
  return true;
}

// The graph view of a frozen graph is the graph itself, not a copy as LiveGraph::runView returns.
viewObject* Graph::runView(int32_t code, int32_t flags) {
  if (code == graphcommand::kGraph) return this;
  return viewObject::runView(code, flags);
}

// Waits for a running drawing to end before the filter reads the graph. The range's scale counts
// only when useScale is set; otherwise the graph is written at 1.0.
bool Graph::writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) {
  awaitDrawingEnd();
  return filter.writeGraph(spool, *this, range.useScale ? range.scale : 1.0) != 0;
}

viewObject* LiveGraph::runView(int32_t code, int32_t flags) {
  // The type words have rebuilt the graph as their procedure.
  const bool typeWord = graphview::isGraphView(code);
  if (code != graphcommand::kGraph && code != groupcommand::kObjectGraph && !typeWord)
    return series_list::runView(code, flags);
  // For a type word runProc has already rebuilt graph_, so it is taken as it is; for the two graph
  // codes showGraphView supplies the graph.
  Graph* g = typeWord ? graph_.get() : showGraphView(groupcommand::kObjectGraph);
  if (g == nullptr) return nullptr;
  // The caller receives ownership of a copy, while the live object keeps its own graph and can go
  // on changing it.
  viewObject* copy = g->cloneForExport().release();
  // With a graph the graph view is the one a refresh brings up to date.
  if (!typeWord) copy->setViewCode(groupcommand::kObjectGraph);
  return copy;
}

// Runs one procedure on the frozen graph. Most commands return this even when they failed, so a
// caller must look at the thread's error rather than at the result. An error already pending on
// entry stops everything before the graph is touched.
viewObject* Graph::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  // A window may be drawing the graph: the procedure changes it once that
  // drawing has ended, and the window draws the change next.
  awaitDrawingEnd();
  switch (code) {
    case graphcommand::kTemplate: (void)applyTemplateCommand(arguments, options); return this;
    case graphcommand::kMetafile:
    case graphcommand::kPostscript: runExportCommand(code, options, arguments); return this;
    case graphcommand::kOptions: runOptionsCommand(arguments, options); return this;
    case graphcommand::kScale: runScaleCommand(arguments, options); return this;
    case graphcommand::kAddText: runAddTextCommand(options, arguments); return this;
    case graphcommand::kName: runNameCommand(options, arguments); return this;
    case graphcommand::kLegend: runLegendCommand(arguments, options); return this;
    case graphcommand::kDraw: runDrawCommand(options, arguments); return this;
    case graphcommand::kSetElem: runSetElemCommand(arguments, options); return this;
    case graphcommand::kAlign: runAlignCommand(options); return this;
    case graphcommand::kType: runTypeCommand(arguments, options); return this;
    case graphcommand::kDateLabel: runDateLabelCommand(arguments); return this;
    case graphcommand::kBoxplotLabel:
      threadErrorSetWithTexts(kNoLongerSupported, vstring("bplabel"), vstring("setobslabel"));
      return this;
    case graphcommand::kSave:
      if (hasOptionWord(options, "PROMPT"_option)) {
        // A cancelled dialog saves nothing and is no error.
        (void)saveToFileWithDialog();
        return this;
      }
      runSaveCommand(arguments, options);
      return this;
    case graphcommand::kSetBoxplotElem: runSetBoxElemCommand(arguments); return this;
    case graphcommand::kDrawDefault: runDrawDefaultCommand(arguments); return this;
    case graphcommand::kTextDefault: runTextDefaultCommand(arguments); return this;
    case graphcommand::kSort: runSortCommand(options); return this;
    case graphcommand::kSetObsLabel: runSetObsLabelCommand(arguments, options); return this;
    // The two update commands act on the live graph this one came from. The cast gives null when
    // source is no LiveGraph, and that null is passed on.
    case graphcommand::kSetUpdate:
      setGraphUpdateMode(dynamic_cast<LiveGraph*>(source), arguments, optionAt(options, 0));
      return nullptr;
    case graphcommand::kUpdate: updateGraphFromSource(dynamic_cast<LiveGraph*>(source)); return nullptr;
    case graphcommand::kSetFont: runSetFontCommand(arguments); return this;
    // Reached through frozenTypeCode for the view codes without a frozen counterpart: view code
    // 81, for example, maps to kDataOnlyType and ends with this error.
    case graphcommand::kDataOnlyType: threadErrorSet(kDataBoundType); return nullptr;
    default: break;
  }
  // Being inside the range is not enough: asking for the word without options tests whether the
  // code is in kTypeChanges. Codes in a gap go on to the base class.
  if (code >= graphcommand::kFirstTypeChange && code <= graphcommand::kLastTypeChange &&
      typeWordOf(code, {}) != 0) {
    runTypeChange(code, options);
    return this;
  }
  return viewObject::runProc(code, options, arguments);
}

// Runs a procedure on a live graph by sending it to one of four places: the update functions, the
// graph's type change, the rebuild from the members, or the graph's own command. The update codes
// must be caught first, because here the live object itself is the target, not the source of
// graph_. Results of graph_ are dropped; only the base class can return a view.
viewObject* LiveGraph::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code == graphcommand::kSetUpdate) {
    setGraphUpdateMode(this, arguments, optionAt(options, 0));
    return nullptr;
  }
  if (code == graphcommand::kUpdate) {
    updateGraphFromSource(this);
    return nullptr;
  }
  // Without a graph there is nothing to change in place, so the type word falls through to the
  // rebuild below even when mode_ is 0.
  if (graphview::isGraphView(code) && mode_ == 0 && graph_ != nullptr) {
    // With updating off the graph is a frozen one: its type changes in place.
    (void)graph_->runProc(frozenTypeCode(code), options, arguments);
    markEdited();
    return nullptr;
  }
  if (graphview::isGraphView(code)) {
    // The type words rebuild the graph in place from the members.
    (void)runGraphProc(code, options, arguments);
    markEdited();
    return nullptr;
  }
  // Codes outside the graph's procedures, and all remaining codes while there is no graph yet, are
  // handled as commands of the series list.
  if (code < graphcommand::kFirstProcedure || code > graphcommand::kLastProcedure || graph_ == nullptr)
    return series_list::runProc(code, options, arguments);
  // The graph is no named object: it is never handed back as a view, which
  // the command layer would take for a temporary one.
  (void)graph_->runProc(code, options, arguments);
  // A picture saved changes nothing.
  if (code == graphcommand::kMetafile || code == graphcommand::kPostscript || code == graphcommand::kSave)
    return nullptr;
  // What the command changed is kept where rebuilds from the data start,
  // as the windows' edits are, and a window showing the graph shows it.
  if (!threadErrorPending() && graph_ != nullptr) keepEditedGraph(*graph_);
  markEdited();
  return nullptr;
}

void Graph::runExportCommand(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  command line(typedFormOfArguments(arguments));
  // Only the first token names the file; whatever follows it is ignored.
  const vstring name = line.nextToken();
  if (name.isEmpty()) {
    threadErrorSet(errorcode::kNoFileName);
    return;
  }
  const bool eps = code == graphcommand::kPostscript;
  // O matters only for the metafile command, where it chooses .wmf over .emf. For PostScript it
  // has no effect.
  const bool older = !eps && hasOptionWord(options, "O"_option);
  const int32_t colour = hasOptionWord(options, "C"_option) ? 1 : 0;
  const char* extension = eps ? ".eps" : older ? ".wmf" : ".emf";
  const std::string named = withExtension(vstring(name).unquoteDoubled().view(), extension);
  const vstring path = makeFilePath(vstring(named.c_str()), vstring(extension), vstring());
  // A path that failed must stop before the overwrite question is asked, and a refused overwrite
  // ends the command before any copy is made.
  if (threadErrorPending() || !confirmOverwrite(path)) return;
  const ui::BusyCursorScope busy;
  std::unique_ptr<Graph> copy = cloneForExport();
  if (!copy || threadErrorPending()) return;
  const std::string file(path.view());
  if (eps) {
    EpsExport r{file, colour, 0, 1, -1, -1, 1, 1};
    (void)copy->exportEps(r);
  } else if (older) {
    MetafileExport r{file, colour, -1, -1};
    (void)copy->exportMetafile(r);
  } else {
    EnhancedMetafileExport r{file, colour, -1, -1, 1, 1};
    (void)copy->exportEnhancedMetafile(r);
  }
}

void Graph::removeTextAt(int32_t position) {
  // Runs from the last child down, so a removal does not disturb the positions still to be
  // visited. Children below kFirstUserSlot are left alone, and so are axis titles.
  for (int32_t i = childCount() - 1; i >= kFirstUserSlot; --i) {
    // Drawing messages may be handled between steps; when the pump reports true the rest of the
    // texts at this position stay where they are.
    if (threadErrorPending() || pumpDuringDraw()) return;
    auto* t = dynamic_cast<GrTextObject*>(childAt(i));
    if (t != nullptr && t->isAxisTitle == 0 && t->placement == position) (void)removeChildAt(i);
  }
}

bool Graph::hasTextAt(int32_t position) {
  for (int32_t i = kFirstUserSlot; i < childCount(); ++i) {
    // A search cut short also returns false, so false does not prove that the position is free.
    if (threadErrorPending() || pumpDuringDraw()) return false;
    auto* t = dynamic_cast<GrTextObject*>(childAt(i));
    if (t != nullptr && t->isAxisTitle == 0 && t->placement == position) return true;
  }
  return false;
}

// Adds a free text. The label is filled in completely while the unique_ptr owns it and joins the
// graph only at the end. Without options or text nothing happens and no error is set.
void Graph::runAddTextCommand(std::span<const vstring> options, const vstring& arguments) {
  const int32_t n = optionCount(options);
  if (n == 0 || arguments.isEmpty()) return;
  const std::string text = replaceTextEscapes(typedText(arguments));
  auto label = std::make_unique<GrTextObject>(this, false, text, 4);
  for (int32_t i = 0; i < 2 && i < n; ++i) {
    const vstring& o = options[static_cast<size_t>(i)];
    // Coordinates are read only while the leading options are numbers: with 1.5 and 2 the label
    // gets 10800 and 14400, but with T and 1.5 the loop stops at T. A zero is skipped and leaves
    // the label's initial value.
    if (!o.isNumericText()) break;
    const double inches = o.toDouble();
    if (isNA(inches) || inches == 0) continue;
    (i == 0 ? label->x : label->y) = truncatedInt32(inches * 7200);
  }
  // Position 4 is free placement by coordinates. If several position letters are given, the first
  // one tested wins, in the order T, L, R, B.
  int32_t position = 4;
  if (hasOptionWord(options, "T"_option))
    position = 3;
  else if (hasOptionWord(options, "L"_option))
    position = 0;
  else if (hasOptionWord(options, "R"_option))
    position = 1;
  else if (hasOptionWord(options, "B"_option))
    position = 2;
  label->placement = position;
  // A fixed position holds one text unless KEEP is given. The old ones go before the new label
  // becomes a child, so the label cannot remove itself; freely placed texts accumulate.
  if (position != 4 && !hasOptionWord(options, "KEEP"_option)) removeTextAt(position);
  if (hasOptionWord(options, "X"_option)) label->inBox = 1;
  const vstring size = letterOptionValue('F', options.data(), n);
  if (!size.isEmpty() && size.isNumericText()) {
    GrFontRef font = label->ownFont() != nullptr ? *label->ownFont() : GrFontRef{};
    setPointSize(font, size.toDouble());
    label->setOwnFont(font);
  }
  for (int32_t i = 0; i < std::min(n, 8); ++i) {
    vstring word = options[static_cast<size_t>(i)];
    vstring args[kMaxOptionArguments];
    word.splitArguments(args, kMaxOptionArguments);
    // A word that cannot be split does not cost the user the text, so its error is cleared here.
    // runDrawCommand is stricter and returns at that point.
    if (threadErrorPending()) threadErrorClear();
    for (vstring& a : args) a.unquoteDoubled();
    if (args[0].isEmpty()) continue;
    if (word.equalsChars("FILLCOLOR")) label->fillColour = parseGraphColour(args);
    if (word.equalsChars("FRAMECOLOR")) label->frameColour = parseGraphColour(args);
    if (word.equalsChars("TEXTCOLOR")) label->textColour = parseGraphColour(args);
    if (word.equalsChars("FONT")) {
      GrFontRef font = label->ownFont() != nullptr ? *label->ownFont() : GrFontRef{};
      // When no argument is recognised the label keeps its font, and the error from parseFontSpec
      // stays pending.
      if (parseFontSpec(this, args, font)) label->setOwnFont(font);
    }
    if (word.equalsChars("JUST")) {
      if (args[0].equalsChars("L")) label->justification = 0;
      if (args[0].equalsChars("R")) label->justification = 1;
      if (args[0].equalsChars("C")) label->justification = 2;
    }
  }
  // A colour that failed leaves its error pending; the text is still added.
  addChild(label.release());
  refreshTopGraph();
  setModifiedTime(0);
}

void Graph::runNameCommand(std::span<const vstring> options, const vstring& arguments) {
  if (optionCount(options) == 0 || attributes() == nullptr || isMultiple()) return;
  const vstring& number = options[0];
  if (!number.isNumericText()) return;
  // Checked before the cast: a number past an int32 names no element.
  const double n = number.toDouble();
  // Written as a negated range so that a NaN, which fails both comparisons, is rejected too.
  if (!(n >= 1 && n <= 2147483647.0)) return;
  // Elements are numbered from 1 in the command and from 0 in the graph: 2 means index 1, and 2.9
  // is cut to the same.
  const int32_t i = static_cast<int32_t>(n) - 1;
  // Must run before elementTotal is read, since the range check below relies on a current count.
  countLayerElements();
  if (i < 0 || i >= elementTotal) return;
  std::string text(typedFormOfArguments(arguments).view());
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
  size_t start = 0;
  while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32) ++start;
  // The old name has to be read before the new one is stored; the title comparison further down
  // needs it.
  const std::string before(styleText(i).view());
  const std::string named = text.substr(start);
  setSeriesLegendText(i, vstring(named.c_str()));
  // Typed: a build from the data keeps it over the series' name.
  markSeriesLegend(i);
  // A graph of one series shows its name as its title, in place of a
  // legend: the title that still reads the old name takes the new one.
  if (elementTotal == 1 && !before.empty()) {
    for (int32_t k = 0; k < childCount(); ++k) {
      auto* title = dynamic_cast<GrTextObject*>(childAt(k));
      if (title != nullptr && title->titleSizing != 0 && title->text == before) title->text = named;
    }
  }
  // The axis titles may show series names: they are rebuilt.
  for (const int32_t slot : {5, 6}) (void)removeChildAt(slot);
  refreshTopGraph();
  setModifiedTime(0);
}

// Draws a line or shade in each member graph. The first option gives the kind, the second the
// axis, and the third to sixth the style; the arguments hold one or two positions. An unknown kind
// or axis letter ends the command without an error.
void Graph::runDrawCommand(std::span<const vstring> options, const vstring& arguments) {
  command line(arguments);
  const vstring first = line.nextToken();
  vstring second = line.nextToken();
  // A shade given one position begins and ends there.
  if (second.isEmpty()) second = first;
  const auto letter = [&](int32_t i) {
    const vstring& o = optionAt(options, i);
    return o.isEmpty() ? '\0' : o[0];
  };
  int32_t axis = -1;
  switch (letter(1)) {
    case 'L': axis = 0; break;
    case 'R': axis = 1; break;
    case 'B': axis = 2; break;
    default: return;
  }
  int32_t kind = -1;  // 0 line, 1 dashed line, 2 shade
  switch (letter(0)) {
    case 'L': kind = 0; break;
    case 'D': kind = 1; break;
    case 'S': kind = 2; break;
    default: return;
  }
  if (layoutDone == 0) {
    // The measurement takes the layout lock for its caller.
    measureWithPaintDC();
    graphLayoutLock().unlock();
  }
  const GrAttributes* defaults = firstMemberAttributes(*this);
  if (defaults == nullptr) return;
  uint32_t colour = kind == 2 ? defaults->panelColour1 : defaults->panelColour2;
  int32_t width = defaults->panelLineWidth;
  // A dashed line starts from pattern 1 instead of the default, but a later PATTERN option still
  // replaces it.
  int32_t pattern = kind == 1 ? 1 : defaults->panelOption;
  bool onTop = false;
  for (int32_t i = 2; i < 6 && i < optionCount(options); ++i) {
    vstring word = options[static_cast<size_t>(i)];
    vstring args[kMaxOptionArguments];
    word.splitArguments(args, kMaxOptionArguments);
    for (vstring& a : args) a.unquoteDoubled();
    // Stops before anything is drawn. An error raised by the last option escapes this test and is
    // caught by the condition of the member loop instead.
    if (threadErrorPending()) return;
    if (word.equalsChars("COLOR")) {
      colour = parseGraphColour(args);
    } else if (word.equalsChars("RGB")) {
      // Red sits in the low byte: 255, 128, 0 gives 255 + 128 * 256 = 33023.
      colour = clampedComponent(args[0]) | clampedComponent(args[1]) << 8 | clampedComponent(args[2]) << 16;
    } else if (word.equalsChars("WIDTH") || word.equalsChars("LINEWIDTH")) {
      (void)widthCodeOfText(args[0], width);
    } else if (word.equalsChars("PATTERN")) {
      pattern = drawPatternCode(args[0]);
    } else if (word.equalsChars("TOP")) {
      onTop = kind != 2;
    }
  }
  if (kind != 2) second = first;
  Graph* cursor = nullptr;
  for (Graph* m = nextMemberOf(cursor); m != nullptr && !threadErrorPending(); m = nextMemberOf(cursor)) {
    if (m->isMultiple()) continue;
    const GrAttributes* a = m->attributes();
    // Positions on the left and right axes are numbers. On the bottom axis they are numbers only
    // where the low four bits of the first type are 1, as in 0x20001 for scatter; for a line graph
    // (0x10) the typed text goes to the object unchanged.
    const bool evaluate = axis != 2 || (a != nullptr && (a->types[0].type & 0x0F) == 1);
    std::string begin(first.view());
    std::string end(second.view());
    if (evaluate) {
      const double from = evaluateNumber(first);
      const double to = evaluateNumber(second);
      // Ends the whole command, not just this member; members handled earlier keep the object they
      // were given.
      if (isNA(from) || isNA(to)) return;
      begin = std::string(vstring().assignNumberDigits(from, -15).view());
      end = std::string(vstring().assignNumberDigits(to, -15).view());
    }
    LineShadeDescription d;
    d.graph = m;
    d.axis = axis;
    d.requestedLine = kind == 2 ? 0 : 1;
    d.colour = colour;
    d.pattern = pattern;
    auto object = std::make_unique<DrawObj>(d);
    object->lineWidth = width;
    object->lineColour = colour;
    if (kind == 2) object->shadeColour = colour;
    if (onTop) object->drawFlags = static_cast<uint16_t>(object->drawFlags | 16);
    // A member that cannot place the text is skipped and its error cleared, so the others still
    // get theirs. The unique_ptr frees the rejected object.
    if (!object->setFromText(begin, end)) {
      threadErrorClear();
      continue;
    }
    m->addChild(object.release());
    m->refreshTopGraph();
    m->setModifiedTime(0);
  }
}

// The second and third options must be numbers or nothing is aligned. They are passed on in
// hundredths, cut to whole numbers: 1.5 becomes 150.
void Graph::runAlignCommand(std::span<const vstring> options) {
  const auto value = [&](int32_t i) {
    const vstring& o = optionAt(options, i);
    return o.isNumericText() ? o.toDouble() : NA;
  };
  const double columns = value(0);
  const double h = value(1);
  const double v = value(2);
  if (isNA(h) || isNA(v)) return;
  alignMemberGraphs(truncatedInt32(columns), truncatedInt32(h * 100), truncatedInt32(v * 100));
  refreshTopGraph();
}

// Starts from the first member's values, changes those named in the arguments and writes all four
// to every member. Members that differed are therefore levelled to the first one, even for
// settings the command did not name.
void Graph::runDrawDefaultCommand(const vstring& arguments) {
  const GrAttributes* current = firstMemberAttributes(*this);
  if (current == nullptr) return;
  uint32_t shade = current->panelColour1;
  uint32_t lineColour = current->panelColour2;
  int32_t width = current->panelLineWidth;
  int32_t pattern = current->panelOption;
  bool existing = false;
  command line(arguments);
  OptionToken t;
  while (readOptionToken(line, t, 3, false)) {
    if (t.keyword.equalsChars("LINECOLOR")) lineColour = parseGraphColour(t.arguments);
    if (t.keyword.equalsChars("SHADECOLOR")) shade = parseGraphColour(t.arguments);
    if (t.keyword.equalsChars("WIDTH") || t.keyword.equalsChars("LINEWIDTH")) (void)widthCodeOfText(t.arguments[0], width);
    if (t.keyword.equalsChars("PATTERN")) {
      int32_t code = 0;
      bool hidden = false;
      // A failed pattern counts as solid; its error stays pending.
      pattern = GrAttributes::parseLinePattern(t.arguments[0], code, hidden) && !hidden ? code : 0;
    }
    if (t.keyword.equalsChars("EXISTING") || t.keyword.equalsChars("EX")) existing = true;
  }
  // Taken before the members are changed. After an error the new defaults are still stored, but
  // existing lines and shades are not restyled.
  const bool failed = threadErrorPending();
  Graph* cursor = nullptr;
  for (Graph* m = nextMemberOf(cursor); m != nullptr; m = nextMemberOf(cursor)) {
    GrAttributes* a = m->attributes();
    if (a == nullptr) continue;
    a->panelColour1 = shade;
    a->panelColour2 = lineColour;
    a->panelLineWidth = static_cast<uint8_t>(width);
    a->panelOption = static_cast<uint8_t>(pattern);
    m->setModifiedTime(0);
  }
  refreshTopGraph();
  if (existing && !failed) applyLineShadeStyleToAll(nullptr);
}

void Graph::runTextDefaultCommand(const vstring& arguments) {
  const GrAttributes* current = firstMemberAttributes(*this);
  if (current == nullptr) return;
  GrFontRef font = current->panelFont;
  uint32_t frame = current->panelColour3;
  uint32_t fill = current->panelColour4;
  uint32_t text = current->panelColour5;
  bool existing = false;
  command line(arguments);
  OptionToken t;
  while (readOptionToken(line, t, kMaxOptionArguments, false)) {
    if (t.keyword.equalsChars("FILLCOLOR")) fill = parseGraphColour(t.arguments);
    if (t.keyword.equalsChars("FRAMECOLOR")) frame = parseGraphColour(t.arguments);
    if (t.keyword.equalsChars("TEXTCOLOR")) text = parseGraphColour(t.arguments);
    if (t.keyword.equalsChars("FONT")) (void)parseFontSpec(this, t.arguments, font);
    if (t.keyword.equalsChars("EXISTING") || t.keyword.equalsChars("EX")) existing = true;
  }
  const bool failed = threadErrorPending();
  // All four settings are written together, so a setting the command did not name is overwritten
  // with the value read from the first member.
  const auto store = [&](GrAttributes* a) {
    if (a == nullptr) return;
    a->panelFont = font;
    a->panelColour3 = frame;
    a->panelColour4 = fill;
    a->panelColour5 = text;
  };
  store(attributes());
  // An ordinary graph with attributes is done after the store above. A multiple graph, or one
  // without attributes, passes the settings to its members, and the walk leaves out this graph
  // itself.
  if (attributes() == nullptr || isMultiple()) {
    Graph* cursor = nullptr;
    for (Graph* m = nextMemberOf(cursor); m != nullptr; m = nextMemberOf(cursor)) {
      if (m != this) store(m->attributes());
    }
  }
  setModifiedTime(0);
  if (existing && !failed) applyTextStyleToAll(nullptr);
}

// Changes the type in three steps: the type word for each member, then the template options, then
// the scale letters. The letters come last, so the template step cannot undo the scales they set.
void Graph::runTypeChange(int32_t code, std::span<const vstring> options) {
  const uint32_t word = typeWordOf(code, options);
  Graph* cursor = nullptr;
  for (Graph* m = nextMemberOf(cursor); m != nullptr && !threadErrorPending(); m = nextMemberOf(cursor)) {
    if (m->isMultiple() || m->attributes() == nullptr) continue;
    // A special type cannot be changed, and the first one found ends the command; members before
    // it have already taken the new type.
    if ((m->attributes()->types[0].type & kSpecialTypeBits) != 0) {
      threadErrorSet(kSpecialTypeChange);
      return;
    }
    m->setGraphType(word, 0, 0);
  }
  applyTypeTemplateOptions(options);
  cursor = nullptr;
  for (Graph* m = nextMemberOf(cursor); m != nullptr && !threadErrorPending(); m = nextMemberOf(cursor)) {
    GrAttributes* a = m->attributes();
    if (m->isMultiple() || a == nullptr) continue;
    // Only the first letter present counts, in this order, because the loop breaks after handling
    // it: with both D and S given, D sets the scales and the S step below is not reached.
    for (const char* letter : {"D", "X", "N", "S", "A"}) {
      if (!hasOptionWord(options, letter)) continue;
      const char l = letter[0];
      // D and X are modes of their own; N, S and A all use mode A and differ in what follows.
      m->setDualScaleMode(l == 'D' || l == 'X' ? l : 'A');
      if (l == 'N') {
        // In a rotated graph the scale kind goes to axes[2] instead of axes[0].
        const int32_t axis = (a->types[0].subKind & grsubkind::kRotated) != 0 ? 2 : 0;
        a->axes[axis].scaleKind = 3;
      }
      // A mixed type that the letters made stays unstacked.
      if (l == 'S' && (a->types[0].type & 0x1000) == 0) (void)m->setOptionAll(3, 1);
      // Written for whichever letter was found, so any letter but X also switches off an overlap
      // set earlier.
      a->setOverlappingScales(l == 'X');
      break;
    }
    m->refreshTopGraph();
    m->setModifiedTime(0);
  }
  refreshTopGraph();
  setModifiedTime(0);
}

}  // namespace tamrix
