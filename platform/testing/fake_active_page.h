#pragma once
// A workfile page for tests of code that looks objects up by name: scalars,
// matrices and vectors with their values, coefficient vectors, and groups
// with their member text. Installed as the active page for one scope.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "workfile/active_page.h"

namespace tamrix::testing {

class FakeActivePage final : public ActivePage {
 public:
  struct Object {
    int32_t type = 0;
    std::vector<double> values;
    std::string memberText;
    int32_t changes = 0;
  };

  FakeActivePage() : previous_(setActivePage(this)) {}
  ~FakeActivePage() override { setActivePage(previous_); }
  FakeActivePage(const FakeActivePage&) = delete;
  FakeActivePage& operator=(const FakeActivePage&) = delete;

  void add(const std::string& name, int32_t type, std::vector<double> values = {}, std::string members = {}) {
    objects_[name] = Object{type, std::move(values), std::move(members), 0};
  }
  const Object& object(const std::string& name) const { return objects_.at(name); }

  bool hasObjects() const override { return !objects_.empty(); }
  int32_t objectTypeCode(const vstring& name) const override {
    const auto it = objects_.find(std::string(name.view()));
    return it == objects_.end() ? 0 : it->second.type;
  }
  bool isNameTaken(const vstring& name) const override { return objectTypeCode(name) != 0; }
  double scalarValue(const vstring& name) const override { return find(name).values.at(0); }
  void copyMatrixToDoubles(const vstring& name, std::span<double> target, bool allRequired) const override {
    const std::vector<double>& values = find(name).values;
    if (values.size() == 1 && !allRequired) {
      std::fill(target.begin(), target.end(), values[0]);
      if (isNA(values[0])) threadErrorSet(704);
      return;
    }
    if (values.size() != target.size()) {
      threadErrorSet(16);
      return;
    }
    std::copy(values.begin(), values.end(), target.begin());
  }
  int32_t vectorLength(const vstring& name) const override {
    return static_cast<int32_t>(find(name).values.size());
  }
  void setVectorElement(const vstring& name, int32_t index, double value) override {
    Object& o = objects_.at(std::string(name.view()));
    o.values.at(static_cast<size_t>(index - 1)) = value;
    ++o.changes;
  }
  vstring& groupMemberText(const vstring& name) const override {
    return nextTempString().assignView(find(name).memberText);
  }

 private:
  const Object& find(const vstring& name) const { return objects_.at(std::string(name.view())); }

  std::map<std::string, Object> objects_;
  ActivePage* previous_;
};

}  // namespace tamrix::testing
