#pragma once
// The "More..." dialog of the Add-ins menus ("PROGLISTDIR"): every add-in
// that the menu could list (the global ones, or those serving an object
// type), by menu text without its mnemonics. Confirmed with a
// selection it gives the program to run.

#include <cstdint>
#include <optional>
#include <string>

namespace tamrix {

inline constexpr int32_t kAddinList = 1100;

// The chosen add-in's program path; none when cancelled or nothing chosen.
// In object mode the list holds the add-ins of the object type (none
// without an active object, type 0), else the global ones.
std::optional<std::string> chooseAddinProgram(bool objectMode, int32_t typeCode);

}  // namespace tamrix
