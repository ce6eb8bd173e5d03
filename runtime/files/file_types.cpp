/*
 * Decides what type of file a command names. detectFileType cuts the name off the front of the
 * command text, asks fileTypeFromName for its type or runs a file dialog, then completes the name
 * and writes it back in front of the rest of the text. fileTypeFromName goes from explicit
 * evidence to weaker: the type option, the letter options, known extensions, the database lookup
 * and the dataset library. Problems are reported through the thread's pending error; kNone by
 * itself may just mean that nothing recognized the name.
 */
#include "runtime/files/file_types.h"

#include <string>
#include <string_view>

#include "platform/ui/file_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/files/file_format_lookups.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/argument_list.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

struct ExtensionType {
  // In lower case with its dot, because fileTypeFromName lowers the name's extension and then
  // compares exactly.
  std::string_view extension;
  int32_t type;
};

// In the order they are tried.
constexpr ExtensionType kExtensionTypes[] = {
    {".mac", filetype::kMacintoshWorkfile},
    {".wf", filetype::kOldWorkfile},
    {".wf1", filetype::kWorkfile},
    {".wf2", filetype::kWorkfile2},
    {".tdb", filetype::kNativeDatabase},
    {".prg", filetype::kProgram},
    {".txt", filetype::kText},
    {".tsp", filetype::kTspPortable},
    {".rat", filetype::kRats},
    {".trl", filetype::kRatsPortable},
    {".tsd", filetype::kTsd},
    {".in7", filetype::kGiveWin},
    {".bn7", filetype::kGiveWin},
};

// Types without a case, such as kProgram and kText, give an empty view, and detectFileType then
// appends nothing to the name.
std::string_view defaultExtensionOf(int32_t type) {
  switch (type) {
    case filetype::kOldWorkfile: return ".wf";
    case filetype::kWorkfile: return ".wf1";
    case filetype::kNativeDatabase: return ".tdb";
    case filetype::kRats: return ".rat";
    case filetype::kRatsPortable: return ".trl";
    case filetype::kTsd: return ".tsd";
    case filetype::kTspPortable: return ".tsp";
    case filetype::kGiveWin: return ".in7";
    default: return {};
  }
}

// The value of "type=", else of "t=".
vstring& typeOptionValue(std::span<const vstring> options) {
  const auto n = static_cast<int32_t>(options.size());
  vstring& value = optionValue("type", options.data(), n);
  // An empty "type=" counts as not given, so "t=" still gets its turn.
  return value.isEmpty() ? optionValue("t", options.data(), n) : value;
}

// Removes the options written name=value (the name compared without case),
// closing up the rest and emptying the slots left at the end.
void removeOption(std::span<vstring> options, const char* name) {
  // kept is the next slot to fill and cannot pass i, so the remaining options keep their order:
  // removing "type" from "a=1", "type=x", "B" moves "B" to slot 1 and empties slot 2.
  size_t kept = 0;
  for (size_t i = 0; i < options.size(); ++i) {
    const bool named = options[i].findChar('=') != 0 && nameBeforeEquals(options[i]).equalsIgnoreCase(name);
    if (named) continue;
    if (kept != i) options[kept] = options[i];
    ++kept;
  }
  for (size_t i = kept; i < options.size(); ++i) options[i].clear();
}

int32_t typeFromTypeOption(const vstring& rawValue, bool forWorkfile, int32_t& datasetFormat) {
  vstring value(rawValue);
  value.lowerCaseAll();
  // The installed table has the first say; the fixed words below apply when it does not hold the
  // word or when there is no table.
  if (const std::optional<int32_t> code = fileTypeKeywordCode(value.view())) return mapTypeKeywordCode(*code);
  if (value.equalsChars("trl")) return filetype::kRatsPortable;
  if (value.equalsChars("txt")) return forWorkfile ? filetype::kDataset : filetype::kText;
  if (value.equalsChars("raw")) {
    datasetFormat = kDatasetFormatRawText;
    return filetype::kDataset;
  }
  // The error gets the value as the user wrote it, not the lowered copy.
  threadErrorSetWithTexts(errorcode::kUnrecognizedFormat, vstring(), rawValue);
  return filetype::kNone;
}

