#include "platform/sys/file_sharing.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/text/code_page.h"

namespace tamrix::platform {
namespace {

// Every opener holds a whole-file lock: exclusive for the exclusive mode,
// shared otherwise. Writers also hold a lock on one byte far beyond any
// data: alone when they let nobody else write, shared when they let others
// write too. Both kinds of lock belong to the open file, not the process, so
// two opens in one process meet as two processes would; the whole-file lock
// also works on a descriptor opened only for reading.
constexpr off_t kWriterByte = static_cast<off_t>(1) << 62;

bool lockWholeFile(int descriptor, int operation) {
  while (flock(descriptor, operation | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool lockWriterByte(int descriptor, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kWriterByte;
  lock.l_len = 1;
  while (fcntl(descriptor, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool takeSharingMode(int descriptor, bool writable, FileSharing sharing) {
  switch (sharing) {
    case FileSharing::exclusive: return lockWholeFile(descriptor, LOCK_EX);
    case FileSharing::denyWrite:
      return lockWholeFile(descriptor, LOCK_SH) && (!writable || lockWriterByte(descriptor, F_WRLCK));
    case FileSharing::denyNone:
      return lockWholeFile(descriptor, LOCK_SH) && (!writable || lockWriterByte(descriptor, F_RDLCK));
  }
  return false;
}

FileOpenFailure failureOfOpen(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return FileOpenFailure::notFound;
    case EEXIST: return FileOpenFailure::exists;
    case EACCES:
    case EPERM:
    case EROFS: return FileOpenFailure::accessDenied;
    default: return FileOpenFailure::other;
  }
}

}  // namespace

int openSharedDescriptor(std::string_view path, bool writable, FileCreation creation, FileSharing sharing,
                         FileOpenFailure& failure) {
  failure = FileOpenFailure::none;
  int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  if (creation == FileCreation::createNew) flags |= O_CREAT | O_EXCL;
  // Truncation waits until the mode is granted, so that a refused open never
  // empties a file that somebody else holds.
  if (creation == FileCreation::createOrTruncate || creation == FileCreation::openOrCreate) flags |= O_CREAT;
  const std::string systemPath = utf8OfProgramText(path);
  int descriptor = -1;
  do {
    descriptor = open(systemPath.c_str(), flags, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    failure = failureOfOpen(errno);
    return -1;
  }
  if (!takeSharingMode(descriptor, writable, sharing)) {
    const int error = errno;
    close(descriptor);
    failure = error == EWOULDBLOCK || error == EAGAIN || error == EACCES ? FileOpenFailure::sharingViolation
                                                                         : FileOpenFailure::other;
    errno = error;
    return -1;
  }
  if (creation == FileCreation::createOrTruncate && ftruncate(descriptor, 0) != 0) {
    const int error = errno;
    close(descriptor);
    failure = FileOpenFailure::other;
    errno = error;
    return -1;
  }
  return descriptor;
}

}  // namespace tamrix::platform
