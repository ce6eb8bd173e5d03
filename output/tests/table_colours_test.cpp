// Fonts and colours of cells: entries shared and counted by use, removed
// when no cell uses them, and the limit of 255 colour pairs.

#include <gtest/gtest.h>

#include "output/table/dense_table.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

// Colours hold red in the lowest byte and blue in the third, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

class TableColours : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    // Four columns by 300 rows: the limit tests below give a separate row to each of 255 cells.
    table_.constructSized(4, 300, 100, false);
    // The tests that expect liveCount to fall after a recolouring run with removal switched on
    // here.
    table_.setAutoRemoveEntries(true);
  }
  // Changes the cell through the pointer from cellAt and then stores it back at the same position;
  // colourFill takes the same steps for the fill.
  void colourText(int32_t c, int32_t r, uint32_t colour) {
    cell* target = table_.cellAt(c, r);
    table_.setCellTextColour(*target, colour, false);
    table_.storeCell(c, r, *target);
  }
  void colourFill(int32_t c, int32_t r, uint32_t colour) {
    cell* target = table_.cellAt(c, r);
    table_.setCellFillColour(*target, colour, false);
    table_.storeCell(c, r, *target);
  }
  DenseTable table_;
};

TEST_F(TableColours, TheTablesOwnTextColourAddsNoEntry) {
  colourFill(0, 0, kBlue);
  colourText(0, 0, table_.textColour());
  // A slot keeps its pair number one-based, with 0 for no pair, so 1 is subtracted to get the
  // index into the pair table.
  const int32_t pair = table_.slotAt(0, 0)->colourPair - 1;
  EXPECT_EQ(table_.pairTextIndex(pair), -1);
  EXPECT_EQ(table_.pairFillIndex(pair), 0);
  // Blue is the single entry: a text colour equal to the table's own is named by index -1 and
  // takes no place.
  EXPECT_EQ(table_.colourTable()->liveCount(), 1);
  EXPECT_EQ(table_.cellFillColour(0, 0), kBlue);
  EXPECT_EQ(table_.cellTextColour(0, 0), table_.textColour());
}

TEST_F(TableColours, SharedColoursAreCountedAndRemovedWithTheirLastCell) {
  colourText(0, 0, kRed);
  colourText(1, 0, kRed);
  ASSERT_EQ(table_.colourTable()->liveCount(), 1);
  // Colours are counted by cell and not by pair: two cells share one pair here, and the colour
  // still has 2 uses.
  EXPECT_EQ(table_.colourTable()->at(0)->useCount, 2);
  EXPECT_EQ(table_.pairTable()->liveCount(), 1);
  EXPECT_EQ(table_.pairTable()->at(0)->useCount, 2);
  EXPECT_EQ(table_.cellTextColour(1, 0), kRed);
  colourText(2, 0, kBlue);
  // The cell leaves blue's entry and joins red's, which takes red from 2 uses to 3.
  colourText(2, 0, kRed);
  EXPECT_EQ(table_.colourTable()->liveCount(), 1) << "blue's only cell was recoloured";
  EXPECT_EQ(table_.pairTable()->liveCount(), 1);
  EXPECT_EQ(table_.colourTable()->at(0)->useCount, 3);
}

TEST_F(TableColours, FontsEqualToTheTableFontAreIndexMinusOne) {
  cell* target = table_.cellAt(0, 0);
  table_.setCellFont(*target, table_.fontOfIndex(-1), false);
  EXPECT_EQ(target->fontIndex(), -1);
  TableFont bold = table_.fontOfIndex(-1);
  bold.weight = 700;
  table_.setCellFont(*target, bold, false);
  EXPECT_EQ(target->fontIndex(), 0);
  EXPECT_EQ(table_.fontTable()->at(0)->useCount, 1);
  // Going back to the table font drops the bold entry from 1 use to 0, which removes it.
  table_.setCellFont(*target, table_.fontOfIndex(-1), false);
  EXPECT_EQ(table_.fontTable()->liveCount(), 0) << "removed with its last use";
}

