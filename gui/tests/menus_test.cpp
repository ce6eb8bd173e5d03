// Menus from resource tables: the resource text read into bars and popups
// (with its errors by line), the main menu's popups by number, and popups
// shown at a point whose commands reach their owner later, queued, with
// states asked of the owner before they show.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/menus/menu_table.h"
#include "gui/menus/popup_menu.h"
#include "gui/testing/menu_letters.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::resources {
extern const char kMainMenuText[];
extern const char kViewMenusText[];
}  // namespace tamrix::resources

namespace tamrix::gui {
namespace {

constexpr std::string_view kMenus =
    "# the test's two collections\r\n"
    "MENU\tViewMenu1\r\n"
    "\tPOPUP\t&View\r\n"
    "\t\tITEM\t101\t&Spreadsheet\r\n"
    "\t\tITEM\t102\t&Graph\r\n"
    "\r\n"
    "\t\tSEPARATOR\r\n"
    "\t\tPOPUP\t&More\r\n"
    "\t\t\tITEM\t103\tS&tatistics\r\n"
    "\t\tITEM\t104\t&Label\r\n"
    "\tPOPUP\tFilled when opened\r\n"
    "MENU\tViewMenu2\n"
    "\tPOPUP\tSecond bar\n"
    "\t\tITEM\t201\tOne\n";

// Registered again by each test that reads them: other tests of the run
// register the program's own collections under the same names.
bool registerTestMenus() { return registerMenuResource(kMenus).empty(); }

TEST(MenuResource, ReadsNestedPopups) {
  const MenuResource resource = parseMenuResource(kMenus);
  ASSERT_EQ(resource.error, "");
  ASSERT_EQ(resource.bars.size(), 2U);
  const MenuItem& view = resource.bars[0].popups.at(0);
  EXPECT_EQ(view.text, "&View");
  ASSERT_EQ(view.items.size(), 5U);
  EXPECT_EQ(view.items[1].command, 102);
  EXPECT_EQ(view.items[2].kind, MenuItem::Kind::Separator);
  EXPECT_EQ(view.items[3].kind, MenuItem::Kind::Popup);
  ASSERT_EQ(view.items[3].items.size(), 1U);
  EXPECT_EQ(view.items[3].items[0].text, "S&tatistics");
  // After the nested popup the entries go back to the outer one.
  EXPECT_EQ(view.items[4].command, 104);
  EXPECT_TRUE(resource.bars[0].popups.at(1).items.empty());
}

TEST(MenuResource, ErrorsNameTheLineAndRegisterNothing) {
  const struct {
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {"\tPOPUP\tP", "menu resource line 1: an entry before any MENU"},
      {"POPUP\tP", "menu resource line 1: only MENU starts at the left margin"},
      {"MENU", "menu resource line 1: MENU takes one name"},
      {"MENU\tA\n\t\tITEM\t1\tx", "menu resource line 2: indented deeper than the popup it belongs to"},
      {"MENU\tA\n\tITEM\t1\tx", "menu resource line 2: a menu bar holds only popups"},
      {"MENU\tA\n\tPOPUP\tP\n\t\tITEM\t0\tx",
       "menu resource line 3: the command number is not a positive integer"},
      {"MENU\tA\n\tPOPUP\tP\n\t\tITEM\t12a\tx",
       "menu resource line 3: the command number is not a positive integer"},
      {"MENU\tA\n\tPOPUP\tP\n\t\tITEM\t-4\tx",
       "menu resource line 3: the command number is not a positive integer"},
      {"MENU\tA\n\tPOPUP\tP\n\t\tITEM\t4", "menu resource line 3: ITEM takes a command number and a text"},
      {"MENU\tA\n\tPOPUP\tP\n\t\tBREAK", "menu resource line 3: unknown entry \"BREAK\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const MenuResource resource = parseMenuResource(c.text);
    EXPECT_EQ(resource.error, c.error);
    EXPECT_TRUE(resource.bars.empty());
  }
  EXPECT_NE(registerMenuResource("MENU\tBroken\n\tPOPUP\tP\n\t\tNOPE"), "");
  EXPECT_EQ(findMenuBar("Broken"), nullptr);
}

TEST(MenuResource, MainMenuPopupsByNumber) {
  ASSERT_TRUE(registerTestMenus());
  ASSERT_NE(mainSubMenu(0), nullptr);
  EXPECT_EQ(mainSubMenu(0)->text, "&View");
  EXPECT_EQ(mainSubMenu(1)->text, "Filled when opened");
  ASSERT_NE(mainSubMenu(128), nullptr);
  EXPECT_EQ(mainSubMenu(128)->text, "Second bar");
  for (const int32_t missing : {-1, 2, 127, 129}) EXPECT_EQ(mainSubMenu(missing), nullptr) << missing;
}

class RecordingTarget : public CommandTarget {
 public:
  void onCommand(int32_t id) override { received.push_back(id); }
  std::optional<CommandState> commandState(int32_t id) const override {
    const auto it = states.find(id);
    if (it == states.end()) return std::nullopt;
    return it->second;
  }
  std::vector<int32_t> received;
  std::map<int32_t, CommandState> states;
};

// Closes a shown popup; it deletes itself.
void closeAndCheckDeleted(QMenu* menu) {
  const QPointer<QMenu> watch(menu);
  menu->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
}

QAction* actionFor(QMenu* menu, int32_t id) {
  for (QAction* action : menu->actions()) {
    if (action->menu() == nullptr && !action->isSeparator() && action->data().toInt() == id) return action;
  }
  return nullptr;
}

TEST(PopupMenus, CommandsArriveLaterAtTheOwnerWithItsStates) {
  ASSERT_TRUE(registerTestMenus());
  RecordingTarget target;
  target.states[101] = {true, true};
  target.states[102] = {false, false};
  QMenu* menu = showMainMenuPopup(0, QPoint(40, 40), &target);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 5);
  EXPECT_EQ(ui::qt::fromQString(menu->actions()[0]->text()), "&Spreadsheet");
  EXPECT_TRUE(menu->actions()[2]->isSeparator());
  QMenu* more = menu->actions()[3]->menu();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(ui::qt::fromQString(more->title()), "&More");

  EXPECT_TRUE(actionFor(menu, 101)->isChecked());
  EXPECT_FALSE(actionFor(menu, 102)->isEnabled());
  // A command the owner has no state for is not disabled.
  EXPECT_TRUE(actionFor(menu, 104)->isEnabled());
  EXPECT_TRUE(actionFor(more, 103)->isEnabled());

  // The states are asked again when a submenu is about to show.
  target.states[103] = {false, false};
  Q_EMIT more->aboutToShow();
  EXPECT_FALSE(actionFor(more, 103)->isEnabled());

  // A disabled command does not fire.
  actionFor(more, 103)->trigger();
  actionFor(menu, 104)->trigger();
  actionFor(menu, 101)->trigger();
  EXPECT_TRUE(target.received.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(target.received, (std::vector<int32_t>{104, 101}));
  closeAndCheckDeleted(menu);
}

TEST(PopupMenus, WithoutAnOwnerTheMainFrameGetsTheCommand) {
  ASSERT_TRUE(registerTestMenus());
  EXPECT_EQ(showMainMenuPopup(128, QPoint(0, 0), nullptr), nullptr);  // nobody to receive it
  RecordingTarget frame;
  setMainFrameCommandTarget(&frame);
  QMenu* menu = showMainMenuPopup(128, std::nullopt, nullptr);
  ASSERT_NE(menu, nullptr);
  actionFor(menu, 201)->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.received, std::vector<int32_t>{201});
  closeAndCheckDeleted(menu);
  setMainFrameCommandTarget(nullptr);
  EXPECT_EQ(showMainMenuPopup(5, std::nullopt, &frame), nullptr);  // no such popup
}

TEST(PopupMenus, ACommandForAnOwnerGoneMeanwhileIsDropped) {
  ASSERT_TRUE(registerTestMenus());
  QMenu* menu = nullptr;
  {
    RecordingTarget target;
    menu = showMainMenuPopup(0, QPoint(10, 10), &target);
    ASSERT_NE(menu, nullptr);
    actionFor(menu, 101)->trigger();
  }
  // Neither the queued command nor the menu's state refresh reaches it.
  QCoreApplication::processEvents();
  Q_EMIT menu->aboutToShow();
  actionFor(menu, 104)->trigger();
  QCoreApplication::processEvents();
  closeAndCheckDeleted(menu);
}

// Within one menu each letter chooses one entry: the program's menu tables
// (the main menu, the object windows' View, Proc and context menus) give
// none twice; "&&" is no letter, and case does not tell letters apart.
TEST(MenuResource, EachMenuGivesALetterOnce) {
  const std::vector<std::string> planted = testing::repeatedMenuLetters(
      "MENU\tPlanted\n"
      "\tPOPUP\tDB\n"
      "\t\tITEM\t1\t&Paste\n"
      "\t\tITEM\t2\t&paste Special...\n"
      "\t\tITEM\t3\tR && &D\n"
      "\t\tPOPUP\t&Show\n"
      "\t\t\tITEM\t4\t&All\n"
      "\t\t\tITEM\t5\tT&ables\n"
      "\t\tITEM\t6\t&Delete\n");
  EXPECT_EQ(planted, (std::vector<std::string>{"Planted > DB > &Show: Alt+A: &All T&ables",
                                               "Planted > DB: Alt+D: R && &D &Delete",
                                               "Planted > DB: Alt+P: &Paste &paste Special..."}));
  for (const char* resource : {resources::kMainMenuText, resources::kViewMenusText}) {
    const std::vector<std::string> repeats = testing::repeatedMenuLetters(resource);
    std::string all;
    for (const std::string& line : repeats) all += line + "\n";
    EXPECT_TRUE(repeats.empty()) << all;
  }
}

}  // namespace
}  // namespace tamrix::gui
