#pragma once
// The two-cross-section panel page of the window and whole-series function
// tests: 12 observations, cross-section 0 holding 0-4 and cross-section 1
// holding 5-11, indexed by DATEID within COUNTRY.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "runtime/ordering/obs_index_map.h"
#include "runtime/text/vstring.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix::testing {

inline constexpr int32_t kPanelObservations = 12;

inline void structureAsTwoCrossSections(TestPage& panelPage) {
  panelPage->setRange(vsample(kPanelObservations));
  auto structure = std::make_unique<WFStructure>(&*panelPage);
  WFIrregular& ids = structure->ensureIrregular();
  ASSERT_TRUE(ids.setStoredIdentifiers(2, 0));
  ids.setStoredSlot(0, vstring("DATEID"), idflag::kDateIdentifier);
  ids.setStoredSlot(1, vstring("COUNTRY"), idflag::kOwnedSeries);
  auto index = std::make_unique<ObsIndexMap>(kPanelObservations);
  ASSERT_TRUE(index->addLevel(std::vector<int32_t>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6}, 7));
  ASSERT_TRUE(index->addLevel(std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}, 2));
  ids.setPanelIndex(std::move(index));
  structure->setIndexed(true);
  panelPage->setStructure(std::move(structure));
}

}  // namespace tamrix::testing
