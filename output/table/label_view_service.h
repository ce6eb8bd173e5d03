#pragma once
// The object model's views common to every object, as the table subsystem
// serves them: the label view of an object is a LabelTable over its label
// record. Installed at start-up; the other services keep their defaults.

#include "objects/object_view_services.h"

namespace tamrix {

class LabelViewServices : public ObjectViewServices {
 public:
  viewObject* makeLabelView(nobject& owner) override;
};

// Installs one LabelViewServices for the program.
void installLabelViewServices();

}  // namespace tamrix
