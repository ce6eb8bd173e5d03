// Copying a graph to the clipboard: the copy dialog answered by script,
// the settings it writes back, and the clipboard's items.

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "graph/device/graph_export.h"
#include "graph/model/graph.h"
#include "graph/output/graph_clipboard.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class GraphClipboard : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    const auto folder = testing::freshTestPath("clipboard_ini");
    std::filesystem::create_directories(folder);
    globalSettings().iniFolder = folder.string();
  }
  // A copy leaves the export transparency switch at its choice.
  void TearDown() override {
    exportTransparentBackground = transparency_;
    testing::ThreadErrorFixture::TearDown();
  }
  const int32_t transparency_ = exportTransparentBackground.load();
  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
};

bool startsWith(const std::string& bytes, std::string_view head) { return bytes.rfind(head, 0) == 0; }

TEST_F(GraphClipboard, CancelLeavesTheClipboardAndTheSettings) {
  std::unique_ptr<Graph> g = testing::stackedBarGraph();
  const ui::ClipboardItem before[] = {{"text/plain", "kept"}};
  ASSERT_TRUE(ui::clipboard().setContents(before));
  globalSettings().graphSaveDialog = 1;
  ui::DialogValues unchecked;
  unchecked.setNumber(copymeta::kDisplayDialog, 0);
  ui_->expectDialog(copymeta::kTemplate, ui::kAnswerCancel, unchecked);
  EXPECT_FALSE(g->copyToClipboard());
  std::string text;
  ASSERT_TRUE(ui::clipboard().data("text/plain", text));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(globalSettings().graphSaveDialog, 1);
  ASSERT_EQ(ui_->dialogRequests().size(), 1u);
  EXPECT_EQ(ui_->dialogRequests()[0].caption, copymeta::kCaption);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(GraphClipboard, TheDialogCanBeSwitchedOffAndTheFormatFollowsTheSaveType) {
  std::unique_ptr<Graph> g = testing::stackedBarGraph();
  globalSettings().graphSaveDialog = 1;
  globalSettings().graphSaveType = 6;  // PNG: the copy is still a metafile
  ui::DialogValues unchecked;
  unchecked.setNumber(copymeta::kDisplayDialog, 0);
  ui_->expectDialog(copymeta::kTemplate, ui::kAnswerOk, unchecked);
  ASSERT_TRUE(g->copyToClipboard()) << currentThreadErrorCode();
  EXPECT_EQ(globalSettings().graphSaveDialog, 0);
  EXPECT_EQ(SettingsStore(globalSettings()).readInt(settingssection::kOptions, settingskey::kGraphSaveDialog, 1), 0);
  std::string emf;
  ASSERT_TRUE(ui::clipboard().data(kEmfClipboardFormat, emf));
  // An enhanced metafile begins with its header record, type 1.
  EXPECT_TRUE(startsWith(emf, std::string("\x01\x00\x00\x00", 4)));
  std::string png;
  ASSERT_TRUE(ui::clipboard().data(kPngClipboardFormat, png));
  EXPECT_TRUE(startsWith(png, "\x89PNG"));

  // The next copy asks nothing; the WMF save type gives a Windows metafile.
  globalSettings().graphSaveType = 0;
  ASSERT_TRUE(g->copyToClipboard());
  EXPECT_EQ(ui_->dialogRequests().size(), 1u);
  std::string wmf;
  ASSERT_TRUE(ui::clipboard().data(kWmfClipboardFormat, wmf));
  // The placeable metafile's key.
  EXPECT_TRUE(startsWith(wmf, std::string("\xD7\xCD\xC6\x9A", 4)));
  EXPECT_FALSE(ui::clipboard().data(kEmfClipboardFormat, emf));
}

}  // namespace
}  // namespace tamrix
