#pragma once
// Named objects of any type code and value kind for the object-model tests,
// and the page they go to for one test.

#include <cstdint>
#include <optional>
#include <string>

#include "objects/nobject.h"
#include "objects/view_object.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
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

// A new object named into the active page, which owns it; null when the name
// is refused.
inline TestObject* addTestObject(const std::string& name, int32_t type = 44, int32_t kind = 199) {
  auto* o = new TestObject(type, kind);
  if (!o->assignName(vstring(name.c_str()), true, true)) {
    delete o;
    return nullptr;
  }
  return o;
}

// A workfile made as WFCREATE makes it from the specification ("u 1" unless
// given: "a 1990 1999", "q 1990q1 1991q4", "a 1990 1994 2" for a panel of two
// cross-sections), active while it lives, with a helper that names plain
// objects into it.
class TestPage : public CreatedWorkfile {
 public:
  explicit TestPage(const std::string& spec = "u 1") : CreatedWorkfile(spec) {}

  // A new object named into the page; the page owns it.
  TestObject* add(const std::string& name, int32_t type = 44, int32_t kind = 199) {
    return addTestObject(name, type, kind);
  }
};

// A new workfile of the specification in the slot, in place of the one
// there, for fixtures whose tests want pages of different shapes. The old one
// is closed first, so that its end leaves the new one active.
inline workfile* replacePage(std::optional<TestPage>& slot, const std::string& spec) {
  slot.reset();
  slot.emplace(spec);
  return &slot->page();
}

// A page no command makes: no range, no built-in objects, no sample. Only for
// tests of what code does on such a page, or of the page class's own
// bookkeeping; every other test takes a TestPage.
class BarePage {
 public:
  BarePage() : scope_(&page_) {}
  workfile& operator*() { return page_; }
  workfile* operator->() { return &page_; }

  TestObject* add(const std::string& name, int32_t type = 44, int32_t kind = 199) {
    return addTestObject(name, type, kind);
  }

 private:
  workfile page_;
  ActivePageScope scope_;
};

inline std::string str(const vstring& s) { return std::string(s.view()); }

// The error a command of `object` leaves, 0 for none, taken off the thread.
// As the command line runs it, a procedure the object does not carry out,
// or a view number that neither its procedures nor its views serve, leaves
// "not implemented"; with `window` the view is asked as a window asks it,
// where no view and no error is a number the view dispatch has nothing for.
// A view it made that is neither the object nor named is deleted.
inline int32_t commandOutcome(nobject& object, int32_t code, bool window = false) {
  viewObject* view = nullptr;
  if (window) {
    view = object.makeView(code, 0);
    if (view == nullptr && !threadErrorPending()) threadErrorSet(errorcode::kNotYetImplemented);
  } else {
    bool handled = true;
    view = object.runCommand(code, {}, vstring(), &handled);
    if (!handled && !threadErrorPending()) {
      if (code >= 200) {
        threadErrorSet(errorcode::kNotYetImplemented);
      } else {
        view = object.makeView(code, 1);
        if (view == nullptr && !threadErrorPending()) threadErrorSet(errorcode::kNotYetImplemented);
      }
    }
  }
  if (view != nullptr && view != &object && !view->hasName()) delete view;
  const int32_t error = currentThreadErrorCode();
  threadErrorClear();
  return error;
}

}  // namespace tamrix::testing
