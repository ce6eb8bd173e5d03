// The program dialogs: @UIEDIT, @UILIST, @UIRADIO and @UIDIALOG.

#include "lang/eval/user_dialog_functions.h"
#include "lang/eval/function_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "data/scalar/scalar.h"
#include "data/string/string_object.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/node_value.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "lang/program/program_run_context.h"
#include "objects/nobject.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using evalfn::checkCount;
using evalfn::fail;
using evalfn::numberResult;
using evalfn::pending;
using ui::UserDialogItem;
using ui::UserItemType;
namespace userdlg = ui::userdlg;

// Length limit of an @UIEDIT field when the third argument is absent, NA or below 1.
inline constexpr int32_t kDefaultEditLength = 36;
// The same limit for an EDIT item of @UIDIALOG that has no usable length after its prompt.
inline constexpr int32_t kDefaultDialogEditLength = 32;
inline constexpr int32_t kBadControlType = 2129;
inline constexpr int32_t kBadReturnType = 2130;
inline constexpr int32_t kBadPrompt = 2131;
inline constexpr int32_t kBadList = 2132;
inline constexpr int32_t kTooManyControls = 2133;
inline constexpr int32_t kFewestDialogArguments = 2;
inline constexpr int32_t kMostDialogArguments = 96;

// What the entry points answer to the program.
inline constexpr double kClosedWithOk = 0;
// Answered for any button but OK, except by @UILIST on a text variable, which answers 1 or 0
// instead.
inline constexpr double kNotOk = -1;

// Runs a program dialog. Without a user the dialog is not shown and its
// default button, OK, answers with the values it was given.
ui::DialogAnswer askDialog(const ui::DialogRequest& request) {
  // The starting values come back as a confirmed answer, so callers still write to their
  // variables. An NA control variable given to @UIRADIO starts at position 0 and ends as 1 without
  // any dialog shown.
  if (!ui::canAskUser()) return ui::DialogAnswer{ui::kAnswerOk, request.values};
  return ui::runModalDialog(request);
}

// The variable a dialog reads and writes: a program string or control
// variable, or a string or scalar object of the page.
struct DialogVariable {
  // Set for a program variable, while `target` is set for a page object. The write functions look
  // at `symbol` first and use `target` only when it is null.
  ProgramSymbol* symbol = nullptr;
  object* target = nullptr;
  bool isText = false;
  bool isNumber = false;
  std::string text;
  // NA stands for a control variable that has no scalar yet; the list and radio dialogs then start
  // at their first entry.
  double number = NA;
  std::string name;
};

// Argument `index` as a variable; `value` keeps what the evaluation made.
// False with an error when it is none of the kinds a dialog writes.
bool readVariable(ParseNode& n, int32_t index, DialogVariable& out, NodeValue& value) {
  ParseNode* c = n.childCount() > index ? n.child(index) : nullptr;
  if (c == nullptr) {
    fail(errorcode::kMissing, "Required argument " + std::to_string(index + 1));
    return false;
  }
  // Program variables are read straight from their symbol and return before any evaluation,
  // because the write later needs the symbol and not just its value. A name of another symbol kind
  // falls through and is evaluated like any other expression.
  if (c->nodeKind == kNameNode && c->symbol != nullptr) {
    ProgramSymbol* s = c->symbol;
    out.name = s->name;
    if (s->kind == symbol_kind::kStringVariable) {
      out.symbol = s;
      out.isText = true;
      out.text = s->textValue != nullptr ? std::string(s->textValue->view()) : std::string();
      return true;
    }
    if (s->kind == symbol_kind::kControlVariable) {
      out.symbol = s;
      out.isNumber = true;
      out.number = s->scalarValue != nullptr ? s->scalarValue->value() : NA;
      return true;
    }
  }
  value = n.argument(index, true);
  if (pending()) return false;
  // A result the value owns itself, or one without an object, is no variable of the page, so there
  // would be nothing lasting to write the answer to.
  if (value.owned || value.obj == nullptr) {
    fail(errorcode::kNonNumericArgument, value.name());
    return false;
  }
  out.name = value.name();
  out.target = value.obj;
  if (value.kind() == typecode::kString) {
    out.isText = true;
    out.text = value.asText();
  } else if (value.kind() == typecode::kScalar) {
    out.isNumber = true;
    out.number = value.asNumber();
  } else {
    fail(errorcode::kNonNumericArgument, out.name);
    return false;
  }
  return !pending();
}

