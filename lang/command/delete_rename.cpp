#include "lang/command/delete_rename.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <span>
#include <utility>
#include <vector>

#include "data/valmap/value_map.h"
#include "database/database_routes.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/object_location.h"
#include "objects/address_places.h"
#include "objects/dependency_hooks.h"
#include "objects/dependency_spec.h"
#include "objects/interpreter_hooks.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "objects/object_window.h"
#include "objects/status_message.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/wildcard_rename.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {

bool deleteBatchActive = false;

namespace {
// Object state flags: may not be deleted, may not be renamed, kept for being in use.
constexpr int32_t kStateNoDelete = 1;
constexpr int32_t kStateNoRename = 2;
constexpr int32_t kStateInUse = 0x40;

const ui::NativeWindow* ownerOf(const CommandProcessor& p) {
  return p.contextWindow != nullptr ? p.contextWindow->nativeWindow() : nullptr;
}

bool containsSpecificationMark(const vstring& name) {
  return name.view().find_first_of("\\:") != std::string_view::npos;
}

void appendKept(std::string& list, const std::string& more) {
  if (more.empty()) return;
  if (!list.empty()) list += ", ";
  list += more;
}

// The kept list as the first text of error 11, with the in-use phrase when
// every kept object is kept for being in use.
void raiseKept(const std::string& kept, bool allInUse) {
  std::string text = kept;
  if (allInUse) {
    text += kept.find(',') != std::string::npos ? " are" : " is";
    text += " in use by another object and";
  }
  threadErrorSetWithTexts(kKeptObjectsError, vstring(text.c_str()), vstring());
}

// Makes the specification's page the active one.
void selectPage(const ObjectLocation& location) {
  if (location.book != nullptr && location.book->currentPage() != location.page)
    location.book->activatePage(location.page);
  (void)setActivePage(location.page);
}

// The answer to the delete question for one object.
int32_t askToDelete(const CommandProcessor& p, nobject& o) {
  std::string name = o.hasName() ? std::string(o.name()) : "untitled " + std::string(o.typeName().view());
  const int32_t windowHold = o.window() != nullptr ? 1 : 0;
  std::string text;
  if (o.holdCount() > windowHold || o.dependantCount() > 0)
    text = name + " is in use by one or more objects.\r\n\r\n";
  text += "Delete " + name + " from workfile?";
  return ui::messageBoxFor(ownerOf(p), "MSG_QUESTION_YANC", text, ui::kAnswerYes);
}

// The workbook's link indexes let go of a series about to leave the page.
void dropLinkIndexesOf(workfile& page, nobject& o) {
  if (workbook* book = page.workbookOf()) book->dropLinkIndexesOfSeries(&o);
  if (auto* book = dynamic_cast<workbook*>(&page)) book->dropLinkIndexesOfSeries(&o);
}

// An object out of its list that something still holds leaves the page
// without being deleted: its holder owns it from now on.
void leavePageHeld(workfile& page, nobject& o) {
  page.forgetObject(&o);
  page.touch();
  o.setFlags(kOwnedFlag);
}

void deleteOne(workfile& page, nobject& o) {
  const bool hadWindow = o.window() != nullptr;
  if (hadWindow) (void)o.closeWindow();
  if (!o.hasName()) {
    // An unnamed object goes with its window; without one it is the command's own.
    if (!hadWindow) interpreterHooks().deleteProgramObject(&o);
    return;
  }
  (void)retireObject(page, o);
}

// Whether the objects a DELETE takes may go together: each is named and
// listed, with no window (closing one may run the window's own code), none
// is the page's own, and a dependant of one that comes before it (a group
// before its members) is held by nothing, so that it is deleted in its
// turn and lets go of it, as one at a time. False changes nothing.
bool mayGoTogether(workfile& page, const std::vector<nobject*>& list) {
  const AddressPlaces place{std::span<nobject* const>(list)};
  for (size_t i = 0; i < list.size(); ++i) {
    nobject& o = *list[i];
    if (!o.hasName() || o.window() != nullptr || o.isWorkfileOwnObject() || page.listHolding(&o) == nullptr)
      return false;
    const dependencySpec* spec = o.dependencySpecification();
    if (spec == nullptr) continue;
    for (int32_t d = 0; d < spec->dependants().count(); ++d) {
      const size_t at = place.placeOf(spec->dependants().at(d));
      if (at < i && list[at]->holdCount() > 0) return false;
    }
  }
  return true;
}

// DELETE of many objects, with what deleting them one at a time does: each
// dependant is told once of all those it refers to (one of them before an
// object has let go of it by its turn), and the objects leave their lists
// in one pass, then go in their order. An object still held in its turn
// leaves the page without being deleted.
void deleteTogether(workfile& page, const std::vector<nobject*>& going) {
  for (nobject* o : going) dropLinkIndexesOf(page, *o);
  dependencyHooks().dropDependentsOfAll(going, true);
  struct Leaving {
    nobject* object;
    objectList* from;
  };
  std::vector<Leaving> leaving;
  leaving.reserve(going.size());
  std::vector<objectList*> lists;
  std::vector<const nobject*> listed;
  listed.reserve(going.size());
  for (nobject* o : going) {
    objectList* from = page.listHolding(o);
    leaving.push_back({o, from});
    if (from == nullptr) continue;
    listed.push_back(o);
    if (std::find(lists.begin(), lists.end(), from) == lists.end()) lists.push_back(from);
  }
  const AddressPlaces out{std::span<const nobject* const>(listed)};
  for (objectList* from : lists) (void)from->removeAll(out);
  for (const Leaving& l : leaving) {
    if (l.object->holdCount() > 0) {
      interpreterHooks().forgetObject(*l.object);
      leavePageHeld(page, *l.object);
    } else if (l.from == nullptr) {
      interpreterHooks().deleteProgramObject(l.object);
    } else {
      nobject::deleteUnlisted(l.object, [](nobject* o) { interpreterHooks().deleteProgramObject(o); });
    }
  }
}

// The objects of the list from `first` on deleted together when they may
// go together and are more than one, with the kept ones listed as one at a
// time lists them; a break stops the list where it came, those before it
// going still. The place the one-at-a-time path goes on from: the end of
// the list when they went together, else `first`.
size_t deleteRestTogether(workfile& page, const std::vector<nobject*>& list, size_t first, bool force,
                          std::string& kept, bool& allInUse) {
  if (threadErrorPending() || list.size() < first + 2) return first;
  const std::vector<nobject*> rest(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
  if (!mayGoTogether(page, rest)) return first;
  std::vector<nobject*> going;
  going.reserve(rest.size());
  for (nobject* o : rest) {
    if (threadErrorPending() || pumpMessagesAndCheckBreak() != 0) break;
    if (force) o->setStateByte(0);
    const int32_t state = o->stateFlags();
    if ((state & kStateNoDelete) != 0) {
      appendKept(kept, std::string(o->name()));
      if ((state & kStateInUse) == 0) allInUse = false;
      continue;
    }
    going.push_back(o);
  }
  if (threadErrorPending()) {
    ThreadErrorScope aside;
    deleteTogether(page, going);
  } else {
    deleteTogether(page, going);
  }
  return list.size();
}

// What a RENAME does to each object, worked out before any is renamed: the
// objects and their new names, the kept ones listed in `kept`.
struct RenamePlan {
  std::vector<std::pair<nobject*, vstring>> renamed;
  std::string kept;
  bool allInUse = true;
};

// The plan of a RENAME whose renames cannot fail and do not touch one
// another: each new name valid, free, no name the command takes away, none
// waited for, none given twice; no object one of the page's own, none
// that the command window would ask about (one in use), and no dependant
// of one among the others. Then telling every dependant first,
// once, leaves what renaming them one at a time leaves. False, with
// nothing changed and no error, for any other.
bool planRenames(workfile& page, const std::vector<nobject*>& list, const vstring& from, const vstring& to,
                 bool mapping, RenamePlan& plan) {
  if (list.size() < 2) return false;
  // At the command window an object in use asks before its rename: those
  // go one at a time, each asked in its turn.
  const bool asks = !commandProcessorState().programRunning;
  ThreadErrorScope aside;
  const AddressPlaces targets{std::span<nobject* const>(list)};
  for (nobject* o : list) {
    const vstring oldName(o->name());
    vstring target(to);
    if (mapping && !renameByWildcards(oldName, target, from, to, true)) return false;
    target.upperCaseAll();
    if (isValidObjectName(target, true) != 0 || threadErrorPending()) return false;
    const int32_t state = o->stateFlags();
    if ((state & kStateNoRename) != 0) {
      appendKept(plan.kept, std::string(oldName.view()));
      if ((state & kStateInUse) == 0) plan.allInUse = false;
      continue;
    }
    if (oldName.view() == target.view()) continue;
    if (asks && o->holdCount() > (o->window() != nullptr ? 1 : 0)) return false;
    if (!o->isListed() || o->isWorkfileOwnObject() || page.listHolding(o) != &page.namingList() ||
        !page.namingList().findsNamesFast())
      return false;
    // An old name is still taken while the plan is made.
    if (page.isNameTakenInScope(target) || page.findPlaceholder(target.text()) != nullptr) return false;
    if (!page.mayChangeName(*o, target) || threadErrorPending()) return false;
    if (const dependencySpec* spec = o->dependencySpecification()) {
      for (int32_t d = 0; d < spec->dependants().count(); ++d)
        if (targets.contains(spec->dependants().at(d))) return false;
    }
    plan.renamed.emplace_back(o, target);
  }
  std::vector<std::string_view> newNames;
  newNames.reserve(plan.renamed.size());
  for (const auto& [o, target] : plan.renamed) newNames.push_back(target.view());
  std::sort(newNames.begin(), newNames.end());
  return std::adjacent_find(newNames.begin(), newNames.end()) == newNames.end();
}

// Whether the name, without wildcards, names an object of the page the
// location selects; the current page is left as it was.
bool locatesAnObject(const ObjectLocation& location) {
  SavedWorkfile saved;
  selectPage(location);
  objectList found(0, false);
  found.addMatchingObjects(location.name, 0, true, true);
  if (currentThreadErrorCode() == errorcode::kNotDefined) threadErrorClear();
  return found.count() > 0;
}

// Every name of a DELETE or RENAME that must name an object of a page is
// looked up, and every new name of a RENAME checked, before anything is
// deleted or renamed: a command whose later name fails leaves the page as
// it was. False with the error of the first that fails. Names with
// wildcards, of databases, and those a NOERR lets pass are left to the
// command itself.
bool namesAreSound(const std::vector<vstring>& tokens, const vstring& database, bool renaming, bool noErrors) {
  for (size_t i = 0; i < tokens.size(); i += renaming ? 2 : 1) {
    const vstring& name = tokens[i];
    if (renaming && i + 1 >= tokens.size()) break;
    const vstring newName = renaming ? tokens[i + 1] : vstring();
    if (!database.isEmpty() && !containsSpecificationMark(name)) continue;
    if (name.equalsIgnoreCase("UNTITLED")) continue;
    ObjectLocation location;
    if (!parseObjectLocation(name, vstring(), location)) return false;
    if (location.isDatabase) continue;
    const bool wildcards = location.name.hasWildcards() || newName.hasWildcards();
    if (!location.name.hasWildcards() && !noErrors && !locatesAnObject(location)) {
      if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, location.name, vstring());
      return false;
    }
    if (renaming && !wildcards) {
      vstring target(newName);
      target.upperCaseAll();
      if (isValidObjectName(target, true) != 0) return false;
    }
  }
  return !threadErrorPending();
}

}  // namespace

