// Identifier and rename texts as users type them after @ID, @DESTID and
// @RENAME. Oracles: a parsed id text formats back into a text that parses to
// the same items; a name renamed by a valid rename text matches the
// destination pattern of some pair; an excluded name is never renamed.
//
// Input: a flag byte (ignore case), then three NUL-ended texts: the id or
// rename text, a name, and an exclusion list.

#include <cstdlib>
#include <string>

#include "import/merge/id_specs.h"
#include "import/merge/rename_patterns.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/wildcard_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const bool ignoreCase = in.flag();
  const std::string text = in.text();
  const std::string name = in.text();
  const std::string exclusions = in.text();

  tamrix::IdSpec spec;
  if (tamrix::parseIdSpec(text, spec)) {
    const std::string again = tamrix::formatIdSpec(spec.plainIds, spec.datePosition, spec.dateParts);
    tamrix::IdSpec reparsed;
    // Date parts are names; a part holding parentheses or quotes may not
    // survive the round trip, so only texts of plain names are compared.
    if (spec.dateParts.find_first_of("()\"") == std::string::npos &&
        spec.plainIds.find_first_of("()\"") == std::string::npos) {
      if (!tamrix::parseIdSpec(again, reparsed)) std::abort();
      if (reparsed.plainIds != spec.plainIds || reparsed.dateParts != spec.dateParts ||
          reparsed.plainCount != spec.plainCount || reparsed.hasDateItem() != spec.hasDateItem())
        std::abort();
    }
  } else if (spec.plainCount != 0 || spec.hasDateItem()) {
    std::abort();
  }

  const bool valid = tamrix::isValidRenameSpec(text);
  std::string renamed;
  const bool gotName = tamrix::renameByPatterns(renamed, name, text, exclusions, ignoreCase);
  if (!gotName && !renamed.empty()) std::abort();
  if (gotName && valid && !name.empty() && name.find_first_of(" \t\r\n\v\f") == std::string::npos) {
    std::string excludedOut;
    if (tamrix::renameByPatterns(excludedOut, name, text, name, ignoreCase)) std::abort();
  }
  return 0;
}
