#pragma once
// The observation axis objects of a graph (child slot 4): the base that
// binds the axis (the bottom axis, the left one on a rotated graph), its
// label font and colour and hiding; and the user scale object, which
// draws a numeric scale along the observations (a histogram's bin edges).

#include <cstdint>
#include <string>

#include "graph/model/graph_object.h"

namespace tamrix {

class Graph;
class diskBuffer;
struct GrAxisRecord;

class TimeScaleObject : public GraphObject {
 public:
  explicit TimeScaleObject(Graph& graph);
  // The axis is hidden, not deleted: labels off and no ticks.
  void remove() override { hideAxis(); }
  void hideAxis();
  int32_t kind() const override { return grobkind::kTimeScale; }
  const GrFontRef* font() const override;
  uint32_t objectTextColour() const override;
  // 2, or 0 on a rotated graph.
  int32_t axisIndex() const;
  GrAxisRecord* axisRecord() const;
  Graph& graph() const { return graph_; }
  // Where the first observation's slot begins along the axis and the
  // distance between observations, in device units.
  void slotGeometry(double& firstEdge, double& spacing) const;

 protected:
  Graph& graph_;
};

class UserScaleObject : public TimeScaleObject {
 public:
  // A scale whose observation j has the value start + j x step; offset
  // observations past the sample's last get ticks too.
  UserScaleObject(Graph& graph, double start, double step, int32_t observationOffset);
  int32_t kind() const override { return grobkind::kUserScale; }
  void layout() override;
  void draw() override;
  GraphObject* cloneInto(Graph* target) const override;
  // Record 27 (graph/records/object_records.cpp).
  void writeRecord(workIOFile& file, ObjRef& ref) override;
  bool readRecord(diskBuffer& record);

  double startValue() const { return start_; }
  double step() const { return step_; }
  int32_t observationOffset() const { return offset_; }
  double labelFormat() const { return format_; }
  double labelInterval() const { return interval_; }
  // The label format and interval for n observations over an axis of the
  // given length, with the font's digit width (device units).
  void chooseLabelSteps(int32_t observations, double axisLength, double digitWidth);
  std::string labelText(double value) const;

 private:
  double start_ = 0;
  double step_ = 1;
  int32_t offset_ = 0;
  double format_ = 0;
  double interval_ = 1;
};

}  // namespace tamrix
