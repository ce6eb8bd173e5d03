// The View and Proc popups of the object classes against the classes' own
// words: every view or procedure an item asks for is one the class has.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/menus/menu_table.h"
#include "gui/windows/object_menus.h"
#include "objects/keywords/object_word_tables.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace resources {
extern const char kViewMenusText[];
}

namespace {

using gui::MenuItem;

void collectCommands(const MenuItem& popup, std::vector<int32_t>& out) {
  for (const MenuItem& item : popup.items) {
    if (item.kind == MenuItem::Kind::Popup) collectCommands(item, out);
    if (item.kind == MenuItem::Kind::Command) out.push_back(item.command);
  }
}

bool classHasCode(int32_t type, int32_t code) {
  // The views a group's window shows that no command word names: its
  // definition, the statistics of individual samples, and the equation, VAR
  // and factor made of its members.
  if (type == typecode::kGroup && (code == 2 || code == 9 || code == 15 || code == 16 || code == 21)) return true;
  // The VAR's endogenous graph, which its word ENDOG asks for with G.
  if (type == typecode::kVar && code == 8) return true;
  const KeywordRecord* words = objectWordTables(type).commands;
  for (const KeywordRecord* r = words; r != nullptr && r->text != nullptr; ++r)
    if (r->id == code) return true;
  return false;
}

// The code an item asks the class for; -1 for window commands (estimate,
// forecast, the graph's edit commands) and the views every window has (the
// label, the graph dialogs).
int32_t askedCode(int32_t id) {
  if (id == 1052 || id == 1053 || id == 2199) return -1;
  if (id >= 1000 && id <= 1080) return id - 1000;
  if (id >= gui::objectmenu::kFirstView && id <= gui::objectmenu::kLastProcedure) return id - gui::objectmenu::kBase;
  return -1;
}

TEST(ObjectMenus, EveryItemAsksForAViewOrProcedureOfItsClass) {
  ASSERT_TRUE(gui::registerMenuResource(resources::kViewMenusText).empty());
  using namespace typecode;
  for (const int32_t type : {kSeries, kAlpha, kGroup, kMatrix, kEquation, kTable, kText, kGraph, kVar, kSystem, kModel,
                             kPool, kStateSpace, kLogLikelihood, kStringVector, kValueMap, kFactor, kScalar, kString}) {
    const gui::ObjectMenuNumbers numbers = gui::classMenuNumbers(type);
    const MenuItem* view = gui::mainSubMenu(numbers.view);
    const MenuItem* proc = gui::mainSubMenu(numbers.proc);
    ASSERT_NE(view, nullptr) << type;
    ASSERT_NE(proc, nullptr) << type;
    EXPECT_FALSE(view->items.empty()) << type;
    std::vector<int32_t> ids;
    collectCommands(*view, ids);
    const size_t views = ids.size();
    collectCommands(*proc, ids);
    for (size_t k = 0; k < ids.size(); ++k) {
      const int32_t code = askedCode(ids[k]);
      if (code < 0) continue;
      EXPECT_TRUE(classHasCode(type, code)) << "type " << type << " item " << ids[k];
      if (k < views) {
        EXPECT_LT(code, 200) << "a procedure on the View popup: type " << type << " item " << ids[k];
      }
    }
  }
  // The popups of an equation not estimated yet.
  for (const int32_t number : {28, 29}) {
    const MenuItem* popup = gui::mainSubMenu(number);
    ASSERT_NE(popup, nullptr);
    std::vector<int32_t> ids;
    collectCommands(*popup, ids);
    for (const int32_t id : ids)
      if (askedCode(id) >= 0) {
        EXPECT_TRUE(classHasCode(kEquation, askedCode(id))) << number << " item " << id;
      }
  }
  // Classes of their own sit in two collections; the views menu's popups by
  // the numbers the classes are known by.
  EXPECT_EQ(gui::classMenuNumbers(kScalar).view, 128);
  EXPECT_EQ(gui::mainSubMenu(128)->text, "Scalar View-128");
  EXPECT_EQ(gui::mainSubMenu(gui::classMenuNumbers(kValueMap).view)->text, "ValMap View-95");
  EXPECT_NE(gui::classMenuNumbers(kWorkfile).view, 0) << "not the series' View popup";
}

// The workfile's popups: the View items show the list or the statistics
// or act on the list, and the Proc
// items that ask for a view ask for one of the workbook's page dialogs.
TEST(ObjectMenus, TheWorkfilesPopupsAskForTheWorkbooksPageDialogs) {
  ASSERT_TRUE(gui::registerMenuResource(resources::kViewMenusText).empty());
  const gui::ObjectMenuNumbers numbers = gui::classMenuNumbers(typecode::kWorkfile);
  const MenuItem* view = gui::mainSubMenu(numbers.view);
  const MenuItem* proc = gui::mainSubMenu(numbers.proc);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(view->text, "Workfile View-68");
  EXPECT_EQ(proc->text, "Workfile Proc-77");
  std::vector<int32_t> ids;
  collectCommands(*view, ids);
  // Of the workbook's views the View popup shows the list (0) and the
  // statistics (15); its other items act on the list.
  std::vector<int32_t> shownViews;
  for (const int32_t id : ids)
    if (askedCode(id) >= 0) shownViews.push_back(askedCode(id));
  EXPECT_EQ(shownViews, (std::vector<int32_t>{0, 15}));
  ids.clear();
  collectCommands(*proc, ids);
  // PAGESTACK, PAGEUNSTACK, PAGECONTRACT, SORT, PAGEAPPEND, PAGERENAME,
  // PAGEDELETE, PAGECREATE, PAGECOPY, PAGELOAD, PAGECREATE(I), PAGECOPY(BYLINK).
  const std::vector<int32_t> dialogs = {11, 12, 13, 14, 16, 20, 21, 22, 23, 24, 25, 26};
  std::vector<int32_t> asked;
  for (const int32_t id : ids)
    if (askedCode(id) >= 0) asked.push_back(askedCode(id));
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, dialogs) << "each page dialog once";
}

}  // namespace
}  // namespace tamrix
