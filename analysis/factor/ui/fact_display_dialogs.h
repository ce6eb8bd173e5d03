#pragma once
// The windows of a factor object's eigenvalue display dialog
// ("FACT_EIGENDISPLAY") and its factor names dialog ("FACT_NAMES").

namespace tamrix {

void installFactDisplayDialogs();

}  // namespace tamrix
