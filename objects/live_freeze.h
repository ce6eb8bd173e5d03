#pragma once
// Freezing a view into an object that stays tied to the view's data: a
// graph of series or of a group becomes a live graph that can be rebuilt
// from them. The graph code installs the maker at start-up; without one,
// and for views that freeze only as copies, the callers take the view's
// frozen copy.

namespace tamrix {

class nobject;
class viewObject;

// `askOptions` is set by the freeze of a window, which may ask how the new
// object updates. Null when the view does not freeze that way, or when an
// error is pending (a cancelled question leaves the silent 999).
using LiveFreezeMaker = nobject* (*)(viewObject& view, bool askOptions);

LiveFreezeMaker installLiveFreezeMaker(LiveFreezeMaker maker);
nobject* freezeAsLive(viewObject& view, bool askOptions);

}  // namespace tamrix