// A program string is set through the run context by name; a page object is written directly. A
// target that is no StringObj is left alone without an error.
void writeText(DialogVariable& var, const std::string& text) {
  if (var.symbol != nullptr) {
    currentProgramRunContext().setStringVariable(var.symbol->name, text);
  } else if (auto* s = dynamic_cast<StringObj*>(var.target)) {
    s->setText(vstring(text.c_str()));
  }
}

void writeNumber(DialogVariable& var, double x) {
  if (var.symbol != nullptr) {
    if (var.symbol->scalarValue != nullptr) var.symbol->scalarValue->setValue(x);
  } else if (auto* s = dynamic_cast<Scalar*>(var.target)) {
    s->setValue(x);
  }
}

// The 0-based position a 1-based value starts a list at: 0 for NA, below 1,
// or (with a limit) past it.
int32_t startingPosition(double value, int32_t limit) {
  if (isNA(value)) return 0;
  // Fractions are cut before the shift to base 0: 2.9 gives 1, the second entry, while 0.5 gives
  // -1 and so falls back to 0.
  const double k = std::trunc(value) - 1;
  if (k < 0 || (limit > 0 && k > limit)) return 0;
  // The cap keeps the cast inside the int32_t range for huge or infinite values when no limit was
  // given.
  return static_cast<int32_t>(std::min(k, 1e9));
}

// The position of the first word equal to the text; 0 when none is.
int32_t positionOfWord(const std::vector<std::string>& words, const std::string& text) {
  // With duplicate words the first one wins. A text that is not in the list cannot be told from
  // the first word, since both give 0.
  auto found = std::find(words.begin(), words.end(), text);
  return found == words.end() ? 0 : static_cast<int32_t>(found - words.begin());
}

// Cuts to at most maxLength chars; a negative length counts as 0 and gives an empty text.
std::string shortened(const std::string& text, int32_t maxLength) {
  return text.substr(0, static_cast<size_t>(std::max(0, maxLength)));
}

// Builds the request except for its starting values, which the caller adds. The caption is copied
// before the form is moved into the shared pointer; after the move it could no longer be read from
// `form`.
ui::DialogRequest formRequest(const char* templateName, ui::UserDialogForm form) {
  ui::DialogRequest request;
  request.templateName = templateName;
  request.caption = form.caption;
  request.form = std::make_shared<const ui::UserDialogForm>(std::move(form));
  return request;
}

// Item for the dialogs with a single control. Its target is not set here, because those functions
// write to their own DialogVariable and do not go through writeBack.
UserDialogItem singleItem(UserItemType type, int32_t controlId, int32_t promptId, std::string prompt) {
  UserDialogItem item;
  item.type = type;
  item.controlId = controlId;
  item.promptId = promptId;
  item.prompt = std::move(prompt);
  return item;
}

