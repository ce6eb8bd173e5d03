#pragma once
// The "Principal Components" sheet of groups and matrices: the display page
// of a view or the output page of a procedure, then the covariance page.

#include "gui/dialogs/property_sheet.h"

namespace tamrix {

class PrCompTran;

// The sheet over a specification that outlives it, edited in place.
class PRCompSheet final : public gui::TabSheet {
 public:
  PRCompSheet(QWidget* owner, PrCompTran& spec);
};

// Installs the sheet the principal components views and procedures run.
void installPrCompSheet();

}  // namespace tamrix
