#pragma once
// The identifier part of a page structure: the identifier series that index
// the page (up to eight; slot 0 the innermost, the last slot the outermost
// cross-section identifier), the panel index that gives every observation
// its cell, and the cross-sections derived from it. It has no record of its
// own: the structure's record holds its names, flags and counts.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "objects/panel_structure.h"
#include "runtime/object.h"
#include "tabulation/obs_index_map.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class workfile;
using workfile = workfile;
class WFStructure;
class IdentifierValues;
class nobject;

inline constexpr int32_t kMaxIdentifiers = 8;

namespace idflag {
// The series belongs to the structure and goes with it.
inline constexpr int32_t kOwnedSeries = 1;
inline constexpr int32_t kDateIdentifier = 2;
}  // namespace idflag

// The identifier part of a page structure.
class WFIrregular : public object, public IPanelStructure {
 public:
  explicit WFIrregular(WFStructure* structure);
  // Deletes the identifier series the structure owns.
  ~WFIrregular() override;
  WFIrregular(const WFIrregular&) = delete;
  WFIrregular& operator=(const WFIrregular&) = delete;

  int32_t idCount() const { return idCount_; }
  const vstring& idName(int32_t slot) const { return idNames_[static_cast<size_t>(slot)]; }
  object* idSeries(int32_t slot) const { return idSeries_[static_cast<size_t>(slot)]; }
  int32_t idLevel(int32_t slot) const { return idLevels_[static_cast<size_t>(slot)]; }
  int32_t idFlags(int32_t slot) const { return idFlags_[static_cast<size_t>(slot)]; }
  int32_t dateIdSlot() const { return dateIdSlot_; }
  const ObsIndexMap* panelIndex() const { return panelIndex_.get(); }
  int32_t sectionLength() const { return sectionLength_; }
  const std::vector<int32_t>& sectionEnds() const { return sectionEnds_; }
  int32_t sectionCount() const { return sectionCount_; }
  bool sortedByOuterId() const { return sortedByOuterId_ != 0; }
  int32_t obsCount() const { return obsCount_; }
  bool regularSections() const { return regularSections_ != 0; }

  // The identifier slots as a stored structure gives them; their series stay
  // unbound. False for a count outside 0-8 or a date slot outside it.
  [[nodiscard]] bool setStoredIdentifiers(int32_t count, int32_t dateSlot);
  void setStoredSlot(int32_t slot, const vstring& name, int32_t flags);
  void setRegularSections(bool regular) { regularSections_ = regular ? 1 : 0; }
  void setSortedByOuterId(bool sorted) { sortedByOuterId_ = sorted ? 1 : 0; }
  // Binds every slot's name to the page object of that name; a name no
  // object bears leaves its slot unbound.
  void bindNames(const workfile& page);
  // Binds the identifier series of a list (outermost first): member i goes
  // to slot count - 1 - i and is marked as an identifier (state 135); the
  // date identifier at dateSlot (-1 for none). False, nothing changed, for
  // more than eight members, a null member or a date slot outside the list.
  [[nodiscard]] bool setIdentifiers(std::span<nobject* const> list, int32_t dateSlot);
  // Builds the panel index from the bound identifier series: one level per
  // slot from the innermost out, the date identifier by calendar position.
  // sortedByOuterId tells whether the outermost (not a date) identifier
  // ascends in observation order without NA. Nothing happens while an error
  // is pending; a failure (628 for too many cells, an unbound slot) leaves
  // no index and returns false.
  bool buildPanelIndex();
  // The identifier's values, when its series is bound and offers them.
  const IdentifierValues* valuesOf(int32_t slot) const;

  // Takes a panel index (one level per identifier slot, slot 0 first) and
  // rebuilds the cross-sections from it, the innermost slot being the period.
  void setPanelIndex(std::unique_ptr<ObsIndexMap> index);
  // sectionLength = the product of the level counts of slots 0 .. n - 1;
  // with rebuild, the cross-section ends are found again.
  void setSectionLength(int32_t n, bool rebuild);
  // 1 when every cross-section's dates are consecutive periods of the
  // calendar; 0 without a bound date identifier or with one cross-section.
  int32_t checkRegularSections();
  // The observation's place in its cross-section.
  int32_t positionInSection(int32_t obs) const;
  // The cross-section holding the observation (by the cross-section ends).
  int32_t sectionOfObservation(int32_t obs) const;
  // The date identifier's name, and the others' from the outermost in,
  // joined by blanks.
  void idListText(vstring& cross, vstring& date) const;

  // IPanelStructure.
  int32_t observationCount() const override { return obsCount_; }
  int32_t crossSectionCount() const override { return idCount_ > 1 ? idLevels_[1] : 0; }
  int32_t periodCount() const override { return idCount_ > 0 ? idLevels_[0] : 0; }
  bool cellOf(int32_t obs, int32_t& crossSection, int32_t& period) const override;
  int32_t crossSectionOf(int32_t obs) const override;
  int32_t periodOf(int32_t obs) const override;

 private:
  workfile* page_ = nullptr;
  WFStructure* structure_ = nullptr;
  int32_t idCount_ = 0;
  std::array<vstring, kMaxIdentifiers> idNames_;
  std::array<object*, kMaxIdentifiers> idSeries_{};
  std::array<int32_t, kMaxIdentifiers> idLevels_{};
  std::array<int32_t, kMaxIdentifiers> idFlags_{};
  int32_t dateIdSlot_ = -1;
  std::unique_ptr<ObsIndexMap> panelIndex_;
  int32_t sectionLength_ = 1;
  std::vector<int32_t> sectionEnds_;
  int32_t sectionCount_ = 0;
  int32_t sortedByOuterId_ = 0;
  int32_t obsCount_ = 0;
  int32_t regularSections_ = 0;
};

}  // namespace tamrix
