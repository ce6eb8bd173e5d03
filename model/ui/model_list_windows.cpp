/*
 * Shows a model's equations and variables as two list panes and supplies the dialogs for editing
 * lines, sorting and dependencies. Apart from paste, commands from menus, buttons and opened rows
 * go through a pane's runCommand, which calls the model and then refreshes the list; dropped
 * objects become links in the model. The model can rebuild its lines behind a pane's back, so each
 * pane remembers the generation of the line list and compares it before it paints or handles mouse
 * and key input. installModelListWindows makes the panes and dialogs known to the program.
 */
#include "model/ui/model_list_windows.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/menus/menu_table.h"
#include "gui/windows/base_window.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/pane_factory.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "model/model_views.h"
#include "model/ui/model_property_sheets.h"
#include "objects/page.h"
#include "platform/draw/canvas.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr int32_t kNoEquation = 850;
// An insertion index that stands for the end of the list. It is used when no selected line gives a
// place, and for drops on the variables pane, whose rows are not model lines.
constexpr int32_t kEndOfList = 32000;
constexpr draw::Rgb kButtonText{0, 0, 0};
constexpr draw::Rgb kHeaderBrush{236, 236, 236};
constexpr draw::Rgb kHeaderText{0, 0, 96};

// Leading tabs give the nesting, and tabs part the fields of a line. An id less kModelViewMenuBase
// is the case that runCommand takes, so ids, base and switches have to change together: with a
// base of 1210, Delete at 1212 is case 2 of the equation pane. An id has its meaning only within
// its pane, as 1215 is Break Link in one menu and Open selected Series in the other.
constexpr std::string_view kPopupText =
    "MENU\tModelEquationView-RButton\n"
    "\tPOPUP\tModelEquationView\n"
    "\t\tITEM\t1210\t&Properties...\n"
    "\t\tSEPARATOR\n"
    "\t\tITEM\t1211\t&Insert...\n"
    "\t\tITEM\t1212\t&Delete\n"
    "\t\tITEM\t1085\tP&aste\n"
    "\t\tSEPARATOR\n"
    "\t\tITEM\t1213\t&Open Link\n"
    "\t\tITEM\t1214\t&Update Link\n"
    "\t\tITEM\t1215\t&Break Link\n"
    "MENU\tModelVariableView-RButton-85\n"
    "\tPOPUP\tModelVariableView\n"
    "\t\tITEM\t1215\t&Open selected Series...\n"
    "\t\tITEM\t1218\tOpen &Link for selected\n"
    "\t\tITEM\t1222\tSolve &Control for Target...\n"
    "\t\tITEM\t1210\t&Dependencies...\n"
    "\t\tSEPARATOR\n"
    "\t\tITEM\t1219\t&Store series ...\n"
    "\t\tITEM\t1221\tFetc&h series ...\n"
    "\t\tITEM\t1220\tDele&te series...\n"
    "\t\tSEPARATOR\n"
    "\t\tITEM\t1214\t&Make Graph object...\n"
    "\t\tITEM\t1213\tM&ake Group/Table...\n"
    "\t\tSEPARATOR\n"
    "\t\tITEM\t1212\t&Properties...\n";
// The paste command of the common menus.
constexpr int32_t kPasteCommand = 1085;

// The text is registered once, at the first call, and the outcome is kept for the life of the
// program; an empty answer counts as success. After a failure each call gives null, as it does for
// an unknown name or a bar without popups.
const gui::MenuItem* popupNamed(std::string_view name) {
  static const bool registered = gui::registerMenuResource(kPopupText).empty();
  if (!registered) return nullptr;
  const gui::MenuBar* bar = gui::findMenuBar(name);
  return bar != nullptr && !bar->popups.empty() ? &bar->popups.front() : nullptr;
}

std::string activeScenarioName(const Model& model) {
  return model.scenarios.active != nullptr ? std::string(model.scenarios.active->name.view()) : std::string();
}

