/*
 * Groups a sample's included observations by cross-section in a single pass, after setting up one
 * section for each cross-section of the page.
 */
#include "estimation/panel/panel_index.h"

#include "runtime/sample_observations.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

void PanelIndex::build(const WFStructure& structure, SampleObservations& sample) {
  sections_.clear();
  const int32_t count = structure.crossSectionCount();
  // A page without cross-sections still gets one section, numbered 0, which then takes the whole
  // sample.
  sections_.resize(static_cast<size_t>(count > 0 ? count : 1));
  for (int32_t k = 0; k < static_cast<int32_t>(sections_.size()); ++k) {
    int32_t first = 0, last = 0;
    (void)structure.crossSectionRange(count > 0 ? k : -1, first, last);
    sections_[size_t(k)].crossSection = k;
    sections_[size_t(k)].firstInPage = first;
  }
  const int32_t n = sample.includedCount();
  const int32_t* index = sample.hasObservationIndex() ? sample.observationIndex() : nullptr;
  for (int32_t i = 0; i < n; ++i) {
    // Without an index array the observations are consecutive: with a first of 10, i = 3 is
    // observation 13.
    const int32_t obs = index != nullptr ? index[i] : sample.firstObservation() + i;
    const int32_t k = count > 1 ? structure.crossSectionOf(obs) : 0;
    if (k < 0 || k >= static_cast<int32_t>(sections_.size())) continue;
    sections_[size_t(k)].observations.push_back(obs);
  }
}

}  // namespace tamrix
