#pragma once
// A page that holds nothing but a calendar, for code below the workfile that
// shows dates in the calendar of the page a value belongs to.

#include <span>

#include "runtime/dates/frequency_calendar.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_state.h"

namespace tamrix::testing {

class CalendarPage final : public PageLookup {
 public:
  explicit CalendarPage(const FrequencyCalendar& calendar) : calendar_(calendar) {}

  bool hasObjects() const override { return false; }
  int32_t objectTypeCode(const vstring& /*name*/) const override { return 0; }
  double scalarValue(const vstring& /*name*/) const override { return 0; }
  void copyMatrixToDoubles(const vstring& /*name*/, std::span<double> /*target*/,
                           bool /*allRequired*/) const override {}
  int32_t vectorLength(const vstring& /*name*/) const override { return 0; }
  void setVectorElement(const vstring& /*name*/, int32_t /*index*/, double /*value*/) override {}
  vstring& groupMemberText(const vstring& /*name*/) const override { return nextTempString().clear(); }
  const FrequencyCalendar* pageCalendar() const override { return &calendar_; }

 private:
  FrequencyCalendar calendar_;
};

}  // namespace tamrix::testing
