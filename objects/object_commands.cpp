// The command words, views, procedures and @-members that every named
// object has, and the steps that map a word to a command number, build a
// view, run a procedure and evaluate a member.

#include <memory>
#include <string>

#include "objects/button_bar_binding.h"
#include "objects/keywords/keyword_record.h"
#include "objects/keywords/object_member_table.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/label_record.h"
#include "objects/made_objects.h"
#include "objects/nobject.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "objects/view_object.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/prog_registry.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Raised by DISPLAY when the object found is neither a graph nor has views.
constexpr int32_t kCannotDisplay = 2138;

// Member numbers of the @-members of every named object.
constexpr int32_t kNameMember = 1341;
constexpr int32_t kDisplayNameMember = 1342;
constexpr int32_t kTypeMember = 1344;
constexpr int32_t kDetailedTypeMember = 1345;
constexpr int32_t kUnitsMember = 1346;
constexpr int32_t kSourceMember = 1347;
constexpr int32_t kDescriptionMember = 1348;
constexpr int32_t kRemarksMember = 1349;
constexpr int32_t kUpdateTimeMember = 1350;

// The words of every named object but LAST, whose number is the object's.
constexpr KeywordRecord kCommonWords[] = {
    {"DISPLAYNAME", kDisplayNameCode},
    {"DNAME", kDisplayNameCode},
    {"COPY", kCopyCode},
    {"DISPLAY", kDisplayCode},
    {"CLEARHISTORY", kClearHistoryCode},
    {"LABEL", kLabelCode},
    {"DEFAULT", kDefaultViewCode},
    kClassTableEnd,
};

// Set when runDefaultProc meets a code it does not know, so that
// runCommand can tell a procedure that ran from one that no class carries out.
thread_local bool reachedDefaultProc = false;

vstring& firstWordOf(const vstring& text) {
  command words(text);
  return words.nextToken();
}

// Remarks "a" and "b" give "a b". Without a label record the answer is an empty text.
vstring& joinedRemarks(const LabelRecord* labels) {
  std::string joined;
  if (labels != nullptr) {
    for (int32_t i = 0; i < labels->remarks.count(); ++i) {
      if (i > 0) joined.push_back(' ');
      joined.append(labels->remarks.at(i)->view());
    }
  }
  return nextTempString().assignView(joined);
}

}  // namespace

// DISPLAY is also carried out by runDefaultProc but answers false here.
bool isDefaultProcCode(int32_t code) {
  return code == kCopyCode || code == kDisplayNameCode || code == kLabelCode || code == kClearHistoryCode;
}

const KeywordRecord* nobject::subObjectTable() const { return objectWordTables(typeCode()).firstMembers; }

// A class without words of its own searches the common table at this step, and procTable then
// answers the empty table. A class with its own words has the common table searched last, so its
// own meaning of a word wins.
const KeywordRecord* nobject::memberTable() const {
  const KeywordRecord* own = objectWordTables(typeCode()).ownMembers;
  return own != nullptr ? own : commonMemberTable();
}

const KeywordRecord* nobject::membersAfterOwnTable() const {
  return objectWordTables(typeCode()).membersAfterOwn;
}

const KeywordRecord* nobject::procTable() const {
  return objectWordTables(typeCode()).ownMembers != nullptr ? commonMemberTable() : emptyMemberTable();
}

ButtonBarBinding* nobject::barDescriptor() const {
  ButtonBarBinding* binding = classBarBinding(typeCode());
  return binding != nullptr ? binding : &plainObjectBinding();
}

// Tries the class's view words, then LAST, then the common words, then the add-ins of the active
// page, so a class can redefine a common word. An empty word reads as DEFAULT. The answer is -1,
// with an error set, when nothing matches; 0 is a valid code, which is why the tests below are for
// >= 0.
int32_t nobject::commandCode(const vstring& word) {
  const vstring upper = word.isEmpty() ? vstring("DEFAULT") : upperCaseCopy(word);
  const std::string_view w = upper.view();
  // A class table answers -1 for a word it lacks; a word too long for any
  // keyword would answer 0, which is a view, so it is not looked up.
  const ButtonBarBinding* binding = barDescriptor();
  if (binding != nullptr && binding->viewWords() != nullptr && w.size() <= kLongestKeyword) {
    const int32_t code = lookupKeyword(binding->viewWords(), w, nullptr);
    if (code >= 0) return code;
  }
  // A sample knows neither LAST nor the common words; only its class table and the add-ins can
  // answer for it.
  if (typeCode() != typecode::kSample) {
    if (w == "LAST") return lastViewCode();
    if (w.size() <= kLongestKeyword) {
      const int32_t code = lookupKeyword(kCommonWords, w, nullptr);
      if (code >= 0) return code;
    }
  }
  if (currentPage() != nullptr) {
    // Add-in commands are numbered upward from kFirstAddinCode: index 3 becomes kFirstAddinCode +
    // 3.
    const int32_t index = progRegistry().findObjectCommand(w, typeCode());
    if (index >= 0) return kFirstAddinCode + index;
  }
  threadErrorSetWithTexts(errorcode::kNotAView, upper, nameTempString());
  return -1;
}

