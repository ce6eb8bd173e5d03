// One picture of each kind of dialog, drawn offscreen and kept as a PNG
// beside the build for people to look at; the test checks its size and that
// something was drawn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QPixmap>
#include <QTest>
#include <filesystem>
#include <set>

#include "gui/dialogs/file_chooser.h"
#include "gui/controls/tree_sheet.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/look/shared_resources.h"
#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/pane_factory.h"
#include "gui/windows/sub_window.h"
#include "objects/button_bar_binding.h"
#include "output/text/text_object.h"
#include "platform/draw/canvas.h"
#include "platform/testing/test_objects.h"
#include "workfile/active_page.h"
#include "platform/testing/test_support.h"

namespace tamrix::gui {
namespace {

// Shows the window offscreen, takes its picture, saves it and checks it.
void takePicture(QWidget& window, const std::string& name) {
  // The wait runs the event loop for 20 ms so that pending layout and paint events are handled
  // before the grab. The ASSERT checks below leave only this helper on failure; the calling test
  // goes on with its next statement.
  window.show();
  QTest::qWait(20);
  const QPixmap picture = window.grab();
  window.hide();
  // A pixmap's size counts device pixels and a widget's does not, so this equality needs a device
  // pixel ratio of 1.
  ASSERT_EQ(picture.size(), window.size());
  ASSERT_GT(picture.width(), 100);
  ASSERT_GT(picture.height(), 50);
  const QImage image = picture.toImage();
  // The set keeps each colour once. Every second pixel of every second row is looked at, so a 640
  // by 420 picture costs 320 * 210 = 67200 reads.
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
  // The text is long enough to need wrapping, which the line count below confirms.
  MessageBoxDialog box(
      nullptr, "MSG_QUESTION_YNC",
      "The workfile C:/data/projects/quarterly/gdp_by_region.wf1 has changed since it was last "
      "saved. Do you want to save the changes before closing it?",
      true);
  takePicture(box, "message_box");
  EXPECT_GT(box.lineCount(), 1);
}

// Rectangles are x, y, width and height. The group box and the edit field both end at 173 (7 + 166
// and 40 + 133), which leaves a margin of 7 in the page's width of 180.
constexpr ControlTemplate kShotPageControls[] = {
    {-1, ControlKind::GroupBox, "Axis", {7, 7, 166, 46}},
    {3001, ControlKind::CheckBox, "&Log scale", {14, 19, 80, 10}},
    {3002, ControlKind::CheckBox, "&Invert", {14, 32, 80, 10}},
    {-1, ControlKind::Static, "Label:", {7, 62, 30, 8}},
    {3003, ControlKind::Edit, "Billions", {40, 60, 133, 12}},
};
constexpr DialogTemplate kPage{"ShotAxisPage", "Axis", {180, 80}, "MS Shell Dlg", 8, kShotPageControls};
// Registered during static initialisation, before a test runs, because the pages below name their
// template only by its string.
const DialogTemplateRegistration kShotPageRegistered{kPage};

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
  // The filter is pairs of label and pattern, each part closed by a bar. The choice is declared
  // before the chooser that points to it, so it outlives it.
  FileChooser chooser(nullptr, "Workfile (*.wf1)|*.wf1|Program (*.prg)|*.prg|Text-ASCII (*.*)|*.*|", request,
                      &choice);
  chooser.resize(640, 420);
  takePicture(chooser, "file_dialog");
}

// A pane that sets its text object's lines in the table font.
class TextLinesPane final : public TSubWindow {
 public:
  using TSubWindow::TSubWindow;
  void paint(draw::Canvas& canvas, const Rect& update) override {
    // Only the update rectangle is cleared, while the text below is drawn from the top each time.
    canvas.fillRect({double(update.x), double(update.y), double(update.width), double(update.height)},
                    {255, 255, 255});
    const draw::FontSpec font{"Courier New", 13, 400, false};
    canvas.setFont(font);
    canvas.setTextColour({0, 0, 64});
    // The cast holds because the test registers this pane for the type code of a TextObject.
    const std::string_view text = static_cast<TextObject*>(view())->view();
    double y = 4;
    // A run of line breaks counts as one separator, so "a\r\n\r\nb" draws "a" and then "b" on the
    // next row. Without a further break, end is npos, substr stops at the end of the text and the
    // loop breaks. After a trailing break, start becomes npos and fails the loop condition.
    for (size_t start = 0; start < text.size();) {
      const size_t end = text.find_first_of("\r\n", start);
      canvas.drawText(6, y, text.substr(start, end - start));
      y += draw::measureFontMetrics(font).height;
      if (end == std::string_view::npos) break;
      start = text.find_first_not_of("\r\n", end);
    }
    canvas.setPen({{128, 128, 128}, 1});
    // Drawn last, since the fill would otherwise cover it.
    canvas.drawLine(0, 0, width(), 0);
  }
};

class NotesWindow final : public TBaseWindow {
 public:
  NotesWindow(TextObject* text, ButtonBar* bar) : TBaseWindow("TEXT", "/data/Quarterly Notes.txt", bar, 420), text_(text) {}
  nobject* shownObject() const override { return text_; }
  // Both codes are ignored: whatever view is asked for, the text is shown.
  TSubWindow* showViewByCode(int32_t, int32_t) override { return showView(text_, 0); }