// The dragged objects that are the page's own of a linkable type, by name.
std::vector<std::string> linkableNames(objectList* objects) {
  std::vector<std::string> names;
  Page* page = currentPage();
  if (objects == nullptr || page == nullptr) return names;
  for (int32_t i = 0; i < objects->count(); ++i) {
    const object* o = objects->at(i);
    if (o == nullptr || o->name() == nullptr || !isLinkableType(o->typeCode())) continue;
    // The page must return this very object for the name. An object of the same name from another
    // page is left out, since only the name is handed on and it would link to the wrong one.
    if (page->findObject(vstring(o->name()), 0, false) != o) continue;
    names.emplace_back(o->name());
  }
  // An error left pending here would be shown by the next reportError, though a drag that finds
  // nothing to link is no failure.
  threadErrorClear();
  return names;
}

void reportError(const gui::TSubWindow& pane) {
  if (threadErrorPending()) showThreadError(pane.owner() != nullptr ? pane.owner()->nativeWindow() : nullptr);
}

// Opens the window of the page's object of that name; the lookup's error
// otherwise.
void openObjectWindow(const std::string& name) {
  Page* page = currentPage();
  nobject* o = page != nullptr ? page->findObject(vstring(asciiUpperCopy(name).c_str()), 0, true) : nullptr;
  if (o != nullptr) (void)gui::findOrShowWindow(*o, true);
}

}  // namespace

std::string_view modelListPopupsText() { return kPopupText; }

// The equation view.

TModEqSpecWindow::TModEqSpecWindow(gui::TBaseWindow* owner, ModEqSpecView& view)
    : TListSubWindow(owner, &view.rows(), &view), view_(view) {
  // Lines keep their case.
  setLowerCase(false);
  (void)registerDropTarget(this, gui::dropflag::kAcceptObjects | gui::dropflag::kStartObjects);
  generation_ = model().lineListGeneration();
}

Model& TModEqSpecWindow::model() const { return view_.model(); }

std::string TModEqSpecWindow::headerText() const { return equationViewHeader(model().lineList()); }

int32_t TModEqSpecWindow::insertionIndex() const {
  for (int32_t i = 0; i < selected_.count(); ++i) {
    const int32_t index = model().lineList().indexOf(selected_.at(i));
    if (index >= 0) return index;
  }
  return kEndOfList;
}

std::vector<const ModNode*> TModEqSpecWindow::selectedNodes() const {
  std::vector<const ModNode*> out;
  for (int32_t i = 0; i < selected_.count(); ++i) {
    const auto* node = dynamic_cast<const ModNode*>(selected_.at(i));
    if (node != nullptr && model().lineList().indexOf(node) >= 0) out.push_back(node);
  }
  return out;
}

// Unlike syncWithModel, this keeps those nodes selected that are still in the list. They are
// gathered in a second list first, because selected_ is emptied and refilled in the same order.
void TModEqSpecWindow::afterChange() {
  // The nodes are built afresh: the selection keeps none of the old ones.
  objectList kept(20);
  for (int32_t i = 0; i < selected_.count(); ++i)
    if (model().lineList().indexOf(selected_.at(i)) >= 0) (void)kept.append(selected_.at(i));
  selected_.truncate(0);
  for (int32_t i = 0; i < kept.count(); ++i) (void)selected_.append(kept.at(i));
  // Recorded here so that the next paint does not see a new generation and have syncWithModel
  // clear the selection just kept.
  generation_ = model().lineListGeneration();
  setShownList(&view_.rows());
  reportError(*this);
}

// Drops the whole selection when the model has rebuilt its lines since the last look, as the
// entries may stand for nodes that are gone. It has to run before the base class uses the rows or
// the selection.
void TModEqSpecWindow::syncWithModel() {
  if (generation_ == model().lineListGeneration()) return;
  selected_.truncate(0);
  generation_ = model().lineListGeneration();
  setShownList(&view_.rows());
}

void TModEqSpecWindow::paint(draw::Canvas& canvas, const gui::Rect& update) {
  syncWithModel();
  TListSubWindow::paint(canvas, update);
}

void TModEqSpecWindow::onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at,
                               Qt::KeyboardModifiers keys) {
  syncWithModel();
  TListSubWindow::onMouse(action, button, at, keys);
}

void TModEqSpecWindow::keyPressEvent(QKeyEvent* event) {
  syncWithModel();
  TListSubWindow::keyPressEvent(event);
}

