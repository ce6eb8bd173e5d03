// A System's text made from lists of variables: one equation per dependent
// variable, with coefficients shared by every equation or separate for each,
// AR terms, and the instrument lines; reached from a group's MAKESYSTEM,
// the workfile window's selection and the System's own MAKESYSTEM.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/views/view_entries.h"
#include "estimation/pool/pool_dialogs.h"
#include "estimation/pool/pool_eq_tran.h"
#include "estimation/system/system.h"
#include "objects/keywords/option_words.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// Sizes the temporary group that expanded() fills, not the number of dependent variables or
// regressors a System may have.
constexpr int32_t kExpansionCapacity = 30;
constexpr std::string_view kInvalidRecord = "Invalid system equation specification";

// The words written around a transformed dependent variable, by code.
constexpr const char* kTransformWords[] = {"", "LOG", "D", "DLOG", "@PCH", "@PCHA", "@PCHY"};

// Splits a list with the command reader, so tokens follow command syntax and not plain blanks. An
// empty token ends the list. A pending error ends it too and leaves a partial result, so callers
// must test the thread error before they use the tokens.
std::vector<std::string> tokensOf(const std::string& text) {
  std::vector<std::string> out;
  command reader(vstring(text.c_str()));
  for (;;) {
    const std::string token(reader.nextToken().view());
    if (token.empty() || threadErrorPending()) break;
    out.push_back(token);
  }
  return out;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += separator;
    out += item;
  }
  return out;
}

// Group names and the other list items become their members' names.
std::vector<std::string> expanded(const std::vector<std::string>& items) {
  // An empty list returns at once without building a group. After a failure the result is also
  // empty, so an empty result alone does not tell "no items" from "error".
  if (items.empty() || threadErrorPending()) return {};
  series_list group(kExpansionCapacity);
  (void)group.addSpecList(vstring(joined(items, " ").c_str()), false, true, 1, false, false);
  if (threadErrorPending()) return {};
  return tokensOf(std::string(group.toText(true, false).view()));
}

// A regressor list sorted by kind. The order between the kinds is lost: the text builder writes
// the constant first, then the items, then the AR terms, wherever they stood in the input.
struct SplitList {
  bool constant = false;
  std::vector<std::string> ar;
  std::vector<std::string> items;
};

// The constant and the AR terms taken out, the rest expanded.
SplitList splitRegressors(const std::string& text) {
  SplitList out;
  std::vector<std::string> rest;
  for (const std::string& raw : tokensOf(text)) {
    // Upper-casing comes before the comparisons, so "c gdp ar(1)" gives constant = true, ar =
    // {"AR(1)"} and passes GDP on for expansion. The parenthesis in "AR(" is part of the test, so
    // a series called AR or ARM stays an ordinary regressor.
    const std::string token = asciiUpperOutsideQuotes(raw);
    if (token == "C")
      out.constant = true;
    else if (token.rfind("AR(", 0) == 0)
      out.ar.push_back(token);
    else
      rest.push_back(token);
  }
  // Expansion comes after the split, so C and AR terms are recognised where they are written in
  // the list itself, not among the names that a group expands to.
  out.items = expanded(rest);
  return out;
}

std::vector<std::string> upperExpanded(const std::string& text) {
  std::vector<std::string> items;
  for (const std::string& raw : tokensOf(text)) items.push_back(asciiUpperOutsideQuotes(raw));
  return expanded(items);
}

// A regressor as written after its coefficient: one pair of enclosing
// parentheses dropped, then compound expressions parenthesised.
std::string regressorText(const std::string& x) {
  vstring v(x.c_str());
  // Stripping comes first so that an expression already in parentheses does not end up with two
  // pairs: (X+Y) becomes X+Y and then (X+Y) again.
  v.stripOuterParens();
  v.parenthesizeIfCompound();
  return std::string(v.view());
}

std::string trimmed(const std::string& s) { return std::string(trimmedView(s, BlankSet::kSpaceTab)); }

// The least a record needs to yield equations: a dependent variable and one regressor list that is
// not blank. Lists of spaces or tabs count as empty, and instruments are not required.
bool validForSystem(const PoolEqTran& r) {
  return !trimmed(r.dependentVariables).empty() &&
         (!trimmed(r.commonRegressors).empty() || !trimmed(r.crossSectionRegressors).empty() ||
          !trimmed(r.periodRegressors).empty());
}

