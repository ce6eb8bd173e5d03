#pragma once
// The windows of the HAC options dialog ("EQ_OPT_HAC", with its embedded
// form "EQ_OPT_HAC_SUB"), the long-run variance dialog ("SERIES_LRVAR")
// and the whitening dialog ("SERIES_WHITEN"), over the shared lag and
// kernel panels.

namespace tamrix {

void installLongRunDialogs();

}  // namespace tamrix