void TModEqSpecWindow::paintHeader(draw::Canvas& canvas) {
  const int32_t width = clientRect().width;
  const int32_t height = metrics().topMargin;
  canvas.fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)}, kHeaderBrush);
  canvas.setPen(draw::Pen{draw::Rgb{128, 128, 128}, 1});
  canvas.drawRect({0.5, 0.5, width - 1.0, height - 1.0});
  canvas.setTextColour(kHeaderText);
  const std::string left = headerText();
  const double baseline = 2 + metrics().textOffset;
  canvas.drawText(6, baseline, left);
  const std::string scenario = activeScenarioName(model());
  const double scenarioX = width - draw::measureTextWidth(listFont(), scenario) - 6;
  // The scenario sits 6 from the right edge and is left out if it would come too near the header
  // text. In a width of 400, a scenario 60 wide starts at 334, so the left text must be narrower
  // than 324; as that text starts at 6, a gap of more than 4 remains.
  if (draw::measureTextWidth(listFont(), left) + 10 < scenarioX) canvas.drawText(scenarioX, baseline, scenario);
}

// Opening a row makes it the only selected one, because command 0 acts on the first selected node.
void TModEqSpecWindow::openObjectAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(listed().size())) return;
  selected_.truncate(0);
  (void)selected_.append(listed()[static_cast<size_t>(index)]);
  update();
  runCommand(0);
}

// Asks line by line. Yes to All ends the questions for the rest, No skips one line, and Cancel
// stops the asking but keeps what was agreed so far: with Yes, No and Cancel over three lines, the
// first is deleted.
void TModEqSpecWindow::deleteSelection() {
  std::vector<const ModNode*> gone;
  bool all = false;
  for (const ModNode* node : selectedNodes()) {
    if (!all) {
      const int32_t answer = ui::messageBox("MSG_QUESTION_YANC", deleteLineQuestion(node->text));
      if (answer == ui::kAnswerCancel) break;
      if (answer == ui::kAnswerNo) continue;
      all = answer == ui::kAnswerYesToAll;
    }
    gone.push_back(node);
  }
  if (gone.empty()) return;
  ui::pushBusyCursor();
  model().deleteNodes(gone);
  ui::popBusyCursor();
  afterChange();
}

void TModEqSpecWindow::paste() {
  // An empty list of names sets a paste apart from a drop, which never passes one, since
  // dropObjects returns early when there is nothing to link.
  model().insertObjectLinks(insertionIndex(), {});
  afterChange();
}

void TModEqSpecWindow::onRightButtonUp(uint32_t /*flags*/, int32_t x, int32_t y) {
  (void)gui::showPopupMenu(popupNamed("ModelEquationView-RButton"), mapToGlobal(QPoint(x, y)), this);
}

void TModEqSpecWindow::onCommand(int32_t id) {
  // Tested before the subtraction, as the paste command belongs to the common menus and has no
  // case in runCommand.
  if (id == kPasteCommand) {
    paste();
    return;
  }
  runCommand(id - kModelViewMenuBase);
}

// Breaking out of the switch leads to afterChange. A return skips it, either because there was
// nothing to act on or, for Delete, because deleteSelection does its own refresh.
void TModEqSpecWindow::runCommand(int32_t code) {
  Model& m = model();
  const std::vector<const ModNode*> nodes = selectedNodes();
  const ModNode* first = nodes.empty() ? nullptr : nodes.front();
  switch (code) {
    case 0:
      if (first == nullptr) return;
      if (!first->equations.empty()) (void)openEquationProperties(m, m.lineList().indexOf(first), 0, 0, owner());
      else m.editNodeLines(*first);
      break;
    case 1: m.editLines(insertionIndex(), true, std::string(), true); break;
    case 2: deleteSelection(); return;
    case 3:
      if (first == nullptr) return;
      // A written-out line, a comment or a line without a link name has no linked object to open,
      // so its text is edited instead.
      if (first->kind == ModNode::kWrittenOut || first->kind == ModNode::kComment || first->linkName.empty())
        m.editLines(m.lineList().indexOf(first), false, std::string(), true);
      else
        openObjectWindow(first->linkName);
      break;
    case 4: {
      ui::pushBusyCursor();
      int32_t refreshed = 0;
      for (const ModNode* node : nodes) refreshed += m.refreshLinkNode(*node, false);
      // Runs once after the loop, and only if some node was refreshed: results of 1, 0 and 1 add
      // up to 2 and lead to one call. A sum above zero needs at least one node, so first is not
      // null here.
      if (refreshed > 0) m.refreshLinkNode(*first, true);
      ui::popBusyCursor();
      break;
    }
    case 5: {
      // From the last line up, so that the earlier lines keep their places.
      std::vector<const ModNode*> order = nodes;
      std::sort(order.begin(), order.end(), [](const ModNode* a, const ModNode* b) { return a->lineIndex > b->lineIndex; });
      ui::pushBusyCursor();
      for (const ModNode* node : order) m.breakLink(*node);
      (void)m.rebuildLineList();
      ui::popBusyCursor();
      break;
    }
    default: return;
  }
  afterChange();
}

