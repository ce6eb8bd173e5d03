/*
 * Builds QMenu trees from menu table entries and carries the chosen command back to a
 * CommandTarget. A triggered action posts its id, and the event loop hands it to onCommand later;
 * the enabled and checked states travel the other way, asked from the target when a menu is filled
 * or opens. Menus hold weak references to the target, locked again at both steps, so a menu may
 * outlive its target and then delivers nothing.
 */
#include "gui/menus/popup_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QMetaObject>

#include "platform/ui/qt/qt_text.h"

namespace tamrix::gui {
namespace {

CommandTarget* theMainFrameTarget = nullptr;

using TargetRef = std::weak_ptr<CommandTarget*>;

void refreshStates(QMenu* menu, const TargetRef& ref) {
  const auto alive = ref.lock();
  if (!alive) return;
  const CommandTarget* target = *alive;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || action->menu() != nullptr) continue;
    const std::optional<CommandState> state = target->commandState(action->data().toInt());
    action->setEnabled(!state || state->enabled);
    // Checkable just while ticked, so an unticked command is a plain entry and does not toggle
    // itself when chosen.
    action->setCheckable(state && state->checked);
    action->setChecked(state && state->checked);
  }
}

// Adds the popup's entries; with watchShow the menu refreshes their states
// each time it is about to show.
void fill(QMenu* menu, const MenuItem& popup, const TargetRef& target, bool watchShow = true) {
  for (const MenuItem& item : popup.items) {
    switch (item.kind) {
      case MenuItem::Kind::Separator: menu->addSeparator(); break;
      // A submenu takes the default watchShow, so it refreshes itself on opening even when the
      // outer menu was filled with false.
      case MenuItem::Kind::Popup: fill(menu->addMenu(ui::qt::toQString(item.text)), item, target); break;
      case MenuItem::Kind::Command: {
        QAction* action = menu->addAction(ui::qt::toQString(item.text));
        const int32_t id = item.command;
        action->setData(id);
        QObject::connect(action, &QAction::triggered, menu, [target, id] {
          if (const auto alive = target.lock()) (*alive)->postCommand(id);
        });
        break;
      }
    }
  }
  // The connection lasts as long as the menu and survives clear(), so a menu refilled at each
  // opening passes false; otherwise every refill would add one more refresh.
  if (watchShow) QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, target] { refreshStates(menu, target); });
  refreshStates(menu, target);
}

}  // namespace

CommandTarget::CommandTarget() : self_(std::make_shared<CommandTarget*>(this)) {}

CommandTarget::~CommandTarget() {
  if (theMainFrameTarget == this) theMainFrameTarget = nullptr;
}

std::optional<CommandState> CommandTarget::commandState(int32_t) const { return std::nullopt; }

void CommandTarget::postCommand(int32_t id) {
  std::weak_ptr<CommandTarget*> weak = self_;
  // Queued even when called on the interface thread, so onCommand runs after the menu's own signal
  // handling has returned.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [weak, id] {
        if (const auto target = weak.lock()) (*target)->onCommand(id);
      },
      Qt::QueuedConnection);
}

void setMainFrameCommandTarget(CommandTarget* target) { theMainFrameTarget = target; }
CommandTarget* mainFrameCommandTarget() { return theMainFrameTarget; }

QMenu* buildMenu(const MenuItem& popup, CommandTarget* target, QWidget* parent) {
  auto* menu = new QMenu(ui::qt::toQString(popup.text), parent);
  fill(menu, popup, target->weak());
  return menu;
}

void appendMenuItems(QMenu* menu, const MenuItem& popup, CommandTarget* target) {
  if (menu != nullptr && target != nullptr) fill(menu, popup, target->weak(), false);
}

QMenu* showPopupMenu(const MenuItem* popup, QPoint screen, CommandTarget* owner) {
  if (owner == nullptr) owner = mainFrameCommandTarget();
  if (popup == nullptr || popup->kind != MenuItem::Kind::Popup || owner == nullptr) return nullptr;
  QMenu* menu = buildMenu(*popup, owner);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(screen);
  return menu;
}

QMenu* showMainMenuPopup(int32_t number, std::optional<QPoint> screen, CommandTarget* owner) {
  return showPopupMenu(mainSubMenu(number), screen.value_or(QCursor::pos()), owner);
}

}  // namespace tamrix::gui
