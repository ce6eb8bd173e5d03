// Print destinations: RTF, text and CSV files written and extended, the
// word-processor fallback that fails with error 46, frozen copies under
// free names, the spool object checks, and the cases left to the printer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "objects/view_object.h"
#include "output/spool/print_destination.h"
#include "output/table/dense_table.h"
#include "output/text/text_object.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::str;

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Braces outside escapes balance and close at the end: one document.
bool isOneDocument(const std::string& rtf) {
  int32_t depth = 0;
  int32_t closedToZero = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      if (--depth < 0) return false;
      closedToZero += depth == 0 ? 1 : 0;
    }
  }
  return depth == 0 && closedToZero == 1;
}

class GraphView final : public viewObject {
 public:
  int32_t typeCode() const override { return typecode::kGraph; }
};

// The print settings, restored after each test.
class PrintDestinationTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    saved_ = printSettings();
    printSettings() = PrintSettings{};
    printSettings().toPrinter = false;
  }
  void TearDown() override {
    printSettings() = saved_;
    testing::ThreadErrorFixture::TearDown();
  }
  int32_t print(viewObject& view) { return printToDestination(view, vstring("V"), -1, -1, -1, -1); }

  PrintSettings saved_;
  testing::ScopedScriptedUi ui_;
};

std::unique_ptr<TextObject> textOf(const char* bytes) {
  auto t = std::make_unique<TextObject>();
  t->appendBuffer(bytes);
  return t;
}

TEST_F(PrintDestinationTest, ThePrinterTakesWhatNoDestinationTakes) {
  auto text = textOf("x\r\n");
  printSettings().toPrinter = true;
  EXPECT_EQ(print(*text), 0);
  printSettings().toPrinter = false;
  GraphView graph;
  for (const int32_t destination : {printdestination::kTextFile, printdestination::kCsvFile}) {
    printSettings().destination = destination;
    printSettings().textFile = printSettings().csvFile = testing::freshTestPath("graph_out.txt").string();
    EXPECT_EQ(print(graph), 0) << "a graph goes to the printer, not to a text file";
    EXPECT_FALSE(fs::exists(printSettings().textFile));
  }
}

TEST_F(PrintDestinationTest, PrintingTwiceToAnRtfFileContinuesTheDocument) {
  const fs::path file = testing::freshTestPath("printed.rtf");
  printSettings().destination = printdestination::kRtfFile;
  printSettings().rtfFile = file.string();
  auto first = textOf("first {text}\r\n");
  auto second = textOf("second text\r\n");
  EXPECT_EQ(print(*first), 1);
  EXPECT_EQ(print(*second), 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  const std::string rtf = testing::readFileBytes(file);
  EXPECT_EQ(count(rtf, "{\\rtf1"), 1u);
  EXPECT_TRUE(isOneDocument(rtf)) << rtf;
  EXPECT_LT(rtf.find("first \\{text\\}"), rtf.find("second text"));
  EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
  ASSERT_FALSE(ui_->statusTexts().empty());
  EXPECT_EQ(ui_->statusTexts().back(), "Output directed to " + file.string());
}

TEST_F(PrintDestinationTest, TextAndCsvFilesTakeTablesAndTextsAndAreExtended) {
  DenseTable table;
  table.constructSized(2, 2, 100, false);
  table.putText(0, 0, vstring("a,1"));
  table.putText(1, 0, vstring("b"));
  table.putText(0, 1, vstring("c"));
  table.putText(1, 1, vstring("d"));

  const fs::path csv = testing::freshTestPath("printed.csv");
  printSettings().destination = printdestination::kCsvFile;
  printSettings().csvFile = csv.string();
  EXPECT_EQ(print(table), 1);
  EXPECT_EQ(testing::readFileBytes(csv), "\"a,1\",b\r\nc,d\r\n\r\n\r\n\r\n");

  const fs::path text = testing::freshTestPath("printed.txt");
  printSettings().destination = printdestination::kTextFile;
  printSettings().textFile = text.string();
  EXPECT_EQ(print(table), 1);
  auto lines = textOf("one\r\n  two");
  EXPECT_EQ(print(*lines), 1);
  EXPECT_EQ(testing::readFileBytes(text), "a,1\tb\r\nc\td\r\n\r\n\r\n\r\none\r\n  two\r\n\r\n\r\n\r\n");
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(PrintDestinationTest, TheSelectionLimitsATable) {
  DenseTable table;
  table.constructSized(3, 3, 100, false);
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 3; ++c) table.putText(c, r, vstring(std::to_string(10 * r + c).c_str()));
  }
  const fs::path csv = testing::freshTestPath("selection.csv");
  printSettings().destination = printdestination::kCsvFile;
  printSettings().csvFile = csv.string();
  printSettings().selectionOnly = true;
  EXPECT_EQ(printToDestination(table, vstring("T"), 1, 2, 1, 2), 1);
  EXPECT_EQ(testing::readFileBytes(csv), "11,12\r\n21,22\r\n\r\n\r\n\r\n");
}

