// The graph window's edit commands, the rule that keeps text, lines,
// shading and sorting to frozen graphs, the editors of graph objects (the
// options sheet, or the text and line and shade dialogs), and the alignment
// dialog of multiple graphs.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graph/axes/scale_objects.h"
#include "graph/axis/time_scale.h"
#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/options_sheet.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/objects/object_dialogs.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/number_format.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Null until a runner is installed; until then runOptionsSheet answers 0.
OptionsSheetRunner installedRunner = nullptr;

constexpr const char* kPositionOnlyMultiple = "Position only applies to multiple graphs.";
constexpr const char* kLinesFrozenOnly =
    "Lines && shading can only be applied to frozen graphs.\n\nFreeze this graph and then add lines/shading.";
constexpr const char* kTextFrozenOnly =
    "Text can only be applied to frozen graphs.\n\nFreeze this graph and then add text.";
constexpr const char* kSortFrozenOnly =
    "Sorting can only be done on frozen graphs with updating disabled.\n\nFreeze this graph and then sort.";
constexpr const char* kSortWhileUpdating =
    "Sorting can not be done while Graph Updating is enabled.\n\nTurn off updating from the Graph Options "
    "dialog "
    "and then sort.";

// Controls of the alignment dialog.
constexpr int32_t kAlignColumns = 425;
constexpr int32_t kAlignVertical = 426;
constexpr int32_t kAlignHorizontal = 427;
constexpr int32_t kAlignBlock = 428;
constexpr int32_t kAlignMode = 431;

// The source is read from the top graph where there is one, so a member answers for the whole
// graph it belongs to.
const nobject* topSource(const Graph& graph) {
  const Graph* top = graph.topGraph();
  return top != nullptr ? top->source : graph.source;
}

// The type code is tested before the cast, since the static_cast itself checks nothing. The
// constness is cast away because keepEdits changes the live graph it reaches through a const
// reference.
LiveGraph* liveSourceOf(const Graph& graph) {
  const nobject* s = topSource(graph);
  if (s == nullptr || s->typeCode() != typecode::kGraphVariant) return nullptr;
  return static_cast<LiveGraph*>(const_cast<nobject*>(s));
}

// What a dialog added or changed becomes part of the live graph the window
// shows, as the options sheet's edits do: its saved picture, its commands
// and its window opened again draw it.
void keepEdits(Graph& graph) {
  // The live graph is handed the top graph even when a member was edited, and is marked changed
  // only once it holds the edit.
  graph.touch();
  graph.refreshTopGraph();
  LiveGraph* live = liveSourceOf(graph);
  if (live == nullptr) return;
  live->keepEditedGraph(graph.topGraph() != nullptr ? *graph.topGraph() : graph);
  live->markChanged();
}

void exclaim(const GraphEditWindow* window, const char* text) {
  (void)ui::messageBoxFor(window != nullptr ? window->nativeWindow() : nullptr, "MSG_EXCLAMATION", text,
                          ui::kAnswerOk);
}

// Spacings are stored in hundredths of an inch, so 125 reads as 1.25.
std::string inchesText(int32_t hundredths) {
  char buffer[32];
  formatCNumber(buffer, sizeof buffer, "%.2f", hundredths / 100.0);
  return buffer;
}

// The value of a field's text; false when it is no number.
bool numberOf(const std::string& text, double& value) {
  const vstring v(text.c_str());
  // A numeric text can still convert to a value that is not finite, so both tests are needed. In
  // that case value has been written although the answer is false.
  if (!v.isNumericText()) return false;
  value = v.toDouble();
  return std::isfinite(value);
}

int32_t memberTotal(Graph& graph) {
  int32_t n = 0;
  Graph* cursor = nullptr;
  // The cursor starts null and carries the place of the walk from one call to the next.
  for (Graph* m = graph.nextMemberOf(cursor); m != nullptr; m = graph.nextMemberOf(cursor)) ++n;
  return n;
}

