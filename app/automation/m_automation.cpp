/*
 * Holds a connection to an automation server and runs MATLAB commands over it as text. open
 * reaches the server and looks up the ids of its three methods; execute and the two workspace
 * calls invoke by those ids, so they need an open server. The other queries, such as whether a
 * name exists or how large an expression is, are built on execute and read its text answer.
 * Command failures go to the link's log, while a link that is closed or gone becomes a thread
 * error.
 */
#include "app/automation/m_automation.h"

#include <cstdlib>

#include "app/automation/outside_servers.h"
#include "app/automation/x_option_parser.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/running_objects.h"
#include "platform/com/variant.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using platform::ComResult;
using platform::kComOk;

constexpr platform::Guid kIidNull{};
constexpr uint32_t kUserDefaultLocale = 0x0400;

bool failedOutput(std::string_view output) { return output.substr(0, 3) == "???"; }

}  // namespace

MAutomation::MAutomation() { upperCaseNames = globalSettings().externalInterfaceCase == 1 ? 1 : 0; }

MAutomation::~MAutomation() { release(); }

// The ids belong to the server they were asked from, so they go with it. A second call finds a
// null pointer and changes nothing.
void MAutomation::release() {
  if (server_ != nullptr) server_->release();
  server_ = nullptr;
  executeId_ = putWorkspaceDataId_ = getWorkspaceDataId_ = -1;
}

void MAutomation::open(XOptionParser& parser) {
  // The progid option comes before the setting, and the built-in ProgID is used when the chosen
  // one is blank after trimming.
  std::string progId =
      parser.hasOption("progid", false) ? parser.optionValue("progid") : globalSettings().matlabProgId;
  progId = trimmedText(progId, BlankSet::kUpToSpaceOrDelete);
  if (progId.empty()) progId = std::string(kMatlabProgId);
  platform::Dispatch* server = nullptr;
  std::string reason;
  switch (reachServer(progId, platform::kIidDispatch, reinterpret_cast<void**>(&server), reason)) {
    case ServerReach::kNotRegistered:
      threadErrorSetWithTexts(errorcode::kNotRegistered, vstringOf(progId), vstring());
      break;
    case ServerReach::kNotCreated:
      // The server's reason, when it gave one, follows the ProgID.
      threadErrorSetWithTexts(errorcode::kCannotCreateInstance, vstring(),
                              vstringOf(reason.empty() ? progId : progId + " (" + reason + ")"));
      break;
    case ServerReach::kNoInterface:
      threadErrorSetWithTexts(errorcode::kNoInterface, vstring("IDispatch"), vstringOf(progId));
      break;
    case ServerReach::kReached: break;
  }
  if (server == nullptr) {
    showLog(false);
    return;
  }
  server_ = server;
  struct Method {
    const char* name;
    int32_t* id;
  };
  // The ids are asked for once and kept. When one is missing the server is released again, so
  // after a successful open a non-null server_ means that all three ids are usable.
  for (const Method& m : {Method{"Execute", &executeId_}, Method{"GetWorkspaceData", &getWorkspaceDataId_},
                          Method{"PutWorkspaceData", &putWorkspaceDataId_}}) {
    platform::Bstr text = platform::bstrFromText(m.name);
    const char16_t* names[] = {text};
    int32_t dispid = -1;
    const ComResult r = server_->getIdsOfNames(kIidNull, names, 1, kUserDefaultLocale, &dispid);
    // Freed before the result is looked at, so the early return below does not leak it.
    platform::bstrFree(text);
    if (r != kComOk || dispid == -1) {
      release();
      showLog(false);
      threadErrorSetWithTexts(2293, vstring(m.name), vstringOf(progId));
      return;
    }
    *m.id = dispid;
  }
  ui::setStatusText("MATLAB started");
}

ComResult MAutomation::execute(std::string_view command, std::string& output) {
  platform::Variant arguments[1];
  platform::variantInit(arguments[0]);
  arguments[0] = platform::variantOfText(command);
  platform::DispatchArguments args{arguments, 1};
  platform::Variant result;
  platform::variantInit(result);
  const ComResult r = server_->invoke(executeId_, kIidNull, kUserDefaultLocale, platform::kDispatchMethod, args, &result);
  (void)platform::variantClear(arguments[0]);
  if (r != kComOk) {
    (void)platform::variantClear(result);
    output = "??? MATLAB Execute failed (no error message).";
    return r;
  }
  // A result that is no text leaves the output empty and still counts as success.
  output = result.type == platform::kVtBstr ? platform::bstrToText(result.bstr) : std::string();
  (void)platform::variantClear(result);
  return failedOutput(output) ? platform::kComFailed : r;
}

namespace {

// A method with (name, workspace, value by reference), the arguments last first.
ComResult invokeWorkspaceMethod(platform::Dispatch* server, int32_t id, std::string_view name,
                                std::string_view workspace, platform::Variant& value) {
  platform::Variant arguments[3];
  // Dispatch arguments stand in reverse order: the name is the first parameter and sits at index
  // 2, the value is the third and sits at index 0.
  arguments[2] = platform::variantOfText(name);
  arguments[1] = platform::variantOfText(workspace);
  platform::variantInit(arguments[0]);
  arguments[0].type = static_cast<uint16_t>(platform::kVtByRef | platform::kVtVariant);
  // The server works on the caller's own variant, which is how getWorkspaceData gets its result.
  // It stays the caller's, so only the two texts made here are cleared below.
  arguments[0].byref = &value;
  platform::DispatchArguments args{arguments, 3};
  const ComResult r = server->invoke(id, kIidNull, kUserDefaultLocale, platform::kDispatchMethod, args, nullptr);
  (void)platform::variantClear(arguments[2]);
  (void)platform::variantClear(arguments[1]);
  return r;
}

}  // namespace