TEST_F(PrintDestinationTest, MissingNamesAndUnwritableFilesAreErrors) {
  auto text = textOf("x");
  const struct {
    int32_t destination;
    const char* message;
  } missing[] = {
      {printdestination::kRtfFile, "Must specify a RTF spool file from the print dialog."},
      {printdestination::kTextFile, "Must specify a text spool file from the print dialog."},
      {printdestination::kCsvFile, "Must specify a CSV spool file from the print dialog."},
  };
  for (const auto& c : missing) {
    printSettings().destination = c.destination;
    EXPECT_EQ(print(*text), 1);
    EXPECT_EQ(currentThreadErrorCode(), 998);
    EXPECT_EQ(str(threadErrorRecord().subject), c.message);
    threadErrorClear();
  }
  printSettings().destination = printdestination::kRtfFile;
  const std::string unwritable = (testing::testRunDirectory() / "no such folder" / "out.rtf").string();
  printSettings().rtfFile = unwritable;
  EXPECT_EQ(print(*text), 1);
  EXPECT_EQ(currentThreadErrorCode(), 46) << "neither written nor held open by a word processor";
  // The system's reason follows the name.
  EXPECT_EQ(str(threadErrorRecord().detail), unwritable + " - No such file or directory");
}

TEST_F(PrintDestinationTest, FrozenCopiesTakeTheNextFreeName) {
  testing::TestPage page;
  ASSERT_NE(page.add("OUTPUT01"), nullptr);
  printSettings().destination = printdestination::kFrozenCopy;
  auto text = textOf("kept\r\n");
  EXPECT_EQ(print(*text), 1);
  EXPECT_EQ(print(*text), 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  auto* first = dynamic_cast<TextObject*>(page->findObject(vstring("OUTPUT02"), 0, false));
  auto* second = dynamic_cast<TextObject*>(page->findObject(vstring("OUTPUT03"), 0, false));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second) << "the first copy is never replaced";
  EXPECT_EQ(first->view(), "kept\r\n");
  EXPECT_FALSE(first->ownedByPane());
  EXPECT_EQ(ui_->statusTexts().back(), "Output frozen as OUTPUT03");

  printSettings().freezeName = "snap";
  DenseTable table;
  table.constructSized(1, 1, 100, false);
  table.putText(0, 0, vstring("cell"));
  EXPECT_EQ(print(table), 1);
  EXPECT_NE(page->findObject(vstring("SNAP01"), typecode::kTable, false), nullptr);

  threadErrorSet(2);
  EXPECT_EQ(print(*text), 0) << "an error pending at the start";
}

class RecordingSpools final : public SpoolObjectOutput {
 public:
  void appendToSpool(nobject* spool, const vstring& name, viewObject& view, double scale,
                     bool flag) override {
    calls.push_back({spool, str(name), &view, scale, flag});
  }
  struct Call {
    nobject* spool;
    std::string name;
    viewObject* view;
    double scale;
    bool flag;
  };
  std::vector<Call> calls;
};

TEST_F(PrintDestinationTest, TheSpoolDestinationChecksPageNameAndType) {
  auto text = textOf("x");
  printSettings().destination = printdestination::kSpoolObject;
  printSettings().spoolName = "out";
  EXPECT_EQ(print(*text), 1);
  EXPECT_EQ(currentThreadErrorCode(), 20) << "no page";
  threadErrorClear();

  testing::TestPage page;
  printSettings().spoolName.clear();
  EXPECT_EQ(print(*text), 1);
  EXPECT_EQ(currentThreadErrorCode(), 1544);
  threadErrorClear();

  ASSERT_NE(page.add("SMPL1", typecode::kSample), nullptr);
  printSettings().spoolName = "smpl1";
  EXPECT_EQ(print(*text), 1);
  EXPECT_EQ(currentThreadErrorCode(), 1545);
  threadErrorClear();

  RecordingSpools spools;
  SpoolObjectOutput* previous = installSpoolObjectOutput(&spools);
  printSettings().spoolName = "out";
  printSettings().typedScale = 0.5;
  EXPECT_EQ(print(*text), 1);
  GraphView graph;
  printSettings().graphScaleMode = 0;
  printSettings().graphOptionFlag = true;
  EXPECT_EQ(print(graph), 1);
  (void)installSpoolObjectOutput(previous);
  ASSERT_EQ(spools.calls.size(), 2u);
  EXPECT_EQ(spools.calls[0].spool, nullptr) << "a missing spool is made by the spool objects";
  EXPECT_EQ(spools.calls[0].name, "OUT");
  EXPECT_EQ(spools.calls[0].scale, 0.5);
  EXPECT_EQ(spools.calls[1].scale, 0.75);
  EXPECT_TRUE(spools.calls[1].flag);
}

TEST_F(PrintDestinationTest, GraphOptionFlagIsBitSixteen) {
  int32_t flags = 1;
  setGraphOptionFlag(flags, true);
  EXPECT_EQ(flags, 17);
  setGraphOptionFlag(flags, false);
  EXPECT_EQ(flags, 1);
}

}  // namespace
}  // namespace tamrix
