/*
 * Turns the stored sort keys of a group or a series into list selections, shows them in a modal
 * dialog and, after OK, turns the answers back into stored form. Both dialog functions give up
 * while a thread error is pending, and they write to the caller's keys or setting only after
 * confirmation. The sign of a group key carries its direction, while a series packs key and
 * direction into one number.
 */
#include "output/table/sort_order_dialogs.h"

#include <cstdlib>
#include <string>

#include "platform/ui/modal_dialog.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kKeyLists[3] = {sortdlg::kPrimaryKey, sortdlg::kSecondaryKey, sortdlg::kTertiaryKey};
constexpr int32_t kDirectionLists[3] = {sortdlg::kPrimaryDirection, sortdlg::kSecondaryDirection,
                                        sortdlg::kTertiaryDirection};
constexpr const char* kDirections = "Descending\nAscending";

std::string displayedName(vstring name) {
  name.applyNameCase(false);
  return std::string(name.view());
}

// Stored keys are positive when descending, so only an ascending one is negated: member 3
// ascending becomes -3.
int32_t signedKey(int32_t key, int32_t direction) { return direction == sortdlg::kAscending ? -key : key; }

}  // namespace

GroupSortSelection groupSortSelectionOf(const GroupSortKeys& keys) {
  GroupSortSelection s;
  const int32_t k[3] = {keys.primary, keys.secondary, keys.tertiary};
  for (int32_t r = 0; r < 3; ++r) {
    s.key[r] = std::abs(k[r]);
    if (k[r] != 0) {
      s.direction[r] = k[r] < 0 ? sortdlg::kAscending : sortdlg::kDescending;
    } else {
      // A zero key has no sign, so its list shows the direction kept in the observation flag.
      s.direction[r] = keys.observationAscending ? sortdlg::kAscending : sortdlg::kDescending;
    }
  }
  return s;
}

// Only ranks 0 and 1 have lists below them. With keys 4, 0, 2 and rank 1, the tertiary key goes to
// 0 and takes the secondary direction.
void followKeyChange(GroupSortSelection& selection, int32_t rank) {
  if (rank < 0 || rank > 1 || selection.key[rank] != 0) return;
  for (int32_t r = rank + 1; r < 3; ++r) {
    selection.key[r] = 0;
    selection.direction[r] = selection.direction[rank];
  }
}

// Signs are applied down to the first list set to the observation order, whose direction becomes
// the flag. Keys 2, 1, 0 with directions descending, ascending, ascending give 2, -1, 0 and a true
// flag; with three members chosen it stays false.
GroupSortKeys groupSortKeysOf(const GroupSortSelection& s) {
  GroupSortKeys keys;
  keys.primary = s.key[0];
  keys.secondary = s.key[1];
  keys.tertiary = s.key[2];
  if (keys.primary != 0) {
    keys.primary = signedKey(keys.primary, s.direction[0]);
    if (keys.secondary != 0) {
      keys.secondary = signedKey(keys.secondary, s.direction[1]);
      if (keys.tertiary != 0) {
        keys.tertiary = signedKey(keys.tertiary, s.direction[2]);
      } else if (s.direction[2] == sortdlg::kAscending) {
        keys.observationAscending = true;
      }
    } else if (s.direction[1] == sortdlg::kAscending) {
      keys.observationAscending = true;
    }
    // Compared with their signs: member 3 chosen twice as descending makes the tertiary key 3 too,
    // whatever its list held, while 3 and -3 leave it alone.
    if (keys.secondary != 0 && keys.primary == keys.secondary) keys.tertiary = keys.primary;
  } else if (s.direction[0] == sortdlg::kAscending) {
    keys.observationAscending = true;
  }
  return keys;
}

int32_t seriesSortSetting(int32_t keyIndex, int32_t direction) {
  return 2 * keyIndex + (direction == sortdlg::kAscending ? 1 : 0);
}

// A setting outside 0 to 3 gives key index -1 and descending; 3 gives key 1 ascending.
void seriesSortSelection(int32_t setting, int32_t& keyIndex, int32_t& direction) {
  keyIndex = setting == 0 || setting == 1 ? 0 : setting == 2 || setting == 3 ? 1 : -1;
  direction = setting == 1 || setting == 3 ? sortdlg::kAscending : sortdlg::kDescending;
}

bool runGroupSortDialog(std::span<const std::string> memberNames, GroupSortKeys& keys) {
  if (threadErrorPending()) return false;
  const auto n = static_cast<int32_t>(memberNames.size());
  if (n > sortdlg::kMostSeries) {
    threadErrorSet(sortdlg::kTooManySeries);
    return false;
  }
  std::string keyRows = sortdlg::kObservationOrder;
  // Row 0 is the observation order, so a member's row number equals its 1-based position.
  for (const std::string& name : memberNames) keyRows += "\n" + displayedName(vstring(name.c_str()));
  const GroupSortSelection shown = groupSortSelectionOf(keys);

  ui::DialogRequest request;
  request.templateName = "GROUP_SORT";
  for (int32_t r = 0; r < 3; ++r) {
    request.values.setText(kKeyLists[r], keyRows);
    request.values.setNumber(kKeyLists[r], shown.key[r]);
    request.values.setText(kDirectionLists[r], kDirections);
    request.values.setNumber(kDirectionLists[r], shown.direction[r]);
  }
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  GroupSortSelection chosen;
  for (int32_t r = 0; r < 3; ++r) {
    const int32_t key = answer.values.number(kKeyLists[r], 0);
    // An answer outside the rows shown falls back to the observation order, so a stored key cannot
    // point past the last member.
    chosen.key[r] = key >= 0 && key <= n ? key : 0;
    chosen.direction[r] =
        answer.values.number(kDirectionLists[r], sortdlg::kDescending) == sortdlg::kAscending
            ? sortdlg::kAscending
            : sortdlg::kDescending;
  }
  keys = groupSortKeysOf(chosen);
  return true;
}

bool runSeriesSortDialog(std::string_view seriesName, int32_t& setting) {
  if (threadErrorPending()) return false;
  int32_t keyIndex = 0;
  int32_t direction = sortdlg::kDescending;
  seriesSortSelection(setting, keyIndex, direction);
  ui::DialogRequest request;
  request.templateName = "SERIES_SORT";
  request.values.setText(sortdlg::kPrimaryKey,
                         std::string(sortdlg::kObservationOrder)
                             .append("\n")
                             .append(displayedName(vstring(std::string(seriesName).c_str()))));
  request.values.setNumber(sortdlg::kPrimaryKey, keyIndex);
  request.values.setText(sortdlg::kPrimaryDirection, kDirections);
  request.values.setNumber(sortdlg::kPrimaryDirection, direction);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  // Any answer but 1 counts as the observation order, so a -1 is stored as key 0.
  const int32_t key = answer.values.number(sortdlg::kPrimaryKey, 0) == 1 ? 1 : 0;
  const int32_t dir =
      answer.values.number(sortdlg::kPrimaryDirection, sortdlg::kDescending) == sortdlg::kAscending
          ? sortdlg::kAscending
          : sortdlg::kDescending;
  setting = seriesSortSetting(key, dir);
  return true;
}

}  // namespace tamrix
