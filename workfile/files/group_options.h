#pragma once
// The options of storing and fetching groups: the low byte of the database
// storage options word of the settings, in force for a command and every
// object it stores or fetches; the command's group letter fixes them.

#include <cstdint>
#include <string_view>

namespace tamrix {

namespace groupopt {
inline constexpr int32_t kOneObject = 0x01;        // definition and series as one object
inline constexpr int32_t kSeriesApart = 0x02;      // the series, each as an object of its own
inline constexpr int32_t kDefinition = 0x04;       // the definition
inline constexpr int32_t kFetchSeries = 0x20;      // fetch the series stored with the group
inline constexpr int32_t kFetchDefinition = 0x40;  // fetch the definition
}  // namespace groupopt

// While one lives, groupStoreFetchOptions answers the options of the
// outermost: the settings' word, or those of its letter. Store letters: "T"
// one object, "D" the series only, "L" the definition only, "S" definition
// and series apart; fetch letters: "B" definition and series, "D" the
// series only, "L" the definition only. Another letter is none.
class GroupOptionScope {
 public:
  enum Direction { kFetch = 0, kStore = 1 };
  GroupOptionScope(Direction direction, std::string_view letter);
  ~GroupOptionScope();
  GroupOptionScope(const GroupOptionScope&) = delete;
  GroupOptionScope& operator=(const GroupOptionScope&) = delete;
};

// The group options in force.
int32_t groupStoreFetchOptions();

}  // namespace tamrix
