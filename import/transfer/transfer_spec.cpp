/*
 * Turns the options and command text of an import or export into a filled TransferSpec and answers
 * questions about its format. init reads the options first, then the source name, the table
 * description and last the @-clauses, because a TYPE option decides how the rest is read. Without
 * one the format comes from the name through detectTransferFormat. The predicates at the end keep
 * no state of their own and derive their answers from formatId. Parse failures are left pending as
 * the thread error.
 */
#include "import/transfer/transfer_spec.h"

#include <cctype>
#include <cstring>

#include "dataset/api/dataset_exports.h"
#include "dbengine/api/tx_dbase.h"
#include "import/services/file_type_keywords.h"
#include "lang/rpn/rpn_drivers.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_types.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (textchars::asciiUpper(a[i]) != textchars::asciiUpper(b[i]))
      return false;
  return true;
}

// Removes one pair of quotes around the whole text, and only when both ends have one. The size
// test leaves a lone quote character alone, since front and back would be the same character.
std::string unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return std::string(text.substr(1, text.size() - 2));
  return std::string(text);
}

bool isDatasetFormat(int32_t id) { return id >= transferformat::kFirstDataset && id <= transferformat::kLastDataset; }
bool isDatabaseFormat(int32_t id) { return id >= 0 && id < transferformat::kFirstDataset; }

bool hasFolderPart(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

// The tx_dbase format that recognises a file; 0 or 1 when none does.
int32_t databaseFormatOfFile(const std::string& path) { return filename_to_format(path.c_str()); }

}  // namespace

uint32_t datasetFormatAttributes(int32_t formatId) {
  const DsFormatInfo* row = isDatasetFormat(formatId) ? DsGetFormatAttr(formatId) : nullptr;
  return row != nullptr ? row->attributes : 0;
}

bool formatFromTypeWord(TransferSpec& spec, std::string_view word) {
  const int32_t id = formatIdOfTypeWord(word);
  if (id < 0) return false;
  spec.formatId = id;
  return true;
}

// Tries its evidence in a fixed order and the first answer wins: type word, known extension, the
// macw ending, the database engine, the dataset library. A type word that is not recognised does
// not fail; the name is examined next. formatId is set on every path, even when false is returned,
// so init and checkSourceName can ignore the result.
bool detectTransferFormat(TransferSpec& spec, std::string_view name, std::string_view typeWord) {
  if (!typeWord.empty() && formatFromTypeWord(spec, typeWord)) return true;
  const std::string path(name);
  // The dot counts only after the last folder separator. In data.v1/file the dot is at 4 and the
  // slash at 7, so the extension is empty; data/GDP.WF1 gives .wf1, lower-cased to match the table
  // below.
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("/\\");
  const std::string extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? asciiLowerCopy(path.substr(dot)) : "";
  struct Row {
    const char* extension;
    int32_t id;
  };
  static constexpr Row kNative[] = {
      {".wf1", transferformat::kWorkfile},    {".wf", transferformat::kOldWorkfile},
      {".mac", transferformat::kMacWorkfile}, {".wf2", transferformat::kWorkfile2},
      {".prg", transferformat::kProgram},     {".tdb", TX_FORMAT_ID_NATIVE}};
  for (const Row& row : kNative) {
    if (extension == row.extension) {
      spec.formatId = row.id;
      return true;
    }
  }
  if (path.size() >= 4 && equalsNoCase(std::string_view(path).substr(path.size() - 4), "macw")) {
    spec.formatId = transferformat::kMacWorkfile;
    return true;
  }
  if (path.find('<') == std::string::npos) {
    const int32_t database = databaseFormatOfFile(path);
    if (database != 0 && database != TX_FORMAT_ID_NATIVE) {
      // The engine's own workfile format reads as an old workfile.
      spec.formatId = database == TX_FORMAT_ID_WORKFILE ? transferformat::kOldWorkfile : database;
      return true;
    }
  }
  int id = transferformat::kText;
  if (DsFormatFromFilename(&id, path.c_str()) == 1) {
    spec.formatId = id;
    return true;
  }
  spec.formatId = transferformat::kText;
  return false;
}

void TransferSpec::reset() { *this = TransferSpec(); }

// The rows come from import_clauses.def through the CLAUSE macro. init uses the returned code as
// an index into its table of target strings, so a new code needs a slot there too.
int32_t TransferSpec::clauseCode(std::string_view word) {
  static constexpr struct {
    const char* word;
    int32_t code;
  } kClauses[] = {
#define CLAUSE(word, code) {word, clause::code},
#include "import/transfer/import_clauses.def"
  };
  for (const auto& row : kClauses)
    if (equalsNoCase(word, row.word)) return row.code;
  return -1;
}

