#pragma once
// What an object is computed from: a formula, a link to a database entry, the
// definition of a sample or a group. The dependency records themselves are
// the dependency subsystem's; the object model owns one through the header,
// asks it whether the object has sources and has it bring the object up to date.

#include <cstdint>

namespace tamrix {

class nobject;

class dependencySpec {
 public:
  virtual ~dependencySpec() = default;

  // True when the object is computed from other objects.
  virtual bool hasSources() const = 0;
  // Brings the object up to date from its sources; nonzero when it changed.
  virtual int32_t refresh(nobject& owner) = 0;
};

}  // namespace tamrix
