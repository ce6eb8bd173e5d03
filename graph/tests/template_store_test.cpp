// User graph templates in the settings folder: saving under the naming
// rules, replacing only on Yes and never losing the old file to a failed
// save, listing without "Classic" and predefined names, and removal that
// matches names without case but keeps each file's own case.

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "graph/model/gr_attributes.h"
#include "graph/pages/graph_templates.h"
#include "graph/pages/template_store.h"
#include "runtime/text/vstring.h"
#include "platform/settings/ini_file.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using grtemplates::SaveOutcome;

// Each test starts from an empty settings folder and a new annual workfile holding g, a frozen
// line graph, and m, a graph merged from two copies of g. Since the folder starts empty, a test
// can count its entries to show that a save left nothing extra behind.
class TemplateStore : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    folder = platform::settingsFolder();
    fs::remove_all(folder);
    fs::create_directories(folder);
    page = std::make_unique<testing::CreatedWorkfile>("a 1990 1999");
    // The commands build on one another: g is frozen from x, and m merges g twice. ASSERT leaves
    // SetUp at the first one that fails, so later errors do not hide the cause.
    for (const char* line : {"series x = @trend", "freeze(g) x.line", "graph m.merge g g"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  // Undoes SetUp in reverse order: the workfile object goes first, while the folder and the base
  // fixture still stand.
  void TearDown() override {
    page.reset();
    fs::remove_all(folder);
    testing::ThreadErrorFixture::TearDown();
  }
  // Compares with case, so a template listed as "ABC" does not count as "abc".
  bool listedName(const std::string& name) {
    const auto names = grtemplates::userTemplateNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  fs::path folder;
  std::unique_ptr<testing::CreatedWorkfile> page;
};

TEST_F(TemplateStore, SavedTemplatesAreListedAndReplacedOnlyOnYes) {
  testing::ScopedScriptedUi ui;
  EXPECT_EQ(grtemplates::saveTemplate("g", "abc"), SaveOutcome::kSaved);
  ASSERT_TRUE(fs::exists(folder / "abcT.in6"));
  EXPECT_TRUE(listedName("abc"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "nothing left beside it";
  EXPECT_NE(readTemplateFile(vstring("ABC")), nullptr) << "the TEMPLATE command, which upper-cases the name, reads it";

  // Known text in the file's place shows afterwards whether a save wrote over it.
  testing::writeFileBytes(folder / "abcT.in6", "old template");
  ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);
  EXPECT_EQ(grtemplates::saveTemplate("g", "abc"), SaveOutcome::kKept);
  EXPECT_EQ(testing::readFileBytes(folder / "abcT.in6"), "old template");

  ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  EXPECT_EQ(grtemplates::saveTemplate("m", "abc"), SaveOutcome::kSaved) << "a multiple graph gives its first member";
  EXPECT_NE(testing::readFileBytes(folder / "abcT.in6"), "old template");
  // Both scripted answers are used up, so the question came up for the refused replacement and
  // again for the accepted one.
  EXPECT_EQ(ui->pendingAnswers(), 0u);
}

TEST_F(TemplateStore, AFailedSaveKeepsTheOldTemplate) {
  testing::ScopedScriptedUi ui;
  testing::writeFileBytes(folder / "abcT.in6", "old template");
  // No such graph: refused before the question, nothing touched.
  EXPECT_EQ(grtemplates::saveTemplate("nosuch", "abc"), SaveOutcome::kRefused);
  // The store itself fails half-way (no file may grow past 64 bytes, for the
  // superuser too): the old file stays and nothing is left beside it.
  ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // Only the soft limit drops. The hard limit stays as it was, so the process can raise the soft
  // one again without privilege.
  small.rlim_cur = 64;
  // A write past the limit raises SIGXFSZ, whose default action ends the process. With the signal
  // ignored the write returns an error instead, and the save has to deal with it.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const SaveOutcome outcome = grtemplates::saveTemplate("g", "abc");
  // The limit holds for the whole process, so it is lifted before the outcome is checked; a test
  // report written to a file would otherwise run into it too.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(outcome, SaveOutcome::kRefused);
  EXPECT_EQ(testing::readFileBytes(folder / "abcT.in6"), "old template");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  // The Yes was consumed, so the refusal came after the question, from the writing itself.
  EXPECT_EQ(ui->pendingAnswers(), 0u);
}

TEST_F(TemplateStore, ReservedAndIllegalNamesAreRefused) {
  // The first two messages give the name in upper case, the last two as it was typed: "Reset" is
  // reported as 'RESET', "global defaults" unchanged.
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"default", "'DEFAULT' is a reserved Tamrix template name. Please change the name to continue."},
      {"Reset", "'RESET' is a reserved Tamrix template name. Please change the name to continue."},
      {"global defaults", "'global defaults' is an illegal or reserved name."},
      {"9lives", "'9lives' is an illegal or reserved name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedScriptedUi ui;
    ui->expectMessage("MSG_ERROR", ui::kAnswerOk);
    EXPECT_EQ(grtemplates::saveTemplate("g", c.name), SaveOutcome::kRefused);
    // ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    EXPECT_EQ(ui->shownMessages()[0].text, c.message);
  }
  EXPECT_TRUE(grtemplates::userTemplateNames().empty());
}

TEST_F(TemplateStore, ListingLeavesOutClassicAndPredefinedNames) {
  // Two of the five files are listed. An .ini file alone does not make a listed template, and a
  // name longer than thirty-six characters comes back whole.
  for (const char* file : {"ClassicT.in6", "modernT.in6", "OldOnlyT.ini",
                           "A template name far longer than thirty-six charactersT.in6", "MineT.in6"}) {
    testing::writeFileBytes(folder / file, "x");
  }
  auto names = grtemplates::userTemplateNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A template name far longer than thirty-six characters", "Mine"}));
}

TEST_F(TemplateStore, RemovalMatchesWithoutCaseAndKeepsThePathsCase) {
  for (const char* file : {"MyTplT.in6", "MyTplT.ini", "OtherT.in6", "ThirdT.in6"}) {
    testing::writeFileBytes(folder / file, "x");
  }
  testing::ScopedScriptedUi ui;
  // One Yes covers both files of the template, the .in6 and the .ini.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  EXPECT_TRUE(grtemplates::removeTemplate("mytpl"));
  EXPECT_FALSE(fs::exists(folder / "MyTplT.in6"));
  EXPECT_FALSE(fs::exists(folder / "MyTplT.ini"));

  // No to the first question of Remove All removes nothing more.
  ui->expectMessage("MSG_QUESTION_YANC", ui::kAnswerNo);
  EXPECT_EQ(grtemplates::removeAllTemplates(), 0);
  ui->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYesToAll);
  // A single "yes to all" answers for both remaining templates. The count of 2 also proves that
  // the No before it had left both in place.
  EXPECT_EQ(grtemplates::removeAllTemplates(), 2);
  EXPECT_TRUE(grtemplates::userTemplateNames().empty());
}

}  // namespace
}  // namespace tamrix
