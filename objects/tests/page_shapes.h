#pragma once

// Page shapes the list and sample tests share: an annual range from 1990 and
// a page of two cross-sections.

#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#include "objects/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix::testing {

// Day number of 1990-01-01 (0001-01-01 = 0), from Python's date.toordinal() - 1.
inline constexpr int32_t k19900101 = 726467;
inline constexpr int32_t kAnnual = 10;

// `count` years from 1990.
inline vsample annualRange(int32_t count) {
  vsample range(kAnnual, DatePair{k19900101, 0}, DatePair{k19900101, 0}, nullptr);
  (void)range.setCount(count);
  return range;
}

// Structures a ten-observation page as two cross-sections of five periods.
inline void structureAsTwoCrossSections(ActivePage& page) {
  auto structure = std::make_unique<WFStructure>(&page);
  WFIrregular& ids = structure->ensureIrregular();
  auto index = std::make_unique<ObsIndexMap>(10);
  const std::vector<int32_t> periods = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
  const std::vector<int32_t> sections = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
  ASSERT_TRUE(index->addLevel(periods, 5));
  ASSERT_TRUE(index->addLevel(sections, 2));
  ids.setPanelIndex(std::move(index));
  structure->setIndexed(true);
  page.setStructure(std::move(structure));
  ASSERT_EQ(page.structure().crossSectionCount(), 2);
}

}  // namespace tamrix::testing
