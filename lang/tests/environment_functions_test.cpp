#include "lang/program/environment_functions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/data_records.h"
#include "data/matrix/matrix.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/string/string_object.h"
#include "dataset/api/dataset_exports.h"
#include "lang/command/command_processor.h"
#include "lang/eval/string_functions.h"
#include "lang/program/program.h"
#include "lang/program/run_commands.h"
#include "lang/tests/function_call_support.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/user_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/external_connection.h"
#include "runtime/settings/settings.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/records/core_records.h"

namespace tamrix {
namespace {

class EnvironmentFunctionsTest : public testing::FunctionCallTest {
 protected:
  void SetUp() override {
    FunctionCallTest::SetUp();
    registerStringFunctions();
    registerEnvironmentFunctions();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
  }
  void TearDown() override {
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    programErrorCounter().resetRun();
    FunctionCallTest::TearDown();
  }

  // A workfile "BOOK" with an annual page A (2001-2005, series X = 1, NA, 3, 4, 5) and
  // an undated page B of 12 observations, B active.
  workbook* twoPageBook() {
    workbook* book =
        createPageFromSpec(nullptr, vstring("a 2001 2005"), vstring("A"), vstring("BOOK"), false, 0, nullptr);
    if (book == nullptr) return nullptr;
    series* x = series::constructNamed(vstring("X"), false, true, 0);
    for (int32_t i = 0; i < 5; ++i) (void)x->setValueAt(i, i == 1 ? NA : i + 1.0);
    Matrix::constructNamed(vstring("M"), 1, 1, true, true, true);
    if (createPageFromSpec(book, vstring("u 12"), vstring("B"), vstring(), false, 0, nullptr) == nullptr)
      return nullptr;
    return book;
  }

  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
};

TEST_F(EnvironmentFunctionsTest, WithoutAWorkfile) {
  ActivePageScope none(nullptr);
  expectRows({
      {"= @wfname", 0, NA, ""},
      {"= @wfpath", 20, NA, nullptr},
      {"= @pagename", 20, NA, nullptr},
      {"= @pagesmpl", 20, NA, nullptr},
      {"= @pagelist", 20, NA, nullptr},
      {"= @pagecount", 0, 0, nullptr},
      {"= @pageexist(\"a\")", 0, 0, nullptr},
      {"= @ispanel", 0, 0, nullptr},
      {"= @obsrange", 0, 0, nullptr},
      {"= @obssmpl", 0, 0, nullptr},
      {"= @isobject(\"x\")", 20, NA, nullptr},
      {"= @getthistype", 0, NA, "NONE"},
      {"= @active", 0, NA, ""},
      {"= @r2", 20, NA, nullptr},
  });
}

TEST_F(EnvironmentFunctionsTest, PagesOfTheActiveWorkfile) {
  workbook* book = twoPageBook();
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  expectRows({
      {"= @pagelist", 0, NA, " A B"},
      {"= @pagecount", 0, 2, nullptr},
      {"= @pagename", 0, NA, "B"},
      {"= @pageexist(\"a\")", 0, 1, nullptr},
      {"= @pageexist(\"c\")", 0, 0, nullptr},
      {"= @pageids", 0, NA, ""},
      {"= @obsrange", 0, 12, nullptr},
      {"= @obssmpl", 0, 12, nullptr},
      {"= @ispanel", 0, 0, nullptr},
      {"= @wfname", 0, NA, "BOOK"},
      {"= @isobject(\"x\", \"y\")", 216, NA, nullptr},
  });
  book->activatePage(book->pages().pageAt(0));
  expectRows({
      {"= @pagename", 0, NA, "A"},
      {"= @pagefreq", 0, NA, "A"},
      {"= @pageids", 0, NA, "@date"},
      {"= @obsrange", 0, 5, nullptr},
      {"= @isobject(\"x\")", 0, 1, nullptr},
      {"= @isobject(\"nothing\")", 0, 0, nullptr},
      {"= @elem(x, \"2003\")", 0, 3, nullptr},
      {"= @elem(x, 2005)", 0, 5, nullptr},
      {"= @elem(x, \"1990\")", 119, NA, nullptr},
      {"= @elem(m, \"2003\")", 601, NA, nullptr},
      {"= @elem(x, \"2003\", 1)", 216, NA, nullptr},
      {"= @elem(x, \"2002\")", 0, NA, nullptr},
      {"= x.@obs", 0, 4, nullptr},  // the data member of the object
      {"= @r2", 25, NA, nullptr},   // no equation in memory
  });
}

TEST_F(EnvironmentFunctionsTest, FilesFoldersAndVersion) {
  const std::filesystem::path file = testing::freshTestPath("there.txt");
  testing::writeFileBytes(file, "x");
  const std::string folder = testing::testRunDirectory().string();
  SettingsScope settings;
  globalSettings().tempFolder = folder;
  globalSettings().programFolder = folder + "/";
  expectRows({
      {("= @fileexist(\"" + file.string() + "\")").c_str(), 0, 1, nullptr},
      {("= @fileexist(\"" + folder + "/missing.txt\")").c_str(), 0, 0, nullptr},
      {("= @fileexist(\"" + folder + "\")").c_str(), 0, 0, nullptr},  // a folder is no file
      {"= @temppath", 0, NA, (folder + "/").c_str()},
      {"= @txpath", 0, NA, (folder + "/").c_str()},
      {"= @vernum", 0, 7.2, nullptr},
      {"= @verstr", 0, NA, "Tamrix Standard Edition"},
      {"= @runpath", 0, NA, ""},
      {"= @linepath", 0, NA, ""},
  });
}

TEST_F(EnvironmentFunctionsTest, ProgramStateOutsideAProgram) {
  expectRows({
      {"= @lasterrnum", 2006, NA, "@LASTERRNUM"},
      {"= @lasterrstr", 2006, NA, "@LASTERRSTR"},
      {"= @option(1)", 0, NA, ""},
      {"= @option(11)", 0, NA, ""},
      {"= @hasoption(\"fast\")", 0, 0, nullptr},
      {"= @equaloption(\"n\")", 0, NA, ""},
      {"= @option(1, 2)", 216, NA, nullptr},
  });
}

// A program run with RUN and its options reads them, its error counters
// and its last error.
TEST_F(EnvironmentFunctionsTest, ProgramStateInsideARun) {
  testing::TestPage page;
  registerProgramRunCommands();
  const std::filesystem::path path = testing::freshTestPath("opts.prg");
  testing::writeFileBytes(path,
                          "scalar hasfast = @hasoption(\"fast\")\n"
                          "string nval = @equaloption(\"n\")\n"
                          "string first = @option(1)\n"
                          "string eleventh = @option(11)\n"
                          "scalar bad = 1/0\n"
                          "scalar lastnum = @lasterrnum\n"
                          "scalar count = @errorcount\n"
                          "scalar most = @maxerrcount\n"
                          "string where = @linepath\n");
  // The options in parentheses after the name are the program's; those of
  // RUN itself set the error limit.
  vstring line(("run(4) " + path.string() + "(fast,n=5)").c_str());
  theCommandProcessor().dispatch(line, nullptr, false);
  threadErrorClear();
  const auto scalarOf = [&](const char* name) {
    auto* s = dynamic_cast<Scalar*>(page->findObject(vstring(name), 0, false));
    threadErrorClear();
    return s != nullptr ? s->value() : -999.0;
  };
  const auto textOf = [&](const char* name) {
    auto* s = dynamic_cast<StringObj*>(page->findObject(vstring(name), 0, false));
    threadErrorClear();
    return s != nullptr ? std::string(s->text().view()) : std::string("<none>");
  };
  EXPECT_EQ(scalarOf("HASFAST"), 1);
  EXPECT_EQ(textOf("NVAL"), "5");
  EXPECT_EQ(textOf("FIRST"), "FAST");
  EXPECT_EQ(textOf("ELEVENTH"), "");
  EXPECT_EQ(scalarOf("LASTNUM"), 66);  // the division by zero
  EXPECT_EQ(scalarOf("COUNT"), 1);
  EXPECT_EQ(scalarOf("MOST"), 4);
  EXPECT_EQ(textOf("WHERE"), path.parent_path().string() + "/");
}

TEST_F(EnvironmentFunctionsTest, ProgramDialogs) {
  testing::TestPage page;
  auto* k = new Scalar(2.0);
  ASSERT_TRUE(k->assignName(vstring("K"), true, true));
  auto* s = new StringObj(vstring("start"));
  ASSERT_TRUE(s->assignName(vstring("S"), true, true));

  // Headless: every dialog takes its default answer and leaves the choice.
  expectRows({
      {"= @uiprompt(\"hello\")", 0, ui::kAnswerOk, nullptr},
      {"= @uiprompt(\"go on?\", \"YN\")", 0, ui::kAnswerYes, nullptr},
      {"= @uiradio(k, \"pick\", \"a b c\")", 0, 0, nullptr},
      {"= @uiradio(s, \"pick\", \"a b c\")", 193, NA, nullptr},  // a string variable
      {"= @uiradio(k, \"pick\")", 215, NA, nullptr},
      {"= @uiedit(k, \"name?\")", 193, NA, nullptr},
  });
  EXPECT_EQ(k->value(), 2);
  EXPECT_EQ(std::string(s->text().view()), "start");

  namespace userdlg = ui::userdlg;
  auto backend = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend* user = backend.get();
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::move(backend));
  ui::DialogValues radio;
  radio.setNumber(userdlg::kFirstRadio, 2);
  user->expectDialog(userdlg::kRadioTemplate, ui::kAnswerOk, radio);
  ui::DialogValues edit;
  edit.setText(userdlg::kFirstEdit, "typed too long");
  user->expectDialog(userdlg::kEditTemplate, ui::kAnswerOk, edit);
  ui::DialogValues list;
  list.setNumber(userdlg::kFirstList, 0);
  user->expectDialog(userdlg::kListTemplate, ui::kAnswerCancel, list);
  user->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  expectRows({
      {"= @uiradio(k, \"pick\", \"a b c\")", 0, 0, nullptr},
      {"= @uiedit(s, \"name?\", 5)", 0, 0, nullptr},
      {"= @uilist(s, \"which?\", \"alpha beta\")", 0, 0, nullptr},
      {"= @uiprompt(\"go on?\", \"yn\")", 0, ui::kAnswerNo, nullptr},
  });
  ASSERT_EQ(user->dialogRequests().size(), 3u);
  EXPECT_EQ(user->dialogRequests()[0].values.number(userdlg::kFirstRadio), 1) << "starts at K - 1";
  EXPECT_EQ(user->dialogRequests()[1].values.text(userdlg::kFirstEdit), "start");
  ASSERT_NE(user->dialogRequests()[2].form, nullptr);
  EXPECT_EQ(user->dialogRequests()[2].form->items.at(0).words, (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(user->dialogRequests()[2].form->items.at(0).prompt, "which?");
  EXPECT_EQ(k->value(), 3) << "the chosen position plus 1";
  EXPECT_EQ(std::string(s->text().view()), "alpha")
      << "the edit cut to the maximum length, then the cancelled list wrote the word it stood at";
  EXPECT_EQ(user->pendingAnswers(), 0u);
  (void)ui::installUiBackend(std::move(previous));
}

// The items of @UIDIALOG, what the dialog is asked to show, and what goes
// back into the variables after OK and Cancel.
TEST_F(EnvironmentFunctionsTest, UserDialogItemsAndWriteBack) {
  namespace userdlg = ui::userdlg;
  testing::TestPage page;
  auto* tick = new Scalar(0.5);
  ASSERT_TRUE(tick->assignName(vstring("TICK"), true, true));
  auto* pick = new Scalar(7.0);
  ASSERT_TRUE(pick->assignName(vstring("PICK"), true, true));
  auto* name = new StringObj(vstring("abcdefghij"));
  ASSERT_TRUE(name->assignName(vstring("NAME"), true, true));
  auto* fruit = new StringObj(vstring("kiwi"));
  ASSERT_TRUE(fruit->assignName(vstring("FRUIT"), true, true));

  const auto texts = [](int32_t n) {
    std::string call = "= @uidialog(";
    for (int32_t i = 0; i < n; ++i) call += std::string(i > 0 ? ", " : "") + "\"text\", \"t" + std::to_string(i) + "\"";
    return call + ")";
  };
  const auto checks = [](int32_t n) {
    std::string call = "= @uidialog(";
    for (int32_t i = 0; i < n; ++i) call += std::string(i > 0 ? ", " : "") + "\"check\", tick, \"c\"";
    return call + ")";
  };
  expectRows({
      {texts(20).c_str(), 0, 0, nullptr},
      {texts(21).c_str(), 2133, NA, nullptr},  // past prompt 5249
      {checks(15).c_str(), 0, 0, nullptr},
      {checks(16).c_str(), 2133, NA, nullptr},  // past check 5354
      {"= @uidialog(\"slider\", tick, \"x\")", 2129, NA, nullptr},
      {"= @uidialog(\"check\", tick)", 2131, NA, nullptr},
      {"= @uidialog(\"check\", tick, 5)", 2131, NA, nullptr},
      {"= @uidialog(\"check\", name, \"x\")", 2130, NA, nullptr},
      {"= @uidialog(\"check\", 3, \"x\")", 2130, NA, nullptr},  // a number, not a variable
      {"= @uidialog(\"edit\", tick, \"x\")", 2130, NA, nullptr},
      {"= @uidialog(\"radio\", pick, \"p\", \"\")", 2132, NA, nullptr},
      {"= @uidialog(\"list\", pick, \"p\")", 2132, NA, nullptr},
      {"= @uidialog(\"text\", \"a\", \"edit\")", 2129, NA, nullptr},  // the arguments end inside the item
      {"= @uidialog(\"text\", \"a\", \"caption\")", 2129, NA, nullptr},
      {"= @uidialog(\"caption\", \"x\", \"text\")", 2131, NA, nullptr},
      {"= @uidialog(\"text\")", 215, NA, nullptr},
  });

  // The word that is no type is named behind the message.
  tick->setValue(0.5);
  {
    std::unique_ptr<ParseNode> tree = parse("= @uidialog(\"text\", \"a\", \"Slider\", tick)");
    ASSERT_NE(tree, nullptr);
    NodeValue v = tree->child(0)->evaluate();
    EXPECT_EQ(currentThreadErrorCode(), 2129);
    EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "Slider");
    threadErrorClear();
  }
  EXPECT_EQ(tick->value(), 0.5) << "a failed parse writes nothing back";

  auto backend = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend* user = backend.get();
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::move(backend));
  // 30 TEXT items are allowed; the 31st is too many.
  std::string thirtyOne = "= @uidialog(";
  for (int32_t i = 0; i < 31; ++i) {
    thirtyOne += std::string(i > 0 ? ", " : "") + (i < 15 ? "\"check\", tick, \"c\"" : "\"text\", \"t\"");
  }
  thirtyOne += ")";
  user->expectDialog(userdlg::kDialogTemplate, ui::kAnswerOk);
  user->expectDialog(userdlg::kEditTemplate, ui::kAnswerCancel);
  ui::DialogValues chosen;
  chosen.setNumber(userdlg::kFirstList, 2);
  user->expectDialog(userdlg::kDialogTemplate, ui::kAnswerCancel, chosen);
  expectRows({
      {"= @uidialog(\"caption\", \"Pick\", \"check\", tick, \"Tick me\", \"list\", pick, \"Which\", "
       "\"a b \"\"c d\"\"\", \"colbreak\", \"edit\", name, \"Name\", 4, \"radio\", pick, \"R\", \"x y\")",
       0, 0, nullptr},
      {thirtyOne.c_str(), 2133, NA, nullptr},
      {"= @uiedit(name, \"Name?\", 3)", 0, -1, nullptr},
      {"= @uidialog(\"list\", fruit, \"Fruit\", \"apple kiwi pear\")", 0, -1, nullptr},
  });
  ASSERT_EQ(user->dialogRequests().size(), 3u);
  const ui::DialogRequest& first = user->dialogRequests()[0];
  ASSERT_NE(first.form, nullptr);
  EXPECT_EQ(first.caption, "Pick");
  EXPECT_EQ(first.form->firstColumnItems, 2);
  ASSERT_EQ(first.form->items.size(), 4u);
  EXPECT_EQ(first.form->items[0].controlId, userdlg::kFirstCheck);
  EXPECT_EQ(first.form->items[1].controlId, userdlg::kFirstList);
  EXPECT_EQ(first.form->items[1].promptId, userdlg::kFirstPrompt);
  EXPECT_EQ(first.form->items[1].words, (std::vector<std::string>{"a", "b", "c d"}));
  EXPECT_EQ(first.form->items[2].maxLength, 4);
  EXPECT_EQ(first.form->items[2].promptId, userdlg::kFirstPrompt + 1);
  EXPECT_EQ(first.form->items[3].promptId, userdlg::kFirstGroup);
  EXPECT_EQ(first.values.number(userdlg::kFirstCheck), 1) << "0.5 starts ticked";
  EXPECT_EQ(first.values.number(userdlg::kFirstList), 6) << "PICK 7 starts past the words";
  EXPECT_EQ(first.values.text(userdlg::kFirstEdit), "abcd");
  EXPECT_EQ(tick->value(), 1) << "the tick goes back as 1 after OK";
  EXPECT_EQ(pick->value(), 7) << "the radio, written last, kept its position";
  EXPECT_EQ(std::string(name->text().view()), "abc") << "shortened to 4, then the cancelled edit of 3";
  EXPECT_EQ(std::string(fruit->text().view()), "kiwi") << "Cancel writes back the starting word, not the one scripted";
  EXPECT_EQ(user->dialogRequests()[2].values.number(userdlg::kFirstList), 1);
  EXPECT_EQ(user->pendingAnswers(), 0u);
  EXPECT_TRUE(user->unexpectedMessages().empty());
  (void)ui::installUiBackend(std::move(previous));
}

TEST_F(EnvironmentFunctionsTest, TableNamesOfWorkfilesAndForeignFiles) {
  registerDataObjectRecords();
  registerCoreRecordReaders();
  workbook* book = twoPageBook();
  ASSERT_NE(book, nullptr);
  const std::string saved = testing::freshTestPath("two pages.wf1").string();
  book->saveToFile(vstring(saved.c_str()));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::filesystem::path csv = testing::freshTestPath("sales.csv");
  testing::writeFileBytes(csv, "a,b\n1,2\n");
  const std::string folder = testing::testRunDirectory().string();
  workfile* before = activePage();
  const size_t openBefore = openWorkbooks().size();
  expectRows({
      {("= @tablenames(\"" + saved + "\")").c_str(), 0, NA, " A B"},
      {("= @tablenames(\"" + csv.string() + "\")").c_str(), 0, NA, "sales"},
      {("= @tablenames(\"" + folder + "/gone.csv\")").c_str(), 906, NA, nullptr},
      {("= @tablenames(\"" + folder + "/gone.wf1\")").c_str(), 9, NA, nullptr},  // not found on disk
  });
  const std::string gone = folder + "/gone.csv";
  EXPECT_EQ(run(("= @tablenames(\"" + gone + "\")").c_str()).text, gone) << "the failure names the file";
  EXPECT_EQ(DsGetErrno(), 0) << "the library's error is taken over and cleared";
  EXPECT_EQ(activePage(), before) << "the active page comes back";
  EXPECT_EQ(openWorkbooks().size(), openBefore) << "the file's own workbook is gone";
  EXPECT_EQ(book->currentPage(), book->pages().pageAt(1));
}

// An outside program that reports two objects.
class TwoNames final : public ExternalConnection {
 public:
  bool objectNames(std::string& out) override {
    out = "x y";
    return true;
  }
};

TEST_F(EnvironmentFunctionsTest, ExternalNamesNeedAnOpenConnection) {
  expectRows({{"= @xputnames", 2228, NA, nullptr}});
  TwoNames connection;
  ExternalConnection* previous = setOpenExternalConnection(&connection);
  expectRows({{"= @xputnames", 0, NA, "x y"}});
  (void)setOpenExternalConnection(previous);
}

}  // namespace
}  // namespace tamrix
