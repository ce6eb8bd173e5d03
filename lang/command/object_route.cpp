#include "lang/command/object_route.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "objects/button_bar_binding.h"
#include "objects/keywords/keyword_record.h"
#include "objects/keywords/option_table.h"
#include "objects/made_objects.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "objects/view_object.h"
#include "runtime/program_state.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/prog_registry.h"
#include "runtime/text/command.h"
#include "objects/keywords/option_words.h"
#include "runtime/text/command_options.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/group_views.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {

bool objectCommandRunning = false;
bool buildingViewForOutput = false;
int32_t printOrientationOverride = 0;

namespace {
constexpr int32_t kSearchDatabaseFailure = 182;
constexpr int32_t kSearchDatabaseLink = 477;
constexpr int32_t kNoObjectForMethod = 189;
constexpr int32_t kNotAnOpenDatabase = 479;
constexpr int32_t kInvalidFreezeMode = 1558;
// Object add-ins pass on the first ten options.
constexpr int32_t kObjectAddinOptionSlots = 10;
constexpr int32_t kRouteGroupRoom = 30;
// A group's FACTOR, numbered among its views, makes a factor object of the
// members: for the route it is a procedure of the group, not a view of it.
constexpr int32_t kGroupFactorCode = 55;
// A text's SAVE is numbered among its views: the text writes its file and
// is the view the command shows, or prints under PON.
constexpr int32_t kTextSaveCode = 1;

bool ranAsProcedure(const nobject* object, int32_t number) {
  if (number >= kFirstProcedureCode) return true;
  return object != nullptr && number == kGroupFactorCode && object->typeCode() == typecode::kGroup;
}

std::string trimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  return std::string(text.substr(i));
}

// The first token of a text (quotes and parenthesised groups whole) and the rest.
std::pair<std::string, std::string> firstToken(std::string_view text) {
  command c(vstringOf(text));
  std::string token(c.nextToken().view());
  std::string rest = trimLeft(c.remainder().view());
  return {token, rest};
}

// The position of the point that splits an object command, or npos.
size_t splitPoint(std::string_view name) {
  int32_t depth = 0;
  for (size_t k = name.size(); k-- > 0;) {
    const char c = name[k];
    if (c == ')') {
      ++depth;
    } else if (c == '(') {
      --depth;
    } else if (c == '.' && depth == 0) {
      size_t j = k + 1;
      while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) ++j;
      if (j >= name.size() || !std::isalpha(static_cast<unsigned char>(name[j]))) continue;
      // "1e+5" and "2E-3" are numbers with an exponent.
      if ((name[j] == 'e' || name[j] == 'E') && j + 1 < name.size() &&
          (name[j + 1] == '+' || name[j + 1] == '-'))
        continue;
      return k;
    }
  }
  return std::string_view::npos;
}

// Whether the view is one the command made and the caller owns: not the
// object itself and not held by the page.
bool isTemporaryView(const nobject* view, const nobject* object) {
  return view != nullptr && view != object && !view->hasName();
}

ObjectWindow* windowOf(const nobject* o) { return o == nullptr ? nullptr : o->window(); }

void setTexts(CommandProcessor& p, const std::string& text, const std::string& raw) {
  p.arguments.setText(vstringOf(text));
  p.rawArguments.setText(vstringOf(raw));
}

// "(" + the non-empty options of slots [from, to) each followed by a comma + ")".
std::string optionList(const CommandProcessor& p, int32_t from, int32_t to) {
  std::string list = "(";
  for (int32_t i = from; i < to && i < kCommandOptionSlots; ++i) {
    if (p.options[i].isEmpty()) continue;
    list += std::string(p.options[i].view());
    list += ',';
  }
  return list + ")";
}

// The one-field prompt for a missing argument; error 80 in a run where
// nobody can answer it.
bool askForArgument(CommandProcessor& p, const char* templateName, int32_t style) {
  if (!ui::canAskUser()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return false;
  }
  if (p.promptForArgument(templateName, style, vstring(), nullptr) != 1) return false;
  p.rawArguments.setText(p.arguments);
  return true;
}

bool printFlag(CommandProcessor& p) {
  bool flag = p.removeOption("P");
  const ObjectRouteServices& services = objectRouteServices();
  if (services.printingRequested != nullptr && services.printingRequested()) flag = true;
  return flag;
}

// An object add-in runs as EXEC of its program: the program file as it is
// registered (file names keep their case) with the first ten raw options in
// parentheses, in double quotes, then the raw arguments; the object is the
// page's current subject ("_THIS").
void runObjectAddin(CommandProcessor& p, nobject& object, int32_t index) {
  const AddinEntry* entry = progRegistry().entry(index);
  const CommandHandler exec = commandHandlerOf("EXEC");
  if (entry == nullptr || exec == nullptr) {
    threadErrorSetWithTexts(errorcode::kIllegalCommand, p.objectQualifier, vstring());
    return;
  }
  vstring reference;
  reference.assignView(entry->programPath);
  reference.appendArgumentList(p.rawOptions.data(), kObjectAddinOptionSlots);
  reference.quoteDoubled();
  for (int32_t i = 0; i < kObjectAddinOptionSlots; ++i) {
    p.options[i].clear();
    p.rawOptions[i].clear();
  }
  if (workfile* page = activePage()) page->setThisObject(&object);
  const std::string head = std::string(reference.view()) + " ";
  setTexts(p, head + std::string(p.arguments.remainder().view()),
           head + std::string(p.rawArguments.remainder().view()));
  p.word.assignChars("EXEC");
  exec(p);
}

