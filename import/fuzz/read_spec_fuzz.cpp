// Read-specification texts as the preview parses the dataset library's
// reports and the wizard's own texts. Oracles: parsing never fails; the same
// text parsed into two fresh records writes the same texts; every written
// text parses again.
//
// Input: a byte choosing the source (text, binary, spreadsheet, HTML) and
// the field type, a byte of parse and write flags, then the text.

#include <cstdlib>
#include <string>

#include "import/preview/read_spec.h"
#include "platform/testing/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  static const int32_t kFormats[] = {113, 114, 121, 117};
  const uint32_t choice = in.byte() % 16u;
  const int32_t flags = in.byte() % 8;
  const std::string text(in.rest());

  tamrix::ReadSpec first(kFormats[choice % 4]);
  tamrix::ReadSpec second(kFormats[choice % 4]);
  first.fieldType = second.fieldType = static_cast<int32_t>(choice / 4);
  if (!first.parse(text, flags & 1) || !second.parse(text, flags & 1)) std::abort();
  if (first.isDefault != 0) std::abort();
  const std::string written = first.toText(flags);
  if (written != second.toText(flags)) std::abort();
  tamrix::ReadSpec back(kFormats[choice % 4]);
  if (!back.parse(written, flags & 1)) std::abort();
  (void)back.toText(0);
  return 0;
}
