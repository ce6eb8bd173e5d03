/*
 * Builds the new name in a local string and copies it to `out` only on success, so after a
 * failure, which sets the thread's error, `out` keeps its old text.
 */
#include "runtime/text/wildcard_rename.h"
#include "runtime/error_codes.h"

#include <string>

#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"

namespace tamrix {

bool renameByWildcards(const vstring& name, vstring& out, const vstring& source, const vstring& destination,
                       bool ignoreCase) {
  std::string renamed;
  if (!applyWildcardPatterns(renamed, name.view(), source.view(), destination.view(), ignoreCase)) {
    threadErrorSet(errorcode::kWildcardPattern);
    return false;
  }
  out.assignView(renamed);
  return true;
}

}  // namespace tamrix
