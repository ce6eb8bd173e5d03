/*
 * Builds the filter texts of file dialogs and turns a dialog's answer into a file type, a path and
 * an extension. For the data-file kinds, buildDataFileFilter makes the text and a code list side
 * by side, code n - 1 belonging to entry n. Index and file type are translated into each other by
 * rebuilding that list with the same flags, so the order of entries must come out the same each
 * time. The database kinds are built from the engine's list and other kinds are looked up in a
 * resource table. The name rules at the end work on the pattern lists alone.
 */
#include "runtime/files/file_filters.h"

#include <algorithm>
#include <cctype>

#include "platform/text/code_page.h"
#include "runtime/files/file_format_lookups.h"
#include "runtime/files/file_names.h"
#include "runtime/files/file_types.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"

namespace tamrix::resources {
extern const char kFileFilterText[];
}

namespace tamrix {
namespace {

// Database formats merged into the data-file filters, in this order.
constexpr int32_t kMergedDatabaseFormats[] = {4, 7, 5, 6, 8};
constexpr std::string_view kOldProductName = "Brenlock";
// The two separators give the entry an empty pattern list, so that it still counts as a full
// entry.
constexpr std::string_view kOdbcEntry = "ODBC Database...||";

std::string lowerText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(platform::lowerCase1252(static_cast<unsigned char>(c)));
  return lower;
}

std::string upperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(platform::upperCase1252(static_cast<unsigned char>(c)));
  return upper;
}

// Orders two texts with case ignored, as the format lists are sorted.
int compareNoCase(std::string_view a, std::string_view b) { return lowerText(a).compare(lowerText(b)); }

// The size test comes first because the start of the substring would otherwise wrap below zero. An
// empty ending matches every text.
bool endsWithNoCase(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() && compareNoCase(text.substr(text.size() - ending.size()), ending) == 0;
}

// Text and codes grow together here. An entry must bring exactly two "|", one after each field;
// with more or fewer, the later codes would no longer stand at the position of their entries.
void addEntry(DataFileFilter& filter, std::string_view entry, int16_t code) {
  filter.text += entry;
  filter.codes.push_back(code);
}

// "*." and the format's extensions, "; *." between them.
std::string databasePatterns(const DatabaseFormatEntry& format) {
  // Format 7 uses its default extension even when it has a list. Each comma of a list starts a new
  // pattern: "db,dbf" gives "*.db; *.dbf".
  const std::string& list =
      format.extensionList.empty() || format.id == 7 ? format.defaultExtension : format.extensionList;
  std::string patterns = "*.";
  for (const char c : list) patterns += c == ',' ? std::string("; *.") : std::string(1, c);
  return patterns;
}

// The patterns appear twice, once in brackets for the user to read and once as the field the
// dialog filters by. The code is 1000 plus the format id, so format 5 gets 1005.
void addDatabaseEntry(DataFileFilter& filter, const DatabaseFormatEntry& format, std::string_view suffix) {
  const std::string patterns = databasePatterns(format);
  addEntry(filter, format.name + std::string(suffix) + " (" + patterns + ")|" + patterns + "|",
           static_cast<int16_t>(datafilecode::kFirstDatabaseFormat + format.id));
}

void addOldProductEntries(DataFileFilter& filter, bool allFiles) {
  addEntry(filter, std::string(kOldProductName) + " Workfile (*.wf)|*.wf|", datafilecode::kOldWorkfile);
  const std::string patterns = allFiles ? "*.*?" : "*.mac";
  addEntry(filter, std::string(kOldProductName) + " Mac Workfile (" + patterns + ")|" + patterns + "|",
           datafilecode::kOldMacintoshWorkfile);
}

// A format must be a file and not be barred from dialogs. A read-only one passes only with
// allFiles, the flag of the filter for opening.
bool offeredInDialogs(const DatasetFormatRow& row, bool allFiles) {
  if ((row.attributes & kDatasetFormatIsFile) == 0) return false;
  if ((row.attributes & kDatasetFormatNotInDialogs) != 0) return false;
  return allFiles || (row.attributes & kDatasetFormatReadOnly) == 0;
}

