#pragma once
// The graph attributes an object keeps for the graphs made of it (line and
// fill styles, scales). The graph model defines their content; the object
// model owns them through the header and deletes them with the object. They
// are stored as a record of their own (types 47 and 78) in the attribute
// chain of the object's record, so they write and read like other objects.

#include <memory>

#include "runtime/object.h"

namespace tamrix {

class GrAttributes : public object {
 public:
  // An independent copy, for an object that takes another's display settings.
  virtual std::unique_ptr<GrAttributes> clone() const { return std::make_unique<GrAttributes>(); }
};

}  // namespace tamrix
