#pragma once
// The graph attributes an object keeps for the graphs made of it (line and
// fill styles, scales). The graph model defines their content; the object
// model owns them through the header and deletes them with the object.

namespace tamrix {

class GrAttributes {
 public:
  virtual ~GrAttributes() = default;
};

}  // namespace tamrix
