#pragma once
// One plotted series of a layer. Its values are summarised (minimum,
// maximum, mean, standard deviation, whole-number flag) and kept as 16-bit
// codes on a linear grid between the minimum and the maximum, one per
// included observation of the layer's sample: 2 bytes a point instead of 8,
// and a code maps to a device coordinate with one multiply and one add.

#include <cstdint>
#include <vector>

namespace tamrix {

class Graph;
class GraphLayer;
class vmatrix;
class vsample;
class diskBuffer;
class workIOFile;
struct ObjRef;
struct GrAxisRecord;
struct GrLineStyle;

// The code of a missing value; codes 0 to 61439 stand for values.
inline constexpr uint16_t kNACode = 0xF000;
inline constexpr int32_t kCodeSteps = 61439;

// One plotted series of a layer, its values kept as 16-bit codes.
class GrSeries {
 public:
  GrSeries() = default;

  // Ties the element to its layer: its number, graph, the layer's sample
  // and its style record.
  void bind(GraphLayer* layer, int32_t number, GrLineStyle* style);

  // Fills codes and statistics from one column of a data object over the
  // walked sample (the layer's own when null).
  void fillFromRow(GraphLayer& layer, const vmatrix& data, int32_t index, const vsample* walked);
  // From the first count values of a column, one code per value, without
  // samples (codes truncated rather than rounded).
  void fillFromVector(GraphLayer& layer, const vmatrix& data, int32_t index, int32_t count);
  void copyFrom(GraphLayer& layer, const GrSeries& other);
  // The decoding grid, the mode and the device transform from the axis.
  void setQuantisation();

  double valueAt(int32_t obs);
  double valueAtCursor(int32_t obs);
  int32_t coordinateAt(int32_t obs);
  double minimum();
  double maximum();
  // A range set from outside the codes (the box-plot layer's overall range).
  void setDataRange(double low, double high) {
    min_ = low;
    max_ = high;
  }
  void releaseCodes();

  // Record 48: counts, statistics and the option byte, the codes in the
  // trailing block (graph/records/layer_records.cpp).
  void writeRecord(workIOFile& file, ObjRef& ref) const;
  // A trailing block that is not two bytes a code is a damaged file
  // (error 512), found before anything is stored.
  bool readRecord(diskBuffer& record);
  // The stored data of an older graph form: span, codes and statistics.
  void setStoredData(int32_t span, std::vector<uint16_t> codes, double minimum, double maximum, double mean,
                     double deviation);

  int32_t number() const { return number_; }
  GraphLayer* layer() const { return layer_; }
  GrLineStyle* style() const { return style_; }
  GrAxisRecord* axisRecord() const;
  const std::vector<uint16_t>& codes() const { return codes_; }
  // Reorders the codes: position j takes the old code at index[j] (indices
  // beyond the codes leave a missing code).
  void permuteCodes(const std::vector<int32_t>& index);
  double mean() const { return mean_; }
  double deviation() const { return deviation_; }
  bool allIntegers() const { return allIntegers_ != 0; }
  int32_t mode() const { return mode_; }
  int32_t placement() const { return placement_; }
  int32_t cursorObservation() const { return cursorObs_; }
  bool hasValue() const;

  static constexpr int32_t kModeStacked = 0x01;
  static constexpr int32_t kModeStandardised = 0x02;
  static constexpr int32_t kModeLogarithmic = 0x04;

 private:
  // Moves the cursor to the sample position obs; the code there, or the NA
  // code when the position has none.
  uint16_t codeAt(int32_t obs);
  double decode(uint16_t code) const;
  void allocateCodes(int32_t count);

  GrAxisRecord* axis_ = nullptr;
  int32_t placement_ = 1;
  int32_t obsCount_ = 0;
  int32_t codeCount_ = 0;
  double min_ = 0;
  double max_ = 0;
  double mean_ = 0;
  double deviation_ = 1;
  double displayOrigin_ = 0;
  double displayStep_ = 0;
  double plainStep_ = 0;
  double deviceStep_ = 0;
  double deviceOffset_ = 0;
  int32_t allIntegers_ = 0;
  int32_t mode_ = 0;
  std::vector<uint16_t> codes_;
  GraphLayer* layer_ = nullptr;
  GrLineStyle* style_ = nullptr;
  int32_t number_ = 0;
  int32_t cursorObs_ = 4000000;
};

// Fills an element from series index of a data object (the layer's sample
// walked when none is given).
void fillGraphElementFromRow(GrSeries& element, GraphLayer& layer, const vmatrix& data, int32_t index,
                             const vsample* sample);

// Where the observations of an element sit on the observation axis of its
// graph: a lower-frequency point in the middle of its span with the spread
// flag. The axis start and spacing come from the observation axis layout.
class ObsPositionMapper {
 public:
  void init(const GrSeries& element, const vsample& graphSample, double start, double spacing);
  double position(int32_t obs) const;
  bool spreads() const { return spread_; }

 private:
  const vsample* elementSample_ = nullptr;
  const vsample* graphSample_ = nullptr;
  bool spread_ = false;
  double start_ = 0;
  double spacing_ = 1;
};

}  // namespace tamrix
