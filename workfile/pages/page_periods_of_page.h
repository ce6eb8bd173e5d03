#pragma once
// A workfile page as frequency conversion and match merges see it
// (tabulation/page_periods.h): its calendar's frequency and periods,
// observation i being position i of the range's calendar, and optionally the
// date numbers of a date identifier series that dates its observations.

#include <span>

#include "tabulation/page_periods.h"
#include "workfile/active_page.h"

namespace tamrix {

class WorkfilePagePeriods final : public PagePeriods {
 public:
  // The page must outlive this view; so must the identifier dates.
  explicit WorkfilePagePeriods(const workfile& page, std::span<const double> identifierDates = {});

  [[nodiscard]] int32_t frequencyCode() const override;
  [[nodiscard]] int32_t obsCount() const override { return obsCountOf(page_); }
  // A page's number of observations as this view gives it: none without a range.
  [[nodiscard]] static int32_t obsCountOf(const workfile& page) {
    return page.currentRange() != nullptr ? page.obsCount() : 0;
  }
  [[nodiscard]] DatePair periodDate(int32_t i, bool end) const override;
  [[nodiscard]] std::span<const double> identifierDates() const override { return identifierDates_; }
  [[nodiscard]] CalendarPositions calendarPositions() const override;

 private:
  const workfile& page_;
  std::span<const double> identifierDates_;
};

}  // namespace tamrix
