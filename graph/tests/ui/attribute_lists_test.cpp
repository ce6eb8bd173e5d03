// The owner-drawn lists, the box plot preview, the colour combo and the
// label lists of the option pages, offscreen: pictures read back at a few
// known pixels, clicks and edits read back from what they store.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include "data/series/fstring_array.h"
#include "graph/controls/ui/colour_combo.h"
#include "graph/controls/ui/display_lists.h"
#include "graph/controls/ui/label_lists.h"
#include "graph/model/gr_attributes.h"

namespace tamrix {
namespace {

// Qt's pixels are 0xRRGGBB; the graph's colours 0x00BBGGRR.
uint32_t bgrAt(const QImage& image, int32_t x, int32_t y) {
  // QImage::pixel answers 0xAARRGGBB. Rebuilding the value drops alpha and puts red in the low
  // byte, so a QRgb of 0xFF102030 becomes 0x302010 and compares directly with a stored colour such
  // as fillColour.
  const QRgb p = image.pixel(x, y);
  return static_cast<uint32_t>(qRed(p)) | (static_cast<uint32_t>(qGreen(p)) << 8) |
         (static_cast<uint32_t>(qBlue(p)) << 16);
}

// The callback ignores its index and hands out the one style, so the three coloured bars and the
// three grey ones come from the same record: fillColour for the first half, fillGray for the
// second.
TEST(BarDisplayList, ThreeBarsInColourThenThreeInGrey) {
  QListWidget list;
  list.addItem(QStringLiteral("#1"));
  GrLineStyle style;
  style.fillColour = 0x3060C0;
  style.fillGray = 3;
  style.fillHatch = 0;
  int32_t selected = -1;
  auto* bars = new BarDisplayList(
      &list, [&](int32_t) { return &style; }, &selected);
  EXPECT_EQ(list.itemDelegate(), bars);
  // 138 wide: a unit a pixel; bars 12 wide every 18 from 22 px in, the grey
  // ones 64 further right, rows 4 to 28.
  const QImage row = bars->itemImage(0, QSize(138, 32), false);
  // The bars start at 22, 40 and 58, so these columns lie 6 px into each 12 px bar, and row 16 is
  // halfway between rows 4 and 28. That keeps the samples off the edges.
  for (const int32_t x : {28, 46, 64}) EXPECT_EQ(bgrAt(row, x, 16), 0x3060C0u) << x;
  // These are the same three columns moved right by 64: 28 becomes 92, 46 becomes 110 and 64
  // becomes 128.
  for (const int32_t x : {92, 110, 128}) EXPECT_EQ(bgrAt(row, x, 16), 0xCFCFCFu) << x;  // grey 3: 255 - 48
  EXPECT_EQ(bgrAt(row, 37, 16), 0xFFFFFFu) << "the gap between bars";
  EXPECT_EQ(bgrAt(row, 28, 2), 0xFFFFFFu) << "above the bars";
  EXPECT_EQ(bgrAt(row, 28, 30), 0xFFFFFFu) << "below the bars";
  // Column 16 is left of the first bar at 22, so the row's own background shows there.
  EXPECT_EQ(bgrAt(bars->itemImage(0, QSize(138, 32), true), 16, 20), 0xE0E0E0u) << "selected row";
}

// A preview 60 x 206: a unit a pixel, 11 pixels down, centred at x 30.
struct Preview {
  // The widget's constructor takes a reference to attributes, and its lambdas reach outliers and
  // selected through this. Members are built in declaration order, so widget has to stay last.
  GrAttributes attributes;
  // Read through the callback, so a test can change it between two pictures without telling the
  // widget.
  bool outliers = true;
  std::vector<int32_t> selected;
  BoxPlotDisplayList widget{nullptr, attributes, [this] { return outliers; },
                            [this](int32_t code) { selected.push_back(code); }};
  Preview() { widget.resize(60, 206); }
  QImage picture() { return widget.picture(); }
};

TEST(BoxPlotDisplayList, PreviewDrawsThePartsInTheirRows) {
  constexpr uint32_t kBlue = 0xFF0000;  // the box colour
  constexpr uint32_t kWhite = 0xFFFFFF;
  Preview p;
  // Guards the colour comparisons below: if the default box colour changed, each of them would
  // fail without saying why.
  ASSERT_EQ(p.attributes.boxColour(kBoxBox), kBlue);
  {
    SCOPED_TRACE("plain box");
    const QImage image = p.picture();
    // Rows are units plus 11: 55 gives 66, 130 gives 141, the median's 92 gives 103. Columns count
    // from the centre at 30, so 16 px out is 14 on the left and 46 on the right.
    EXPECT_EQ(bgrAt(image, 20, 66), kBlue) << "top of the box at 55 units";
    EXPECT_EQ(bgrAt(image, 20, 141), kBlue) << "bottom at 130 units";
    EXPECT_EQ(bgrAt(image, 14, 80), kBlue) << "left side, 16 px out";
    EXPECT_EQ(bgrAt(image, 46, 80), kBlue) << "right side";
    EXPECT_EQ(bgrAt(image, 20, 80), kWhite) << "the box is not filled";
    EXPECT_EQ(bgrAt(image, 30, 50), kBlue) << "upper whisker";
    // Nine pixels centred on 30 run from 26 to 34, so 34 is the last one drawn and 36 is already
    // outside.
    EXPECT_EQ(bgrAt(image, 34, 31), kBlue) << "staple, 9 px wide";
    EXPECT_EQ(bgrAt(image, 36, 31), kWhite);
    EXPECT_EQ(bgrAt(image, 16, 103), 0u) << "median at 92 units, 33 px wide";
    EXPECT_LT(qGray(image.pixel(30, 11)), 80) << "far outlier at 0 units";
  }
  {
    SCOPED_TRACE("notched: the sides go in by 6 to the median");
    // With the notch the sides at the median's row move from 14 to 20, and a 21 px median runs
    // from 20 to 40. Column 16, black in the plain box, is therefore white and 24 is black.
    p.attributes.boxConfidence = 2;
    const QImage image = p.picture();
    EXPECT_EQ(bgrAt(image, 14, 80), kBlue);
    EXPECT_EQ(bgrAt(image, 20, 103), kBlue);
    EXPECT_EQ(bgrAt(image, 14, 103), kWhite);
    EXPECT_EQ(bgrAt(image, 16, 103), kWhite) << "median 21 px wide";
    EXPECT_EQ(bgrAt(image, 24, 103), 0u);
  }
  {
    SCOPED_TRACE("shaded: a band 75% of the way to white");
    p.attributes.boxConfidence = 1;
    // Row 96 lies inside the box but above the median at 103, so the sample is the band alone. The
    // box colour has no red or green, which rise to about 191, while blue is already 255 and stays
    // there.
    const uint32_t band = bgrAt(p.picture(), 20, 96);
    EXPECT_NEAR(static_cast<int32_t>(band & 0xFF), 191, 1);  // 0 + 0.75 * 255
    EXPECT_NEAR(static_cast<int32_t>((band >> 8) & 0xFF), 191, 1);
    EXPECT_EQ(band >> 16, 0xFFu);
  }
  {
    SCOPED_TRACE("hidden whiskers and outliers");
    // Whiskers are hidden through the attributes and outliers through the callback; the two pixels
    // read below were both drawn in the plain box.
    p.attributes.setBoxShown(kBoxWhiskers, false);
    p.outliers = false;
    const QImage image = p.picture();
    EXPECT_EQ(bgrAt(image, 30, 50), kWhite);
    EXPECT_EQ(bgrAt(image, 30, 11), kWhite);
  }
}

TEST(BoxPlotDisplayList, ClickSelectsTheRowsPart) {
  // 300 high: u = 300 / 228, B(k) = 14 + trunc(k u); B(95) = 139, B(40) = 66.
  Preview p;
  p.widget.resize(60, 300);
  // Clears the last answer first, so -1 means that this very press selected nothing. sendEvent
  // delivers the press before it returns, so the result can be read at once.
  const auto click = [&](int32_t row) {
    p.selected.clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, row), QPointF(30, row), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&p.widget, &press);
    return p.selected.empty() ? -1 : p.selected.front();
  };
  EXPECT_EQ(click(139), kBoxMean);
  p.attributes.setBoxShown(kBoxMean, false);
  // Row 139 also lies inside the box, which runs from B(55) = 86 to B(130) = 185, so with the mean
  // hidden the press falls through to the box.
  EXPECT_EQ(click(139), kBoxBox);
  // Row 66 is above the box's top at 86, yet it selects the box as long as the whiskers are shown.
  EXPECT_EQ(click(66), kBoxBox);
  p.attributes.setBoxShown(kBoxWhiskers, false);
  EXPECT_EQ(click(66), -1) << "staples shown, whiskers hidden: nothing";
}

