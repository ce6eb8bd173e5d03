#pragma once
// The two-cross-section panel page of the window and whole-series function
// tests: 12 observations, cross-section 0 holding 0-4 and cross-section 1
// holding 5-11, indexed by DATEID within COUNTRY as PAGESTRUCT indexes them.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/series/series.h"
#include "platform/testing/test_objects.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/pages/page_struct.h"
#include "workfile/structure/page_structure.h"

namespace tamrix::testing {

inline constexpr int32_t kPanelObservations = 12;

// A page of kPanelObservations undated observations, as WFCREATE makes it.
inline const char* const kPanelPageSpec = "u 12";

// Structures an undated page as PAGESTRUCT does by its identifier series
// COUNTRY (1, 2 ...) and DATEID (the period within the country, from 1),
// made here: one cross-section of each length, in order.
inline void structureAsCrossSections(TestPage& panelPage, const std::vector<int32_t>& lengths) {
  std::vector<double> country;
  std::vector<double> period;
  for (size_t k = 0; k < lengths.size(); ++k) {
    for (int32_t t = 1; t <= lengths[k]; ++t) {
      country.push_back(static_cast<double>(k + 1));
      period.push_back(t);
    }
  }
  ASSERT_EQ(panelPage->range().obsCount(), static_cast<int32_t>(country.size()));
  for (const char* name : {"COUNTRY", "DATEID"}) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    ASSERT_NE(s, nullptr) << name;
    const std::vector<double>& values = *name == 'C' ? country : period;
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
  }
  ASSERT_TRUE(structurePageByIds(*panelPage, "COUNTRY DATEID", "", false)) << currentThreadErrorCode();
  ASSERT_EQ(panelPage->structure().crossSectionCount(), static_cast<int32_t>(lengths.size()));
  ASSERT_EQ(panelPage->range().obsCount(), static_cast<int32_t>(country.size())) << "no balancing";
}

// Such a page of kPanelObservations: five periods, then seven.
inline void structureAsTwoCrossSections(TestPage& panelPage) { structureAsCrossSections(panelPage, {5, 7}); }

}  // namespace tamrix::testing
