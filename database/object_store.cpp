#include "database/object_store.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/series/series.h"
#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/store_targets.h"
#include "database/transfer_state.h"
#include "objects/nobject.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/compiled_expression.h"
#include "runtime/error_codes.h"
#include "runtime/fast_paths.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/win_file_specification.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/files/group_options.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/object_image.h"

namespace tamrix {
namespace {

constexpr int32_t kIllegalName = 829;

bool isNumericSeries(const nobject& object) { return object.typeCode() == typecode::kSeries; }

std::vector<std::string> spaceSeparatedWords(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const size_t end = text.find(' ', start);
    words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    at = end == std::string::npos ? text.size() : end;
  }
  return words;
}

// The overwrite question, in the message style whose rows carry their own
// "All"; the answer is the button pressed.
int32_t askOverwrite(const vstring& name, const vstring& database) {
  std::string text;
  if (!database.isEmpty()) {
    text = asciiUpperCopy(storeBaseName(database)) + " already contains an object named " +
           asciiUpperCopy(name.view()) + ".";
  } else {
    text = "A file named " + std::string(name.view()) + " already exists.";
  }
  return ui::messageBox("DB_OverwriteMergeAll", text);
}

// The merge form of a store: numeric series merge into what is stored;
// everything else is written over.
int32_t storeByName(nobject& object, const vstring& name, StoreDestination& destination) {
  if (auto* s = dynamic_cast<series*>(&object); s != nullptr && isNumericSeries(object))
    return s->mergeIntoStored(name, destination);
  return storeToDatabase(object, name, destination, true);
}

// A merge that finds nothing it can merge with writes over the stored object.
int32_t mergeOrOverwrite(nobject& object, const vstring& name, StoreDestination& destination) {
  const int32_t stored = storeByName(object, name, destination);
  if (currentThreadErrorCode() != errorcode::kMergeFrequency) return stored;
  threadErrorClear();
  return storeToDatabase(object, name, destination, true);
}

}  // namespace

const char* defaultStoreExtension(int32_t typeCode) {
  switch (typeCode) {
    case typecode::kSeries: return ".DB";
    case typecode::kGroup: return ".DBG";
    case typecode::kEquation: return ".DBE";
    case typecode::kMatrix: return ".DBM";
    case typecode::kTable: return ".DBT";
    case typecode::kModel: return ".DBL";
    case typecode::kVector: return ".DBV";
    case typecode::kSystem: return ".DBS";
    case typecode::kSample: return ".DBP";
    case typecode::kAlpha: return ".DBA";
    default: return ".DBR";
  }
}

StoreDestination::StoreDestination(const vstring& database) : database_(database) {}

StoreDestination::~StoreDestination() = default;

DBIOSpecification* StoreDestination::specification(int32_t sizeHint) {
  if (specification_ == nullptr) {
    const std::vector<vstring> noOptions;
    auto built = std::make_unique<DBIOSpecification>(database_.view(), noOptions, sizeHint);
    if (threadErrorPending()) return nullptr;
    specification_ = std::move(built);
  }
  specification_->setSizeHint(sizeHint);
  return specification_.get();
}

