#pragma once
// The edition the installation runs as, which the version text names
// ("Tamrix " + edition + " Edition"). The application shell sets it from the
// installation's licence at start-up; until then it is the standard edition.

#include <string>

namespace tamrix {

const std::string& editionName();
// Replaces the edition name; an empty name restores the standard edition.
void setEditionName(std::string name);

}  // namespace tamrix
