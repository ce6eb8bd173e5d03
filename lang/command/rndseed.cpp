#include "lang/command/rndseed.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lang/command/command_processor.h"
#include "lang/command/integer_argument.h"
#include "lang/rpn/rpn_drivers.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/argument_list.h"
#include "runtime/thread_error.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

constexpr int32_t kUnknownGeneratorType = 1610;

// The seed: a blank text is 215, one that gives no whole number 606, so a
// mistyped seed cannot pass for a seed that was set.
bool readSeed(const vstring& text, int32_t& seed) {
  if (text.view().find_first_not_of(" \t") == std::string_view::npos) {
    threadErrorSet(errorcode::kMoreArguments);
    return false;
  }
  // The argument may be evaluated twice; the generators are reseeded after
  // a success and put back after a failure.
  return readIntegerArgument(text, seed);
}

}  // namespace

// The seed is evaluated before anything changes, and the table is put back
// as it was when the evaluation fails (an expression may draw before it
// fails), so that a failing command leaves both the kind and the streams of
// the generators as they were and later draws stay repeatable.
void CommandProcessor::runRndseed() {
  if (threadErrorPending()) return;
  // Only a first option of the form TYPE=name counts; any other is ignored.
  int32_t kind = -1;
  const vstring& option = options[0];
  if (!option.isEmpty() && option.findChar('=') != 0 && nameBeforeEquals(option).view() == "TYPE") {
    if (!parseRndGenKind(valueAfterEquals(option).view(), kind)) {
      threadErrorSet(kUnknownGeneratorType);
      return;
    }
  }
  // Without a thread pool there is no table yet, and the calling thread
  // draws from a generator of its own that no command reaches; a table of
  // one entry, this thread's, gives the command something to seed.
  if (generatorCount() == 0) createThreadGenerators(1);
  std::vector<std::unique_ptr<RndGen>> saved = cloneThreadGenerators();
  int32_t seed = 0;
  if (!readSeed(arguments, seed)) {
    (void)restoreThreadGenerators(std::move(saved));
    return;
  }
  if (kind >= 0) setThreadGeneratorKind(kind);
  seedThreadGenerators(seed);
}

void registerRndseedCommand() {
  (void)registerCommandHandler("RNDSEED", [](CommandProcessor& processor) { processor.runRndseed(); });
}

}  // namespace tamrix
