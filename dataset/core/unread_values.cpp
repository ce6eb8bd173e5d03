/*
 * Counts unreadable values by rising place and words one message from the tally, adapting
 * singular, plural and the list of places.
 */
#include "dataset/core/unread_values.h"

namespace tamrix::dataset {

void UnreadValues::tally(int64_t place) {
  // Places must rise to count: 5, 9, then after a rewind 5, 9, 12 gives a count of 3. A place of 0
  // is not counted.
  if (place <= lastPlace) return;
  lastPlace = place;
  ++count;
  if (firstPlaces.size() < 3) firstPlaces.push_back(place);
}

std::string unreadValuesText(std::string_view file, std::string_view column, bool dates, const UnreadValues& tally,
                             std::string_view place, std::string_view remedy) {
  std::string places;
  // Three places read "1, 2 and 3", two read "1 and 2".
  for (size_t k = 0; k < tally.firstPlaces.size(); ++k)
    places += (k == 0 ? "" : k + 1 == tally.firstPlaces.size() ? " and " : ", ") + std::to_string(tally.firstPlaces[k]);
  // With 5 values and 3 stored places the message says "the first at".
  const bool more = tally.count > static_cast<int64_t>(tally.firstPlaces.size());
  return "file '" + std::string(file) + "': " + std::to_string(tally.count) + (tally.count == 1 ? " value" : " values") +
         " of column " + std::string(column) +
         (tally.count == 1 ? (dates ? " that is not a date" : " that is not a number")
                           : (dates ? " that are not dates" : " that are not numbers")) +
         " read as missing (" + (more ? "the first at " : "at ") + std::string(place) +
         (tally.firstPlaces.size() > 1 ? "s " : " ") + places + "); " + std::string(remedy);
}

}  // namespace tamrix::dataset
