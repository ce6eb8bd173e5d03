// The texts of graph views over any input. The first byte chooses what is
// fed: a graph view command (view code, up to four options and the element
// text) over a matrix of the next byte's columns, one factor element of a
// categorical graph, a contraction value, or the stored text of a live
// graph, whose text written back must read the same. The sanitizers watch
// memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/matrix/matrix.h"
#include "graph/build/live_graph.h"
#include "graph/build/view_command.h"
#include "graph/model/by_create_opt.h"
#include "graph/model/graph.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace {

using namespace tamrix;

void feedViewCommand(fuzzing::FuzzInput& input) {
  const int32_t code = 70 + static_cast<int32_t>(input.below(21));
  const int32_t columns = 1 + static_cast<int32_t>(input.below(5));
  std::vector<vstring> options;
  for (uint32_t i = input.below(5); i > 0; --i) options.emplace_back(input.text().c_str());
  const vstring elements(std::string(input.rest()).c_str());
  Matrix object(columns, 4, true);
  (void)parseGraphViewCommand(code, options, elements, object);
}

void feedFactor(fuzzing::FuzzInput& input) {
  ByCreateOpt options;
  bool placed = input.flag();
  int32_t slot = static_cast<int32_t>(input.below(9));
  const bool across = input.flag();
  (void)parseFactorSpec(vstring(std::string(input.rest()).c_str()), placed, slot, options, across);
}

// The places where " @ " starts in a text, overlapping ones included.
int32_t partBreaks(std::string_view text) {
  int32_t n = 0;
  for (size_t at = text.find(" @ "); at != std::string_view::npos; at = text.find(" @ ", at + 1)) ++n;
  return n;
}

void feedLiveText(fuzzing::FuzzInput& input) {
  const vstring text(std::string(input.rest()).c_str());
  std::unique_ptr<LiveGraph> live =
      LiveGraph::rebindLiveSource(std::make_unique<Graph>(0x10, 0, nullptr, nullptr), text);
  if (!live) return;
  const vstring written = live->specificationText();
  // The parts are kept between " @ " breaks: a member list or sample that
  // itself makes a break (a lone "@" member, a sample ending in " @") has
  // no text that reads back as it, so only a text with its two breaks alone
  // must come back the same.
  if (partBreaks(written.view()) != 2) return;
  std::unique_ptr<LiveGraph> again =
      LiveGraph::rebindLiveSource(std::make_unique<Graph>(0x10, 0, nullptr, nullptr), written);
  if (!again || again->specificationText().view() != written.view()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  switch (input.byte() % 4) {
    case 0: feedViewCommand(input); break;
    case 1: feedFactor(input); break;
    case 2: {
      double quantile = 0.05;
      (void)contractionCodeOf(vstring(std::string(input.rest()).c_str()), quantile);
      break;
    }
    default: feedLiveText(input); break;
  }
  threadErrorClear();
  return 0;
}