// Refuses a drag that began in this pane and one over the header. dropObjects asks the same
// question, so a drop is accepted just where the drag was.
int32_t TModEqSpecWindow::dragOverObjects(const void* source, objectList* objects, int32_t /*x*/, int32_t y,
                                          bool /*rightButton*/) {
  if (source == this || y < metrics().topMargin) return gui::kDropNone;
  return linkableNames(objects).empty() ? gui::kDropNone : gui::kDropCopy;
}

void TModEqSpecWindow::dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                                   bool rightButton) {
  // Set first, so that each early return reports a refusal. The place of the new lines comes from
  // the selection, not from the point of the drop.
  if (effect != nullptr) *effect = gui::kDropNone;
  if (dragOverObjects(source, objects, x, y, rightButton) == gui::kDropNone) return;
  model().insertObjectLinks(insertionIndex(), linkableNames(objects));
  if (effect != nullptr) *effect = gui::kDropCopy;
  afterChange();
}

// The variables view.

TModSerWindow::TModSerWindow(gui::TBaseWindow* owner, ModSerView& view)
    : TListSubWindow(owner, &view.rows(), &view), view_(view) {
  setLowerCase(false);
  const int32_t header = metrics().topMargin;
  // Dependencies is the longer of the two labels, so its width plus 10 fits both buttons. They
  // share the header's height: a top margin of 41 gives (41 + 3) / 2 = 22 for each, with the
  // second starting at 23.
  buttonWidth_ = static_cast<int32_t>(draw::measureTextWidth(listFont(), "Dependencies")) + 10;
  buttonHeight_ = (header + 3) / 2;
  filter_ = new QPushButton("Filter/Sort", this);
  filter_->setGeometry(0, 0, buttonWidth_ + 1, buttonHeight_);
  dependencies_ = new QPushButton("Dependencies", this);
  dependencies_->setGeometry(0, buttonHeight_ + 1, buttonWidth_ + 1, buttonHeight_);
  QObject::connect(filter_, &QPushButton::clicked, this, [this] { runCommand(1); });
  QObject::connect(dependencies_, &QPushButton::clicked, this, [this] { runCommand(0); });
  // Two header lines and the buttons' room.
  setHeaderRows(3);
  (void)registerDropTarget(this, gui::dropflag::kAcceptObjects | gui::dropflag::kStartObjects);
  generation_ = model().lineListGeneration();
}

Model& TModSerWindow::model() const { return view_.model(); }

// The view's rows are built first, because the selection is then checked against the new rows;
// what they no longer contain is dropped. Recording the generation keeps the next paint from
// rebuilding once more.
void TModSerWindow::rebuildList() {
  view_.rebuild();
  generation_ = model().lineListGeneration();
  objectList& s = selection();
  objectList kept(20);
  for (int32_t i = 0; i < s.count(); ++i)
    if (view_.rows().contains(s.at(i))) (void)kept.append(s.at(i));
  s.truncate(0);
  for (int32_t i = 0; i < kept.count(); ++i) (void)s.append(kept.at(i));
  setShownList(&view_.rows());
}

void TModSerWindow::paint(draw::Canvas& canvas, const gui::Rect& update) {
  // Variables of an older build of the lists are gone.
  if (generation_ != model().lineListGeneration()) rebuildList();
  TListSubWindow::paint(canvas, update);
}