// The first table with a positive token wins, so the order of the list decides between equal
// words. A miss returns an error code rather than zero and sets id to -1; a caller that needs the
// member number should judge by id.
int32_t nobject::lookupMember(const vstring& word, int32_t* id) const {
  for (const KeywordRecord* table : {subObjectTable(), memberTable(), membersAfterOwnTable(), procTable()}) {
    if (table == nullptr) continue;
    int32_t found = 0;
    const int32_t token = lookupKeyword(table, word.view(), &found);
    if (token > 0) {
      if (id != nullptr) *id = found;
      return token;
    }
  }
  if (id != nullptr) *id = -1;
  return errorcode::kInvalidOption;
}

// These are the codes evaluateDataMember below answers for every object. A new common member needs
// a case in both switches.
bool nobject::isCommonMember(int32_t code) {
  switch (code) {
    case kNameMember:
    case kDisplayNameMember:
    case kTypeMember:
    case kDetailedTypeMember:
    case kUnitsMember:
    case kSourceMember:
    case kDescriptionMember:
    case kRemarksMember:
    case kUpdateTimeMember: return true;
    default: return false;
  }
}

void nobject::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& /*arguments*/,
                                 int32_t code) {
  // The result is reset before the error test, so a call made while an error is pending still
  // leaves no old value behind.
  result.reset();
  if (threadErrorPending()) return;
  const LabelRecord* labels = labelRecord();
  switch (code) {
    case kNameMember: result.setText(nameTempString()); return;
    case kDisplayNameMember: result.setText(displayNameOrName()); return;
    case kTypeMember: result.setText(memberTypeName()); return;
    case kDetailedTypeMember: result.setText(detailedTypeName()); return;
    case kUnitsMember: result.setText(unitsLabel()); return;
    case kSourceMember: result.setText(sourceLabel()); return;
    case kDescriptionMember: result.setText(labels == nullptr ? vstring() : labels->description); return;
    case kRemarksMember: result.setText(joinedRemarks(labels)); return;
    case kUpdateTimeMember: result.setText(lastUpdatedText()); return;
    default: break;
  }
  // Any other code ends here, including the -1 that evaluateMemberByWord passes on for an unknown
  // word.
  failNotAMember(word);
}

void nobject::failNotAMember(const vstring& word) const {
  const std::string name(nameTempString().view());
  const std::string meant = memberMeantInstead(typeCode(), word.view(), name);
  // The second text is the object's name alone, or the name, "; " and the suggestion when
  // memberMeantInstead has one.
  threadErrorSetWithTexts(errorcode::kNotAMember, word,
                          vstring((meant.empty() ? name : name + "; " + meant).c_str()));
}

// The whole word is put in upper case before it is split, arguments included. For "c(1,2)" the
// lookup sees C, and the evaluation receives "1,2" as one text.
void nobject::evaluateMemberByWord(MemberValue& result, const vstring& word) {
  result.reset();
  if (threadErrorPending()) return;
  vstring member = upperCaseCopy(word);
  vstring arguments[2];
  member.splitArguments(arguments, 2);
  if (threadErrorPending()) return;
  // A member of two indexes (the VAR's C(e, c)) gets both, comma-separated.
  if (!arguments[1].isEmpty())
    arguments[0].assignView(std::string(arguments[0].view()) + "," + std::string(arguments[1].view()));
  int32_t id = -1;
  (void)lookupMember(member, &id);
  evaluateDataMember(result, member, arguments[0], id);
}

// The hold keeps the object while its view code runs, and the counter marks it as running. The
// counter goes down before dropHolder because nothing of the object may be touched once the hold
// is given up.
viewObject* nobject::makeView(int32_t code, int32_t flags) {
  hold();
  ++runningReceiver_;
  viewObject* view = runView(code, flags);
  --runningReceiver_;
  dropHolder();
  return view;
}

// Runs a procedure under the same hold as makeView. The handled answer is false only if runProc
// ended in the default case of runDefaultProc; a class that carries out the code itself never sets
// the flag. A procedure that fails still counts as handled, so the thread error has to be checked
// separately.
viewObject* nobject::runCommand(int32_t code, std::span<const vstring> options, const vstring& arguments,
                                bool* handled) {
  hold();
  // A procedure may run commands of other objects: the outer state comes back after.
  const bool outer = reachedDefaultProc;
  reachedDefaultProc = false;
  ++runningReceiver_;
  viewObject* view = nullptr;
  {
    // A procedure that fails leaves no output of its own behind.
    const MadeObjectsScope outputs;
    view = runProc(code, options, arguments);
  }
  --runningReceiver_;
  // Read before the outer value is put back. Otherwise a nested command would report the state of
  // the command that called it.
  if (handled != nullptr) *handled = !reachedDefaultProc;
  reachedDefaultProc = outer;
  dropHolder();
  return view;
}

