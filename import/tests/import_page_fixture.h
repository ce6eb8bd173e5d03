#pragma once
// Pages for the tests of an import into an existing page: made through the
// page-creation functions that the commands call, with series filled the
// way a program fills them, and a scripted user. Workfiles a test opens are
// closed after it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix::testing {

// A scripted user for one test.
class ScriptedUser {
 public:
  ScriptedUser() : backend_(new ui::ScriptedUiBackend()), previous_(ui::installUiBackend(owned())) {}
  ~ScriptedUser() { ui::installUiBackend(std::move(previous_)); }
  ui::ScriptedUiBackend* operator->() { return backend_; }

 private:
  std::unique_ptr<ui::UiBackend> owned() { return std::unique_ptr<ui::UiBackend>(backend_); }
  ui::ScriptedUiBackend* backend_;
  std::unique_ptr<ui::UiBackend> previous_;
};

// The date number of a day.
inline double ymd(int32_t y, int32_t m, int32_t d) {
  DatePair p;
  EXPECT_TRUE(dateFromNumericCode(p.day, p.ms, datecode::kYearMonthDay, y, m, d, false));
  return datePairToNumber(p);
}

class ImportPageFixture : public ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
    programBefore_ = commandProcessorState().programRunning;
    commandProcessorState().programRunning = true;
  }
  void TearDown() override {
    commandProcessorState().programRunning = programBefore_;
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }

  // A new workfile from a page specification ("m 2001m01 2001m12",
  // "u 10"); its page becomes current.
  static workfile& page(const char* spec) {
    workbook* book = createPageFromSpec(nullptr, vstring(spec), vstring(), vstring(), false, 0, nullptr);
    EXPECT_NE(book, nullptr) << spec << " " << currentThreadErrorCode();
    return *book->currentPage();
  }
  // An undated page numbered from 1, as a foreign table is read into.
  static workfile& sourcePage(int32_t n) {
    workbook* book = createUndatedPage(nullptr, n, 0, vstring(), vstring());
    EXPECT_NE(book, nullptr);
    return *book->currentPage();
  }
  // Series on the current page.
  static series* numeric(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr) << name << " " << currentThreadErrorCode();
    if (s == nullptr) return nullptr;
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
    return s;
  }
  static series* dates(const char* name, const std::vector<double>& values) {
    series* s = numeric(name, values);
    initDateFormatWord(s->displayFormatRecord()->numberWord);
    return s;
  }
  static seriesAlpha* alpha(const char* name, const std::vector<std::string>& texts) {
    seriesAlpha* s = seriesAlpha::constructNamed(12, vstring(name), true, true);
    EXPECT_NE(s, nullptr) << name << " " << currentThreadErrorCode();
    if (s == nullptr) return nullptr;
    for (size_t i = 0; i < texts.size(); ++i) (void)s->setTextAt(static_cast<int32_t>(i), texts[i], true);
    return s;
  }
  static std::vector<double> values(workfile& page, const char* name) {
    auto* s = dynamic_cast<series*>(page.findObject(vstring(name), 0, false));
    std::vector<double> out;
    if (s == nullptr) return out;
    for (int32_t i = 0; i < s->obsCount(); ++i) out.push_back(s->valueAt(i));
    return out;
  }

  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
  bool programBefore_ = false;
};

}  // namespace tamrix::testing