// Reads the variable, prompt and optional length, shows the field with the shortened text and
// writes the result back whatever the button. An empty NodeValue is returned once an error is
// pending, before any dialog is shown.
NodeValue evaluateEdit(ParseNode& n) {
  if (!checkCount(n, 2, 3)) return {};
  DialogVariable var;
  NodeValue held;
  if (!readVariable(n, 0, var, held)) return {};
  if (!var.isText) {
    fail(errorcode::kNonNumericArgument, var.name);
    return {};
  }
  const std::string prompt = n.textArgument(1, true);
  const double limit = n.numberArgument(2, kDefaultEditLength, false);
  if (pending()) return {};
  // 10.7 becomes 10, 0 and NA become 36, and anything above a million is held at 1000000 so that
  // the cast stays in range.
  const int32_t maxLength =
      isNA(limit) || limit < 1 ? kDefaultEditLength : static_cast<int32_t>(std::min(limit, 1e6));
  ui::UserDialogForm form;
  form.items.push_back(singleItem(UserItemType::Edit, userdlg::kFirstEdit, userdlg::kFirstPrompt, prompt));
  form.items.back().maxLength = maxLength;
  ui::DialogRequest request = formRequest(userdlg::kEditTemplate, std::move(form));
  const std::string former = shortened(var.text, maxLength);
  request.values.setText(userdlg::kFirstEdit, former);
  const ui::DialogAnswer answer = askDialog(request);
  // The former text goes back too, shortened as the edit showed it.
  writeText(var, answer.confirmed() ? shortened(answer.values.text(userdlg::kFirstEdit), maxLength) : former);
  return numberResult(answer.confirmed() ? kClosedWithOk : kNotOk);
}

// The kind of the variable decides how the list works: a number variable holds the 1-based
// position of the choice, a text variable the chosen word itself. The return values differ between
// the two as well.
NodeValue evaluateList(ParseNode& n) {
  if (!checkCount(n, 3, 3)) return {};
  DialogVariable var;
  NodeValue held;
  if (!readVariable(n, 0, var, held)) return {};
  const std::string prompt = n.textArgument(1, true);
  const std::string list = n.textArgument(2, true);
  if (pending()) return {};
  ui::UserDialogForm form;
  form.items.push_back(singleItem(var.isNumber ? UserItemType::ListNumber : UserItemType::ListText,
                                  userdlg::kFirstList, userdlg::kFirstPrompt, prompt));
  form.items.back().words = userDialogWords(list);
  // A copy, because the form is moved into the request below and the words are needed again after
  // the dialog closes.
  const std::vector<std::string> words = form.items.back().words;
  // Limit 0 means the number is not checked against the list, so a variable of 9 starts at
  // position 8 even with three words.
  const int32_t start = var.isNumber ? startingPosition(var.number, 0) : positionOfWord(words, var.text);
  ui::DialogRequest request = formRequest(userdlg::kListTemplate, std::move(form));
  request.values.setNumber(userdlg::kFirstList, start);
  const ui::DialogAnswer answer = askDialog(request);
  // Whatever the button, the variable gets the position the list stands at.
  const int32_t chosen = answer.values.number(userdlg::kFirstList, start);
  // The list counts from 0 and the variable from 1: a variable of 2 starts the list at 1, and
  // choosing the third word gives 2, stored as 3.
  if (var.isNumber) {
    writeNumber(var, chosen + 1);
    return numberResult(answer.confirmed() ? kClosedWithOk : kNotOk);
  }
  // The range test matters for an empty list, where the starting position 0 has no word behind it;
  // the variable then keeps its text.
  if (chosen >= 0 && chosen < static_cast<int32_t>(words.size())) writeText(var, words[static_cast<size_t>(chosen)]);
  // For a text variable 1 means OK and 0 any other button, whereas a number variable gets 0 for OK
  // and -1 otherwise.
  return numberResult(answer.confirmed() ? 1 : 0);
}