int32_t typeFromLetterOptions(std::span<const vstring> options, bool forWorkfile) {
  // The first match wins when several letters are given: P or A goes before T, then M, D and E.
  if (hasOptionWord(options, "P") || hasOptionWord(options, "A")) return filetype::kProgram;
  if (hasOptionWord(options, "T")) return forWorkfile ? filetype::kDataset : filetype::kText;
  if (hasOptionWord(options, "M")) return filetype::kMacintoshWorkfile;
  if (hasOptionWord(options, "D")) return filetype::kOldWorkfile;
  if (hasOptionWord(options, "E")) return filetype::kNativeDatabase;
  return filetype::kNone;
}

bool isSecondVariant(int32_t dialogKind) {
  return dialogKind == kDataFilesToSave || dialogKind == kDataFilesToExport;
}

// The default extension of a dataset format: its own, when it is a file
// format with one extension.
std::string datasetDefaultExtension(int32_t datasetFormat, int32_t dialogKind, bool& resolve) {
  const std::optional<DatasetFormatRow> row = datasetFormatRow(datasetFormat);
  resolve = datasetFormatIsFile(datasetFormat);
  // Past this return row holds a value: datasetFormatIsFile makes the same lookup and answers
  // false when there is no row.
  if (!resolve) return {};
  if ((row->attributes & kDatasetFormatNoSecondVariantDefault) != 0 && isSecondVariant(dialogKind)) return {};
  // A filter with ";" lists several patterns, as "*.xls;*.xlsx" does, so no single extension can
  // be chosen and none is added.
  if (row->extension.empty() || row->filter.find(';') != std::string::npos) return {};
  return "." + row->extension;
}

}  // namespace

bool isWorkfileDialogKind(int32_t dialogKind) {
  return dialogKind == kDataFilesToOpen || isSecondVariant(dialogKind);
}

int32_t mapTypeKeywordCode(int32_t keywordCode) {
  // Such a code is a file type with the offset added, so the subtraction gives the type back. This
  // is settled before any other test.
  if (keywordCode >= kNativeKeywordCodeOffset) return keywordCode - kNativeKeywordCodeOffset;
  switch (keywordCode) {
    case -1: return filetype::kNone;
    case kNativeDatabaseFormat: return filetype::kNativeDatabase;
    case kTsdDatabaseFormat: return filetype::kTsd;
    case kRatsDatabaseFormat: return filetype::kRats;
    case kRatsPortableDatabaseFormat: return filetype::kRatsPortable;
    case kGiveWinDatabaseFormat: return filetype::kGiveWin;
    case kTspPortableDatabaseFormat: return filetype::kTspPortable;
    case kDatasetFormatOdbcSource: return filetype::kDatasetFromDialog;
    case kDatasetFormatRawText: return filetype::kText;
    default: break;
  }
  // Codes not listed above are sorted by range from the top: a dataset format from
  // kFirstDatasetKeywordCode up, another program's database from 0 up to there, and nothing known
  // when negative.
  if (keywordCode >= kFirstDatasetKeywordCode) return filetype::kDataset;
  if (keywordCode >= 0) return filetype::kOtherDatabase;
  return filetype::kNone;
}

