#pragma once
// The dataset library's threads are the program's pool: the library reads
// the rows of large delimited files in blocks, each block a part of a pool
// task, and asks the pool how many parts are worth running at once.

namespace tamrix {

// Hands the library the pool's runner; called once at start-up.
void installDatasetPartRunner();

}  // namespace tamrix