TEST_F(TableColours, TheTwoHundredFiftySixthPairIsRefusedAndMarked) {
  // 255 cells, each with its own combination of 16 text and 16 fill colours.
  for (int32_t r = 0; r < kMaxColourPairs; ++r) {
    // Fill and text vary in different bytes, so no fill equals a text colour: 16 + 16 = 32
    // colours. Row 254 gets fill 0x0F0000 and text 0x001000. Each fill first pairs with the
    // table's own text colour, and that passing pair must be gone again for the count of 255 below
    // to hold.
    colourFill(0, r, 0x010000u * static_cast<uint32_t>(r % 16 + 1));
    colourText(0, r, 0x000100u * static_cast<uint32_t>(r / 16 + 1));
  }
  EXPECT_FALSE(table_.pairOverflow());
  EXPECT_EQ(table_.pairTable()->liveCount(), 255);
  EXPECT_EQ(table_.colourTable()->liveCount(), 32);
  colourFill(1, 0, 0x777777);
  EXPECT_TRUE(table_.pairOverflow());
  EXPECT_EQ(table_.slotAt(1, 0)->colourPair, 0) << "no pair index beyond 255 is stored";
  EXPECT_EQ(table_.pairTable()->liveCount(), 255);
  EXPECT_EQ(table_.colourTable()->liveCount(), 32) << "the refused colour is not kept";
  // Recolouring a cell to the table's own colours frees its pair and ends the overflow.
  colourFill(0, 0, table_.fillColour());
  // After the fill alone, the cell still has a pair because of its own text colour. This second
  // step leaves it with none, so 254 pairs remain.
  colourText(0, 0, table_.textColour());
  EXPECT_FALSE(table_.pairOverflow());
}

TEST_F(TableColours, ColoursBeyondWhatAPairCanNameAreRefused) {
  // A pair names its colours by signed bytes: 128 colours at most.
  for (int32_t r = 0; r < 128; ++r) colourFill(0, r, static_cast<uint32_t>(r + 1) << 8);
  EXPECT_FALSE(table_.pairOverflow());
  // Only 128 pairs exist at this point, so it is the 129th colour that is refused and not a pair.
  colourFill(0, 200, 0x123456);
  EXPECT_TRUE(table_.pairOverflow());
  EXPECT_EQ(table_.slotAt(0, 200)->colourPair, 0);
  EXPECT_EQ(table_.colourTable()->liveCount(), 128);
  // The refusal must leave the colours at indexes 0 to 127, the last a signed byte can hold, as
  // they were.
  for (int32_t r = 0; r < 128; ++r) EXPECT_EQ(table_.cellFillColour(0, r), static_cast<uint32_t>(r + 1) << 8);
}

TEST_F(TableColours, FillsDarkenWhenSelected) {
  colourFill(0, 0, 0x0A6496);
  const int32_t fill = table_.pairFillIndex(table_.slotAt(0, 0)->colourPair - 1);
  EXPECT_EQ(table_.fillBrush(fill, false), 0x0A6496u);
  // Each channel times 0.8, truncated: 0x96 150 -> 120, 0x64 100 -> 80, 0x0A 10 -> 8.
  EXPECT_EQ(table_.fillBrush(fill, true), 0x085078u);
  EXPECT_EQ(table_.fillBrush(-1, true), kSelectionColour) << "on the window colour";
}

TEST_F(TableColours, DrawingFontsComeFromTheTableFontAtTheResolution) {
  // Font index -1 asks for the table's own font; 9 points * 96 / 72 gives 12 pixels.
  const draw::FontSpec& base = table_.fontObject(96, false, -1);
  EXPECT_EQ(base.face, "Arial");
  EXPECT_EQ(base.pixelHeight, 12) << "9 points at 96 pixels per inch";
  const draw::FontMetrics m = table_.scaledFontMetrics(1.0, 96);
  EXPECT_GT(m.averageCharWidth, 0);
  // The bound is loose on purpose of no exact font metrics: any height above 17 passes.
  EXPECT_GT(table_.defaultRowHeight(1.0, 96), 12 + 6 - 1);
}

}  // namespace
}  // namespace tamrix
