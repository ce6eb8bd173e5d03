#pragma once
// The model's list views: the equation view (one row per line of the text)
// and the variables view (the variables its settings select, sorted). Each
// frozen copy is the list as a sheet of name, type and description.

#include <cstdint>

#include "model/model_lines.h"
#include "objects/object_list.h"
#include "objects/view_object.h"

namespace tamrix {

class Model;

class ModEqSpecView final : public viewObject {
 public:
  static constexpr int32_t kTypeCode = 215;
  explicit ModEqSpecView(Model& model) : model_(model) {}
  int32_t typeCode() const override { return kTypeCode; }
  Model& model() const { return model_; }
  objectList& rows() const;
  nobject* frozenCopy() override;
  nobject* sourceObject() const override;
  // The lines printed as a table, under the model's name.
  void print() override;

 private:
  Model& model_;
};

class ModSerView final : public viewObject {
 public:
  static constexpr int32_t kTypeCode = 214;
  explicit ModSerView(Model& model);
  int32_t typeCode() const override { return kTypeCode; }
  Model& model() const { return model_; }
  // The variables the settings select, sorted, built afresh.
  void rebuild();
  // Rebuilt first when the model's lists changed since.
  objectList& rows();
  const ModSerList::ViewList& list();
  // "All Model Variables", "All Variables with Names Matching " + pattern,
  // "Variables in the " + reference + " Equation" or "Endogenous that
  // Depend On " + reference.
  std::string title() const;
  // "Variables: " n "  (Endog = " e " , Exog = " x " , Adds = " a ")".
  std::string countLine();
  nobject* frozenCopy() override;
  nobject* sourceObject() const override;
  // The list printed as a table, under the model's name.
  void print() override;

 private:
  Model& model_;
  ModSerList::ViewList list_;
  int32_t generation_ = -1;
  objectList rows_{20};
};

// "Equations: " n, then "    Errors: " e when there are any.
std::string equationViewHeader(const ModEqSpec& lines);

}  // namespace tamrix
