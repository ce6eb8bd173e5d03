// Identifier series a structure makes for itself: the date and cross-section
// identifiers of a balanced dated panel.

#include <array>

#include "data/series/series.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"
#include "workfile/structure/structure_by_ids.h"

namespace tamrix {
namespace {

// The plain integer display of a cross-section number.
constexpr int16_t kCrossIdFormatWord = 47;

void deleteSeries(workfile& page, series* s) {
  if (s == nullptr) return;
  const ThreadErrorScope keep;
  (void)page.changeObjectName(*s, nullptr, true, nullptr);
}

}  // namespace

bool WFStructure::createDateAndCrossIds(int32_t n) {
  if (page_ == nullptr || threadErrorPending()) return false;
  if (n < 1 || obsCount_ < 1 || obsCount_ % n != 0) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  const ActivePageScope scope(page_);
  const int32_t m = obsCount_ / n;
  series* date = series::constructNamed(vstring("DATEID"), true, true, serieskind::kNumeric);
  series* cross = date != nullptr
                      ? series::constructNamed(vstring("CROSSID"), true, true, serieskind::kNumeric)
                      : nullptr;
  auto fail = [&] {
    deleteSeries(*page_, cross);
    deleteSeries(*page_, date);
    return false;
  };
  if (cross == nullptr) return fail();
  initDateFormatWord(date->displayFormatRecord()->numberWord);
  cross->displayFormatRecord()->numberWord = kCrossIdFormatWord;
  for (int32_t j = 0; j < m; ++j) {
    const double when = datePairToNumber(calendar_.indexToDate(j, false));
    for (int32_t k = 0; k < n; ++k) {
      (void)date->setValueAt(k * m + j, when);
      (void)cross->setValueAt(k * m + j, k + 1);
    }
  }
  if (threadErrorPending()) return fail();
  IdStructureRequest request;
  request.ids = cross->name();
  request.dates = date->name();
  request.allowSpecification = false;
  WeekdayTimeWindow window;
  const int32_t code = calendar_.baseUnit() != 0 ? calendar_.frequencyCode(&window) : 0;
  if (!applyIdStructure(*page_, request, code, &window)) return fail();
  return true;
}

}  // namespace tamrix
