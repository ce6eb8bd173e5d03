#pragma once
// The published generator algorithms behind the abstract RndGen: making one by
// its kind code, and reading a kind name as users type it.

#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/random/random_generator.h"

namespace tamrix {

// A generator of the kind in its default state: drawn from before any
// seeding it follows its kind's default seed. Null for a kind outside 0 to 4
// and when memory runs out.
[[nodiscard]] std::unique_ptr<RndGen> createRndGen(int32_t kind);

// Reads a kind name as users type it: "kn", "kn4", "mt", "mt4" or "le" in any
// case, with blanks around it. False for anything else; `kind` is written
// either way.
[[nodiscard]] bool parseRndGenKind(std::string_view text, int32_t& kind);

}  // namespace tamrix
