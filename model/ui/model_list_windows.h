#pragma once
// The panes of the model's list views. The equation view lists the lines
// of the model with a header of the equation and error counts and the
// active scenario; its context menu inserts, deletes and edits lines and
// opens, updates and breaks links, and workfile objects dropped or pasted
// on it become links. The variables view lists the variables its settings
// select under a title, the scenario and a count line, with the
// Filter/Sort and Dependencies buttons and its own context menu.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/menus/menu_command_ids.h"
#include "gui/menus/popup_menu.h"
#include "objects/ui/list_sub_window.h"

class QPushButton;

namespace tamrix {

class Model;
class ModEqSpecView;
class ModNode;
class ModSerView;

// Popup commands arrive in the windows' own block, as its first number +
// the view command code.
inline constexpr int32_t kModelViewMenuBase = gui::menucommand::kFirstWindowOwnBlock;
// The menu table of the two views' context menus.
std::string_view modelListPopupsText();

// The pane of a model's equation view.
class TModEqSpecWindow final : public gui::TListSubWindow, public gui::CommandTarget {
 public:
  TModEqSpecWindow(gui::TBaseWindow* owner, ModEqSpecView& view);

  Model& model() const;
  objectList& selection() override { return selected_; }
  // Double click: the row alone selected, then its properties.
  void openObjectAt(int32_t index) override;
  // The Delete key and the menu: each line asked ("all" asks no more).
  void deleteSelection() override;
  // Links to the objects of the current copy, or the clipboard's text.
  void paste() override;
  void onRightButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void onCommand(int32_t id) override;
  // 0 Properties, 1 Insert, 2 Delete, 3 Open Link, 4 Update Link, 5 Break
  // Link.
  void runCommand(int32_t code);
  // Accepted from another pane, below the header, when a dragged object of
  // the model's page is of a linkable type.
  int32_t dragOverObjects(const void* source, objectList* objects, int32_t x, int32_t y, bool rightButton) override;
  void dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                   bool rightButton) override;
  std::string headerText() const;
  // The position of the first selected line; 32000 (the end) when none.
  int32_t insertionIndex() const;

 protected:
  void paint(draw::Canvas& canvas, const gui::Rect& update) override;
  void paintHeader(draw::Canvas& canvas) override;
  void onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at, Qt::KeyboardModifiers keys) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The lines of an older build are gone: the rows are taken afresh.
  void syncWithModel();
  void afterChange();
  std::vector<const ModNode*> selectedNodes() const;

  ModEqSpecView& view_;
  objectList selected_{20};
  int32_t generation_ = -1;
};

// The pane of a model's variables view.
class TModSerWindow final : public gui::TListSubWindow, public gui::CommandTarget {
 public:
  static constexpr int32_t kFilterSortCommand = 2280;
  static constexpr int32_t kDependenciesCommand = 2284;

  TModSerWindow(gui::TBaseWindow* owner, ModSerView& view);

  Model& model() const;
  // Takes the view's variables afresh and repaints.
  void rebuildList();
  void openObjectAt(int32_t index) override;
  void onRightButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void onCommand(int32_t id) override;
  // 0 Dependencies, 1 Filter/Sort, 2 Properties, 3 Make Group/Table, 4 Make
  // Graph, 5 Open selected series, 8 the equation or link, 9 store, 10
  // delete, 11 fetch, 12 the control search for the first selected
  // variable.
  void runCommand(int32_t code);
  void dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                   bool rightButton) override;
  int32_t dragOverObjects(const void* source, objectList* objects, int32_t x, int32_t y, bool rightButton) override;
  // The selected variables' names, upper-cased.
  std::vector<std::string> selectedNames();
  QPushButton* filterButton() const { return filter_; }
  QPushButton* dependenciesButton() const { return dependencies_; }
  int32_t buttonWidth() const { return buttonWidth_; }

 protected:
  void paint(draw::Canvas& canvas, const gui::Rect& update) override;
  void paintHeader(draw::Canvas& canvas) override;
  void onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at, Qt::KeyboardModifiers keys) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ModSerView& view_;
  int32_t generation_ = -1;
  QPushButton* filter_ = nullptr;
  QPushButton* dependencies_ = nullptr;
  int32_t buttonWidth_ = 0;
  int32_t buttonHeight_ = 0;
};

// Registers the panes of both views and their dialogs.
void installModelListWindows();

}  // namespace tamrix