// Takes number variables only and writes the 1-based position of the chosen button. Unlike the
// edit and list dialogs, it leaves the variable untouched unless the answer is OK.
NodeValue evaluateRadio(ParseNode& n) {
  if (!checkCount(n, 3, 3)) return {};
  DialogVariable var;
  NodeValue held;
  if (!readVariable(n, 0, var, held)) return {};
  if (!var.isNumber) {
    fail(errorcode::kNonNumericArgument, var.name);
    return {};
  }
  const std::string prompt = n.textArgument(1, true);
  const std::string list = n.textArgument(2, true);
  if (pending()) return {};
  ui::UserDialogForm form;
  form.items.push_back(singleItem(UserItemType::Radio, userdlg::kFirstRadio, userdlg::kFirstGroup, prompt));
  std::vector<std::string> words = userDialogWords(list);
  // The template has a fixed number of buttons, so words past that number are dropped without an
  // error.
  if (words.size() > static_cast<size_t>(userdlg::kRadioTemplateButtons)) words.resize(userdlg::kRadioTemplateButtons);
  form.items.back().words = words;
  ui::DialogRequest request = formRequest(userdlg::kRadioTemplate, std::move(form));
  request.values.setNumber(userdlg::kFirstRadio, startingPosition(var.number, userdlg::kRadioTemplateButtons));
  const ui::DialogAnswer answer = askDialog(request);
  if (!answer.confirmed()) return numberResult(kNotOk);
  writeNumber(var, answer.values.number(userdlg::kFirstRadio) + 1);
  return numberResult(kClosedWithOk);
}

// ---- @UIDIALOG ------------------------------------------------------------

// Hands out the ids of one kind of control; past the last is error 2133.
class IdCounter {
 public:
  IdCounter(int32_t first, int32_t last) : next_(first), last_(last) {}
  [[nodiscard]] bool take(int32_t count, int32_t& first) {
    // `last_` is itself a usable id. With ids 100 to 103, taking 3 hands out 100 and moves on to
    // 103; taking 2 more would need 104, so it fails and leaves both the counter and `first`
    // unchanged.
    if (next_ + count - 1 > last_) {
      fail(kTooManyControls);
      return false;
    }
    first = next_;
    next_ += count;
    return true;
  }

 private:
  int32_t next_;
  int32_t last_;
};

// Reads the argument list in one pass, with `at_` as the cursor that each read helper moves
// forward. Finished items are appended to the caller's form, so after an error the form may
// already hold the items before it. The arguments and the form are only referred to and must
// outlive the parser.
class ItemParser {
 public:
  ItemParser(std::span<const UserDialogArgument> arguments, ui::UserDialogForm& form)
      : arguments_(arguments), form_(form) {}

  bool parse() {
    while (at_ < arguments_.size()) {
      const UserDialogArgument& word = arguments_[at_++];
      // Type words match in any case, since they are compared in upper case.
      const std::string type = asciiUpperCopy(word.text);
      if (word.kind != UserDialogArgument::Kind::Text) return badType(word.text);
      if (type == "CAPTION") {
        // The caption may be an argument of any kind, as only its text is used: a number literal
        // shows as its formatted digits. A later CAPTION replaces an earlier one.
        const UserDialogArgument* caption = next();
        if (caption == nullptr) return badType(type);
        form_.caption = caption->text;
        continue;
      }
      if (type == "COLBREAK") {
        // Stores how many items came before the break: after three items it is 3. A second
        // COLBREAK overwrites the first.
        form_.firstColumnItems = static_cast<int32_t>(form_.items.size());
        continue;
      }
      // Unknown words must be stopped here, because parseItem treats whatever it does not
      // recognize as static text. A new item type has to be added in both places.
      if (type != "EDIT" && type != "LIST" && type != "RADIO" && type != "CHECK" && type != "TEXT" &&
          type != "STATIC") {
        return badType(word.text);
      }
      // Tested after CAPTION and COLBREAK, which add no item and so remain allowed in a full form.
      if (form_.items.size() >= static_cast<size_t>(userdlg::kMaxItems)) {
        fail(kTooManyControls);
        return false;
      }
      if (!parseItem(type)) return false;
    }
    return true;
  }

 private:
  const UserDialogArgument* next() { return at_ < arguments_.size() ? &arguments_[at_++] : nullptr; }

  bool badType(const std::string& word) {
    fail(kBadControlType, std::string(), word);
    return false;
  }

