#pragma once
// The interpolation dialog in its window.

namespace tamrix {

// Registers "INTERPOLATE".
void installInterpolateDialog();

}  // namespace tamrix
