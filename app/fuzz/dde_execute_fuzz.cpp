// Any bytes as the execute text of a DDE conversation: the parser ends, no
// argument is longer than the text, every command ran with a count of
// arguments inside its limits, an acknowledged text ran every Open it holds,
// and a result never outgrows its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/dde_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  using platform::dde::Message;
  using platform::dde::MessageType;
  const std::string text(reinterpret_cast<const char*>(data), size);
  DdeFramework framework;
  (void)framework.addDdeTopic("System");
  size_t ran = 0;
  (void)framework.addDdeExecCommand(
      "System", "Open",
      [&](DdeTopic&, std::string& result, const std::vector<std::string>& arguments) {
        if (arguments.empty() || arguments.size() > 2) std::abort();
        for (const std::string& argument : arguments) {
          if (argument.size() > size) std::abort();
        }
        result = arguments[0];
        ++ran;
        return true;
      },
      1, 2);
  bool close = false;
  (void)framework.transact(1, Message{MessageType::kConnect, {"System"}}, close);
  (void)framework.transact(1, Message{MessageType::kExecute, {"[Result(R)]"}}, close);
  const Message done = framework.transact(1, Message{MessageType::kExecute, {text}}, close);
  // An acknowledged text ran each of its Open commands; one of Result
  // commands alone runs none and is acknowledged too.
  if (done.type == MessageType::kAck) {
    size_t opens = 0;
    size_t at = 0;
    DdeParsedCommand parsed;
    std::string error;
    while (at < text.size() && parseExecCommand(*framework.findTopic("System"), text, at, parsed, error))
      if (parsed.command->name == "Open") ++opens;
    if (at < text.size() || ran != opens) std::abort();
  }
  const Message result = framework.transact(1, Message{MessageType::kRequest, {"R", "TEXT"}}, close);
  // A Result command in the text may have named another item.
  if (result.type == MessageType::kData &&
      (result.fields.empty() || result.fields[0].size() >= kDdeResultLength))
    std::abort();
  size_t at = 0;
  std::string argument;
  char ended = 0;
  if (parseExecArgument(text, at, argument, ended) && (at > size || argument.size() > size)) std::abort();
  return 0;
}
