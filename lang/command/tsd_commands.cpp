// TSDSTORE, TSDSAVE, TSDLOAD and TSDFETCH: series of the active page into
// TSD files, a TSD file into a new workfile, and its records merged into the
// active page.

#include "lang/command/outside_data_commands.h"

#include <string>
#include <vector>

#include "data/series/series.h"
#include "database/transfer_state.h"
#include "database/tsd_files.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Counted with the ".tsd" ending; ownFileName shortens a longer name to exactly this length.
constexpr size_t kLongFileName = 24;
// The store question: its label, its file-name edit and the answers.
constexpr int32_t kStoreLabel = 1700;
constexpr int32_t kStoreNameEdit = 1701;
// The suggested name is cut to this length before it goes into the edit.
constexpr size_t kStoreNameLength = 127;
// Answers of the store question besides ui::kAnswerCancel: kAnswerAll stores this series and ends
// the asking, kAnswerNo passes over this one series.
constexpr int32_t kAnswerAll = 160;
constexpr int32_t kAnswerNo = 7;

// True when nobody can be asked: a program runs, prompts are off or the interface cannot ask.
// fileArgument then sets an error in place of its dialog, and tsdStoreWord takes its own file
// names without a question.
bool quiet() {
  const CommandProcessorState& state = commandProcessorState();
  return state.programRunning || state.noPrompt || !ui::canAskUser();
}

// Reads a copy of the text, so the caller's read position stays where it was. The case is kept as
// typed, which matters for paths.
std::vector<std::string> unquotedTokensOf(const command& text) {
  std::vector<std::string> tokens;
  command c(text);
  c.rewind();
  while (!c.atEnd()) {
    const vstring& t = c.nextToken();
    // An empty token ends the reading even when atEnd() is still false, so the loop cannot spin on
    // text that yields nothing.
    if (t.isEmpty()) break;
    std::string token(t.view());
    // The size test leaves a lone quote mark as it is, since that one character is both front and
    // back.
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') token = token.substr(1, token.size() - 2);
    tokens.push_back(token);
  }
  return tokens;
}

// The file of TSDSAVE, TSDLOAD and TSDFETCH: the first token, else the
// file dialog's answer outside programs. Empty when there is none.
vstring fileArgument(const CommandProcessor& p, bool open) {
  const std::vector<std::string> tokens = unquotedTokensOf(p.rawArguments);
  // Tokens after the first are not looked at.
  if (!tokens.empty()) return tsdFileName(tokens.front(), open);
  if (quiet()) {
    threadErrorSet(errorcode::kUnableToOpen);
    return vstring();
  }
  ui::FileDialogRequest request;
  request.kind = kTsdFiles;
  request.open = open;
  const ui::FileDialogAnswer answer = ui::runFileDialog(request);
  // A cancelled dialog sets no error here; the callers take the empty path as the sign to stop
  // quietly.
  if (answer.path.empty()) return vstring();
  return tsdFileName(answer.path, open);
}

// The store, save and fetch words call this first; tsdLoadWord does not, as it works without an
// open page.
bool needsPage() {
  if (currentPage() != nullptr) return true;
  threadErrorSet(errorcode::kNoWorkfile);
  return false;
}

// The numeric series the tokens name: series, patterns and groups' members.
std::vector<const series*> storeMembers(const std::vector<std::string>& tokens) {
  // The names are joined into one blank-separated list and matched in a single call. They are put
  // in capitals for the match, and tsdStoreWord reads the folders from the tokens again.
  std::string names;
  for (const std::string& token : tokens) {
    vstring base(token.c_str());
    (void)base.toBaseFileName();
    names += asciiUpperCopy(base.view()) + " ";
  }
  std::vector<const series*> members;
  objectList matched;
  matched.addMatchingObjects(vstring(names.c_str()), 0, false, true);
  if (threadErrorPending()) return members;
  // The cast turns a null or a non-series object into null, so both are passed over without an
  // error, as is a series of another value kind. The pointers are borrowed from the page.
  const auto add = [&members](const nobject* o) {
    const auto* s = dynamic_cast<const series*>(o);
    if (s != nullptr && s->valueKind() == typecode::kSeries) members.push_back(s);
  };
  for (int32_t i = 0; i < matched.count(); ++i) {
    const auto* o = dynamic_cast<const nobject*>(matched.at(i));
    if (const auto* group = dynamic_cast<const series_list*>(o)) {
      for (int32_t k = 0; k < group->count(); ++k) add(group->memberAt(k));
    } else {
      add(o);
    }
  }
  return members;
}

