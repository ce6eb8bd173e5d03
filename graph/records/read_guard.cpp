#include "graph/records/read_guard.h"

#include <algorithm>

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kDamagedFile = errorcode::kNotAWorkfile;

// The records of the read under way on this thread; forgotten when the
// outermost record is done.
struct ReadPath {
  int32_t depth = 0;
  std::vector<int32_t> seen;
};
thread_local ReadPath path;

}  // namespace

GraphReadGuard::GraphReadGuard(int32_t position) {
  if (threadErrorPending()) return;
  const bool seen = std::find(path.seen.begin(), path.seen.end(), position) != path.seen.end();
  if (seen || path.depth >= kMaxDepth) {
    threadErrorSet(kDamagedFile);
    return;
  }
  path.seen.push_back(position);
  ++path.depth;
  entered_ = true;
}

GraphReadGuard::~GraphReadGuard() {
  if (!entered_) return;
  if (--path.depth == 0) path.seen.clear();
}

}  // namespace tamrix