bool retireObject(workfile& page, nobject& o) {
  if (threadErrorPending()) return false;
  dropLinkIndexesOf(page, o);
  if (o.holdCount() > 0 && o.hasName()) {
    if (o.isWorkfileOwnObject()) {
      threadErrorSetWithTexts(kKeptObjectsError, o.nameTempString(), vstring());
      return false;
    }
    // Its dependants let go of it first (a group keeps the name waiting),
    // and their holds with them.
    dependencyHooks().dropDependents(o);
  }
  if (o.holdCount() <= 0 || !o.hasName()) return page.changeObjectName(o, nullptr, true, nullptr);
  interpreterHooks().forgetObject(o);
  if (objectList* from = page.listHolding(&o)) from->remove(&o, false);
  leavePageHeld(page, o);
  return true;
}

std::string deleteObjectsInPage(CommandProcessor& p, int32_t& answer, bool& allInUse) {
  std::string kept;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return kept;
  }
  const bool noErrors = p.hasOption("NOERR"_option);
  const bool force = p.hasOption("FORCE"_option);
  objectList targets(0, false);
  if (p.objectName.equalsIgnoreCase("UNTITLED") && p.contextObject != nullptr) {
    targets.insert(p.contextObject, true);
  } else {
    targets.addMatchingObjects(p.objectName, 0, true, false);
    if (currentThreadErrorCode() == errorcode::kNotDefined) threadErrorClear();
    if (targets.count() == 0 && !p.objectName.hasWildcards() && !noErrors && !threadErrorPending())
      threadErrorSetWithTexts(errorcode::kNotDefined, p.objectName, vstring());
  }
  const bool inProgram = p.inProgram();
  std::vector<nobject*> list;
  for (int32_t i = 0; i < targets.count(); ++i)
    if (object* o = targets.at(i); o != nullptr && o->isNamedObject())
      list.push_back(static_cast<nobject*>(o));
  targets.truncate(0);
  // In a program, or once "Yes to all" is given, nothing more is asked: the
  // objects left may go together.
  size_t next = 0;
  if (inProgram || answer == ui::kAnswerYesToAll)
    next = deleteRestTogether(*page, list, 0, force, kept, allInUse);
  for (; next < list.size(); ++next) {
    nobject* o = list[next];
    if (threadErrorPending() || answer == ui::kAnswerCancel) break;
    if (pumpMessagesAndCheckBreak() != 0) break;
    if (force) o->setStateByte(0);
    const int32_t state = o->stateFlags();
    if ((state & kStateNoDelete) != 0) {
      appendKept(kept, o->hasName() ? std::string(o->name()) : std::string("Untitled"));
      if ((state & kStateInUse) == 0) allInUse = false;
      continue;
    }
    if (!inProgram && answer != ui::kAnswerYesToAll) {
      answer = askToDelete(p, *o);
      if (answer == ui::kAnswerYesToAll) {
        deleteOne(*page, *o);
        next = deleteRestTogether(*page, list, next + 1, force, kept, allInUse) - 1;
        continue;
      }
    }
    if (answer == ui::kAnswerYes || answer == ui::kAnswerYesToAll) deleteOne(*page, *o);
  }
  if (answer == ui::kAnswerCancel && !threadErrorPending()) threadErrorSet(errorcode::kSilentStop);
  if (!kept.empty() && !inProgram && !threadErrorPending()) threadErrorSet(kKeptListSignal);
  return kept;
}