// Answers the colour dialog once it is open: OK with a colour, or Cancel.
void answerColourDialog(bool ok, QColor colour = {}) {
  // Must be called before the click: the press does not return until the dialog is closed, and
  // this timer fires inside the dialog's own event loop. The values are captured by copy because
  // this function has returned by then.
  QTimer::singleShot(0, [ok, colour] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
    if (!ok) {
      dialog->reject();
      return;
    }
    dialog->setCurrentColor(colour);
    // Custom colours are static in QColorDialog, shared by its instances, so slot 0 can still be
    // read after this dialog is gone.
    QColorDialog::setCustomColor(0, colour);
    dialog->accept();
  });
}

TEST(ColourCombo, AClickOpensTheDialogOkStoresAndCancelChangesNothing) {
  // With no chooser installed the combo opens the QColorDialog that answerColourDialog looks for.
  // The previous chooser is put back at the end for the tests that follow.
  const LColorCombo::Chooser previous = LColorCombo::installChooserForTest(nullptr);
  QComboBox box;
  box.resize(120, 22);
  int32_t told = 0;
  uint32_t pageColour = 0x112233;
  auto* colours = new LColorCombo(&box, [&] { ++told; });
  colours->bindPage(LColorCombo::kLinesPage, [&] { return &pageColour; });
  colours->load();
  EXPECT_EQ(box.count(), 1) << "one swatch, the colour edited";
  const auto click = [&] {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 11), box.mapToGlobal(QPointF(40, 11)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
  };

  answerColourDialog(false);
  click();
  EXPECT_EQ(pageColour, 0x112233u);
  EXPECT_EQ(told, 0);

  // Red 0x10 goes to the low byte and blue 0x30 to the high one, which gives 0x302010.
  answerColourDialog(true, QColor(0x10, 0x20, 0x30));
  click();
  EXPECT_EQ(pageColour, 0x302010u) << "stored into the page's current colour";
  EXPECT_EQ(told, 1);
  EXPECT_EQ(box.count(), 1);
  EXPECT_EQ(box.itemData(0, Qt::UserRole + 1).toUInt(), 0x302010u) << "the swatch shows it";
  EXPECT_EQ(LColorCombo::customColours()[0], 0x302010u) << "the custom colours outlive the dialog";

  // A pointer wins over the page's colour.
  uint32_t own = 0;
  // bind comes after bindPage and takes over: the next OK writes to own, while the page's colour
  // keeps the value from the previous click.
  colours->bind(&own);
  answerColourDialog(true, QColor(0xFF, 0, 0));
  click();
  EXPECT_EQ(own, 0x0000FFu);
  EXPECT_EQ(pageColour, 0x302010u);
  EXPECT_EQ(told, 2);
  (void)LColorCombo::installChooserForTest(previous);
}

