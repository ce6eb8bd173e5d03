// Reading foreign tables into pages through the load commands: a text cut
// at the alpha-truncation length is error 1733 with the page kept, unless
// NOTRUNCERR; a column whose name is no valid object name keeps it as the
// display name, and the history names the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/series/series_alpha.h"
#include "objects/label_record.h"
#include "objects/nobject.h"
#include "platform/testing/test_support.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Writes a small CSV file, opens it with wfopen command lines and inspects the page that results.
// SetUp notes the number of open workbooks, the program-running flag and the alpha truncation
// length, and TearDown closes the extra workbooks and puts both settings back. A test may
// therefore leave its workfiles open and change the truncation, but it must count workbooks from
// openBefore_.
class ForeignImport : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    openBefore_ = openWorkbooks().size();
    programBefore_ = commandProcessorState().programRunning;
    commandProcessorState().programRunning = true;
    truncationBefore_ = globalSettings().alphaTruncation;
    folder_ = testing::testRunDirectory() / "import";
    fs::create_directories(folder_);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a command reads it. The accented letter is written as its two UTF-8 bytes.
    std::ofstream(folder_ / "names.csv") << "1st,label,caf\xC3\xA9\n1,alphabet,3\n2,ab,4\n";
  }
  void TearDown() override {
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    commandProcessorState().programRunning = programBefore_;
    globalSettings().alphaTruncation = truncationBefore_;
    fs::remove_all(folder_);
    ThreadErrorFixture::TearDown();
  }
  std::string file() const { return "\"" + (folder_ / "names.csv").string() + "\""; }
  static int32_t run(const std::string& line) { return testing::runCommandLine(line); }

  size_t openBefore_ = 0;
  bool programBefore_ = false;
  int32_t truncationBefore_ = 0;
  fs::path folder_;
};

TEST_F(ForeignImport, TextsCutAtTheTruncationLengthAreReportedUnlessAsked) {
  // At length 4 "alphabet" loses four characters while "ab" fits, so a single cut text is enough
  // for the error.
  globalSettings().alphaTruncation = 4;
  EXPECT_EQ(run("wfopen " + file()), 1733);
  ASSERT_EQ(openWorkbooks().size(), openBefore_ + 1) << "the page stays";
  auto* label = dynamic_cast<seriesAlpha*>(activePage()->findObject(vstring("LABEL"), 0, false));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(std::string(label->cellAddress(0), 4), "alph");
  EXPECT_EQ(label->cellWidth(), 4);

  // The page of the failed read is still open, so this one makes two.
  EXPECT_EQ(run("wfopen(notruncerr) " + file()), 0);
  EXPECT_EQ(openWorkbooks().size(), openBefore_ + 2);
}

TEST_F(ForeignImport, AnInvalidColumnNameStaysAsTheDisplayName) {
  ASSERT_EQ(run("wfopen " + file()), 0) << currentThreadErrorCode();
  auto* first = dynamic_cast<nobject*>(activePage()->findObject(vstring("_1ST"), 0, false));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first->displayNameOrName().view()), "1st");
  EXPECT_NE(std::string(first->lastHistoryLine().view()).find("Imported from '"), std::string::npos)
      << first->lastHistoryLine().view();
  // The history names the column as the file has it, not upper-cased.
  const auto historyOf = [](const nobject& o) {
    std::string lines;
    if (const LabelRecord* r = o.labelRecord())
      for (int32_t i = 0; i < r->history.count(); ++i) lines += std::string(r->history.at(i)->view()) + "|";
    return lines;
  };
  // historyOf ends each line with "|", so the match also pins the end of the name: "1st_x" would
  // not pass.
  EXPECT_NE(historyOf(*first).find("Original name: 1st|"), std::string::npos) << historyOf(*first);
  nobject* cafe = nullptr;
  // Searching by the plain prefix keeps the test independent of how the object name spells the
  // accented letter.
  for (int32_t i = 0; i < activePage()->objects().count(); ++i)
    if (std::string(activePage()->objects().at(i)->name()).starts_with("CAF"))
      cafe = dynamic_cast<nobject*>(activePage()->objects().at(i));
  ASSERT_NE(cafe, nullptr);
  // The file's two UTF-8 bytes have become the single byte E9, so the name was converted while it
  // was read.
  EXPECT_NE(historyOf(*cafe).find("Original name: caf\xE9|"), std::string::npos) << historyOf(*cafe);
}

}  // namespace
}  // namespace tamrix
