/*
 * Each editor copies an object's state into a dialog request, runs the modal dialog and writes the
 * answer back only after OK, apart from font changes, which the text editor applies as soon as the
 * font dialog is accepted. Lines and shades pass through a LineShadeRecord, so one answer can
 * serve a single object or every member of a multiple graph. Positions are held in units of 1/7200
 * inch and shown as text in inches. The interactive commands add the new object to its graph
 * before editing it and take it out again if the edit comes to nothing.
 */
#include "graph/objects/object_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "graph/device/face_table.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/options_sheet.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "objects/sample_range.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kObjectDialogUnitsPerInch = 7200.0;
constexpr int32_t kBoldWeight = 700;
constexpr int32_t kRegularWeight = 400;

// Two decimals lose precision: 1810 units show as 0.25, which reads back as 1800.
std::string inchesText(int32_t units) {
  char buffer[32];
  formatCNumber(buffer, sizeof buffer, "%.2f", units / kObjectDialogUnitsPerInch);
  return buffer;
}

// A missing value gives an empty field instead of a number.
std::string numberText(double value) {
  if (isNA(value)) return {};
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

// Placement codes by the radio's place in its group: Top, Bottom, Left,
// Right, User.
constexpr int32_t kPlacementOfRadio[5] = {3, 2, 0, 1, 4};

// The inverse of kPlacementOfRadio: placement 3 gives radio 0 (Top). An unknown code falls to
// radio 4, User.
int32_t radioOfPlacement(int32_t placement) {
  for (int32_t k = 0; k < 5; ++k) {
    if (kPlacementOfRadio[k] == placement) return k;
  }
  return 4;
}

// Bit k is set when axis k has a record with elements, so left and bottom in use give 0b0101. An
// axis without a record counts as unused.
uint32_t axesInUse(const Graph& graph) {
  uint32_t bits = 0;
  for (int32_t k = 0; k < 4; ++k) {
    const GrAxisRecord* r = graph.axisRecord(k);
    if (r != nullptr && r->elementCount > 0) bits |= 1u << k;
  }
  return bits;
}

void relayout(Graph* graph) {
  if (graph == nullptr) return;
  graph->touch();
  graph->refreshTopGraph();
}

// The row order is the axis numbering, so the list's selected index is itself the axis. Reordering
// the names would change what a choice means.
std::string_view orientationName(int32_t axis) {
  static constexpr std::string_view kNames[4] = {"Horizontal - Left axis", "Horizontal - Right axis",
                                                 "Vertical - Bottom axis", "Vertical - Top axis"};
  return axis >= 0 && axis < 4 ? kNames[axis] : std::string_view();
}

// The entries of a list, one a line, by the names of codes 0 to n - 1.
std::string nameRows(std::string_view (*name)(int32_t), int32_t n) {
  std::string text;
  for (int32_t code = 0; code < n; ++code) {
    if (code > 0) text += '\n';
    text += name(code);
  }
  return text;
}

// The words end in a space because lineShadeApplyLabel appends the noun directly.
const char* sideWord(int32_t axis) {
  if (axis >= 2) return "vertical ";
  return axis == 0 ? "left scale " : "right scale ";
}

}  // namespace

// Any bit set in the low four of the type word means there is no observation axis.
int32_t observationAxisOf(const Graph& graph) {
  if ((graph.typeWords(0).type & 0x0F) != 0) return -1;
  return graph.isRotated() ? 0 : 2;
}

// The doubled ampersand shows as a single one, since a lone one in a button's caption marks a
// shortcut key.
std::string lineShadeApplyLabel(bool line, int32_t axis) {
  std::string label = line ? "Apply color, pattern, width, && ordering to all " : "Apply color to all ";
  label += sideWord(axis);
  label += line ? "lines" : "shaded areas";
  return label;
}

// A shade's start is its left edge on a vertical orientation and its top edge on a horizontal one;
// lineShadeEndLabel names the opposite edge.
std::string lineShadeStartLabel(bool line, bool obsAxis, bool categorical, int32_t axis) {
  const bool vertical = axis >= 2;
  if (obsAxis) {
    if (line) return categorical ? "Box number:" : "Observation:";
    return "Left obs:";
  }
  if (line) return "Data value:";
  return std::string(vertical ? "Left" : "Top") + " value:";
}