  // The target argument, of the kinds allowed.
  bool readTarget(const std::string& type, bool text, bool number, UserDialogItem& item) {
    // Taken before next() moves the cursor. This index becomes the item's target and later selects
    // the entry in both the arguments and the variables of evaluateDialog.
    const size_t index = at_;
    const UserDialogArgument* target = next();
    if (target == nullptr) return badType(type);
    const bool isText = target->kind == UserDialogArgument::Kind::Text;
    const bool isNumber = target->kind == UserDialogArgument::Kind::Number;
    // The argument has to be writable and also of a kind the item accepts: a literal 1 for a CHECK
    // fails on the first test, a string variable on the second.
    if (!target->isTarget || !((text && isText) || (number && isNumber))) {
      fail(kBadReturnType, target->text);
      return false;
    }
    item.target = static_cast<int32_t>(index);
    return true;
  }

  // The prompt has to be present and a text, but it may be empty.
  bool readPrompt(UserDialogItem& item) {
    const UserDialogArgument* prompt = next();
    if (prompt == nullptr || prompt->kind != UserDialogArgument::Kind::Text) {
      fail(kBadPrompt);
      return false;
    }
    item.prompt = prompt->text;
    return true;
  }

  bool readList(UserDialogItem& item, bool needWords) {
    const UserDialogArgument* list = next();
    if (list == nullptr || list->kind != UserDialogArgument::Kind::Text) {
      fail(kBadList);
      return false;
    }
    item.words = userDialogWords(list->text);
    // Only RADIO asks for words, as it needs at least one button; a LIST may be empty.
    if (needWords && item.words.empty()) {
      fail(kBadList);
      return false;
    }
    return true;
  }

  // Reads an item in the order of its arguments: target, prompt, then a length or list where the
  // type has one. Ids are taken only after those reads succeed, and the item joins the form last,
  // so a failed item is never added.
  bool parseItem(const std::string& type) {
    UserDialogItem item;
    if (type == "EDIT") {
      item.type = UserItemType::Edit;
      if (!readTarget(type, true, false, item) || !readPrompt(item)) return false;
      item.maxLength = kDefaultDialogEditLength;
      // A number here can only be the length, since the next item would begin with a text word. It
      // is consumed even when NA or below 1, in which case the default of 32 stays.
      if (at_ < arguments_.size() && arguments_[at_].kind == UserDialogArgument::Kind::Number) {
        const double m = arguments_[at_++].number;
        if (!isNA(m) && m >= 1) item.maxLength = static_cast<int32_t>(std::min(m, 1e6));
      }
      if (!edits_.take(1, item.controlId)) return false;
      // An empty prompt uses up no prompt id, which leaves more of that range for other items.
      if (!item.prompt.empty() && !prompts_.take(1, item.promptId)) return false;
    } else if (type == "LIST") {
      if (!readTarget(type, true, true, item) || !readPrompt(item) || !readList(item, false)) return false;
      // readTarget has already set item.target, so the argument's kind can be looked up through
      // it.
      item.type = arguments_[static_cast<size_t>(item.target)].kind == UserDialogArgument::Kind::Number
                      ? UserItemType::ListNumber
                      : UserItemType::ListText;
      if (!lists_.take(1, item.controlId)) return false;
      if (!item.prompt.empty() && !prompts_.take(1, item.promptId)) return false;
    } else if (type == "RADIO") {
      item.type = UserItemType::Radio;
      if (!readTarget(type, false, true, item) || !readPrompt(item) || !readList(item, true)) return false;
      // The prompt of a radio item gets its id from the group range, not from the prompt range.
      if (!groups_.take(1, item.promptId)) return false;
      // Each word takes one id in a row, and controlId is the first of them, under which the
      // position of the chosen button is kept. The cap at 1000 keeps the conversion from size_t in
      // range.
      if (!radios_.take(static_cast<int32_t>(std::min<size_t>(item.words.size(), 1000)), item.controlId)) return false;
    } else if (type == "CHECK") {
      item.type = UserItemType::Check;
      if (!readTarget(type, false, true, item) || !readPrompt(item)) return false;
      if (!checks_.take(1, item.controlId)) return false;
    } else {
      item.type = UserItemType::Text;
      if (!readPrompt(item)) return false;
      // TEXT and STATIC draw on the same id range as the prompts of EDIT and LIST, and take an id
      // even when the text is empty.
      if (!prompts_.take(1, item.promptId)) return false;
    }
    form_.items.push_back(std::move(item));
    return true;
  }

