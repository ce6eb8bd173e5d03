#pragma once
// A workbook of pages made in the test, for the link tests: pages added by
// name and range, numeric series put on them, and values compared with NA
// in the expected places.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/series/series.h"
#include "objects/sample_range.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix::testing {

class LinkPagesFixture : public ThreadErrorFixture {
 protected:
  ~LinkPagesFixture() override {
    if (book_ != nullptr) closeWorkbook(book_);
    (void)setActivePage(previous_);
  }

  // A page made as PAGECREATE makes it, from a specification such as
  // "a 1990 1992" or "u 4", in the workfile of the fixture (made by the
  // first page).
  workfile* addPage(const char* name, const char* spec) {
    workbook* book = createPageFromSpec(book_, vstring(spec), vstring(name), vstring(), false, 0, nullptr);
    EXPECT_NE(book, nullptr) << spec;
    EXPECT_EQ(currentThreadErrorCode(), 0) << spec;
    if (book == nullptr) return nullptr;
    book_ = book;
    return book->currentPage();
  }

  static series* put(workfile* page, const char* name, const std::vector<double>& values) {
    ActivePageScope scope(page);
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    if (s != nullptr) std::copy(values.begin(), values.end(), s->elements());
    return s;
  }

  static void expectValues(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (isNA(want[i]))
        EXPECT_TRUE(isNA(got[i])) << "observation " << i;
      else
        EXPECT_DOUBLE_EQ(got[i], want[i]) << "observation " << i;
    }
  }

  workfile* previous_ = activePage();
  workbook* book_ = nullptr;
};

}  // namespace tamrix::testing