// Kinds 818 and 825: the database formats of the engine's list that can be
// opened or saved, each once per extension, after one entry for them all.
std::string buildDatabaseFilter(int32_t kind, bool open) {
  std::string entries;
  std::string combined;
  for (int32_t index = 0;; ++index) {
    const int32_t id = databaseFormatIdAt(index);
    // Id 0 ends the engine's list; an id without an entry or without a default extension is just
    // passed over.
    if (id == 0) break;
    const std::optional<DatabaseFormatEntry> format = databaseFormatEntry(id);
    if (!format || format->defaultExtension.empty()) continue;
    const bool writeOnly = (format->flags & kDatabaseFormatWriteOnly) != 0;
    const bool writable = (format->flags & kDatabaseFormatWritable) != 0;
    if (open && writeOnly) continue;
    // A write-only format may lack the writable flag, so either flag is enough for saving.
    if (!open && !writable && !writeOnly) continue;
    // Kind 818 leaves out each format whose description contains "file" in any case, so rewording
    // a description can change what this dialog offers.
    if (kind == kDatabasesAndLinks && lowerText(format->description).find("file") != std::string::npos)
      continue;
    const std::string shown = "(*." + format->defaultExtension + ")";
    // The closing bracket keeps the search exact: "(*.db)" is not found inside "(*.dbf)". When two
    // formats share an extension, the first in the list is shown.
    if (entries.find(shown) != std::string::npos) continue;
    if (!entries.empty()) entries += '|';
    entries += format->description + " " + shown + "|*." + format->defaultExtension;
    if (!combined.empty()) combined += ';';
    combined += "*." + format->defaultExtension;
  }
  // Formats A (adb) and B (bdb) give "All Databases|*.adb;*.bdb|A (*.adb)|*.adb|B (*.bdb)|*.bdb|".
  // The entries are joined without a last separator, which is added here.
  return "All Databases|" + combined + "|" + entries + "|";
}

std::optional<std::string> resourceFilterText(int32_t kind) {
  const std::string_view table = resources::kFileFilterText;
  // Each row of the table is a kind, a tab and the filter text. The tab belongs to the key, so
  // that 80 does not match the row of 800.
  const std::string key = std::to_string(kind) + "\t";
  size_t at = 0;
  while (at < table.size()) {
    size_t end = table.find('\n', at);
    // The last row may lack a line end; it then runs to the end of the table.
    if (end == std::string_view::npos) end = table.size();
    const std::string_view line = table.substr(at, end - at);
    if (line.starts_with(key)) return std::string(line.substr(key.size()));
    at = end + 1;
  }
  return std::nullopt;
}

// The extension a pattern names for the name rules: after a leading "*"
// and ".", the run of letters and digits; `all` for a "*" there.
struct PatternExtension {
  bool all = false;
  std::string extension;
};

// "*.wf1" gives "wf1" and "*.*" sets all. Of a list such as "*.csv;*.txt" just "csv" is taken,
// since the run stops at the ";".
PatternExtension patternExtension(std::string_view patterns) {
  size_t at = 0;
  if (at < patterns.size() && patterns[at] == '*') ++at;
  if (at < patterns.size() && patterns[at] == '.') ++at;
  PatternExtension result;
  if (at < patterns.size() && patterns[at] == '*') {
    result.all = true;
    return result;
  }
  // isalnum is undefined for negative values other than EOF, so the byte is made unsigned first.
  while (at < patterns.size() && std::isalnum(static_cast<unsigned char>(patterns[at])) != 0) {
    result.extension += patterns[at++];
  }
  return result;
}

std::string extensionOf(std::string_view name) {
  vstring text;
  text.assignView(name);
  return std::string(getFileExtension(text).view());
}

}  // namespace

std::vector<FilterEntry> splitFilterText(std::string_view text) {
  std::vector<FilterEntry> entries;
  if (text.empty()) return entries;
  const char separator = text.back();
  std::vector<std::string_view> fields;
  size_t start = 0;
  // A field counts only once its separator is reached. "A|*.a|B|" yields three fields, and the
  // pairing loop below makes one entry of them and drops B.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != separator) continue;
    fields.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    entries.push_back({std::string(fields[i]), std::string(fields[i + 1])});
  }
  return entries;
}

std::string filterPatternAt(std::string_view text, int32_t index) {
  const std::vector<FilterEntry> entries = splitFilterText(text);
  // An index below 1 is turned away before the cast, which would make a negative one a huge
  // number.
  if (index < 1 || static_cast<size_t>(index) > entries.size()) return {};
  return entries[static_cast<size_t>(index) - 1].patterns;
}

