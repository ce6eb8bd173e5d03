// A day's work by mouse in the main frame offscreen: the questions asked
// when a window replaces another lose nothing and crash nothing, Close All
// Objects keeps the workfiles, the VAR is made and read through its
// dialogs, views that cannot be drawn say so in their pane, and the test
// dialogs ask what their tests need.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <string_view>
#include <vector>

#include "app/tests/ui/typed_session.h"
#include "app/ui/status_bar.h"
#include "estimation/var/ui/var_spec_sheet.h"
#include "gui/dialogs/object_name_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/base_window.h"
#include "gui/windows/nob_window.h"
#include "lang/command/command_processor.h"
#include "objects/nobject.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

namespace cmd = gui::menucommand;

class DayByMouseTest : public TypedSessionTest {
 protected:
  // The untitled windows, by type code of what they show.
  static std::vector<int32_t> untitledShown() {
    std::vector<int32_t> codes;
    for (gui::TBaseWindow* w : gui::openWindows())
      if (nobject* o = w->namedObject(); o != nullptr && !o->hasName() && o->typeCode() != typecode::kWorkfile)
        codes.push_back(o->typeCode());
    return codes;
  }
  // A typed line, or "new N": Object > New Object of the type N of the
  // dialog's list, left untitled.
  void make(std::string_view line) {
    if (!line.starts_with("new ")) {
      type(std::string(line).c_str());
      return;
    }
    ui::DialogValues answers;
    answers.setNumber(332, std::stoi(std::string(line.substr(4))));
    answers.setText(333, "Untitled");
    ui_->expectDialog("OBJ_NEW", ui::kAnswerOk, answers);
    frame_->onCommand(cmd::kNewObject);
    QCoreApplication::processEvents();
  }
  void twoSeries() {
    type("wfcreate(wf=day) q 1990 2010");
    type("series y1 = nrnd");
    type("series y2 = 0.5*y1(-1) + nrnd");
  }
  gui::ScriptedDialogs dialogs_;
};

TEST_F(DayByMouseTest, AnUntitledVarBesideAnUntitledEquationAsksNothing) {
  twoSeries();
  type("ls y1 c y2");
  ASSERT_EQ(untitledShown(), (std::vector<int32_t>{typecode::kEquation}));
  dialogs_.expect({varsheet::kCaption, {{varsheet::kEndogenous, "y1 y2"}}, 1});
  frame_->onCommand(cmd::kEstimateVar);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs_.unexpected().empty()) << dialogs_.unexpected().front();
  EXPECT_EQ(untitledShown(), (std::vector<int32_t>{typecode::kEquation, typecode::kVar}));
}

// Each class of object a command makes without a name: the untitled window
// of its class asks before it goes. Yes replaces it, No keeps it beside the
// new one, Cancel keeps it and the new one does not open; nothing of
// another class asks.
struct UntitledCase {
  const char* what;
  const char* first;
  const char* second;
  int32_t typeCode;
};

