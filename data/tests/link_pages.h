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
#include "workfile/pages/workbook.h"

namespace tamrix::testing {

class LinkPagesFixture : public ThreadErrorFixture {
 protected:
  workfile* addPage(const char* name, const vsample& range) {
    auto* page = new workfile();
    vstring text(name);
    (void)page->setName(text, false);
    page->setRange(range);
    if (book_ == nullptr)
      book_ = std::make_unique<workbook>(page);
    else
      book_->addPage(page);
    return page;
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

  std::unique_ptr<workbook> book_;
};

}  // namespace tamrix::testing
