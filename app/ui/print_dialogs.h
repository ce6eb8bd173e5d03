#pragma once
// The printing windows: the "Printing" box a running job shows, with its
// Cancel, and the print options dialog.

#include <cstdint>

namespace tamrix {

// Installs the "Printing" box as the print jobs' progress display and the
// print options dialog as what a view asks before it prints from its window.
void installPrintDialogs();

// The print options dialog of a template ("PRINTOPT" the whole set,
// "PRINTOPT_TEXT", "PRINTOPT_GRAPH", "PRINTOPT_SPOOL" one group each): 1 for
// OK, 2 for Cancel, -1 without a printer (nothing is shown).
int32_t runPrintOptionsDialog(const char* templateName, bool selectionAvailable, bool headersAvailable);

// The ids of its controls.
namespace printopt {
inline constexpr int32_t kToPrinter = 361;
inline constexpr int32_t kToRedirect = 360;
inline constexpr int32_t kPrinterList = 341;
inline constexpr int32_t kProperties = 17;
inline constexpr int32_t kRedirectKind = 344;
inline constexpr int32_t kNameLabel = 348;
inline constexpr int32_t kName = 345;
inline constexpr int32_t kClearFile = 366;
inline constexpr int32_t kGraphOrientation = 368;
inline constexpr int32_t kGraphSize = 355;
inline constexpr int32_t kGraphPercentLabel = 347;
inline constexpr int32_t kGraphPercent = 357;
inline constexpr int32_t kGraphPosition = 358;
inline constexpr int32_t kColor = 359;
inline constexpr int32_t kTransparent = 372;
inline constexpr int32_t kTextOrientation = 367;
inline constexpr int32_t kTextSize = 356;
inline constexpr int32_t kTextPercentLabel = 346;
inline constexpr int32_t kTextPercent = 365;
inline constexpr int32_t kBox = 343;
inline constexpr int32_t kEntire = 6642;
inline constexpr int32_t kSelection = 6643;
inline constexpr int32_t kHeaders = 6647;
inline constexpr int32_t kSpoolMode = 6641;
inline constexpr int32_t kSpoolApply = 6639;
inline constexpr int32_t kTitles = 6664;
inline constexpr int32_t kComments = 6665;
inline constexpr int32_t kLabelsLabel = 6666;
inline constexpr int32_t kChildSize = 6645;
inline constexpr int32_t kJustification = 6635;
inline constexpr int32_t kSpoolSize = 6637;
inline constexpr int32_t kSpoolPercentLabel = 6638;
inline constexpr int32_t kSpoolPercent = 6636;
}  // namespace printopt

}  // namespace tamrix
