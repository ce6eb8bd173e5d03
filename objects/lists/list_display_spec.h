#pragma once
// The display settings a view attaches to a variable list (the group
// report's settings, for one): the list owns them and destroys them with
// itself or when they are replaced.

namespace tamrix {

class ListDisplaySpec {
 public:
  virtual ~ListDisplaySpec() = default;
};

}  // namespace tamrix