TEST_F(DayByMouseTest, EveryUntitledQuestionKeepsWhatItIsToldAndHasCancel) {
  // Each kind keeps one untitled window (graphs and tables keep many by
  // default).
  for (UntitledWindowRule& rule : globalSettings().untitledWindows) rule.oneUntitled = 1;
  twoSeries();
  type("equation named.ls y1 c y2");
  const UntitledCase cases[] = {
      {"equation", "ls y1 c y2", "ls y2 c y1", typecode::kEquation},
      {"table", "freeze y1.stats", "freeze y2.stats", typecode::kTable},
      {"graph", "line y1", "line y2", typecode::kGraphVariant},
      {"group", "show y1 y2", "show y2 y1", typecode::kGroup},
      {"system", "new 17", "new 17", typecode::kSystem},
      {"VAR", "varest 1 2 y1 y2", "varest 1 1 y1 y2", typecode::kVar},
      {"model", "named.makemodel", "named.makemodel", typecode::kModel},
  };
  for (const UntitledCase& c : cases) {
    for (const int32_t answer : {ui::kAnswerYes, ui::kAnswerNo, ui::kAnswerCancel}) {
      SCOPED_TRACE(std::string(c.what) + " answered " + std::to_string(answer));
      make(c.first);
      const std::vector<int32_t> one{c.typeCode};
      ASSERT_EQ(untitledShown(), one) << c.first;
      std::string asked;
      dialogs_.expect({std::string(gui::kUntitledTemplate), {}, answer, [&asked](gui::ModalWindow& dialog) {
                         asked = dialog.itemText(gui::kUntitledText);
                       }});
      make(c.second);
      EXPECT_EQ(dialogs_.pending(), 0u) << "the question came";
      EXPECT_NE(asked.find("Delete Untitled "), std::string::npos) << asked;
      const std::vector<int32_t> two{c.typeCode, c.typeCode};
      EXPECT_EQ(untitledShown(), answer == ui::kAnswerNo ? two : one);
      // The windows go without a question, as a program closes them.
      const std::vector<gui::TBaseWindow*> open(gui::openWindows().begin(), gui::openWindows().end());
      for (gui::TBaseWindow* w : open)
        if (nobject* o = w->namedObject(); o != nullptr && !o->hasName() && o->typeCode() != typecode::kWorkfile)
          w->closeWindow();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  EXPECT_TRUE(dialogs_.unexpected().empty()) << dialogs_.unexpected().front();
}

// A line issued from an untitled window that makes another object of its
// class (FREEZE from a frozen table's window): the window whose object the
// line works on stays, unasked, beside the new one.
TEST_F(DayByMouseTest, AWindowStaysWhileALineWorksOnItsObject) {
  for (UntitledWindowRule& rule : globalSettings().untitledWindows) rule.oneUntitled = 1;
  twoSeries();
  type("freeze y1.stats");
  ASSERT_EQ(untitledShown(), (std::vector<int32_t>{typecode::kTable}));
  gui::TBaseWindow* first = nullptr;
  for (gui::TBaseWindow* w : gui::openWindows())
    if (nobject* o = w->namedObject(); o != nullptr && o->typeCode() == typecode::kTable) first = w;
  ASSERT_NE(first, nullptr);
  executeCommandTextForWindow("freeze", first, true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs_.seen().empty()) << dialogs_.seen().front();
  EXPECT_EQ(untitledShown(), (std::vector<int32_t>{typecode::kTable, typecode::kTable}));
}

// Window > Close All Objects: the object windows go, with the question for
// the untitled ones, and the workfile stays open, unasked, with its window;
// Close All closes it too, and the status line then names none.
TEST_F(DayByMouseTest, CloseAllObjectsKeepsTheWorkfile) {
  twoSeries();
  type("show y1");
  type("ls y1 c y2");
  workbook* book = activeWorkbook();
  ASSERT_NE(book, nullptr);
  dialogs_.expect({std::string(gui::kUntitledAllTemplate), {}, ui::kAnswerYes});
  frame_->onCommand(cmd::kCloseAllObjects);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_.pending(), 0u);
  EXPECT_TRUE(ui_->unexpectedMessages().empty()) << ui_->unexpectedMessages().front().text;
  EXPECT_EQ(windowOf("Y1"), nullptr);
  EXPECT_TRUE(untitledShown().empty());
  ASSERT_EQ(openWorkbooks().size(), 1u);
  EXPECT_EQ(activeWorkbook(), book);
  EXPECT_NE(gui::findWorkfileWindow(*book), nullptr);
  frame_->statusLine()->refreshPanes();
  EXPECT_EQ(frame_->statusLine()->paneTexts()[2], "WF = day");

  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerNo);
  frame_->onCommand(cmd::kCloseAll);
  QCoreApplication::processEvents();
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
  EXPECT_TRUE(openWorkbooks().empty());
  frame_->statusLine()->refreshPanes();
  EXPECT_EQ(frame_->statusLine()->paneTexts()[2], "WF = none");
}

}  // namespace
}  // namespace tamrix
