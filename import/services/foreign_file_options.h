#pragma once
// The options of one READ or WRITE of a foreign file (text, Lotus or Excel
// worksheet): the file, the series or matrix text, the orientation, the
// file kind and the text format of the text reader. Built on the stack of
// the procedure and filled from its arguments, its options and, where one
// runs, its dialog.

#include <cstdint>
#include <string>

namespace tamrix {

class vstring;

// The delimiter choice of the Import/Export dialog: three check states of
// its radio buttons, in this order.
struct ImportExportDialogData {
  int32_t tabChosen = 0;
  int32_t spaceChosen = 0;
  int32_t commaChosen = 0;
};

// How the text reader divides a file and the text writer writes one. A set
// comma, space or tab flag ends an item on reading; on writing, items are
// separated by a tab when the tab flag is set, else a comma, else a blank.
struct TextFormat {
  static constexpr int32_t kSampleCapacity = 16384;

  int32_t sniffPending = 0;
  int32_t multipleAsOne = 0;
  int32_t alphaDelim = 0;
  int32_t commaDelim = 0;
  int32_t customDelim = 0;
  int32_t spaceDelim = 0;
  int32_t tabDelim = 0;
  int32_t breakRowWrite = 0;
  int32_t rectangular = 1;
  int32_t negParen = 0;
  int32_t allowComma = 0;
  int32_t singleQuote = 0;
  int32_t dropStrings = 0;
  std::string naCode = "NA";
  std::string customChars;
  std::string commentChars;
  int32_t skipColumns = 0;
  int32_t skipRows = 0;
  std::string currencyChars;
  // The start of the file (at most 16,383 characters) that the dialog shows.
  std::string fileSample;

  void reset() { *this = TextFormat(); }
  // The dialog's tab, space and comma choice, copied as it is; the other
  // flags stay. The last step of taking a read's options from the dialog.
  void takeDelimiterChoice(const ImportExportDialogData& data);
};

// File kinds of READ and WRITE.
namespace foreignkind {
inline constexpr int32_t kText = 0;
inline constexpr int32_t kLotus = 1;   // WKS, WK1
inline constexpr int32_t kLotus3 = 2;  // WK3
inline constexpr int32_t kExcel = 3;   // a plain BIFF stream
inline constexpr int32_t kExcel5 = 4;  // a workbook in a compound file
}  // namespace foreignkind

struct ForeignFileOptions {
  std::string fileName;
  // The sheet of a workbook to read; kept by reset.
  std::string sheetName;
  // The argument text after the file name: series names, a count, matrix text.
  std::string seriesSpec;
  const vstring* optionSlots = nullptr;
  std::string startCell;
  // 1: observations down the rows (series in columns), or a matrix as it is.
  int32_t byObservation = 1;
  int32_t isSpreadsheet = 0;
  int32_t isWrite = 0;
  int32_t fileKind = foreignkind::kText;
  // Object type code of the target (38 group, 12 pool, 40 to 43 matrices).
  int32_t targetType = 0;
  std::string sampleSpec;
  int32_t namesFromCount = 0;
  int32_t writeDates = 0;
  int32_t showReport = 0;
  // "DEBUG": every item read is listed in the read report.
  int32_t debug = 0;
  int32_t byCrossSection = 1;
  // 0 dates as label text, 1 the first day of each period as a day number,
  // 2 the last day.
  int32_t dateMode = 0;
  int32_t namesInFile = 0;
  TextFormat textFormat;

  // The reset values; sheetName stays and the sample is the caller's to set.
  void reset();
  // 1 for a sym, matrix, vector or coefficient vector (40-43), else 0: such
  // reads, like pool reads, refuse NAMES and a numbered LABEL.
  int32_t isMatrixTarget() const;
};

}  // namespace tamrix