void TModSerWindow::paintHeader(draw::Canvas& canvas) {
  const int32_t width = clientRect().width;
  const int32_t height = metrics().topMargin;
  canvas.setTextColour(kButtonText);
  const std::string title = view_.title();
  const double x = buttonWidth_ + 7;
  canvas.drawText(x, 2 + metrics().textOffset, title);
  const std::string scenario = activeScenarioName(model());
  const double scenarioX = width - draw::measureTextWidth(listFont(), scenario) - 6;
  // The title starts 7 past the button width. With buttons 80 wide and a title of 100 it ends at
  // 187, and the scenario is drawn only if it starts beyond 191.
  if (scenarioX > buttonWidth_ + draw::measureTextWidth(listFont(), title) + 11)
    canvas.drawText(scenarioX, 3 + metrics().textOffset, scenario);
  canvas.drawText(x, 2 + metrics().textOffset + metrics().rowHeight + 4, view_.countLine());
  canvas.setPen(draw::Pen{draw::Rgb{128, 128, 128}, 1});
  canvas.drawLine(buttonWidth_ + 1.5, 0, buttonWidth_ + 1.5, std::max(0, height - 3));
}

// Returns copies of the names, so runCommand can go on using them after a dialog has made the
// model rebuild its lists. An entry's name is read only once the rows are known to contain it.
std::vector<std::string> TModSerWindow::selectedNames() {
  std::vector<std::string> names;
  objectList& s = selection();
  for (int32_t i = 0; i < s.count(); ++i)
    if (view_.rows().contains(s.at(i))) names.emplace_back(s.at(i)->name());
  return names;
}

void TModSerWindow::keyPressEvent(QKeyEvent* event) {
  if (generation_ != model().lineListGeneration()) rebuildList();
  TListSubWindow::keyPressEvent(event);
}

void TModSerWindow::onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at, Qt::KeyboardModifiers keys) {
  if (generation_ != model().lineListGeneration()) rebuildList();
  // A double click on the header opens the Filter/Sort dialog.
  if (action == gui::MouseAction::DoubleClick && at.y < metrics().topMargin) {
    runCommand(1);
    return;
  }
  TListSubWindow::onMouse(action, button, at, keys);
}

void TModSerWindow::openObjectAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(listed().size())) return;
  object* hit = listed()[static_cast<size_t>(index)];
  // A row that is already part of a larger selection leaves it as it is, so opening one of three
  // selected variables opens all three. A row outside the selection replaces it.
  if (!selection().contains(hit)) {
    selection().truncate(0);
    (void)selection().append(hit);
  }
  update();
  runCommand(5);
}

void TModSerWindow::onRightButtonUp(uint32_t /*flags*/, int32_t x, int32_t y) {
  // The header has no variable for the menu to act on, so a right click there opens Filter/Sort,
  // as a double click does.
  if (y < metrics().topMargin) {
    runCommand(1);
    return;
  }
  (void)gui::showPopupMenu(popupNamed("ModelVariableView-RButton-85"), mapToGlobal(QPoint(x, y)), this);
}

void TModSerWindow::onCommand(int32_t id) { runCommand(id - kModelViewMenuBase); }

void TModSerWindow::runCommand(int32_t code) {
  Model& m = model();
  const std::vector<std::string> names = selectedNames();
  switch (code) {
    case 0: m.showDependencies(names.empty() ? std::string() : names.front()); break;
    case 1: (void)m.sortDialog(); break;
    case 2:
      if (!names.empty()) (void)openVariableProperties(m, names.front(), owner());
      break;
    case 3:
    case 4: (void)m.outputDialog(code == 4, true); break;
    case 9:
    case 10:
    // The last arm is code 11, Fetch. The menu lists store, fetch, delete, while their ids run
    // 1219, 1221, 1220, so the codes do not follow the menu's order.
    case 11: m.selectSeriesDialog(code == 9 ? modelcommand::kStoreView : code == 10 ? modelcommand::kDeleteView : modelcommand::kFetchView); break;
    case 5: m.openSeriesDialog(names); break;
    case 12:
      m.controlDialog(names.empty() ? std::string() : names.front());
      break;
    case 8: {
      if (names.empty()) return;
      const ModSeries* v = m.variableList().find(names.front());
      // A negative equation number marks a variable without an equation. The error is only set
      // here; reportError shows it after the switch.
      if (v == nullptr || v->equation < 0) {
        threadErrorSet(kNoEquation);
        break;
      }
      // Looks for the line whose equations include the variable's number and stops at the first. A
      // line without a link is shown by switching to the equation view, a linked one by opening
      // the linked object's window.
      for (const auto& node : m.lineList().nodes) {
        const bool holds = std::any_of(node->equations.begin(), node->equations.end(),
                                       [&](const ModelEquation& e) { return e.number == v->equation; });
        if (!holds) continue;
        if (node->linkName.empty()) {
          if (owner() != nullptr) (void)owner()->showViewByCode(modelcommand::kEquationView, 0);
        } else {
          openObjectWindow(node->linkName);
        }
        break;
      }
      break;
    }
    default: return;
  }
  reportError(*this);
  rebuildList();
}