// Returns the index into kTransformWords. Without withAt the leading "@" of the table word is
// dropped before comparing, so "pchy" gives 6 while "@pchy" gives 0; with withAt it is the other
// way round. Unknown words give 0, the same as no transformation.
int32_t transformCode(std::string word, bool withAt) {
  word = asciiUpperCopy(trimmed(word));
  if (word.empty()) return 0;
  for (int32_t c = 1; c < 7; ++c) {
    std::string_view w = kTransformWords[c];
    if (!withAt && w.front() == '@') w.remove_prefix(1);
    if (word == w) return c;
  }
  return 0;
}

void reportInvalid() {
  if (displayUpdatesWanted()) ui::setStatusText(kInvalidRecord);
  if (ProgramRun* run = activeProgramRun()) run->logMessage(vstring(std::string(kInvalidRecord).c_str()));
}

// The "Make System" dialog until the record is valid; false on cancel
// (the silent stop). Without a user to ask, an invalid record is an error.
bool runMakeSystemDialog(PoolEqTran& record) {
  using namespace pooldlg;
  // Each round fills a fresh request from the record, and the answer is copied back before the
  // check. A rejected entry therefore reappears in the dialog for correction instead of being
  // lost.
  for (;;) {
    if (!ui::canAskUser()) {
      if (validForSystem(record)) return true;
      threadErrorSetWithTexts(errorcode::kMessageText, vstring(std::string(kInvalidRecord).c_str()),
                              vstring());
      return false;
    }
    ui::DialogRequest request;
    request.templateName = kToSystemTemplate;
    ui::DialogValues& v = request.values;
    v.setNumber(kSeriesMode, 1);
    v.setText(kSysDependent, record.dependentVariables);
    v.setText(kSysCommon, record.commonRegressors);
    v.setText(kSysCross, record.crossSectionRegressors);
    v.setText(kSysCommonInst, record.commonInstruments);
    v.setText(kSysCrossInst, record.crossSectionInstruments);
    v.setText(kSysCoefName, record.coefficientName);
    v.setNumber(kSysTransform, record.dependentTransform);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) {
      // Cancelling leaves a pending error behind, so callers that merely return still stop the
      // command.
      threadErrorSet(errorcode::kSilentStop);
      return false;
    }
    const ui::DialogValues& a = answer.values;
    record.dependentVariables = a.text(kSysDependent);
    record.commonRegressors = a.text(kSysCommon);
    record.crossSectionRegressors = a.text(kSysCross);
    record.commonInstruments = a.text(kSysCommonInst);
    record.crossSectionInstruments = a.text(kSysCrossInst);
    record.coefficientName = a.text(kSysCoefName);
    record.dependentTransform = a.number(kSysTransform, record.dependentTransform);
    if (validForSystem(record)) return true;
    reportInvalid();
  }
}

// The markers of a group's MAKESYSTEM arguments. A piece runs to the next
// marker, not to any "@", so that @-functions (@TREND) stay regressors.
constexpr std::string_view kMarkers[] = {"@EQREG", "@INST", "@EQINST"};

// Finds the earliest marker at or after a position, or npos. Matching is case-sensitive, so the
// text must be upper-cased beforehand. In "X @EQREG C" the search from 0 returns 2.
size_t nextMarker(const std::string& text, size_t from) {
  size_t best = std::string::npos;
  for (const std::string_view m : kMarkers) {
    for (size_t at = text.find(m, from); at != std::string::npos; at = text.find(m, at + 1)) {
      // A marker is a whole token.
      const size_t end = at + m.size();
      const bool starts = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t';
      const bool ends = end == text.size() || text[end] == ' ' || text[end] == '\t';
      if (starts && ends) {
        // npos is the largest size_t, so the minimum works from the first hit on. Later hits of
        // the same marker lie further right and need no look, hence the break.
        best = std::min(best, at);
        break;
      }
    }
  }
  return best;
}

// The text after the marker's first whole-token occurrence up to the next
// marker or the end; empty without it.
std::string pieceAfter(const std::string& text, std::string_view marker) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    const size_t from = at + marker.size();
    // nextMarker returns this very position when the hit is a whole token; any other result means
    // the hit is part of a longer word, and the search moves on.
    if (nextMarker(text, at) != at) continue;
    // In "X @EQREG C @INST Z" the marker @EQREG starts at 2, so from is 8 and to is 11, and the
    // piece is " C ". The blanks around it do no harm, since the lists are split into tokens
    // later.
    const size_t to = nextMarker(text, from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
  }
  return {};
}

}  // namespace

