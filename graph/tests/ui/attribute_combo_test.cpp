// The attribute combos paint their items through the graph's drawers:
// read back from the pictures they hand the list.

#include "graph/controls/ui/attribute_combo.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "graph/controls/attribute_items.h"
#include "graph/model/gr_attributes.h"

namespace tamrix {
namespace {

uint32_t rgbAt(const QImage& image, int32_t x, int32_t y) { return image.pixel(x, y) & 0xFFFFFF; }
bool isDark(const QImage& image, int32_t x, int32_t y) { return qGray(image.pixel(x, y)) < 80; }

TEST(AttributeCombo, WidthItemDrawsItsLineAfterTheNames) {
  QComboBox combo;
  for (int32_t code = 0; code < 13; ++code) combo.addItem(QString::fromLatin1(lineWidthName(code).data()));
  EXPECT_EQ(combo.itemText(4), "1.0 pt");
  auto* widths = new LWidthCombo(&combo);
  EXPECT_EQ(combo.itemDelegate(), widths);
  // 1 point at 96 dpi rounds to a 1-pixel line on the middle row, reaching
  // the item's end; the rows above and below stay white.
  const QImage item = widths->itemImage(4, QSize(150, 20), false);
  EXPECT_TRUE(isDark(item, 140, 10));
  EXPECT_TRUE(isDark(item, 149, 10));
  EXPECT_EQ(rgbAt(item, 140, 6), 0xFFFFFFu);
  EXPECT_EQ(rgbAt(item, 140, 14), 0xFFFFFFu);
  // 1 point is one row; 7 points at 96 dpi are 9.33, drawn 9 rows thick.
  auto darkRows = [](const QImage& image) {
    int32_t n = 0;
    for (int32_t y = 0; y < image.height(); ++y) n += isDark(image, 140, y);
    return n;
  };
  EXPECT_EQ(darkRows(item), 1);
  EXPECT_EQ(darkRows(widths->itemImage(12, QSize(150, 20), false)), 9);
}

TEST(AttributeCombo, FrameItemSevenHasOnlyBottomAndRightSides) {
  QComboBox combo;
  auto* frames = new FrameCombo(&combo);
  // 120 x 24: the box runs from (20, 4) to (100, 20) in the pale fill.
  const QImage item = frames->itemImage(7, QSize(120, 24), false);
  EXPECT_TRUE(isDark(item, 100, 12));         // right
  EXPECT_TRUE(isDark(item, 60, 20));          // bottom
  EXPECT_EQ(rgbAt(item, 21, 12), 0xF6F0C0u);  // no left side
  EXPECT_EQ(rgbAt(item, 60, 5), 0xF6F0C0u);   // no top side
  EXPECT_EQ(rgbAt(item, 10, 12), 0xFFFFFFu);  // outside the box
}

TEST(AttributeCombo, ShadeAndHatchItemsFillTheirSwatch) {
  QComboBox shades;
  auto* grey = new LGrayShadeCombo(&shades);
  grey->setInverted(true);
  // Inverted item 3 is grey index -3: 255 - 24 = 231.
  EXPECT_EQ(rgbAt(grey->itemImage(3, QSize(60, 16), false), 30, 8), 0xE7E7E7u);
  grey->setInverted(false);
  EXPECT_EQ(rgbAt(grey->itemImage(3, QSize(60, 16), false), 30, 8), 0xCFCFCFu);

  QComboBox hatches;
  auto* hatch = new LHatchCombo(&hatches);
  const QImage cross = hatch->itemImage(8, QSize(64, 16), false);
  const QImage plain = hatch->itemImage(7, QSize(64, 16), false);
  int32_t darkCross = 0;
  int32_t darkPlain = 0;
  for (int32_t y = 2; y < 14; ++y) {
    for (int32_t x = 2; x < 62; ++x) {
      darkCross += isDark(cross, x, y);
      darkPlain += isDark(plain, x, y);
    }
  }
  EXPECT_GT(darkCross, 40);
  EXPECT_EQ(darkPlain, 0);
}

TEST(AttributeCombo, ListPaintsTheRowsPictureAtItsPlace) {
  QComboBox combo;
  for (int32_t code = 0; code < 12; ++code) combo.addItem(QString::number(code));
  auto* patterns = new LPatCombo(&combo);
  QImage canvas(150, 60, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::red);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 30, 150, 20);
  {
    QPainter painter(&canvas);
    patterns->paint(&painter, option, combo.model()->index(0, 0));
  }
  const QImage expected = patterns->itemImage(0, QSize(150, 20), false);
  EXPECT_EQ(canvas.copy(0, 30, 150, 20).convertToFormat(QImage::Format_RGB32),
            expected.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(rgbAt(canvas, 5, 10), 0xFF0000u);  // nothing outside the row
  EXPECT_TRUE(isDark(expected, 75, 10));       // the solid pattern's line
  patterns->setTextOnly(true);
  EXPECT_FALSE(isDark(patterns->itemImage(0, QSize(150, 20), false), 75, 10));
}

}  // namespace
}  // namespace tamrix
