#pragma once
// A panel page for the panel tests: an undated page of the (cross-section,
// period) cells, structured by CS and PER as PAGESTRUCT does, with the
// sample an SMPL text gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/tscx/panel_index.h"
#include "platform/testing/test_support.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix::testing {

inline void fillSeries(const char* name, const std::vector<double>& values) {
  series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  ASSERT_NE(s, nullptr);
  for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
}

class PanelPage {
 public:
  PanelPage(const std::vector<double>& cs, const std::vector<double>& per, const std::string& smpl)
      : page_("u " + std::to_string(cs.size())) {
    fillSeries("CS", cs);
    fillSeries("PER", per);
    EXPECT_EQ(runCommandLine("pagestruct cs per"), 0);
    page_.smpl(smpl);
  }
  PanelPage(const std::vector<int32_t>& cs, const std::vector<int32_t>& per, const std::string& smpl)
      : PanelPage(std::vector<double>(cs.begin(), cs.end()), std::vector<double>(per.begin(), per.end()),
                  smpl) {}
  PanelIndex index() const {
    auto* smp = dynamic_cast<sample*>(page_->currentSample());
    EXPECT_NE(smp, nullptr);
    return PanelIndex(page_->structure(), *smp);
  }
  workfile& page() const { return *page_; }

 private:
  CreatedWorkfile page_;
};

}  // namespace tamrix::testing
