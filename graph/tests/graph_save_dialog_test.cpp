// The graph save dialog's rules and the save it leads to, with the dialog
// answered by script.

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graph/device/graph_export.h"
#include "graph/model/graph.h"
#include "graph/output/graph_save_dialog.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Text with no leading number gives 0, since strtod converts nothing then; leading blanks are
// skipped, so a padded " 96" would read as 96.
double valueOrZero(const char* text) { return std::strtod(text, nullptr); }

TEST(GraphSaveRules, UnitChangesConvertTheSizes) {
  struct Case {
    int32_t from;
    const char* width;
    const char* height;
    int32_t to;
    const char* wantWidth;
    const char* wantHeight;
  };
  // The wanted texts pin rounding and padding as well as the factor: 600 points / 72 is 8.33,
  // shown as "8.3", and 2.0 inches * 2.54 is 5.08, shown as "5.1". Pixels count 96 to the inch and
  // have no decimals, and the height is padded to three places, hence " 96".
  const Case cases[] = {
      {kSizePoints, "600", "300", kSizeInches, "8.3", "4.2"},
      // Twelve picas to the inch.
      {kSizePicas, "12", "6", kSizeInches, "1.0", "0.5"},
      {kSizeInches, "2.0", "1.0", kSizeCm, "5.1", "2.5"},
      {kSizeInches, "2.0", "1.0", kSizePixels, "192", " 96"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantWidth);
    GraphSaveOptions o;
    o.fileType = 6;
    o.unit = c.from;
    o.width = c.width;
    o.height = c.height;
    // Height comes before width here, the reverse of the fields above. The dialog writes its
    // results back into o, so o must outlive it and is what the checks read.
    GrFileSaveDialog dialog(o, valueOrZero(c.height), valueOrZero(c.width));
    dialog.changeUnit(c.to);
    EXPECT_EQ(o.width, c.wantWidth);
    EXPECT_EQ(o.height, c.wantHeight);
  }
}

// One dialog is carried through successive edits, so each expectation depends on the steps before
// it. An edit returns an empty string when it is accepted and the message to show when it is
// refused.
TEST(GraphSaveRules, LockedAndFreeAspectAndTheSizeLimit) {
  GraphSaveOptions o;
  o.unit = kSizeInches;
  o.width = "7.5";
  o.height = "4.5";
  GrFileSaveDialog dialog(o, 4.5, 7.5);
  // The aspect is locked from the start: 15.0 / 7.5 doubles the width, so the height follows from
  // 4.5 to 9.0 and both percentages become 200.
  EXPECT_EQ(dialog.editWidth("15.0"), "");
  EXPECT_EQ(o.height, "9.0");
  EXPECT_EQ(o.widthPercent, "200.0");
  EXPECT_EQ(o.heightPercent, "200.0");
  dialog.setLockAspect(false);
  // The percentage is taken of the graph's own height, 4.5, and not of the 9.0 now shown: 50%
  // gives 2.25. With the lock off the width stays at 15.0.
  EXPECT_EQ(dialog.editHeightPercent("50"), "");
  EXPECT_EQ(o.height, "2.2");  // 2.25 in "%3.1f"
  EXPECT_EQ(o.width, "15.0");
  // A refused size puts both sides back to the graph's own 7.5 by 4.5, not to the 15.0 by 2.2 that
  // stood before the edit.
  EXPECT_EQ(dialog.editWidth("800"), "Requested graph size is too big.");
  EXPECT_EQ(o.width, "7.5");
  EXPECT_EQ(o.height, "4.5");
  EXPECT_EQ(o.widthPercent, "100.0");

  double sx = 0;
  double sy = 0;
  // Uniform enlargement is left out and the relative stretch remains: 10 / 7.5 is 1.333 and 4 /
  // 4.5 is 0.889, so x is scaled by 1.5 against a y of 1.
  graphSaveScales(10, 4, 7.5, 4.5, sx, sy);
  EXPECT_DOUBLE_EQ(sx, (10 / 7.5) / (4 / 4.5));
  EXPECT_DOUBLE_EQ(sy, 1);
  // 4.52 / 4.5 is about 1.004, a difference small enough to count as the same shape, so both
  // scales are exactly 1.
  graphSaveScales(7.5, 4.52, 7.5, 4.5, sx, sy);
  EXPECT_EQ(sx, 1);
  EXPECT_EQ(sy, 1);
}