TEST(ColourCombo, ClosedComboShowsTheColourAsASwatch) {
  QComboBox box;
  box.resize(120, 24);
  uint32_t colour = 0x00C000;
  auto* colours = new LColorCombo(&box, [] {});
  colours->bind(&colour);
  colours->load();
  const QImage shot = box.grab().toImage();
  // The middle of the field (left of the arrow) is the swatch's fill.
  EXPECT_EQ(bgrAt(shot, 40, 12), 0x00C000u);
}

TEST(LegendEditCtrl, EditsThatDifferAreStoredAndTellThePage) {
  GrAttributes attributes(12, false, 0, false, false, false);
  // Passing true creates the style record when there is none; the later reads leave the flag out
  // because the record exists by then.
  attributes.lineStyle(0, true)->legendText = vstring("GDP");
  int32_t told = 0;
  GrLegendEditCtrl list(
      nullptr, [&](int32_t i, bool create) { return attributes.lineStyle(i, create); }, [] { return 12; },
      [&] { ++told; });
  list.reload();
  ASSERT_EQ(list.rowCount(), 12);
  EXPECT_EQ(list.cellText(0, 0), " 1");
  EXPECT_EQ(list.cellText(11, 0), "12");
  EXPECT_EQ(list.cellText(0, 1), "GDP");

  // An edit is compared with the stored text first, so closing the editor on an unchanged label
  // neither marks the list as changed nor calls the page back.
  list.editLabel(0, "GDP");
  EXPECT_FALSE(list.changed()) << "the same text is no change";
  EXPECT_EQ(told, 0);

  list.editLabel(0, "Output");
  EXPECT_TRUE(list.changed());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(attributes.lineStyle(0)->legendText.view(), "Output");
  EXPECT_NE(attributes.lineStyle(0)->legendFlags & 0x01, 0) << "kept as the user's";
}