int32_t TModSerWindow::dragOverObjects(const void* source, objectList* objects, int32_t /*x*/, int32_t y,
                                       bool /*rightButton*/) {
  if (source == this || y < metrics().topMargin) return gui::kDropNone;
  return linkableNames(objects).empty() ? gui::kDropNone : gui::kDropCopy;
}

void TModSerWindow::dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                                bool rightButton) {
  if (effect != nullptr) *effect = gui::kDropNone;
  if (dragOverObjects(source, objects, x, y, rightButton) == gui::kDropNone) return;
  model().insertObjectLinks(kEndOfList, linkableNames(objects));
  if (effect != nullptr) *effect = gui::kDropCopy;
  reportError(*this);
  rebuildList();
}

// Dialog templates.

namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr ControlTemplate kInsertControls[] = {
    {-1, ControlKind::Static, "Enter one or more lines:", {7, 7, 300, 10}},
    {lineeditdlg::kText, ControlKind::MultiLineEdit, "", {7, 19, 300, 90}},
    {1, ControlKind::DefaultButton, "OK", {200, 115, 50, 14}},
    {2, ControlKind::Button, "Cancel", {257, 115, 50, 14}},
};
constexpr DialogTemplate kInsertTemplate{lineeditdlg::kInsertTemplate, "Model Source Edit", {314, 136}, "MS Shell Dlg", 8,
                                         kInsertControls};
const gui::DialogTemplateRegistration kInsertRegistered{kInsertTemplate};

// The text field has the same id here as in the insert layout, which lets one window class serve
// both.
constexpr ControlTemplate kEditControls[] = {
    {lineeditdlg::kText, ControlKind::MultiLineEdit, "", {7, 7, 300, 40}},
    {1, ControlKind::DefaultButton, "OK", {200, 53, 50, 14}},
    {2, ControlKind::Button, "Cancel", {257, 53, 50, 14}},
};
constexpr DialogTemplate kEditTemplate{lineeditdlg::kEditTemplate, "Equation or Link Edit", {314, 74}, "MS Shell Dlg", 8,
                                       kEditControls};
const gui::DialogTemplateRegistration kEditRegistered{kEditTemplate};

constexpr ControlTemplate kSortControls[] = {
    {-1, ControlKind::GroupBox, "Sort order", {7, 7, 160, 62}},
    {-1, ControlKind::Static, "First:", {14, 20, 40, 10}},
    {sortdlg::kFirst, ControlKind::ComboBox, "", {56, 18, 104, 60}},
    {-1, ControlKind::Static, "Second:", {14, 36, 40, 10}},
    {sortdlg::kSecond, ControlKind::ComboBox, "", {56, 34, 104, 60}},
    {-1, ControlKind::Static, "Third:", {14, 52, 40, 10}},
    {sortdlg::kThird, ControlKind::ComboBox, "", {56, 50, 104, 60}},
    {-1, ControlKind::Static, "Display names that match:", {7, 76, 160, 10}},
    {sortdlg::kPattern, ControlKind::Edit, "", {7, 88, 160, 12}},
    {1, ControlKind::DefaultButton, "OK", {175, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {175, 26, 50, 14}},
};
constexpr DialogTemplate kSortTemplate{sortdlg::kTemplate, "Display Control", {232, 108}, "MS Shell Dlg", 8,
                                       kSortControls};
const gui::DialogTemplateRegistration kSortRegistered{kSortTemplate};

// There is no OK button: the three mode buttons each end the dialog with an answer, and id 2
// leaves it by Cancel.
constexpr ControlTemplate kDependsControls[] = {
    {-1, ControlKind::Static, "REFERENCE:", {7, 9, 50, 10}},
    {dependsdlg::kReference, ControlKind::ComboBox, "", {60, 7, 110, 80}},
    {dependsdlg::kAll, ControlKind::Button, "&All", {7, 28, 40, 14}},
    {-1, ControlKind::Static, "All model variables", {52, 31, 130, 10}},
    {dependsdlg::kDown, ControlKind::Button, "&Down", {7, 46, 40, 14}},
    {-1, ControlKind::Static, "Variables that REFERENCE depends on", {52, 49, 130, 10}},
    {dependsdlg::kUp, ControlKind::Button, "&Up", {7, 64, 40, 14}},
    {-1, ControlKind::Static, "Endogenous that depend on REFERENCE", {52, 67, 130, 10}},
    {2, ControlKind::Button, "&Cancel", {130, 86, 50, 14}},
};
constexpr DialogTemplate kDependsTemplate{dependsdlg::kTemplate, "Dependency Tree", {188, 106}, "MS Shell Dlg", 8,
                                          kDependsControls};
const gui::DialogTemplateRegistration kDependsRegistered{kDependsTemplate};

class LineEditDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return static_cast<int32_t>(lineeditdlg::kTextChars) + 1; }
};

class SortDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The id is ignored, as the pattern is the one edit field in this dialog.
  int32_t textCapacity(int32_t /*id*/) const override { return static_cast<int32_t>(sortdlg::kPatternChars) + 1; }
};

// The mode buttons close the dialog with their ids; "&Down" only for an
// endogenous reference, re-decided when another reference is chosen.
class DependsDialog final : public gui::RequestDialog {
 public:
  // The id kDownEnabled carries two values in the request: a text with one character for each
  // reference in the combo box, kept here, and a number that gives the button's state at the
  // start.
  DependsDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner), endogenous_(request.values.text(dependsdlg::kDownEnabled)) {}

 protected:
  void onInitialise() override {
    RequestDialog::onInitialise();
    enableItem(dependsdlg::kDown, values().number(dependsdlg::kDownEnabled, 1) != 0);
    if (auto* combo = qobject_cast<QComboBox*>(item(dependsdlg::kReference))) {
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // With the text 101, choosing index 1 reads a 0 and turns Down off, while index 2 turns it
        // on. An index of -1, which Qt reports when nothing is chosen, or one past the end of the
        // text also leaves it off.
        enableItem(dependsdlg::kDown, index >= 0 && static_cast<size_t>(index) < endogenous_.size() &&
                                          endogenous_[static_cast<size_t>(index)] == '1');
      });
    }
  }
  void onCommand(int32_t id) override {
    // These buttons end the dialog with their own id, which tells the caller the mode that was
    // picked. Cancel goes on to the base class.
    if (id == dependsdlg::kAll || id == dependsdlg::kDown || id == dependsdlg::kUp) {
      endWithValues(id);
      return;
    }
    RequestDialog::onCommand(id);
  }

 private:
  std::string endogenous_;
};

gui::TSubWindow* makeEquationPane(gui::TBaseWindow& owner, viewObject& view) {
  auto* v = dynamic_cast<ModEqSpecView*>(&view);
  return v != nullptr ? new TModEqSpecWindow(&owner, *v) : nullptr;
}

gui::TSubWindow* makeVariablePane(gui::TBaseWindow& owner, viewObject& view) {
  auto* v = dynamic_cast<ModSerView*>(&view);
  return v != nullptr ? new TModSerWindow(&owner, *v) : nullptr;
}

}  // namespace

// Panes are found by the type code of the view and dialogs by their template name, so this has to
// run before a model's list views or these dialogs are asked for.
void installModelListWindows() {
  (void)kInsertRegistered;
  (void)kEditRegistered;
  (void)kSortRegistered;
  (void)kDependsRegistered;
  (void)gui::registerPaneMaker(ModEqSpecView::kTypeCode, makeEquationPane);
  (void)gui::registerPaneMaker(ModSerView::kTypeCode, makeVariablePane);
  for (const char* name : {lineeditdlg::kInsertTemplate, lineeditdlg::kEditTemplate})
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<LineEditDialog>(request, owner);
    });
  gui::registerRequestDialog(sortdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<SortDialog>(request, owner);
  });
  gui::registerRequestDialog(dependsdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<DependsDialog>(request, owner);
  });
}

}  // namespace tamrix
