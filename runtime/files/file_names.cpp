/*
 * Splits, resolves and tests file names, and keeps one backup of a file while it is rewritten.
 * makeFilePath runs a name through resolveFilePath, which deals with quotes, leading dots, the
 * add-ins prefix and the default folder in that order, and then through applyDefaultExtension.
 * Names are returned in strings taken from nextTempString, which the caller does not own. For
 * backups, renameToBackup comes before the write and restoreFromBackup after a failed one; both
 * get the backup's name from backupFileName, so they agree on it.
 */
#include "runtime/files/file_names.h"

#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/settings/ini_file.h"
#include "platform/sys/file_access.h"
#include "platform/text/code_page.h"
#include "platform/ui/ui_port.h"
#include "runtime/files/path_rule.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

constexpr int32_t kIllegalPath = 415;
// Counts the characters after the dot: ".html" has four and passes, while "report.backup" has six
// and counts as a name without an extension.
constexpr size_t kMaxShortExtension = 4;

// The size test keeps a lone double quote from serving as both opening and closing mark, which
// would make the length v.size() - 2 in unquoted wrap around.
bool isQuoted(std::string_view v) { return v.size() >= 2 && v.front() == '"' && v.back() == '"'; }

std::string_view unquoted(std::string_view v) { return isQuoted(v) ? v.substr(1, v.size() - 2) : v; }

// Where the extension of an unquoted name starts; npos when it has none.
size_t extensionStart(std::string_view name) {
  // Only the last part is searched, so the dot of a folder, as in "v1.2/data", is not taken for
  // the start of an extension.
  const std::string_view last = lastPathPart(name);
  const size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) return dot;
  const std::string_view extension = last.substr(dot);
  if (extension.size() - 1 > kMaxShortExtension && !asciiEqualsNoCase(extension, ".sas7bdat") &&
      !asciiEqualsNoCase(extension, ".accdb")) {
    return std::string_view::npos;
  }
  // Turns the offset within the last part into one within the whole name: "dir/a.wf1" has 9
  // characters, its last part 5 and dot is 1, which gives 5.
  return name.size() - last.size() + dot;
}

vstring& temporary(std::string_view text) { return nextTempString().assignView(text); }

vstring& quotedLike(bool quoted, std::string_view text) {
  vstring& out = temporary(text);
  return quoted ? out.addQuotes() : out;
}

// Counts whole "../" parts and leaves restStart on the first character after them: "../../x" gives
// 2 with restStart 6. A bare ".." has no separator after it and gives 0.
size_t leadingParentCount(std::string_view name, size_t& restStart) {
  size_t count = 0;
  restStart = 0;
  while (name.size() >= restStart + 3 && name.substr(restStart, 2) == ".." &&
         isPathSeparator(name[restStart + 2])) {
    ++count;
    restStart += 3;
  }
  return count;
}

// The name with its leading "../" parts climbed from the directory; false
// when the directory runs out of levels.
bool climbParents(std::string_view name, std::string_view directory, std::string& out) {
  size_t restStart = 0;
  const size_t levels = leadingParentCount(name, restStart);
  if (levels == 0) {
    out.assign(name);
    return true;
  }
  std::string folder(directory);
  if (folder.empty()) folder.assign(defaultDirectory().view());
  if (folder.empty()) folder = platform::currentDirectory();
  size_t end = folder.size();
  // A trailing separator would use up one climb by itself; without it "/a/b/" and "/a/b" both
  // climb to "/a" for one level.
  if (end > 0 && isPathSeparator(folder[end - 1])) --end;
  for (size_t level = 0; level < levels; ++level) {
    // Each turn drops the last folder by moving end back. From "/a/b" two levels go to "/a" and
    // then to an empty text, which the separator added below makes the root; a third level finds
    // no separator and fails.
    const size_t at = lastPathSeparator(std::string_view(folder).substr(0, end));
    if (at == std::string_view::npos) return false;
    end = at;
  }
  out = writtenPath(std::string_view(folder).substr(0, end));
  out.push_back(kPathSeparator);
  out.append(writtenPath(name.substr(restStart)));
  return true;
}