namespace {

// Whether the database holds an object of the name; a taken name is error
// 802 when it may not be written over.
bool nameRefused(DBIOSpecification& target, const vstring& name, bool overwrite) {
  if (overwrite) return false;
  // The engine writes over a record it is handed; an existing one is found
  // first so that nothing stored is lost unasked.
  const bool found = target.holdsObjectNamed(asciiUpperCopy(name.view()));
  if (threadErrorPending()) return true;
  if (found)
    threadErrorSetWithTexts(errorcode::kObjectExists, vstring(asciiUpperCopy(name.view()).c_str()), vstring());
  return found;
}

// The page's named series that the group's members are or read (the
// series of a lag, or those an expression reads), each once, in member
// order; none when no member is a series itself (a group of formulas).
std::vector<nobject*> groupSeries(const series_list& group) {
  std::vector<nobject*> found;
  bool anySeries = false;
  const auto add = [&found, &group](nobject* o) {
    if (o != nullptr && o != &group && o->hasName() && o->isSeriesLike() &&
        std::find(found.begin(), found.end(), o) == found.end())
      found.push_back(o);
  };
  for (int32_t j = 0; j < group.count(); ++j) {
    nobject* member = group.memberAt(j);
    if (member != nullptr && member->hasName()) {
      anySeries = anySeries || member->isSeriesLike();
      add(member);
      continue;
    }
    std::unique_ptr<CompiledExpression> expression = makeCompiledExpression();
    if (expression == nullptr || !expression->compileText(group.memberText(j), exprcompile::kNoLocals)) {
      threadErrorClear();
      continue;
    }
    for (const RPNSeriesMember& read : expression->seriesReferences()) add(read.object);
  }
  if (!anySeries) found.clear();
  return found;
}

// Their names, blank-separated.
vstring namesOf(const std::vector<nobject*>& objects) {
  std::string names;
  for (const nobject* o : objects) names += (names.empty() ? "" : " ") + std::string(o->name());
  return vstring(names.c_str());
}

// The group's definition and the series it names written as one object: a
// group specification with data whose record lists the series' entries.
int32_t storeGroupWithSeries(series_list& group, const vstring& name, StoreDestination& destination,
                             bool overwrite) {
  std::vector<nobject*> members = groupSeries(group);
  if (members.empty()) {
    threadErrorSet(errorcode::kEmptyGroupStore);
    return 0;
  }
  if (!destination.database().isEmpty()) {
    DBIOSpecification* target = destination.specification(-1);
    if (target == nullptr || threadErrorPending()) return 0;
    const int32_t format = target->entry().format;
    if (format != TX_FORMAT_ID_NATIVE && format != TX_FORMAT_ID_NATIVE_V6) {
      threadErrorSet(errorcode::kGroupImageNotNative);
      return 0;
    }
  }
  group_spec held(typecode::kGroupWithData, 0);
  vstring heldName(group.name());
  (void)held.setName(heldName, false);
  held.setTexts(vstring(group.toText(true, false)), namesOf(members));
  const auto entries = static_cast<int32_t>(members.size()) + 1;
  held.setStoredObjects(std::move(members));
  return storeObjectWhole(held, name, destination, overwrite, entries);
}

// The group's series stored apart, each under its own name in the
// database, the answer to one overwrite question carried to the next.
int32_t storeGroupMembers(const series_list& group, const vstring& database, int32_t mode) {
  for (nobject* member : groupSeries(group)) {
    if (threadErrorPending() || mode == transfer::kCancelled) break;
    mode = storeToFile(*member, vstring((std::string(database.view()) + "::" + member->name()).c_str()), mode);
  }
  return mode;
}

bool holdsGroupWithSeries(const workfile& helper) {
  for (int32_t i = 0; i < helper.objects().count(); ++i) {
    const auto* object = dynamic_cast<const nobject*>(helper.objects().at(i));
    if (object != nullptr && object->typeCode() == typecode::kGroupWithData) return true;
  }
  return false;
}

}  // namespace

int32_t storeObjectWhole(nobject& object, const vstring& name, StoreDestination& destination, bool overwrite,
                         int32_t entries) {
  if (threadErrorPending()) return 0;
  const vstring& database = destination.database();
  if (database.isEmpty()) {
    vstring path(name);
    if (!validateStoreFileName(path)) return 0;
    if (!overwrite && fileExists(path)) {
      threadErrorSetWithTexts(errorcode::kObjectExists, path, vstring());
      return 0;
    }
    return storeObjectImage(std::make_unique<WinFileSpecification>(path), object, entries) && !threadErrorPending()
               ? 1
               : 0;
  }
  DBIOSpecification* target = destination.specification(-1);
  if (target == nullptr || threadErrorPending()) return 0;
  if (nameRefused(*target, name, overwrite)) return 0;
  // The engine makes a record of the image's size: the image is formatted
  // (only for a write: a store that finds the name taken writes nothing)
  // into memory and written whole; one too large to hold is formatted
  // again, straight into the record.
  ObjectImageBytes image;
  if (!formatObjectImage(object, kImageHeldInMemory, image, entries)) return 0;
  target->setSizeHint(static_cast<int32_t>(std::min<int64_t>(image.size, INT32_MAX)));
  target->setName(vstring(asciiUpperCopy(name.view()).c_str()));
  auto record = std::make_unique<BorrowedDBIOSpecification>(*target);
  const bool stored = image.kept ? storeObjectImageBytes(std::move(record), image.bytes, object)
                                 : storeObjectImage(std::move(record), object, entries);
  return stored && !threadErrorPending() ? 1 : 0;
}

