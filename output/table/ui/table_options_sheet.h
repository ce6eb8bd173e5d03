#pragma once
// The "Table Options" sheet of a table window: the pages "Format",
// "Font/Color" and "Borders/Lines" over the selected cells, opening on the
// page used last, and applied to the cells when confirmed.

#include <cstdint>

#include "output/table/table_options.h"

class QWidget;

namespace tamrix {

class Table;

// Control ids of the pages.
namespace tableoptions {
inline constexpr const char* kCaption = "Table Options";
// "TAB_NUMFORMAT": the format controls (formatctl::).
using namespace formatctl;
// "FONT_PAGE"
inline constexpr int32_t kStrikeOut = 6450;
inline constexpr int32_t kUnderline = 6451;
inline constexpr int32_t kFace = 6458;
inline constexpr int32_t kSize = 6460;
inline constexpr int32_t kStyle = 6461;
inline constexpr int32_t kFill = 6417;
inline constexpr int32_t kText = 6418;
inline constexpr int32_t kFillLabel = 6419;
// The font dialog: the font page alone, without fill.
inline constexpr const char* kFontCaption = "Font";
// "TAB_BORDERS"
inline constexpr int32_t kAll = 891;
inline constexpr int32_t kOutside = 892;
inline constexpr int32_t kInside = 893;
inline constexpr int32_t kInsideLabel = 6420;
inline constexpr int32_t kTop = 6410;
inline constexpr int32_t kBottom = 6411;
inline constexpr int32_t kLeft = 6412;
inline constexpr int32_t kRight = 6413;
inline constexpr int32_t kInsideVertical = 6414;
inline constexpr int32_t kInsideHorizontal = 6415;
inline constexpr int32_t kDoubleLine = 6421;
}  // namespace tableoptions

// Runs the sheet over the block of the table; true when it was confirmed
// and applied.
bool showTableOptions(Table& table, const CellBlock& block, QWidget* owner);
// The font dialog on a font and its text colour (no fill): true when
// confirmed, both then as chosen; parts left alone stay as they were.
bool chooseFontDialog(TableFont& font, int64_t& colour, QWidget* owner);
// Installs the sheet as the table's cell-format dialog and the font dialog,
// and registers the spreadsheet "Display Format" dialogs.
void installTableOptionsSheet();
// Registers the display page templates of a series' "Properties" sheet
// (the "Display Format" controls without the dialog's buttons); once.
void registerSeriesDisplayPages();

}  // namespace tamrix
