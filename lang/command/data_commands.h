#pragma once
// The data commands GENR, FORMULA, FRML, SORT, SMPL and DATA
// (CommandProcessor::genrCommand and its siblings).

#include <cstdint>

namespace tamrix {

// The equation and sample fields of the series generation dialog ("Genr"),
// which pool procedures open as well.
namespace genrdlg {
inline constexpr const char* kTemplate = "Genr";
inline constexpr int32_t kEquation = 778;
inline constexpr int32_t kSample = 779;
}  // namespace genrdlg

// Puts the handlers beside their words; start-up calls it.
void registerDataCommands();

}  // namespace tamrix
