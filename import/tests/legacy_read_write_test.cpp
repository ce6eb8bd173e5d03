// The small rules of READ and WRITE files that programs reach only through
// whole files: start cells, WK3 coded numbers and the option keywords.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "import/services/foreign_file_options.h"
#include "import/legacy/foreign_dialogs.h"
#include "import/legacy/foreign_target.h"
#include "objects/object_list.h"
#include "import/tests/import_page_fixture.h"
#include "platform/ui/text_window.h"
#include "sets/lists/var_list.h"
#include "import/legacy/foreign_file_kinds.h"
#include "import/legacy/foreign_text.h"
#include "import/legacy/spreadsheet_file.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(StartCell, LettersAndRowNumberGiveZeroBasedCell) {
  const struct {
    const char* text;
    bool ok;
    int32_t row, column;
  } cases[] = {
      {"B2", true, 1, 1},         {"b2", true, 1, 1},       {"AA10", true, 9, 26},
      {"AZ1", true, 0, 51},       {"BA1", true, 0, 52},     {"IV65536", true, 65535, 255},
      {"", false, 0, 0},          {"12", false, 0, 0},      {"A0", false, 0, 0},
      {"A", false, 0, 0},         {"A1B", false, 0, 0},     {"A99999999999", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t row = -5;
    int32_t column = -5;
    ASSERT_EQ(parseStartCell(c.text, row, column), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
  }
}

TEST(StartCell, ReferenceFormIsFourLettersAndSixOtherCharacters) {
  EXPECT_TRUE(isForeignCellReference("ABCD123456"));
  EXPECT_FALSE(isForeignCellReference("ABCDE1"));
  EXPECT_FALSE(isForeignCellReference("A1234567"));
  EXPECT_FALSE(isForeignCellReference("A1B"));
  EXPECT_FALSE(isForeignCellReference("NAMES"));
}

TEST(Wk3CodedNumber, HalvesEvenWordsAndScalesOddOnesByTheirCode) {
  // Even words are integers times two; odd ones carry the integer above four
  // code bits whose upper three choose the factor.
  const struct {
    uint16_t word;
    double value;
  } cases[] = {
      {0x0002, 1.0},     {0x0023, 1000.0},  {0xFFFE, -1.0},   {static_cast<uint16_t>((-2 << 4) | 3), -1000.0},
      {0x0025, 0.1},     {0x0037, 0.015},   {0x0049, 0.002},  {0x005B, 0.00025},
      {0x006D, 0.375},   {0x007F, 0.109375}, {0x0011, 5000.0}, {static_cast<uint16_t>((-1 << 4) | 1), -5000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_NEAR(decodeWk3Number(c.word), c.value, 1e-15 * (1 + std::abs(c.value)));
  }
}

struct KeywordCase {
  std::vector<const char*> options;
  int32_t target;
  int32_t error;
};

ForeignFileOptions applied(const KeywordCase& c) {
  std::array<vstring, kCommandOptionSlots> slots;
  for (size_t i = 0; i < c.options.size(); ++i) slots[i] = vstring(c.options[i]);
  ForeignFileOptions options;
  options.targetType = c.target;
  options.optionSlots = slots.data();
  threadErrorClear();
  applyForeignOptionKeywords(options);
  options.optionSlots = nullptr;
  return options;
}

TEST(OptionKeywords, ErrorsOfSkipsAndNames) {
  const KeywordCase cases[] = {
      {{"skiprow=-1"}, 38, 267},   {{"skipcol=2"}, 38, 0},     {{"names", "label=0"}, 38, 276},
      {{"label=1", "names"}, 38, 0}, {{"nonames", "label=2"}, 38, 276}, {{"names"}, 41, 277},
      {{"label=1"}, 12, 277},      {{"nonames"}, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.options[0]) + " " + std::to_string(c.target));
    (void)applied(c);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
  }
}

TEST(OptionKeywords, DelimiterLettersReplaceTheSniffedOnes) {
  ForeignFileOptions both = applied({{"d=s", "d=c"}, 38, 0});
  EXPECT_EQ(both.textFormat.spaceDelim, 1);
  EXPECT_EQ(both.textFormat.commaDelim, 1);
  EXPECT_EQ(both.textFormat.tabDelim, 0);
  ForeignFileOptions none = applied({{"d=sc"}, 38, 0});
  EXPECT_EQ(none.textFormat.spaceDelim + none.textFormat.commaDelim + none.textFormat.tabDelim, 0);
  ForeignFileOptions values = applied({{"na=.", "custom=;|", "id=last", "s=Notes", "t"}, 38, 0});
  EXPECT_EQ(values.textFormat.naCode, ".");
  EXPECT_EQ(values.textFormat.customChars, ";|");
  EXPECT_EQ(values.textFormat.customDelim, 1);
  EXPECT_EQ(values.dateMode, 2);
  EXPECT_EQ(values.sheetName, "Notes");
  EXPECT_EQ(values.byObservation, 0);
}

// READ and WRITE on a page made as the commands make it.
class ReadWriteOnPage : public testing::ImportPageFixture {};

TEST_F(ReadWriteOnPage, AGroupWriteWithoutSeriesOffersTheSelectedSeries) {
  workfile& p = page("u 3");
  series* x = numeric("X", {1, 2, 3});
  (void)numeric("Y", {1, 2, 3});
  series* z = numeric("Z", {1, 2, 3});
  objectList* selected = p.selectionList(false);
  ASSERT_NE(selected, nullptr);
  ASSERT_TRUE(selected->insert(x));
  ASSERT_TRUE(selected->insert(z));
  ForeignFileOptions options;
  options.targetType = 38;
  options.isWrite = 1;
  EXPECT_EQ(importExportRequest(options).values.text(iodialog::kSeries), "X Z");
  options.seriesSpec = "Y";
  EXPECT_EQ(importExportRequest(options).values.text(iodialog::kSeries), "Y");
}

// The READ.LOG report goes to a listing window; this one keeps its text.
std::string& shownReport() {
  static std::string text;
  return text;
}
std::unique_ptr<ui::TextWindow> keepReport(const ui::TextWindowRequest& request) {
  if (request.title == "READ.LOG") shownReport() = request.text;
  return nullptr;
}

TEST_F(ReadWriteOnPage, ListsTheOptionsAndEveryItemOfADebugRead) {
  (void)page("u 2");
  const auto path = std::filesystem::temp_directory_path() / "report_input.csv";
  std::ofstream(path) << "a,b\n1,x\n";
  const ui::TextWindowFactory before = ui::installTextWindowFactory(keepReport);
  shownReport().clear();
  series_list group(8);
  std::unique_ptr<ForeignTarget> target = makeGroupTarget(group);
  std::array<vstring, kCommandOptionSlots> options;
  options[0] = vstring("DEBUG");
  options[1] = vstring("NA=.");
  EXPECT_TRUE(readWriteForeign(*target, false, vstring(("\"" + path.string() + "\" A B").c_str()), options.data(),
                               kCommandOptionSlots));
  (void)ui::installTextWindowFactory(before);
  const std::string& text = shownReport();
  for (const char* line : {"Report for read of file: ", "Requested series to read: A B", "Sample: ",
                           "Orientation: by observation (Series in columns)", "Names expected 1 line before series data",
                           "Names in file will be ignored", "Pools grouped by cross section",
                           "Dates based on Tamrix date format", "Delimiters:", "\tComma", "Formatted read",
                           "NA code: .", "Item at row 0, col 0, num: 1", "Item at row 0, col 1, str: \"x\""}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " is not in\n" << text;
  }
}

}  // namespace
}  // namespace tamrix