// The word of an object command for messages: the word as typed, or for a
// command without one (FREEZE X), the first word of the class's table with
// the command's number.
std::string commandWordOf(const CommandProcessor& p, nobject& object, int32_t number) {
  if (!p.objectQualifier.isEmpty()) return std::string(p.objectQualifier.view());
  const ButtonBarBinding* binding = object.barDescriptor();
  const KeywordRecord* table = binding != nullptr ? binding->viewWords() : nullptr;
  for (const KeywordRecord* r = table; r != nullptr && r->text != nullptr; ++r) {
    if (r->id == number) return r->text;
  }
  return std::string(p.word.view());
}

}  // namespace

nobject*& defaultGroup() {
  static nobject* group = nullptr;
  return group;
}

ObjectRouteServices& objectRouteServices() {
  static ObjectRouteServices services;
  return services;
}

void splitObjectCommand(CommandProcessor& p) {
  if (threadErrorPending()) return;
  const std::string argumentText(p.arguments.remainder().view());
  std::string rawText(p.rawArguments.remainder().view());
  if (rawText.size() > argumentText.size()) rawText = rawText.substr(rawText.size() - argumentText.size());
  auto [rawFirst, rawRest] = firstToken(rawText);
  auto [first, rest] = firstToken(argumentText);
  p.objectName.assignView(first);
  setTexts(p, rest, rawRest);
  p.objectQualifier.clear();
  const size_t point = splitPoint(first);
  if (point == std::string::npos) return;
  if (point == 0) {
    threadErrorSet(kNoObjectForMethod);
    return;
  }
  p.objectQualifier.assignView(asciiUpperCopy(first.substr(point + 1)));
  p.objectName.assignView(first.substr(0, point));
  vstring word(p.objectQualifier);
  (void)word.splitArguments(p.options.data(), kCommandOptionSlots);
  if (threadErrorPending()) return;
  p.objectQualifier.assignView(word.view());
  const size_t rawPoint = splitPoint(rawFirst);
  vstring rawWord(vstringOf(rawPoint == std::string::npos ? std::string() : rawFirst.substr(rawPoint + 1)));
  (void)rawWord.splitArguments(p.rawOptions.data(), kCommandOptionSlots);
}

nobject* makeCommandObjectFromList(const vstring& text, bool& temporary, std::vector<nobject*>* further) {
  temporary = false;
  if (threadErrorPending()) return nullptr;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  const std::string list(text.view());
  const bool wildcards = list.find_first_of("*?") != std::string::npos;
  // One name alone; a list of names goes on below, where each must name
  // something.
  const size_t nameStart = list.find_first_not_of(" \t");
  const size_t nameEnd = list.find_last_not_of(" \t");
  const bool oneWord = nameStart == std::string::npos || list.find_first_of(" \t", nameStart) > nameEnd;
  if (!wildcards && oneWord) {
    objectList matches;
    matches.addMatchingObjects(text, 0, false, false);
    if (threadErrorPending()) threadErrorClear();
    if (matches.count() == 1) return static_cast<nobject*>(matches.at(0));
  }
  auto group = std::make_unique<series_list>(kRouteGroupRoom);
  (void)group->addSpecList(text, false, false, 0, true, false);
  if (!threadErrorPending()) {
    if (group->count() != 1) {
      temporary = true;
      return group.release();
    }
    nobject* member = nullptr;
    if (group->record(0).selector != 0) {
      member = page->findInSearchDatabases(group->memberText(0), false, false, false);
    } else {
      member = group->memberAt(0);
    }
    if (member == nullptr) {
      temporary = true;
      return group.release();
    }
    member->addHolder();
    group.reset();
    member->dropHolder();
    return member;
  }
  const int32_t code = currentThreadErrorCode();
  // A pattern that names no series may still name objects of another kind.
  const bool patternOfOthers = wildcards && code == errorcode::kNotDefined;
  if (code != errorcode::kWrongType && code != errorcode::kNotASeries && !patternOfOthers) return nullptr;
  threadErrorClear();
  // A list of objects that are no series: all of one kind, the first serves
  // (and PRINT prints the others after it).
  objectList matches;
  matches.addMatchingObjects(text, 0, false, true);
  if (threadErrorPending()) return nullptr;
  if (matches.count() == 0) {
    threadErrorSetWithTexts(errorcode::kNotDefined, text, vstring());
    return nullptr;
  }
  auto kindOf = [](const nobject* o) {
    const int32_t t = o->typeCode();
    return t == typecode::kSeries ? typecode::kGroup : (t == 19 ? 4 : t);
  };
  auto* first = static_cast<nobject*>(matches.at(0));
  for (int32_t i = 1; i < matches.count(); ++i) {
    if (kindOf(static_cast<nobject*>(matches.at(i))) != kindOf(first)) {
      threadErrorSet(errorcode::kMixedObjects);
      return nullptr;
    }
  }
  for (int32_t i = 1; further != nullptr && i < matches.count(); ++i)
    further->push_back(static_cast<nobject*>(matches.at(i)));
  return first;
}

