#include "lang/command/store_fetch_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/fetch_dialog.h"
#include "database/file_fetch.h"
#include "database/object_store.h"
#include "database/transfer_state.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/object_location.h"
#include "objects/keywords/option_words.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/compiled_expression.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/files/group_options.h"
#include "workfile/pages/link_refresh.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

bool programRunning() { return commandProcessorState().programRunning; }

// The argument tokens as typed: paths keep their case. A lone "@" among
// them is refused: they are the names and nothing else.
std::vector<std::string> tokensOf(const command& text) {
  std::vector<std::string> tokens;
  command c(text);
  c.rewind();
  while (!c.atEnd()) {
    const vstring& t = c.nextToken();
    if (t.isEmpty()) {
      if (c.refuseLoneAt()) tokens.clear();
      break;
    }
    tokens.emplace_back(t.view());
  }
  return tokens;
}

std::string unquoted(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// The database of a STORE or FETCH: none with "I", else D=value read with the
// command's other options, else the default database when one is set.
vstring databaseOption(const CommandProcessor& p) {
  if (p.hasOption("I"_option)) return vstring();
  const vstring& value = p.letterOptionValue(optionLetter("database_specification", 'D'));
  if (!value.isEmpty()) {
    std::string raw;
    for (const vstring& option : p.rawOptions) {
      const OptionParts parts = optionParts(option.view());
      if (parts.isSetting && !parts.value.empty() && isSameOptionName(parts.name, "D")) raw = std::string(parts.value);
    }
    return vstring(aliasOfDatabaseSpec(raw.empty() ? std::string(value.view()) : raw, p.rawOptions).c_str());
  }
  return defaultDatabase() != nullptr ? vstring(kDefaultDatabaseAlias) : vstring();
}

// The page of the active workfile that a name written page\name names;
// null for any other text (a name, a folder and a file, a database's).
workfile* qualifyingPage(const std::string& text) {
  const size_t slash = text.find('\\');
  if (slash == 0 || slash == std::string::npos || text.find("::") != std::string::npos ||
      text.find_first_of("/\\:", slash + 1) != std::string::npos ||
      text.find_first_of("/:", 0) < slash)
    return nullptr;
  workbook* book = activeWorkbook();
  if (book == nullptr) return nullptr;
  // A folder of that name is no error: the text is then a file's.
  ThreadErrorScope aside;
  return book->resolvePageSpec(vstring(text.substr(0, slash).c_str()), true);
}

int32_t storeModeOf(const CommandProcessor& p) {
  int32_t mode = programRunning() ? transfer::kMerge : 165;
  if (p.hasOption("O"_option) || p.hasOption("OVERWRITE"_option)) mode = transfer::kReplaceAll;
  if (p.hasOption("M"_option) || p.hasOption("MERGE"_option)) mode = transfer::kMerge;
  if (p.hasOption("P"_option) || p.hasOption("PROTECT"_option)) mode = transfer::kProtect;
  return mode;
}

void storeWord(CommandProcessor& p) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  int32_t mode = storeModeOf(p);
  const vstring commandDatabase = databaseOption(p);
  const std::vector<std::string> arguments = tokensOf(p.rawArguments);
  if (threadErrorPending()) return;
  if (arguments.empty()) {
    threadErrorSet(errorcode::kNotDefined);
    return;
  }
  DatabaseCommandScope databases;
  const GroupOptionScope groupOptions(GroupOptionScope::kStore, p.letterOptionValue(optionLetter("store", 'G')).view());
  for (const std::string& argument : arguments) {
    if (threadErrorPending() || mode == transfer::kCancelled) break;
    std::string text = unquoted(argument);
    // page\name names objects of another page of the workfile, stored as
    // the page's own: the page is the active one meanwhile.
    workfile* ownPage = qualifyingPage(text);
    SavedWorkfile saved;
    if (ownPage != nullptr) {
      text.erase(0, text.find('\\') + 1);
      (void)setActivePage(ownPage);
    }
    const size_t colons = text.find("::");
    std::string pattern;
    std::string prefix;  // the database part with "::", or a folder
    if (colons != std::string::npos) {
      pattern = text.substr(colons + 2);
      prefix = text.substr(0, colons + 2);
    } else {
      const vstring directory(getFileDirectory(vstring(text.c_str())));
      prefix = std::string(directory.view());
      pattern = text.substr(prefix.size());
      if (prefix.empty() && !commandDatabase.isEmpty()) prefix = std::string(commandDatabase.view()) + "::";
    }
    objectList matched;
    matched.addMatchingObjects(vstring(asciiUpperCopy(pattern).c_str()), 0, false, true);
    if (ownPage != nullptr && currentThreadErrorCode() == errorcode::kNotDefined) {
      // Named as written: the page's name with the pattern.
      threadErrorClear();
      threadErrorSetWithTexts(errorcode::kNotDefined, vstring(asciiUpperCopy(unquoted(argument)).c_str()),
                              vstring());
    }
    if (threadErrorPending()) break;
    for (int32_t i = 0; i < matched.count(); ++i) {
      auto* object = dynamic_cast<nobject*>(matched.at(i));
      if (object == nullptr || object->name() == nullptr) continue;
      // An extension given with a file name is kept; otherwise the class's.
      const std::string extension = colons == std::string::npos && pattern.find_first_of("*?") == std::string::npos
                                        ? std::string(getFileExtension(vstring(pattern.c_str())).view())
                                        : std::string();
      const std::string target = prefix + object->name() + extension;
      // Paced: a store of many objects would paint the line twice for each.
      ui::setStatusText(std::string("Storing ") + object->name(), false);
      const int32_t result = storeToFile(*object, vstring(target.c_str()), mode);
      ui::clearStatusText();
      if (result == transfer::kCancelled) {
        mode = transfer::kCancelled;
      } else if (result == transfer::kReplaceAll || result == transfer::kMerge || result == transfer::kProtect) {
        mode = result;
      } else {
        mode = 165;
      }
      if (threadErrorPending() || mode == transfer::kCancelled) break;
    }
  }
  (void)databases.finish();
  if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
  dropTemporaryDatabaseEntries();
}

