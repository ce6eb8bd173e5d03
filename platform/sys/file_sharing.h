#pragma once
// Files opened with a sharing mode: the opener says what other openers of the
// same file may do while it holds it, and an open that the holders of the
// file do not allow fails at once. The modes are kept by advisory locks that
// every opener through this layer takes, in this process and in others; they
// do not stop programs that open the file otherwise.

#include <string_view>

namespace tamrix::platform {

enum class FileCreation {
  openExisting,      // the file must exist
  createNew,         // the file must not exist
  createOrTruncate,  // an existing file is emptied once the sharing mode is granted
  openOrCreate,      // an existing file is opened as it is
};

enum class FileSharing {
  exclusive,  // nobody else may open the file
  denyWrite,  // others may read it, but nobody else may write; the mode of a writer
  denyNone,   // others may read and write
};

enum class FileOpenFailure {
  none,
  notFound,
  exists,
  accessDenied,      // the file system's permissions refuse the access
  sharingViolation,  // another opener's sharing mode refuses it, or ours refuses theirs
  other,
};

// A descriptor of the file at `path` (Windows-1252 text), opened for reading,
// and for writing too when `writable`; -1 with `failure` set when it cannot
// be opened as asked. A created file gets read and write permission as the
// user's file-creation mask allows. Closing the descriptor releases the mode.
int openSharedDescriptor(std::string_view path, bool writable, FileCreation creation, FileSharing sharing,
                         FileOpenFailure& failure);

}  // namespace tamrix::platform
