#pragma once
// The dataset library's threads are the program's pool: the library reads
// the rows of large delimited files in blocks, each block a part of a pool
// task, and asks the pool how many parts are worth running at once. The
// import runs its own per-column work on the pool the same way.

namespace tamrix {

// Hands the library the pool's runner; called once at start-up.
void installDatasetPartRunner();

// Calls part(work, 0) ... part(work, parts - 1) as the parts of one pool
// task, the calling thread taking its share (all of them without a pool,
// or inside another task), and returns when all have returned.
void runPartsOnPool(int parts, void (*part)(void* work, int index), void* work);

}  // namespace tamrix
