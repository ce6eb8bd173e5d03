/*
 * Copies the dialog's delimiter choice into the text flags and tests the destination type against
 * the range 40 to 43, ends included.
 */
#include "import/foreign_file_options.h"

namespace tamrix {

void TextFormatOptions::takeDelimiterChoice(const ImportExportDialogData& data) {
  tabDelimiter = data.tabChosen;
  spaceDelimiter = data.spaceChosen;
  commaDelimiter = data.commaChosen;
}

int32_t ForeignFileOptions::isMatrixDestination() const {
  return destinationType >= 40 && destinationType <= 43 ? 1 : 0;
}

}  // namespace tamrix
