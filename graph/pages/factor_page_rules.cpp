/*
 * Maps the combo entries of the categorical page to flag bits and levels and back, and decides
 * from type, contraction and factor counts which controls appear. Nothing is kept between calls;
 * the level functions share effectiveLevel's reading of the automatic value.
 */
#include "graph/pages/factor_page_rules.h"

namespace tamrix::factorpage {
namespace {
constexpr uint32_t kCaseBits[4] = {0, 1, 2, 4};
constexpr int32_t kRawData = 18;
bool statisticalType(int32_t type) { return type == 14 || type == 15 || type == 16; }
}  // namespace

std::vector<int32_t> listOrder(int32_t acrossCount, int32_t withinCount) {
  std::vector<int32_t> out;
  for (int32_t i = acrossCount; i < acrossCount + withinCount; ++i) out.push_back(i);
  for (int32_t i = 0; i < acrossCount; ++i) out.push_back(i);
  return out;
}

int32_t binEntry(int32_t count) {
  // The counts ascend, so the first hit is the smallest that fits: 7 gives entry 5, which offers
  // 8.
  for (int32_t e = 0; e < kBinCountEntries; ++e)
    if (kBinCounts[e] >= count) return e;
  return kBinCountEntries - 1;
}

int32_t caseEntry(uint32_t flags, int32_t shift) {
  // Title case is a bit of its own and wins over the lower two.
  if ((flags & (4u << shift)) != 0) return 3;
  return static_cast<int32_t>((flags >> shift) & 0x3);
}

uint32_t withCaseEntry(uint32_t flags, int32_t shift, int32_t entry) {
  // An entry outside 0 to 3 leaves the field cleared, which reads back as 0.
  flags &= ~(7u << shift);
  if (entry >= 0 && entry < 4) flags |= kCaseBits[entry] << shift;
  return flags;
}

int32_t contentsEntry(uint32_t flags) { return static_cast<int32_t>((flags >> 16) & 0x3); }

uint32_t withContentsEntry(uint32_t flags, int32_t entry) {
  flags &= ~(3u << 16);
  if (entry >= 0 && entry <= 2) flags |= static_cast<uint32_t>(entry) << 16;
  return flags;
}

int32_t effectiveLevel(int32_t level, int32_t withinCount) {
  if (level < 0) return withinCount > 1 ? 1 : 0;
  return level;
}

int32_t levelEntry(int32_t level, int32_t withinCount) {
  // With 3 within factors, level -1 counts as 1 and gives entry 2, which levelOfEntry turns back
  // into -1.
  const int32_t entry = withinCount - effectiveLevel(level, withinCount);
  return entry < 0 ? 0 : entry;
}

int32_t levelOfEntry(int32_t entry, int32_t withinCount) {
  const int32_t level = withinCount - entry;
  return level == 1 && withinCount > 1 ? -1 : level;
}

bool totalsShown(int32_t contraction, int32_t type) {
  return !(contraction == kRawData && !statisticalType(type));
}

bool identificationShown(int32_t contraction, int32_t type) {
  return contraction != kRawData && !statisticalType(type);
}

bool xScalesShown(int32_t type, int32_t acrossCount) {
  return (type == 9 || type == 10 || type == 11 || type == 14 || type == 15) && acrossCount > 0;
}

}  // namespace tamrix::factorpage
