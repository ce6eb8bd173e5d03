#pragma once
// The link to the help viewer's host: a per-user service "TamrixHelpHost"
// that takes short text commands and answers "1234" when it did what was
// asked. One host can serve several running instances; each registers with
// it by process id and says goodbye at the end.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dde/dde_link.h"

namespace tamrix {

inline constexpr std::string_view kHelpHostService = "TamrixHelpHost";

// The host's link; null when no host runs.
std::unique_ptr<platform::dde::Channel> findHelpHost();
// Sends one command text; true when the host answered "1234".
bool sendToHelpHost(platform::dde::Channel& host, std::string_view text);

// Whether the viewer program "TamrixHelp" lies in the program folder.
bool helpViewerPresent();
// A present viewer whose code signer the program accepts.
bool helpViewerTrusted();

// At start: registers this process with a running host.
bool registerWithHelpHost();
// Shows the topic of help context `context` (0: the viewer's contents) in
// the host's viewer: 1 when it did, 0 when the caller must fall back.
int32_t showHelpTopic(int32_t context);
// At the end: tells the host this process is gone, when it ever registered.
void quitHelpHost();

// The page of the help folder that shows `context`: <folder>/Tamrix7Help/
// <context>.html, or the contents index.html for 0 or a topic without a
// page. Empty when the folder holds no help.
std::string helpPagePath(const std::string& helpFolder, int32_t context);

}  // namespace tamrix