// The file of one series without the F option, in the token's folder; a
// long file name keeps its first 12 and last 11 characters.
std::string ownFileName(const std::string& directory, const std::string& name) {
  std::string file = name + ".tsd";
  // The cut takes out size - 23 characters and puts in one "-". A 30-character file name loses 7
  // from position 12 on, leaving 12 + 1 + 11 = 24; the last 11 include ".tsd", so 7 of them belong
  // to the series name.
  if (file.size() > kLongFileName) file.replace(12, file.size() - 23, "-");
  return directory + file;
}

void tsdStoreWord(CommandProcessor& p) {
  if (!needsPage()) return;
  workfile& page = *activePage();
  FileSpecification shared;
  bool oneFile = false;
  if (!p.options[0].isEmpty()) {
    if (p.options[0].view()[0] != 'F') {
      threadErrorSet(errorcode::kInvalidArgument);
      return;
    }
    // Only the first option is read: any after it is refused, not dropped.
    for (size_t i = 1; i < p.options.size(); ++i) {
      if (p.options[i].isEmpty()) continue;
      threadErrorSetWithTexts(errorcode::kUnrecognizedOption, p.options[i], vstring("TSDSTORE"));
      return;
    }
    // The raw option is read because the file name keeps its typed case. The first "=" splits it,
    // so "F=a=b" names "a=b"; "F" alone and "F=" both end in the error below.
    const std::string raw(p.rawOptions[0].view());
    const size_t equals = raw.find('=');
    const std::string name = equals == std::string::npos ? std::string() : trimmedText(raw.substr(equals + 1), BlankSet::kCSpace);
    if (name.empty()) {
      threadErrorSet(errorcode::kUnableToOpen);
      return;
    }
    if (!shared.openNamedForWrite(tsdFileName(name, false), true, true)) return;
    oneFile = true;
  }
  std::vector<std::string> tokens = unquotedTokensOf(p.rawArguments);
  if (tokens.empty()) {
    if (quiet()) return;
    // The series selected in the page's window are offered.
    objectList* selected = page.selectionList(true);
    const vstring offered(selected != nullptr ? vstring(selected->seriesNamesText(150, false, false)) : vstring());
    // Anything but 1 means no list was given: the error is cleared and the command ends quietly.
    // Otherwise the answer is read from p.arguments, not from rawArguments.
    if (p.promptForArgument("SeriesList", 0, offered, nullptr) != 1) {
      threadErrorClear();
      return;
    }
    tokens = unquotedTokensOf(p.arguments);
  }
  const std::vector<const series*> members = storeMembers(tokens);
  bool all = false;
  for (size_t i = 0; i < members.size() && !threadErrorPending(); ++i) {
    const std::string directory =
        i < tokens.size() ? std::string(getFileDirectory(vstring(tokens[i].c_str())).view()) : std::string();
    const std::string name = directory + asciiUpperCopy(members[i]->name());
    // With a shared file there is no question per series. A failed record ends the loop through
    // its condition, and the file is settled after the loop.
    if (oneFile) {
      (void)writeTsdRecord(shared, *members[i], page);
      continue;
    }
    std::string file = ownFileName(directory, asciiUpperCopy(members[i]->name()));
    if (!all && !quiet()) {
      ui::DialogRequest request;
      request.templateName = "DB_StoreDB";
      request.values.setText(kStoreLabel, "Store " + name + " as:");
      request.values.setText(kStoreNameEdit, asciiLowerCopy(file).substr(0, kStoreNameLength));
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      // Cancel ends the whole command, but files written for earlier series stay.
      if (answer.button == ui::kAnswerCancel) break;
      if (answer.button == kAnswerNo) continue;
      if (answer.button == kAnswerAll) all = true;
      // The edited name keeps its case; its extension becomes ".tsd".
      const std::string edited = trimmedText(answer.values.text(kStoreNameEdit), BlankSet::kCSpace);
      // "gdp.dat" becomes "gdp.tsd"; an emptied edit falls back to the name ownFileName made.
      if (!edited.empty()) file = std::string(stripExtension(vstring(edited.c_str())).view()) + ".tsd";
    }
    FileSpecification out;
    if (!out.openNamedForWrite(vstring(resolveFilePath(vstring(file.c_str()), vstring())), true, true)) break;
    (void)writeTsdRecord(out, *members[i], page);
    // The error is tested before close(), so that a file with a failed record is discarded and the
    // remaining series are not tried.
    if (threadErrorPending()) {
      out.discard();
      break;
    }
    (void)out.close();
  }
  if (oneFile) {
    // One failed record discards the shared file with all the records before it.
    if (threadErrorPending()) {
      shared.discard();
    } else {
      (void)shared.close();
    }
  }
}

