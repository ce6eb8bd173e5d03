/*
 * Takes an add-in package from its path to an unpacked folder and an optional run of its install
 * program. installAddinPackage drives the stages: readPackageContents gives the suggested folder
 * and installer, acceptInstallLocation settles the target with or without the dialog, and
 * extractPackage writes the files. An error left pending by reading the package keeps the location
 * unset, which ends the installation before anything is unpacked. Progress goes out as status
 * messages, while a refused package also leaves a pending error.
 */
#include "app/addins/addin_install.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "app/addins/addin_package.h"
#include "app/addins/addin_registry.h"
#include "app/shell/headless_start.h"
#include "lang/command/command_processor.h"
#include "objects/status_message.h"
#include "platform/settings/ini_file.h"
#include "platform/sys/archive_entries.h"
#include "platform/text/code_page.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A table of contents is a few lines; a bigger one is no table.
constexpr size_t kMaxContentsBytes = 64 * 1024;
// Values from the table of contents that exceed these limits are cut after trimming, not refused.
constexpr size_t kMaxInstallerLength = 260;
constexpr size_t kMaxFolderLength = 255;

std::string baseNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last extension goes: "/tmp/my.tools.aipz" gives "my.tools". A dot in first place is
  // kept, so ".aipz" stays whole instead of becoming empty.
  const size_t dot = base.rfind('.');
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  return std::string(base);
}

std::string fileNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

void report(std::string_view text) {
  vstring v;
  v.assignView(text);
  showStatusMessage(v);
}

// The installation stops with its error pending, so that a program that
// ran it stops too.
void refuseInstallation(const std::string& reason) {
  vstring detail;
  detail.assignView(reason);
  threadErrorSetWithTexts(kPackageRefusedError, vstring(), detail);
}

bool askFolderQuestion(std::string_view folder) {
  const std::string question = "Folder " + inQuotes(folder) +
                               " already exists.\n\nUsing this folder may overwrite any previously installed "
                               "add-ins in that folder.\n\nProceed?";
  return ui::askYesNo(question);
}

