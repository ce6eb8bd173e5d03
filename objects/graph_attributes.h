#pragma once
// The graph attributes an object keeps for the graphs made of it (line and
// fill styles, scales). The object model owns them through the header and
// deletes them with the object. They are stored as a record of their own
// (types 47 and 78) in the attribute chain of the object's record, so they
// write and read like other objects. The graph model's attribute set
// derives from this base; the objects and data below the graphs see only
// the base, so they copy and store the set without knowing what is in it.

#include <memory>

#include "runtime/object.h"

namespace tamrix {

class GraphAttributes : public object {
 public:
  ~GraphAttributes() override = default;

  // An independent copy of the whole set, owned by the caller.
  virtual std::unique_ptr<GraphAttributes> cloneAttributes() const = 0;
};

}  // namespace tamrix