int32_t storeToDatabase(nobject& object, const vstring& name, StoreDestination& destination, bool overwrite) {
  if (threadErrorPending()) return 0;
  if (auto* s = dynamic_cast<series*>(&object); s != nullptr && isNumericSeries(object))
    return s->storeTrimmed(name, destination, overwrite);
  // A group: into a file of its own with its series as one object; into a
  // database so, as its definition, or (its series stored apart) not at all.
  if (auto* group = dynamic_cast<series_list*>(&object)) {
    const int32_t options = destination.database().isEmpty() ? groupopt::kOneObject : groupStoreFetchOptions();
    if ((options & groupopt::kOneObject) != 0) return storeGroupWithSeries(*group, name, destination, overwrite);
    if ((options & groupopt::kDefinition) == 0) return 1;
  }
  return storeObjectWhole(object, name, destination, overwrite);
}

vstring composeStoreTarget(const vstring& name, const vstring& database, const nobject& object) {
  if (!database.isEmpty()) {
    const std::string alias = aliasOfDatabaseText(database.view(), false);
    return vstring((alias + "::" + storeBaseName(name)).c_str());
  }
  return makeFilePath(name, vstring(defaultStoreExtension(object.typeCode())), vstring());
}

int32_t storeToFile(nobject& object, const vstring& target, int32_t mode) {
  if (threadErrorPending()) return mode;
  StoreTarget parts;
  const bool inDatabase = splitStoreTarget(target, parts);
  vstring name = parts.name;
  vstring database = parts.database;
  if (inDatabase && database.isEmpty()) database = vstring(kDefaultDatabaseAlias);
  if (!inDatabase) {
    name = shortenStoreFileName(name);
    name = makeFilePath(name, vstring(defaultStoreExtension(object.typeCode())), vstring());
  }
  const bool running = commandProcessorState().programRunning;
  const bool overwrite =
      mode == transfer::kReplaceAll || (!isNumericSeries(object) && (running || mode == transfer::kMerge));
  // One destination for every step of this store: the check, a merge's read
  // of the stored copy and the write share its specification.
  StoreDestination destination(database);
  // A numeric series merged into a database reads what is stored under its
  // name anyway, and writes itself whole when nothing is: the merge is
  // tried first, without asking the database whether the name is taken.
  const bool mergeFirst = mode == transfer::kMerge && inDatabase && isNumericSeries(object);
  int32_t stored = mergeFirst ? mergeOrOverwrite(object, name, destination)
                              : storeToDatabase(object, name, destination, overwrite);

  if (currentThreadErrorCode() == kIllegalName && !running) {
    threadErrorClear();
    ui::DialogRequest request;
    request.templateName = kBadObjectNameDialog;
    request.values.setText(kBadObjectNameEdit, std::string(name.view()));
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (answer.button != ui::kAnswerOk && answer.button != transfer::kReplaceAll) {
      threadErrorSet(errorcode::kSilentStop);
      return mode;
    }
    name = vstring(asciiUpperCopy(answer.values.text(kBadObjectNameEdit)).c_str());
    stored = storeToDatabase(object, name, destination, overwrite);
  }

  if (currentThreadErrorCode() == errorcode::kObjectExists) {
    threadErrorClear();
    bool write = false;
    if (mode == transfer::kProtect) return transfer::kProtect;
    if (mode == transfer::kMerge) {
      stored = mergeOrOverwrite(object, name, destination);
    } else if (running) {
      write = true;
    } else {
      mode = askOverwrite(name, database);
      if (mode == transfer::kYes || mode == transfer::kReplaceAll) {
        write = true;
      } else if (mode == transfer::kMergeAnswer || mode == transfer::kMerge) {
        stored = mergeOrOverwrite(object, name, destination);
      }
    }
    if (write) stored = storeToDatabase(object, name, destination, true);
  }
  (void)stored;
  const auto* group = dynamic_cast<const series_list*>(&object);
  if (group != nullptr && inDatabase && !threadErrorPending() && mode != transfer::kCancelled &&
      (groupStoreFetchOptions() & groupopt::kSeriesApart) != 0)
    mode = storeGroupMembers(*group, database, mode);
  return mode;
}

