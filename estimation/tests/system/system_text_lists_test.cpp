// Systems made from lists of variables: the generated text for a table of
// lists (constants common and per equation, regressor forms, AR terms,
// transformations, instruments, group expansion), a name that is no object,
// and the "Make System" dialog loop and confirmation answered by script.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "estimation/pool/pool_dialogs.h"
#include "estimation/pool/pool_eq_tran.h"
#include "estimation/system/system.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// Builds systems from lists of variables and compares the text they hold, character by character
// in most checks. The workfile member exists before SetUp runs, so the command lines there can
// fill its page with the series and the group that the lists name. The first two tests call the
// text generator directly with a filled record. The last goes through the dialog and the rebuild
// of an existing system, with a scripted backend whose answers must be queued before the call that
// asks for them.
class SystemTextListsTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerSystemCommands();
    for (const char* line :
         {"series y1 = @trend", "series y2 = @trend ^ 2", "series y3 = @trend + 1",
          "series x = @sqrt(@trend)", "series w = @trend ^ 0.3", "series z = @trend * 3", "group gx x w"})
      run(line);
    // run() returns nothing, so a command that failed shows up here, through the thread's error
    // code. A fatal failure in SetUp keeps the test body from running on a half-filled page.
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  static void run(const char* text) {
    vstring line(text);
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  // The last line gets its line end too, and an empty entry becomes a blank line: {"A", ""} gives
  // "A\r\n\r\n".
  static std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
  }
  testing::CreatedWorkfile page_{"a 1990 2000"};
  // Gives null both for a missing object and for one of another type, as dynamic_cast passes null
  // through. It also clears the thread error, so a test has to check the error code of an earlier
  // call before it looks up a system.
  static System* systemNamed(const char* name) {
    nobject* o = currentPage()->findObject(vstring(name), 0, false);
    threadErrorClear();
    return dynamic_cast<System*>(o);
  }
};

TEST_F(SystemTextListsTest, GeneratedTextForEachKindOfList) {
  struct Case {
    const char* name;
    const char* dependents;
    const char* common;
    const char* cross;
    const char* commonInst;
    const char* crossInst;
    int32_t transform;
    std::vector<std::string> equations;
    // The two header lines have defaults, so a case without instruments can leave them out of its
    // initializer.
    const char* stacked = "@STACKINST";
    const char* inst = "@INST";
  };
  // A shared coefficient gets its number in the first equation and keeps it, while an equation's
  // own terms take the next free one. With common "c x ar(1)" and own "w ar(2)", the first
  // equation uses 1 and 2 for the shared regressors, 3 for W, then 4 and 5 for the AR terms, which
  // follow the regressors in brackets. The second reuses 1, 2 and 4 and takes 6 for W and 7 for
  // AR(2). In the case with two constants the own one is written first, so the shared one is C(2).
  const std::vector<Case> cases = {
      {"a constant each", "y1 y2 y3", "", "c", "", "", 0, {"Y1 = C(1)", "Y2 = C(2)", "Y3 = C(3)"}},
      {"own constant then the shared one",
       "y1 y2",
       "c",
       "c",
       "",
       "",
       0,
       {"Y1 = C(1) + C(2)", "Y2 = C(3) + C(2)"}},
      {"regressor forms",
       "y1",
       "",
       "(x-1) x-1 log(x) -x",
       "",
       "",
       0,
       {"Y1 = C(1)*(X-1) + C(2)*(X-1) + C(3)*LOG(X) + C(4)*-X"}},
      {"common and own AR terms",
       "y1 y2",
       "c x ar(1)",
       "w ar(2)",
       "",
       "",
       0,
       {"Y1 = C(1) + C(2)*X + C(3)*W + [AR(1)=C(4), AR(2)=C(5)]",
        "Y2 = C(1) + C(2)*X + C(6)*W + [AR(1)=C(4), AR(2)=C(7)]"}},
      {"the example of the logarithmic differences",
       "y1 y2",
       "c x",
       "w ar(1)",
       "",
       "",
       3,
       {"DLOG(Y1) = C(1) + C(2)*X + C(3)*W + [AR(1)=C(4)]",
        "DLOG(Y2) = C(1) + C(2)*X + C(5)*W + [AR(1)=C(6)]"}},
      {"annual percentage change", "y1", "", "c", "", "", 6, {"@PCHY(Y1) = C(1)"}},
      {"an unknown code writes nothing", "y1", "", "c", "", "", 9, {"Y1 = C(1)"}},
      {"instruments",
       "y1",
       "c",
       "x",
       "z w",
       "x",
       0,
       {"Y1 = C(1) + C(2)*X"},
       "@STACKINST (Z,*) (W,*)",
       "@INST X"},
      {"a group's members", "y1", "gx", "", "", "", 0, {"Y1 = C(1)*X + C(2)*W"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoolEqTran record;
    record.dependentVariables = c.dependents;
    record.commonRegressors = c.common;
    record.crossSectionRegressors = c.cross;
    record.commonInstruments = c.commonInst;
    record.crossSectionInstruments = c.crossInst;
    record.dependentTransform = c.transform;
    const std::unique_ptr<TextObject> text = systemTextFromLists(record);
    ASSERT_NE(text, nullptr);
    // Both header lines and all equations are followed by a blank line, the last equation
    // included.
    std::vector<std::string> lines = {c.stacked, "", c.inst, ""};
    for (const std::string& e : c.equations) {
      lines.push_back(e);
      lines.emplace_back();
    }
    EXPECT_EQ(std::string(text->view()), joined(lines));
  }
  PoolEqTran named;
  named.dependentVariables = "y1";
  named.crossSectionRegressors = "c x";
  // Another coefficient name changes the names of the coefficients, while the "c" in the list
  // still means the constant. The line end in the searched text proves that nothing follows the
  // last term.
  named.coefficientName = "B";
  const std::unique_ptr<TextObject> text = systemTextFromLists(named);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text->view()).find("Y1 = B(1) + B(2)*X\r\n"), std::string::npos);
}