// A line has a single position, so its end label is empty.
std::string lineShadeEndLabel(bool line, bool obsAxis, int32_t axis) {
  if (line) return {};
  if (obsAxis) return "Right obs:";
  return std::string(axis >= 2 ? "Right" : "Bottom") + " value:";
}

// Flipping the lowest bit swaps 0 with 1 and 2 with 3. With only the left axis in use, choosing 1
// gives 0. Values outside 0 to 3 come back unchanged, which also keeps the shift in range.
int32_t usableOrientation(int32_t axis, uint32_t inUse, int32_t obsAxis) {
  if (axis < 0 || axis > 3 || axis == obsAxis || (inUse & (1u << axis)) != 0) return axis;
  return axis ^ 1;
}

// Fractions of a unit are cut toward zero: "1.5" gives 10800. On a false return units keeps its
// former value.
bool positionFromText(const std::string& text, int32_t& units) {
  std::string plain;
  for (const char c : text) {
    if (c != '$' && c != ',') plain += c;
  }
  const vstring v(plain.c_str());
  if (!v.isNumericText()) return false;
  const double inches = v.toDouble();
  if (!std::isfinite(inches) || inches <= -50 || inches >= 50) return false;
  units = static_cast<int32_t>(std::trunc(72 * inches * 100));
  return true;
}

// Font heights are negative hundredths of a point, so -1000 is shown as 10. Cancel returns before
// the font or the colour is touched.
int32_t chooseGraphFont(LogFont& font, const ui::NativeWindow* owner, uint32_t& colour) {
  using namespace grfontdlg;
  ui::DialogRequest request;
  request.owner = owner;
  request.templateName = kTemplate;
  // The length is bounded because a name may fill the whole array with no terminating zero.
  const std::string face(font.faceName, strnlen(font.faceName, LogFont::kFaceNameBytes));
  request.values.setText(kFaceName, face);
  request.values.setText(kPoints, numberText(font.height / -100.0));
  request.values.setText(kStyle, "Regular\nBold\nItalic\nBold Italic");
  // The style index is two bits in the order of the list above: 1 for bold, 2 for italic, 3 for
  // both. The same bits are taken apart after OK.
  request.values.setNumber(kStyle, (font.weight >= kBoldWeight ? 1 : 0) + (font.italic != 0 ? 2 : 0));
  request.values.setNumber(kStrikeOut, font.strikeOut != 0 ? 1 : 0);
  request.values.setNumber(kUnderline, font.underline != 0 ? 1 : 0);
  request.values.setNumber(kColourValue, static_cast<int32_t>(colour));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return 0;
  const ui::DialogValues& v = answer.values;
  const int32_t escapement = font.escapement;
  const std::string chosen = v.text(kFaceName);
  if (!chosen.empty()) font.setFaceName(chosen.c_str());
  const int32_t style = std::clamp(v.number(kStyle), 0, 3);
  font.weight = (style & 1) != 0 ? kBoldWeight : kRegularWeight;
  font.italic = (style & 2) != 0 ? 1 : 0;
  const vstring points(v.text(kPoints).c_str());
  if (points.isNumericText()) {
    const double p = points.toDouble();
    // A size of 12.5 becomes -1250. Text that is no number, or a size outside the limits, leaves
    // the old height in place.
    if (std::isfinite(p) && p > 0.5 && p < 100) font.height = static_cast<int32_t>(std::lround(p * -100));
  }
  font.strikeOut = v.number(kStrikeOut) != 0 ? 1 : 0;
  font.underline = v.number(kUnderline) != 0 ? 1 : 0;
  font.escapement = escapement;
  colour = static_cast<uint32_t>(v.number(kColourValue, static_cast<int32_t>(colour)));
  return 1;
}

// Works on a resolved copy of the font, so a cancelled dialog leaves the reference as it was.
int32_t editGraphFont(GrFontRef& ref, const ui::NativeWindow* owner, uint32_t& colour) {
  LogFont font = graphDefaultFont();
  resolveFont(ref, font);
  if (chooseGraphFont(font, owner, colour) == 0) return 0;
  internFont(ref, font);
  return 1;
}