void reportNotFound(const vstring& database, const vstring& name) {
  std::string db(database.view());
  if (asciiEqualsNoCase(db, kDefaultDatabaseAlias)) {
    if (const DBRegistryEntry* entry = defaultDatabase()) db = entry->name;
  }
  threadErrorSetWithTexts(errorcode::kNotFound, vstring(asciiUpperCopy(db + "::" + std::string(name.view())).c_str()),
                          vstring());
}

namespace {

// Whether a fetch of a pattern reads the records it selects in one pass and
// places their series through one holder: from a native database that maps
// no names, with no other name for a lone match (as), unless the run's fast
// paths are off. Every object the pass does not take goes through a helper
// of its own after it.
bool readsInOnePass(const DBIOSpecification& database, const vstring* as) {
  const int32_t format = database.entry().format;
  return fastPathsOn() && as == nullptr && (format == TX_FORMAT_ID_NATIVE || format == TX_FORMAT_ID_NATIVE_V6) &&
         !database.mapsNames();
}

// What a pass over a pattern's records came to.
enum class OnePass {
  kNoMatch,    // the pattern selected nothing
  kRead,       // every record was read (or the fetch was stopped by its answers)
  kCancelled,  // a fetched object's name question was cancelled: the fetch ends
};

// An object whose load found no object of its name (a name the fetch could
// not make usable) is reported as missing from the database.
void reportMissingAs(const vstring& database, const vstring& objectName) {
  if (currentThreadErrorCode() != errorcode::kNotFound) return;
  threadErrorClear();
  reportNotFound(database, objectName);
}

bool fetchStopped(const TransferState& state) {
  return threadErrorPending() || state.mode == transfer::kCancelled ||
         state.currentAnswer == transfer::kCancelled;
}

// The fetch of the objects the pattern selects in one pass over the open
// database: the series are placed as they are read, the names of the rest
// (objects of other kinds, records too large to hold) are left in `others`;
// the error pending when the fetch failed.
OnePass fetchSeriesInOnePass(workfile& page, DBIOSpecification& database, const vstring& pattern,
                          const std::string& text, const vstring& reported,
                          std::vector<std::string>& others) {
  TransferState& state = transferState();
  const vstring source(text.c_str());
  ImageBatchPlacing placing(source);
  bool any = false;
  bool cancelled = false;
  // The stored name in capitals, made in one buffer for every record.
  std::string upper;
  // One image reads every record in turn, each closed when it was placed;
  // each is named "database::NAME" by the source and its name.
  OpenedImage image(source);
  const bool read =
      database.readObjectsMatching(pattern.view(), [&](const DBIOSpecification::SelectedRecord& record) {
        any = true;
        if (fetchStopped(state)) return false;
        upper.resize(record.name.size());
        std::transform(record.name.begin(), record.name.end(), upper.begin(),
                       [](char c) { return textchars::asciiUpper(c); });
        const std::string_view stored = upper;
        if (!record.held) {
          others.emplace_back(stored);
          return true;
        }
        const bool placed = [&] {
          if (!image.openHeld(record.bytes.data(), static_cast<int64_t>(record.bytes.size()), stored))
            return false;
          // The record's name, kept by the image's source until the next
          // record is opened (the name is not copied again).
          const vstring& objectName = image.heldName();
          if (!ImageBatchPlacing::takes(image)) {
            others.emplace_back(stored);
            return true;
          }
          ActivePageScope scope(&page);
          if (placing.place(image, objectName)) return true;
          cancelled = !threadErrorPending();
          reportMissingAs(reported, objectName);
          return false;
        }();
        image.close();
        return placed;
      });
  (void)read;
  if (cancelled) return OnePass::kCancelled;
  return any ? OnePass::kRead : OnePass::kNoMatch;
}

}  // namespace