TEST_F(SystemTextListsTest, ANameThatIsNoObjectStopsTheText) {
  PoolEqTran record;
  record.dependentVariables = "y1";
  record.crossSectionRegressors = "c nosuch";
  EXPECT_EQ(systemTextFromLists(record), nullptr);
  EXPECT_NE(currentThreadErrorCode(), 0);
}

TEST_F(SystemTextListsTest, TheDialogAsksAgainUntilValidAndCancelStopsSilently) {
  using namespace pooldlg;
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  // The raw pointer is taken before the move hands the backend over. It stays usable until the
  // previous backend is put back at the end.
  ui::ScriptedUiBackend* backend = scripted.get();
  auto previous = ui::installUiBackend(std::move(scripted));
  const bool runningBefore = commandProcessorState().programRunning;
  // The dialog and the question come up outside a program, so the flag is cleared here and its old
  // value restored at the end.
  commandProcessorState().programRunning = false;
  run("group gy y1 y2 y3");
  auto* group = dynamic_cast<series_list*>(currentPage()->findObject(vstring("GY"), 0, false));
  ASSERT_NE(group, nullptr);
  const std::vector<vstring> options = {vstring("name=made")};

  // No arguments outside a program: the dialog, first with every regressor
  // list emptied (refused and asked again), then with the constant back.
  ui::DialogValues emptied;
  emptied.setText(kSysCross, "");
  ui::DialogValues constant;
  constant.setText(kSysCross, "c");
  backend->expectDialog(kToSystemTemplate, ui::kAnswerOk, emptied);
  backend->expectDialog(kToSystemTemplate, ui::kAnswerOk, constant);
  makeSystemFromGroup(*group, "y1 y2 y3", options, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // This must stop the test on a wrong count, since the next lines index into the requests.
  ASSERT_EQ(backend->dialogRequests().size(), 2U);
  EXPECT_EQ(backend->dialogRequests()[0].values.text(kSysCross), "C");
  EXPECT_EQ(backend->dialogRequests()[0].values.number(kSeriesMode), 1);
  // The refusal is reported as status text and leaves the error code at zero, so the texts are
  // searched for it.
  bool reported = false;
  for (const std::string& s : backend->statusTexts())
    reported = reported || s == "Invalid system equation specification";
  EXPECT_TRUE(reported);
  System* made = systemNamed("MADE");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::string(made->view()),
            joined({"@STACKINST", "", "@INST", "", "Y1 = C(1)", "", "Y2 = C(2)", "", "Y3 = C(3)", ""}));

  // Cancel: the silent stop, and nothing made.
  backend->expectDialog(kToSystemTemplate, ui::kAnswerCancel);
  const std::vector<vstring> other = {vstring("name=other")};
  makeSystemFromGroup(*group, "y1 y2 y3", other, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 999);
  threadErrorClear();
  EXPECT_EQ(systemNamed("OTHER"), nullptr);

  // Rebuilding outside a program asks before the text and estimates go:
  // No keeps the text, Yes replaces it.
  const std::string before(made->view());
  backend->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);
  const std::string args = "y1 @eqreg c x";
  made->rebuildTextFromLists(&args, {});
  EXPECT_EQ(std::string(made->view()), before);
  backend->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  made->rebuildTextFromLists(&args, {});
  // After a rebuild the separating lines hold one space, unlike the empty ones of a newly made
  // system.
  EXPECT_EQ(std::string(made->view()), joined({"@STACKINST", " ", "@INST", " ", "Y1 = C(1) + C(2)*X", " "}));
  EXPECT_TRUE(backend->unexpectedMessages().empty());
  // No answer may be left over, which proves that both questions were really asked.
  EXPECT_EQ(backend->pendingAnswers(), 0U);
  commandProcessorState().programRunning = runningBefore;
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix
