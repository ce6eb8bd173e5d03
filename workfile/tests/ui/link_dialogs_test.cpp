// The link dialogs offscreen: "Link Management" opened over selected
// objects lists them and breaks them, with its closing message; UNLINK typed
// outside a program asks "Break Links", whose Cancel leaves every link.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <vector>

#include "app/ui/window_services.h"
#include "data/series/series.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/ui/link_dialogs.h"

namespace tamrix {
namespace {

namespace l = linkmanage;
using gui::ModalWindow;

// Looks a name up on the active page in capitals, so the tests may write it in lower case. The
// result is null when there is no such object. Clearing the error afterwards keeps a failed search
// from disturbing the next command, but it also drops any error that was pending before the call.
nobject* named(const char* name) {
  vstring upper(name);
  upper.upperCaseAll();
  nobject* o = activePage()->findObject(upper, 0, false);
  threadErrorClear();
  return o;
}

class LinkDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    installWindowServices();
    // The order matters: z has to exist on the page quarters before lk can be linked to it, and
    // pageselect goes back to main so that x, twice and lk are made there, where the tests look
    // for them.
    for (const char* line :
         {"pagecreate(page=quarters) q 2000 2004", "series z = 1", "pageselect main", "series x = @trend",
          "frml twice = x * 2", "link lk", "do_ lk.linkto quarters\\z"}) {
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    }
  }
  void TearDown() override {
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(script_.unexpected().empty()) << script_.unexpected().front();
    EXPECT_EQ(script_.pending(), 0u) << "dialogs the test expected did not come";
    threadErrorClear();
  }

  // Members are built in this order and destroyed in reverse, so the scripted answers are in place
  // before the workfile is created and until after it is gone.
  testing::ScopedScriptedUi ui_;
  gui::ScriptedDialogs script_;
  testing::CreatedWorkfile book_{"a 2000 2004", "main"};
};

TEST_F(LinkDialogs, ManageDialogListsTheSelectionAndBreaksIt) {
  nobject* formula = named("twice");
  nobject* plain = named("x");
  ASSERT_NE(formula, nullptr);
  std::vector<nobject*> selection{formula, plain};
  // The function runs while the dialog is open, before the Break button is pressed. An ASSERT that
  // fails in it leaves only this function, not the test.
  script_.expect({"LINK_MANAGE", {}, l::kBreak, [](ModalWindow& d) {
                    const auto* listed = qobject_cast<const QAbstractButton*>(d.item(l::kListed));
                    ASSERT_NE(listed, nullptr);
                    EXPECT_TRUE(listed->isChecked()) << "selected links make a list";
                    EXPECT_EQ(d.itemText(l::kNames), "TWICE") << "plain series are not links";
                    EXPECT_TRUE(d.item(l::kNames)->isEnabled());
                    // Choosing the current page turns the name list off. The list is then chosen
                    // again, so that Break works on the names and not on the page.
                    ASSERT_TRUE(d.fillItem(l::kCurrentPage, "1"));
                    EXPECT_FALSE(d.item(l::kNames)->isEnabled());
                    ASSERT_TRUE(d.fillItem(l::kListed, "1"));
                    ASSERT_TRUE(d.fillItem(l::kLinkObjects, "0"));
                  }});
  ui_->expectMessage("MSG_EXCLAMATION", ui::kAnswerOk);
  openLinkManageDialog(selection);
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_EQ(ui_->shownMessages().back().text, "Break Links Complete");
  // Changing x shows whether twice still follows it. At index 1 @trend was 1, so the kept value is
  // 1 x 2 = 2; a live formula would now give 200.
  ASSERT_EQ(testing::runCommandLine("series x = 100"), 0);
  EXPECT_EQ(dynamic_cast<series*>(named("twice"))->valueAt(1), 2) << "the formula is broken";
  EXPECT_EQ(named("lk")->typeCode(), typecode::kLink) << "the link was not listed";
}

TEST_F(LinkDialogs, UnlinkAsksAndCancelKeepsTheLinks) {
  // The third entry is the button that answers the dialog: 2 cancels here, and 1 is OK in the
  // second round. A cancelled UNLINK still returns 0, so only the type of lk shows that nothing
  // was broken.
  script_.expect({"WF_UNLINK", {}, 2, [](ModalWindow& d) {
                    EXPECT_EQ(d.windowTitle().toStdString(), "Break Links");
                    EXPECT_EQ(d.itemText(l::kUnlinkNames), "LK") << "every link of the page";
                    EXPECT_FALSE(d.item(l::kConvert)->isEnabled());
                  }});
  ASSERT_EQ(testing::runCommandLine("unlink"), 0);
  EXPECT_EQ(named("lk")->typeCode(), typecode::kLink);
  script_.expect({"WF_UNLINK", {}, 1});
  ASSERT_EQ(testing::runCommandLine("unlink"), 0);
  // lk is looked up again by name and no earlier pointer is used, so the check holds even if
  // breaking the link puts a new object under that name.
  EXPECT_EQ(named("lk")->typeCode(), typecode::kSeries) << "OK breaks every link";
  EXPECT_EQ(dynamic_cast<series*>(named("twice"))->kind(), serieskind::kFormula) << "formulas stay";
}

}  // namespace
}  // namespace tamrix
