/*
 * Keeps the edition name in a function-local static, built on first use, so that initialisers in
 * other files can already read it.
 */
#include "runtime/settings/edition.h"

#include <utility>

namespace tamrix {
namespace {

constexpr const char* kStandardEdition = "Standard";

std::string& editionSlot() {
  static std::string name = kStandardEdition;
  return name;
}

}  // namespace

const std::string& editionName() { return editionSlot(); }

void setEditionName(std::string name) {
  editionSlot() = name.empty() ? std::string(kStandardEdition) : std::move(name);
}

}  // namespace tamrix
