/*
 * Turns a declaration command into an object of the page, and tells its outcome through the thread
 * error rather than a return value. declareObject strips the comment, resolves the type word to an
 * index and separates the name from the argument text, then hands over to a routine for that type
 * or to a creator that another subsystem put in a table. The routines read what is left in the
 * processor's argument text, so the splitting has to come first. The object passed on to the rest
 * of the command travels through one shared pointer that does not own it, so it must be reset
 * before that object is deleted.
 */
#include "lang/command/declarations.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "data/matrix/vec_alpha.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "data/valmap/value_map.h"
#include "lang/command/command_processor.h"
#include "lang/command/matrix_declarations.h"
#include "lang/command/object_route.h"
#include "lang/eval/node_assembly.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/made_objects.h"
#include "objects/nobject.h"
#include "objects/nv_matrix.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "objects/page.h"
#include "output/table/dense_sheet.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/object_allocator.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {

// The order also decides what an abbreviation means, since declarationTypeOf takes the first entry
// that fits: P is Pool (7) and not Program (23), T is Table and not Text. An entry missing at the
// end would still compile and leave a null pointer that is later turned into a string.
const std::array<const char*, kDeclarationTypeCount> declarationTypeWords = {
    "Equation",     "Factor", "Graph",  "Group",  "LogL",     "Matrix-Vector-Coef",
    "Model",        "Pool",   "Sample", "Scalar", "Series",   "Series Link",
    "Series Alpha", "Spool",  "SSpace", "String", "SVector",  "System",
    "Table",        "Text",   "ValMap", "VAR",    "Workfile", "Program"};

// Changed here only when the dialog is confirmed. It can be set from outside as well, so
// declareObject clamps it again before using it as a list position.
int32_t newObjectTypeIndex = 0;

namespace {
constexpr int32_t kGroupRoom = 30;
constexpr int32_t kDialogNameLength = 24;
constexpr int32_t kDialogOfferedTypes = 22;  // "Workfile" and "Program" are not offered
constexpr int32_t kTypeList = 332;
constexpr int32_t kNameField = 333;
constexpr int32_t kTableColumnWidth = 80;

// Indexed by declaration type; null means that no subsystem has installed a creator, which
// runCreator answers with an error.
std::array<DeclarationCreator, kDeclarationTypeCount> creators{};

// The 1-based position of the "=" of a text that is one assignment (one "="
// outside quotes and parentheses, not part of a comparison); 0 otherwise.
int32_t soleAssignmentPosition(std::string_view text) {
  // For "X = 5" the result is 3, so the left side is the first 3 - 1 = 2 characters. For
  // "T(1,2)=5" it is 7, and for "A=B=C" it is 0 because a second assignment sign ends the search.
  // An unmatched ")" takes the depth below zero, and an "=" after it is then not counted.
  int32_t depth = 0;
  bool quoted = false;
  int32_t found = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // A doubled quote inside a quoted text flips the flag twice, so the text still counts as
      // quoted after it.
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '=' && depth == 0) {
      const bool comparison = (i > 0 && (text[i - 1] == '<' || text[i - 1] == '>' || text[i - 1] == '!')) ||
                              (i + 1 < text.size() && text[i + 1] == '=');
      if (comparison) continue;
      if (found != 0) return 0;
      found = static_cast<int32_t>(i) + 1;
    }
  }
  return found;
}

// Whether a dialog or prompt may be shown; otherwise error 80 (a program
// without the PROMPT option, or a run with nobody to answer).
bool userMayAnswer(const CommandProcessor& p) {
  // Outside a program the PROMPT option plays no part; only the question whether somebody can
  // answer remains.
  if ((p.inProgram() && !p.hasOption("PROMPT"_option)) || !ui::canAskUser()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return false;
  }
  return true;
}

