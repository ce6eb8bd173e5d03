#pragma once
// A layer of a graph: the series (elements) that one graph type draws over
// one sample, their element records, the sample, optional observation
// labels, and the indices that tie each element to its styles in the
// graph's attribute set. The layer's type is the pair of words the
// attribute set keeps for the layer's number.
// The graph draws and lays out its layers through this class; how each
// type draws is defined in graph/layers/, where the overlay layers of
// statistical graphs are declared too (xy_overlays.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/model/bp_data.h"
#include "graph/model/element_list.h"
#include "graph/model/gr_series.h"
#include "graph/model/sub_kind_bits.h"

namespace tamrix {

class diskBuffer;
class workIOFile;
struct ObjRef;
class Graph;
class fstringArray;
class vmatrix;
struct BPStruct;
class vsample;
class vstring;
struct GrAxisRecord;
struct GrLineStyle;
struct GrTypePair;
struct LegendEntry;

// Type words of the layers (the base type is the word under 0xF0F000FF).
namespace grtype {
inline constexpr uint32_t kLine = 0x10;
inline constexpr uint32_t kBar = 0x20;
inline constexpr uint32_t kArea = 0x30;
inline constexpr uint32_t kSpike = 0x40;
inline constexpr uint32_t kDot = 0x50;
inline constexpr uint32_t kHiLo = 0x60;
inline constexpr uint32_t kBand = 0x70;
inline constexpr uint32_t kErrBar = 0x80;
inline constexpr uint32_t kPie = 0x03;
inline constexpr uint32_t kXY = 0x01;
inline constexpr uint32_t kScatter = 0x20001;
inline constexpr uint32_t kXYLine = 0x10001;
inline constexpr uint32_t kXYPair = 0x20000001;
inline constexpr uint32_t kXYBar = 0x10000001;
inline constexpr uint32_t kXYArea = 0x40000001;
inline constexpr uint32_t kBarKind = 0x300000;
inline constexpr uint32_t kMixed = 0x1000;
inline constexpr uint32_t kStacked = 0x2000;
// The kind byte of a type word, bits 20 to 27.
inline uint32_t kindByte(uint32_t type) { return (type >> 20) & 0xFF; }
}  // namespace grtype

class GraphLayer {
 public:
  // Empty: no elements, sample or labels; kind at most 10.
  GraphLayer(Graph* graph, int32_t kind);
  GraphLayer(const GraphLayer&) = delete;
  GraphLayer& operator=(const GraphLayer&) = delete;
  virtual ~GraphLayer();

  virtual double elementLowerBound(int32_t i);
  virtual double elementUpperBound(int32_t i);
  // Lets every drawn element set up its axis transform; 1 when done, 0
  // while an error is pending.
  virtual int32_t prepareElements();
  virtual void setRequestedAxis(int32_t i, int32_t code);
  // Settles the axis each element is drawn against from the axes asked for
  // and the layer's type (preferred: the element that decides, -1 none),
  // and counts the elements on each axis record.
  void assignElementAxes(int32_t preferred);
  virtual void classifyElements();
  virtual bool hasData();
  // A copy for another graph: counts, sample, labels, kind and element data.
  virtual std::unique_ptr<GraphLayer> cloneInto(Graph* graph) const;
  virtual void applyDefaultStyles(bool keepAxes);
  virtual void rebindGraph(Graph* graph);
  // True only for a plain layer.
  virtual bool isPlainLayer() const { return true; }

  // Records (graph/records/layer_records.cpp): the layer block, then the
  // fields of the layer's kind. Element records are written first.
  virtual int16_t recordType() const { return 80; }
  virtual int32_t ownFieldBytes() const { return 0; }
  virtual void writeOwnFields(diskBuffer& /*record*/) const {}
  virtual bool readOwnFields(diskBuffer& /*record*/) { return true; }
  void writeRecord(workIOFile& file, ObjRef& ref) const;
  void writeBlock(diskBuffer& record) const;
  // The block of the record open in the buffer; the elements read are
  // bound to this layer. False with the thread's error set.
  bool readBlock(diskBuffer& record);
  // The layer of a record 80 to 84 for the graph; null with the error set.
  static std::unique_ptr<GraphLayer> readLayerRecord(diskBuffer& record, Graph* graph);

  // The drawn data point nearest the pointer (device pixels) within the
  // radius, which comes in as the best distance of earlier layers and goes
  // out as the best found. Answers the found observation (its pixel in
  // point, its tip in tip), -1 for none, or ~n when n further points tie
  // with the best; a layer without a routine for its type answers the
  // observation as it came, or ~ties while ties are pending.
  virtual int32_t pointQuery(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                             double& radius, int32_t& ties);
  // The tip of an observation: its label, and with elements given the
  // label's first 20 characters and "  (first, second)".
  vstring& pointTipText(int32_t obs, int32_t first, int32_t second);

  // Appends the layer's legend entries while fewer than 128 are held
  // (entries with no text are left out); anyLine is set when a line entry
  // draws a line.
  void legendEntries(std::vector<LegendEntry>& entries, bool& anyLine) const;

  // Draws the layer by its type; hidden layers, layers without
  // observations and types without a routine draw nothing.
  virtual void draw();
  // The observation-axis routines: lines with symbols and dot plots,
  // spikes (at most 400 pens, element j using pen j mod 400), high-low
  // bars and error bars.
  void drawLines();
  void drawSpikes();
  void drawHighLow();
  void drawErrorBars();
  // Bars from the baseline, stacked (positive and negative apart with
  // "STACKPOSNEG") when the type stacks; outlined with "OUTLINEBARS" when a
  // slot is at least 2 pixels wide.
  void drawBars();
  // Areas between each element and the baseline (or the element below it
  // when stacked, or its pair's lower element in a band); observations that
  // share a pixel column collapse into one vertical span.
  void drawAreas();

