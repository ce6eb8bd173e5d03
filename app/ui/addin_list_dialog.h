#pragma once
// The "More..." dialog of the Add-ins menus ("PROGLISTDIR"): every add-in
// that the menu could list (the global ones, or those serving an object
// type), by menu text with the program path beside it. Confirmed with a
// selection it gives the program to run.

#include <cstdint>
#include <optional>
#include <string>

namespace tamrix {

inline constexpr int32_t kAddinList = 1100;

// The chosen add-in's program path; none when cancelled or nothing chosen.
std::optional<std::string> chooseAddinProgram(int32_t typeCode);

}  // namespace tamrix
