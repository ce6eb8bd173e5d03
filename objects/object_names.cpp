#include "objects/object_names.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <string>

#include "objects/dependency_hooks.h"
#include "objects/interpreter_hooks.h"
#include "objects/label_record.h"
#include "objects/made_objects.h"
#include "objects/nobject.h"
#include "objects/object_alias.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/global_texts.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_text.h"
#include "runtime/text/reserved_names.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The characters of an object name by byte: those that may start one (A to
// Z and the underscore) and those that may follow (also 0 to 9 and "$").
constexpr uint8_t kStartsName = 1;
constexpr uint8_t kContinuesName = 2;
constexpr std::array<uint8_t, 256> kNameCharacters = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<size_t>(c)] = kStartsName | kContinuesName;
  for (int c = '0'; c <= '9'; ++c) table[static_cast<size_t>(c)] = kContinuesName;
  table['_'] = kStartsName | kContinuesName;
  table['$'] = kContinuesName;
  return table;
}();

uint8_t nameCharacterClass(char c) { return kNameCharacters[static_cast<unsigned char>(c)]; }

bool holdsOnlyBlanks(const vstring& name) {
  for (const char c : name.view()) {
    if (static_cast<unsigned char>(c) > 32) return false;
  }
  return true;
}

bool isBuiltInName(const vstring& name) { return name.equalsChars("C") || name.equalsChars(kResidName); }

bool underAutomation() { return commandProcessorState().automationControl; }

// The longest date part of a list line ("%m/%d/%y  %H:%M    " and its NUL fit).
constexpr int32_t kListDateChars = 50;
// A separator is written only while this much of the line is left.
constexpr int32_t kRoomForNextLabel = 26;

int32_t formatListDate(int64_t seconds, char* buffer, int32_t capacity) {
  const auto when = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return 0;
  const char* format = globalSettings().dayFirstDates != 0 ? "%d/%m/%y  %H:%M    " : "%m/%d/%y  %H:%M    ";
  const size_t room = static_cast<size_t>(capacity < kListDateChars ? capacity : kListDateChars);
  return static_cast<int32_t>(std::strftime(buffer, room, format, &local));
}

// Names the object with a copy of the name (a temporary of the thread's).
[[gnu::noinline]] bool changeNameToCopy(Page& page, nobject& object, const vstring& name, bool listed) {
  const vstring wanted(name);
  return page.changeObjectName(object, &wanted, listed, nullptr);
}

vstring& shortDateTime(int64_t seconds) {
  if (seconds == 0) return nextTempString().clear();
  const vstring& date = formatDateShort(seconds);
  return date.concatChar(' ').concat(formatTimeShort(seconds));
}

}  // namespace

bool isLegalObjectName(std::string_view text) {
  const auto n = static_cast<int32_t>(text.size());
  if (n == 0 || n > kMaxNameLength || (nameCharacterClass(text[0]) & kStartsName) == 0) return false;
  // The classes of the characters that follow, taken together: one that
  // may not follow leaves none.
  uint8_t following = kContinuesName;
  for (int32_t i = 1; i < n; ++i) following &= nameCharacterClass(text[i]);
  return (following & kContinuesName) != 0 && !isReservedName(text, false);
}

int32_t isValidObjectName(const vstring& name, bool report) {
  if (isLegalObjectName(name.view())) return 0;
  if (report)
    threadErrorSetWithTexts(errorcode::kIllegalName,
                            holdsOnlyBlanks(name) ? vstring("An empty string") : name, vstring());
  return 1;
}

bool isUnusableFetchName(const vstring& name) {
  return isValidObjectName(name, false) != 0 || isBuiltInName(name);
}

int32_t nobject::setName(const vstring& name, bool validate) {
  if (validate) {
    if (const int32_t illegal = isValidObjectName(name, true)) return illegal;
  }
  if (header() == nullptr) return 0;
  setNameUnstamped(name);
  touch();
  return 0;
}

void nobject::setNameUnstamped(const vstring& name) { setNameUnstamped(name.view()); }

