#pragma once
// The options of categorical graphs: the factors that split a group's
// observations (series names or expressions, or "@SERIES" for the group's
// own series), their binning and labelling, and how the within factors
// divide into element factors and axis factors. Across factors come first,
// then within factors, at most eight in all.

#include <cstdint>

#include "graph/model/gr_create_opt.h"
#include "graph/model/sub_kind_bits.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class Graph;
class diskBuffer;

inline constexpr int32_t kMaxFactors = 8;
inline constexpr int32_t kFactorListedTwice = 1779;
// Factor flags.
inline constexpr uint32_t kFactorDropsNA = 0x200;
inline constexpr uint32_t kFactorOwnScales = 0xC000000;
// The factor name that stands for the group's own series.
inline constexpr const char* kSeriesFactor = "@SERIES";

// A pie: the type word of base type 3 with a sub-kind that has no bits in
// its low four.
inline bool isPieTypePair(uint32_t type, uint32_t subKind) {
  return (type & 0xF0F000FFu) == 0x03 && (subKind & grsubkind::kVariant) == 0;
}

class ByCreateOpt : public GrCreateOpt {
 public:
  ByCreateOpt() { reset(); }
  GrCreateOpt* clone() const override { return new ByCreateOpt(*this); }
  // Type word 0, sub-kind word grsubkind::kByFactor.
  int64_t kind() const override { return static_cast<int64_t>(0x80000) << 32; }

  void reset();
  void copyFrom(const ByCreateOpt& other) { *this = other; }
  bool equals(const ByCreateOpt& other) const;
  // The options a categorical graph gets when it has none.
  void forGraph(uint32_t type, uint32_t subKind, Graph* graph, int32_t seriesCount, bool panel);
  // Duplicate factors (error 1779 when reporting), bin counts raised to 2,
  // factor expressions that must compile; the element factor count kept
  // within the within count.
  [[nodiscard]] bool validate(bool report);
  int32_t elementFactorCount(uint32_t type, uint32_t subKind) const;
  int32_t factorCount() const { return withinCount + acrossCount; }
  // Record 103 (graph/records/layer_records.cpp); factor counts beyond
  // eight are a damaged file (error 512).
  void writeRecord(workIOFile& file, ObjRef& ref) override;
  bool readRecord(diskBuffer& record);

  vstring names[kMaxFactors];
  uint32_t flags[kMaxFactors] = {};
  uint8_t binTypes[kMaxFactors] = {};
  uint8_t binCounts[kMaxFactors] = {};
  uint8_t withinCount = 0;
  uint8_t acrossCount = 0;
  int8_t elementFactors = -1;
  uint8_t favourLegend = 0;
  int32_t seriesFactorPlace = 0;

 private:
  void setFactor(int32_t i, const vstring& name);
};

}  // namespace tamrix