nobject* findCommandObject(CommandProcessor& p, const vstring& text, bool& temporary,
                           std::vector<nobject*>* further) {
  temporary = false;
  if (threadErrorPending()) return nullptr;
  const std::string name(p.objectName.view());
  if (name.size() >= 2 && name.ends_with("::")) {
    const ObjectRouteServices& services = objectRouteServices();
    nobject* database =
        services.findDatabase != nullptr ? services.findDatabase(p.objectName, p.rawOptions[0]) : nullptr;
    if (database != nullptr) {
      p.objectIsDatabase = 1;
      return database;
    }
    if (!threadErrorPending()) threadErrorSetWithTexts(kNotAnOpenDatabase, p.objectName, vstring());
    return nullptr;
  }
  if (checkActivePage(false, true) != 0) return nullptr;
  workfile* page = activePage();
  if (p.objectQualifier.isEmpty()) return makeCommandObjectFromList(text, temporary, further);
  // An open database answers to its alias where no object of the page has
  // that name: its word has run, and no object is left to run it on.
  if (const ObjectRouteServices& services = objectRouteServices();
      services.runOpenDatabaseWord != nullptr && page->findObject(p.objectName, 0, false) == nullptr) {
    threadErrorClear();
    if (services.runOpenDatabaseWord(p.objectName, p.objectQualifier)) return nullptr;
  }
  if (name == "DefaultEq" && page->defaultEquation() != nullptr) return page->defaultEquation();
  if (name == "DefaultGroup" && defaultGroup() != nullptr) return defaultGroup();

  std::string lookup = name;
  for (int32_t round = 0; round < 4; ++round) {
    vstring bare(vstringOf(lookup));
    vstring arguments[3];
    (void)bare.splitArguments(arguments, 3);
    if (threadErrorPending()) return nullptr;
    nobject* found = page->findObject(bare, 0, false);
    if (threadErrorPending()) return nullptr;
    if (found != nullptr && arguments[0].isEmpty() && lookup.find('(') == std::string::npos) return found;
    if (found != nullptr && found->typeCode() == typecode::kGroup) {
      auto* group = dynamic_cast<var_list*>(found);
      const int32_t n = arguments[0].toInt();
      if (group != nullptr && n >= 1 && n <= group->count()) {
        nobject* member = group->memberAt(n - 1);
        const std::string memberText(group->memberText(n - 1).view());
        if (member != nullptr && group->record(n - 1).selector == 0) return member;
        lookup = memberText;
        continue;
      }
    }
    break;
  }
  threadErrorClear();
  nobject* fetched = page->findInSearchDatabases(vstringOf(lookup), false, false, false);
  if (threadErrorPending()) {
    const int32_t code = currentThreadErrorCode();
    if (code == kSearchDatabaseFailure || code == kSearchDatabaseLink) return nullptr;
    threadErrorClear();
  }
  if (fetched != nullptr) return fetched;
  if (name.empty()) {
    threadErrorSet(errorcode::kNoObjectSpecified);
  } else {
    threadErrorSetWithTexts(errorcode::kNotDefined, p.objectName, vstring());
  }
  return nullptr;
}

namespace {

// FREEZE(T) AUTO(2), PRINT WALD C(2)=0: a word of the default equation
// typed without an object runs on that equation, as it does alone, unless
// an object has that name.
void routeDefaultEquationWord(CommandProcessor& p) {
  const std::string text(p.arguments.remainder().view());
  std::string raw(p.rawArguments.remainder().view());
  if (raw.size() > text.size()) raw = raw.substr(raw.size() - text.size());
  const auto [first, rest] = firstToken(text);
  if (first.empty() || splitPoint(first) != std::string::npos) return;
  const std::string word = asciiUpperCopy(first.substr(0, first.find('(')));
  const int32_t at = chainedCommandIndex(word);
  if (at < 0 || chainedCommands()[static_cast<size_t>(at)].slot != CommandSlot::kDefaultEquation) return;
  workfile* page = activePage();
  if (page == nullptr || page->defaultEquation() == nullptr) return;
  const nobject* named = page->findObjectOfType(vstringOf(word), 0, false);
  threadErrorClear();
  if (named != nullptr) return;
  const auto [rawFirst, rawRest] = firstToken(raw);
  setTexts(p, "DefaultEq." + first + " " + rest, "DefaultEq." + rawFirst + " " + rawRest);
}

}  // namespace