// A private copy of the table of contents in the user's temporary folder,
// removed when it goes.
class PrivateCopy {
 public:
  // Failure is shown only by an empty path(), which the caller has to test before using the copy.
  explicit PrivateCopy(std::string_view bytes) {
    std::string pattern = platform::utf8OfProgramText(globalSettings().tempFolder) + "/toc-XXXXXX";
    // mkstemp creates the file under a new name and writes that name over the X's, so pattern must
    // be a modifiable string and holds the real path afterwards.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    path_ = pattern;
    bool ok = true;
    while (!bytes.empty() && ok) {
      // write may take fewer bytes than offered; what it took is dropped from the front and the
      // loop goes on with the rest.
      const ssize_t n = ::write(fd, bytes.data(), bytes.size());
      ok = n > 0;
      if (ok) bytes.remove_prefix(static_cast<size_t>(n));
    }
    // close can be the first call to report a failed write, so it counts too. Clearing path_ keeps
    // the rule that a non-empty path names a complete copy.
    if (::close(fd) != 0 || !ok) {
      std::remove(path_.c_str());
      path_.clear();
    }
  }
  ~PrivateCopy() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  // Not copyable: two owners would each remove the same file.
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

// The package name is the folder only while no table could be read. Once the file has loaded, both
// values come from it, so a table without a "folder" key gives an empty folder, meaning the
// add-ins folder itself.
PackageContents readPackageContents(std::string_view packagePath, std::string_view packageName) {
  PackageContents contents;
  contents.folder = std::string(packageName);
  std::optional<std::string> bytes = readPackageEntry(packagePath, "toc.ini", kMaxContentsBytes);
  if (!bytes) return contents;
  // The values are looked up in section "package", so a table that starts directly with its keys
  // gets that header put in front.
  if (bytes->empty() || bytes->front() != '[') bytes->insert(0, "[package]\r\n");
  const PrivateCopy copy(*bytes);
  if (copy.path().empty()) return contents;
  platform::IniFile ini{std::filesystem::path(copy.path())};
  if (!ini.load()) return contents;
  contents.installer = trimmedText(ini.value("package", "installer").value_or(""), BlankSet::kSpaceTab).substr(0, kMaxInstallerLength);
  contents.folder = trimmedText(ini.value("package", "folder").value_or(""), BlankSet::kSpaceTab).substr(0, kMaxFolderLength);
  if (asciiEqualsNoCase(contents.folder, "<addins>")) contents.folder.clear();
  return contents;
}

// Returns the location with forward slashes, the "<addins>" marker expanded and one trailing slash
// dropped. An empty result refuses only this location; the dialog loop of the caller can then ask
// again.
std::optional<std::string> acceptInstallLocation(std::string_view typed, const AddinRegistry& registry,
                                                 std::string_view packagePath) {
  std::string location = trimmedText(typed, BlankSet::kSpaceTab);
  if (location.empty()) {
    (void)ui::messageBox("MSG_ERROR", "Location is required.");
    return std::nullopt;
  }
  for (char& c : location) {
    if (c == '\\') c = '/';
  }
  const std::string folder = registry.folder();
  // The search runs on a lower-cased copy, whose positions match the original, so the marker is
  // found in any case. With the folder "/home/u/Addins", "<AddIns>/x" becomes "/home/u/Addins/x".
  // Moving past the inserted text keeps the loop from expanding a marker inside the folder's own
  // path.
  for (size_t at = asciiLowerCopy(location).find("<addins>"); at != std::string::npos; at = asciiLowerCopy(location).find("<addins>", at)) {
    location.replace(at, 8, folder);
    at += folder.size();
  }
  // Without this, "<addins>/" would differ from the add-ins folder below and escape the rules for
  // it. The size test keeps a plain "/" whole.
  if (location.size() > 1 && location.back() == '/') location.pop_back();
  if (location != folder) {
    if (folderExists(location) && !askFolderQuestion(location)) return std::nullopt;
    return location;
  }
  // From here the target is the add-ins folder itself, which other add-ins share: loose files are
  // refused, and the existing folders that matter are those the package has at its top level.
  std::vector<std::string> folders;
  std::vector<std::string> rootFiles;
  (void)listPackageRoot(packagePath, folders, rootFiles);
  if (!rootFiles.empty()) {
    (void)ui::messageBox("MSG_EXCLAMATION",
                         "This package contains root files that would be installed into the root addins "
                         "folder.\n\nThis is not allowed.  Please specify a subdirectory under the addins folder "
                         "to install.");
    return std::nullopt;
  }
  for (const std::string& top : folders) {
    const std::string path = location + "/" + top;
    // One No refuses the whole location, even when earlier folders were agreed to.
    if (folderExists(path) && !askFolderQuestion(path)) return std::nullopt;
  }
  return location;
}

std::string installProgramCommand(std::string_view program) { return "EXEC " + quotedCommandPath(program); }

void installAddinPackage(std::string_view pathIn) {
  AddinRegistry* registry = installedAddinRegistry();
  std::string path = trimmedText(pathIn, BlankSet::kSpaceTab);
  // The size test keeps a single quote character from counting as both the opening and the closing
  // one.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  if (registry == nullptr) return;
  const std::string name = baseNameOf(path);
  report("Installing " + name + " Add In...");

  const PackageContents contents = readPackageContents(path, name);
  // The folder the package names is a place below the add-ins folder,
  // under the rules of its entries' names, checked before any question.
  std::vector<std::string> below;
  if (!contents.folder.empty()) {
    below = platform::safeArchiveEntryParts(contents.folder);
    // A trailing separator leaves an empty last part, which names no folder: "tools/" is reduced
    // to the one part "tools".
    if (!below.empty() && below.back().empty()) below.pop_back();
    if (below.empty()) {
      refuseInstallation("the folder " + inQuotes(contents.folder) + " that it names is not below the add-ins folder");
      return;
    }
  }
  std::string belowText;
  for (const std::string& part : below) belowText += (belowText.empty() ? "" : "/") + part;
  // For the add-ins folder "/home/u/Addins" and the parts "tools" and "extra" this is
  // "/home/u/Addins/tools/extra"; without parts it is the add-ins folder.
  const std::string suggested = below.empty() ? registry->folder() : registry->folder() + "/" + belowText;
  std::optional<std::string> location;
  // An archive that cannot be opened left its error pending: no dialog
  // shows and the installation ends here. Where nobody can answer, the
  // suggested location stands, under the same rules.
  if (!threadErrorPending() && !ui::canAskUser()) location = acceptInstallLocation(suggested, *registry, path);
  ui::DialogRequest request;
  request.templateName = addindialog::kInstallTemplate;
  request.values.setText(addindialog::kLocation, suggested);
  while (!location && !threadErrorPending() && ui::canAskUser()) {
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (answer.button != ui::kAnswerOk) break;
    location = acceptInstallLocation(answer.values.text(addindialog::kLocation), *registry, path);
    // Carries the typed text into the next round, so a refused location can be corrected instead
    // of typed again.
    request.values = answer.values;
  }
  if (!location) {
    report("Installation cancelled.");
    return;
  }
  // The suggested place is reached from the add-ins folder without going
  // through a link; a place the user typed is taken as it is.
  const bool suggestedPlace = *location == suggested;
  std::string refusal;
  // The suggested place "/home/u/Addins/tools" is passed as "/home/u/Addins" plus the part
  // "tools", since only the parts are entered one by one with links refused. A typed location goes
  // in whole, with no parts.
  if (!extractPackage(path, suggestedPlace ? registry->folder() : *location,
                      suggestedPlace ? below : std::vector<std::string>{}, &refusal)) {
    report("Installation failed.");
    refuseInstallation(refusal);
    return;
  }
  // "none" states that the package needs no install program, so nothing is shown; an empty value
  // brings the message instead.
  if (asciiEqualsNoCase(contents.installer, "none")) {
  } else if (contents.installer.empty()) {
    (void)ui::messageBox("MSG_EXCLAMATION",
                         "This add-in package does not have an install program.\n\nYou must configure this add-in "
                         "manually by going to Add-Ins/Manage Add-Ins...");
  } else {
    // Only the file name counts: "setup/install.prg" is looked for as "install.prg", and the first
    // entry with that name in any folder of the archive is taken, ignoring case.
    const std::string installer = fileNameOf(contents.installer);
    const std::optional<std::string> entry = findPackageEntry(path, installer);
    if (!entry) {
      (void)ui::messageBox("MSG_EXCLAMATION",
                           "The installer " + inQuotes(contents.installer) +
                               " specified by this add-in package could not be found.\n\nYou must configure this "
                               "add-in manually by going to Add-Ins/Manage Add-Ins...");
    } else {
      std::string program = *entry;
      for (char& c : program) {
        if (c == '\\') c = '/';
      }
      // The entry's path inside the archive is also its path below the location: "sub\install.prg"
      // becomes location + "/sub/install.prg".
      program = *location + "/" + program;
      const std::string question = "An install program " + inQuotes(contents.installer) +
                                   " was found in this add-in package.\n\nRun install program?";
      if (ui::askYesNo(question)) {
        report("Install program " + installer + " was run.");
        executeCommandText(installProgramCommand(program).c_str(), true);
      } else {
        report("Install program " + installer + " was skipped.");
      }
    }
  }
  // Complete means that the files are in place: this is also reported when the install program was
  // skipped, not found or not named, and its outcome is not looked at.
  report(name + ".aipz installation complete.");
}

}  // namespace tamrix
