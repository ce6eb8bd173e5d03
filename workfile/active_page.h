#pragma once
// The active workfile page as the matrix engine sees it: the lag rules that
// series lists are read under. The workfile layer sets it when a page
// becomes active and clears it when the page closes.

namespace tamrix {

class ILagContext;

// The active page's lag rules; null while no workfile is open.
[[nodiscard]] const ILagContext* activePageLagContext();
void setActivePageLagContext(const ILagContext* context);

}  // namespace tamrix