ObjectCommandResult resolveObjectCommand(CommandProcessor& p, ObjectCommandMode mode) {
  ObjectCommandResult r;
  if (threadErrorPending()) return r;
  routeDefaultEquationWord(p);
  // The look ahead for a default-equation word reports nothing of its own:
  // a text it cannot read (unmatched quotes) is refused below, as before.
  threadErrorClear();
  const vstring objectText(p.arguments.remainder());
  splitObjectCommand(p);
  if (threadErrorPending()) return r;
  const bool print = printFlag(p);
  r.object =
      findCommandObject(p, objectText, r.temporary, mode == ObjectCommandMode::kPrint ? &r.further : nullptr);
  if (r.object == nullptr) return r;
  if (p.objectIsDatabase != 0) {
    r.ranProcedure = 1;
    return r;
  }
  r.savedView = r.object->lastViewCode();
  r.number = r.object->commandCode(p.objectQualifier);
  if (r.number < 0) return r;
  // The options typed after the word are read against its rows before it runs.
  if (!p.objectQualifier.isEmpty() &&
      !p.checkOptions(classWordOptionOwner(r.object->typeCode(), r.number), p.objectQualifier.view()))
    return r;
  const vstring rest(p.arguments.remainder());
  if (r.number == kLabelCode && rest.isEmpty() && p.options[0].isEmpty()) r.number = kLabelViewCode;
  if (r.number == kLabelCode || ranAsProcedure(r.object, r.number)) r.ranProcedure = 1;

  nobject* view = nullptr;
  bool handled = true;
  if (!p.objectQualifier.isEmpty()) {
    if (r.number < kFirstAddinCode) {
      objectCommandRunning = true;
      view = r.object->runCommand(r.number, p.options, rest, &handled);
    } else {
      runObjectAddin(p, *r.object, r.number - kFirstAddinCode);
    }
  }
  const std::string word = commandWordOf(p, *r.object, r.number);
  // A procedure that the class's table lists and the class does not carry out.
  if (!handled && !threadErrorPending() && r.number >= kFirstProcedureCode) refuseNotYetImplemented(word);
  const bool procedure = ranAsProcedure(r.object, r.number);
  if (!threadErrorPending() && !procedure && r.object->header() != nullptr) {
    r.object->header()->lastViewCode = static_cast<uint8_t>(r.number);
  }

  const bool output = mode == ObjectCommandMode::kFreeze || mode == ObjectCommandMode::kPrint || print;
  // A view word that no procedure served is built even when nothing prints
  // or freezes it, so that a view this version cannot build says so, window
  // or none; a window builds its own view of the object.
  const bool buildView = output || !handled;
  buildingViewForOutput = output;
  if (threadErrorPending() || view != nullptr) {
    if (mode == ObjectCommandMode::kFreeze) view = makeFrozenView(r.object, view);
  } else if (buildView && !procedure) {
    viewObject* built = r.object->makeView(r.number, 1);
    // Finished as the object's window finishes the views it builds: the
    // label view, for one, comes from there.
    if (!threadErrorPending()) built = r.object->attachView(r.number, built, nullptr, false);
    view = built;
    // An object that is its own view (a table, a text) shows itself by default.
    const bool ownView = r.number == 0 || (r.number == kTextSaveCode && r.object->typeCode() == typecode::kText);
    if (view == nullptr && !threadErrorPending() && ownView && r.object->hasViews()) view = r.object;
    if (view == nullptr && !threadErrorPending()) refuseNotYetImplemented(word);
    if (mode == ObjectCommandMode::kFreeze) view = makeFrozenView(r.object, view);
    if (!output) {
      if (isTemporaryView(view, r.object)) delete view;
      view = nullptr;
    }
  }
  buildingViewForOutput = false;
  // The refusals of the view entries name no word: the command's word goes in front.
  nameNotYetImplemented(word);

  if (!threadErrorPending() && view != nullptr &&
      (mode == ObjectCommandMode::kPrint || (print && mode != ObjectCommandMode::kFreeze))) {
    if (auto* printable = dynamic_cast<viewObject*>(view)) printable->print();
  }
  // Views go before their objects: a label view reads its owner's record to the end.
  if ((mode == ObjectCommandMode::kPrint || threadErrorPending()) && isTemporaryView(view, r.object)) {
    delete view;
    view = nullptr;
  }
  if ((mode == ObjectCommandMode::kPrint || mode == ObjectCommandMode::kFreeze) && r.temporary) {
    if (view == r.object) view = nullptr;
    delete r.object;
    r.object = nullptr;
  }
  r.view = view;
  return r;
}

