#include "runtime/text/wildcard_rename.h"

#include <string>

#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"

namespace tamrix {

bool renameByWildcards(const vstring& name, vstring& out, const vstring& source, const vstring& destination,
                       bool ignoreCase) {
  std::string renamed;
  if (!applyWildcardPatterns(renamed, name.view(), source.view(), destination.view(), ignoreCase)) {
    threadErrorSet(828);
    return false;
  }
  out.assignView(renamed);
  return true;
}

}  // namespace tamrix