std::vector<std::string> optionWords(const CommandProcessor& p) {
  std::vector<std::string> words;
  for (const vstring& option : p.options) words.emplace_back(option.view());
  return words;
}

// Where a fetch reads from: the command's database (none with the search
// option D, whose names go through the registry's search order), and
// whether fetched series link to their database.
struct FetchSource {
  vstring database;
  bool search = false;
  bool link = false;
};

FetchSource commandSource(const CommandProcessor& p) {
  FetchSource source;
  source.search = p.hasOption("D"_option);
  if (!source.search) source.database = databaseOption(p);
  source.link = p.hasOption("LINK"_option);
  return source;
}

// Outside a program and without a group letter the fetch dialog asks for
// the list and its source: for an empty list, for UPDATE and with "?". The
// answer replaces both; false when the user cancelled or left no names.
bool askFetch(const CommandProcessor& p, std::vector<std::string>& arguments, FetchSource& source,
              bool fromUpdate) {
  if (programRunning() || !ui::canAskUser() || !p.letterOptionValue(optionLetter("fetch", 'G')).isEmpty()) return true;
  if (!arguments.empty() && !fromUpdate && !p.hasOption("?"_option)) return true;
  FetchChoice choice;
  for (const std::string& argument : arguments) choice.objects += (choice.objects.empty() ? "" : " ") + argument;
  choice.database = std::string(source.database.view());
  choice.search = source.search;
  if (!runFetchDialog(choice)) return false;
  arguments = tokensOf(command(vstring(choice.objects.c_str())));
  source.database = vstring(choice.database.c_str());
  source.search = choice.search;
  source.link = choice.link;
  return !arguments.empty();
}

// The fetch of the listed names into the page from the source;
// UPDATE's replaces what is there (of the same type) without asking.
void fetchList(CommandProcessor& p, workfile& pageRef, const std::vector<std::string>& arguments, bool fromUpdate,
               const FetchSource& source) {
  workfile* page = &pageRef;
  const bool search = source.search;
  const vstring commandDatabase = search ? vstring() : source.database;
  const int16_t conversion = parseConversionOption(optionWords(p));
  if (threadErrorPending()) return;
  // F=text follows every name read from a database in parentheses, name(text),
  // which goes to the database with the name; a file of its own takes none.
  const std::string suffix(p.optionValue("F"_option).view());
  const auto suffixed = [&suffix](std::string name) {
    if (!suffix.empty()) name += "(" + suffix + ")";
    return vstring(asciiUpperCopy(name).c_str());
  };
  TransferState& state = transferState();
  state.reset();
  state.quietNames = programRunning() && !p.hasOption("NOTIFYILLEGAL"_option);
  state.mode = fromUpdate ? transfer::kUpdate : p.hasOption("M"_option) ? transfer::kMerge : transfer::kOrdinary;
  state.fromDatabase = true;
  state.linkFlag = source.link ? 1 : 0;
  DatabaseCommandScope databases;
  const GroupOptionScope groupOptions(GroupOptionScope::kFetch, p.letterOptionValue(optionLetter("fetch", 'G')).view());
  for (const std::string& argument : arguments) {
    if (threadErrorPending() || state.mode == transfer::kCancelled || state.currentAnswer == transfer::kCancelled)
      break;
    const std::string text = unquoted(argument);
    const size_t colons = text.find("::");
    if (colons == 0 || (colons == std::string::npos && search)) {
      // "::name", or any name without a database under the option D.
      const std::string name = colons == 0 ? text.substr(2) : text;
      (void)fetchBySearch(*page, suffixed(name), conversion);
    } else if (colons != std::string::npos) {
      (void)fetchNamed(*page, suffixed(text.substr(colons + 2)), vstring(text.substr(0, colons).c_str()), conversion);
    } else if (!commandDatabase.isEmpty()) {
      (void)fetchNamed(*page, suffixed(text), commandDatabase, conversion);
    } else {
      // A file of its own. A bare name is an object name and is upper-cased;
      // a token with a folder or an extension is a path and keeps its case.
      const vstring token(text.c_str());
      const bool path = !getFileDirectory(token).isEmpty() || !getFileExtension(token).isEmpty();
      (void)fetchFromFile(*page, path ? token : vstring(asciiUpperCopy(text).c_str()), conversion);
    }
    state.noteFailure();
  }
  (void)databases.finish();
  state.mode = transfer::kOrdinary;
  if (!threadErrorPending()) state.reportFailures();
  ui::clearStatusText();
}