bool showCommandResult(const ObjectCommandResult& r) {
  bool shown = false;
  if (r.object != nullptr && r.object->typeCode() != typecode::kSample) {
    ObjectWindow* window = windowOf(r.object);
    const bool procedure = ranAsProcedure(r.object, r.number);
    if (window != nullptr && r.view == nullptr && procedure) {
      // A procedure without a view: the open window is refreshed, so that
      // it shows at once what the procedure changed (a quiet program only
      // marks it).
      window->repaint(displayUpdatesWanted());
      shown = true;
    } else if (window != nullptr) {
      // The open window switches to the view, as its own View menu would;
      // without a view it builds the one the command named (the object's
      // last view), and says so when that view cannot be built.
      nobject* own = r.view == r.object ? nullptr : r.view;
      auto* view = dynamic_cast<viewObject*>(own);
      shown = own != nullptr && view == nullptr ? objectViewServices().showInNewWindow(*own)
                                                : objectViewServices().showInObjectWindow(*r.object, view);
      if (!shown && isTemporaryView(r.view, r.object)) delete r.view;
    } else if (r.view != nullptr || !procedure) {
      nobject* what = r.view != nullptr ? r.view : r.object;
      auto* view = dynamic_cast<viewObject*>(r.view);
      // A view the object built for a view word opens in the object's new
      // window, as it does in an open one; what DISPLAY copies stands alone.
      if (view != nullptr && isTemporaryView(r.view, r.object) && !procedure &&
          r.number != kDisplayCode) {
        shown = objectViewServices().showInObjectWindow(*r.object, view);
      } else {
        shown = objectViewServices().showInNewWindow(*what);
      }
      if (!shown) {
        // Nobody took it: what the command made for itself goes, unless a
        // window still shows it.
        if (isTemporaryView(r.view, r.object)) delete r.view;
        if (r.temporary && windowOf(r.object) == nullptr) delete r.object;
      }
    } else {
      if (isTemporaryView(r.view, r.object)) delete r.view;
      if (r.temporary) delete r.object;
    }
  } else if (isTemporaryView(r.view, r.object)) {
    delete r.view;
  }
  objectCommandRunning = false;
  return shown;
}

void finishObjectCommand(const ObjectCommandResult& r) {
  objectCommandRunning = false;
  // An untitled object made for a command that no window shows has no owner left.
  if (r.temporary && r.object != nullptr && windowOf(r.object) == nullptr) {
    if (isTemporaryView(r.view, r.object)) delete r.view;
    delete r.object;
    return;
  }
  // A view goes before its object: a label view reads its owner's record to the end.
  if (isTemporaryView(r.view, r.object)) delete r.view;
  if (r.object != nullptr && r.object->isUnnamedDerived() && !r.object->hasName() &&
      r.object->holdCount() <= 0) {
    if (r.view != r.object) delete r.object;
  } else if (r.object != nullptr && r.object->header() != nullptr && r.savedView >= -8 &&
             r.savedView <= 199) {
    r.object->header()->lastViewCode = static_cast<uint8_t>(std::max(r.savedView, 0));
  }
}

nobject* makeFrozenView(nobject* object, nobject* view) {
  if (view == nullptr || threadErrorPending()) return view;
  if (view == object || view->hasName()) {
    nobject* copy = nullptr;
    if (auto* v = dynamic_cast<viewObject*>(view)) copy = v->frozenCopy();
    if (copy == nullptr && !threadErrorPending()) copy = view->copy(vstring());
    if (copy == nullptr) {
      if (!threadErrorPending())
        threadErrorSetWithTexts(errorcode::kNotDefined, view->nameTempString(), vstring());
      return nullptr;
    }
    return copy;
  }
  // A view the command built: tables become sheets that stand on their own.
  if (auto* v = dynamic_cast<viewObject*>(view)) {
    if (nobject* sheet = v->frozenCopy(); sheet != nullptr) {
      delete view;
      return sheet;
    }
  }
  return view;
}

namespace {

void runAndShow(CommandProcessor& p, ObjectCommandMode mode, bool alwaysShowViews) {
  if (threadErrorPending()) return;
  if (checkActivePage(false, true) != 0) return;
  const ObjectCommandResult r = resolveObjectCommand(p, mode);
  if (r.object == nullptr) {
    objectCommandRunning = false;
    return;
  }
  if (threadErrorPending()) {
    finishObjectCommand(r);
    return;
  }
  const bool open = windowOf(r.object) != nullptr || p.objectIsDatabase != 0;
  const bool show = open || (alwaysShowViews && r.ranProcedure == 0);
  if (show) {
    showCommandResult(r);
  } else {
    finishObjectCommand(r);
  }
}

}  // namespace

void doObjectCommand(CommandProcessor& p) { runAndShow(p, ObjectCommandMode::kRun, false); }

void doTypedObjectCommand(CommandProcessor& p) {
  p.word.assignChars("DO");
  runAndShow(p, ObjectCommandMode::kRun, true);
}

namespace {

// SHOW; true when a window shows the result.
bool showAndReport(CommandProcessor& p) {
  if (threadErrorPending() || checkActivePage(false, true) != 0) return false;
  if (p.arguments.remainder().isEmpty() && !p.inProgram()) {
    if (!askForArgument(p, "OBJ_SHOW", 0x6000)) return false;
  }
  const ObjectCommandResult r = resolveObjectCommand(p, ObjectCommandMode::kShow);
  if (r.object == nullptr) {
    objectCommandRunning = false;
    return false;
  }
  if (threadErrorPending()) {
    finishObjectCommand(r);
    return false;
  }
  return showCommandResult(r);
}

}  // namespace

