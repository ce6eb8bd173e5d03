#pragma once
// The "Sort Order" dialogs of the group and series spreadsheets: up to three
// keys for a group, one for a series. The rules that turn the lists'
// selections into stored keys are here, apart from the window, so that the
// headless run and the tests follow them as the dialog does.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tamrix {

namespace sortdlg {
inline constexpr int32_t kPrimaryKey = 6462;
inline constexpr int32_t kSecondaryKey = 6463;
inline constexpr int32_t kTertiaryKey = 6464;
inline constexpr int32_t kPrimaryDirection = 6465;
inline constexpr int32_t kSecondaryDirection = 6466;
inline constexpr int32_t kTertiaryDirection = 6467;
inline constexpr int32_t kDescending = 0;
inline constexpr int32_t kAscending = 1;
inline constexpr int32_t kMostSeries = 20000;
inline constexpr int32_t kTooManySeries = 1512;
inline constexpr const char* kObservationOrder = "<Observation Order>";
}  // namespace sortdlg

// A group's sort: each key 0 for the observation order or the 1-based
// member position, positive descending and negative ascending; the flag
// says the observation order itself runs ascending.
struct GroupSortKeys {
  int32_t primary = 0;
  int32_t secondary = 0;
  int32_t tertiary = 0;
  bool observationAscending = false;
};

// What the three key lists and direction lists of the group dialog select.
struct GroupSortSelection {
  int32_t key[3] = {0, 0, 0};        // list index: 0 observation order, else the member
  int32_t direction[3] = {0, 0, 0};  // kDescending or kAscending
};

// The lists as the dialog opens on the keys.
GroupSortSelection groupSortSelectionOf(const GroupSortKeys& keys);
// The reactions to a change of the primary (rank 0) or secondary (rank 1)
// key list: back to the observation order, the keys below follow it.
void followKeyChange(GroupSortSelection& selection, int32_t rank);
// The keys OK stores from the lists.
GroupSortKeys groupSortKeysOf(const GroupSortSelection& selection);

// The series setting from its dialog (2 x key + 1 when ascending) and back.
int32_t seriesSortSetting(int32_t keyIndex, int32_t direction);
void seriesSortSelection(int32_t setting, int32_t& keyIndex, int32_t& direction);

// Opens the group dialog ("GROUP_SORT") on the group's member names and
// current keys; after OK the keys are the ones to store in the group and
// the answer is true. A group of more than 20000 series is error 1512
// without a dialog.
[[nodiscard]] bool runGroupSortDialog(std::span<const std::string> memberNames, GroupSortKeys& keys);
// Opens the series dialog ("SERIES_SORT") on the series' setting; after OK
// the setting is the one to store (the caller marks the series changed).
[[nodiscard]] bool runSeriesSortDialog(std::string_view seriesName, int32_t& setting);

}  // namespace tamrix