bool TransferSpec::init(const vstring& text, std::span<const vstring> options) {
  reset();
  for (const vstring& option : options) {
    const std::string_view raw = option.view();
    if (raw.empty()) continue;
    const size_t eq = raw.find('=');
    if (eq == std::string_view::npos) {
      const std::string word = asciiUpperCopy(raw);
      if (word == "MAPVAL") mapValues = 1;
      else if (word == "NOMAPVAL") mapValues = 0;
      else if (word == "NOID") writeIds = false;
      continue;
    }
    const std::string key = asciiUpperCopy(raw.substr(0, eq));
    const std::string value = unquoted(raw.substr(eq + 1));
    if (key == "TYPE") {
      (void)formatFromTypeWord(*this, value);
    } else if (key == "MODE") {
      if (asciiUpperCopy(value) == "CREATE") overwriteAll = 0;
    } else if (key == "S" || key == "SERVER") {
      server = value;
    } else if (key == "U" || key == "USERNAME") {
      user = value;
    } else if (key == "P" || key == "PASSWORD") {
      password = value;
    } else if (key == "TIMEOUT") {
      // The value is evaluated as an expression, so the evaluation and the conversion to an
      // integer can each leave an error pending. An NA result keeps the defaults of 10 and 30;
      // TIMEOUT=20 sets both fields to 20.
      const double seconds = evaluateTextNumber(vstring(value.c_str()));
      if (threadErrorPending()) return false;
      if (!isNA(seconds)) {
        const int32_t whole = integerOfValue(seconds);
        if (threadErrorPending()) return false;
        timeoutA = timeoutB = whole;
      }
    } else if (key == "WF") {
      wfName = "\"" + unquoted(value) + "\"";
    } else if (key == "PAGE") {
      pageName = value;
    }
    // MAPTYPE is accepted; only the write sheet chooses another form.
  }

  command tokens(text);
  name = unquoted(tokens.nextToken().view());
  if (threadErrorPending()) return false;
  // A format set by TYPE is kept. Since detection falls back to text, the format can stay unknown
  // past this line only when the name is empty.
  if (formatId == transferformat::kUnknown && !name.empty()) (void)detectTransferFormat(*this, name, "");
  if (formatId != transferformat::kUnknown) {
    if (isFileSource() && !name.empty() && !hasFolderPart(name) && name.find('<') == std::string::npos &&
        !globalSettings().defaultDataFolder.empty())
      name = globalSettings().defaultDataFolder + "/" + name;
    // For formats with tables, the words up to the first one beginning with '@' form the table
    // description, joined by single spaces. For other formats they are left to the clause loop,
    // which rejects a first word without '@'.
    if (hasTablePart() || hasManyTables()) {
      std::string joined;
      while (!tokens.atEnd()) {
        // The position is saved because a clause word can be recognised only after it has been
        // taken. Restoring it hands the word to the clause loop.
        const int32_t before = tokens.readPosition();
        const std::string token(tokens.nextToken().view());
        if (token.empty()) break;
        if (token[0] == '@') {
          tokens.setReadPosition(before);
          break;
        }
        if (!joined.empty()) joined += ' ';
        joined += token;
      }
      if (threadErrorPending()) return false;
      table = unquoted(joined);
      if (table.empty()) table = kDefaultTable;
    }
  }

  // The clauses.
  bool first = true;
  std::string* current = nullptr;
  bool wholeUpper = false;
  while (!tokens.atEnd()) {
    const std::string raw(tokens.nextToken().view());
    if (threadErrorPending()) return false;
    if (raw.empty() && !tokens.atEnd()) {
      // A lone "@" ends the token before it and is never read as one.
      threadErrorSetWithTexts(errorcode::kSyntax, vstring(), vstring(": '@' is not a valid @-keyword"));
      return false;
    }
    const std::string token = unquoted(raw);
    if (token.empty() && tokens.atEnd()) break;
    if (first) {
      first = false;
      if (token.empty() || token[0] != '@') {
        threadErrorSetWithTexts(errorcode::kSyntax, vstring(),
                                vstring((": '" + token + "' is not a valid @-keyword").c_str()));
        return false;
      }
    }
    const int32_t code = clauseCode(token);
    if (code >= 0) {
      anyClause = true;
      if (code == clause::kSmpl) sampleGiven = true;
      if (code == clause::kAppend) appendGiven = true;
      if (code == clause::kId || code == clause::kDestId) idGiven = true;
      // Other clauses may be repeated, and their words accumulate in the same string. A second row
      // filter is refused once the first has text, since the two conditions would run together
      // into one expression.
      if (code == clause::kSelectIf && !selectIf.empty()) {
        threadErrorSetWithTexts(errorcode::kSyntax, vstring(),
                                vstring(": expression contains multiple @SELECTIF statements"));
        return false;
      }
      // Indexed by clause code, so the order must follow the constants of namespace clause. The
      // null slot holds the place of 8, which has no constant.
      std::string* targets[] = {&keep, &drop,       &keepMaps, &dropMaps, &selectIf, &sampleText, &id,
                                &destId, nullptr,   &append,   &rename,   &genr,     &freq};
      current = targets[code];
      // Codes up to kDropMap are the four pattern lists, which are upper-cased whole; later
      // clauses go through asciiUpperOutsideQuotes. After a keep clause the words gdp and m1 leave
      // "GDP M1 " with its trailing space.
      wholeUpper = code <= clause::kDropMap;
      continue;
    }
    if (current == nullptr) continue;
    *current += wholeUpper ? asciiUpperCopy(token) : asciiUpperOutsideQuotes(token);
    *current += ' ';
  }
  if (keep.empty()) keep = "*";
  if (sampleText.empty()) sampleText = "@all";
  return true;
}

