#pragma once
// The rules of the categorical options page that do not depend on widgets:
// the order factors are listed in, the entries of the bin count, label case
// and contents combos as factor flag bits, the common-elements level as a
// combo entry, and which groups of controls the graph's type and data show.

#include <cstdint>
#include <vector>

namespace tamrix::factorpage {

inline constexpr int32_t kBinCountEntries = 15;
inline constexpr int32_t kBinCounts[kBinCountEntries] = {2,  3,  4,  5,  6,  8,  10, 12,
                                                         15, 20, 25, 30, 40, 50, 100};
// Bit positions of the name case (20-22) and value case (23-25) fields.
inline constexpr int32_t kNameCase = 20;
inline constexpr int32_t kValueCase = 23;

// The slots in list order: the within factors, then the across factors.
std::vector<int32_t> listOrder(int32_t acrossCount, int32_t withinCount);
// The entry of the first offered count not below `count` (the last when all
// are below).
int32_t binEntry(int32_t count);
// A case combo entry (0 preserve, 1 upper, 2 lower, 3 title) and back.
int32_t caseEntry(uint32_t flags, int32_t shift);
uint32_t withCaseEntry(uint32_t flags, int32_t shift, int32_t entry);
// The label contents (bits 16-17: automatic, name and value, value only).
int32_t contentsEntry(uint32_t flags);
uint32_t withContentsEntry(uint32_t flags, int32_t entry);
// The common-elements level: -1 is automatic (1 with several within
// factors, else 0). Entry k of the combo stands for level withinCount - k;
// a chosen level of 1 with several within factors is stored as automatic.
int32_t effectiveLevel(int32_t level, int32_t withinCount);
int32_t levelEntry(int32_t level, int32_t withinCount);
int32_t levelOfEntry(int32_t entry, int32_t withinCount);
// The totals box; the category identification group; the X scales box.
bool totalsShown(int32_t contraction, int32_t type);
bool identificationShown(int32_t contraction, int32_t type);
bool xScalesShown(int32_t type, int32_t acrossCount);

}  // namespace tamrix::factorpage
