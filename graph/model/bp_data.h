#pragma once
// The data of a box-plot layer: per box nine 16-bit codes of its
// statistics (quantised over the overall range of all boxes), its count and
// the codes of its outliers, with the ranges that the axis scaling asks for
// and the map from codes to device coordinates.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/object.h"

namespace tamrix {

class Graph;
class diskBuffer;
struct BPStruct;
struct GrAxisRecord;

// The code of a missing statistic; codes 0 to 61439 are values.
inline constexpr uint16_t kBoxCodeNA = 0xF000;

// Columns of a box's codes.
namespace bpcolumn {
inline constexpr int32_t kMean = 0;
inline constexpr int32_t kMedian = 1;
inline constexpr int32_t kUpperNotch = 2;
inline constexpr int32_t kLowerNotch = 3;
inline constexpr int32_t kLowerQuartile = 4;
inline constexpr int32_t kUpperQuartile = 5;
inline constexpr int32_t kUpperAdjacent = 6;
inline constexpr int32_t kLowerAdjacent = 7;
inline constexpr int32_t kCount = 8;  // the count itself, not quantised
}  // namespace bpcolumn

// One box of a box-plot layer: its statistics as 16-bit codes and its count.
struct BPelement {
  uint16_t codes[9] = {kBoxCodeNA, kBoxCodeNA, kBoxCodeNA, kBoxCodeNA, kBoxCodeNA,
                       kBoxCodeNA, kBoxCodeNA, kBoxCodeNA, 0};
  int32_t count = 0;
  std::vector<uint16_t> nearOutliers;
  std::vector<uint16_t> farOutliers;

  void copyFrom(const BPelement& other) { *this = other; }
};

// An object so that the type-code factory reads its record (71).
class BPData : public object {
 public:
  BPData() = default;
  BPData(const BPData&) = delete;
  BPData& operator=(const BPData&) = delete;

  // The boxes of the statistics, one per record, with the graph's
  // observation labels resized to one per box and named from the records.
  void fillFromStructs(const std::vector<BPStruct>& boxes, Graph* graph);
  // The ranges, codes and transform of other; the value axis is cleared.
  void copyFrom(const BPData& other);

  // Record 71 (graph/records/layer_records.cpp).
  void write(workIOFile& file, ObjRef& ref) override;
  bool readRecord(diskBuffer& record);
  void setGraph(Graph* graph) { graph_ = graph; }

  int32_t count() const { return static_cast<int32_t>(elements_.size()); }
  const BPelement* element(int32_t i) const;
  // Error 500 outside 0 .. count - 1.
  void removeAt(int32_t i);

  // The value a code stands for (NA for the NA code).
  double decode(uint16_t code) const;
  // The code of a value (the NA code for NA).
  uint16_t encode(double value) const;

  // Device coordinates, kNoCoordinate for NA codes, for boxes beyond the
  // count and, on a logarithmic axis, for values not above 0.
  int32_t codeToCoordinate(uint16_t code) const;
  int32_t statCoordinate(int32_t box, int32_t column) const;
  int32_t nearOutlierCoordinate(int32_t box, int32_t i) const;
  int32_t farOutlierCoordinate(int32_t box, int32_t i) const;
  // A column and its partner (the next one; Q1 pairs with the lower
  // adjacent value): two coordinates that fall within half a pixel of each
  // other on a linear axis land on the same pixel.
  void statPairCoordinates(int32_t box, int32_t column, int32_t& first, int32_t& second) const;
  bool hasNearOutliers() const;
  bool hasFarOutliers() const;

  // Widens the bounds (NA: not yet set) by the decoded statistics that the
  // graph's box-plot styles show.
  void widenByShownStats(double& minimum, double& maximum) const;
  // The value range the layer asks its axis to show.
  double lowerBound() const;
  double upperBound() const;

  // The linear map from codes to device coordinates and the axis whose
  // scale a logarithmic map uses; the layer sets both at layout.
  void setTransform(double scale, double offset, const GrAxisRecord* axis);

  double overallMin = 0;
  double overallMax = 1;
  double nearMin = 0;
  double nearMax = 1;
  double codeOffset = 0;
  double codeStep = 0;
  double pixelScale = 1;
  double pixelOffset = 0;

 private:
  bool isLogAxis() const;
  double unroundedCoordinate(uint16_t code) const;

  Graph* graph_ = nullptr;
  const GrAxisRecord* valueAxis_ = nullptr;
  std::vector<std::unique_ptr<BPelement>> elements_;
};

}  // namespace tamrix
