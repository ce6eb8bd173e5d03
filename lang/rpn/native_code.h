#pragma once
// Machine code generated from the postfix code of one compiled expression:
// the executable block, its two entries and what it was generated from. The
// block belongs to the expression and is released with it.

#include <cstdint>
#include <vector>

namespace tamrix {

class RPNequation;

// Generator options.
inline constexpr int32_t kNativeCalleeCleanup = 0x1;
inline constexpr int32_t kNativeCheckedArithmetic = 0x100;
inline constexpr int32_t kNativeSkipAddFactors = 0x200;
// Values of the value stack kept in vector registers before the deepest ones
// go to frame slots; the generator takes 2 to kNativeMaxRegisters.
inline constexpr int32_t kNativeDefaultRegisters = 8;
inline constexpr int32_t kNativeMaxRegisters = 11;

// What the generated code reads from the expression at every call: the
// bound data pointers of the series, coefficient and parameter tables. The
// expression refreshes it whenever it binds.
struct RPNNativeBindings {
  double* const* series = nullptr;
  double* const* coefs = nullptr;
  const double* params = nullptr;
};

using RPNNativeEntry = double (*)(RPNequation& expression, int32_t t);

// One generated function. Its entries have the shape of the interpreter's
// entry: the expression and the observation in, the value out.
class RPNNativeCode {
 public:
  RPNNativeCode(void* block, int32_t uncheckedOffset, std::vector<int32_t> source);
  ~RPNNativeCode();
  RPNNativeCode(const RPNNativeCode&) = delete;
  RPNNativeCode& operator=(const RPNNativeCode&) = delete;

  // Tests the observation's lag window first and gives NA outside it.
  RPNNativeEntry checkedEntry() const;
  // Begins with the frame set-up.
  RPNNativeEntry uncheckedEntry() const;
  const void* block() const { return block_; }
  int32_t uncheckedOffset() const { return uncheckedOffset_; }
  // The code words generated from, so that changed code is noticed.
  const std::vector<int32_t>& source() const { return source_; }

 private:
  void* block_;
  int32_t uncheckedOffset_;
  std::vector<int32_t> source_;
};

// Whether this build and processor can run generated code (x86-64 only).
bool nativeCodeSupported();

}  // namespace tamrix
