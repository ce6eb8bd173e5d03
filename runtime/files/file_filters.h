#pragma once
// The file-type filters of the program's file dialogs. A filter text is a
// list of entries, each a description and a pattern list, every field ended
// by one separator: the character that ends the text ("|" in practice). A
// pattern list holds one pattern or several joined by ";". Filters are chosen
// by a filter kind (800 to 839): most kinds are fixed texts of the program's
// resources; the data-file kinds are built from the dataset library's and
// the database engine's format tables, each entry with a code that tells
// what the entry opens. This file also holds the rules a dialog applies to
// the name when the user picks another type and when the dialog ends.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class vstring;

// Filter kinds built from the format tables.
inline constexpr int32_t kDataFilesToOpen = 801;
inline constexpr int32_t kDatabasesAndLinks = 818;
inline constexpr int32_t kAllDatabases = 825;
inline constexpr int32_t kDataFilesToSave = 827;
inline constexpr int32_t kDataFilesToExport = 837;
// Fixed filter kinds the program asks for by name (their texts are the
// resources' rows).
inline constexpr int32_t kOpenableFiles = 800;  // workfiles, databases, programs and text
inline constexpr int32_t kSeriesBankFiles = 802;
inline constexpr int32_t kMatrixBankFiles = 803;
inline constexpr int32_t kGraphBankFiles = 804;
inline constexpr int32_t kEquationBankFiles = 805;
inline constexpr int32_t kSystemBankFiles = 806;
inline constexpr int32_t kModelBankFiles = 807;
inline constexpr int32_t kTextFiles = 809;  // saving a text window, inserting a text file
inline constexpr int32_t kTableBankFiles = 811;
inline constexpr int32_t kGroupBankFiles = 812;
inline constexpr int32_t kVarBankFiles = 813;
inline constexpr int32_t kSheetFilesToRead = 815;
inline constexpr int32_t kSheetFilesToWrite = 816;
inline constexpr int32_t kTsdFiles = 817;
inline constexpr int32_t kStateSpaceBankFiles = 819;
inline constexpr int32_t kProgramFiles = 821;
inline constexpr int32_t kTextFilesToOpen = 822;  // the open command's text files
inline constexpr int32_t kDatabaseFiles = 824;
inline constexpr int32_t kTableFiles = 828;  // CSV, text, RTF, HTML: a table's, a text's or a spool's save
inline constexpr int32_t kAnyFiles = 839;

// Codes of the entries of a data-file filter.
namespace datafilecode {
inline constexpr int16_t kOdbc = 0;
inline constexpr int16_t kFirstDatabaseFormat = 1000;  // + database format id
inline constexpr int16_t kFirstDatasetFormat = 2000;   // + dataset format id
inline constexpr int16_t kWorkfile = 3000;
inline constexpr int16_t kOldWorkfile = 3001;
inline constexpr int16_t kOldMacintoshWorkfile = 3002;
inline constexpr int16_t kAllFiles = 32000;
}  // namespace datafilecode

struct FilterEntry {
  std::string description;
  std::string patterns;
};

// The entries of a filter text; a trailing field without its partner is
// dropped, as the entry count (separators / 2) leaves it out.
std::vector<FilterEntry> splitFilterText(std::string_view text);
// The pattern list of 1-based entry `index`; empty outside the entries.
std::string filterPatternAt(std::string_view text, int32_t index);

// A data-file filter with the code of each entry.
struct DataFileFilter {
  std::string text;
  std::vector<int16_t> codes;
};
// The filter of the data files: "All files" first with `allFiles`, the
// program's workfile with `withWorkfile`, the dataset formats sorted by
// description with the database formats merged in by name, and the closing
// "ODBC Database..." entry, which is no file type.
DataFileFilter buildDataFileFilter(bool allFiles, bool withWorkfile);

// The filter text of a kind, or nothing for a number that is no filter kind.
// For kind 837 `initialIndex` (when given) becomes the "Text file" entry.
std::optional<std::string> filterTextForKind(int32_t kind, bool open, int32_t* initialIndex = nullptr);
// The code list of a data-file kind (801, 827 or 837); empty for other kinds.
std::vector<int16_t> dataFileCodes(int32_t kind);

// The file type (filetype:: codes) of entry `index` of a data-file kind; the
// dataset format id, or -1, goes to datasetFormat. 17 (nothing chosen) below
// index 1; 0 for other kinds and for entries that name no file type.
int32_t filterIndexToFileType(int32_t kind, int32_t index, int32_t* datasetFormat);
// The 1-based entry of a data-file kind that a command's options name
// ("type=", "t=" or the type letters); 1 when they name nothing listed, 0
// when they name a dataset without a file.
int32_t fileTypeToFilterIndex(int32_t kind, std::span<const vstring> options);

// The name after the user switched the dialog from the type of
// `previousPatterns` to the type of `newPatterns`: the extension of the old
// type (or the name's own, when the old type was "all files") is replaced by
// the new type's, or the new one appended; a new "all files" type leaves the
// name alone, and an empty name stays empty.
std::string adjustNameToFilter(std::string_view name, std::string_view previousPatterns,
                               std::string_view newPatterns);

// The default extension of the chosen type for a dialog that ended with one
// file: upper-cased, with its dot (".WF1"), empty for "all files" types; a
// pattern list of several patterns is returned as it stands. `path` gets the
// extension appended when it has none (and the Lotus rule: a name that is
// not .WK3 or .WKS becomes .WK1).
std::string applyChosenExtension(std::string& path, std::string_view patterns);

// What a file dialog answers once it has ended.
struct FileDialogOutcome {
  // The chosen path; several paths each in double quotes after a blank;
  // empty when cancelled or when a trailing special entry was picked.
  std::string path;
  // The 1-based type in force, negated for a special entry.
  int32_t chosenIndex = 0;
  // The default extension of the chosen type (one file only).
  std::string extension;
  // The folder of the chosen files; empty when none was chosen.
  std::string directory;
};

// The answer of a dialog over `filterText` that ended with the type
// `typeIndex` in force and the files `chosen` (full paths, none when
// cancelled). The last `specialCount` entries are no file types: picking one
// empties the answer and negates the index. With one file and `multiSelect`
// off, the chosen type's default extension is applied (applyChosenExtension).
FileDialogOutcome finishFileDialog(std::string_view filterText, int32_t typeIndex, int32_t specialCount,
                                   bool multiSelect, std::span<const std::string> chosen);

}  // namespace tamrix
