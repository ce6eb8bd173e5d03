/*
 * Passes live-freeze requests to one installed function and answers null while there is none;
 * installing another returns the one it replaces.
 */
#include "objects/live_freeze.h"

#include <utility>

namespace tamrix {

namespace {
LiveFreezeMaker installedLiveFreezeMaker = nullptr;
}  // namespace

LiveFreezeMaker installLiveFreezeMaker(LiveFreezeMaker maker) {
  return std::exchange(installedLiveFreezeMaker, maker);
}

nobject* freezeAsLive(viewObject& view, bool askOptions) {
  return installedLiveFreezeMaker != nullptr ? installedLiveFreezeMaker(view, askOptions) : nullptr;
}

}  // namespace tamrix
