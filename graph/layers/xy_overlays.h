#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "graph/model/graph_layer.h"

namespace tamrix {

struct AxisScale;
class GraphLine;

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
