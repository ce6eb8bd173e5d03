#pragma once
// The kinds of file that file commands open, load, save and run, told from a
// command's options or a file's name, and the detection that the open, load,
// save and run commands start with: it takes the file name from the command
// text, asks for one in a file dialog when none is given, and hands back the
// resolved name, its kind and the command text rebuilt around it.

#include <cstdint>
#include <span>

namespace tamrix {

class vstring;

namespace filetype {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kText = 1;
inline constexpr int32_t kOldWorkfile = 3;        // ".wf"
inline constexpr int32_t kWorkfile = 4;           // ".wf1"
inline constexpr int32_t kMacintoshWorkfile = 5;  // ".mac"
inline constexpr int32_t kProgram = 6;
inline constexpr int32_t kIndividualDbFile = 7;  // one object's ".db?" file
inline constexpr int32_t kNativeDatabase = 8;  // ".tdb"
inline constexpr int32_t kRats = 9;
inline constexpr int32_t kRatsPortable = 10;
inline constexpr int32_t kTsd = 11;
inline constexpr int32_t kTspPortable = 12;
inline constexpr int32_t kGiveWin = 13;
inline constexpr int32_t kOtherDatabase = 14;      // a database of another format
inline constexpr int32_t kWorkfile2 = 15;          // ".wf2"
inline constexpr int32_t kDataset = 16;            // a format of the dataset library
inline constexpr int32_t kDatasetFromDialog = 17;  // a dataset without a file, chosen in the dialog
}  // namespace filetype

bool isWorkfileDialogKind(int32_t dialogKind);

// The bounds of the codes of the file-type keyword table, which are the
// import side's format ids: below kFirstDatasetKeywordCode the database
// engine's format ids, from it the dataset library's, and from
// kNativeKeywordCodeOffset on the program's own files, whose file type is
// the code minus the offset.
inline constexpr int32_t kFirstDatasetKeywordCode = 100;
inline constexpr int32_t kNativeKeywordCodeOffset = 200;

// The file type of a code of the file-type keyword table.
int32_t mapTypeKeywordCode(int32_t keywordCode);

// The file type that the options ("type=" or "t=", else the letters P, A, T,
// M, D and E) or else the name denote. The dataset format goes to
// datasetFormat (-1 for none) and whether the name is a database registry
// alias to registryEntry; either may be null. Error 1660 and 0 for a "type="
// value that names no format.
int32_t fileTypeFromName(int32_t* datasetFormat, const vstring& name, bool forWorkfile,
                         std::span<const vstring> options, bool* registryEntry);
int32_t fileTypeOf(const vstring& name, bool forWorkfile, std::span<const vstring> options);
// Whether a dataset format is read from a file; false for a data source
// named otherwise (an ODBC data source, a server), whose name is no path.
bool datasetFormatIsFile(int32_t datasetFormat);

// The file of a file command. The name is the first token of the command
// text (a token that starts with "@" is none); without one, or with the
// option PROMPT, the file dialog of the kind asks for it, starting from the
// initial name, except while a program runs without PROMPT (error 465).
// Workfile dialog kinds refuse programs and databases (error 1711) and drop
// the options "type=" and "t=" after passing their format to the dialog.
// On success the name is resolved when `resolve` says it is a path, quoted
// when it holds blanks, and the command text becomes the name followed by
// the rest of the text. False on an error and on a cancelled dialog (which
// is no error); the dataset format chosen in the dialog goes to dialogResult.
[[nodiscard]] bool detectFileType(vstring& name, int32_t& type, bool& resolve, const vstring& initialName,
                                  int32_t dialogKind, int32_t* dialogResult, vstring& commandText,
                                  std::span<vstring> options);

}  // namespace tamrix
