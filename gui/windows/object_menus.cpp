/*
 * Decides which View and Proc popups an object's windows open and carries out the commands those
 * popups send. The popup pair is found by type code: an installed rule answers from the object's
 * state, and the fixed table answers for types without one. A command id becomes a view or
 * procedure code by taking 2000 off; views go to the window, while procedures run as a typed line
 * or directly on the object. The installed rules are one map for the whole process.
 */
#include "gui/windows/object_menus.h"

#include <map>
#include <string>

#include "gui/windows/base_window.h"
#include "gui/windows/sub_window.h"
#include "lang/program/brace_replacement.h"
#include "objects/button_bar_binding.h"
#include "objects/keywords/keyword_record.h"
#include "objects/nobject.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix::gui {

namespace {

struct ClassMenus {
  int32_t typeCodes[4];
  ObjectMenuNumbers numbers;
};

// Popup numbers of the views menu; from 128 they are those of the second
// collection.
constexpr ClassMenus kClassMenus[] = {
    {{typecode::kSeries, typecode::kLink, typecode::kModelSeries, 0}, {0, 1}},
    {{typecode::kAlpha, typecode::kModelAlpha, 0, 0}, {14, 15}},
    {{typecode::kGroup, typecode::kGroupWithData, typecode::kGroupVariant, 0}, {2, 3}},
    {{typecode::kMatrix, typecode::kVector, typecode::kSymmetricMatrix, typecode::kCoefficientVector},
     {4, 6}},
    {{typecode::kEquation, 0, 0, 0}, {12, 5}},
    {{typecode::kTable, 0, 0, 0}, {7, 8}},
    {{typecode::kText, typecode::kProgram, 0, 0}, {9, 10}},
    {{typecode::kGraph, typecode::kGraphVariant, 0, 0}, {11, 13}},
    {{typecode::kVar, 0, 0, 0}, {16, 17}},
    {{typecode::kSystem, 0, 0, 0}, {18, 20}},
    {{typecode::kModel, 0, 0, 0}, {21, 22}},
    {{typecode::kPool, 0, 0, 0}, {23, 24}},
    {{typecode::kStateSpace, 0, 0, 0}, {25, 30}},
    {{typecode::kLogLikelihood, 0, 0, 0}, {31, 32}},
    {{typecode::kStringVector, 0, 0, 0}, {33, 34}},
    {{typecode::kValueMap, 0, 0, 0}, {95, 96}},
    {{typecode::kFactor, 0, 0, 0}, {122, 123}},
    {{typecode::kScalar, 0, 0, 0}, {128, 129}},
    {{typecode::kString, 0, 0, 0}, {130, 131}},
    {{typecode::kWorkfile, 0, 0, 0}, {68, 77}},
};

// Built on first use, so a rule can be installed even from another file's static initialiser.
std::map<int32_t, ObjectMenuRule>& rules() {
  static std::map<int32_t, ObjectMenuRule> installed;
  return installed;
}

// The first word of the class's table for the code; null when none.
const char* wordOf(const nobject& object, int32_t code) {
  ButtonBarBinding* binding = object.barDescriptor();
  const KeywordRecord* words = binding != nullptr ? binding->viewWords() : nullptr;
  // The table carries no count: a record with a null text ends it.
  for (const KeywordRecord* r = words; r != nullptr && r->text != nullptr; ++r)
    if (r->id == code) return r->text;
  return nullptr;
}

void runProcedure(TBaseWindow& window, int32_t code) {
  nobject* object = window.namedObject();
  if (object == nullptr) return;
  if (object->hasName()) {
    // As typed in the command window: the command asks for what it needs
    // and reports its errors.
    const char* word = wordOf(*object, code);
    // A code without a word cannot be typed, so the command ends here without a message.
    if (word == nullptr) return;
    const std::string text = std::string(object->nameTempString().view()) + "." + word;
    enterTypedLine(vstring(text.c_str()));
    return;
  }
  // An untitled object has no name to type: its procedure runs directly.
  viewObject* view = object->runCommand(code, {}, vstring());
  // A view that comes back beside a pending error is not shown; no window has taken it, so it is
  // deleted here.
  if (view != nullptr && !threadErrorPending()) {
    (void)window.showView(view, -1);
  } else if (view != nullptr) {
    delete view;
  }
  // Checked last, so it covers errors of the procedure as well as those raised while its view was
  // being shown.
  if (threadErrorPending()) showThreadError(&window);
}

}  // namespace

ObjectMenuNumbers objectMenuNumbers(const nobject& object) {
  const int32_t type = object.typeCode();
  // A rule's answer is final, even kNoObjectMenu; a null rule falls through to the table.
  if (auto it = rules().find(type); it != rules().end() && it->second != nullptr) return it->second(object);
  return classMenuNumbers(type);
}

ObjectMenuNumbers classMenuNumbers(int32_t type) {
  // Zeros fill the unused places of a row, so a type code of 0 must not match them. kEquation
  // gives view 12 and proc 5; a type in no row gives kNoObjectMenu for both.
  for (const ClassMenus& row : kClassMenus)
    for (const int32_t code : row.typeCodes)
      if (code != 0 && code == type) return row.numbers;
  return {};
}

ObjectMenuRule installObjectMenuRule(int32_t typeCode, ObjectMenuRule rule) {
  // Indexing creates a null slot for a new type, so the first install answers null; installing
  // null brings the table's numbers back.
  ObjectMenuRule& slot = rules()[typeCode];
  const ObjectMenuRule previous = slot;
  slot = rule;
  return previous;
}

MenuItem withViewOptions(const TBaseWindow& window, int32_t number, const MenuItem& popup) {
  MenuItem shown = popup;
  const TSubWindow* pane = window.pane();
  const MenuItem* options = number == kObjectTypeMenu && pane != nullptr && pane->viewOptionsMenuNumber() != 0
                                ? mainSubMenu(pane->viewOptionsMenuNumber())
                                : nullptr;
  if (options == nullptr) return shown;
  // The caption is changed on a copy, so the pane's own popup keeps its text.
  MenuItem entry = *options;
  entry.text = "&View Options";
  if (!shown.items.empty()) shown.items.push_back(MenuItem{MenuItem::Kind::Separator, 0, {}, {}});
  shown.items.push_back(std::move(entry));
  return shown;
}

std::optional<MenuItem> windowObjectPopup(const TBaseWindow& window) {
  const int32_t number = window.objectMenuNumber();
  const MenuItem* popup = mainSubMenu(number);
  if (popup == nullptr) return std::nullopt;
  return withViewOptions(window, number, *popup);
}

bool runObjectMenuCommand(TBaseWindow& window, int32_t id) {
  using namespace objectmenu;
  // Id 2085 shows view 85. For a command window the id still counts as handled: true is answered
  // with nothing done.
  if (id >= kFirstView && id <= kLastView) {
    if (!window.isCommandWindow()) (void)window.showViewByCode(id - kBase, 0);
    return true;
  }
  if (id >= kFirstProcedure && id <= kLastProcedure) {
    if (!window.isCommandWindow()) runProcedure(window, id - kBase);
    return true;
  }
  return false;
}

}  // namespace tamrix::gui