DataFileFilter buildDataFileFilter(bool allFiles, bool withWorkfile) {
  DataFileFilter filter;
  filter.codes.reserve(200);
  if (allFiles) addEntry(filter, "All files (*.*)|*.*|", datafilecode::kAllFiles);
  if (withWorkfile) addEntry(filter, "Tamrix Workfile (*.wf1)|*.wf1|", datafilecode::kWorkfile);

  std::vector<DatasetFormatRow> datasets;
  const int32_t count = datasetFormatCount();
  for (int32_t i = 0; i < count; ++i) {
    if (std::optional<DatasetFormatRow> row = datasetFormatAt(i)) datasets.push_back(std::move(*row));
  }
  // A stable sort leaves formats with equal descriptions in table order, so their positions, and
  // with them the codes, are the same on each build.
  std::stable_sort(datasets.begin(), datasets.end(),
                   [](const DatasetFormatRow& a, const DatasetFormatRow& b) {
                     return compareNoCase(a.description, b.description) < 0;
                   });

  std::vector<DatabaseFormatEntry> databases;
  // A format the engine does not know is left out. The rest keep the order of the id list and are
  // not sorted by name, so in the merge a late name holds back those behind it.
  for (const int32_t id : kMergedDatabaseFormats) {
    if (std::optional<DatabaseFormatEntry> entry = databaseFormatEntry(id))
      databases.push_back(std::move(*entry));
  }

  size_t nextDatabase = 0;
  bool oldProductWritten = false;
  const auto writeDatabase = [&](const DatabaseFormatEntry& format, std::string_view suffix) {
    // The two old workfile entries go in just before the first database whose name sorts after the
    // old product's. They are considered only while a database is being written, and the flag
    // keeps them from being added twice.
    if (withWorkfile && !oldProductWritten && compareNoCase(format.name, kOldProductName) > 0) {
      addOldProductEntries(filter, allFiles);
      oldProductWritten = true;
    }
    addDatabaseEntry(filter, format, suffix);
  };
  for (const DatasetFormatRow& dataset : datasets) {
    // Databases up to and including the dataset's description go first, so on an equal name the
    // database precedes the dataset.
    while (nextDatabase < databases.size() &&
           compareNoCase(databases[nextDatabase].name, dataset.description) <= 0) {
      writeDatabase(databases[nextDatabase++], allFiles ? " - as workfile" : "");
    }
    // This test follows the merge, so a dataset that is not offered still decides whether a
    // database is written by the loop above or by the closing loop, whose suffix is spelled with a
    // capital W.
    if (!offeredInDialogs(dataset, allFiles)) continue;
    addEntry(filter, dataset.description + " (" + dataset.filter + ")|" + dataset.filter + "|",
             static_cast<int16_t>(datafilecode::kFirstDatasetFormat + dataset.id));
  }
  while (nextDatabase < databases.size()) {
    writeDatabase(databases[nextDatabase++], allFiles ? " - as Workfile" : "");
  }
  // Added after the merge so that it stays last: finishFileDialog finds special entries by
  // counting from the end.
  addEntry(filter, kOdbcEntry, datafilecode::kOdbc);
  return filter;
}

std::optional<std::string> filterTextForKind(int32_t kind, bool open, int32_t* initialIndex) {
  if (kind == kDataFilesToOpen || kind == kDataFilesToSave || kind == kDataFilesToExport) {
    std::string text = buildDataFileFilter(kind == kDataFilesToOpen, kind != kDataFilesToExport).text;
    if (kind == kDataFilesToExport && initialIndex != nullptr) {
      const size_t at = text.find("Text file");
      if (at != std::string::npos) {
        // Each entry before the match holds two separators. With "Text file" opening the third
        // entry there are 4 before it, and 4 / 2 + 1 = 3. If the text is not found, the caller's
        // index is left as it was.
        const auto separators = std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(at), '|');
        *initialIndex = static_cast<int32_t>(separators / 2 + 1);
      }
    }
    return text;
  }
  if (kind == kDatabasesAndLinks || kind == kAllDatabases) return buildDatabaseFilter(kind, open);
  return resourceFilterText(kind);
}

// The flags must match those filterTextForKind passes for the same kind; otherwise an index picked
// in the dialog would select the code of another entry.
std::vector<int16_t> dataFileCodes(int32_t kind) {
  if (kind == kDataFilesToOpen) return buildDataFileFilter(true, true).codes;
  if (kind == kDataFilesToSave) return buildDataFileFilter(false, true).codes;
  if (kind == kDataFilesToExport) return buildDataFileFilter(false, false).codes;
  return {};
}