// A new object named when a name is given (destroyed when naming fails),
// else shown in a window of its own (destroyed when nobody takes it).
nobject* nameOrShow(nobject* made, const vstring& name) {
  if (!name.isEmpty()) {
    // A pending error counts as a failed naming even when rename itself reports success. After a
    // null result the caller must not touch the object again, as it has been deleted.
    if (!made->rename(name, true, true) || threadErrorPending()) {
      delete made;
      return nullptr;
    }
    return made;
  }
  if (!objectViewServices().showInNewWindow(*made)) {
    delete made;
    return nullptr;
  }
  return made;
}

nobject* place(nobject* made, const vstring& name) {
  return placeDeclaredObject(made, name);
}

// A sample starts from the page's current sample text, and the typed text is applied after it;
// with nothing typed it stays as the current sample made it. The steps pass failure along through
// the pending error, and one test at the end deletes the object for all of them.
void declareSample(CommandProcessor& p, const vstring& name) {
  Page* page = currentPage();
  auto* smpl = new sample(page, -1, nullptr);
  if (!name.isEmpty()) {
    (void)smpl->rename(name, true, true);
  } else {
    // An unnamed sample takes the first of SMPL1 to SMPL21 that rename accepts. The error of a
    // failed try is cleared only when the next try begins, so if all 21 fail the last error stays
    // pending and the sample is dropped below.
    for (int32_t n = 1; n <= 21; ++n) {
      if (n > 1) threadErrorClear();
      if (smpl->rename(vstringOf("SMPL" + std::to_string(n)), true, true)) break;
    }
  }
  if (!threadErrorPending() && !page->currentSampleText().isEmpty()) {
    smpl->setFromText(page->currentSampleText(), 0, false);
  }
  const vstring rest(trimmedText(p.arguments.remainder().view(), BlankSet::kUpToSpace).c_str());
  if (!threadErrorPending() && !rest.isEmpty()) smpl->setFromTypedText(rest, 2, false);
  if (threadErrorPending()) {
    delete smpl;
    return;
  }
  declarationSourceObject() = smpl;
}

// The name of "NAME(...)", the left side of an assignment to one element,
// when NAME can name an object; empty otherwise (LOG(Y), a plain name).
vstring elementTargetName(std::string_view left) {
  // An empty text has no "(" and returns at the first test, so back() is never called on it.
  const size_t open = left.find('(');
  if (open == std::string_view::npos || open == 0 || left.back() != ')') return {};
  int32_t depth = 0;
  // The loop leaves out the final ")", so a depth of zero inside it means that the first
  // parenthesis closed early.
  for (size_t i = open; i + 1 < left.size(); ++i) {
    if (left[i] == '(') ++depth;
    if (left[i] == ')' && --depth == 0) return {};  // "F(A)(B)" is no element
  }
  vstring name;
  name.assignView(trimmedText(left.substr(0, open), BlankSet::kUpToSpace));
  // An invalid name is an ordinary answer here, not a failure of the command, so an error the
  // check may have set is cleared. For "Z(3)" the result is Z.
  const bool valid = isValidObjectName(name, false) == 0;
  threadErrorClear();
  return valid ? name : vstring();
}

void runGenr(const vstring& text) {
  RPNequation equation;
  equation.runAssignment(text, nullptr);
}

