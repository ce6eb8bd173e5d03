#pragma once
// The "Principal Components" sheet of groups and matrices: the display page
// of a view or the output page of a procedure, then the covariance page.

#include <memory>

class QWidget;

namespace tamrix {

class PrCompTran;
namespace gui {
class TabSheet;
}

// The sheet over a specification that outlives it.
std::unique_ptr<gui::TabSheet> makePrCompSheet(QWidget* owner, PrCompTran& spec);

// Installs the sheet the principal components views and procedures run.
void installPrCompSheet();

}  // namespace tamrix