void tsdSaveWord(CommandProcessor& p) {
  if (!needsPage()) return;
  const vstring path = fileArgument(p, false);
  if (path.isEmpty()) return;
  FileSpecification file;
  if (!file.openNamedForWrite(path, true, true)) return;
  (void)writePageToTsd(file, *activePage());
  // As in tsdStoreWord, a failed write leads to discard() and never reaches close().
  if (threadErrorPending()) {
    file.discard();
    return;
  }
  (void)file.close();
}

void tsdLoadWord(CommandProcessor& p) {
  const vstring path = fileArgument(p, true);
  if (path.isEmpty()) return;
  (void)loadTsdFile(path);
}

void tsdFetchWord(CommandProcessor& p) {
  if (!needsPage()) return;
  // The options are checked before the file is asked for, so a bad one ends the command before any
  // dialog opens.
  const int16_t conversion = parseConversionOption(optionWordsOf(p));
  if (threadErrorPending()) return;
  const vstring path = fileArgument(p, true);
  if (path.isEmpty()) return;
  (void)mergeTsdFile(path, conversion);
}

}  // namespace

// Quotes have no meaning here, and runs of blanks give no empty words: "  ab", a tab and "c " give
// "ab" and "c". Empty or all-blank text gives an empty list. The words are copies and may outlive
// the text.
std::vector<std::string> blankSeparatedWords(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    const size_t begin = text.find_first_not_of(" \t", at);
    if (begin == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t", begin);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(begin, end - begin));
    at = end;
  }
  return words;
}

// Empty option slots become empty words, so each word keeps the position of its slot.
std::vector<std::string> optionWordsOf(const CommandProcessor& p) {
  std::vector<std::string> words;
  for (const vstring& option : p.options) words.emplace_back(option.view());
  return words;
}

// Returns the shared transfer state, which the caller must not delete, or null with the error
// pending. finishOutsideTransfer is its counterpart at the end of a transfer.
TransferState* startOutsideTransfer(const CommandProcessor& p) {
  // Parsed before the state is touched, so a bad option leaves the shared state as it was.
  const int16_t conversion = parseConversionOption(optionWordsOf(p));
  if (threadErrorPending()) return nullptr;
  TransferState& state = transferState();
  // The reset has to come before the fields below are set, or it would wipe them.
  state.reset();
  state.fromDatabase = true;
  state.conversionCode = conversion;
  return &state;
}

// A cancel can show in either of two fields, the mode or the current answer, so both are tested.
bool outsideTransferGoesOn(const TransferState& state) {
  return !threadErrorPending() && state.mode != transfer::kCancelled && state.currentAnswer != transfer::kCancelled;
}

void finishOutsideTransfer(TransferState& state) {
  // The state is shared, so a mode such as kCancelled must not stay behind for the next transfer.
  state.mode = transfer::kOrdinary;
  if (!threadErrorPending()) state.reportFailures();
  // The error is tested again because reporting the failures may itself set one; the page is
  // marked for an update only when none is pending.
  workfile* page = activePage();
  if (!threadErrorPending() && page != nullptr) page->setNeedsUpdate(true);
}

// The handlers have no linkage outside their unnamed namespace, so the four words work only once
// this has run.
void registerTsdCommands() {
  (void)registerCommandHandler("TSDSTORE", tsdStoreWord);
  (void)registerCommandHandler("TSDSAVE", tsdSaveWord);
  (void)registerCommandHandler("TSDLOAD", tsdLoadWord);
  (void)registerCommandHandler("TSDFETCH", tsdFetchWord);
}

}  // namespace tamrix
