#pragma once
// Searching the banks of a context: the objects of one bank or of every
// bank of the search list whose version and object names match patterns
// and whose kind passes a filter, in search-list order and then key order.
// Versions are stepped in each bank's version directory, objects in the
// object directory of each version found.

#include <cstdint>

#include "readers/dbvault32/bank_context.h"

namespace tamrix::bank {

// Pattern types.
inline constexpr int32_t kPatternAll = 0;
inline constexpr int32_t kPatternExact = 1;
inline constexpr int32_t kPatternWildcard = 2;
inline constexpr int32_t kPatternRange = 3;

// Whether the name matches the pattern: '*' stands for any run of
// characters and '?' for one; a blank (or the 16th byte) ends both.
// Case counts.
bool matchesPattern(const uint8_t* pattern, const uint8_t* name);

void startSearch(BankContext& context, int32_t kind, int32_t kindMode);
[[nodiscard]] int32_t wantObjects(BankContext& context, int32_t scope, const BankName& bank, int32_t nameType,
                                  const DirectoryKey& namePattern, const DirectoryKey& nameUpper,
                                  int32_t versionType, const DirectoryKey& versionPattern,
                                  const DirectoryKey& versionUpper);

struct FoundObject {
  BankName bank{};
  DirectoryKey name{};
  DirectoryKey version{};
  int32_t kind = 0;
};
[[nodiscard]] int32_t foundObject(BankContext& context, FoundObject& found);
[[nodiscard]] int32_t foundVersion(BankContext& context, FoundObject& found);
void repeatSearch(BankContext& context);
[[nodiscard]] int32_t countFound(BankContext& context, int32_t& count);
void stopSearch(BankContext& context);

}  // namespace tamrix::bank
