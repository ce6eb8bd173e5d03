/*
 * Asks the user what to fetch and from where, then turns the answer into a blank-separated list of
 * object names or quoted file paths. runFetchDialog reads its defaults from the FetchChoice, shows
 * the dialog again after each Browse, and writes the result into the same FetchChoice. The source
 * chosen, which is search, files or database, decides which fields are read and how the words are
 * rebuilt. A pending thread error ends the run with an empty object list.
 */
#include "database/fetch_dialog.h"

#include <string_view>
#include <vector>

#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/db_spec_dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/files/file_filters.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace id = fetchdialog;

// Files mode or database mode, kept from one fetch to the next.
bool filesMode = false;

// Splits at blanks but keeps a quoted run whole, quotes included: a "b c" d gives three words, the
// second still quoted. A quote counts only at the start of a word, and one that is never closed
// takes the rest of the text.
std::vector<std::string> quotedWordsOf(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    const size_t start = i;
    if (i < text.size() && text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') ++i;
    }
    // Blanks at the end of the text leave i at start, and this test keeps them from adding an
    // empty word.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

std::string unquotedWord(const std::string& word) {
  // The size test keeps a lone quote character as it is, since it would pass as both front and
  // back.
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') return word.substr(1, word.size() - 2);
  return word;
}

// The database text as the dialog shows it: the registry's name for it.
std::string shownDatabase(const std::string& database) {
  if (database.empty()) return {};
  // An error from this lookup is cleared because the text is only for display; left pending, it
  // would end the dialog loop. If no name is found, the text is shown as given.
  const std::string name = databaseNameFromSpec(database, {});
  threadErrorClear();
  vstring cased(name.empty() ? database.c_str() : name.c_str());
  cased.applyNameCase(false);
  return std::string(cased.view());
}

}  // namespace

bool runFetchDialog(FetchChoice& choice) {
  std::string list = choice.objects;
  std::string database = choice.database;
  // Cleared at once and set again only for a database source, so a search, a files fetch or a
  // cancel hands back an empty database.
  choice.database.clear();
  std::string folder = globalSettings().defaultDataFolder;
  if (!database.empty()) {
    database = aliasOfDatabaseText(database, false);
    filesMode = false;
  } else if (!choice.search) {
    filesMode = true;
  }
  choice.link = false;
  // A long list is kept aside; the field shows its count and the whole
  // list is fetched whatever the field then holds.
  std::vector<std::string> setAside = quotedWordsOf(list);
  if (setAside.size() > id::kMostShownNames) {
    list = std::to_string(setAside.size()) + " objects";
  } else {
    // From here on an empty setAside means that the field's own text is the list.
    setAside.clear();
  }
  int32_t source = choice.search ? id::kFromSearch : filesMode ? id::kFromFiles : id::kFromDatabase;
  ui::DialogAnswer answer;
  for (;;) {
    if (threadErrorPending()) {
      choice.objects.clear();
      return false;
    }
    ui::DialogRequest request;
    request.templateName = id::kTemplate;
    request.values.setNumber(id::kSource, source);
    request.values.setText(id::kWhere, shownDatabase(database));
    request.values.setText(id::kFolder, folder);
    request.values.setText(id::kObjects, list);
    request.values.setNumber(id::kLink, 0);
    answer = ui::runModalDialog(request);
    source = answer.values.number(id::kSource, source);
    list = answer.values.text(id::kObjects);
    // Only the chosen source's field is read back; the other keeps its value for the next showing.
    if (source == id::kFromFiles) {
      folder = answer.values.text(id::kFolder);
    } else if (source == id::kFromDatabase) {
      database = answer.values.text(id::kWhere);
    }
    if (answer.button != id::kBrowse) break;
    // Browsing for the database file, then the dialog again.
    ui::FileDialogRequest files;
    files.kind = kDatabaseFiles;
    files.initialName = database;
    const ui::FileDialogAnswer chosen = ui::runFileDialog(files);
    if (!chosen.path.empty()) database = asciiUpperCopy(chosen.path);
  }
  if (!answer.confirmed()) {
    choice.objects.clear();
    return false;
  }
  choice.search = source == id::kFromSearch;
  choice.link = answer.values.number(id::kLink, 0) != 0;
  filesMode = source == id::kFromFiles;
  if (source == id::kFromDatabase) {
    database = trimmedText(database, BlankSet::kSpaceTab);
    if (database.empty()) {
      threadErrorSet(kNoDatabaseSpecifiedError);
      choice.objects.clear();
      return false;
    }
    // An error raised here does not return at once; it is caught after the list is rebuilt, which
    // then comes back empty.
    choice.database = aliasOfDatabaseText(database, true);
  }
  if (filesMode) {
    folder = trimmedText(folder, BlankSet::kSpaceTab);
    // The slash lets folder and name be joined directly: "/data" and "x.db" give "/data/x.db". An
    // empty folder stays empty, so that names are not moved to the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
  }
  std::string rebuilt;
  // The list set aside comes first: the field then holds only a text such as "500 objects", which
  // would split into two false names.
  for (const std::string& word : setAside.empty() ? quotedWordsOf(list) : setAside) {
    if (filesMode) {
      // Paths keep their case: the file system tells cases apart.
      rebuilt += "\"" + folder + unquotedWord(word) + "\" ";
    } else {
      rebuilt += word + " ";
    }
  }
  if (threadErrorPending()) rebuilt.clear();
  choice.objects = trimmedText(rebuilt, BlankSet::kSpaceTab);
  return !threadErrorPending();
}

}  // namespace tamrix
