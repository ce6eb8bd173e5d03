// Every dialog and message box the product code asks for by name has
// something behind that name: a dialog an area registers for a request, a
// template for a window built from one, a style for a message box. The
// names come from scripts/dialog-names, which reads the sources; the
// registries are the program's own once its frame is made. The scanner is
// shown finding each form of asking on a planted source.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/main_frame.h"
#include "app/ui/window_services.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/user_dialogs.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

struct Asked {
  std::string kind;
  std::string name;
  std::string where;
  bool operator<(const Asked& other) const {
    return std::tie(kind, name, where) < std::tie(other.kind, other.name, other.where);
  }
};

// The scanner's lines for the sources under `root`.
std::vector<Asked> askedNames(const std::string& root) {
  const std::string source = tamrixTestSourceRoot();
  const std::string command = "python3 '" + source + "/scripts/dialog-names' '" + root + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::vector<Asked> out;
  if (pipe == nullptr) return out;
  std::string text;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) text += buffer.data();
  EXPECT_EQ(pclose(pipe), 0) << text;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    Asked a;
    std::istringstream fields(line);
    std::getline(fields, a.kind, '\t');
    std::getline(fields, a.name, '\t');
    std::getline(fields, a.where, '\t');
    out.push_back(a);
  }
  return out;
}

// Whether something of that kind stands behind the name.
bool hasDialog(const Asked& a) {
  if (a.kind == "request") return gui::hasRequestDialog(a.name);
  if (a.kind == "message") return ui::findMessageStyle(a.name) != nullptr;
  if (a.kind == "template") return gui::findDialogTemplate(a.name) != nullptr;
  return false;
}

class DialogNames : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = std::make_unique<TTamrixFrame>();
    ASSERT_TRUE(frame_->create());
    // What the windowed start installs: the window backend's own dialogs
    // (those a program builds), the areas' (the test main installed them)
    // and the program's.
    gui::installUserDialogs();
    installProgramDialogs();
    gui::registerMessageBoxTemplatesForTest();
  }
  void TearDown() override { frame_.reset(); }

  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
  std::unique_ptr<TTamrixFrame> frame_;
};

TEST_F(DialogNames, EveryNameAskedForHasItsDialog) {
  const std::vector<Asked> asked = askedNames(tamrixTestSourceRoot());
  ASSERT_GT(asked.size(), 250u) << "the scanner found the program's questions";
  std::string missing;
  for (const Asked& a : asked) {
    if (!hasDialog(a)) missing += a.kind + " \"" + a.name + "\" at " + a.where + "\n";
  }
  EXPECT_TRUE(missing.empty()) << "asked for by a name with nothing behind it:\n" << missing;
}

TEST_F(DialogNames, TheScannerFindsEachFormOfAskingAndTheCheckFailsOnPlantedNames) {
  const std::string planted = std::string(tamrixTestSourceRoot()) + "/app/tests/data/dialog_names";
  const std::vector<Asked> asked = askedNames(planted);
  std::set<std::string> seen;
  std::set<std::string> refused;
  for (const Asked& a : asked) {
    seen.insert(a.kind + " " + a.name);
    if (!hasDialog(a)) refused.insert(a.name);
  }
  // A literal, a constant of an included header through a local alias and
  // qualified, both branches of a conditional, a file's own constant, a
  // window's template; not a prompt, a comment or a name held in a variable.
  const std::set<std::string> wanted = {
      "request PLANTED_LITERAL", "request PLANTED_FROM_HEADER", "request PLANTED_OTHER",
      "message MSG_ERROR",       "message PLANTED_BRANCH",      "message PLANTED_STYLE",
      "template PLANTED_WINDOW"};
  EXPECT_EQ(seen, wanted);
  const std::set<std::string> planted_missing = {"PLANTED_LITERAL", "PLANTED_FROM_HEADER", "PLANTED_OTHER",
                                                 "PLANTED_BRANCH",  "PLANTED_STYLE",       "PLANTED_WINDOW"};
  EXPECT_EQ(refused, planted_missing) << "MSG_ERROR is a style; the rest are not there";
}

}  // namespace
}  // namespace tamrix
