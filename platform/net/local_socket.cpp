/*
 * Sets up Unix domain sockets through which processes of one user reach each other.
 * ownSocketPath() picks a path in a folder that only the user can enter; one process passes it to
 * listenOwnSocket() and then acceptOwnPeer(), another to connectOwnSocket(). Both sides ask the
 * kernel who is at the other end and close the connection if it is another user. Descriptors
 * returned belong to the caller, and -1 stands for failure.
 */
#include "platform/net/local_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/net/socket.h"

namespace tamrix::platform::net {
namespace {

bool makePrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info = {};
  // The folder may have existed before, so its owner is checked. lstat does not follow a symbolic
  // link, which therefore fails the directory test.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  // Mode 0755 has 055 left under this mask and is narrowed to 0700.
  if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

// Strictly less, to leave room for the terminating null: with Linux's 108 bytes, 107 characters
// fit.
bool fitsSocketName(const std::string& path) { return !path.empty() && path.size() < sizeof(sockaddr_un{}.sun_path); }

bool socketAddress(const std::string& path, sockaddr_un& address) {
  if (!fitsSocketName(path)) return false;
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int connectedSocket(const sockaddr_un& address) {
  // Close-on-exec keeps the descriptor out of programs started later.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string ownSocketFolder(std::string_view name) {
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative path would depend on the current directory and is ignored.
  if (runtime != nullptr && runtime[0] == '/') {
    folder = std::string(runtime) + "/" + std::string(name);
  } else {
    const char* temp = std::getenv("TMPDIR");
    folder = (temp != nullptr && temp[0] == '/') ? temp : "/tmp";
    // The temporary folder is shared between users, so the user id keeps their folders apart, as
    // in "name-1000".
    folder += "/" + std::string(name) + "-" + std::to_string(geteuid());
  }
  if (!makePrivateFolder(folder)) return {};
  return folder;
}

std::string ownSocketPath(std::string_view name, std::string_view file) {
  const std::string folder = ownSocketFolder(name);
  if (!folder.empty()) {
    std::string path = folder + "/" + std::string(file);
    if (fitsSocketName(path)) return path;
  }
  // Reached when the first folder failed or its path is too long for a socket address, as with a
  // deep TMPDIR.
  const std::string shortFolder = "/tmp/" + std::string(name) + "-" + std::to_string(geteuid());
  std::string path = shortFolder + "/" + std::string(file);
  if (!fitsSocketName(path) || !makePrivateFolder(shortFolder)) return {};
  return path;
}

bool peerIsSameUser(int fd) {
  struct ucred credentials = {};
  socklen_t size = sizeof credentials;
  // The kernel supplies these credentials; the peer does not send them.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == geteuid();
}

pid_t peerProcessId(int fd) {
  struct ucred credentials = {};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
  return credentials.pid;
}

int connectOwnSocket(const std::string& path) {
  sockaddr_un address;
  if (!socketAddress(path, address)) return -1;
  const int fd = connectedSocket(address);
  if (fd < 0) return -1;
  if (!peerIsSameUser(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

int listenOwnSocket(const std::string& path) {
  sockaddr_un address;
  if (!socketAddress(path, address)) return -1;
  // A successful connection shows a live listener, whose file must not be removed.
  const int existing = connectedSocket(address);
  if (existing >= 0) {
    close(existing);
    return -1;  // in use already
  }
  // Without this, bind would fail because the file exists.
  unlink(address.sun_path);  // left by a listener that is gone
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int acceptOwnPeer(int listener, int32_t timeoutMs) {
  // A timeout, a failed accept and a peer of another user all give -1; the listener stays open for
  // another call.
  if (waitReadable(listener, timeoutMs) != Wait::kReady) return -1;
  const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return -1;
  if (!peerIsSameUser(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace tamrix::platform::net
