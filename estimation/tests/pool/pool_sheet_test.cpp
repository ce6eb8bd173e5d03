// The pool's spreadsheet: rows stacked member by member or date by date,
// the sample-only layout, the window's switches between them, and typed
// numbers reaching the member's series.

#include "estimation/pool/pool_sheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/pool/pool.h"
#include "objects/page.h"
#include "output/table/cell_format.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/text/cell_value_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::str;

// Three members over 2000-2003 with X_A, X_B and X_C.
class PoolSheet : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerPoolCommands();
    for (const char* line : {"pool p _a _b _c", "series x_a = 1 + @trend", "series x_b = 10 + @trend",
                             "series x_c = 100 + @trend"}) {
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    }
    pool_ = dynamic_cast<Pool*>(currentPage()->findObject(vstring("P"), 0, false));
    ASSERT_NE(pool_, nullptr);
    // Typed cells read as plain numbers here (start-up installs the
    // expression reader).
    previousReader_ = installCellValueReader([](const vstring& text, double& value) {
      value = std::stod(std::string(text.view()));
      return true;
    });
  }
  void TearDown() override {
    (void)installCellValueReader(previousReader_);
    ThreadErrorFixture::TearDown();
  }

  std::unique_ptr<PoolSpreadSheet> sheet() {
    return std::unique_ptr<PoolSpreadSheet>(makePoolSpreadSheet(*pool_, "x?", {}));
  }

  testing::CreatedWorkfile page_{"a 2000 2003"};
  Pool* pool_ = nullptr;
  CellValueReader previousReader_ = nullptr;
};

TEST_F(PoolSheet, RowsStackByMemberOrByDate) {
  std::unique_ptr<PoolSpreadSheet> byMember = sheet();
  ASSERT_NE(byMember, nullptr);
  ASSERT_EQ(byMember->rows(), 13);
  ASSERT_EQ(byMember->columns(), 2);
  EXPECT_EQ(str(*byMember->textCellText(0, 5, false)), "_B-2000");
  EXPECT_EQ(str(*byMember->textCellText(1, 5, false)), "10.00000");

  // Order+/- restacks the sheet in place; the pool keeps the order for its
  // next sheet.
  byMember->toggleWideLayout();
  EXPECT_TRUE(byMember->isStackedByDate());
  EXPECT_EQ(str(*byMember->textCellText(0, 2, false)), "_B-2000");
  std::unique_ptr<PoolSpreadSheet> byDate = sheet();
  ASSERT_NE(byDate, nullptr);
  EXPECT_TRUE(byDate->isStackedByDate());
  const struct {
    int32_t row;
    const char* label;
    int32_t member;
    int32_t observation;
  } cases[] = {{1, "_A-2000", 0, 0}, {2, "_B-2000", 1, 0}, {4, "_A-2001", 0, 1}, {12, "_C-2003", 2, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(str(*byDate->textCellText(0, c.row, false)), c.label) << c.row;
    EXPECT_EQ(byDate->memberAt(c.row), c.member) << c.row;
    EXPECT_EQ(byDate->observationAt(c.row), c.observation) << c.row;
  }
  EXPECT_EQ(byDate->memberAt(13), -1);
  byDate->toggleWideLayout();
  EXPECT_EQ(str(*byDate->textCellText(0, 2, false)), "_A-2001") << "by member again";
  EXPECT_EQ(pool_->displayCodeAt(0) & poolsheet::kStackedByDateBit, 0);
}

TEST_F(PoolSheet, SampleOnlyRowsAndTyping) {
  ASSERT_EQ(testing::runCommandLine("smpl 2002 2003"), 0);
  std::unique_ptr<PoolSpreadSheet> shown = sheet();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->rows(), 13) << "every observation";
  // Smpl+/- shows the sample's observations only.
  shown->toggleSampleOnly();
  EXPECT_TRUE(shown->isSampleOnly());
  EXPECT_EQ(shown->rows(), 7) << "two years of three members";
  EXPECT_EQ(str(*shown->textCellText(0, 3, false)), "_B-2002");
  shown->setTextChars(1, 3, "42");
  auto* xb = dynamic_cast<series*>(currentPage()->findObject(vstring("X_B"), 0, false));
  ASSERT_NE(xb, nullptr);
  EXPECT_DOUBLE_EQ(xb->valueAt(2), 42);
  EXPECT_EQ(str(*shown->textCellText(1, 3, false)), "42.00000") << "shown again";
}

// The headings follow the first cross-section's series, as a group's do
// its members'.
TEST_F(PoolSheet, HeadingsFollowTheFirstCrossSectionsJustification) {
  auto* xa = dynamic_cast<series*>(currentPage()->findObject(vstring("X_A"), 0, false));
  ASSERT_NE(xa, nullptr);
  // The justification codes of a display format: 0 left, 4 centred, others right.
  const struct {
    uint8_t code;
    uint32_t heading;
  } cases[] = {{0, cellformat::kLeft}, {2, cellformat::kRight}, {4, cellformat::kCentre}};
  for (const auto& c : cases) {
    xa->displayFormatRecord()->settings[1] = c.code;
    std::unique_ptr<PoolSpreadSheet> shown = sheet();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->headingJustification(), c.heading) << int{c.code};
    EXPECT_EQ(shown->cellFormatWord(1, 0) & (cellformat::kRight | cellformat::kCentre), c.heading) << int{c.code};
  }
}

}  // namespace
}  // namespace tamrix