TEST(GraphSaveRules, ChecksOnOk) {
  struct Case {
    const char* name;
    const char* width;
    int32_t type;
    int32_t unit;
    int32_t dpi;
    const char* message;
  };
  // Each refused row breaks a single rule, so its message can come from no other check. 9999 and
  // 10000 sit on either side of the resolution limit.
  const Case cases[] = {
      {"  ", "5", 6, kSizeInches, 96, "No filename provided."},
      {"a", "0", 6, kSizeInches, 96, "Height and width must be numbers greater than zero."},
      {"a", "x", 6, kSizeInches, 96, "Height and width must be numbers greater than zero."},
      {"a", "5", 6, kSizeInches, 10000, "Dots per inch must be >0 and <10000."},
      {"a", "5", 6, kSizeInches, 9999, ""},
      // Pixels and vector types take no resolution.
      {"a", "5", 6, kSizePixels, 10000, ""},
      {"a", "5", 1, kSizeInches, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    GraphSaveOptions o;
    o.fileName = c.name;
    o.width = c.width;
    o.height = "3";
    o.fileType = c.type;
    o.unit = c.unit;
    o.dotsPerInch = c.dpi;
    const GrFileSaveDialog dialog(o, 3, 5);
    EXPECT_EQ(dialog.checkOnOk(), c.message);
  }
}

TEST(GraphSaveRules, NamesKeepTheirCaseAndTakeTheTypesExtension) {
  EXPECT_EQ(withGraphExtension("MyGraph.PNG", 6), "MyGraph.png");
  EXPECT_EQ(withGraphExtension("MyGraph.PNG", 1), "MyGraph.emf");
  // Known graph extensions are stripped repeatedly, so both .png and .jpeg go. In the next case
  // .Graph is not one of them and stays in the name, and the dot in the folder name is left alone.
  EXPECT_EQ(withGraphExtension("/Work/MyGraph.jpeg.png", 0), "/Work/MyGraph.wmf");
  EXPECT_EQ(withGraphExtension("/Work.d/My.Graph", 2), "/Work.d/My.Graph.eps");
  GraphSaveOptions o;
  o.fileType = 1;
  o.unit = kSizePixels;
  o.width = "720";
  o.height = "432";
  GrFileSaveDialog dialog(o, 432, 720);
  // The path's .GIF decides the type: it becomes 4 although both the type set before and the
  // argument passed here are 1.
  dialog.takeBrowsedPath("/Out/Chart.GIF", 1);
  EXPECT_EQ(o.fileType, 4);
  EXPECT_EQ(o.fileName, "/Out/Chart.gif");
  // A vector type takes no pixels: the sizes go back to inches.
  dialog.changeType(1);
  EXPECT_EQ(o.unit, kSizeInches);
  // 720 pixels / 96 gives 7.5 inches; the same call also swaps the file name's extension.
  EXPECT_EQ(o.width, "7.5");
  EXPECT_EQ(o.fileName, "/Out/Chart.emf");
  EXPECT_EQ(graphFileFilter(1), 826);
  EXPECT_EQ(graphFileFilter(6), 835);
}

class GraphSaveWithDialog : public testing::ThreadErrorFixture {
 protected:
  // A save leaves the export transparency switch at its choice.
  void TearDown() override {
    // The switch is a global that outlives the test, so without this a save here would change how
    // later tests export.
    exportTransparentBackground = transparency_;
    testing::ThreadErrorFixture::TearDown();
  }
  // Read while the fixture is constructed, before the test body can save anything.
  const int32_t transparency_ = exportTransparentBackground.load();
  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
};

TEST_F(GraphSaveWithDialog, CancelWritesNothingAndOkSavesTheChosenFile) {
  std::unique_ptr<Graph> g = testing::stackedBarGraph();
  const fs::path folder = testing::freshTestPath("saved_graphs");
  fs::create_directories(folder);
  const std::string typed = (folder / "MyGraph.PNG").string();
  ui_->expectDialog(grsave::kTemplate, ui::kAnswerCancel);
  EXPECT_FALSE(g->saveToFileWithDialog());
  EXPECT_TRUE(fs::is_empty(folder));

  // A refused resolution keeps the dialog open; the next answer is taken.
  ui::DialogValues refused;
  refused.setText(grsave::kName, typed);
  refused.setNumber(grsave::kType, 6);
  refused.setNumber(grsave::kUnit, kSizeInches);
  refused.setText(grsave::kWidth, "2");
  refused.setText(grsave::kHeight, "1");
  refused.setText(grsave::kDotsPerInch, "10000");
  // Both dialog answers and the message between them are queued before the single save call,
  // because that call runs through all three before it returns.
  ui_->expectDialog(grsave::kTemplate, ui::kAnswerOk, refused);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  ui::DialogValues taken = refused;
  taken.setText(grsave::kDotsPerInch, "100");
  ui_->expectDialog(grsave::kTemplate, ui::kAnswerOk, taken);
  ASSERT_TRUE(g->saveToFileWithDialog()) << currentThreadErrorCode();
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(ui_->shownMessages()[0].text, "Dots per inch must be >0 and <10000.");
  const std::string png = testing::readFileBytes(folder / "MyGraph.png");
  ASSERT_FALSE(png.empty());
  // The first byte of a PNG signature is not a letter, so the name is read from the second.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // 2 by 1 inches at 100 dots per inch: the width in the header.
  EXPECT_EQ(static_cast<uint8_t>(png[19]), 200);
  // Bytes 16 to 23 hold width and height as big-endian 32-bit numbers. Reading just the lowest
  // byte of each works because 200 and 100 are below 256.
  EXPECT_EQ(static_cast<uint8_t>(png[23]), 100);
}

TEST_F(GraphSaveWithDialog, BrowseTakesTheChosenPathAndType) {
  std::unique_ptr<Graph> g = testing::stackedBarGraph();
  const fs::path folder = testing::freshTestPath("browsed_graphs");
  fs::create_directories(folder);
  ui::DialogValues first;
  first.setText(grsave::kName, "unused");
  first.setNumber(grsave::kType, 1);
  first.setNumber(grsave::kUnit, kSizeInches);
  first.setText(grsave::kWidth, "3");
  first.setText(grsave::kHeight, "2");
  // Browse closes the dialog with its own answer, so the script needs three entries in order: this
  // dialog, the file dialog, then the dialog again.
  ui_->expectDialog(grsave::kTemplate, grsave::kBrowse, first);
  ui::FileDialogAnswer chosen;
  chosen.path = (folder / "Chart.jpeg.EPS").string();
  chosen.chosenExtension = ".eps";
  ui_->expectFileDialog(chosen);
  // The dialog comes back with the chosen name and type; OK keeps them.
  ui_->expectDialog(grsave::kTemplate, ui::kAnswerOk);
  ASSERT_TRUE(g->saveToFileWithDialog()) << currentThreadErrorCode();
  ASSERT_EQ(ui_->fileDialogs().size(), 1u);
  // The filter follows the type in force when Browse was pressed, 1, and not the EPS type chosen
  // afterwards.
  EXPECT_EQ(ui_->fileDialogs()[0].kind, 826);
  EXPECT_FALSE(ui_->fileDialogs()[0].open);
  ASSERT_EQ(ui_->dialogRequests().size(), 2u);
  // The second showing already carries the type taken from the chosen path, 2 in place of 1.
  EXPECT_EQ(ui_->dialogRequests()[1].values.number(grsave::kType), 2);
  const std::string eps = testing::readFileBytes(folder / "Chart.eps");
  EXPECT_EQ(eps.substr(0, 4), "%!PS");
}

}  // namespace
// The graph procedure SAVE (216) of the object, as a command line runs it.
int32_t saveWithPrompt(const char* name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The lookup uses the upper-cased name and needs a page open. A missing object returns -1, which
  // callers comparing with 0 see as a failure.
  nobject* o = activePage()->findObject(vstring(upper.c_str()), typecode::kGraph, false);
  if (o == nullptr) return -1;
  const vstring options[] = {vstring("prompt")};
  (void)o->runProc(216, options, vstring());
  // The outcome is read from the thread's error state, then cleared so that one save's error
  // cannot be taken for the next one's.
  const int32_t code = currentThreadErrorCode();
  threadErrorClear();
  return code;
}

