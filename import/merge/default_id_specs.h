#pragma once
// The identifier texts an import fills in when the user left them out: for
// each import method, the `@ID` text of the source page and the `@DESTID`
// text of the destination page, and the calendar in which dates are read,
// derived from the two pages' structures and the source series.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class FrequencyCalendar;
class series;
class workfile;

// Derives both texts for matching by identifiers. `calendar` is the
// requested calendar (no frequency when none was requested) and may take
// the source's or the destination's. False when no pair of texts can be
// derived; the texts may have changed then.
[[nodiscard]] bool defaultMatchedIdSpecs(std::string& destIdText, std::string& idText, FrequencyCalendar& calendar,
                                         workfile* destPage, workfile& sourcePage,
                                         std::span<series* const> seriesList);

// Fills the texts for the import method (0 dated, 1 matched, 2 sequential,
// 3 append, 4 new page, 5 new workfile). False when the method needs
// identifiers that cannot be found.
[[nodiscard]] bool defaultIdSpecs(std::string& destIdText, std::string& idText, FrequencyCalendar& calendar,
                                  int32_t method, workfile* destPage, workfile& sourcePage,
                                  std::span<series* const> seriesList);

}  // namespace tamrix
