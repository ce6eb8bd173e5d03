/*
 * Keeps two function pointers, the group view router and the command runner, each null until
 * installed.
 */
#include "sets/lists/group_views.h"

#include <utility>

namespace tamrix {
namespace {

GroupViewRouter& installedRouter() {
  static GroupViewRouter router = nullptr;
  return router;
}

GroupCommandRunner& installedRunner() {
  static GroupCommandRunner runner = nullptr;
  return runner;
}

}  // namespace

// Returns the runner that was installed before, so a caller can put it back later.
GroupCommandRunner installGroupCommandRunner(GroupCommandRunner runner) {
  return std::exchange(installedRunner(), runner);
}

GroupCommandRunner groupCommandRunner() { return installedRunner(); }

GroupViewRouter installGroupViewRouter(GroupViewRouter router) {
  return std::exchange(installedRouter(), router);
}

GroupViewRouter groupViewRouter() { return installedRouter(); }

}  // namespace tamrix
