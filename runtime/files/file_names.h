#pragma once
// File names: their parts, their resolution against the default folder, the
// running program's folder or the add-ins folder, default extensions, and the
// backups kept while a file is rewritten. Paths follow the path rule
// (path_rule.h). Functions that return a name return a temporary string.
// Every function does nothing while an error is pending on the thread, unless
// it says otherwise.
//
// The name parts of a counted string (toBaseFileName, stripDirectory,
// splitAtDoubleColon, splitAtLastBackslash, resolveParentPrefixes) are
// operations of vstring and are defined with these.

#include <cstdint>
#include <thread>

#include "runtime/text/vstring.h"

namespace tamrix {

// The extension of a name with its dot, from the last dot of its last part:
// one of at most four characters, or ".sas7bdat" or ".accdb" in any case;
// "" otherwise.
vstring& getFileExtension(const vstring& name);
// The name up to and including its last separator; "" without one.
vstring& getFileDirectory(const vstring& name);
// The folder and base name without the extension; a name that began with a
// double quote is quoted again.
vstring& stripExtension(const vstring& name);

// The folder that names without a folder refer to: the default data folder
// setting, else the working folder.
vstring& defaultDirectory();
// The folder "<ADDINS>" stands for.
vstring& addInsFolder();

// The name as a path: quotes stripped; "./" names taken from the running
// program's folder; leading "../" parts climbed from the directory (error
// 415 when it has too few levels); "<ADDINS>" or "<ADD-INS>" replaced by the
// add-ins folder; a relative name put in the directory (else the default
// directory). Absolute names and locations such as URLs stay as they are.
vstring& resolveFilePath(const vstring& name, const vstring& directory);
// The name with the extension appended unless it already has that
// extension (compared without case).
vstring& applyDefaultExtension(const vstring& name, const vstring& extension);
vstring& makeFilePath(const vstring& name, const vstring& defaultExtension, const vstring& directory);
// The file a user means by a path to open: the path itself when it names an
// existing file or has no extension, else the one file of its folder whose
// name differs from it only in the case of the extension ("day7.wf1" finds
// "day7.WF1", as a case-blind file system would); the path itself when there
// is no such file or more than one.
vstring& existingFileIgnoringExtensionCase(const vstring& path);

// A file (not a folder) of that name exists; enclosing quotes are ignored.
bool fileExists(const vstring& name);
bool isDirectory(const vstring& path);
// Deletes the file; true when it was deleted.
bool deleteFile(const vstring& path);

// Whether a file may be written over: true when none exists and without
// asking while a program runs; otherwise the user is asked with the path as
// it was given.
bool confirmOverwrite(const vstring& path);

// The name of the backup of a file: the character after the last dot of its
// last part becomes '~' (".wf1" gives ".~f1"); a name ending in a dot gets
// "~", one without a dot ".~".
vstring& backupFileName(const vstring& path);
// Where renameToBackup gives back the space of the older backup it removes:
// the close that drops a removed file's last reference frees its pages and
// blocks, tens of milliseconds for a file of a hundred megabytes, and a file
// of many megabytes is closed on a thread of its own while the caller writes
// the new file. The destructor waits for that close.
class RemovedFileRelease {
 public:
  RemovedFileRelease() = default;
  ~RemovedFileRelease();
  RemovedFileRelease(const RemovedFileRelease&) = delete;
  RemovedFileRelease& operator=(const RemovedFileRelease&) = delete;
  // The least file closed on a thread of its own: below it a file's space
  // costs less to give back than a thread to start.
  static constexpr int64_t kLeastAside = int64_t{8} << 20;

  // Closes the descriptor of a file whose last name is gone.
  void closeAside(int descriptor);
  // Whether a close was handed to a thread of its own.
  bool closesAside() const { return closer_.joinable(); }

 private:
  std::thread closer_;
};

// Keeps the file under its backup name before it is rewritten, replacing an
// older backup. The file itself stays in place, so the path names a whole
// file until the writer replaces it; false when there is no such file or no
// backup could be made. With a release, the older backup's space goes back
// through it.
bool renameToBackup(const vstring& path, RemovedFileRelease* release = nullptr);
// Puts the backup back in the file's place, also while an error is pending
// (it runs after a failed write); false when there is no backup.
bool restoreFromBackup(const vstring& path);

}  // namespace tamrix
