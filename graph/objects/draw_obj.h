#pragma once
// Lines and shades of a graph: a straight line or a shaded band across the
// plot at a position on one axis. On the observation axis of a time-series
// graph the position is kept as dates, so that it survives changes of
// sample and frequency; on a value axis it is an axis value. An object
// outside the sample is kept and drawn again once the sample covers it.

#include <cstdint>
#include <string>

#include "graph/model/graph_object.h"
#include "runtime/dates/date_pair.h"

namespace tamrix {

inline constexpr int32_t kErrorBadLineShade = 841;  // "Bad Line/Shade specification"
inline constexpr int32_t kMaxInvalidLineShades = 49;

// What a caller asks a line or shade to be.
struct LineShadeDescription {
  Graph* graph = nullptr;
  int32_t axis = 2;  // 0 left, 1 right: horizontal; 2 bottom, 3 top: vertical
  double begin = 0;
  double end = 0;
  int32_t requestedLine = 1;
  int64_t colour = -1;  // -1: the attribute set's default
  int32_t pattern = -1;
  double widthPoints = -1;
};

class DrawObj : public GraphObject {
 public:
  explicit DrawObj(const LineShadeDescription& description);

  int32_t kind() const override { return grobkind::kLine; }
  // A dated object goes only into a time-series graph, its values moved to
  // the observations of the target's sample when the frequencies agree.
  GraphObject* cloneInto(Graph* target) const override;
  // Record 28.
  void writeRecord(workIOFile& file, ObjRef& ref) override;
  bool readRecord(diskBuffer& record);

  // Whether the object can be drawn with the graph's sample and axes.
  void checkValid();
  // The dates of an observation-based position become observation numbers
  // of the current sample, clamped into it; valid 0 outside it.
  void clampToSample();
  // The position from the texts of a dialog or command (dates on the
  // observation axis, numbers on a value axis); error 841 when it cannot
  // be one, or when the graph would keep more than 49 invalid objects.
  [[nodiscard]] bool setFromText(const std::string& beginText, const std::string& endText);
  void layout() override;
  void draw() override;

  // Whether the position is on the observation axis of a time-series graph.
  bool isObservationBased() const;

  int32_t beginOffset = 0;
  int32_t endOffset = 0;
  double beginValue = 0;
  double endValue = 0;
  int32_t isLine = 1;
  DatePair beginDate;
  DatePair endDate;
  int32_t requestedLine = 1;
  int32_t axis = 2;
  int32_t onObsAxis = 0;
  uint32_t shadeColour = 0xEAEAEA;
  uint32_t lineColour = 0;
  int32_t linePattern = 0;
  int32_t lineWidth = 1;
  int32_t valid = 1;

 private:
  void deriveDates();
};

// Adds the DrawObj children (from slot 8) whose valid is 0, of the member
// graphs too.
void countInvalidLineShades(const Graph& graph, int32_t& count);

}  // namespace tamrix