int32_t fileTypeFromName(int32_t* datasetFormat, const vstring& name, bool forWorkfile,
                         std::span<const vstring> options, bool* registryEntry) {
  int32_t formatSink = -1;
  int32_t& format = datasetFormat != nullptr ? *datasetFormat : formatSink;
  // Both outputs are reset before the error test, so they hold defined values on every return.
  // With a null datasetFormat the writes go to formatSink.
  format = -1;
  if (registryEntry != nullptr) *registryEntry = false;
  if (threadErrorPending()) return filetype::kNone;
  if (!options.empty()) {
    const vstring value(typeOptionValue(options));
    // A type option is final: an unknown value sets an error and gives kNone, and the name is not
    // consulted.
    if (!value.isEmpty()) return typeFromTypeOption(value, forWorkfile, format);
    if (const int32_t type = typeFromLetterOptions(options, forWorkfile); type != filetype::kNone)
      return type;
  }
  if (name.isEmpty()) return filetype::kNone;
  // Looks at the end of the whole name and needs no dot, so "datamacw" matches as well as
  // "data.macw".
  if (asciiEndsWithNoCase(name.view(), "macw")) return filetype::kMacintoshWorkfile;
  vstring extension(getFileExtension(name));
  extension.lowerCaseAll();
  for (const ExtensionType& known : kExtensionTypes) {
    // Whole extensions are compared, so ".wf1" is not caught by the earlier ".wf" row.
    if (extension.view() == known.extension) return known.type;
  }
  if (!forWorkfile) {
    const DatabaseFormatOfName database = databaseFormatOf(name.view());
    if (database.registryEntry && registryEntry != nullptr) *registryEntry = true;
    if (database.format != 0 && database.format != kNativeDatabaseFormat) return filetype::kOtherDatabase;
    // A native database is accepted here only through a registry alias; any other name of that
    // format goes on to the dataset library.
    if (database.format == kNativeDatabaseFormat && database.registryEntry) return filetype::kNativeDatabase;
  }
  const int32_t dataset = datasetFormatFromFilename(name.view());
  if (dataset >= 0) {
    format = dataset;
    return filetype::kDataset;
  }
  return filetype::kNone;
}

bool datasetFormatIsFile(int32_t datasetFormat) {
  const std::optional<DatasetFormatRow> row = datasetFormatRow(datasetFormat);
  return row.has_value() && (row->attributes & kDatasetFormatIsFile) != 0;
}

int32_t fileTypeOf(const vstring& name, bool forWorkfile, std::span<const vstring> options) {
  return fileTypeFromName(nullptr, name, forWorkfile, options, nullptr);
}

