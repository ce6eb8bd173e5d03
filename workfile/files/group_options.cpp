/*
 * Keeps the group options in one shared state: the outermost live scope sets them from its letter
 * or the settings, and groupStoreFetchOptions reads them back.
 */
#include "workfile/files/group_options.h"

#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

constexpr int32_t kGroupBits = 0xFF;

struct GroupOptionState {
  int32_t depth = 0;
  int32_t options = 0;
};

GroupOptionState& state() {
  static GroupOptionState s;
  return s;
}

int32_t settingsOptions() { return globalSettings().databaseStorageOptions & kGroupBits; }

// The options a letter stands for; -1 for none.
int32_t letterOptions(GroupOptionScope::Direction direction, std::string_view letter) {
  // Case is ignored but direction counts: "d" gives 0x02 when storing and 0x20 when fetching.
  const std::string upper = asciiUpperCopy(letter);
  if (direction == GroupOptionScope::kStore) {
    if (upper == "T") return groupopt::kOneObject;
    if (upper == "D") return groupopt::kSeriesApart;
    if (upper == "L") return groupopt::kDefinition;
    if (upper == "S") return groupopt::kDefinition | groupopt::kSeriesApart;
    return -1;
  }
  if (upper == "B") return groupopt::kFetchSeries | groupopt::kFetchDefinition;
  if (upper == "D") return groupopt::kFetchSeries;
  if (upper == "L") return groupopt::kFetchDefinition;
  return -1;
}

}  // namespace

GroupOptionScope::GroupOptionScope(Direction direction, std::string_view letter) {
  GroupOptionState& s = state();
  // A nested scope only raises the depth; its own letter is ignored.
  if (s.depth++ > 0) return;
  const int32_t chosen = letterOptions(direction, letter);
  // Settings are copied here, so changing them while the scope lives has no effect.
  s.options = chosen >= 0 ? chosen : settingsOptions();
}

GroupOptionScope::~GroupOptionScope() { --state().depth; }

// At depth 0 the stored options are left over from an earlier scope, so the settings are read
// afresh.
int32_t groupStoreFetchOptions() { return state().depth > 0 ? state().options : settingsOptions(); }

}  // namespace tamrix
