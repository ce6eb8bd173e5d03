// The text and options of load and save commands as the transfer
// specification parses them. Oracles: a parse that succeeds leaves the keep
// patterns and the sample text filled, no timeout negative, and parses the
// same way again; a failed parse leaves its error pending and nothing else.
//
// Input: a count byte (the options, at most 20), that many NUL-ended
// option strings, then the command text.

#include <array>
#include <cstdlib>
#include <string>

#include "import/transfer/transfer_spec.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  std::array<tamrix::vstring, 20> options;
  const uint32_t count = in.below(21);
  for (uint32_t i = 0; i < count; ++i) {
    std::string option = in.text();
    // TIMEOUT values are formulas; keep them to plain numbers so that a
    // seed cannot reach the page's data.
    if (option.size() > 8 && tamrix::asciiUpperCopy(option.substr(0, 8)) == "TIMEOUT=" &&
        option.find_first_not_of("0123456789", 8) != std::string::npos)
      option = "timeout=5";
    options[i] = tamrix::vstring(option.c_str());
  }
  const std::string text(in.rest());
  const tamrix::vstring source(text.c_str());

  tamrix::TransferSpec first;
  const bool parsed = first.init(source, options);
  if (parsed != !tamrix::threadErrorPending()) std::abort();
  if (!parsed) {
    tamrix::threadErrorClear();
    return 0;
  }
  if (first.keep.empty() || first.sampleText.empty()) std::abort();
  // TIMEOUT values here are digits alone: no reading of them is negative.
  if (first.timeoutA < 0 || first.timeoutB < 0) std::abort();
  tamrix::TransferSpec again;
  if (!again.init(source, options)) std::abort();
  if (again.formatId != first.formatId || again.name != first.name || again.table != first.table ||
      again.keep != first.keep || again.selectIf != first.selectIf || again.id != first.id)
    std::abort();
  (void)first.isFileSource();
  (void)first.nativeFileType();
  tamrix::threadErrorClear();
  return 0;
}