// SAVE with PROMPT opens the dialog for a graph and for a live graph; the
// dialog's answer is what gets written.
TEST_F(GraphSaveWithDialog, SaveWithPromptOpensTheDialog) {
  testing::CreatedWorkfile page("a 1990 2009");
  for (const char* line : {"series x = @trend", "line(n=gl) x", "freeze(gf) x.bar"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  const fs::path folder = testing::freshTestPath("prompted_graphs");
  fs::create_directories(folder);
  for (const char* name : {"gl", "gf"}) {
    SCOPED_TRACE(name);
    ui::DialogValues answer;
    // The name is given without an extension; type 6 adds the .png that is read back below.
    answer.setText(grsave::kName, (folder / name).string());
    answer.setNumber(grsave::kType, 6);
    answer.setNumber(grsave::kUnit, kSizeInches);
    answer.setText(grsave::kWidth, "2");
    answer.setText(grsave::kHeight, "1");
    answer.setText(grsave::kDotsPerInch, "50");
    ui_->expectDialog(grsave::kTemplate, ui::kAnswerOk, answer);
    ASSERT_EQ(saveWithPrompt(name), 0);
    const std::string png = testing::readFileBytes(folder / (std::string(name) + ".png"));
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // 2 inches at 50 dots per inch make a width of 100.
    EXPECT_EQ(static_cast<uint8_t>(png[19]), 100);
  }
  // A cancel writes nothing and stops nothing.
  ui_->expectDialog(grsave::kTemplate, ui::kAnswerCancel);
  ASSERT_EQ(saveWithPrompt("gf"), 0);
  // The two files are those the loop wrote, gl.png and gf.png; the cancelled save added none and
  // still reported 0.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

}  // namespace tamrix