  // Each element against the X element ("XY", "SCAT", "XYLINE"), with the
  // step lines of type bit 0x4000; nothing without an X element.
  void drawXY();
  // Element pairs, the X of each pair first or second by the X element.
  void drawXYPairs();
  struct BarLabels;
  static BarLabels barLabelsFor(GraphLayer& layer, int32_t elements);
  // Triples of (x from, x to, height): one bar an observation per triple.
  void drawXYBars();
  // One pie per observation in a grid over the plot, a slice per element
  // with a positive value.
  void drawPies();

  void registerElements();
  // Gives the layer a matrix's columns over a sub-sample of the sample (or
  // a new undated one) and names them.
  void setData(const vmatrix& matrix, const vsample* sample, const vstring* names, int32_t first,
               int32_t last);
  // At most 300 columns become elements, each loaded over the source
  // sample; a given sample becomes the layer's.
  void loadColumns(const vmatrix& matrix, std::unique_ptr<vsample> sample, const vsample* sourceSample,
                   int32_t flag);
  // Takes the sample; every element follows it.
  void setSample(std::unique_ptr<vsample> sample);
  int32_t pixelAt(int32_t element, int32_t obs);
  GrAxisRecord* elementAxis(int32_t element) const;
  int32_t xElementIndex() const;
  // The element index of the layer's line element i (0 to lineCount - 1).
  int32_t lineElement(int32_t i) const;
  int32_t requestedAxis(int32_t i) const;
  GrLineStyle* elementLineStyle(int32_t i) const;
  vstring& elementText(int32_t i) const;
  void setElementText(int32_t i, const vstring& text);
  void setElementLegendFlag1(int32_t i);
  void setElementLegendFlag4(int32_t i);

  // The layer's type words, and the tests on them.
  GrTypePair typeWordsOfLayer() const;
  void setTypeWordsOfLayer(uint32_t type, uint32_t subKind);
  bool isType(uint32_t t, uint32_t s) const;
  bool hasType(uint32_t t, uint32_t s) const;
  bool isStacked() const;

  Graph* graph() const { return graph_; }
  vsample* sample() const { return sample_.get(); }
  GrSeries* element(int32_t i) const { return elements_.at(i); }
  fstringArray* labels() const { return obsLabels_.get(); }
  void setLabels(std::unique_ptr<fstringArray> labels);

  int32_t elementCount = 0;
  int32_t drawnCount = 0;
  int32_t obsCount = 0;
  int32_t layerNumber = 0;
  int32_t kindNumber = 5;
  int32_t firstElement = 0;
  int32_t spareCount = 0;
  int32_t lineCount = 0;
  int32_t firstLineStyle = 0;
  int32_t fillCount = 0;
  int32_t firstFillStyle = 0;
  int32_t layerWord = 0;

 protected:
  // Replaces the type with a drawable one and tells the status line why.
  void replaceType(uint32_t type, const char* message);
  void copyStateInto(GraphLayer& target) const;
  void makeElementRecords();
  GrElementList<GrSeries>& elements() { return elements_; }
  void setOwnSample(std::unique_ptr<vsample> sample);
  int32_t queryXY(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation, double& radius,
                  int32_t& ties);
  int32_t queryXYPairs(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                       double& radius, int32_t& ties);
  int32_t queryLines(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation, double& radius,
                     int32_t& ties);
  int32_t queryBars(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation, double& radius,
                    int32_t& ties);
  int32_t queryRanges(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation, double& radius,
                      int32_t& ties);

 private:
  Graph* graph_;
  std::unique_ptr<vsample> sample_;
  GrElementList<GrSeries> elements_;
  std::unique_ptr<fstringArray> obsLabels_;
};

// A layer that starts with an empty sample of its own.
class NoSmplLayer : public GraphLayer {
 public:
  explicit NoSmplLayer(Graph* graph);
  bool isPlainLayer() const override { return false; }
  std::unique_ptr<GraphLayer> cloneInto(Graph* graph) const override;
};

// The box-plot layer: one box per statistics record, kept as codes.
class BPGraphLayer : public NoSmplLayer {
 public:
  explicit BPGraphLayer(Graph* graph) : NoSmplLayer(graph) {}
  std::unique_ptr<GraphLayer> cloneInto(Graph* graph) const override;
  void applyDefaultStyles(bool keepAxes) override;
  // The boxes of the records, a sample of one observation per box and the
  // overall range as the range of the first element.
  void setData(const std::vector<BPStruct>& boxes);
  const BPData& boxData() const { return data_; }
  bool hasData() override;
  // The range the value axis shows: the statistics the styles show.
  double elementLowerBound(int32_t i) override;
  double elementUpperBound(int32_t i) override;
  // The map from the boxes' codes to device coordinates along the value
  // axis of the graph's first element, as the axis is scaled now.
  void updateTransform();
  // Boxes, notches or shading, median, mean, whiskers, staples and
  // outliers in the category slots (graph/layers/bp_drawing.cpp).
  void draw() override;
  int16_t recordType() const override { return 81; }
  int32_t ownFieldBytes() const override { return 18; }
  void writeOwnFields(diskBuffer& record) const override;
  bool readOwnFields(diskBuffer& record) override;

 private:
  BPData data_;
};

// One entry of a graph's legend: its text, the style its sample is drawn
// in, and whether the sample is a line (with its symbol) or a filled box.
struct LegendEntry {
  std::string text;
  const GrLineStyle* style = nullptr;
  bool line = true;
};

}  // namespace tamrix