// Returns at once when an error is pending, so the first error is kept. A known format that is not
// a file needs no name here. init has already detected the format of any name it read, so the last
// step matters for a spec whose name was set otherwise.
void TransferSpec::checkSourceName() {
  if (threadErrorPending()) return;
  if (formatId != transferformat::kUnknown && !isFileSource()) return;
  if (name.empty()) {
    threadErrorSetWithTexts(errorcode::kUnableToOpen, vstring(), vstring("with illegal name ''"));
    ui::clearStatusText();
    return;
  }
  if (formatId == transferformat::kUnknown) (void)detectTransferFormat(*this, name, "");
}

// Ids outside both ranges, and database formats without a row in the engine's table, count as
// files. init may therefore put the default data folder before their names.
bool TransferSpec::isFileSource() const {
  if (isDatasetFormat(formatId)) return (datasetFormatAttributes(formatId) & DS_FORMAT_IS_FILE) != 0;
  if (isDatabaseFormat(formatId)) {
    const tx_format_entry* row = get_format_attributes(formatId);
    return row == nullptr || row->kind == TX_FORMAT_KIND_FILE || row->kind == TX_FORMAT_KIND_LINK;
  }
  return true;
}

bool TransferSpec::isImportable() const {
  if (isDatasetFormat(formatId)) return true;
  switch (formatId) {
    case transferformat::kOldWorkfile:
    case transferformat::kWorkfile:
    case transferformat::kMacWorkfile:
    case transferformat::kWorkfile2:
    case TX_FORMAT_ID_TSD:
    case TX_FORMAT_ID_RATS:
    case TX_FORMAT_ID_GIVEWIN:
    case TX_FORMAT_ID_TSP_PORTABLE:
    case TX_FORMAT_ID_DDS: return true;
    default: return false;
  }
}

bool TransferSpec::hasTablePart() const {
  if (isDatasetFormat(formatId)) return (datasetFormatAttributes(formatId) & DS_FORMAT_NAMED_TABLES) != 0;
  return formatId == transferformat::kWorkfile;
}

// Needs no range test of its own, because datasetFormatAttributes gives 0 for ids outside the
// dataset range and the mask then yields false.
bool TransferSpec::hasManyTables() const {
  return (datasetFormatAttributes(formatId) & (DS_FORMAT_DATABASE | DS_FORMAT_RANGE_TABLES)) != 0;
}

bool TransferSpec::isDatabaseSource() const {
  return (datasetFormatAttributes(formatId) & DS_FORMAT_DATABASE) != 0;
}

bool TransferSpec::isDividedByWizard() const {
  switch (formatId) {
    case DS_FORMAT_TEXT:
    case DS_FORMAT_BINARY:
    case DS_FORMAT_EXCEL:
    case DS_FORMAT_HTML:
    case DS_FORMAT_LOTUS:
    case DS_FORMAT_EXCEL_XML: return true;
    default: return false;
  }
}

// The tests run from special to general. Ids from kNativeFileOffset up carry the file type itself,
// so the offset plus 3 gives type 3. ODBC and text are tested before the dataset range so that
// they keep their own types, and an id that matches no case ends as kOtherDatabase.
int32_t TransferSpec::nativeFileType() const {
  if (formatId >= transferformat::kNativeFileOffset) return formatId - transferformat::kNativeFileOffset;
  if (formatId == transferformat::kOdbc) return filetype::kDatasetFromDialog;
  if (formatId == transferformat::kText) return filetype::kText;
  if (formatId == transferformat::kUnknown) return filetype::kNone;
  if (isDatasetFormat(formatId)) return filetype::kDataset;
  switch (formatId) {
    case TX_FORMAT_ID_NATIVE: return filetype::kNativeDatabase;
    case TX_FORMAT_ID_TSD: return filetype::kTsd;
    case TX_FORMAT_ID_RATS: return filetype::kRats;
    case TX_FORMAT_ID_RATS_PORTABLE: return filetype::kRatsPortable;
    case TX_FORMAT_ID_GIVEWIN: return filetype::kGiveWin;
    case TX_FORMAT_ID_TSP_PORTABLE: return filetype::kTspPortable;
    default: return filetype::kOtherDatabase;
  }
}

}  // namespace tamrix
