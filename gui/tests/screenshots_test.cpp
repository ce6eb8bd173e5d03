// One picture of each kind of dialog, drawn offscreen and kept as a PNG
// beside the build for people to look at; the test checks its size and that
// something was drawn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <filesystem>
#include <set>

#include "gui/dialogs/file_chooser.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/property_sheet.h"
#include "platform/testing/test_support.h"

namespace tamrix::gui {
namespace {

// Shows the window offscreen, takes its picture, saves it and checks it.
void takePicture(QWidget& window, const std::string& name) {
  window.show();
  QTest::qWait(20);
  const QPixmap picture = window.grab();
  window.hide();
  ASSERT_EQ(picture.size(), window.size());
  ASSERT_GT(picture.width(), 100);
  ASSERT_GT(picture.height(), 50);
  const QImage image = picture.toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 8u) << "a picture of one or two colours shows nothing";
  const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(picture.save(QString::fromStdString((folder / (name + ".png")).string()), "PNG"));
}

TEST(Screenshots, MessageBox) {
  MessageBoxDialog box(
      nullptr, "MSG_QUESTION_YNC",
      "The workfile C:/data/projects/quarterly/gdp_by_region.wf1 has changed since it was last "
      "saved. Do you want to save the changes before closing it?",
      true);
  takePicture(box, "message_box");
  EXPECT_GT(box.lineCount(), 1);
}

constexpr ControlTemplate kPageControls[] = {
    {-1, ControlKind::GroupBox, "Axis", {7, 7, 166, 46}},
    {3001, ControlKind::CheckBox, "&Log scale", {14, 19, 80, 10}},
    {3002, ControlKind::CheckBox, "&Invert", {14, 32, 80, 10}},
    {-1, ControlKind::Static, "Label:", {7, 62, 30, 8}},
    {3003, ControlKind::Edit, "Billions", {40, 60, 133, 12}},
};
constexpr DialogTemplate kPage{"ShotAxisPage", "Axis", {180, 80}, "MS Shell Dlg", 8, kPageControls};
const DialogTemplateRegistration kPageRegistered{kPage};

TEST(Screenshots, PropertySheet) {
  TabSheet sheet("Graph Options", nullptr);
  sheet.addPage(std::make_unique<PropertyPage>("ShotAxisPage"));
  sheet.addPage(std::make_unique<PropertyPage>("ShotAxisPage"));
  takePicture(sheet, "property_sheet");
}

TEST(Screenshots, FileDialog) {
  ui::FileDialogRequest request;
  request.kind = 800;
  request.initialDirectory = testing::testRunDirectory().string();
  request.initialName = "gdp.wf1";
  FileChoice choice;
  FileChooser chooser(nullptr, "Workfile (*.wf1)|*.wf1|Program (*.prg)|*.prg|Text-ASCII (*.*)|*.*|", request,
                      &choice);
  chooser.resize(640, 420);
  takePicture(chooser, "file_dialog");
}

}  // namespace
}  // namespace tamrix::gui
