#pragma once
// Reading the option text of the graph procedures: blank-separated tokens
// [+|-]WORD(arg, ...), each split into its sign, keyword and unquoted
// arguments, and the walk over the members of a multiple graph that most
// procedures share. Private to the graph command parsers.

#include <cstdint>
#include <span>
#include <string>

#include "runtime/text/command.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class Graph;

inline constexpr int32_t kMaxOptionArguments = 20;

struct OptionToken {
  vstring whole;    // the token as read, sign included (what errors name)
  vstring keyword;  // without sign and argument list
  vstring arguments[kMaxOptionArguments];
  int32_t switchValue = 1;  // 0 after a "-" prefix
  // The number of leading non-empty arguments.
  int32_t count() const;
};

// The next token of the line split into at most maxArguments arguments
// (each unquoted, doubled quotes undone); false at the end of the text or
// while an error is pending. With readSign false a leading sign stays in
// the keyword.
bool readOptionToken(command& line, OptionToken& token, int32_t maxArguments, bool readSign = true);

// The option strings up to the first empty one.
int32_t optionCount(std::span<const vstring> options);
const vstring& optionAt(std::span<const vstring> options, int32_t i);

// The text unquoted with doubled quotes undone.
std::string unquotedOption(std::string_view text);

// The name with the extension of its last part replaced by the given one
// (which starts with "."); the case of the name is kept.
std::string withExtension(std::string_view name, const char* extension);

// Raises the error with the text as its subject.
void reportOption(int32_t code, const vstring& text);

// Runs the procedure on each member of a multiple graph (stopping at the
// first error) and answers true; false for a single graph, which the caller
// then handles itself.
template <class F>
bool forEachMember(Graph& graph, F&& run);

}  // namespace tamrix

#include "graph/model/graph.h"
#include "runtime/thread_error.h"

namespace tamrix {

template <class F>
bool forEachMember(Graph& graph, F&& run) {
  if (!graph.isMultiple()) return false;
  Graph* cursor = nullptr;
  for (Graph* m = graph.nextMemberOf(cursor); m != nullptr && !threadErrorPending(); m = graph.nextMemberOf(cursor)) {
    if (m != &graph) run(*m);
  }
  graph.setModifiedTime(0);
  return true;
}

}  // namespace tamrix