void deleteObjects(CommandProcessor& p) {
  if (threadErrorPending()) return;
  const vstring database(p.letterOptionValue('D'));
  command names(p.arguments);
  if (p.arguments.isEmpty() && p.contextObject != nullptr &&
      p.contextObject->typeCode() != typecode::kWorkfile) {
    names.setText(vstring(p.contextObject->hasName() ? p.contextObject->name() : "Untitled"));
  }
  const bool previousBatch = deleteBatchActive;
  int32_t answer = ui::kAnswerYes;
  bool allInUse = true;
  std::string kept;
  std::vector<vstring> tokens;
  for (vstring token(names.nextToken()); !token.isEmpty(); token = names.nextToken()) tokens.push_back(token);
  // The names are all there is: nothing is deleted when a lone "@" cuts them short.
  if (names.refuseLoneAt()) return;
  if (!namesAreSound(tokens, database, false, p.hasOption("NOERR"_option))) return;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (threadErrorPending() || answer == ui::kAnswerCancel) break;
    if (i + 1 < tokens.size() && (i + 1) % 25 != 0)
      deleteBatchActive = true;
    else
      deleteBatchActive = previousBatch;
    const vstring& name = tokens[i];
    if (!database.isEmpty() && !containsSpecificationMark(name)) {
      vstring entry(name);
      entry.upperCaseAll();
      entry.unquoteDoubled();
      p.objectQualifier = database;
      p.objectName = entry;
      (void)databaseRoutes().deleteEntries(database, entry, answer);
      continue;
    }
    ObjectLocation location;
    if (!parseObjectLocation(name, vstring(), location)) break;
    p.objectQualifier = location.container;
    p.objectName = location.name;
    if (location.isDatabase) {
      (void)databaseRoutes().deleteEntries(location.container, location.name, answer);
      continue;
    }
    std::string more;
    {
      SavedWorkfile saved;
      selectPage(location);
      more = deleteObjectsInPage(p, answer, allInUse);
    }
    if (currentThreadErrorCode() == kKeptListSignal) threadErrorClear();
    appendKept(kept, more);
    if (pumpMessagesAndCheckBreak() != 0) break;
  }
  deleteBatchActive = previousBatch;
  if (!kept.empty() && !threadErrorPending()) raiseKept(kept, allInUse);
  ui::clearStatusText();
}