void showObjectView(CommandProcessor& p) { (void)showAndReport(p); }

void printObjectView(CommandProcessor& p) {
  if (threadErrorPending() || checkActivePage(false, true) != 0) return;
  printOrientationOverride = (p.hasOption("P"_option) ? 1 : 0) - (p.hasOption("L"_option) ? 1 : 0);
  ObjectCommandResult r = resolveObjectCommand(p, ObjectCommandMode::kPrint);
  // A list of tables, texts or graphs prints each of them in turn, each
  // found again by its name as though printed alone.
  std::vector<std::string> further;
  for (const nobject* object : r.further) {
    if (object->name() != nullptr) further.emplace_back(object->name());
  }
  finishObjectCommand(r);
  for (const std::string& name : further) {
    if (threadErrorPending()) break;
    setTexts(p, name, name);
    r = resolveObjectCommand(p, ObjectCommandMode::kPrint);
    finishObjectCommand(r);
  }
  printOrientationOverride = 0;
}

void freezeObjectView(CommandProcessor& p) {
  if (threadErrorPending() || checkActivePage(false, true) != 0) return;
  bool overwrite = false;
  vstring name;
  for (int32_t i = 0; i < kCommandOptionSlots && !p.options[i].isEmpty(); ++i) {
    const OptionParts parts = optionParts(p.options[i].view());
    if (parts.isSetting && isSameOptionName(parts.name, setOption("freeze", "MODE"_option).view())) {
      const std::string value = asciiUpperCopy(parts.value);
      if (value != "OVERWRITE" && value != "O") {
        threadErrorSetWithTexts(kInvalidFreezeMode, vstring(), p.options[i]);
        showThreadError();
        return;
      }
      overwrite = true;
    } else {
      name.assignView(parts.name);
    }
  }
  // The object command's own options replace these; the new name must be
  // legal before anything is built.
  if (!name.isEmpty() && isValidObjectName(name, true) != 0) return;
  // What the view or procedure made (an OUT= matrix, say) goes again when
  // the freeze fails after it ran: the name taken, the view refused.
  const MadeObjectsScope outputs;
  ObjectCommandResult r = resolveObjectCommand(p, ObjectCommandMode::kFreeze);
  nobject* frozen = r.view;
  // The frozen view belongs to this command: finishing must not free it.
  r.view = nullptr;
  const bool found = r.object != nullptr;
  const bool procedure = ranAsProcedure(r.object, r.number);
  finishObjectCommand(r);
  if (found && frozen == nullptr && !threadErrorPending()) {
    // Nothing was built to freeze: a view this object does not have yet, or
    // a procedure, which makes no view.
    if (!procedure) {
      threadErrorSet(errorcode::kNotYetImplemented);
    } else {
      threadErrorSetWithTexts(errorcode::kNotAView, p.objectQualifier, p.objectName);
    }
    return;
  }
  if (threadErrorPending() || frozen == nullptr) {
    if (frozen != nullptr && frozen != r.object && !frozen->hasName()) delete frozen;
    return;
  }
  if (!name.isEmpty()) {
    Page* page = currentPage();
    nobject* existing = page->findObjectOfType(name, 0, false);
    threadErrorClear();
    if (existing == frozen) existing = nullptr;
    if (existing != nullptr && !overwrite) {
      threadErrorSetWithTexts(errorcode::kAlreadyExists, name, vstring());
      delete frozen;
      return;
    }
    // The object under the name goes only now that its replacement exists.
    if (!page->changeObjectName(*frozen, &name, true, existing)) {
      delete frozen;
      return;
    }
  }
  if (frozen->hasName()) {
    ThreadErrorScope aside;
    (void)objectViewServices().showInNewWindow(*frozen);
  } else if (!objectViewServices().showInNewWindow(*frozen)) {
    // Nobody takes an unnamed frozen view: it would be lost.
    delete frozen;
  }
}

nobject* freezeForEmbedding(CommandProcessor& p, const vstring& text) {
  if (threadErrorPending()) return nullptr;
  p.rawArguments.setText(text);
  vstring upperText(text);
  upperText.upperCaseOutsideQuotes();
  p.arguments.setText(upperText);
  ObjectCommandResult r = resolveObjectCommand(p, ObjectCommandMode::kFreeze);
  nobject* frozen = r.view;
  r.view = nullptr;
  finishObjectCommand(r);
  if (threadErrorPending()) {
    if (frozen != nullptr && !frozen->hasName() && frozen != r.object) delete frozen;
    return nullptr;
  }
  return frozen;
}

void runObjectCommand(CommandProcessor& p) {
  if (p.inProgram()) {
    doObjectCommand(p);
  } else {
    showObjectView(p);
  }
}