  std::span<const UserDialogArgument> arguments_;
  ui::UserDialogForm& form_;
  size_t at_ = 0;
  // The counters belong to the parser, so every parse begins again at the first id of each range.
  IdCounter prompts_{userdlg::kFirstPrompt, userdlg::kLastPrompt};
  IdCounter edits_{userdlg::kFirstEdit, userdlg::kLastEdit};
  IdCounter lists_{userdlg::kFirstList, userdlg::kLastList};
  IdCounter groups_{userdlg::kFirstGroup, userdlg::kLastGroup};
  IdCounter radios_{userdlg::kFirstRadio, userdlg::kLastRadio};
  IdCounter checks_{userdlg::kFirstCheck, userdlg::kLastCheck};
};

// The control values a dialog starts from, from the targets' values.
void putStartingValues(const ui::UserDialogForm& form, std::span<const UserDialogArgument> arguments,
                       ui::DialogValues& values) {
  for (const UserDialogItem& item : form.items) {
    // Items without a target, such as static text, have no value to start from.
    if (item.target < 0) continue;
    const UserDialogArgument& target = arguments[static_cast<size_t>(item.target)];
    switch (item.type) {
      case UserItemType::Edit:
        values.setText(item.controlId, shortened(target.text, item.maxLength));
        break;
      case UserItemType::ListText:
        values.setNumber(item.controlId, positionOfWord(item.words, target.text));
        break;
      case UserItemType::ListNumber:
      case UserItemType::Radio:
        // No upper limit is applied: 7 starts at 6 whatever the number of words, and NA starts at
        // 0.
        values.setNumber(item.controlId, startingPosition(target.number, 0));
        break;
      case UserItemType::Check:
        // Any number other than 0 and NA checks the box.
        values.setNumber(item.controlId, !isNA(target.number) && target.number != 0 ? 1 : 0);
        break;
      default:
        break;
    }
  }
}

// Every item goes back to its target, after Cancel too (with the values it
// started from).
void writeBack(const ui::UserDialogForm& form, const ui::DialogValues& values,
               std::vector<DialogVariable>& variables) {
  // Goes in item order, so when two items share a variable the later one decides its value. The
  // starting values are already adjusted, which shows after Cancel too: a CHECK target of 5
  // becomes 1, and an NA list position becomes 1.
  for (const UserDialogItem& item : form.items) {
    if (item.target < 0) continue;
    DialogVariable& var = variables[static_cast<size_t>(item.target)];
    switch (item.type) {
      case UserItemType::Edit:
        writeText(var, shortened(values.text(item.controlId), item.maxLength));
        break;
      case UserItemType::ListText: {
        const int32_t at = values.number(item.controlId);
        // A position outside the list, as with an empty one, leaves the text as it was.
        if (at >= 0 && at < static_cast<int32_t>(item.words.size())) writeText(var, item.words[static_cast<size_t>(at)]);
        break;
      }
      case UserItemType::ListNumber:
      case UserItemType::Radio:
        writeNumber(var, values.number(item.controlId) + 1);
        break;
      case UserItemType::Check:
        writeNumber(var, values.number(item.controlId) != 0 ? 1 : 0);
        break;
      default:
        break;
    }
  }
}

