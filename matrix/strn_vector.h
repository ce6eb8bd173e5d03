#pragma once
// Vectors of fixed-width strings: string k starts at data + k*width and ends
// at its first zero byte or after width bytes (the texts of an alpha series).

#include <cstdint>

#include "matrix/storage_block.h"

namespace tamrix {

class StrnVector : public VecView {
 public:
  int32_t width = 0;
  char* data = nullptr;
  int32_t count = 0;

  StrnVector() = default;
  static StrnVector overData(char* data, int32_t width, int32_t count);

  // Sets the first byte of every string to 0.
  void clearAll();
};

// One fixed-width string cell.
struct StrnRef {
  const char* text = nullptr;
  int32_t width = 0;
};

}  // namespace tamrix