// "<ADDINS>" or "<ADD-INS>" at the start of the name, in any case: its length, else 0.
size_t addInsPrefixLength(std::string_view name) {
  if (asciiStartsWithNoCase(name, "<ADDINS>")) return 8;
  if (asciiStartsWithNoCase(name, "<ADD-INS>")) return 9;
  return 0;
}

}  // namespace

// Name parts.

vstring& getFileExtension(const vstring& name) {
  if (threadErrorPending()) return nextTempString().clear();
  const std::string_view v = unquoted(name.view());
  const size_t start = extensionStart(v);
  return start == std::string_view::npos ? nextTempString().clear() : temporary(v.substr(start));
}

vstring& getFileDirectory(const vstring& name) {
  if (threadErrorPending()) return nextTempString().clear();
  const std::string_view v = name.view();
  const size_t at = lastPathSeparator(v);
  return at == std::string_view::npos ? nextTempString().clear() : temporary(v.substr(0, at + 1));
}

vstring& stripExtension(const vstring& name) {
  if (threadErrorPending()) return nextTempString().assign(name);
  const std::string_view v = unquoted(name.view());
  const size_t start = extensionStart(v);
  // When extensionStart answers npos, substr(0, npos) keeps the whole text, so a name without an
  // extension needs no branch of its own.
  return quotedLike(!name.isEmpty() && name[0] == '"', v.substr(0, start));
}

vstring& vstring::toBaseFileName() {
  if (threadErrorPending()) return *this;
  std::string_view v = lastPathPart(unquoted(view()));
  const size_t start = extensionStart(v);
  if (start != std::string_view::npos) v = v.substr(0, start);
  // v points into this string's own characters, so they are copied out before the assignment
  // overwrites them.
  return assignView(std::string(v));
}

vstring& vstring::stripDirectory() const {
  if (threadErrorPending()) return nextTempString().assign(*this);
  return quotedLike(!isEmpty() && (*this)[0] == '"', lastPathPart(unquoted(view())));
}

void vstring::splitAtDoubleColon(vstring& after, vstring& before) const {
  // Works on a copy, because either output may be this very string. "db::series" gives before "db"
  // and after "series"; a text without "::" goes entirely to after.
  const std::string text(view());
  const size_t at = text.find("::");
  if (at == std::string::npos) {
    before.clear();
    after.assignView(text);
    return;
  }
  before.assignView(std::string_view(text).substr(0, at));
  after.assignView(std::string_view(text).substr(at + 2));
}

void vstring::splitAtLastBackslash(vstring& name, vstring& directory) const {
  const std::string text(view());
  const size_t at = lastPathSeparator(text);
  if (at == std::string::npos) {
    directory.clear();
    name.assignView(text);
    return;
  }
  // The separator goes to neither part: "a/b/c" gives the directory "a/b" and the name "c".
  directory.assignView(std::string_view(text).substr(0, at));
  name.assignView(std::string_view(text).substr(at + 1));
}

bool vstring::resolveParentPrefixes(const vstring& directory) {
  if (threadErrorPending()) return false;
  std::string climbed;
  // climbed is separate from this string, so after a failure the name still has its old text,
  // which is also the text given to the error.
  if (!climbParents(view(), directory.view(), climbed)) {
    threadErrorSetWithTexts(kIllegalPath, vstring(), *this);
    return false;
  }
  assignView(climbed);
  return true;
}

// Folders.

vstring& defaultDirectory() {
  const std::string& folder = globalSettings().defaultDataFolder;
  if (!folder.empty()) return temporary(folder);
  return temporary(platform::currentDirectory());
}

vstring& addInsFolder() {
  const std::string& folder = globalSettings().addInsFolder;
  if (!folder.empty()) return temporary(folder);
  return temporary(platform::programTextOfUtf8((platform::settingsFolder() / "addins").string()));
}

// Resolution.