// The name arrives empty when declareObject left an assignment whole, and is then taken from the
// left side of the text. The local "made" is set only for an object created here, so the cleanup
// at the end cannot delete a series that existed before.
void declareSeries(CommandProcessor& p, vstring name, bool alpha) {
  const std::string text = trimmedText(p.arguments.remainder().view(), BlankSet::kUpToSpace);
  bool indexed = false;
  if (!text.empty()) {
    const int32_t eq = soleAssignmentPosition(text);
    // Position 0 means no single assignment and 1 means nothing stands before the "=". Text that
    // remains after a name was already split off is a syntax error too.
    if (eq < 2 || !name.isEmpty()) {
      threadErrorSet(errorcode::kSyntax);
      return;
    }
    name.assignView(trimmedText(std::string_view(text).substr(0, eq - 1), BlankSet::kUpToSpace));
    vstring element = elementTargetName(name.view());
    if (!element.isEmpty()) {
      // "SERIES Z(3) = 5" sets one observation, as "Z(3) = 5" does; the
      // series is made first when it is new.
      name.assign(element);
      indexed = true;
    } else if (isValidObjectName(name, false) != 0) {
      // A plain word that cannot name a series (D, LOG, NA...) is refused
      // as a name; a form such as LOG(Y) = X is an assignment to solve.
      const std::string_view left = name.view();
      const bool plainWord = std::all_of(left.begin(), left.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
      });
      if (plainWord) {
        (void)isValidObjectName(name, true);
        return;
      }
      // The equation finds its own target, so this way out declares nothing and leaves the shared
      // source object null.
      runGenr(vstringOf(text));
      return;
    }
  }
  Page* page = currentPage();
  nobject* made = nullptr;
  if (!name.isEmpty()) {
    // Type 0 with a comparison afterwards, rather than a lookup of the wanted type, makes an
    // object of another type under this name an error: SERIES X is refused when X is an alpha
    // series. Not finding the name is no error, hence the clearing.
    nobject* existing = page->findObjectOfType(name, 0, false);
    threadErrorClear();
    const int32_t wanted = alpha ? typecode::kAlpha : typecode::kSeries;
    if (existing != nullptr && existing->typeCode() != wanted) {
      threadErrorSetWithTexts(errorcode::kWrongType, name, vstring());
      return;
    }
    if (existing == nullptr) {
      made = alpha ? static_cast<nobject*>(seriesAlpha::constructNamed(0, name, true, true))
                   : static_cast<nobject*>(series::constructNamed(name, true, true, 0));
      if (made == nullptr) return;
      existing = made;
    }
    // Set before the assignment runs, which is why the failure path at the end has to take it
    // back.
    declarationSourceObject() = existing;
    if (indexed && !threadErrorPending()) {
      // A refused element (an index outside the page) leaves no new series.
      runStatementText(text);
    } else if (!text.empty() && !threadErrorPending()) {
      runGenr(vstringOf(text));
      // The declared object stays whatever the assignment says.
      showThreadError();
    }
  } else {
    // The smart pointer keeps the series until a window has accepted it; if the window is refused,
    // the return destroys it.
    std::unique_ptr<nobject> unnamed;
    if (alpha) {
      unnamed.reset(new seriesAlpha(0));
    } else {
      unnamed = series::constructEmpty();
    }
    if (!objectViewServices().showInNewWindow(*unnamed)) return;
    made = unnamed.release();
  }
  if (threadErrorPending() && made != nullptr) {
    // The shared pointer is reset first, and only if it points to this object, so that nobody
    // later follows it to a deleted one.
    if (declarationSourceObject() == made) declarationSourceObject() = nullptr;
    delete made;
  }
}

// The length comes from the first source that gives one: the option slot, then the arguments of
// the first token of the text, then a prompt. An existing string vector is resized in place, not
// replaced.
void declareStringVector(CommandProcessor& p, const vstring& name) {
  int32_t length = p.options[0].toInt();
  if (length == 0) {
    // Works on a copy, so looking for a length does not consume the processor's argument text.
    command rest(vstringOf(p.arguments.remainder().view()));
    vstring token(rest.nextToken());
    vstring slots[2];
    (void)token.splitArguments(slots, 2);
    threadErrorClear();
    length = slots[0].toInt();
  }
  // A program is never prompted for the length: zero or less goes straight to the dimension error
  // below. At the command window a negative length is asked for again, just as a missing one is.
  if (length <= 0 && !p.inProgram()) {
    if (!userMayAnswer(p)) return;
    if (p.promptForArgument("ROWINIT", 0, vstring("1"), nullptr) != 1) return;
    length = vstring(p.arguments.remainder()).toInt();
  }
  if (length <= 0) {
    threadErrorSet(kNonPositiveDimension);
    return;
  }
  // Its texts are one block: a length no block holds is refused as a matrix
  // of too many elements is, before any is asked for.
  if (length >= TamrixObjectAllocator::kMaxLength) {
    threadErrorSet(kMatrixDimensionsTooLarge);
    return;
  }
  if (!name.isEmpty()) {
    nobject* existing = currentPage()->findObjectOfType(name, 0, false);
    threadErrorClear();
    if (existing != nullptr) {
      // Both the class and the type code must fit; an object that passes only one of the tests is
      // refused as a different type.
      auto* vector = dynamic_cast<vecAlpha*>(existing);
      if (vector == nullptr || existing->typeCode() != typecode::kStringVector) {
        threadErrorSetWithTexts(errorcode::kDifferentType, name, vstring());
        return;
      }
      vector->resize(length);
      return;
    }
  }
  (void)nameOrShow(new vecAlpha(length, 1), name);
}

