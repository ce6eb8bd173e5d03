#pragma once
// A web server of Python's standard library (`python3 -m http.server`)
// serving a folder on 127.0.0.1 at a port of the system's choosing, for
// tests of downloads; stopped and reaped with the object. port() is 0 when
// it did not start.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace tamrix::testing {

class LocalWebServer {
 public:
  explicit LocalWebServer(const std::filesystem::path& root) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string dir = root.string();
    const char* argv[] = {"python3",   "-u",          "-m",        "http.server", "--bind",
                          "127.0.0.1", "--directory", dir.c_str(), "0",           nullptr};
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // "Serving HTTP on 127.0.0.1 port 43121 (http://127.0.0.1:43121/) ..."
    std::string line;
    char c = 0;
    while (pid_ > 0 && line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) line += c;
    close(out[0]);
    const size_t at = line.find(" port ");
    if (at != std::string::npos) port_ = std::stoi(line.substr(at + 6));
  }
  ~LocalWebServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    (void)waitpid(pid_, &status, 0);
  }
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace tamrix::testing
