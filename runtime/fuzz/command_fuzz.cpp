// Command lines as users and programs type them: the token readers of a
// command walked to the end by each of its reading operations, the rewrites
// of a line, and the argument lists and name=value parts of a text. Oracles:
// every reader moves forward and stays inside the line.

#include <cstdlib>
#include <string>

#include "platform/testing/fuzz_support.h"
#include "runtime/text/argument_list.h"
#include "runtime/text/command.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace {

using tamrix::command;

// Reads the line to its end with one reading operation.
template <class Read>
void walk(const std::string& text, Read read) {
  command line(text.c_str());
  const int32_t length = line.length();
  for (int32_t steps = 0; steps <= length + 1; ++steps) {
    const int32_t before = line.readPosition();
    const bool more = read(line);
    if (line.readPosition() < before || line.readPosition() > length + 1) std::abort();
    if (!more || line.atEnd()) break;
    if (line.readPosition() == before) break;  // no progress: the reader stopped
  }
  tamrix::threadErrorClear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const char delimiter = static_cast<char>(in.byte());
  const bool raw = in.flag();
  const std::string second = in.text();
  const std::string text = in.text();

  walk(text, [](command& c) { return !c.nextToken().isEmpty(); });
  walk(text, [&](command& c) { return !c.nextTokenUntil(delimiter, raw).isEmpty() || !c.atEnd(); });
  walk(text, [](command& c) { return !c.nextOperatorOrWord().isEmpty(); });
  walk(text, [](command& c) { return !c.nextTokenWithTime().isEmpty(); });
  walk(text, [](command& c) { return !c.nextTokenOrCommaItem().isEmpty(); });
  walk(text, [](command& c) { return !c.nextTokenUnquoted().isEmpty() || !c.atEnd(); });
  walk(text, [](command& c) {
    char ending = 0;
    bool group = false;
    (void)c.readCommandWord(ending, group);
    (void)c.readParenthesizedGroup();
    (void)c.remainder();
    return false;
  });

  command counted(text.c_str());
  (void)counted.countTokens();
  tamrix::threadErrorClear();
  command braces(text.c_str());
  (void)braces.toBraceList();
  tamrix::threadErrorClear();
  command commas(text.c_str());
  (void)commas.normalizeCommaList();
  tamrix::threadErrorClear();

  const tamrix::vstring line(text.c_str());
  (void)line.isSingleToken();
  tamrix::threadErrorClear();
  (void)tamrix::valueAfterEquals(line);
  (void)tamrix::nameBeforeEquals(line);
  (void)line.splitCommaList();
  tamrix::vstring slots[8];
  line.splitByChar(slots, 8, delimiter);
  tamrix::vstring arguments(line);
  (void)arguments.splitArguments(slots, 8);
  tamrix::threadErrorClear();
  (void)arguments.splitArguments(nullptr, -static_cast<int32_t>(in.below(30)));
  tamrix::threadErrorClear();
  tamrix::vstring joined(second.c_str());
  (void)joined.appendArgumentList(slots, 8);
  (void)line.isParenthesizedGroup();
  tamrix::vstring compound(line);
  (void)compound.parenthesizeIfCompound();
  (void)line.expandChainedAssignments();
  tamrix::threadErrorClear();
  (void)line.changeDelimiters(tamrix::vstring(second.c_str()), tamrix::vstring(text.substr(0, 1).c_str()));
  tamrix::threadErrorClear();
  tamrix::vstring edited(line);
  (void)edited.unquoteDoubled();
  (void)edited.quoteDoubled().unquoteDoubled();
  (void)edited.stripComment(raw);
  (void)edited.findTrailingGroup();
  tamrix::threadErrorClear();
  return 0;
}