// Turns the record into text: instrument lines first, then one equation per dependent variable.
// For dependents Y1 Y2, common regressors C X and separate regressor Z the equations are Y1 = C(1)
// + C(2)*X + C(3)*Z and Y2 = C(1) + C(2)*X + C(4)*Z. Returns null when an error is pending.
std::unique_ptr<TextObject> systemTextFromLists(PoolEqTran record) {
  if (threadErrorPending()) return nullptr;
  const std::string c = record.coefficientName.empty() ? std::string("C") : record.coefficientName;
  // Each call uses up a number, so the order of the calls below fixes the numbering of the
  // coefficients. Moving a call renumbers the equations.
  auto coef = [&c](int32_t& k) { return c + "(" + std::to_string(k++) + ")"; };
  const SplitList common = splitRegressors(record.commonRegressors);
  const SplitList cross = splitRegressors(record.crossSectionRegressors);
  const std::vector<std::string> dependents = upperExpanded(record.dependentVariables);
  const std::vector<std::string> commonInst = upperExpanded(record.commonInstruments);
  const std::vector<std::string> crossInst = upperExpanded(record.crossSectionInstruments);
  // One test covers all five lists, because the helpers return short or empty lists on an error
  // instead of reporting it themselves.
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<TextObject> text(TextObject::constructWithCapacity(5000));
  auto line = [&text](const std::string& s) { text->appendLine(vstring(s.c_str()), true, false); };
  std::string stacked = "@STACKINST";
  for (const std::string& z : commonInst) stacked += " (" + z + ",*)";
  line(stacked);
  line("");
  std::string inst = "@INST";
  for (const std::string& z : crossInst) inst += " " + z;
  line(inst);
  line("");
  const int32_t code = record.dependentTransform;
  // The range check guards the array index; a code outside 1 to 6 leaves the dependent variable as
  // it is.
  const char* word = code >= 1 && code <= 6 ? kTransformWords[code] : "";
  int32_t k = 1;
  std::string commonPart;
  std::vector<std::string> commonAr;
  for (size_t e = 0; e < dependents.size(); ++e) {
    const std::string& y = dependents[e];
    std::string eq = (*word != '\0' ? std::string(word) + "(" + y + ")" : y) + " = ";
    std::string separator;
    if (cross.constant) {
      eq += separator + coef(k);
      separator = " + ";
    }
    // The common part is built once and then reused as text, which is what makes its coefficients
    // shared. It may begin with " + ", because cross.constant is the same for every equation: with
    // a separate constant and common X the results are C(1) + C(2)*X and then C(3) + C(2)*X.
    if (e == 0) {
      std::string s = separator;
      if (common.constant) {
        commonPart += s + coef(k);
        s = " + ";
      }
      for (const std::string& x : common.items) {
        commonPart += s + coef(k) + "*" + regressorText(x);
        s = " + ";
      }
    }
    eq += commonPart;
    if (!commonPart.empty()) separator = " + ";
    for (const std::string& x : cross.items) {
      eq += separator + coef(k) + "*" + regressorText(x);
      separator = " + ";
    }
    // The shared AR coefficients are numbered after the first equation's own regressors.
    if (e == 0)
      for (const std::string& t : common.ar) commonAr.push_back(t + "=" + coef(k));
    // Every equation starts from the shared AR terms with their fixed numbers and then adds its
    // own, which take new numbers. The bracket comes last, as in [AR(1)=C(4), AR(2)=C(5)].
    std::vector<std::string> ar = commonAr;
    for (const std::string& t : cross.ar) ar.push_back(t + "=" + coef(k));
    if (!ar.empty()) eq += separator + "[" + joined(ar, ", ") + "]";
    line(eq);
    line("");
  }
  if (threadErrorPending()) return nullptr;
  return text;
}

// Builds a new System from a group. The arguments and options fill the record, the dialog may
// change it, and the text is made before the System is created, so a failed list leaves no
// half-built object.
void makeSystemFromGroup(series_list& group, const std::string& memberText, std::span<const vstring> options,
                         const std::string* arguments) {
  if (threadErrorPending()) return;
  const std::string args = arguments != nullptr ? asciiUpperOutsideQuotes(*arguments) : std::string();
  PoolEqTran record;
  if (!trimmed(args).empty()) {
    // Without a marker nextMarker gives npos, and the whole argument text becomes the common
    // regressors.
    record.commonRegressors = args.substr(0, nextMarker(args, 0));
    record.crossSectionRegressors = pieceAfter(args, "@EQREG");
    record.commonInstruments = pieceAfter(args, "@INST");
    record.crossSectionInstruments = pieceAfter(args, "@EQINST");
  } else {
    // With no arguments each equation starts with a constant of its own.
    record.crossSectionRegressors = "C";
    record.expandArInstruments = 0;
  }
  record.dependentVariables = memberText;
  const std::vector<vstring> slots = paddedOptionSlots(options);
  const std::string name =
      asciiUpperCopy(optionValue("NAME"_option, slots.data(), kCommandOptionSlots).view());
  record.dependentTransform =
      transformCode(std::string(optionValue("YTRANS"_option, slots.data(), kCommandOptionSlots).view()), false);
  const bool prompt = hasOptionWord(slots.data(), kCommandOptionSlots, "PROMPT"_option);
  // The dialog is entered for an allowed prompt without arguments, for an invalid record, or on
  // the PROMPT option. When no user can be asked, the same call just accepts or refuses the
  // record.
  if (((promptAllowed(slots.data()) && trimmed(args).empty()) || !validForSystem(record) || prompt) &&
      !runMakeSystemDialog(record))
    return;
  ui::clearStatusText();
  const std::unique_ptr<TextObject> text = systemTextFromLists(record);
  if (text == nullptr || threadErrorPending()) return;
  auto* made = new System();
  made->appendText(*text);
  nobject* placed = placeNewObject(made, vstring(name.c_str()), true, true, vstring(), &group, true);
  // The new object opens in its window; an untitled one that no window
  // takes (a run without windows) is not kept.
  if (placed != nullptr && !objectViewServices().showInNewWindow(*placed) && !placed->hasName())
    delete placed;
}