namespace {

std::string rawRest(const CommandProcessor& p) { return std::string(p.rawArguments.remainder().view()); }
std::string rest(const CommandProcessor& p) { return std::string(p.arguments.remainder().view()); }

}  // namespace

void runOnDefaultEquation(CommandProcessor& p) {
  if (threadErrorPending()) return;
  // Without equations in this version there is no default equation to run on.
  const workfile* page = activePage();
  if ((page == nullptr || page->defaultEquation() == nullptr) &&
      !hasDeclarationCreator(decltype_::kEquation)) {
    refuseNotYetImplemented(p.word.view());
    return;
  }
  const std::string head =
      "DefaultEq." + std::string(p.word.view()) + optionList(p, 0, kCommandOptionSlots) + " ";
  setTexts(p, head + rest(p), head + rawRest(p));
  runObjectCommand(p);
}

void runOnFirstSeries(CommandProcessor& p) {
  if (threadErrorPending() || checkActivePage(false, true) != 0) return;
  if (p.arguments.remainder().isEmpty()) {
    if (!askForArgument(p, "Series", 64)) return;
  }
  auto [name, text] = firstToken(rest(p));
  auto [rawName, rawText] = firstToken(rawRest(p));
  const std::string head = "." + std::string(p.word.view()) + optionList(p, 0, kCommandOptionSlots) + " ";
  setTexts(p, name + head + text, rawName + head + rawText);
  runObjectCommand(p);
}

void runOnDefaultGroup(CommandProcessor& p) {
  if (threadErrorPending() || checkActivePage(false, true) != 0) return;
  std::string listText = rest(p);
  std::string trailing;
  if (p.word.equalsChars("COINT")) {
    const size_t at = listText.find("@ ");
    std::string tail;
    if (at != std::string::npos) {
      tail = listText.substr(at);
      listText = listText.substr(0, at);
    }
    command tokens(vstringOf(listText));
    std::string list;
    for (std::string token(tokens.nextToken().view()); !token.empty(); token = tokens.nextToken().view()) {
      const size_t digits = token[0] == '-' || token[0] == '+' ? 1 : 0;
      const bool number =
          token.size() > digits && std::all_of(token.begin() + digits, token.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
          });
      std::string& into = number ? trailing : list;
      if (!into.empty()) into += ' ';
      into += token;
    }
    if (!tail.empty()) trailing += (trailing.empty() ? "" : " ") + tail;
    listText = list;
  }
  if (trimLeft(listText).empty()) {
    if (!askForArgument(p, "SeriesList", 0x6000)) return;
    listText = rest(p);
  }
  auto* group = new series_list(kRouteGroupRoom);
  command tokens(vstringOf(listText));
  int32_t count = 0;
  std::string only;
  for (std::string token(tokens.nextToken().view()); !token.empty() && !threadErrorPending();
       token = tokens.nextToken().view()) {
    (void)group->addSpecItem(vstringOf(token), false, false, -1, false, 0, false, false, true, false);
    only = token;
    ++count;
  }
  group->compactStorage();
  // A list item refused (an object that is no series) ends the command here:
  // the lookup of a group by the one name below clears its own miss only.
  const bool refused = threadErrorPending();
  std::string name = "DefaultGroup";
  nobject* named = count == 1 && !refused ? currentPage()->findObject(vstringOf(only), typecode::kGroup, false) : nullptr;
  if (count == 1 && !refused && named == nullptr) threadErrorClear();
  if (named != nullptr || threadErrorPending()) {
    delete group;
    defaultGroup() = nullptr;
    name = only;
  } else {
    defaultGroup() = group;
  }
  if (threadErrorPending()) return;
  const std::string head =
      name + "." + std::string(p.word.view()) + optionList(p, 0, kCommandOptionSlots) + " ";
  setTexts(p, head + trailing, head + trailing);
  // A window that shows the new group owns it; when none does, nothing can
  // reach it any more and it goes.
  if (!showAndReport(p) && defaultGroup() != nullptr && defaultGroup() == group) {
    defaultGroup() = nullptr;
    delete group;
  }
}

// The first word of the command names an object of `typeCode`, found on the
// page or loaded from its file; nothing when it is missing (6).
struct NamedCommandObject {
  std::string name;
  std::string text;     // the rest of the command after the name
  std::string rawText;  // the same, as typed
};

std::optional<NamedCommandObject> namedObjectOfType(CommandProcessor& p, int32_t typeCode) {
  if (threadErrorPending() || checkActivePage(false, true) != 0) return std::nullopt;
  auto [name, text] = firstToken(rest(p));
  auto [rawName, rawText] = firstToken(rawRest(p));
  if (findOrLoadObjectOfType(vstringOf(name), typeCode) == nullptr) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, vstringOf(name), vstring());
    return std::nullopt;
  }
  return NamedCommandObject{name, text, rawText};
}

