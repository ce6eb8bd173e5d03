#pragma once
// The parsed text and options of one import or export of foreign data:
// which source or target (format, name, table, connection), what to take
// (series and value-map patterns, a row filter, a sample) and how to place
// it (identifier, frequency, append, rename and generate clauses). Its
// format id is one of transferformat's (import/services/file_type_keywords.h).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "import/services/file_type_keywords.h"

namespace tamrix {

class vstring;

// Clause codes of the @-words; -1 for any other word.
namespace clause {
inline constexpr int32_t kKeep = 0, kDrop = 1, kKeepMap = 2, kDropMap = 3, kSelectIf = 4, kSmpl = 5, kId = 6,
                         kDestId = 7, kAppend = 9, kRename = 10, kGenr = 11, kFreq = 12;
}

inline constexpr const char* kDefaultTable = "<data table>";

struct TransferSpec {
  int32_t formatId = transferformat::kUnknown;
  std::string name;
  std::string table;
  std::string server, user, password;
  int32_t timeoutA = 10, timeoutB = 30;
  int32_t overwriteAll = 1;
  std::string keep, drop, keepMaps, dropMaps, selectIf;
  std::string sampleText;
  bool sampleGiven = false;
  int32_t mapChoice = 0;
  int32_t mapType = 0;
  int32_t mapValues = 1;
  bool writeIds = true;
  std::string wfName, pageName;
  std::string id, destId;
  bool idGiven = false;
  std::string freq;
  std::string append;
  bool appendGiven = false;
  std::string rename, genr;
  bool anyClause = false;

  // Defaults, then the options and the text; false with error 14 (or the
  // evaluator's error of a TIMEOUT value) pending.
  bool init(const vstring& text, std::span<const vstring> options);
  void reset();
  static int32_t clauseCode(std::string_view word);
  // Export: the target's name must be there, and its format known.
  void checkSourceName();

  bool isFileSource() const;
  bool isImportable() const;
  bool hasTablePart() const;
  bool hasManyTables() const;
  bool isDatabaseSource() const;
  // Text, binary, spreadsheet and HTML sources, whose tables the import
  // wizard divides into columns.
  bool isDividedByWizard() const;
  int32_t nativeFileType() const;
};

// The format a "type=" word names; true when one was found.
bool formatFromTypeWord(TransferSpec& spec, std::string_view word);
// The format of a source from its type word (may be empty), else its name;
// false, with the text format, when the name tells none.
bool detectTransferFormat(TransferSpec& spec, std::string_view name, std::string_view typeWord);
// The dataset library's attribute bits of a format; 0 for an id it lacks.
uint32_t datasetFormatAttributes(int32_t formatId);

}  // namespace tamrix