// Returns 0 on cancel and also when the label ends up empty. In both cases an empty label has been
// removed, so a caller must not use the object after a 0.
int32_t editTextObject(GrTextObject& text, const ui::NativeWindow* owner) {
  using namespace grtextdlg;
  ui::DialogRequest request;
  request.owner = owner;
  request.templateName = kTemplate;
  // The texts as first shown are kept for comparison after OK. A field left alone then keeps its
  // exact units instead of being rounded through two decimals.
  const std::string xText = inchesText(text.x);
  const std::string yText = inchesText(text.y);
  request.values.setText(kText, text.text.substr(0, kMaxText));
  request.values.setText(kX, xText);
  request.values.setText(kY, yText);
  request.values.setNumber(kJustify, text.justification >= 0 && text.justification <= 2 ? text.justification : 0);
  request.values.setNumber(kPlacement, radioOfPlacement(text.placement));
  request.values.setNumber(kInBox, text.inBox != 0 ? 1 : 0);
  request.values.setNumber(kFillColour, static_cast<int32_t>(text.fillColour));
  request.values.setNumber(kFrameColour, static_cast<int32_t>(text.frameColour));
  ui::DialogAnswer answer = ui::runModalDialog(request);
  while (answer.button == kFontButton) {
    // The font applies at once; the dialog comes back with what was typed.
    const GrFontRef* current = text.font();
    // Edited as a copy, so the label gets its own font only once the font dialog is accepted.
    GrFontRef ref = current != nullptr ? *current : GrFontRef{};
    if (editGraphFont(ref, owner, text.textColour) != 0) {
      text.setOwnFont(ref);
      text.boxWidth = 0;
      relayout(text.parentGraph());
    }
    // Carries the typed but not yet accepted values into the next showing. xText and yText keep
    // their first values, so edits made before the font button was pressed still count as changes.
    request.values = answer.values;
    answer = ui::runModalDialog(request);
  }
  if (answer.button != ui::kAnswerOk) {
    // A new label cancelled before it had a text goes again.
    if (text.text.empty()) text.remove();
    return 0;
  }
  const ui::DialogValues& v = answer.values;
  int32_t units = 0;
  if (v.text(kX) != xText && positionFromText(v.text(kX), units)) text.x = units;
  if (v.text(kY) != yText && positionFromText(v.text(kY), units)) text.y = units;
  // Fetched while the label still exists, because the graph is needed after remove() below.
  Graph* graph = text.parentGraph();
  relayout(graph);
  text.text = v.text(kText).substr(0, kMaxText);
  text.fillColour = static_cast<uint32_t>(v.number(kFillColour, static_cast<int32_t>(text.fillColour)));
  text.frameColour = static_cast<uint32_t>(v.number(kFrameColour, static_cast<int32_t>(text.frameColour)));
  text.justification = v.number(kJustify);
  text.inBox = v.number(kInBox) != 0 ? 1 : 0;
  const int32_t radio = v.number(kPlacement, 4);
  // A radio number outside the group is treated as User.
  text.placement = kPlacementOfRadio[radio >= 0 && radio < 5 ? radio : 4];
  text.boxWidth = 0;
  if (text.text.empty()) {
    text.remove();
    if (graph != nullptr) graph->refreshTopGraph();
    return 0;
  }
  return 1;
}

