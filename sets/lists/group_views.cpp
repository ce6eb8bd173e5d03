#include "sets/lists/group_views.h"

#include <utility>

namespace tamrix {
namespace {

GroupViewRouter& installedRouter() {
  static GroupViewRouter router = nullptr;
  return router;
}

}  // namespace

GroupViewRouter installGroupViewRouter(GroupViewRouter router) {
  return std::exchange(installedRouter(), router);
}

GroupViewRouter groupViewRouter() { return installedRouter(); }

}  // namespace tamrix
