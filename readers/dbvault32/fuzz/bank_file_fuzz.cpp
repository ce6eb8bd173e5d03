// Fuzz target: a bank file image.
#include <cstddef>
#include <cstdint>

#include "readers/dbvault32/fuzz/bank_file_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::bank::exerciseBankFile(data, size);
  return 0;
}