vstring& resolveFilePath(const vstring& nameIn, const vstring& directory) {
  if (threadErrorPending()) return nextTempString().assign(nameIn);
  std::string name(unquoted(nameIn.view()));
  if (!name.empty() && name[0] == '.') {
    if (name.size() >= 2 && isPathSeparator(name[1])) {
      name.erase(0, 2);
      // With no program running, or one without a folder, the rest of the name stays relative and
      // is put in the directory at the end.
      const ProgramRun* run = commandProcessorState().programRunning ? activeProgramRun() : nullptr;
      if (run != nullptr && !run->programFolder().empty()) name = joinPath(run->programFolder(), name);
    } else {
      std::string climbed;
      // Names that merely start with a dot, such as ".profile", also come here; climbParents
      // copies them unchanged because they have no leading "../".
      if (!climbParents(name, directory.view(), climbed)) {
        threadErrorSetWithTexts(kIllegalPath, vstring(), temporary(name));
        return temporary(name);
      }
      name = climbed;
    }
    // Catches ".." parts further along, as in "../a/../b", which the climb leaves in place. Only
    // names that began with a dot reach this step.
    if (name.find("..") != std::string::npos) name = canonicalPath(name);
  }
  // The result still passes the tests below, so an add-ins folder that is set as a relative path
  // is itself put in the directory.
  if (const size_t prefix = addInsPrefixLength(name); prefix > 0) {
    name = joinPath(addInsFolder().view(), std::string_view(name).substr(prefix));
  }
  if (isAbsolutePath(name)) return temporary(writtenPath(name));
  // Comes before the join, which would otherwise put the location behind a folder. Unlike an
  // absolute path it does not go through writtenPath.
  if (isUrlPath(name)) return temporary(name);
  const std::string folder(directory.isEmpty() ? defaultDirectory().view() : directory.view());
  return temporary(joinPath(folder, name));
}

vstring& applyDefaultExtension(const vstring& name, const vstring& extension) {
  if (threadErrorPending() || extension.isEmpty()) return nextTempString().assign(name);
  // Only the same extension prevents the append; a different one is kept as part of the name, so
  // "data.csv" with ".wf1" becomes "data.csv.wf1".
  if (asciiEqualsNoCase(getFileExtension(name).view(), extension.view())) return nextTempString().assign(name);
  const bool quoted = isQuoted(name.view());
  // The quotes come off first so that the extension lands inside them and not after the closing
  // one.
  std::string out(unquoted(name.view()));
  out.append(extension.view());
  return quotedLike(quoted, out);
}

vstring& makeFilePath(const vstring& name, const vstring& defaultExtension, const vstring& directory) {
  // Copied into a string of its own, so that it does not depend on a temporary while
  // applyDefaultExtension takes more of them.
  const vstring resolved(resolveFilePath(name, directory));
  return applyDefaultExtension(resolved, defaultExtension);
}

vstring& existingFileIgnoringExtensionCase(const vstring& path) {
  vstring& out = nextTempString().assign(path);
  if (threadErrorPending()) return out;
  const std::string_view full = path.view();
  const std::string_view extension = getFileExtension(path).view();
  if (extension.empty() || platform::isFile(full)) return out;
  const size_t slash = full.find_last_of('/');
  const std::string folder(slash == std::string_view::npos ? std::string_view(".") : full.substr(0, slash));
  const std::string_view name = slash == std::string_view::npos ? full : full.substr(slash + 1);
  const std::string_view stem = name.substr(0, name.size() - extension.size());
  std::vector<platform::DirectoryEntry> entries;
  // A path such as "/day7.wf1" leaves an empty folder text, which here means the root; a path
  // without a slash was given "." above.
  if (!platform::listDirectory(folder.empty() ? std::string_view("/") : std::string_view(folder), entries))
    return out;
  const platform::DirectoryEntry* found = nullptr;
  for (const platform::DirectoryEntry& entry : entries) {
    const std::string_view candidate = entry.name;
    // The stem must match exactly and only the extension may differ in case. Comparing the sizes
    // first also keeps substr(stem.size()) in range, since it throws when the start lies past the
    // end.
    if (entry.isDirectory || candidate.size() != name.size() || candidate.substr(0, stem.size()) != stem ||
        !asciiEqualsNoCase(candidate.substr(stem.size()), extension))
      continue;
    if (found != nullptr) return out;
    found = &entry;
  }
  if (found == nullptr) return out;
  return out.assign((std::string(full.substr(0, full.size() - name.size())) + found->name).c_str());
}

// Files.

