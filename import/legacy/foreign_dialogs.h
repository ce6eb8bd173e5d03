#pragma once
// The dialogs of READ and WRITE as data: the Import/Export dialog of
// spreadsheets and every WRITE, and the text import dialog of a text READ.
// The engine fills each from the options, says which controls are enabled,
// hidden or relabelled, and takes the values back on OK; the windows in
// ui/ show them by their template names.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/modal_dialog.h"

namespace tamrix {

struct ForeignFileOptions;

namespace iodialog {
// Controls shared by both dialogs.
inline constexpr int32_t kByObservation = 1795;  // radio group: by observation, by series
inline constexpr int32_t kBySeries = 1794;
inline constexpr int32_t kByCrossSection = 1790;  // radio group: by cross-section, by date
inline constexpr int32_t kByDate = 1791;
inline constexpr int32_t kSample = 1801;
inline constexpr int32_t kCurrentSample = 1537;
inline constexpr int32_t kWorkfileRange = 1808;
inline constexpr int32_t kToEndOfRange = 1807;
// The Import/Export dialog.
inline constexpr int32_t kSeries = 1798;
inline constexpr int32_t kCellOrNa = 1797;
inline constexpr int32_t kSheet = 1792;
inline constexpr int32_t kWriteDates = 1802;
inline constexpr int32_t kWriteNames = 1803;
inline constexpr int32_t kTab = 1804;  // radio group: tab, space, comma
inline constexpr int32_t kSpace = 1805;
inline constexpr int32_t kComma = 1806;
inline constexpr int32_t kFirstDay = 1809;  // radio group: first day, last day, date text
inline constexpr int32_t kLastDay = 1810;
inline constexpr int32_t kDateText = 1811;
inline constexpr int32_t kSeriesBox = 1863;
inline constexpr int32_t kSampleBox = 1793;
inline constexpr int32_t kCellOrNaBox = 1800;
inline constexpr int32_t kSheetBox = 100;
inline constexpr int32_t kExportBox = 101;
inline constexpr int32_t kDelimiterLabel = 102;
inline constexpr int32_t kPoolSeriesBox = 1799;
// The text import dialog.
inline constexpr int32_t kCustomChars = 1854;
inline constexpr int32_t kCommentChars = 1815;
inline constexpr int32_t kSkipColumns = 1824;
inline constexpr int32_t kSkipRows = 1822;
inline constexpr int32_t kHeaderLines = 1826;
inline constexpr int32_t kCurrencyChars = 1817;
inline constexpr int32_t kNames = 1811;
inline constexpr int32_t kNaText = 1813;
inline constexpr int32_t kRectangular = 1847;
inline constexpr int32_t kNegParen = 1843;
inline constexpr int32_t kAllowComma = 1842;
inline constexpr int32_t kSingleQuote = 1846;
inline constexpr int32_t kDropStrings = 1845;
inline constexpr int32_t kMultipleAsOne = 1850;
inline constexpr int32_t kAlpha = 1851;
inline constexpr int32_t kCommaCheck = 1852;
inline constexpr int32_t kCustom = 1853;
inline constexpr int32_t kSpaceCheck = 1855;
inline constexpr int32_t kTabCheck = 1856;
inline constexpr int32_t kPreview = 1857;
// Values that are no control: the direction, the file kind and the target
// type, which the windows read to set their controls up.
inline constexpr int32_t kStateWrite = 19001;
inline constexpr int32_t kStateKind = 19002;
inline constexpr int32_t kStateTarget = 19003;
}  // namespace iodialog

// What a dialog shows besides its values.
struct DialogLayout {
  std::string caption;
  std::vector<int32_t> disabled;
  std::vector<int32_t> hidden;
  std::vector<std::pair<int32_t, std::string>> labels;
};

// "IO_POOL", "IO_SERIES" or "IO_MATRIX" by the target's type code.
const char* importExportTemplate(int32_t targetType);
// "IO_AsciiImportPanel", "IO_AsciiImport" or "IO_AsciiImportMatrix".
const char* asciiImportTemplate(int32_t targetType);

ui::DialogRequest importExportRequest(const ForeignFileOptions& options);
DialogLayout importExportLayout(bool isWrite, int32_t fileKind, int32_t targetType);
void takeImportExportValues(const ui::DialogValues& values, ForeignFileOptions& options);

ui::DialogRequest asciiImportRequest(const ForeignFileOptions& options);
void takeAsciiImportValues(const ui::DialogValues& values, ForeignFileOptions& options);

// The sample text of the sample buttons (current sample, workfile range,
// to the end of the range) on the active page; empty without one.
std::string foreignSampleButtonText(int32_t button);

}  // namespace tamrix
