/*
 * Talks to the help viewer's host over a link opened anew for each operation, one command and one
 * answer at a time. A topic goes to a running host, or else to a viewer process started with this
 * process's id. Either way a flag remembers the registration, and the goodbye at the end depends
 * on it. A separate lookup finds the help page as a file.
 */
#include "app/shell/help_host.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/update/update_client.h"
#include "platform/sys/child_process.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

namespace dde = platform::dde;

// The host answers at once; a host that does not is taken as gone.
constexpr int32_t kAnswerWaitMs = 5000;

bool registeredWithHost = false;

std::string helpViewerPath() {
  return (std::filesystem::path(globalSettings().programFolder) / "TamrixHelp").string();
}

std::string processText(std::string_view prefix) { return std::string(prefix) + std::to_string(::getpid()); }

}  // namespace

std::unique_ptr<dde::Channel> findHelpHost() { return dde::Channel::connect(kHelpHostService); }

// A failed send, no message within the wait, another message type or any other answer text all
// count as refusal.
bool sendToHelpHost(dde::Channel& host, std::string_view text) {
  if (!host.send(dde::Message{dde::MessageType::kExecute, {std::string(text)}})) return false;
  dde::Message answer;
  if (host.receive(answer, kAnswerWaitMs) != dde::Receive::kMessage) return false;
  return answer.type == dde::MessageType::kData && answer.fields.size() == 1 && answer.fields[0] == "1234";
}

bool helpViewerPresent() {
  std::error_code error;
  // The error_code form returns false on a file system error instead of throwing.
  return std::filesystem::exists(helpViewerPath(), error);
}

// The viewer is started only when it carries the signature the update
// launcher is checked against.
bool helpViewerTrusted() { return helpViewerPresent() && verifyCodeSigner(helpViewerPath()); }

bool registerWithHelpHost() {
  std::unique_ptr<dde::Channel> host = findHelpHost();
  if (host == nullptr) return false;
  if (sendToHelpHost(*host, processText("REGISTER_"))) registeredWithHost = true;
  // True says that a host was found; whether it accepted the registration is kept only in the
  // flag.
  return true;
}

int32_t showHelpTopic(int32_t context) {
  std::unique_ptr<dde::Channel> host = findHelpHost();
  if (host == nullptr) {
    if (!helpViewerTrusted()) return 0;
    // The viewer gets this process's id and the topic; it is not ours to
    // stop, so the child is let go at once.
    std::vector<std::string> arguments{helpViewerPath(), std::to_string(::getpid())};
    if (context != 0) arguments.push_back(std::to_string(context));
    if (platform::ChildProcess::start(arguments, globalSettings().programFolder) == nullptr) return 0;
    // The viewer received the process id on its command line, so no REGISTER_ is sent, but QUIT_
    // is still due at the end.
    registeredWithHost = true;
    return 1;
  }
  // Registers again on every call, since the host found now may not be the one registered with
  // earlier. A refusal ends here, before the topic is sent.
  if (!sendToHelpHost(*host, processText("REGISTER_"))) return 0;
  registeredWithHost = true;
  const std::string request = context != 0 ? "CONTEXT_" + std::to_string(context) : std::string("TOP");
  return sendToHelpHost(*host, request) ? 1 : 0;
}

void quitHelpHost() {
  if (!registeredWithHost) return;
  std::unique_ptr<dde::Channel> host = findHelpHost();
  if (host == nullptr) return;
  (void)sendToHelpHost(*host, processText("QUIT_"));
  // Cleared whatever the host answered, so a second call sends nothing.
  registeredWithHost = false;
}

std::string helpPagePath(const std::string& helpFolder, int32_t context) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path pages = fs::path(helpFolder) / "Tamrix7Help";
  if (context != 0) {
    const fs::path topic = pages / (std::to_string(context) + ".html");
    // Context 42 looks for "42.html"; without that file the contents page below is tried.
    if (fs::is_regular_file(topic, error)) return topic.string();
  }
  const fs::path contents = pages / "index.html";
  return fs::is_regular_file(contents, error) ? contents.string() : std::string();
}

}  // namespace tamrix
