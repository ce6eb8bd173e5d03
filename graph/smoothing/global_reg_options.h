#pragma once
// The options of a fitted regression line over a scatter plot: the
// transformation of each variable and the robustness iterations, kept as
// the line's stored record. The leverage plots of an equation and the
// scatter layer lists use the one class.

#include <cstdint>
#include <memory>
#include <string>

#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/regression_line_spec.h"

namespace tamrix {

class GlobalRegOptions : public ScatplotLayerOptions {
 public:
  static constexpr int16_t kRecordType = 87;
  // The defaults (both variables linear, no iterations), then the option
  // text when one is given.
  explicit GlobalRegOptions(const char* optionText = nullptr);
  explicit GlobalRegOptions(OptionList list);
  explicit GlobalRegOptions(diskBuffer& record);

  // "Regression" for the short form (a non-null flag), else "Regression Line".
  std::string name(const void* shortForm) const {
    return shortForm != nullptr ? "Regression" : "Regression Line";
  }
  std::string displayName(int32_t form) const override { return name(form == 1 ? this : nullptr); }
  std::unique_ptr<StatGraphLayerOptions> clone() const override {
    return std::make_unique<GlobalRegOptions>(*this);
  }
  void setFromOptionList(OptionList list) override;
  bool isDefault() const override;
  int32_t validate(int32_t commandMode) override;
  GraphLayer* computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, const ColumnList& columns,
                           const IntVector& observations, const std::string& name, const std::string& label,
                           const std::string& secondLabel, uint32_t flags, const LayerStyle* style) override;
  int32_t layerKind() const override { return 0; }
  int16_t recordType() const override { return kRecordType; }
  int32_t recordBytes() const override { return GlobalRegFields::kRecordBytes; }
  // The layer mode the shared forwarding operation answers.
  int32_t forwardMode() const { return 0; }

  void setFromSpec(const RegressionLineSpec& spec);
  void toSpec(RegressionLineSpec& spec) const;
  bool equals(const GlobalRegOptions& other) const;

  int32_t layerState = 0;
  FitTransform xTransform;
  FitTransform yTransform;
  int32_t iterations = 0;

 protected:
  void writeFields(diskBuffer& record, workIOFile& file) const override;
};

}  // namespace tamrix