ComResult MAutomation::getWorkspaceData(std::string_view name, std::string_view workspace, platform::Variant& result) {
  return invokeWorkspaceMethod(server_, getWorkspaceDataId_, name, workspace, result);
}

ComResult MAutomation::putWorkspaceData(std::string_view name, std::string_view workspace, platform::Variant& value) {
  return invokeWorkspaceMethod(server_, putWorkspaceDataId_, name, workspace, value);
}

bool MAutomation::requireOpen(bool report) {
  if (server_ != nullptr) return true;
  if (report) threadErrorSetWithTexts(errorcode::kNotOpened, vstring("MATLAB"), vstring());
  return false;
}

// A held pointer does not show that the server still answers, so a small command is sent. Any
// failure of it counts as gone.
bool MAutomation::isAlive() {
  if (server_ == nullptr) return false;
  std::string output;
  return execute("whos 1", output) == kComOk;
}

void MAutomation::runCommand(XOptionParser& parser) {
  if (!requireOpen(true)) return;
  if (!isAlive()) {
    threadErrorSetWithTexts(errorcode::kInstanceGone, vstring("MATLAB"), vstring());
    return;
  }
  const std::string text(parser.view());
  // Echoed before the blank check, so a refused blank command shows in the log too.
  echoCommand(text);
  if (trimmedText(text, BlankSet::kUpToSpaceOrDelete).empty()) {
    threadErrorSetWithTexts(errorcode::kMissingParameter, vstring(), vstring("command string"));
    return;
  }
  std::string output;
  if (execute(text, output) != kComOk) {
    // A failed MATLAB command is no error of the command language.
    logFailure("", output);
    return;
  }
  if (!output.empty()) logOutputTrimmed(output, true);
  ui::setStatusText("OK: " + text);
}

void MAutomation::close(XOptionParser&) { release(); }

void MAutomation::writeVersionHeader() {
  if (server_ == nullptr) return;
  std::string output;
  if (execute("ver", output) == kComOk && !output.empty()) logOutputTrimmed(output, true);
}

bool MAutomation::objectExists(std::string_view name) {
  if (server_ == nullptr) return false;
  std::string output;
  // An unknown name makes no failure but an empty answer, so success alone does not prove that the
  // name exists.
  return execute("whos " + std::string(name), output) == kComOk && !output.empty() && !failedOutput(output);
}

// A name not yet in use is tried out by assigning an empty matrix and clearing it again; "2x"
// fails at "2x = []". A name in use is valid by that fact and is never assigned, which would
// destroy its value.
bool MAutomation::ObjectNameIsValid(std::string_view name, bool& exists) {
  exists = objectExists(name);
  if (exists) return true;
  std::string output;
  if (execute(std::string(name) + " = []", output) != kComOk || failedOutput(output)) return false;
  (void)execute("clear " + std::string(name), output);
  return true;
}

// Reads the printed answer of size(). For 3 by 4 the text without line breaks is "ans =     3
// 4"; dropping six characters leaves the two numbers as tokens. An object of three dimensions
// gives three tokens and fails. Rows and columns are 0 on failure.
ComResult MAutomation::querySize(std::string_view expression, int32_t& rows, int32_t& columns) {
  rows = columns = 0;
  std::string output;
  const ComResult r = execute("size(" + std::string(expression) + ")", output);
  if (r != kComOk) return r;
  std::string text;
  for (const char c : output)
    if (c != '\n' && c != '\r' && c != '\t') text += c;
  text = text.size() > 6 ? text.substr(6) : std::string();
  text = trimmedText(text, BlankSet::kUpToSpaceOrDelete);
  const std::vector<std::string> tokens = commandTokens(text);
  if (tokens.size() != 2) return platform::kComFailed;
  rows = std::atoi(tokens[0].c_str());
  columns = std::atoi(tokens[1].c_str());
  return kComOk;
}

// A variable that cannot be cleared is logged and the rest still get their turn; the list ends
// empty either way.
void MAutomation::clearVariables(std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string output;
    const std::string command = "clear " + name;
    if (execute(command, output) != kComOk) logFailure(command, output);
  }
  names.clear();
}

void MAutomation::echoCommand(std::string_view text) {
  // Without an active link log the text is dropped silently.
  if (XMessageLog* log = activeLinkLog()) log->appendKind3(">> " + std::string(text), true);
}

void MAutomation::logOutput(std::string_view text, bool flag) {
  if (XMessageLog* log = activeLinkLog()) log->appendKind0(text, flag);
}

void MAutomation::logOutputTrimmed(std::string_view text, bool flag) {
  // Takes off line ends at the end only; those inside the text and before it stay.
  std::string t(text);
  while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
  if (XMessageLog* log = activeLinkLog()) log->appendKind0(t, flag);
}

void MAutomation::logFailure(std::string_view command, std::string_view output) {
  // runCommand passes no command because it has already echoed it; the other callers name the one
  // that failed.
  if (command.empty()) {
    logOutput(output, true);
  } else {
    logOutput("The following MATLAB command failed: " + std::string(command) + "\r\n" + std::string(output), true);
  }
}

namespace {

IXAutomation* makeMLink() { return new MAutomation(); }

}  // namespace

void installMLink() {
  registerOctaveServer();
  registerExternalLinkMaker("m", makeMLink);
}

}  // namespace tamrix