TEST(AxisListCtrl, ObservationRowsSeparatorAndGroupRanges) {
  fstringArray labels(3, 8);
  for (int32_t i = 0; i < 3; ++i) (void)labels.setString(i, std::string(1, static_cast<char>('a' + i)), true);
  ObsGrpLabel groups;
  // The number is the zero-based index of the group's last observation, and a group starts where
  // the one before ended: 1 gives "1-2" and 4 gives "3-5". The rows are 3 observations, 1
  // separator and 2 groups.
  groups.add("first", 1);
  groups.add("second", 4);
  GrAxisListCtrl list(nullptr, &labels, &groups);
  ASSERT_EQ(list.rowCount(), 6);
  const char* numbers[] = {"1", "2", "3", "", "1-2", "3-5"};
  const char* texts[] = {"a", "b", "c", "", "first", "second"};
  for (int32_t row = 0; row < 6; ++row) {
    EXPECT_EQ(list.cellText(row, 0), numbers[row]) << row;
    EXPECT_EQ(list.cellText(row, 1), texts[row]) << row;
  }
  EXPECT_FALSE(list.isEditable(3)) << "the separator row";
  EXPECT_FALSE(list.model()->flags(list.model()->index(3, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(list.model()->flags(list.model()->index(4, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(list.model()->flags(list.model()->index(4, 0)) & Qt::ItemIsEditable) << "numbers stay";

  list.editLabel(1, "b");
  EXPECT_FALSE(list.changed());
  // Row 5 lies past three observations and the separator, so it is group 5 - 3 - 1 = 1.
  list.editLabel(5, "later");
  EXPECT_TRUE(list.changed());
  EXPECT_EQ(groups.textAt(1), "later");
  EXPECT_EQ(labels.textAt(1), "b");

  // Observation labels alone: no separator row.
  GrAxisListCtrl plain(nullptr, &labels, nullptr);
  EXPECT_EQ(plain.rowCount(), 3);
}

TEST(AxisListCtrl, OpensTheFirstRowsEditorOnceWhenFirstDrawn) {
  fstringArray labels(2, 4);
  GrAxisListCtrl list(nullptr, &labels, nullptr);
  list.resize(200, 120);
  EXPECT_FALSE(list.shown());
  list.show();
  // The editor opens after the first drawing, not on construction. The second pass lets events
  // posted during the first one run.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(list.shown());
  // Item views make their in-place editors children of the viewport, so the search starts there.
  const auto* editor = list.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "the in-place editor is open";
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(list.currentIndex().row(), 0);
  EXPECT_EQ(list.currentIndex().column(), 1);
}

}  // namespace
}  // namespace tamrix