void declareTable(CommandProcessor& p, const vstring& name) {
  // A size below 1 becomes 1, so TABLE T gets one cell. TABLE(5,3) T means 5 rows and 3 columns,
  // while constructSized takes the columns first; swapping the two would compile unnoticed.
  const int32_t rows = std::max(p.options[0].toInt(), 1);
  const int32_t columns = std::max(p.options[1].toInt(), 1);
  auto* table = new DenseSheet();
  table->constructSized(columns, rows, kTableColumnWidth, true);
  (void)place(table, name);
}

void declareText(const vstring& name) {
  if (!name.isEmpty()) {
    // An existing text is handed on unchanged. The lookup asks for texts only, so an object of
    // another type under this name is not noticed here and is left to the placing step.
    nobject* existing = currentPage()->findObjectOfType(name, typecode::kText, false);
    threadErrorClear();
    if (existing != nullptr) {
      declarationSourceObject() = existing;
      return;
    }
  }
  (void)place(new TextObject(), name);
}

// Runs the creator the owning subsystem installed for the type.
void runCreator(CommandProcessor& p, const DeclarationRequest& request) {
  // The index is not checked here. declareObject replaces a type of -1 before it gets this far,
  // and another caller would have to do the same.
  const DeclarationCreator creator = creators[static_cast<size_t>(request.type)];
  if (creator == nullptr) {
    // The type word is listed; its subsystem is not part of this version.
    refuseNotYetImplemented(request.typeWord.view());
    return;
  }
  creator(p, request);
}

bool activePageReady() { return checkActivePage(false, true) == 0; }

}  // namespace

int32_t declarationTypeOf(std::string_view word) {
  // Without this test an empty word would be a leading part of every entry and come out as
  // Equation.
  if (word.empty()) return -1;
  const std::string wanted = asciiUpperCopy(std::string(word));
  // The loop cannot find this word: its entry is "Series Alpha", and SERIES stops at the plain
  // Series entry (10) before reaching it. LINK needs its own line below for the same reason, and
  // VECTOR because it stands in the middle of "Matrix-Vector-Coef".
  if (wanted == "ALPHA") return decltype_::kAlpha;
  for (int32_t i = 0; i < kDeclarationTypeCount; ++i) {
    const std::string entry = asciiUpperCopy(declarationTypeWords[static_cast<size_t>(i)]);
    if (entry.size() >= wanted.size() && entry.compare(0, wanted.size(), wanted) == 0) return i;
  }
  if (wanted == "MATRIX" || wanted == "VECTOR" || wanted == "COEF" || wanted == "SYM" ||
      wanted == "ROWVECTOR")
    return decltype_::kMatrix;
  if (wanted == "STATESPACE") return decltype_::kStateSpace;
  if (wanted == "LINK") return decltype_::kLink;
  return -1;
}

// Passing null removes a creator, and passing the returned one back restores it. A type out of
// range also returns null and changes nothing, so null does not prove that the installation took
// place.
DeclarationCreator installDeclarationCreator(int32_t type, DeclarationCreator creator) {
  if (type < 0 || type >= kDeclarationTypeCount) return nullptr;
  return std::exchange(creators[static_cast<size_t>(type)], creator);
}