void nobject::setNameUnstamped(std::string_view name) {
  ObjectHeader* h = header();
  if (h == nullptr) return;
  // Up to its first NUL and the header's length, padded with NULs.
  std::memset(h->name, 0, sizeof h->name);
  const size_t n = std::min(name.size(), static_cast<size_t>(kMaxNameLength));
  for (size_t i = 0; i < n && name[i] != '\0'; ++i) h->name[i] = name[i];
}

bool nobject::rename(const vstring& name, bool validate, bool listed) {
  return assignName(name, validate, listed);
}

vstring& nobject::contextName(const vstring& /*context*/) const { return nameTempString(); }

bool nobject::assignName(const vstring& name, bool validate, bool listed) {
  if (threadErrorPending() || name.isEmpty()) return false;
  // A name too long is refused whole, as every other illegal name is: cut
  // to its first 24 characters it would be a name the user never wrote.
  if (validate && isValidObjectName(name, true) != 0) return false;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  // A temporary is copied first: the naming takes temporaries of its own,
  // and one of them could be the slot the name is read from.
  if (isThreadTempString(name)) return changeNameToCopy(*page, *this, name, listed);
  return page->changeObjectName(*this, &name, listed, nullptr);
}

nobject* nobject::replaceOrName(const vstring& name, bool askFlag, bool interactive, const nobject* source) {
  if (threadErrorPending()) return this;
  const vstring wanted(name);
  if (isValidObjectName(wanted, true) != 0) return this;
  Page* page = currentPage();
  nobject* other = page == nullptr ? nullptr : page->findObject(wanted, 0, false);
  if (other == nullptr) {
    rename(wanted, true, true);
    return this;
  }
  if (other == this) return this;
  // What the result was made from, and an object whose procedure or view is
  // still running, stay: the command that reads it would go on in freed memory.
  if (other == source || other->isRunningReceiver()) {
    threadErrorSetWithTexts(errorcode::kAlreadyExists, wanted, vstring());
    return this;
  }
  bool typesDiffer = false;
  if (other->typeCode() != typeCode()) {
    // Without a user to confirm it, an object is never replaced by one of
    // another type: a run without windows would lose it unasked.
    const bool nobodyToAsk = interactive && !underAutomation() && !ui::uiBackend().canAskUser();
    if (askFlag || nobodyToAsk || dependencyHooks().hasSources(*other)) {
      threadErrorSetWithTexts(errorcode::kDifferentType, wanted, vstring());
      return this;
    }
    typesDiffer = true;
  }
  if (isBuiltInName(wanted)) {
    threadErrorSetWithTexts(errorcode::kCannotRenameOrDelete, wanted.concatChars(" already exists and"), vstring());
    return this;
  }
  // Whatever would refuse the new name is asked before the user is, and
  // before the other object is deleted: a refusal leaves both as they were.
  if (!page->mayChangeName(*this, wanted)) return this;

  if (interactive && !underAutomation()) {
    std::string question(vstring(other->typeName()).capitalize().view());
    question.append(" ").append(wanted.view()).append(" already exists.\r\n\r\nReplace it in the workfile");
    if (typesDiffer) {
      question.append(" with the ").append(vstring(typeName()).capitalize().view()).append(" ");
      question.append(wanted.view());
    }
    question.append("?");
    if (!ui::askYesNo(question)) {
      threadErrorSet(errorcode::kSilentStop);
      return this;
    }
  }
  other->closeWindow();
  if (underAutomation()) {
    object* alias = page->aliases().findByName(wanted.text(), 0, false);
    if (alias != nullptr && alias->typeCode() == typecode::kAlias &&
        interpreterHooks().storeThroughAlias(static_cast<objectAlias&>(*alias), *this)) {
      return this;
    }
  }
  (void)page->changeObjectName(*this, &wanted, true, other);
  return this;
}

nobject* placeNewObject(nobject* object, const vstring& name, bool showError, bool discardUnnamed,
                        const vstring& remark, const nobject* source, bool /*show*/) {
  if (object == nullptr) return nullptr;
  if (outputsUndoneOnFailure()) showError = false;
  if (!remark.isEmpty() && !threadErrorPending()) {
    object->appendRemark(remark);
    if (threadErrorPending() && showError) showThreadError();
  }
  if (!name.isEmpty() && !threadErrorPending()) {
    object->replaceOrName(name, underAutomation(), true, source);
    if (threadErrorPending() && showError) showThreadError();
  }
  if (threadErrorPending()) {
    delete object;
    return nullptr;
  }
  if (underAutomation() && discardUnnamed && !object->hasName()) {
    delete object;
    return nullptr;
  }
  // Showing the new object's window is the window layer's; headless runs have none.
  return object;
}