void renameObjectsInPage(CommandProcessor& p) {
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  vstring newName(p.arguments.nextToken());
  newName.upperCaseAll();
  if (newName.isEmpty()) {
    (void)p.arguments.refuseLoneAt();
    return;
  }
  objectList targets(0, false);
  targets.addMatchingObjects(p.objectName, 0, true, true);
  const bool mapping = p.objectName.hasWildcards() || newName.hasWildcards();
  std::vector<nobject*> list;
  for (int32_t i = 0; i < targets.count(); ++i)
    if (object* o = targets.at(i); o != nullptr && o->isNamedObject())
      list.push_back(static_cast<nobject*>(o));
  targets.truncate(0);
  // The series a renamed value map labels are relinked once, at the end.
  const ValMapRelinkScope relinkOnce;
  std::string kept;
  bool allInUse = true;
  RenamePlan plan;
  if (planRenames(*page, list, p.objectName, newName, mapping, plan)) {
    // Their dependants let go of the old names once; each object then moves
    // to its new name with nothing left to tell.
    std::vector<nobject*> going;
    for (const auto& [o, target] : plan.renamed) going.push_back(o);
    dependencyHooks().dropDependentsOfAll(going);
    NamedTogether together(page->namingList(), going);
    for (const auto& [o, target] : plan.renamed) {
      if (threadErrorPending()) break;
      (void)page->renameObject(*o, target, true);
    }
    kept = plan.kept;
    allInUse = plan.allInUse;
    list.clear();
  }
  for (nobject* o : list) {
    if (threadErrorPending()) break;
    const vstring oldName(o->name());
    vstring target(newName);
    if (mapping && !renameByWildcards(oldName, target, p.objectName, newName, true)) break;
    target.upperCaseAll();
    if (isValidObjectName(target, true) != 0) break;
    const int32_t state = o->stateFlags();
    if ((state & kStateNoRename) != 0) {
      appendKept(kept, std::string(oldName.view()));
      if ((state & kStateInUse) == 0) allInUse = false;
      continue;
    }
    // The object found, which a subroutine's parameter names by another
    // name than its own.
    if (oldName.view() != target.view()) (void)page->renameObject(*o, target, true);
  }
  if (!kept.empty() && !threadErrorPending()) raiseKept(kept, allInUse);
}

