#pragma once
// Named objects of any type code and value kind for the object-model tests,
// and a page made active for one test.

#include <cstdint>
#include <string>

#include "objects/nobject.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix::testing {

class TestObject : public nobject {
 public:
  explicit TestObject(int32_t type = 44, int32_t kind = 199) : type_(type), kind_(kind) {}
  int32_t typeCode() const override { return type_; }
  int32_t valueKind() const override { return kind_; }

 private:
  int32_t type_;
  int32_t kind_;
};

// A page that is the active one while it lives.
class TestPage {
 public:
  TestPage() : scope_(&page_) {}
  ActivePage& operator*() { return page_; }
  ActivePage* operator->() { return &page_; }

  // A new object named into the page; the page owns it.
  TestObject* add(const std::string& name, int32_t type = 44, int32_t kind = 199) {
    auto* o = new TestObject(type, kind);
    if (!o->assignName(vstring(name.c_str()), true, true)) {
      delete o;
      return nullptr;
    }
    return o;
  }

 private:
  ActivePage page_;
  ActivePageScope scope_;
};

inline std::string str(const vstring& s) { return std::string(s.view()); }

}  // namespace tamrix::testing