bool fetchNamed(workfile& page, const vstring& name, const vstring& database, int16_t conversionCode,
                const vstring* as) {
  if (threadErrorPending()) return false;
  std::string text = database.isEmpty() ? std::string(kDefaultDatabaseAlias) : std::string(database.view());
  const std::string alias = aliasOfDatabaseText(text, true);
  if (!alias.empty()) text = alias;
  const std::vector<vstring> noOptions;
  // The database is named once: each object's source is a copy of this
  // specification with the object's name, so that a fetch of many objects
  // parses and validates the database's entry once, not once an object.
  DBIOSpecification prototype(text, noOptions);
  TransferState& state = transferState();
  state.conversionCode = conversionCode;
  // Linked series name the database by its alias.
  if (state.linkFlag > 0) state.databaseLinkName = vstring(text.c_str());
  const vstring reported = database.isEmpty() ? vstring(text.c_str()) : database;
  std::vector<std::string> names;
  const bool listed = name.hasWildcards();
  if (listed) {
    // One open serves the listing and the read of every object it names:
    // the handle lives as long as this fetch, so nothing read through it
    // outlasts the command.
    if (prototype.openDatabase(0) < 0) return false;
    bool any = false;
    if (readsInOnePass(prototype, as)) {
      noteFastPathTaken();
      const OnePass pass = fetchSeriesInOnePass(page, prototype, name, text, reported, names);
      if (pass == OnePass::kCancelled) return false;
      any = pass == OnePass::kRead;
    } else {
      names = spaceSeparatedWords(asciiUpperCopy(prototype.objectNamesMatching(name.view(), "")));
      any = !names.empty();
    }
    if (threadErrorPending()) return false;
    if (!any) {
      reportNotFound(reported, name);
      return false;
    }
  } else {
    names.push_back(asciiUpperCopy(name.view()));
  }
  for (const std::string& one : names) {
    if (fetchStopped(state)) break;
    const vstring objectName(one.c_str());
    std::unique_ptr<IOSpecification> source = listed ? prototype.cloneOnOpenHandle() : prototype.clone();
    source->setName(objectName);
    std::unique_ptr<HelperWF> helper =
        loadHelperImage(std::move(source), vstring((text + "::" + one).c_str()), 0,
                        as != nullptr && names.size() == 1 ? vstring(asciiUpperCopy(as->view()).c_str()) : objectName);
    if (helper == nullptr || threadErrorPending()) {
      reportMissingAs(reported, objectName);
      return false;
    }
    // The series stored with a group as one object have no entries of
    // their own that a link could read.
    const int32_t linkFlag = state.linkFlag;
    if (holdsGroupWithSeries(*helper)) state.linkFlag = 0;
    ActivePageScope scope(&page);
    helper->transferToActivePage(0, vstring(text.c_str()));
    state.linkFlag = linkFlag;
  }
  return !threadErrorPending();
}

bool fetchBySearch(workfile& page, const vstring& name, int16_t conversionCode) {
  if (threadErrorPending()) return false;
  const txDBRegistry& registry = databaseRegistry();
  const bool hasDefault = defaultDatabase() != nullptr;
  const auto notFound = [] { return currentThreadErrorCode() == errorcode::kNotFound; };
  if (registry.defaultPosition == 0 && hasDefault) {
    if (fetchNamed(page, name, vstring(kDefaultDatabaseAlias), conversionCode) || !notFound()) return !threadErrorPending();
  }
  const std::vector<std::string> list = spaceSeparatedWords(registry.searchList);
  if (!list.empty()) {
    for (const std::string& alias : list) {
      threadErrorClear();
      if (fetchNamed(page, name, vstring(alias.c_str()), conversionCode) || !notFound()) return !threadErrorPending();
    }
    if (registry.defaultPosition == 1 && hasDefault) {
      threadErrorClear();
      if (fetchNamed(page, name, vstring(kDefaultDatabaseAlias), conversionCode) || !notFound())
        return !threadErrorPending();
    }
  }
  threadErrorClear();
  threadErrorSetWithTexts(errorcode::kNotFound, vstring(asciiUpperCopy(name.view()).c_str()),
                          vstring("after database search"));
  return false;
}

}  // namespace tamrix