// An object without views of its own answers null and sets no error.
viewObject* nobject::runView(int32_t /*code*/, int32_t /*flags*/) { return nullptr; }

viewObject* nobject::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  return runDefaultProc(code, options, arguments);
}

// Finishes what a class's view code built and takes charge of the view. Without an error the view
// gets its bar and code and goes back to the caller; a missing view is null, except that the label
// code builds a label view. With an error pending the view is deleted and the default view is
// tried instead.
viewObject* nobject::attachView(int32_t code, viewObject* view, ButtonBarBinding* bar, bool showErrors) {
  if (!threadErrorPending()) {
    if (view == nullptr) return code == kLabelViewCode ? objectViewServices().makeLabelView(*this) : nullptr;
    view->setButtonBar(bar != nullptr ? bar : barDescriptor());
    // Codes below 1 are all stored as 0.
    view->setViewCode(code < 1 ? 0 : code);
    return view;
  }
  delete view;
  if (showErrors) {
    showThreadError();
  } else {
    threadErrorClear();
  }
  // Only a code other than the default falls back, so a failing default view cannot call itself
  // again without end. It resets the stored last view code and gives up.
  if (code != kDefaultViewCode) return runView(kDefaultViewCode, 1);
  if (header() != nullptr) header()->lastViewCode = 0;
  return nullptr;
}

// Null is the normal answer of procedures that show nothing, so success or failure is told by the
// thread error. Nothing runs while an error is already pending, and in that case the code is not
// reported as unknown either.
viewObject* nobject::runDefaultProc(int32_t code, std::span<const vstring> options,
                                    const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  // Names and labels keep the letters as they were typed.
  const vstring typed(typedFormOfArguments(arguments));
  switch (code) {
    case kDisplayCode: {
      // Only a zero answer goes on, and the lookup below relies on it when it uses currentPage()
      // without a null test.
      if (checkActivePage(false, true) != 0) return nullptr;
      const vstring name(firstWordOf(typed));
      nobject* shown = currentPage()->findObject(upperCaseCopy(name), 0, true);
      if (shown == nullptr) return nullptr;
      if (!shown->isGraph() && !shown->hasViews()) {
        threadErrorSetWithTexts(kCannotDisplay, name, vstring());
        return nullptr;
      }
      // DISPLAY shows an unnamed copy, not the object itself. The unique_ptr owns the copy until
      // the cast proves it to be a view object; a copy that is not one is deleted on return,
      // otherwise the caller receives it.
      std::unique_ptr<nobject> copied(shown->copy(vstring()));
      auto* view = dynamic_cast<viewObject*>(copied.get());
      if (view == nullptr) return nullptr;
      copied.release();
      view->setViewEnabled(true);
      view->setButtonBar(objectViewServices().displayedCopyBar());
      return view;
    }
    case kCopyCode: {
      nobject* copied = copy(firstWordOf(typed));
      // A copy the command did not name belongs to nobody but a window.
      if (copied != nullptr && !copied->hasName()) {
        // The error is tested first, so no window is opened for a copy whose making failed. The
        // copy is deleted here unless the window accepted it.
        if (threadErrorPending() || !objectViewServices().showInNewWindow(*copied)) delete copied;
      }
      return nullptr;
    }
    case kDisplayNameCode:
      setDisplayName(typed);
      touch();
      return nullptr;
    case kLabelCode: {
      const vstring text = arguments.isEmpty() ? vstring() : typed;
      const bool showView = labelProc(text, options.data(), static_cast<int32_t>(options.size()));
      // A pending error goes on to attachView too, which shows it and falls back on the default
      // view. Without an error the null view passed there makes it build the label view.
      if (!showView && !threadErrorPending()) return nullptr;
      viewObject* view = attachView(kLabelViewCode, nullptr, objectViewServices().labelBar(), true);
      return view;
    }
    case kClearHistoryCode: clearHistory(); return nullptr;
    default: reachedDefaultProc = true; return nullptr;
  }
}

// A named object is handed over as a reference, ":" before its name (EQ1 gives ":EQ1"). An unnamed
// one cannot be referred to, so its specification text is used, and that temporary text object is
// deleted once the model has been made. Null means a pending error, an object that cannot make a
// model, or no model built.
nobject* nobject::makeModel(const vstring& name, bool show) {
  if (threadErrorPending() || !canMakeModel()) return nullptr;
  nobject* model = nullptr;
  if (hasName()) {
    model = objectViewServices().makeModelFromText(concatCharsWithString(":", nameTempString()), nullptr);
  } else {
    const std::unique_ptr<nobject> text(specificationTextObject());
    if (text != nullptr) model = objectViewServices().makeModelFromText(vstring(), text.get());
  }
  if (model == nullptr) return nullptr;
  return model->placeResultObject(name, true, true, vstring(), show);
}

}  // namespace tamrix