bool hasDeclarationCreator(int32_t type) {
  return type >= 0 && type < kDeclarationTypeCount && creators[static_cast<size_t>(type)] != nullptr;
}

nobject*& declarationSourceObject() {
  // One pointer for the whole process, returned by reference so that callers can assign to it.
  static nobject* source = nullptr;
  return source;
}

// The flag "made" separates a group built here, which is deleted on every failure, from one found
// in the page, which must survive. Without a name the members are prompted for and the group is to
// be shown.
void declareGroup(CommandProcessor& p, const vstring& name, bool show) {
  if (threadErrorPending()) return;
  var_list* group = nullptr;
  bool made = false;
  if (!name.isEmpty()) {
    nobject* existing = currentPage()->findObjectOfType(name, 0, false);
    threadErrorClear();
    if (existing != nullptr) {
      group = dynamic_cast<var_list*>(existing);
      if (group == nullptr || existing->typeCode() != typecode::kGroup) {
        threadErrorSetWithTexts(errorcode::kWrongType, name, vstring());
        return;
      }
    }
  } else {
    if (!userMayAnswer(p)) return;
    if (p.promptForArgument("SeriesList", 0x6000, vstring(), nullptr) != 1) return;
    show = true;
  }
  if (group == nullptr) {
    group = new series_list(kGroupRoom);
    made = true;
  }
  const vstring text(trimmedText(p.arguments.remainder().view(), BlankSet::kUpToSpace).c_str());
  // Empty text leaves the members of an existing group as they are, and leaves a new group empty.
  if (!text.isEmpty()) {
    if (made) {
      // Expressions become automatic series, as when a group is redefined.
      (void)group->addSpecList(text, false, false, 1, true, false);
    } else {
      (void)group->redefine(text);
    }
  }
  if (threadErrorPending()) {
    if (made) delete group;
    return;
  }
  if (ObjectWindow* window = group->window()) window->repaint(false);
  // Naming comes after the members are in, so a faulty member list never puts a new name into the
  // page.
  if (made && !name.isEmpty()) {
    if (!group->rename(name, true, true) || threadErrorPending()) {
      delete group;
      return;
    }
  }
  declarationSourceObject() = group;
  // The window is asked for only if the group has none. When it is refused, only a new group
  // without a name is deleted, since nothing else would hold it; a named or existing one stays.
  if (show && group->window() == nullptr && !objectViewServices().showInNewWindow(*group) && made &&
      name.isEmpty()) {
    declarationSourceObject() = nullptr;
    delete group;
  }
}

