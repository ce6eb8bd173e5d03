#pragma once
// An alias: a named object that stands for another object, as the arguments
// of a running subroutine stand for the caller's objects. Lookups by name
// resolve it to its target. The alias does not own its target.

#include "objects/nobject.h"
#include "runtime/type_codes.h"

namespace tamrix {

// An alias: a named object that stands for another object.
class objectAlias final : public nobject {
 public:
  explicit objectAlias(object* target = nullptr) : target_(target) {}

  int32_t typeCode() const override { return typecode::kAlias; }
  // The object it stands for; null when that is gone.
  object* target() const { return target_; }
  void setTarget(object* target) { target_ = target; }

 private:
  object* target_;
};

}  // namespace tamrix
