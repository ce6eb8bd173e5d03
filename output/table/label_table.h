#pragma once
// The label view: an object's label record (name, display name, last update,
// description, attributes, remarks and history) as an editable two-column
// table without cell storage. Each cell is computed from the record when
// asked and each edit is written straight back into it.

#include <cstdint>

#include "output/table/table.h"

namespace tamrix {

class nobject;

class LabelTable : public Table {
 public:
  static constexpr int32_t kRows = 36;
  static constexpr int32_t kLabelWidth = 135;
  static constexpr int32_t kValueWidth = 2560;
  // The hints that table windows show in the empty placeholder cells.
  static constexpr const char* kNameHint = " Enter attribute name ";
  static constexpr const char* kValueHint = "Enter attribute name to the left - cell can not be edited";

  LabelTable() = default;
  // Drops the attributes left without a value.
  ~LabelTable() override;

  void construct(nobject* owner);
  nobject* owner() const { return owner_; }

  cell* cellAt(int32_t c, int32_t r) override;
  void setTextChars(int32_t c, int32_t r, const char* chars) override;
  void setTextFrom(int32_t c, int32_t r, const vstring& text) override {
    setTextChars(c, r, std::string(text.view()).c_str());
  }
  bool isSheet() const override { return true; }

  // The row of the attribute a name or remark edit asked the view to move
  // to; -1 when none.
  int32_t moveToRow() const { return moveToRow_; }

 private:
  int32_t attributeCount() const;
  int32_t remarkCount() const;
  // Sets the named attribute's value, or adds it; its index.
  int32_t setAttribute(const vstring& name, const vstring& value);
  int32_t findAttribute(std::string_view name) const;

  nobject* owner_ = nullptr;
  int32_t moveToRow_ = -1;
};

}  // namespace tamrix
