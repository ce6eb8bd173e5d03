/*
 * Restores and queries the option record of one transfer.
 */
#include "import/services/foreign_file_options.h"

#include <utility>

namespace tamrix {

void TextFormat::takeDelimiterChoice(const ImportExportDialogData& data) {
  tabDelim = data.tabChosen;
  spaceDelim = data.spaceChosen;
  commaDelim = data.commaChosen;
}

void ForeignFileOptions::reset() {
  // Moved out first because the assignment below overwrites the whole record, text format
  // included.
  std::string sheet = std::move(sheetName);
  *this = ForeignFileOptions();
  sheetName = std::move(sheet);
}

int32_t ForeignFileOptions::isMatrixTarget() const { return targetType >= 40 && targetType <= 43 ? 1 : 0; }

}  // namespace tamrix
