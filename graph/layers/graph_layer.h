#pragma once
// A layer of a graph: the series (elements) that one graph type draws over
// one sample, their element records, the sample, optional observation
// labels, and the indices that tie each element to its styles in the
// graph's attribute set. The layer's type is the pair of words the
// attribute set keeps for the layer's number.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graph/layers/bp_data.h"
#include "graph/layers/element_list.h"
#include "graph/layers/gr_series.h"

namespace tamrix {

struct AxisScale;
class diskBuffer;
class workIOFile;
struct ObjRef;
class Graph;
class GraphLine;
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
inline constexpr uint32_t kMultipleSubKind = 0x10;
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

// The overlays of statistical graphs over the XY layer of the same graph:
// a fitted curve, a line through a point at an angle, a confidence ellipse.
class XYOverlayLayer : public GraphLayer {
 public:
  explicit XYOverlayLayer(Graph* graph) : GraphLayer(graph, 7) {}
  bool isPlainLayer() const override { return false; }
  int32_t prepareElements() override { return 1; }
  void applyDefaultStyles(bool keepAxes) override;
  // Draws over the graph's first layer on its axes; nothing when that layer
  // is not of XY kind.
  void draw() override = 0;

 protected:
  // The X and Y scales of the overlay: those of the first layer's X
  // element and of this layer's element (or of elements 0 and 1); swap
  // tells that X runs along a vertical axis. False when nothing is drawn.
  bool overlayScales(const AxisScale*& xScale, const AxisScale*& yScale, bool& swap, bool fromElements) const;
  // The line drawer of the first line style, with rounded ends.
  GraphLine overlayLine() const;
};

// One entry of a graph's legend: its text, the style its sample is drawn
// in, and whether the sample is a line (with its symbol) or a filled box.
struct LegendEntry {
  std::string text;
  const GrLineStyle* style = nullptr;
  bool line = true;
};

// The grid pies are laid out in over a plot of W x H pixels: rows and
// columns, the radius, the gaps and the top left corner of the first pie;
// the last row moves right by lastRowShift when it is not full.
struct PieGrid {
  int32_t rows = 1;
  int32_t columns = 1;
  int32_t radius = 1;
  double horizontalGap = 0;
  double verticalGap = 0;
  int32_t x0 = 0;
  int32_t y0 = 0;
  double lastRowShift = 0;
};
PieGrid pieGrid(int32_t n, int32_t left, int32_t top, double width, double height, bool labels);

// Transform codes of a fitted curve's x and y.
namespace curvetransform {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kLog = 1;
inline constexpr int32_t kReciprocal = 2;
inline constexpr int32_t kPower = 3;
inline constexpr int32_t kBoxCox = 4;
}  // namespace curvetransform

// A traced curve in data values: the runs drawn as lines (each run a list
// of points, its ends cut where the curve leaves the plot's vertical
// extent) and the x positions of poles, drawn as lines over the plot.
struct CurveTrace {
  std::vector<std::vector<std::pair<double, double>>> runs;
  std::vector<double> poles;
};

// The overlay layer of a straight line in the transformed variables.
class XYLineLayer : public XYOverlayLayer {
 public:
  XYLineLayer(Graph* graph, std::vector<double> coefficients);
  // A straight line c1 + c2 t in the transformed variables.
  XYLineLayer(Graph* graph, double c1, double c2, int32_t xCode, int32_t yCode, double px, double py);
  void classifyElements() override;
  std::unique_ptr<GraphLayer> cloneInto(Graph* graph) const override;
  const std::vector<double>& coefficients() const { return coefficients_; }
  int16_t recordType() const override { return 83; }
  int32_t ownFieldBytes() const override { return 21 + 8 * static_cast<int32_t>(coefficients_.size()); }
  void writeOwnFields(diskBuffer& record) const override;
  bool readOwnFields(diskBuffer& record) override;

  void setTransforms(int32_t xCode, double px, int32_t yCode, double py);
  // The curve at x: the polynomial in the transformed x, transformed back;
  // NA where a transform fails (its error is cleared).
  double curveValue(double x) const;
  // The curve over [xLow, xHigh] in `steps` steps within the vertical
  // extent [yLow, yHigh]; a jump from below `belowValue` to above
  // `aboveValue` (or back) between two steps marks a pole between them.
  CurveTrace traceCurve(double xLow, double xHigh, int32_t steps, double yLow, double yHigh, double belowValue,
                        double aboveValue) const;
  void draw() override;

  int32_t fixedRange = 0;

 private:
  std::vector<double> coefficients_;
  int32_t xCode_ = 0;
  int32_t yCode_ = 0;
  double px_ = 0;
  double py_ = 0;
};

// The overlay layer of a line through a point at an angle.
class XYAngleLineLayer : public XYOverlayLayer {
 public:
  // The line through (x, y) at the angle in radians, kept in [0, pi).
  XYAngleLineLayer(Graph* graph, double x, double y, double angle);
  void classifyElements() override;
  std::unique_ptr<GraphLayer> cloneInto(Graph* graph) const override;
  double pointX() const { return x_; }
  double pointY() const { return y_; }
  double angle() const { return angle_; }
  int16_t recordType() const override { return 84; }
  int32_t ownFieldBytes() const override { return 25; }
  void writeOwnFields(diskBuffer& record) const override;
  bool readOwnFields(diskBuffer& record) override;
  // The two ends of the line within the box: its points at the x ends,
  // moved along it to the bottom or top edge that they pass.
  void endsWithin(double xLow, double xHigh, double yLow, double yHigh, double ends[4]) const;
  void draw() override;

  int32_t reserved = 0;

 private:
  double x_;
  double y_;
  double angle_;
};

// The overlay layer of a confidence ellipse.
class XYEllipseLayer : public XYOverlayLayer {
 public:
  // The confidence ellipse of the level around the centre for the 2 x 2
  // covariance (xx, xy, yy): its radius from the chi-square quantile with 2
  // degrees of freedom when df <= 0 or df >= 100000, else from twice the
  // F(2, df) quantile.
  XYEllipseLayer(Graph* graph, double centreX, double centreY, double varianceX, double covariance,
                 double varianceY, double level, double df, bool followAxes);
  void classifyElements() override;
  std::unique_ptr<GraphLayer> cloneInto(Graph* graph) const override;

  // The point at parameter t (radians).
  void pointAt(double t, double& x, double& y) const;
  // How far the ellipse reaches along x (side 0) or y (side 1) from its
  // centre, widening [low, high] to hold it.
  void widenRange(int32_t side, double& low, double& high) const;
  // 361 segments in one-degree steps round the ellipse.
  void draw() override;
  double semiAxisP() const { return p_; }
  double semiAxisQ() const { return q_; }
  double theta() const { return theta_; }
  double radiusFactor() const { return k_; }
  bool followsAxes() const { return follow_; }
  int16_t recordType() const override { return 82; }
  int32_t ownFieldBytes() const override { return 41; }
  void writeOwnFields(diskBuffer& record) const override;
  bool readOwnFields(diskBuffer& record) override;

 private:
  XYEllipseLayer(Graph* graph, const XYEllipseLayer& other);
  friend class GraphLayer;

  double cx_;
  double cy_;
  double k_ = 0;
  double p_ = 0;
  double q_ = 0;
  double theta_ = 0;
  double a_ = 0, b_ = 0, c_ = 0, d_ = 0;
  bool follow_ = false;
};

}  // namespace tamrix