nobject* keepUntitledInWindow(nobject* placed) {
  if (placed != nullptr && !placed->hasName() && !objectViewServices().showInNewWindow(*placed)) {
    delete placed;
    return nullptr;
  }
  return placed;
}

nobject* placeDeclaredObject(nobject* object, const vstring& name) {
  return keepUntitledInWindow(placeNewObject(object, name, false, false, vstring(), nullptr, true));
}

nobject* nobject::placeResultObject(const vstring& name, bool showError, bool discardUnnamed,
                                    const vstring& remark, bool show) {
  return placeNewObject(this, name, showError, discardUnnamed, remark, this, show);
}

vstring& nameWithFallback(nobject& object, const vstring& name) {
  object.rename(name, true, true);
  if (currentThreadErrorCode() != 17) return nextTempString().assign(name);
  threadErrorClear();
  vstring retry(name.concatChar('X'));
  object.rename(retry, true, true);
  if (currentThreadErrorCode() == 17) {
    threadErrorSetWithTexts(errorcode::kIllegalName, name, vstring());
    return nextTempString().assign(name);
  }
  if (!threadErrorPending()) showStatusMessage(name.concatChars(" is illegal name - renamed ").concat(retry));
  return nextTempString().assign(retry);
}

vstring& nobject::typeName() const {
  const int32_t code = typeCode();
  return objectTypeName(code == typecode::kSubtyped ? subtypeCode() : code, false);
}

vstring& nobject::memberTypeName() const {
  int32_t code = typeCode();
  if (code == typecode::kSubtyped) code = subtypeCode();
  if (code == typecode::kLink) code = valueKind();
  if (code == typecode::kVector || code == typecode::kSymmetricMatrix) code = typecode::kMatrix;
  return objectTypeName(code, false);
}

vstring& nobject::valueKindName(bool withLink) const {
  const int32_t kind = valueKind();
  const bool undefined = kind > typecode::kWorkfile;
  vstring& text = undefined ? nextTempString().assignChars("UNDEF") : objectTypeName(kind, false);
  if (undefined) withLink = true;
  if (withLink && typeCode() == typecode::kLink) text.appendChars(" LINK");
  return text;
}

void nobject::describeForList(ObjectListLine& line) const {
  line.name = name();
  line.typeCode = typeCode();
  if (line.buffer == nullptr || line.capacity <= 0) return;
  int32_t n = formatListDate(stamp().seconds, line.buffer, line.capacity);
  const vstring labels(labelRecord() == nullptr ? vstring() : labelRecord()->attributeText(true));
  const int32_t last = line.capacity - 1;  // room for the terminating NUL
  for (int32_t i = 0; i < labels.length() && n < last; ++i) {
    const char c = labels[i];
    if (c < 1 || c > 31) {
      line.buffer[n++] = c;
      continue;
    }
    if (line.capacity - n < kRoomForNextLabel) break;
    const char* separator = labels[i + 1] == '[' ? "   " : "  -- ";
    for (const char* s = separator; *s != '\0' && n < last; ++s) line.buffer[n++] = *s;
  }
  line.buffer[n] = '\0';
}

vstring& nobject::columnText(int32_t column) const {
  if (threadErrorPending()) return nextTempString().clear();
  switch (column) {
    case 0: return nameTempString();
    case 1: return typeName();
    case 2: return labelFieldByKeyword(vstring("Description"));
    case 3: return lastHistoryLine();
    case 4: return displayNameOrName();
    case 5: return labelFieldByKeyword(vstring("Display"));
    case 6: return labelFieldByKeyword(vstring("Source"));
    case 7: return labelFieldByKeyword(vstring("Units"));
    case 8: return shortDateTime(creationTime());
    case 9: return shortDateTime(stamp().seconds);
    case 10: return valueKindName(false);
    case 11: return valueKindName(true);
    default: return nextTempString().clear();
  }
}

}  // namespace tamrix
