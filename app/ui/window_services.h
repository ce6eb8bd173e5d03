#pragma once
// The window library's side of the engine's window hooks: each area's
// windows that the engine asks for through an interface of its own (an
// options sheet a procedure shows, for one) are installed here, once, by the
// windowed start after its application object exists.

namespace tamrix {

void installWindowServices();

}  // namespace tamrix