// Positions become observation labels when the object lies on the observation axis and the graph
// has a sample; otherwise they are shown as plain numbers.
LineShadeRecord lineShadeRecordOf(const DrawObj& object) {
  LineShadeRecord r;
  r.isLine = object.isLine != 0 ? 1 : 0;
  r.onObsAxis = object.onObsAxis;
  r.axis = object.axis;
  r.shadeColour = object.shadeColour;
  r.lineColour = object.lineColour;
  r.linePattern = object.linePattern;
  r.lineWidth = object.lineWidth;
  // 0x10 is the flag value that applyLineShadeRecord writes for a line on top.
  r.onTop = object.drawFlags == 0x10 ? 1 : 0;
  const Graph* graph = object.parentGraph();
  if (graph != nullptr && object.onObsAxis != 0) {
    const int32_t obsAxis = observationAxisOf(*graph);
    // Taken from the graph's present state, so an object on the observation axis follows a graph
    // that has since been rotated.
    if (obsAxis >= 0) r.axis = obsAxis;
  }
  vsample* s = graph != nullptr && object.onObsAxis != 0 ? const_cast<Graph*>(graph)->sample() : nullptr;
  if (s != nullptr) {
    // A missing position leaves the text empty.
    if (!isNA(object.beginValue)) r.startText = s->obsLabel(static_cast<int32_t>(object.beginValue)).text();
    if (!isNA(object.endValue)) r.endText = s->obsLabel(static_cast<int32_t>(object.endValue)).text();
  } else {
    r.startText = numberText(object.beginValue);
    r.endText = numberText(object.endValue);
  }
  return r;
}

// The record changes only after OK. For list controls the text under an id holds the rows and the
// number under the same id holds the selected row.
bool runLineShadeDialog(const Graph& graph, LineShadeRecord& r, const ui::NativeWindow* owner) {
  using namespace grshadedlg;
  ui::DialogRequest request;
  request.owner = owner;
  request.templateName = kTemplate;
  request.values.setText(kStart, r.startText);
  request.values.setText(kEnd, r.endText);
  request.values.setNumber(kKind, r.isLine != 0 ? 1 : 0);
  request.values.setText(kOrientation, nameRows(orientationName, 4));
  request.values.setText(kPattern, nameRows(linePatternName, kLinePatternCount));
  request.values.setText(kWidth, nameRows(lineWidthName, 10));
  request.values.setNumber(kOrientation, r.axis);
  request.values.setNumber(kColour, static_cast<int32_t>(r.isLine != 0 ? r.lineColour : r.shadeColour));
  request.values.setNumber(kLineColourValue, static_cast<int32_t>(r.lineColour));
  request.values.setNumber(kShadeColourValue, static_cast<int32_t>(r.shadeColour));
  request.values.setNumber(kPattern, r.linePattern);
  request.values.setNumber(kWidth, r.lineWidth);
  request.values.setNumber(kApplyAll, r.applyToAll);
  request.values.setNumber(kOnTop, r.onTop);
  request.values.setNumber(kObsAxis, observationAxisOf(graph));
  request.values.setNumber(kCategorical, (graph.typeWords(0).type & grtype::kBarKind) != 0 ? 1 : 0);
  request.values.setNumber(kAxesInUse, static_cast<int32_t>(axesInUse(graph)));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  const ui::DialogValues& v = answer.values;
  r.startText = v.text(kStart);
  r.endText = v.text(kEnd);
  r.isLine = v.number(kKind) != 0 ? 1 : 0;
  r.axis = std::clamp(v.number(kOrientation, r.axis), 0, 3);
  // Derived again from the orientation chosen, so the flag and the axis agree.
  r.onObsAxis = r.axis == observationAxisOf(graph) ? 1 : 0;
  r.lineColour = static_cast<uint32_t>(v.number(kLineColourValue, static_cast<int32_t>(r.lineColour)));
  r.shadeColour = static_cast<uint32_t>(v.number(kShadeColourValue, static_cast<int32_t>(r.shadeColour)));
  // The list's colour is that of the kind chosen.
  (r.isLine != 0 ? r.lineColour : r.shadeColour) = static_cast<uint32_t>(v.number(kColour));
  // Out-of-range indices are pulled to the nearest end, so a width of -1 becomes 0.
  r.linePattern = std::clamp(v.number(kPattern), 0, 10);
  r.lineWidth = std::clamp(v.number(kWidth), 0, 9);
  r.applyToAll = v.number(kApplyAll) != 0 ? 1 : 0;
  r.onTop = v.number(kOnTop) != 0 ? 1 : 0;
  return true;
}

