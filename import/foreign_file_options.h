#pragma once
// The options of a foreign-file read or write that the text reader and the
// Import/Export dialog share: the destination's object type and the text
// format's delimiter flags. The importer's option records grow from these.

#include <cstdint>

namespace tamrix {

// The delimiter choice of the Import/Export dialog: three check states of
// its radio buttons, in this order.
struct ImportExportDialogData {
  int32_t tabChosen = 0;
  int32_t spaceChosen = 0;
  int32_t commaChosen = 0;
};

// The delimiter flags of a text read or write, in this order. A set comma,
// space or tab flag ends an item on reading; on writing, items are separated
// by a tab when the tab flag is set, else a comma, else a blank.
struct TextFormatOptions {
  int32_t manyAsOne = 0;
  int32_t alphaDelimiter = 0;
  int32_t commaDelimiter = 0;
  int32_t customDelimiter = 0;
  int32_t spaceDelimiter = 0;
  int32_t tabDelimiter = 0;
  // The dialog's tab, space and comma choice, copied as it is; the other
  // flags stay. The last step of taking a read's options from the dialog.
  void takeDelimiterChoice(const ImportExportDialogData& data);
};

struct ForeignFileOptions {
  // Object type code of what is read into.
  int32_t destinationType = 0;
  TextFormatOptions textFormat;
  // 1 for a sym, matrix, vector or coefficient vector (40-43), else 0: such
  // reads, like pool reads, refuse NAMES and a numbered LABEL.
  int32_t isMatrixDestination() const;
};

}  // namespace tamrix