int32_t filterIndexToFileType(int32_t kind, int32_t index, int32_t* datasetFormat) {
  if (datasetFormat != nullptr) *datasetFormat = -1;
  const std::vector<int16_t> codes = dataFileCodes(kind);
  if (codes.empty()) return 0;
  // Tested after the kind, so a kind without codes gives 0 even for an index below 1.
  if (index < 1) return filetype::kDatasetFromDialog;
  if (static_cast<size_t>(index) > codes.size()) return 0;
  // For kind 801, index 1 has code 32000 and gives a dataset with format -1, while index 2 has
  // code 3000 and gives a workfile.
  const int16_t code = codes[static_cast<size_t>(index) - 1];
  switch (code) {
    case datafilecode::kAllFiles: return filetype::kDataset;
    case datafilecode::kWorkfile: return filetype::kWorkfile;
    case datafilecode::kOldWorkfile: return filetype::kOldWorkfile;
    case datafilecode::kOldMacintoshWorkfile: return filetype::kMacintoshWorkfile;
    case datafilecode::kFirstDatabaseFormat + kNativeDatabaseFormat: return filetype::kNativeDatabase;
    case datafilecode::kFirstDatabaseFormat + kRatsDatabaseFormat: return filetype::kRats;
    case datafilecode::kFirstDatabaseFormat + kRatsPortableDatabaseFormat: return filetype::kRatsPortable;
    case datafilecode::kFirstDatabaseFormat + kTsdDatabaseFormat: return filetype::kTsd;
    case datafilecode::kFirstDatabaseFormat + kTspPortableDatabaseFormat: return filetype::kTspPortable;
    case datafilecode::kFirstDatabaseFormat + kGiveWinDatabaseFormat: return filetype::kGiveWin;
    default: break;
  }
  // Database codes not named in the switch share one file type, so the format id is lost here.
  // Dataset codes keep theirs: 2007 hands back format 7.
  if (code >= datafilecode::kFirstDatabaseFormat && code < datafilecode::kFirstDatasetFormat) {
    return filetype::kOtherDatabase;
  }
  if (code >= datafilecode::kFirstDatasetFormat && code < datafilecode::kWorkfile) {
    if (datasetFormat != nullptr) *datasetFormat = code - datafilecode::kFirstDatasetFormat;
    return filetype::kDataset;
  }
  // The ODBC entry, code 0, ends here.
  return 0;
}

int32_t fileTypeToFilterIndex(int32_t kind, std::span<const vstring> options) {
  if (options.empty()) return 1;
  int32_t datasetFormat = -1;
  // The name passed is empty, so the type has to come from the options.
  const int32_t type = fileTypeFromName(&datasetFormat, vstring(), true, options, nullptr);
  int32_t code = 0;
  switch (type) {
    case filetype::kDatasetFromDialog: return 0;
    case filetype::kDataset:
      // A dataset whose format is not known has no entry of its own to look for.
      if (datasetFormat == -1) return 1;
      code = datafilecode::kFirstDatasetFormat + datasetFormat;
      break;
    case filetype::kOldWorkfile: code = datafilecode::kOldWorkfile; break;
    case filetype::kWorkfile: code = datafilecode::kWorkfile; break;
    case filetype::kMacintoshWorkfile: code = datafilecode::kOldMacintoshWorkfile; break;
    case filetype::kNativeDatabase: code = datafilecode::kFirstDatabaseFormat + kNativeDatabaseFormat; break;
    case filetype::kRats: code = datafilecode::kFirstDatabaseFormat + kRatsDatabaseFormat; break;
    case filetype::kRatsPortable:
      code = datafilecode::kFirstDatabaseFormat + kRatsPortableDatabaseFormat;
      break;
    case filetype::kTsd: code = datafilecode::kFirstDatabaseFormat + kTsdDatabaseFormat; break;
    case filetype::kTspPortable:
      code = datafilecode::kFirstDatabaseFormat + kTspPortableDatabaseFormat;
      break;
    case filetype::kGiveWin: code = datafilecode::kFirstDatabaseFormat + kGiveWinDatabaseFormat; break;
    default:
      // Without a recognised type, the FOREIGN option asks for the "All files" entry, and
      // otherwise the workfile entry is sought.
      code = hasOptionWord(options, "FOREIGN") ? datafilecode::kAllFiles : datafilecode::kWorkfile;
      break;
  }
  const std::vector<int16_t> codes = dataFileCodes(kind);
  const auto found = std::find(codes.begin(), codes.end(), code);
  // A code the kind does not list falls back to the first entry: "All files" is missing from the
  // save and export lists, so FOREIGN gives 1 there.
  return found == codes.end() ? 1 : static_cast<int32_t>(found - codes.begin()) + 1;
}