void renameObjects(CommandProcessor& p) {
  if (threadErrorPending()) return;
  const vstring database(p.letterOptionValue('D'));
  std::vector<vstring> tokens;
  command names(p.arguments);
  for (vstring token(names.nextToken()); !token.isEmpty(); token = names.nextToken()) tokens.push_back(token);
  if (!namesAreSound(tokens, database, true, false)) return;
  while (!threadErrorPending()) {
    vstring name(p.arguments.nextToken());
    if (name.isEmpty()) {
      (void)p.arguments.refuseLoneAt();
      break;
    }
    if (!database.isEmpty() && !containsSpecificationMark(name)) {
      vstring entry(name);
      entry.upperCaseAll();
      entry.unquoteDoubled();
      p.objectQualifier = database;
      p.objectName = entry;
      vstring newName(p.arguments.nextToken());
      (void)databaseRoutes().renameEntries(database, entry, newName);
      continue;
    }
    ObjectLocation location;
    if (!parseObjectLocation(name, vstring(), location)) break;
    p.objectQualifier = location.container;
    p.objectName = location.name;
    if (location.isDatabase) {
      vstring newName(p.arguments.nextToken());
      (void)databaseRoutes().renameEntries(location.container, location.name, newName);
      continue;
    }
    SavedWorkfile saved;
    selectPage(location);
    renameObjectsInPage(p);
  }
}

void registerDeleteRenameCommands() {
  for (const char* word : {"DELETE", "D"}) (void)registerCommandHandler(word, deleteObjects);
  for (const char* word : {"RENAME", "R"}) (void)registerCommandHandler(word, renameObjects);
}

}  // namespace tamrix
