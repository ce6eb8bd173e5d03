/*
 * Copies a display format into a cell, so that flag byte 0x05 with extra flags 0x20000 gives
 * 0x20005.
 */
#include "output/table/cell_format.h"

#include "runtime/display_format.h"

namespace tamrix {

void CellFormat::fromDisplayFormat(CellFormat& cell, const DisplayFormat& format, int32_t extraFlags) {
  cell.flags = static_cast<int32_t>(static_cast<int8_t>(format.settings[1])) | extraFlags;
  cell.formatWord = format.numberWord;
  cell.justification = format.settings[0];
}

}  // namespace tamrix
