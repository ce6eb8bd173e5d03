#pragma once
// Helpers of the fuzz targets: each target defines LLVMFuzzerTestOneInput,
// which libFuzzer drives in the fuzz build; in the test build the name is
// renamed for each target, and the replay program of the target's folder
// runs it over the target's corpus.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace tamrix::fuzzing {

// Sets the process up once as a program's start does (services, the thread's
// state, settings and temporary files in a fresh folder), clears the
// thread's error record and seeds its random draws (seedRandomDraws);
// every input starts with it.
void beginInput();

// Seeds the thread's random generator with one fixed seed, so that what an
// input's expressions draw (NRND, RND) is the same in every run of it and
// in each reading of it that a target compares.
void seedRandomDraws();

// A folder of this process for files the targets write.
const std::filesystem::path& scratchFolder();

// Takes the input apart: fixed-size values from the front, texts up to a
// terminator, and whatever is left. Reads past the end give zeros and empty
// texts, so a short input is still a valid one.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
  uint32_t u32() { return static_cast<uint32_t>(u16()) | static_cast<uint32_t>(u16()) << 16; }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  double f64();
  bool flag() { return (byte() & 1) != 0; }
  // A value in [0, n).
  uint32_t below(uint32_t n) { return n == 0 ? 0 : u32() % n; }
  // The bytes up to the next NUL (or the end), without it.
  std::string text();
  // Everything not yet taken.
  std::string_view rest();
  bool empty() const { return position_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace tamrix::fuzzing