// Kind, axis and style are set before the texts are parsed, and they stay in the object when the
// texts are refused.
bool applyLineShadeRecord(DrawObj& object, const LineShadeRecord& r) {
  object.requestedLine = r.isLine;
  object.onObsAxis = r.onObsAxis;
  object.axis = r.axis;
  object.shadeColour = r.shadeColour;
  object.lineColour = r.lineColour;
  object.linePattern = r.linePattern;
  object.lineWidth = r.lineWidth;
  if (!object.setFromText(r.startText, r.endText)) return false;
  // Tests the object's own kind after setFromText, not the record's. A shade keeps its flags.
  if (object.isLine != 0) object.drawFlags = r.onTop != 0 ? 0x10 : 0x02;
  return true;
}

// Repeats the dialog until the texts are accepted or the user cancels. The same record goes round
// the loop, which is how the typed values survive a refused try.
int32_t editLineShade(DrawObj& object, const ui::NativeWindow* owner) {
  Graph* graph = object.parentGraph();
  if (graph == nullptr) return 0;
  LineShadeRecord r = lineShadeRecordOf(object);
  for (;;) {
    if (!runLineShadeDialog(*graph, r, owner)) return 0;
    relayout(graph);
    if (applyLineShadeRecord(object, r)) break;
    // The texts stay as typed for the next try.
    showThreadError(owner);
    // Cleared after it is shown, so the old error is not still pending on the next try.
    threadErrorClear();
  }
  // Reached only with accepted texts, so the object passed as the model is complete.
  if (r.applyToAll != 0) graph->applyLineShadeStyleToAll(&object);
  graph->refreshTopGraph();
  return 1;
}

// The label joins the graph before the dialog opens, because editTextObject finds the graph
// through its parent. It must not be used after that call, which may have removed it.
int32_t addTextInteractive(Graph& graph, GraphEditWindow* window) {
  auto* text = new GrTextObject(&graph, false, "", 4);
  text->x = 0;
  text->y = 0;
  graph.addChild(text);
  const int32_t result = editTextObject(*text, window != nullptr ? window->nativeWindow() : nullptr);
  if (window != nullptr) window->repaintGraph();
  return result;
}

// A selected graph takes precedence over the one passed in. A single graph with a sample gets one
// object through editLineShade; otherwise one dialog serves all members, and a target with no
// members yields 0.
int32_t addLineShadeInteractive(Graph& graph, GraphEditWindow* window) {
  const ui::NativeWindow* owner = window != nullptr ? window->nativeWindow() : nullptr;
  GraphObject* selected = window != nullptr ? window->selectedObject() : nullptr;
  Graph* target = selected != nullptr && selected->asGraph() != nullptr ? selected->asGraph() : &graph;
  int32_t result = 0;
  if (target->sample() != nullptr && !target->isMultiple()) {
    LineShadeDescription d;
    d.graph = target;
    auto* object = new DrawObj(d);
    target->addChild(object);
    result = editLineShade(*object, owner);
    // The object was added only for this edit, so a cancelled dialog takes it out again.
    if (result == 0) object->remove();
  } else if (Graph* first = target->firstMember()) {
    // One dialog over a stand-in of the first member, then an object for
    // every member where the texts hold.
    LineShadeDescription d;
    d.graph = first;
    // Owned here and not added to any graph; it only supplies the starting record and is destroyed
    // on leaving the block.
    const std::unique_ptr<DrawObj> standIn(new DrawObj(d));
    LineShadeRecord r = lineShadeRecordOf(*standIn);
    if (runLineShadeDialog(*first, r, owner)) {
      Graph* cursor = nullptr;
      for (Graph* m = target->nextMemberOf(cursor); m != nullptr; m = target->nextMemberOf(cursor)) {
        LineShadeDescription md;
        md.graph = m;
        auto* object = new DrawObj(md);
        m->addChild(object);
        // A member that refuses the texts loses its new object and its error is cleared without a
        // message, so the walk goes on to the next member.
        if (!applyLineShadeRecord(*object, r)) {
          object->remove();
          threadErrorClear();
        } else if (r.applyToAll != 0) {
          m->applyLineShadeStyleToAll(object);
        }
        m->touch();
      }
      target->touch();
      target->refreshTopGraph();
      result = 1;
    }
  }
  // Runs after a cancel too.
  if (window != nullptr) window->repaintGraph();
  return result;
}

}  // namespace tamrix
