/*
 * Keeps one library_state, constructed on the first call and handed out by reference.
 */
#include "dbengine/core/library_state.h"

namespace tamrix {

library_state& engine_library() {
  static library_state state;
  return state;
}

}  // namespace tamrix