// The position dialog of a multiple graph; true on OK.
bool alignMultipleDialog(Graph& graph) {
  if (threadErrorPending()) return false;
  const int32_t members = memberTotal(graph);
  // A count of 0 means that no columns are set and selects the automatic mode below. Otherwise the
  // columns shown are held to the members there are: 6 columns over 4 members show as 4.
  const int32_t n = graph.columns > 0 ? std::min<int32_t>(members, graph.columns) : 0;
  ui::DialogRequest request;
  request.templateName = "GR_MultAlign";
  if (n > 0) {
    request.values.setText(kAlignColumns, std::to_string(n));
    request.values.setText(kAlignHorizontal, inchesText(graph.hSpace));
    request.values.setText(kAlignVertical, inchesText(graph.vSpace));
    request.values.setText(kAlignBlock, std::to_string(std::max<int32_t>(1, graph.blockSize)));
  } else {
    // Proposes a nearly square layout: 10 members have a root of 3.16, cut to 3 columns.
    request.values.setText(kAlignColumns, std::to_string(static_cast<int32_t>(std::sqrt(members))));
    request.values.setText(kAlignHorizontal, "1.25");
    request.values.setText(kAlignVertical, "1.25");
    request.values.setText(kAlignBlock, "1");
  }
  // The radio group answers by the checked button's place: 1 is manual.
  request.values.setNumber(kAlignMode, n > 0 ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  double block = 0;
  // The block size is a 16-bit field, so the value is capped at 32767 before the cast. A text that
  // is no number, or a value not above 1, gives 1, and 2.7 is cut to 2.
  graph.blockSize = static_cast<int16_t>(
      numberOf(answer.values.text(kAlignBlock), block) && block > 1 ? std::min(block, 32767.0) : 1);
  const int32_t columns = std::atoi(answer.values.text(kAlignColumns).c_str());
  double h = 0;
  double v = 0;
  // The spacings count only in manual mode and only when both are numbers; 1.25 inches is passed
  // on as 125. Otherwise the layout is rebuilt from the column count alone.
  if (answer.values.number(kAlignMode) == 1 && numberOf(answer.values.text(kAlignHorizontal), h) &&
      numberOf(answer.values.text(kAlignVertical), v)) {
    graph.alignMemberGraphs(columns, static_cast<int32_t>(h * 100), static_cast<int32_t>(v * 100));
  } else {
    (void)graph.rebuildLayout(columns);
  }
  graph.refreshTopGraph();
  return true;
}

// The graph a selection stands for: the selected graph, or the one that
// holds the selected object.
Graph* graphOfSelection(GraphObject* selected) {
  if (selected == nullptr) return nullptr;
  if (Graph* g = selected->asGraph()) return g;
  return selected->parentGraph();
}

}  // namespace

OptionsSheetRunner installOptionsSheetRunner(OptionsSheetRunner runner) {
  // The earlier runner is handed back so that a caller can put it in place again.
  const OptionsSheetRunner previous = installedRunner;
  installedRunner = runner;
  return previous;
}

OptionsSheetRunner optionsSheetRunner() { return installedRunner; }

int32_t Graph::runOptionsSheet(bool ownWindow, int32_t mode) {
  if (installedRunner == nullptr || threadErrorPending()) return 0;
  return installedRunner(this, ownWindow, mode);
}

// Edits are allowed in the two cases keepEdits can carry through: with no source there is nothing
// further to update, and with a live graph as source the edited graph is stored in it.
bool Graph::allowsObjectEdits() const {
  const nobject* s = topSource(*this);
  return s == nullptr || s->typeCode() == typecode::kGraphVariant;
}

// The kind of the object picks the page: a graph opens the first page, an axis its own, and a
// legend or axis title the legend page. Other objects, and those without a parent graph, give 0
// without opening a sheet.
int32_t Graph::editObjectInSheet(GraphObject& object, bool ownWindow) {
  if (Graph* g = object.asGraph()) {
    // A member graph is edited in the sheet of the graph that holds it.
    Graph* top = g->topGraph() != nullptr ? g->topGraph() : g;
    return top->runOptionsSheet(ownWindow, grsheet::kFirstPage);
  }
  Graph* owner = object.parentGraph();
  if (owner == nullptr) return 0;
  // An axis opens its own page in the sheet of the graph that holds it.
  int32_t axisPage = -1;
  if (object.kind() == grobkind::kDataScale) {
    // Codes above 3 share the page of axis 3, so the page number computed below stays among the
    // four axis pages.
    axisPage = std::min(static_cast<DataScaleObject&>(object).axis(), 3);
  } else if (object.kind() == grobkind::kTimeScale || object.kind() == grobkind::kUserScale) {
    axisPage = static_cast<TimeScaleObject&>(object).axisIndex();
  }
  if (axisPage >= 0) {
    // The top graph is asked for only when the owner has a parent; a graph that stands alone
    // governs itself.
    Graph* governing = owner->parentGraph() != nullptr ? owner->topGraph() : owner;
    return governing->runOptionsSheet(ownWindow, grsheet::kAxisLeft + axisPage);
  }
  const bool legend =
      object.kind() == grobkind::kLegend ||
      (object.kind() == grobkind::kText && static_cast<GrTextObject&>(object).isAxisTitle != 0);
  if (!legend) return 0;
  // A member's legend belongs to the graph that governs the member.
  Graph* governing = owner->parentGraph() != nullptr ? owner->topGraph() : owner;
  return governing->runOptionsSheet(ownWindow, grsheet::kLegend);
}