namespace {

// Models and systems come from their subsystems: while a subsystem is not
// part of this version, SOLVE and SYS that find no object of its type say
// so rather than report the name.
void refuseWithoutType(CommandProcessor& p, int32_t declarationType) {
  if (hasDeclarationCreator(declarationType)) return;
  const int32_t code = currentThreadErrorCode();
  if (code == errorcode::kNotDefined || code == errorcode::kDifferentType)
    refuseNotYetImplemented(p.word.view());
}

}  // namespace

void solveModel(CommandProcessor& p) {
  const auto model = namedObjectOfType(p, 8);
  if (!model) {
    refuseWithoutType(p, decltype_::kModel);
    return;
  }
  const std::string head = model->name + ".SOLVE" + optionList(p, 0, 9) + " ";
  setTexts(p, head + model->text, head + model->rawText);
  doObjectCommand(p);
}

void estimateSystem(CommandProcessor& p) {
  const auto system = namedObjectOfType(p, 9);
  if (!system) {
    refuseWithoutType(p, decltype_::kSystem);
    return;
  }
  const std::string m(p.options[0].view());
  const char* method = m == "S"   ? "SUR"
                       : m == "W" ? "WLS"
                       : m == "2" ? "TSLS"
                       : m == "J" ? "WTSLS"
                       : m == "3" ? "3SLS"
                       : m == "F" ? "FIML"
                                  : "LS";
  // The first option is the method's letter alone: anything else in its
  // place is passed over (the system is estimated by least squares).
  if (!m.empty() && std::string_view(method) == "LS") noteIgnoredOption(m, "SYS");
  const std::string head = system->name + "." + method + optionList(p, 1, 9) + " ";
  setTexts(p, head + system->text, head + system->rawText);
  doObjectCommand(p);
}

nobject* findOrLoadObjectOfType(const vstring& name, int32_t typeCode) {
  if (threadErrorPending() || name.isEmpty()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  std::string base(name.view());
  if (const size_t slash = base.find_last_of("/\\"); slash != std::string::npos)
    base = base.substr(slash + 1);
  if (const size_t dot = base.find_last_of('.'); dot != std::string::npos) base = base.substr(0, dot);
  base = asciiUpperCopy(base);
  nobject* found = page->findObject(vstringOf(base), 0, false);
  threadErrorClear();
  if (found != nullptr) {
    if (found->typeCode() != typeCode) {
      threadErrorSetWithTexts(errorcode::kDifferentType, vstringOf(base), vstring());
      return nullptr;
    }
    return found;
  }
  const ObjectRouteServices& services = objectRouteServices();
  if (services.loadObjectFile == nullptr) return nullptr;
  std::string path(name.view());
  const size_t slash = path.find_last_of("/\\");
  if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
    path += typeCode == 8 ? ".DBL" : (typeCode == 9 ? ".DBS" : ".DB");
  if (!services.loadObjectFile(vstringOf(path), typeCode)) return nullptr;
  nobject* loaded = page->findObjectOfType(vstringOf(base), typeCode, false);
  if (loaded == nullptr) threadErrorClear();
  return loaded;
}

void registerObjectRouteCommands() {
  (void)registerCommandHandler("DO", doObjectCommand);
  (void)registerCommandHandler("DO_", doTypedObjectCommand);
  (void)registerCommandHandler("SHOW", showObjectView);
  (void)registerCommandHandler("PRINT", printObjectView);
  (void)registerCommandHandler("FREEZE", freezeObjectView);
  (void)registerCommandHandler("FIX", freezeObjectView);
  (void)registerCommandHandler("SOLVE", solveModel);
  (void)registerCommandHandler("SYS", estimateSystem);
  for (const char* word :
       {"ADD", "ARCHTEST", "AUTO", "BREAK", "CHOW", "COEFCOV", "DROP", "FACBREAK", "RESET", "RESIDS", "RLS",
        "SPEC", "TEST", "TESTADD", "TESTDROP", "TESTFIT", "WALD", "WHITE"}) {
    (void)registerCommandHandler(word, runOnDefaultEquation);
  }
  for (const char* word : {"FIT", "FORCST", "FORECAST"}) {
    (void)registerCommandHandler(word, [](CommandProcessor& p) {
      runOnDefaultEquation(p);
      showThreadError();
    });
  }
  for (const char* word :
       {"ADF", "HIST", "HPF", "IDENT", "ONEWAY", "SEAS", "SMOOTH", "TABULATE", "UROOT", "VRATIO", "X11"}) {
    (void)registerCommandHandler(word, runOnFirstSeries);
  }
  (void)installCommandSlot(CommandSlot::kSeriesProcedure, runOnFirstSeries);
  for (const char* word : {"CAUSE", "COINT", "COR", "COV", "CROSS", "CROSSTAB", "STATS", "XTAB"}) {
    (void)registerCommandHandler(word, runOnDefaultGroup);
  }
  (void)installCommandSlot(CommandSlot::kGroupView, runOnDefaultGroup);
  // The group views that make an equation, a VAR or a factor object run
  // their command line here, with prompting.
  (void)installGroupCommandRunner([](const vstring& line) {
    vstring text(line);
    executeCommand(text, true);
  });
}

}  // namespace tamrix