// Evaluates the arguments, parses them into a form, fills in the starting values, runs the dialog
// and writes back. `arguments`, `variables` and `held` run in parallel by argument index, which is
// why an item's target index works for the first two alike.
NodeValue evaluateDialog(ParseNode& n) {
  if (!checkCount(n, kFewestDialogArguments, kMostDialogArguments)) return {};
  const int32_t count = n.childCount();
  std::vector<UserDialogArgument> arguments(static_cast<size_t>(count));
  std::vector<DialogVariable> variables(static_cast<size_t>(count));
  std::vector<NodeValue> held(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    UserDialogArgument& a = arguments[static_cast<size_t>(i)];
    DialogVariable& var = variables[static_cast<size_t>(i)];
    ParseNode* c = n.child(i);
    // Program variables are singled out because readVariable reports an error for literals and
    // other values that cannot be written. Those are valid here as type words, prompts, lists and
    // lengths, so they are evaluated in the other branch.
    const bool isProgramVariable =
        c != nullptr && c->nodeKind == kNameNode && c->symbol != nullptr &&
        (c->symbol->kind == symbol_kind::kStringVariable || c->symbol->kind == symbol_kind::kControlVariable);
    if (isProgramVariable) {
      if (!readVariable(n, i, var, held[static_cast<size_t>(i)])) return {};
    } else {
      NodeValue& v = held[static_cast<size_t>(i)];
      v = n.argument(i, true);
      if (pending()) return {};
      const int32_t kind = v.kind();
      const bool named = !v.owned && v.obj != nullptr;
      if (kind == typecode::kString || v.str.has_value()) {
        var.isText = true;
        var.text = v.asText();
      } else if (kind == typecode::kScalar) {
        var.isNumber = true;
        var.number = v.asNumber();
      }
      if (pending()) return {};
      // Only string and scalar objects become targets. Any other object keeps Kind::Other and
      // passes on just its name, for use in messages.
      if (named && (var.isText || var.isNumber)) var.target = v.obj;
      var.name = v.name();
    }
    a.isTarget = var.symbol != nullptr || var.target != nullptr;
    if (var.isText) {
      a.kind = UserDialogArgument::Kind::Text;
      a.text = var.text;
    } else if (var.isNumber) {
      a.kind = UserDialogArgument::Kind::Number;
      a.number = var.number;
      // This text serves as a caption or in an error message: a variable is shown by name, a
      // literal by its digits.
      a.text = a.isTarget ? var.name : formatCNumber(cformat::kFifteenDigits, var.number);
    } else {
      a.text = var.name;
    }
  }
  ui::UserDialogForm form;
  if (!parseUserDialogItems(arguments, form)) return {};
  ui::DialogRequest request;
  request.templateName = userdlg::kDialogTemplate;
  request.caption = form.caption;
  // Must come before the form is moved into the shared pointer below, which empties the local one.
  putStartingValues(form, arguments, request.values);
  auto shared = std::make_shared<const ui::UserDialogForm>(std::move(form));
  request.form = shared;
  const ui::DialogAnswer answer = askDialog(request);
  // After Cancel the request's own starting values are used, so changes made in the dialog are
  // dropped.
  writeBack(*shared, answer.confirmed() ? answer.values : request.values, variables);
  return numberResult(answer.confirmed() ? kClosedWithOk : kNotOk);
}

}  // namespace

// Splits the text token by token until an empty token marks the end: red "dark blue" gives the two
// words red and dark blue. The length is tested before unquoting; the other way round, a word that
// unquotes to nothing would end the list.
std::vector<std::string> userDialogWords(const std::string& list) {
  std::vector<std::string> words;
  command reader{vstring(list.c_str())};
  for (;;) {
    vstring word = reader.nextToken();
    if (word.length() == 0) break;
    word.unquoteDoubled();
    words.emplace_back(word.view());
  }
  return words;
}

// Items are added to whatever the form already holds, so callers pass a new form.
bool parseUserDialogItems(std::span<const UserDialogArgument> arguments, ui::UserDialogForm& form) {
  return ItemParser(arguments, form).parse();
}

void registerUserDialogFunctions() {
  (void)installEvaluatorFunction(expressionFunctionId("@UIEDIT"), evaluateEdit);
  (void)installEvaluatorFunction(expressionFunctionId("@UILIST"), evaluateList);
  (void)installEvaluatorFunction(expressionFunctionId("@UIRADIO"), evaluateRadio);
  (void)installEvaluatorFunction(expressionFunctionId("@UIDIALOG"), evaluateDialog);
}

}  // namespace tamrix