void fetchWord(CommandProcessor& p) {
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  std::vector<std::string> arguments = tokensOf(p.rawArguments);
  if (threadErrorPending()) return;
  FetchSource source = commandSource(p);
  if (!askFetch(p, arguments, source, false)) return;
  if (arguments.empty()) {
    threadErrorSet(errorcode::kNotDefined);
    return;
  }
  fetchList(p, *page, arguments, false, source);
  dropTemporaryDatabaseEntries();
}

// What an object of UPDATE stands for: a series itself, a group its members
// in turn (a member that is an expression, the series it reads), a sample
// with a live condition the series of the condition, any other object
// nothing.
void addUpdateTargets(nobject& item, objectList& list) {
  if (const auto* group = dynamic_cast<const var_list*>(&item)) {
    for (int32_t j = 0; j < group->count(); ++j) {
      nobject* member = group->memberAt(j);
      if (member == nullptr) continue;
      if (member->hasName() || dynamic_cast<const series*>(member) == nullptr) {
        addUpdateTargets(*member, list);
        continue;
      }
      // An expression: the named series its text reads.
      std::unique_ptr<CompiledExpression> expression = makeCompiledExpression();
      if (expression == nullptr || !expression->compileText(group->memberText(j), exprcompile::kNoLocals)) {
        threadErrorClear();
        continue;
      }
      for (const RPNSeriesMember& read : expression->seriesReferences()) {
        if (read.object != nullptr && read.object->hasName()) addUpdateTargets(*read.object, list);
      }
    }
    return;
  }
  if (dynamic_cast<const series*>(&item) != nullptr) {
    if (item.hasName()) (void)list.insert(&item);
    return;
  }
  (void)item.addToList(list, true, false);
}

// UPDATE: the listed objects of the page (or the one the command came from)
// read again from where they were stored. Series stand for themselves, groups
// for their members, and the other objects for nothing; the series linked to
// a database are refreshed from their links, the others fetched again with
// the command's options, replacing the page's copies.
void updateWord(CommandProcessor& p) {
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  objectList named;
  if (!p.arguments.remainder().isEmpty()) {
    named.addMatchingObjects(p.arguments.remainder(), 0, false, true);
  } else if (p.contextObject != nullptr) {
    (void)named.insert(p.contextObject);
  } else {
    threadErrorSet(errorcode::kNoObjectSpecified);
    return;
  }
  if (threadErrorPending()) return;
  objectList refresh;
  std::vector<nobject*> groups;
  for (int32_t i = 0; i < named.count(); ++i) {
    auto* object = dynamic_cast<nobject*>(named.at(i));
    if (object == nullptr) continue;
    addUpdateTargets(*object, refresh);
    if (object->typeCode() == typecode::kGroup) groups.push_back(object);
  }
  std::vector<std::string> fetched;
  std::string linked;
  for (int32_t i = 0; i < refresh.count(); ++i) {
    auto* object = dynamic_cast<nobject*>(refresh.at(i));
    if (object == nullptr || object->name() == nullptr) continue;
    if (object->isDatabaseLinked()) {
      linked += (linked.empty() ? "" : " ") + std::string(object->name());
    } else {
      fetched.emplace_back(object->name());
    }
  }
  if (!fetched.empty()) {
    FetchSource source = commandSource(p);
    if (askFetch(p, fetched, source, true)) fetchList(p, *page, fetched, true, source);
  }
  if (!linked.empty() && !threadErrorPending()) {
    LinkManageOptions options;
    options.scope = 2;
    options.names = linked;
    (void)refreshLinks(*page, options);
  }
  // The groups show their members' new values.
  for (nobject* group : groups) group->touch();
  dropTemporaryDatabaseEntries();
}

}  // namespace

void registerStoreFetchCommands() {
  (void)registerCommandHandler("STORE", storeWord);
  (void)registerCommandHandler("FETCH", fetchWord);
  (void)registerCommandHandler("UPDATE", updateWord);
}

}  // namespace tamrix
