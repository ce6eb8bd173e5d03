// The text file save dialog: the name follows the type chosen, an empty
// name is refused and the dialog stays open.

#include <gtest/gtest.h>

#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "output/text/ui/text_file_save_dialog.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(TextFileSave, TheNameTakesTheTypesExtension) {
  struct Case {
    const char* name;
    int32_t type;
    bool add;
    const char* result;
  };
  // Types 1, 2 and 3 stand for .txt, .rtf and .htm. The add flag matters only for a name without
  // an extension: "report" with type 3 becomes "report.htm" when it is set, while with type 2 and
  // no flag it stays "report". A path ending in a slash has no name to extend, and type 7 leaves
  // "a.rtf" alone.
  const Case cases[] = {
      {"notes.txt", 2, false, "notes.rtf"},
      {"Notes.TXT", 3, false, "Notes.htm"},  // the case of the name is kept
      {"report", 3, true, "report.htm"},     // Browse adds one
      {"report", 2, false, "report"},
      {"/tmp/v1.2/x", 1, true, "/tmp/v1.2/x.txt"},  // a dot in a folder is no extension
      {"/tmp/dir/", 1, true, "/tmp/dir/"},
      {"a.rtf", 7, true, "a.rtf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(withTypeExtension(c.name, c.type, c.add), c.result);
  }
}

TEST(TextFileSave, TypeChangeAndAnEmptyName) {
  threadErrorClear();
  installTextFileSaveDialog();
  testing::ScopedScriptedUi ui;
  ui::DialogRequest request;
  request.templateName = textfilesave::kTemplate;
  request.values.setText(textfilesave::kName, "/data/notes.txt");
  request.values.setNumber(textfilesave::kType, 1);
  {
    gui::ScriptedDialogs script;
    // The script picks the type by its label, and the request started at type 1, so the .rtf name
    // seen in the callback comes from the type change alone. Button 1 then ends the dialog.
    script.expect({textfilesave::kTemplate, {{textfilesave::kType, "Rich Text Format (*.rtf)"}}, 1,
                   [](gui::ModalWindow& dialog) {
                     EXPECT_EQ(dialog.itemText(textfilesave::kName), "/data/notes.rtf");
                     EXPECT_EQ(dialog.windowTitle().toStdString(), "Text File Save");
                   }});
    const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(answer.button, 1);
    EXPECT_EQ(answer.values.text(textfilesave::kName), "/data/notes.rtf");
    EXPECT_EQ(answer.values.number(textfilesave::kType), 2);
  }
  request.values.setText(textfilesave::kName, "/data/");
  {
    gui::ScriptedDialogs script;
    // Button 1 is clicked inside the callback because the click must be refused with the dialog
    // still open; the scripted button 2 ends it afterwards.
    script.expect({textfilesave::kTemplate, {}, 2, [](gui::ModalWindow& dialog) {
                     EXPECT_TRUE(dialog.clickButton(1));
                     EXPECT_FALSE(dialog.hasEnded()) << "stays open";
                   }});
    const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
    EXPECT_EQ(answer.button, 2);
  }
  // The count covers both runs, so the first one must have shown no message. ASSERT stops the test
  // before the index below could read an empty list.
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_NE(ui->shownMessages()[0].text.find("Filename not specified."), std::string::npos);
}

}  // namespace
}  // namespace tamrix
