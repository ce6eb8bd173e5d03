#pragma once
// The body of the workfile file fuzz target, kept apart from the fuzzer's
// entry point so that the test build replays the corpus through it too.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tamrix::fuzzing {

// Writes the bytes to `scratchFile` and reads them as a workfile file does
// when it is loaded: every section's header and directory, every entry's
// label text and object (with nested records and attribute chains), the
// page record's entry; an entry naming a matrix data record is read by every
// view type's record reader. Aborts when a reader breaks its contract: an error
// outside the file readers' set, an object handed back with an error
// pending, an entry index outside the directory.
void readWorkfileBytes(const uint8_t* data, size_t size, const std::filesystem::path& scratchFile);

}  // namespace tamrix::fuzzing