bool fileExists(const vstring& name) {
  // A pending error also gives false, so false alone does not prove that the file is missing.
  if (threadErrorPending() || name.isEmpty()) return false;
  return platform::isFile(writtenPath(unquoted(name.view())));
}

bool isDirectory(const vstring& path) {
  if (threadErrorPending() || path.isEmpty()) return false;
  return platform::isDirectory(writtenPath(unquoted(path.view())));
}

bool deleteFile(const vstring& path) {
  if (threadErrorPending()) return false;
  return platform::deleteFile(writtenPath(unquoted(path.view())));
}

bool confirmOverwrite(const vstring& path) {
  if (threadErrorPending()) return false;
  const CommandProcessorState& state = commandProcessorState();
  // While a program runs or noPrompt is set, the answer is true without a look at the disk; the
  // user is asked only about a file that exists.
  if (state.programRunning || state.noPrompt || !fileExists(path)) return true;
  std::string text = "File '";
  text.append(path.view());
  text.append("' already exists.\r\n\r\nOverwrite?");
  return ui::askYesNo(text);
}

// Backups.

vstring& backupFileName(const vstring& path) {
  // There is no test for a pending error here, because restoreFromBackup needs the name after a
  // write has failed.
  std::string name(unquoted(path.view()));
  const size_t partStart = name.size() - lastPathPart(name).size();
  const size_t dot = name.rfind('.');
  // A dot before partStart belongs to a folder, so "v1.2/data" becomes "v1.2/data.~".
  if (dot == std::string::npos || dot < partStart) {
    name.append(".~");
  } else if (dot + 1 == name.size()) {
    name.push_back('~');
  } else {
    // The extension may have any length here, unlike in extensionStart: "x.backup" gives
    // "x.~ackup".
    name[dot + 1] = '~';
  }
  return temporary(name);
}

RemovedFileRelease::~RemovedFileRelease() {
  // Destroying a std::thread that is still joinable ends the program, so the wait cannot be
  // dropped.
  if (closer_.joinable()) closer_.join();
}

// Takes over the descriptor and closes it on one path or the other; a negative one, such as the -1
// renameToBackup passes when it opened nothing, is ignored.
void RemovedFileRelease::closeAside(int descriptor) {
  if (descriptor < 0) return;
  // At most one thread per object: assigning to a thread that is still joinable would end the
  // program, so a further large file is closed by the caller's thread. kLeastAside is 8 << 20, or
  // 8388608 bytes, and a file of exactly that size goes to the thread.
  if (!closer_.joinable() && platform::descriptorSize(descriptor) >= kLeastAside) {
    try {
      closer_ = std::thread([descriptor] { (void)platform::closeDescriptor(descriptor); });
      return;
    } catch (const std::system_error&) {
      // No thread to be had: closed here.
    }
  }
  (void)platform::closeDescriptor(descriptor);
}

bool renameToBackup(const vstring& path, RemovedFileRelease* release) {
  if (threadErrorPending() || !fileExists(path)) return false;
  const std::string file = writtenPath(unquoted(path.view()));
  const std::string backup = writtenPath(backupFileName(path).view());
  if (platform::isFile(backup)) {
    // Held open while its name goes, so that its space goes back only when
    // the release closes it.
    const int held = release != nullptr ? platform::openDescriptorForRead(backup) : -1;
    const bool deleted = platform::deleteFile(backup);
    // Handed over before deleted is tested, so that the descriptor is closed even when the
    // deletion failed.
    if (release != nullptr) release->closeAside(held);
    if (!deleted) return false;
  }
  // A second name for the file costs no copy; the writer then puts its new
  // file in place by renaming, which leaves the backup's name on the old one.
  return platform::linkFile(file, backup) || platform::copyFile(file, backup);
}

bool restoreFromBackup(const vstring& path) {
  const std::string file = writtenPath(unquoted(path.view()));
  const std::string backup = writtenPath(backupFileName(path).view());
  if (!platform::isFile(backup)) return false;
  if (!platform::replaceFile(backup, file)) return false;
  // Renaming one name of a file over another name of the same file leaves both.
  if (platform::isFile(backup)) (void)platform::deleteFile(backup);
  return true;
}

}  // namespace tamrix
