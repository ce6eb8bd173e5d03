#pragma once
// The services that the lower floors reach through interfaces, installed
// once at start-up before any thread state or pool exists: the random
// generator algorithms behind the pool's generator table, the matrix
// engine's stack allocator of temporaries behind each thread's state, the
// format lookups behind the runtime's file-type rules, and the objects
// behind the records of workfile files; and the services the middle floors
// reach through hooks: compiled expressions of samples, lists and
// formulas, string vectors made from texts, expressions typed into cells,
// the command dialogs of workbook views.

namespace tamrix {

void installEngineServices();

}  // namespace tamrix
