#pragma once
// The observations of a sample grouped by the cross-sections of a panel
// page, in period order, with a companion list per observation (its number
// in the page) and each cross-section's first observation in the page.
// Panel procedures walk a sample cross-section by cross-section through it.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class SampleObservations;
class WFStructure;

class PanelIndex {
 public:
  // Every cross-section of the structure, each with the sample's
  // observations that fall in it (possibly none).
  void build(const WFStructure& structure, SampleObservations& sample);

  int32_t sectionCount() const { return static_cast<int32_t>(sections_.size()); }
  std::span<const int32_t> observations(int32_t v) const { return sections_[size_t(v)].observations; }
  std::span<const int32_t> companions(int32_t v) const { return sections_[size_t(v)].observations; }
  int32_t firstInPage(int32_t v) const { return sections_[size_t(v)].firstInPage; }
  // The page's number of the cross-section.
  int32_t crossSection(int32_t v) const { return sections_[size_t(v)].crossSection; }

 private:
  struct Section {
    int32_t crossSection = 0;
    int32_t firstInPage = 0;
    std::vector<int32_t> observations;
  };
  std::vector<Section> sections_;
};

}  // namespace tamrix
