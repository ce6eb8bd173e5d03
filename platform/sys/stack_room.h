#pragma once
// How much of the calling thread's stack is still free: what lets deeply
// nested work (a program that runs itself) stop with an error before the
// stack runs out.

#include <cstdint>

namespace tamrix::platform {

// The bytes between the caller's frame and the low end of the calling
// thread's stack; INT64_MAX when the system does not say where the stack ends.
int64_t stackRoomLeft();

}  // namespace tamrix::platform