 private:
  // Not owned; the test finds the object through its page and passes it in.
  TextObject* text_;
};

class ShotStripBar final : public ButtonBar {};

TEST(Screenshots, ObjectWindow) {
  testing::ScopedScriptedUi ui;
  testing::TestPage page("u 10");
  ASSERT_EQ(testing::runCommandLine("TEXT NOTES"), 0);
  auto* text = static_cast<TextObject*>(page->findObject(vstring("NOTES"), 0, false));
  ASSERT_NE(text, nullptr);
  for (const char* line : {"Quarterly review of the regional accounts", "", "1. Output grew 0.4% on the quarter",
                           "2. Hours worked were flat", "3. The deflator rose 0.7%"})
    text->appendLine(line);
  SharedResources shared;
  ASSERT_TRUE(shared.build());
  QMdiArea area;
  area.resize(640, 420);
  // The frame state is shared beyond this test, so it starts from defaults. It is reset again at
  // the end because it points to the local area.
  frameState() = FrameState{};
  frameState().mdiArea = &area;
  frameState().metrics = {18, 4, 4, 17, 0, 7, 7, {640, 420}, false};
  // The maker replaced here is kept so that it can be put back after the picture.
  const PaneMaker previous = registerPaneMaker(
      text->typeCode(), [](TBaseWindow& w, viewObject& v) -> TSubWindow* { return new TextLinesPane(&w, &v); });
  ShotStripBar bar;
  // Ownership of the window passes to the call; the raw pointer returned is for use only until the
  // window is closed.
  TBaseWindow* window = openObjectWindow(std::make_unique<NotesWindow>(text, &bar), nullptr, true);
  ASSERT_NE(window, nullptr);
  window->subWindow()->resize(520, 300);
  takePicture(area, "object_window");
  window->closeWindow();
  (void)registerPaneMaker(text->typeCode(), previous);
  // Deferred deletions normally wait for the event loop. Sending them now destroys what was queued
  // while the bar and the area still exist.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  frameState() = FrameState{};
}

constexpr ControlTemplate kTreeSheetControls[] = {
    {kTreeAreaId, ControlKind::GroupBox, "", {7, 7, 90, 140}},
    {1, ControlKind::DefaultButton, "OK", {105, 155, 50, 14}},
    {2, ControlKind::Button, "Cancel", {160, 155, 50, 14}},
    {kTreeApplyId, ControlKind::Button, "&Apply", {215, 155, 50, 14}},
};
constexpr DialogTemplate kTreeSheet{"ShotTreeSheet", "Graph Options", {280, 176}, "MS Shell Dlg", 8,
                                    kTreeSheetControls};
const DialogTemplateRegistration kTreeSheetRegistered{kTreeSheet};

class ShotTreeSheet final : public TreePropertySheet {
 public:
  ShotTreeSheet() : TreePropertySheet(nullptr, "ShotTreeSheet", true, false) {}

 protected:
  void addPages() override {
    (void)addPage(std::make_unique<TreePropertyPage>("ShotAxisPage", *this), "Frame");
    // This item is inserted without a page and serves as the parent of the two axis pages.
    QTreeWidgetItem* axes = tree().insertPageItem("Axes & Scaling", nullptr, nullptr);
    (void)addPage(std::make_unique<TreePropertyPage>("ShotAxisPage", *this), "Left axis", axes);
    (void)addPage(std::make_unique<TreePropertyPage>("ShotAxisPage", *this), "Bottom axis", axes);
    (void)addPage(std::make_unique<TreePropertyPage>("ShotAxisPage", *this), "Legend");
  }
};

TEST(Screenshots, TreeSheet) {
  ShotTreeSheet sheet;
  // The pages come from the virtual addPages, which a base constructor could not reach in this
  // class, so filling the sheet is a separate step that must precede any use of the tree.
  sheet.initialise();
  // Expanded so that the child pages show in the picture. The path selected next counts from zero
  // at each level: 1 is "Axes & Scaling", after "Frame", and 0 is its first child, "Left axis".
  sheet.tree().expandAll();
  (void)sheet.tree().selectPagePath("1 0");
  takePicture(sheet, "tree_sheet");
}

}  // namespace
}  // namespace tamrix::gui
