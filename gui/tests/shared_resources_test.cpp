// The shared resources as the frame builds them: fonts with their fallback
// face, the measures taken from them (checked against Qt's own measure of
// the same font), the pictures, the view menus, the filter lists, and
// freeing twice.

#include "gui/look/shared_resources.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "gui/menus/menu_table.h"
#include "platform/ui/qt/qt_fonts.h"

namespace tamrix::gui {
namespace {

// Each test builds its own object and reads back what build() stored in it. A successful build()
// also publishes the object through current(), and free() withdraws it. That pointer is shared by
// the whole process: the freeing test expects null before its own build, so an object from an
// earlier test must not stay current once it is gone. The last test builds nothing and feeds text
// straight to parsePictures().
TEST(SharedResources, BuildMeasuresTheSmallFontAndLoadsTheResources) {
  SharedResources shared;
  ASSERT_TRUE(shared.build());
  EXPECT_EQ(SharedResources::current(), &shared);
  EXPECT_EQ(shared.smallFont().face, "Tahoma");
  EXPECT_EQ(shared.dialogFont().face, "MS SHELL DLG");
  // 8 x 96 / 72 = 10.67, which rounds to 11.
  EXPECT_EQ(shared.smallFont().pixelHeight, 11);  // 8 points at 96 pixels an inch
  EXPECT_FALSE(shared.dialogFaceMissing());
  // A second method: Qt measures the same installed font.
  const QFontMetrics qt(ui::qt::toQFont(shared.smallFont()));
  EXPECT_NEAR(shared.averageDigitWidth(), qt.horizontalAdvance(QStringLiteral("0123456789")) / 10.0, 1.0);
  EXPECT_NEAR(shared.digitHeight(), qt.height(), 1.5);
  // The second argument tells whether the dialog face is missing; here it was found, so the unit
  // is the plain one.
  EXPECT_EQ(shared.spacingUnit(), spacingUnit(shared.averageDigitWidth(), false));
  EXPECT_EQ(shared.graphResolution(), 720);
  EXPECT_EQ(shared.selectionBrush().color(), QColor(169, 178, 202));
  EXPECT_EQ(shared.noteBrush().color(), QColor(255, 255, 192));
  EXPECT_EQ(shared.lightGreyPen().color(), QColor(184, 184, 184));

  EXPECT_EQ(shared.pictureCount(), kObjectPictureCount + 1);
  for (std::string_view name : kObjectPictureNames) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(shared.picture(name).size(), QSize(16, 16));
  }
  EXPECT_FALSE(shared.applicationIcon().isNull());
  EXPECT_TRUE(shared.picture("NO_SUCH_BM").isNull());

  const MenuItem* newPage = mainSubMenu(97);
  ASSERT_NE(newPage, nullptr);
  EXPECT_EQ(newPage->text, "New WF Page");
  EXPECT_NE(mainSubMenu(128 + 3), nullptr);
  // rfind() with position 0 can match at the very start alone, so this is a prefix test.
  EXPECT_EQ(shared.openFilter(true).rfind("All files (*.*)|*.*|", 0), 0u);
  EXPECT_EQ(shared.openFilter(false).find("All files"), std::string::npos);
}

TEST(SharedResources, MissingFacesFallBackAndWidenTheSpacingUnit) {
  SharedResources::Options options;
  // Reporting no face as installed forces the fallback whatever fonts the machine has.
  options.faceInstalled = [](std::string_view) { return false; };
  SharedResources shared(options);
  ASSERT_TRUE(shared.build());
  EXPECT_EQ(shared.smallFont().face, "Helv");
  EXPECT_EQ(shared.dialogFont().face, "Helv");
  EXPECT_TRUE(shared.dialogFaceMissing());
  EXPECT_EQ(shared.spacingUnit(), spacingUnit(shared.averageDigitWidth(), true));
}

TEST(SharedResources, FreeingTwiceFreesOnce) {
  SharedResources shared;
  shared.free();  // nothing built yet
  EXPECT_EQ(SharedResources::current(), nullptr);
  ASSERT_TRUE(shared.build());
  shared.free();
  EXPECT_FALSE(shared.isBuilt());
  EXPECT_EQ(SharedResources::current(), nullptr);
  EXPECT_EQ(shared.pictureCount(), 0);
  shared.free();
  // Freeing leaves the object usable: a second build gives the full count again, neither zero nor
  // doubled.
  ASSERT_TRUE(shared.build());
  EXPECT_EQ(shared.pictureCount(), kObjectPictureCount + 1);
}

TEST(SharedResources, PicturesWithDamagedRowsAreLeftOut) {
  std::string text = "PICTURE\tA\tFF0000\t000000\n";
  // Row 3 of A has 3 characters where the other rows have 16, and that alone drops the whole
  // picture.
  for (int i = 0; i < 16; ++i) text += std::string(i == 3 ? "#o#" : "oooooooooooooooo") + "\n";
  text += "PICTURE\tB\tFF0000\t000000\n";
  for (int i = 0; i < 16; ++i) text += "################\n";
  text += "PICTURE\tC\tFF0000\n";  // no ink
  const auto pictures = parsePictures(text);
  EXPECT_EQ(pictures.count("A"), 0u);
  ASSERT_EQ(pictures.count("B"), 1u);
  // A '#' takes the second colour of the heading, here 000000.
  EXPECT_EQ(pictures.at("B").pixelColor(3, 3), QColor(0, 0, 0));
  EXPECT_EQ(pictures.count("C"), 0u);
}

}  // namespace
}  // namespace tamrix::gui
