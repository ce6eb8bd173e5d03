#pragma once
// The summary-statistic catalogue: what each key of an estimation's list of
// scalar statistics means, the label printed beside its value, how the value
// is formatted and whether it belongs to the standard statistics block. The
// keys are also the member numbers of the scalar @-members of estimation
// objects, so that eq.@r2 and the output line "R-squared" read one value.
//
// Keys 0 to 18 stand at the entries of the same index; keys 101 to 132
// follow in catalogue order (105 is not used), then the end entry with key
// 252. The keys are named once, in summarystat (objects/keywords/
// summary_stat_keys.h), a floor below so that the member tables reach them.

#include <cstdint>
#include <span>
#include <string_view>

#include "objects/keywords/summary_stat_keys.h"

namespace tamrix {

// How a statistic's value is formatted.
enum class SummaryStatKind : uint8_t { kNumber = 0, kRatio = 1, kInteger = 2 };

struct SummaryStatInfo {
  int16_t key;
  SummaryStatKind kind;
  uint8_t shown;  // 1: part of the standard statistics block
  const char* label;

  // The number-format code of the statistic at a precision p: p digits for
  // an integer, p + (p - 3) / 10 for a ratio when p exceeds 3 (6.3 at 6),
  // otherwise -p.
  double formatCode(int32_t precision) const;
};

inline constexpr int32_t kSummaryStatCount = 50;
inline constexpr int16_t kSummaryStatEndKey = 252;
// Keys below this index the catalogue directly.
inline constexpr int16_t kDirectSummaryStatKeys = 19;

// The statistic entries followed by the end entry.
std::span<const SummaryStatInfo> summaryStatCatalogue();

// The entry of a key, or null when the catalogue has none: keys below 19 by
// position, any other by a search that stops at the end entry.
const SummaryStatInfo* findSummaryStatInfo(int32_t key);

// The key whose label equals the text exactly; -1 when no entry has it. The
// empty label of key 18 is not looked up.
int32_t summaryStatKeyFromLabel(std::string_view label);

}  // namespace tamrix
