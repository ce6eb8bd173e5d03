/*
 * Strips a redundant frequency part from an object name, leaving the name untouched when the part
 * says something else.
 */
#include "dbengine/drivers/tolven_names.h"

#include <algorithm>
#include <string_view>

#include "runtime/common/counted_string_text.h"

namespace tamrix {
namespace {

bool isDay(std::string_view text) { return !text.empty() && (text.front() == 'D' || text.front() == 'd'); }

}  // namespace

int32_t tolven_legal_name(counted_string& name, int32_t, const counted_string* frequency) {
  const std::string_view text = name.view();
  const size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  bool cut = point + 1 == text.size();
  if (!cut && frequency != nullptr && frequency->length() > 0) {
    const std::string_view given = frequency->view();
    // The frequency counts only up to its first blank or parenthesis; min covers the case where
    // neither occurs.
    const std::string_view word = given.substr(0, std::min(given.find_first_of(" ("), given.size()));
    const std::string_view part = text.substr(point + 1);
    // Case is ignored: "gdp.q" with "Q" becomes "gdp". A lone D also matches any frequency
    // starting with D, such as "DAILY".
    cut = counted_string_equals_nocase(counted_string(part), counted_string(word)) ||
          (part.size() == 1 && isDay(part) && isDay(given));
  }
  if (cut) name = counted_string(text.substr(0, point));
  return 0;
}

}  // namespace tamrix
