#pragma once
// What the expression compiler tells about an explicit equation given as a
// specification (compiled in its specification mode): its AR and MA terms
// and whether it is linear in its coefficients. The compiler installs the
// function that answers; code that classifies specifications calls it.

#include <cstdint>

namespace tamrix {

class vstring;

struct SpecificationTerms {
  int32_t arTermCount = 0;
  int32_t maTermCount = 0;
  bool nonlinearInCoefficients = false;
};

// Compiles the upper-cased equation text; false with the compiler's error
// pending when it does not compile.
using SpecificationCompiler = bool (*)(const vstring& text, SpecificationTerms& terms);

// Installs the compiler and returns the one it replaces.
SpecificationCompiler installSpecificationCompiler(SpecificationCompiler compiler);

// Through the installed compiler; without one, error 500 and false.
[[nodiscard]] bool compileSpecificationTerms(const vstring& text, SpecificationTerms& terms);

}  // namespace tamrix