bool detectFileType(vstring& name, int32_t& type, bool& resolve, const vstring& initialName,
                    int32_t dialogKind, int32_t* dialogResult, vstring& commandText,
                    std::span<vstring> options) {
  type = filetype::kNone;
  // Cleared for registry aliases, datasets that are not files and names starting with "<"; these
  // skip the path resolution near the end.
  resolve = true;
  name.clear();
  if (threadErrorPending()) return false;

  command line(commandText);
  vstring token(line.nextToken());
  if (threadErrorPending()) return false;
  vstring rest;
  // A first token starting with "@" is not a file name, so the whole text becomes the rest and the
  // name stays empty, which leads to the dialog branch.
  if (!token.isEmpty() && token[0] == '@') {
    token.clear();
    rest.assign(trimmedCopy(commandText));
  } else {
    rest.assignView(commandText.view().substr(static_cast<size_t>(line.readPosition())));
    trimInPlace(rest);
  }
  name.assign(token.stripQuotes());

  const bool forWorkfile = isWorkfileDialogKind(dialogKind);
  const bool prompt = hasOptionWord(options, "PROMPT");
  if (!name.isEmpty() && !prompt) {
    int32_t datasetFormat = -1;
    bool registryEntry = false;
    type = fileTypeFromName(&datasetFormat, name, forWorkfile, options, &registryEntry);
    if (threadErrorPending()) return false;
    if (registryEntry) {
      resolve = false;
    } else {
      // A bare name such as "day7" that nothing recognized is taken for a workfile and so gets
      // ".wf1" below; the HISTORY option prevents this.
      if (type == filetype::kNone && getFileExtension(name).isEmpty() && !hasOptionWord(options, "HISTORY")) {
        type = filetype::kWorkfile;
      }
      std::string extension(defaultExtensionOf(type));
      // Only a format read off the name is looked up. A type option leaves datasetFormat at -1 or
      // at raw text, and a dataset then gets no extension.
      if (type == filetype::kDataset && datasetFormat != -1 && datasetFormat != kDatasetFormatRawText) {
        extension = datasetDefaultExtension(datasetFormat, dialogKind, resolve);
      }
      // The caller gets plain kDataset; the cleared resolve keeps the name from being treated as a
      // path.
      if (type == filetype::kDatasetFromDialog) {
        type = filetype::kDataset;
        resolve = false;
      }
      if (!extension.empty()) name.assign(applyDefaultExtension(name, extension.c_str()));
    }
  } else {
    // While a program runs, a missing name is an error and no dialog opens, unless the PROMPT
    // option asks for one.
    if (commandProcessorState().programRunning && !prompt) {
      threadErrorSet(errorcode::kNoFileName);
      return false;
    }
    ui::FileDialogRequest request;
    request.kind = dialogKind;
    request.variant = isSecondVariant(dialogKind) ? 1 : 0;
    request.initialName.assign(initialName.view());
    if (forWorkfile) {
      // The options choose the type shown first (FOREIGN: all files); a
      // dataset without a file shows no dialog and is the dataset choice.
      request.initialIndex = fileTypeToFilterIndex(dialogKind, options);
      // Must follow fileTypeToFilterIndex, which reads these options. Once they are gone, the
      // caller's options no longer name a type that the chosen file may not have.
      removeOption(options, "type");
      removeOption(options, "t");
    }
    const ui::FileDialogAnswer answer = ui::runFileDialog(request);
    if (dialogResult != nullptr) *dialogResult = answer.datasetFormat;
    const bool datasetChoice = answer.filterCode == ui::kFilterDatasetWithoutFile || request.initialIndex < 1;
    // An empty path means that no file was chosen, except for a dataset without a file, which has
    // no path to give. This return sets no error itself.
    if (answer.path.empty() && !datasetChoice) return false;
    name.assignView(answer.path);
    if (datasetChoice) {
      type = filetype::kDataset;
    } else if (answer.filterCode == ui::kFilterMacintoshWorkfile) {
      type = filetype::kMacintoshWorkfile;
    } else if (dialogKind == kProgramFiles) {
      type = filetype::kProgram;
      name.assign(applyDefaultExtension(name, ".prg"));
    } else if (dialogKind == kTextFilesToOpen) {
      type = filetype::kText;
    } else {
      // No options are passed, so the chosen name alone decides the type.
      type = fileTypeOf(name, forWorkfile, {});
    }
  }

  // Placed after both branches, so it covers typed names and dialog answers alike.
  if (!name.isEmpty() && name[0] == '<') resolve = false;
  if (forWorkfile &&
      (type == filetype::kProgram || type == filetype::kNativeDatabase || type == filetype::kOtherDatabase)) {
    // Raised before commandText is written, so the command text is unchanged on this error,
    // although name and type are already set.
    threadErrorSet(errorcode::kCannotOpenAsWorkfile);
    return false;
  }
  // The empty directory makes relative names land in the default directory.
  if (resolve && !name.isEmpty()) name.assign(existingFileIgnoringExtensionCase(resolveFilePath(name, vstring())));
  // Must follow the resolution, because the folder put in front may contain blanks, and precede
  // the rebuild, so that the name stays one token in the command text.
  name.quoteIfHasBlank();

  // For example, "day7 1990" taken as a workfile with the default folder "/data" becomes
  // "/data/day7.wf1 1990".
  vstring rebuilt(name);
  if (!rest.isEmpty()) {
    if (!rebuilt.isEmpty()) rebuilt.appendChar(' ');
    rebuilt.append(rest);
  }
  commandText.assign(rebuilt);
  return !threadErrorPending();
}

}  // namespace tamrix
