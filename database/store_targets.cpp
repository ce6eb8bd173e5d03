/*
 * Turns the text a user gives as a store target into a database and entry name or a full file
 * path, and checks or shortens the base name of such a file. The file functions take a path apart
 * and put it together again as folder, base name and extension, so only the base name changes. A
 * failed check is reported through the thread's error record.
 */
#include "database/store_targets.h"

#include <string>

#include "database/db_registry.h"
#include "objects/object_names.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The folder (with its separator) of a path; "" without one.
std::string folderOf(const vstring& path) { return std::string(getFileDirectory(path).view()); }

}  // namespace

bool splitStoreTarget(const vstring& target, StoreTarget& out) {
  out = StoreTarget{};
  std::string text(target.view());
  // The size check keeps a lone quote from counting as a pair.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  // The first "::" splits the text, so a::b::c gives database a and name b::c.
  const size_t colons = text.find("::");
  if (colons == std::string::npos) {
    out.name = makeFilePath(vstring(text.c_str()), vstring(), vstring());
    out.baseName = vstring(storeBaseName(out.name).c_str());
    return false;
  }
  std::string database = unquotedText(trimmedText(std::string_view(text).substr(0, colons), BlankSet::kCSpace));
  if (!database.empty()) database = aliasOfDatabaseText(database, true);
  out.database = vstring(database.c_str());
  const std::string name = trimmedText(std::string_view(text).substr(colons + 2), BlankSet::kCSpace);
  out.name = vstring(name.c_str());
  out.baseName = out.name;
  return true;
}

std::string storeBaseName(const vstring& path) {
  vstring base(path);
  (void)base.toBaseFileName();
  return std::string(base.view());
}

vstring shortenStoreFileName(const vstring& path) {
  const std::string base = storeBaseName(path);
  if (static_cast<int32_t>(base.size()) <= kStoreFileNameLength) return path;
  // 12 + 1 + 11 makes 24. The 26 letters a to z become abcdefghijkl-pqrstuvwxyz.
  const std::string shortened = base.substr(0, 12) + "-" + base.substr(base.size() - 11);
  const std::string full = folderOf(path) + shortened + std::string(getFileExtension(path).view());
  return vstring(full.c_str());
}

bool validateStoreFileName(vstring& path) {
  if (threadErrorPending()) return false;
  // Upper-casing is for the check alone: a name that passes at once leaves path, and its case,
  // untouched.
  vstring name(asciiUpperCopy(storeBaseName(path)).c_str());
  const bool running = commandProcessorState().programRunning;
  while (isValidObjectName(name, running) != 0) {
    // An error raised by the check itself ends the loop before any dialog is shown.
    if (threadErrorPending()) return false;
    ui::DialogRequest request;
    request.templateName = kBadObjectNameDialog;
    request.values.setText(kBadObjectNameEdit, std::string(name.view()));
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (answer.button != ui::kAnswerOk) {
      // A cancelled prompt stores nothing and shows nothing.
      if (!threadErrorPending()) threadErrorSet(errorcode::kSilentStop);
      return false;
    }
    name = vstring(asciiUpperCopy(answer.values.text(kBadObjectNameEdit)).c_str());
    // The folder and extension are taken from the current path each round, so repeated answers
    // replace only the base name.
    const std::string renamed =
        folderOf(path) + std::string(name.view()) + std::string(getFileExtension(path).view());
    path = vstring(renamed.c_str());
  }
  return true;
}

}  // namespace tamrix
