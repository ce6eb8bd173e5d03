#include "platform/net/local_socket.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dde/dde_link.h"
#include "platform/testing/test_support.h"

namespace tamrix::platform {
namespace {

namespace fs = std::filesystem;

// Sets XDG_RUNTIME_DIR for one test and puts back what it was.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const fs::path& folder) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  ~RuntimeFolder() {
    if (saved_.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    }
  }

 private:
  std::string saved_;
};

const std::string kShortFolder = "/tmp/tamrix-socket-test-" + std::to_string(geteuid());

// A runtime folder whose sockets' paths would pass the 107 bytes a socket's
// name may have puts them in a short folder of the user's own instead; one
// that leaves room keeps them. Either way they listen and connect.
TEST(LocalSocket, APathTooLongForASocketGoesToAShortFolder) {
  constexpr size_t kNameRoom = sizeof(sockaddr_un{}.sun_path);
  const fs::path shallow = testing::testRunDirectory() / "sock";
  const fs::path deep = testing::testRunDirectory() / std::string(kNameRoom, 'd');
  struct Case {
    fs::path runtime;
    std::string expected;
  };
  for (const Case& c : {Case{shallow, (shallow / "tamrix-socket-test" / "probe.sock").string()},
                        Case{deep, kShortFolder + "/probe.sock"}}) {
    SCOPED_TRACE(c.runtime.string());
    RuntimeFolder runtime(c.runtime);
    const std::string path = net::ownSocketPath("tamrix-socket-test", "probe.sock");
    EXPECT_EQ(path, c.expected);
    ASSERT_LT(path.size(), kNameRoom);
    struct stat info {};
    ASSERT_EQ(stat(fs::path(path).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the socket's folder is the user's alone";
    const int listener = net::listenOwnSocket(path);
    ASSERT_GE(listener, 0);
    const int client = net::connectOwnSocket(path);
    EXPECT_GE(client, 0);
    const int served = net::acceptOwnPeer(listener, 5000);
    EXPECT_GE(served, 0);
    for (const int fd : {served, client, listener}) {
      if (fd >= 0) close(fd);
    }
    unlink(path.c_str());
  }
  // A name that no folder can hold is refused, not cut.
  EXPECT_EQ(net::ownSocketPath("tamrix-socket-test", std::string(kNameRoom, 'n')), "");
  std::error_code error;
  fs::remove_all(kShortFolder, error);
}

// The services of the desktop link find each other through the short folder
// too: a program started with a deep runtime folder serves and is reached.
TEST(LocalSocket, ADesktopServiceInADeepRuntimeFolderIsReached) {
  RuntimeFolder runtime(testing::testRunDirectory() / std::string(120, 'e'));
  std::unique_ptr<dde::Listener> listener = dde::Listener::listen("TamrixSocketTest");
  ASSERT_NE(listener, nullptr);
  std::unique_ptr<dde::Channel> client = dde::Channel::connect("TamrixSocketTest");
  ASSERT_NE(client, nullptr);
  EXPECT_NE(listener->accept(5000), nullptr);
}

}  // namespace
}  // namespace tamrix::platform