std::string adjustNameToFilter(std::string_view name, std::string_view previousPatterns,
                               std::string_view newPatterns) {
  PatternExtension previous = patternExtension(previousPatterns);
  const PatternExtension next = patternExtension(newPatterns);
  std::string adjusted(name);
  if (next.all) return adjusted;
  if (previous.all && adjusted.size() > 1) {
    const size_t dot = adjusted.rfind('.');
    // Up to three characters after the last dot count as the name's own extension, and a dot at
    // the very start does not. Leaving "*.*" for "*.wf1", "data.csv" becomes "data.wf1", but
    // "data.2020" becomes "data.2020.wf1".
    if (dot != std::string::npos && dot > 0 && adjusted.size() - dot - 1 <= 3) {
      previous.extension = adjusted.substr(dot + 1);
    }
  }
  if (adjusted.empty()) return adjusted;
  const size_t n = previous.extension.size();
  // The old extension is cut off but its dot kept: "sales.CSV" going from "*.csv" to "*.wf1"
  // shrinks to "sales." and then gets "wf1". With no old extension n is 0, and a name that already
  // ends in a dot gets no second one.
  if (adjusted.size() > n && endsWithNoCase(adjusted, previous.extension) &&
      adjusted[adjusted.size() - n - 1] == '.') {
    adjusted.resize(adjusted.size() - n);
  } else {
    adjusted += '.';
  }
  adjusted += next.extension;
  return adjusted;
}

std::string applyChosenExtension(std::string& path, std::string_view patterns) {
  // Several patterns name no single extension, so the path is left alone.
  if (patterns.find(';') != std::string_view::npos) return std::string(patterns);
  std::string extension = upperText(extensionOf(patterns));
  // Under this pattern "sum" becomes "sum.wk1" and "sum.xls" becomes "sum.xls.wk1", both answering
  // ".WK1"; "sum.wk3" is kept and answers ".WK3".
  if (extension == ".WK?") {
    extension = upperText(extensionOf(path));
    if (extension != ".WK3" && extension != ".WKS") {
      extension = ".WK1";
      if (!endsWithNoCase(path, extension)) path += asciiLowerCopy(extension);
    }
    return extension;
  }
  // A pattern ending in a wildcard gives no extension to append; the path stays as it is, whatever
  // it ends in.
  if (extension.empty() || extension.back() == '*' || extension.back() == '?') return {};
  const std::string own = extensionOf(path);
  // A path that has an extension keeps it, and the answer is that one instead of the type's:
  // "day7.txt" under "*.wf1" gives ".TXT".
  if (!own.empty()) return upperText(own);
  // Appended in the case the program looks for when the name is typed again
  // ("wfopen day7" opens day7.wf1); file names keep their case.
  path += asciiLowerCopy(extension);
  return extension;
}

FileDialogOutcome finishFileDialog(std::string_view filterText, int32_t typeIndex, int32_t specialCount,
                                   bool multiSelect, std::span<const std::string> chosen) {
  FileDialogOutcome outcome;
  outcome.chosenIndex = typeIndex;
  const int32_t entries = static_cast<int32_t>(splitFilterText(filterText).size());
  // With 5 entries of which 1 is special, index 5 exceeds 4 and is answered as -5. This comes
  // before the look at the chosen files, so any that were passed are ignored.
  if (typeIndex > entries - specialCount) {
    outcome.chosenIndex = -typeIndex;
    return outcome;
  }
  // A cancelled dialog still reports the type in force, with the other fields empty.
  if (chosen.empty()) return outcome;
  const auto directoryOf = [](std::string_view path) {
    const size_t slash = path.rfind('/');
    // The closing slash stays part of the folder; a path without a slash gives an empty one.
    return std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
  };
  const auto quotedIfBlank = [](const std::string& path) {
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
  };
  // The first file's folder stands for all of them.
  outcome.directory = directoryOf(chosen.front());
  if (multiSelect) {
    // A single file is quoted only if its path holds a blank. Several are all quoted, each after a
    // blank, so the text begins with one.
    if (chosen.size() == 1) {
      outcome.path = quotedIfBlank(chosen.front());
    } else {
      for (const std::string& path : chosen) outcome.path += " \"" + path + "\"";
    }
    return outcome;
  }
  outcome.path = chosen.front();
  // The path must be set before this call, which may append the extension to it in place.
  outcome.extension = applyChosenExtension(outcome.path, filterPatternAt(filterText, typeIndex));
  return outcome;
}

}  // namespace tamrix
