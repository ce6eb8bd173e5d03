#pragma once
// The services that the lower floors reach through interfaces, installed
// once at start-up before any thread state or pool exists: the random
// generator algorithms behind the pool's generator table, and the matrix
// engine's stack allocator of temporaries behind each thread's state, and the
// format lookups behind the runtime's file-type rules.

namespace tamrix {

void installEngineServices();

}  // namespace tamrix
