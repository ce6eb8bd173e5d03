#pragma once
// For tests that measure the growth of the shared text buffer.

namespace tamrix {

// Frees the shared text buffer and takes it back to its start-up capacity.
void freeSharedTextBufferForTest();

}  // namespace tamrix
