#pragma once
// Unix-domain sockets between the user's own programs: a folder only the
// user can reach, in the runtime folder or under the temporary folder, and
// sockets in it whose peers must run as the same user. The DDE link and the
// object layer's calls between processes share them. Paths are the
// system's own bytes.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix::platform::net {

// $XDG_RUNTIME_DIR/<name>, or <temporary folder>/<name>-<uid>, made with
// access for the user alone (a folder that another user owns or that is a
// link is refused). Empty when it cannot be made.
std::string ownSocketFolder(std::string_view name);
// The path of the socket `file` in ownSocketFolder(name). When that path is
// too long for a socket's name (a deep runtime or temporary folder: the
// system allows 107 bytes), the socket goes in /tmp/<name>-<uid>, made as
// ownSocketFolder makes its folder. Empty when neither can hold it.
std::string ownSocketPath(std::string_view name, std::string_view file);

// True when the connected peer runs as this process's effective user.
bool peerIsSameUser(int fd);
// The process id of the connected peer; -1 when the system does not tell.
pid_t peerProcessId(int fd);

// A connected socket, or -1 when nothing listens at the path or the
// listener runs as another user.
int connectOwnSocket(const std::string& path);
// A listening socket at the path, -1 when another socket listens there
// already or it cannot be made; a socket file that nothing listens on is
// replaced.
int listenOwnSocket(const std::string& path);
// The next connection of the same user within `timeoutMs`; -1 when none
// came. A connection of another user is closed and not handed out.
int acceptOwnPeer(int listener, int32_t timeoutMs);

}  // namespace tamrix::platform::net
