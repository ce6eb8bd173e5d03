// Random program text through the SAS tokenizer and statement reader.
// Oracles: the sanitizers, and no failure but the reader's syntax and
// unsupported-feature errors (1920-1922); a program that reads leaves
// variables whose ids are their positions and label sets whose rows agree.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "dataset/sas/sas_lexer.h"
#include "dataset/sas/sas_program.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  using namespace tamrix::dataset;
  SasTextLexer lexer(std::string(reinterpret_cast<const char*>(data), size));
  SasProgramState state(lexer);
  try {
    state.parseProgram();
  } catch (const tamrix::db_exception& e) {
    if (e.code < 1920 || e.code > 1922) std::abort();
    return 0;
  }
  for (size_t i = 0; i < state.variables().size(); ++i)
    if (state.variables()[i].id != static_cast<int32_t>(i)) std::abort();
  for (const SasLabelSet& set : state.labelSets()) {
    const size_t values = set.numeric ? set.numbers.size() : set.texts.size();
    if (values != set.labels.size()) std::abort();
  }
  return 0;
}