// Commands that open the sheet or an object editor pass on its result, the others give 1 when done
// and 0 when refused or cancelled, and an index without a case comes back unchanged. The window
// may be null: clearing and repainting are then skipped, and command 10, which needs a selection,
// gives 0.
int32_t Graph::runEditCommand(int32_t index, GraphEditWindow* window) {
  const bool own = window != nullptr;
  switch (index) {
    case 0:
    case 1: return runOptionsSheet(own, grsheet::kFirstPage);
    case 2:
      if (!isMultiple()) {
        exclaim(window, kPositionOnlyMultiple);
        return 0;
      }
      if (!alignMultipleDialog(*this)) return 0;
      if (window != nullptr) window->repaintGraph();
      return 1;
    case 3:
    case 6:
      if (!allowsObjectEdits()) {
        exclaim(window, kLinesFrozenOnly);
        return 0;
      }
      // Command 3 drops the selection before the interactive step; command 6 runs the same step
      // with the selection in place.
      if (index == 3 && window != nullptr) window->clearSelection();
      // A result of 0 leaves before keepEdits, so a cancelled step does not mark the live graph as
      // changed.
      if (addLineShadeInteractive(*this, window) == 0) return 0;
      keepEdits(*this);
      return 1;
    case 4: return runOptionsSheet(own, grsheet::kTemplates);
    case 5:
      if (!allowsObjectEdits()) {
        exclaim(window, kTextFrozenOnly);
        return 0;
      }
      if (addTextInteractive(*this, window) == 0) return 0;
      keepEdits(*this);
      return 1;
    case 7: {
      GraphObject* selected = window != nullptr ? window->selectedObject() : nullptr;
      // Without a selection the graph itself is the object, which leads to editObjectInSheet and
      // the first page.
      GraphObject& object = selected != nullptr ? *selected : static_cast<GraphObject&>(*this);
      const ui::NativeWindow* owner = window != nullptr ? window->nativeWindow() : nullptr;
      int32_t result = 0;
      // An axis title is a text object too, but goes to the sheet, where editObjectInSheet opens
      // the legend page for it.
      if (object.kind() == grobkind::kText && static_cast<GrTextObject&>(object).isAxisTitle == 0) {
        result = editTextObject(static_cast<GrTextObject&>(object), owner);
      } else if (object.kind() == grobkind::kLine) {
        result = editLineShade(static_cast<DrawObj&>(object), owner);
      } else {
        result = editObjectInSheet(object, own);
      }
      if (window != nullptr) window->clearSelection();
      keepEdits(*this);
      if (window != nullptr) window->repaintGraph();
      return result;
    }
    case 8: return saveToFileWithDialog() ? 1 : 0;
    case 9: {
      if (!allowsObjectEdits()) {
        exclaim(window, kSortFrozenOnly);
        return 0;
      }
      // allowsObjectEdits lets a live graph through, so sorting needs this second test: any of the
      // low four mode bits set refuses it.
      if (const LiveGraph* live = liveSourceOf(*this); live != nullptr && (live->modeWord() & 0x0F) != 0) {
        exclaim(window, kSortWhileUpdating);
        return 0;
      }
      Graph* target = graphOfSelection(window != nullptr ? window->selectedObject() : nullptr);
      if (target == nullptr) target = this;
      const bool sorted = target->sortDialog();
      if (window != nullptr) window->repaintGraph();
      return sorted ? 1 : 0;
    }
    case 10: {
      if (window == nullptr) return 0;
      Graph* target = graphOfSelection(window->selectedObject());
      // The shown graph itself is no target, so this works only on a member or on an object inside
      // one.
      if (target == nullptr || target == this) return 0;
      nobject* copy = target->frozenCopy();
      if (copy == nullptr) return 0;
      window->showNewObject(copy);
      return 1;
    }
    default: return index;
  }
}

}  // namespace tamrix
