/*
 * Ties a uniquely named series of the current page to the lifetime of a C++ object.
 */
#include "estimation/equation/temporary_series.h"

#include "data/series/series.h"
#include "objects/page.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"

namespace tamrix {

TemporarySeries::TemporarySeries(const char* proposal) {
  Page* page = currentPage();
  if (page == nullptr) return;
  name_ = std::string(page->uniqueNameFor(vstring(proposal), true).view());
  series_ = series::constructNamed(vstring(name_.c_str()), true, false, serieskind::kNumeric);
}

TemporarySeries::~TemporarySeries() {
  // Deletion goes by name on the page current now, so that page must still be the one used at
  // construction.
  Page* page = currentPage();
  if (series_ != nullptr && page != nullptr) (void)page->deleteObjectByName(vstring(name_.c_str()), typecode::kSeries, false);
}

}  // namespace tamrix