// Replaces this System's own text. The new text is complete and the question answered before
// anything is cleared, so an error, a cancel or a "no" leaves the equations and the estimates as
// they were.
void System::rebuildTextFromLists(const std::string* arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  PoolEqTran record;
  std::string transform;
  for (const vstring& o : options) {
    const std::string option = trimmed(std::string(o.view()));
    const size_t eq = option.find('=');
    // Options without "=" and keys other than COEF and TRANS are passed over. If a key is
    // repeated, the last value wins.
    if (eq == std::string::npos) continue;
    const std::string key = asciiUpperCopy(trimmed(option.substr(0, eq)));
    const std::string value = trimmed(option.substr(eq + 1));
    if (key == "COEF") record.coefficientName = asciiUpperCopy(value);
    if (key == "TRANS") transform = value;
  }
  const bool given = arguments != nullptr && !trimmed(*arguments).empty();
  // Indexed by the marker read last: 0 dependent variables, 1 common regressors, 2 separate
  // regressors, 3 common instruments. Tokens before any marker fall into 0, so "Y1 Y2 @COMREG X
  // @EQREG C" fills the first three. A repeated marker adds to its list.
  std::string lists[4];
  if (given) {
    int32_t current = 0;
    for (const std::string& token : tokensOf(*arguments)) {
      const std::string upper = asciiUpperCopy(token);
      if (upper == "@COMREG") {
        current = 1;
      } else if (upper == "@EQREG") {
        current = 2;
      } else if (upper == "@INST") {
        current = 3;
      } else {
        lists[current] += " " + token;
      }
    }
  } else {
    lists[2] = "C";
    // An estimated System offers its equation names as the dependent variables; otherwise that
    // list starts empty and must come from the dialog.
    if (estimated != 0) lists[0] = equationNames;
  }
  record.dependentVariables = lists[0];
  record.commonRegressors = lists[1];
  record.crossSectionRegressors = lists[2];
  record.commonInstruments = lists[3];
  record.dependentTransform = transformCode(transform, true);
  const bool programRunning = commandProcessorState().programRunning;
  // A running program skips the dialog, and so do given arguments; their record has to pass the
  // check below as it stands.
  if (!programRunning && !given && !runMakeSystemDialog(record)) return;
  // Lists without a dependent variable or a regressor would replace the
  // equations by none: refused, and the text stays.
  if (!threadErrorPending() && !validForSystem(record)) {
    threadErrorSetWithTexts(errorcode::kMessageText, vstring(std::string(kInvalidRecord).c_str()), vstring());
    return;
  }
  ui::clearStatusText();
  const std::unique_ptr<TextObject> text = systemTextFromLists(record);
  if (text == nullptr || threadErrorPending()) return;
  if (!programRunning) {
    const ObjectWindow* frame = window();
    const int32_t answer =
        ui::messageBoxFor(frame != nullptr ? frame->nativeWindow() : nullptr, "MSG_QUESTION_YNC",
                          "Changes have been made to the System object. Saving changes will invalidate "
                          "estimates.\nSave changes?",
                          ui::kAnswerYes);
    if (answer != ui::kAnswerYes) return;
  }
  // The estimates go together with the text, since they belong to the equations being replaced.
  clearText();
  clearEstimates();
  for (vstring* l = text->readFirstLine(0); l != nullptr; l = text->readNextLine(0, 0, false)) {
    const vstring copy(*l);
    appendLine(copy, true, false);
    appendLine(vstring(" "), true, false);
  }
  markChanged();
}

}  // namespace tamrix
