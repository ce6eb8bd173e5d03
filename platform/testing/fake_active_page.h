#pragma once
// A workfile page for tests of code that reads the member text of groups,
// which have no class of their own yet. Objects are names with a type code
// (and, for groups, their member text). Installed as the active page for
// one scope. Every other value lookup is answered by the real objects on a
// real page (platform/testing/test_objects.h).

#include <map>
#include <string>

#include "runtime/text/vstring.h"
#include "runtime/thread_state.h"
#include "workfile/active_page.h"

namespace tamrix::testing {

class FakeActivePage final : public ActivePage {
 public:
  struct Object {
    int32_t type = 0;
    std::string memberText;
  };

  FakeActivePage() : previous_(setActivePage(this)) {}
  ~FakeActivePage() override { setActivePage(previous_); }
  FakeActivePage(const FakeActivePage&) = delete;
  FakeActivePage& operator=(const FakeActivePage&) = delete;

  void add(const std::string& name, int32_t type, std::string members = {}) {
    objects_[name] = Object{type, std::move(members)};
  }

  bool hasObjects() const override { return !objects_.empty(); }
  int32_t objectTypeCode(const vstring& name) const override {
    const auto it = objects_.find(std::string(name.view()));
    return it == objects_.end() ? 0 : it->second.type;
  }
  bool isNameTaken(const vstring& name) const override { return objectTypeCode(name) != 0; }
  vstring& groupMemberText(const vstring& name) const override {
    return nextTempString().assignView(objects_.at(std::string(name.view())).memberText);
  }

 private:
  std::map<std::string, Object> objects_;
  ActivePage* previous_;
};

}  // namespace tamrix::testing
