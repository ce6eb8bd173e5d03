#include "objects/live_freeze.h"

#include <utility>

namespace tamrix {

namespace {
LiveFreezeMaker installedMaker = nullptr;
}  // namespace

LiveFreezeMaker installLiveFreezeMaker(LiveFreezeMaker maker) { return std::exchange(installedMaker, maker); }

nobject* freezeAsLive(viewObject& view, bool askOptions) {
  return installedMaker != nullptr ? installedMaker(view, askOptions) : nullptr;
}

}  // namespace tamrix