void declareObject(CommandProcessor& p) {
  if (threadErrorPending()) return;
  // The argument text without its comment.
  vstring stripped(p.arguments.remainder());
  stripped.stripComment(true);
  vstring rawStripped(p.rawArguments.remainder());
  // The raw text is cut by length, not searched for a comment itself: if stripping leaves 12
  // characters of the arguments, the raw text keeps its first 12. This relies on both texts
  // running in step.
  if (rawStripped.length() > stripped.length()) rawStripped.assign(rawStripped.left(stripped.length()));
  p.arguments.setText(stripped);
  p.rawArguments.setText(rawStripped);

  vstring typeWord;
  const bool viaNew = p.word.equalsChars("NEW");
  if (viaNew) {
    // The type word is taken off both texts, so that the arguments and their raw form begin at the
    // same place again.
    typeWord.assign(p.arguments.nextToken());
    const vstring rest(trimmedText(p.arguments.remainder().view(), BlankSet::kUpToSpace).c_str());
    (void)p.rawArguments.nextToken();
    const vstring rawRest(trimmedText(p.rawArguments.remainder().view(), BlankSet::kUpToSpace).c_str());
    p.arguments.setText(rest);
    p.rawArguments.setText(rawRest);
  } else {
    typeWord.assign(p.word);
  }
  typeWord.upperCaseAll();
  vstring typeArguments[kCommandOptionSlots];
  vstring word(typeWord);
  (void)word.splitArguments(typeArguments, kCommandOptionSlots);
  if (threadErrorPending()) return;
  // Forgets the object of an earlier declaration, so that a failure from here on leaves null and
  // not a stale pointer.
  declarationSourceObject() = nullptr;
  int32_t type = declarationTypeOf(word.view());
  // Used directly, these three types read sizes from the option slots the processor already holds,
  // as in TABLE(5,3) T. In all other known cases the slots are overwritten with the arguments
  // written on the type word, so NEW TABLE(5,3) T ends up with 5 and 3 as well.
  const bool keepsOptions = !viaNew && (type == decltype_::kMatrix || type == decltype_::kStringVector ||
                                        type == decltype_::kTable);
  if (type >= 0 && !keepsOptions) {
    for (int32_t i = 0; i < kCommandOptionSlots; ++i) {
      p.options[i].assign(typeArguments[i]);
      p.rawOptions[i].assign(typeArguments[i]);
    }
  }

  bool show = false;
  vstring name;
  vstring rawName;  // the first token as typed
  const std::string argumentText = trimmedText(p.arguments.remainder().view(), BlankSet::kUpToSpace);
  // An unknown type word lands here just like a missing one. With a page open the user chooses the
  // type; with none, the only thing made is a workfile.
  if (type < 0) {
    if (currentPage() != nullptr) {
      if (!userMayAnswer(p)) return;
      ui::DialogRequest request;
      request.templateName = "OBJ_NEW";
      std::string items;
      for (int32_t i = 0; i < kDialogOfferedTypes; ++i) {
        if (i > 0) items += '\n';
        items += declarationTypeWords[static_cast<size_t>(i)];
      }
      request.values.setText(kTypeList, items);
      request.values.setNumber(kTypeList, std::clamp(newObjectTypeIndex, 0, kDialogOfferedTypes - 1));
      request.values.setText(kNameField, "Untitled");
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      if (!answer.confirmed()) {
        // A cancelled dialog ends the command with the silent stop code and changes neither the
        // remembered type nor the page.
        threadErrorSet(errorcode::kSilentStop);
        return;
      }
      newObjectTypeIndex =
          std::clamp(answer.values.number(kTypeList, newObjectTypeIndex), 0, kDialogOfferedTypes - 1);
      // The name is put in upper case before the comparison, so the suggested "Untitled", left as
      // it is, means no name. Longer names are cut to 24 characters without an error.
      std::string typed = asciiUpperCopy(trimmedText(answer.values.text(kNameField), BlankSet::kUpToSpace));
      if (typed.size() > static_cast<size_t>(kDialogNameLength)) typed.resize(kDialogNameLength);
      if (typed == "UNTITLED") typed.clear();
      name.assignView(typed);
      p.objectName.assign(name);
      type = newObjectTypeIndex;
      typeWord.assignChars(declarationTypeWords[static_cast<size_t>(type)]);
      typeWord.upperCaseAll();
      word.assign(typeWord);
      show = true;
    } else {
      type = decltype_::kWorkfile;
    }
  } else if (soleAssignmentPosition(argumentText) != 0 &&
             (type == decltype_::kMatrix || type == decltype_::kSeries || type == decltype_::kAlpha ||
              type == decltype_::kTable)) {
    // "SERIES X = 5": the text stays whole.
  } else {
    // Read from a copy and before the split, since the name that comes out of splitObjectCommand
    // need not keep the typed spelling that a program file needs.
    command raw(vstring(p.rawArguments.remainder()));
    rawName.assign(raw.nextToken());
    splitObjectCommand(p);
    if (threadErrorPending()) return;
    name.assign(p.objectName);
    // From here on the word holds the qualifier of the name instead of the type word; the default
    // case below tests it to see whether a procedure follows the declaration.
    p.word.assign(p.objectQualifier);
  }

  DeclarationRequest request;
  request.type = type;
  request.typeWord.assign(word);
  request.name.assign(name);
  request.show = show;

  // Matrix, value map, workfile, program and VAR go ahead without the active page check made here;
  // the other types do nothing when it fails.
  switch (type) {
    case decltype_::kGroup:
      if (activePageReady()) declareGroup(p, name, show);
      break;
    case decltype_::kMatrix: declareMatrix(p, word, name); break;
    case decltype_::kSample:
      if (activePageReady()) declareSample(p, name);
      break;
    case decltype_::kScalar:
      // The scalar starts at zero, and release() hands its ownership to nameOrShow, which deletes
      // it on failure.
      if (activePageReady()) (void)nameOrShow(Scalar::constructWithValue(0.0).release(), name);
      break;
    case decltype_::kSeries:
    case decltype_::kAlpha:
      if (activePageReady()) declareSeries(p, name, type == decltype_::kAlpha);
      break;
    case decltype_::kString:
      if (activePageReady()) (void)nameOrShow(new StringObj(vstring()), name);
      break;
    case decltype_::kStringVector:
      if (activePageReady()) declareStringVector(p, name);
      break;
    case decltype_::kTable:
      if (activePageReady()) declareTable(p, name);
      break;
    case decltype_::kText:
      if (activePageReady()) declareText(name);
      break;
    case decltype_::kValMap: (void)place(new ValMap(), name); break;
    case decltype_::kWorkfile: {
      // The name is passed to WFCREATE as an option, so DEMO becomes "WF=DEMO" in slot 5 of both
      // option lists, replacing what was there. An installed creator is used only if no such
      // handler is registered.
      if (!name.isEmpty()) p.rawOptions[5] = vstringOf("WF=" + std::string(name.view()));
      if (!name.isEmpty()) p.options[5] = vstringOf("WF=" + std::string(name.view()));
      const CommandHandler create = commandHandlerOf("WFCREATE");
      if (create != nullptr) {
        create(p);
      } else {
        runCreator(p, request);
      }
      break;
    }
    case decltype_::kProgram: {
      // The program's file is the name as typed: its case is the user's.
      if (!name.isEmpty()) {
        vstring unquoted(rawName);
        unquoted.stripQuotes();
        std::string typed(unquoted.view());
        const size_t slash = typed.find_last_of("/\\");
        // The dot is looked for only after the last slash, so one in a folder name does not count:
        // "my.dir/run" becomes "my.dir/run.prg", while "run.txt" stays as it is.
        if (typed.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) typed += ".prg";
        request.path.assignView(typed);
      }
      runCreator(p, request);
      break;
    }
    default:
      // Equations, factors, graphs, likelihoods, models, pools, link series,
      // spools, state spaces, systems and VARs belong to their subsystems.
      if (type == decltype_::kVar || activePageReady()) {
        // A declaration with its procedure (FACTOR F1.ML ...) that fails
        // leaves no object behind, the declared one included.
        std::optional<MadeObjectsScope> outputs;
        if (!p.word.isEmpty()) outputs.emplace();
        runCreator(p, request);
      }
      break;
  }
  // The cases above leave their errors pending for this one call. The early returns before the
  // switch skip it and leave theirs to the caller.
  showThreadError();
}

// A type word added here must also be known to declarationTypeOf, or declareObject treats it as a
// missing type and opens the new-object dialog.
void registerDeclarationCommands() {
  for (const char* word :
       {"ALPHA",  "EQUATION", "FACTOR",  "GRAPH",  "GROUP",  "LINK",  "LOGL",   "MODEL",
        "NEW",    "POOL",     "PROGRAM", "SAMPLE", "SERIES", "SPOOL", "SSPACE", "STATESPACE",
        "STRING", "SVECTOR",  "SYSTEM",  "TEXT",   "VALMAP", "VAR"}) {
    (void)registerCommandHandler(word, declareObject);
  }
}

}  // namespace tamrix
