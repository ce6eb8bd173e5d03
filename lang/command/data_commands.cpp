// The everyday data commands GENR, FORMULA and FRML, SORT and SMPL, each from
// a typed line or, when its arguments are missing and someone can answer,
// from its dialog. A program, or a run without a user, that would need the
// dialog fails with error 80 instead of cancelling silently.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/series/series_database_link.h"
#include "lang/command/command_processor.h"
#include "lang/command/data_commands.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/made_objects.h"
#include "objects/nobject.h"
#include "objects/object_header.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/program_state.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {
constexpr int32_t kNotFoundNoExpression = 1747;
// The members a DATA group makes room for at first.
constexpr int32_t kDataGroupCapacity = 30;

// Controls of the "Genr" dialog.
constexpr int32_t kGenrEquation = genrdlg::kEquation;
constexpr int32_t kGenrSample = genrdlg::kSample;
// Controls of the "WF_Sort" dialog.
constexpr int32_t kSortDialogKeys = 854;
constexpr int32_t kSortDialogAscending = 855;
constexpr int32_t kSortDialogDescending = 856;
// Controls of the "Sample" and "SampleOb" dialogs.
constexpr int32_t kSampleRange = 490;
constexpr int32_t kSampleCondition = 491;
constexpr int32_t kSampleSetPage = 492;

// The active page, or error 20.
workfile* requirePage() {
  workfile* page = activePage();
  if (page == nullptr) threadErrorSet(errorcode::kNoWorkfile);
  return page;
}

// Whether a dialog may be shown for the command; error 80 when a program
// runs or nobody can answer.
bool dialogAllowed(const CommandProcessor& p) {
  if (!p.inProgram() && ui::canAskUser()) return true;
  threadErrorSet(errorcode::kIncompleteInBatch);
  return false;
}

const ui::NativeWindow* ownerWindowOf(const nobject* object) {
  if (object == nullptr || object->window() == nullptr) return nullptr;
  return object->window()->nativeWindow();
}

// The text the Genr dialog starts with: "name=" of the context object, or,
// when the object's last history line (blanks removed, lower case) holds
// that text, the line from there on.
std::string genrInitialText(const nobject* context) {
  if (context == nullptr || !context->hasName()) return {};
  const std::string start = asciiLowerCopy(context->name()) + "=";
  vstring last(context->lastHistoryLine());
  last.removeBlanks();
  const std::string line = asciiLowerCopy(last.view());
  const size_t at = line.find(start);
  return at == std::string::npos ? start : line.substr(at);
}

// The position of the assignment's "=": the first one outside double
// quotes, parentheses and brackets that follows an operand (not a
// comparison's "<=", ">=", "<>" or "=="); npos when none.
size_t assignmentPosition(std::string_view text) {
  int32_t depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (c == '=' && depth == 0) {
      const size_t before = text.find_last_not_of(" \t", i == 0 ? std::string_view::npos : i - 1);
      if (i == 0 || before == std::string_view::npos) return std::string_view::npos;
      const char prev = text[before];
      if (prev == '<' || prev == '>' || prev == '=' || prev == '!') return std::string_view::npos;
      if (i + 1 < text.size() && text[i + 1] == '=') return std::string_view::npos;
      return i;
    }
  }
  return std::string_view::npos;
}

vstring upperOutsideQuotes(std::string_view text) {
  vstring out;
  out.assignView(text);
  out.upperCaseOutsideQuotes();
  return out;
}

// Removes a series that a failed command made.
void dropSeries(workfile& page, const vstring& name) {
  ThreadErrorScope aside;
  (void)page.deleteObjectByName(name, 0, false);
}

// The sample of the text on the page: a temporary the command runs over.
std::unique_ptr<sample> sampleFromText(workfile& page, const vstring& text) {
  auto smpl = std::make_unique<sample>(&page, -1, nullptr);
  smpl->setFromTypedText(text, 0, false);
  if (threadErrorPending()) return nullptr;
  return smpl;
}

}  // namespace

void CommandProcessor::genrCommand() {
  workfile* page = requirePage();
  if (page == nullptr) return;
  std::string initial = genrInitialText(contextObject);
  vstring sampleText;
  bool fromDialog = false;
  for (;;) {
    if (isBlankText(arguments.view(), BlankSet::kSpaceTabLine)) {
      if (!dialogAllowed(*this)) return;
      ui::DialogRequest request;
      request.templateName = "Genr";
      request.owner = ownerWindowOf(contextObject);
      request.values.setText(kGenrEquation, initial);
      if (const auto* current = dynamic_cast<const sample*>(page->currentSample())) {
        request.values.setText(kGenrSample, std::string(current->text(true).view()));
      }
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      if (!answer.confirmed()) return;
      const std::string equation = answer.values.text(kGenrEquation);
      if (isBlankText(equation, BlankSet::kSpaceTabLine)) return;
      initial = equation;
      arguments.setText(upperOutsideQuotes(equation));
      sampleText = upperOutsideQuotes(answer.values.text(kGenrSample));
      fromDialog = true;
    }
    if (threadErrorPending()) return;
    std::unique_ptr<sample> given;
    if (!isBlankText(sampleText.view(), BlankSet::kSpaceTabLine)) {
      given = sampleFromText(*page, sampleText);
      if (given == nullptr) return;
    }
    const vstring equation(arguments);
    RPNequation assignment;
    assignment.runAssignment(equation, given.get());
    const int32_t code = currentThreadErrorCode();
    if (code == 0 || (code >= 60 && code <= 70) || !fromDialog) {
      ProgramRun* run = activeProgramRun();
      if (code == 0 && (displayUpdatesWanted() || (run != nullptr && run->hasMessageLog()))) {
        vstring done(equation);
        done.appendChars(" successfully computed.");
        ui::setStatusText(done.view(), false);
        if (run != nullptr) run->logMessage(done);
      }
      return;
    }
    // An equation typed in the dialog that failed: the error is shown and
    // the dialog opens again with it.
    showThreadError();
    arguments.setText(vstring());
  }
}

void CommandProcessor::formulaCommand() {
  workfile* page = requirePage();
  if (page == nullptr) return;
  const std::string_view text = arguments.view();
  const size_t equals = assignmentPosition(text);
  std::string name(equals == std::string_view::npos ? text : text.substr(0, equals));
  name = trimmedText(name, BlankSet::kSpaceTabLine);
  if (name.empty()) {
    threadErrorSet(errorcode::kSyntax);
    return;
  }
  std::string formulaText;
  if (equals != std::string_view::npos) {
    const std::string_view raw = rawArguments.view();
    formulaText = std::string(raw.substr(std::min(equals + 1, raw.size())));
    formulaText = trimmedText(formulaText, BlankSet::kSpaceTabLine);
  }
  // The series upper-cases its formula; a database file named in a link
  // keeps its case there.
  vstring formula(formulaText.c_str());
  if (!hasDatabaseEntryShape(formula)) formula = upperOutsideQuotes(formulaText);
  vstring seriesName;
  seriesName.assignView(name);

  nobject* existing = page->findObject(seriesName, 0, false);
  threadErrorClear();
  series* target = nullptr;
  if (existing != nullptr) {
    target = dynamic_cast<series*>(existing);
    const int32_t type = existing->typeCode();
    if (target == nullptr || (type != typecode::kSeries && type != typecode::kAlpha)) {
      threadErrorSetWithTexts(errorcode::kWrongType, seriesName, vstring());
      return;
    }
    if (existing->header() != nullptr && (existing->header()->state & kStateUnchangeable) != 0) {
      threadErrorSetWithTexts(errorcode::kCannotModify, seriesName, vstring());
      return;
    }
  } else if (formula.isEmpty()) {
    threadErrorSetWithTexts(kNotFoundNoExpression, seriesName, vstring());
    return;
  }
  const bool created = target == nullptr;
  if (created) {
    target = series::constructNamed(seriesName, true, true, serieskind::kNumeric);
    if (target == nullptr || threadErrorPending()) {
      if (target != nullptr) dropSeries(*page, seriesName);
      return;
    }
  }
  if (formula.isEmpty()) formula.assignChars("@CLEAR");
  target->setFormulaText(formula);
  if (!threadErrorPending() || !created) return;

  // A new series whose formula failed does not stay. A circular formula
  // stands as the error; any other failure may be a formula of text, which
  // an alpha series takes.
  dropSeries(*page, seriesName);
  if (currentThreadErrorCode() == errorcode::kCircularReference) return;
  const int32_t firstCode = currentThreadErrorCode();
  const vstring firstSubject(threadErrorRecord().subject);
  const vstring firstDetail(threadErrorRecord().detail);
  threadErrorClear();
  seriesAlpha* alpha = seriesAlpha::constructNamed(0, seriesName, true, true);
  if (alpha != nullptr && !threadErrorPending()) alpha->setFormulaText(formula);
  if (alpha == nullptr || threadErrorPending()) {
    if (alpha != nullptr) dropSeries(*page, seriesName);
    threadErrorClear();
    threadErrorSetWithTexts(firstCode, firstSubject, firstDetail);
  }
}

void CommandProcessor::sortCommand() {
  workfile* page = requirePage();
  if (page == nullptr) return;
  bool descending = options[0].equalsChars("D");
  if (isBlankText(arguments.view(), BlankSet::kSpaceTabLine) && !inProgram()) {
    if (!ui::canAskUser()) {
      threadErrorSet(errorcode::kIncompleteInBatch);
      return;
    }
    ui::DialogRequest request;
    request.templateName = "WF_Sort";
    request.values.setNumber(kSortDialogAscending, descending ? 0 : 1);
    request.values.setNumber(kSortDialogDescending, descending ? 1 : 0);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return;
    arguments.setText(upperOutsideQuotes(answer.values.text(kSortDialogKeys)));
    descending = answer.values.number(kSortDialogDescending) != 0;
  }
  if (isBlankText(arguments.view(), BlankSet::kSpaceTabLine)) {
    if (inProgram()) threadErrorSet(errorcode::kIncompleteInBatch);
    return;
  }
  // The key series, most significant first.
  std::vector<const series*> keys;
  command list(arguments);
  list.rewind();
  for (;;) {
    vstring name(list.nextToken());
    if (threadErrorPending()) return;
    if (name.isEmpty()) {
      if (list.refuseLoneAt()) return;
      break;
    }
    nobject* found = page->findObject(name, 0, false);
    const auto* key = dynamic_cast<const series*>(found);
    if (key == nullptr) {
      threadErrorClear();
      threadErrorSetWithTexts(found == nullptr ? errorcode::kNotDefined : errorcode::kWrongType, name, vstring());
      return;
    }
    keys.push_back(key);
  }
  const int32_t n = page->obsCount();
  MultiKeySort order = MultiKeySort::fromCount(n, false);
  for (const series* key : keys) {
    if (const auto* alpha = dynamic_cast<const seriesAlpha*>(key)) {
      // Cells of width 0 are all empty: nothing to order by.
      if (alpha->cellWidth() == 0) continue;
      order.addTextKey(alpha->cellBuffer(), std::max(alpha->cellWidth(), 1), descending, 1);
    } else {
      order.addKeyArray(key->elements(), descending, 1);
    }
    if (threadErrorPending()) return;
  }
  std::vector<int32_t> positions(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) positions[i] = order.entryAt(i);
  (void)page->sortObservations(positions, true);
}

namespace {

// SMPL on a sample object named as its context (its SET procedure, its
// window), or on the page's current sample without one.
void runSmpl(CommandProcessor& p, sample* contextSample, vstring text) {
  workfile* page = requirePage();
  if (page == nullptr) return;
  sample* target = contextSample != nullptr ? contextSample : dynamic_cast<sample*>(page->currentSample());
  if (target == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  bool alsoPage = false;
  if (isBlankText(text.view(), BlankSet::kSpaceTabLine)) {
    if (!dialogAllowed(p)) return;
    ui::DialogRequest request;
    request.templateName = contextSample != nullptr ? "SampleOb" : "Sample";
    request.owner = ownerWindowOf(contextSample);
    // The range before the first "IF", the condition after it.
    const std::string own(target->text(false).view());
    const std::string upper(upperOutsideQuotes(own).view());
    const size_t at = upper.find("IF");
    std::string range = at == std::string::npos ? own : own.substr(0, at > 0 ? at - 1 : 0);
    std::string condition =
        at == std::string::npos ? std::string() : own.substr(std::min(at + 3, own.size()));
    request.values.setText(kSampleRange, range);
    request.values.setText(kSampleCondition, condition);
    if (contextSample != nullptr) request.values.setNumber(kSampleSetPage, 0);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return;
    alsoPage = contextSample != nullptr && answer.values.number(kSampleSetPage) != 0;
    std::string typed = answer.values.text(kSampleRange);
    std::string cond = answer.values.text(kSampleCondition);
    cond = trimmedText(cond, BlankSet::kSpaceTabLine);
    if (!cond.empty()) typed += " IF " + cond;
    text = upperOutsideQuotes(typed);
  }
  target->setFromTypedText(text, p.inProgram() ? 0 : 1, true);
  if (threadErrorPending()) return;
  if (alsoPage) {
    if (auto* own = dynamic_cast<sample*>(page->currentSample()); own != nullptr && own != target) {
      own->setFromTypedText(text, p.inProgram() ? 0 : 1, true);
    }
  }
}

}  // namespace

void CommandProcessor::smplCommand() {
  auto* contextSample = contextObject != nullptr && contextObject->typeCode() == typecode::kSample
                            ? dynamic_cast<sample*>(contextObject)
                            : nullptr;
  runSmpl(*this, contextSample, vstring(arguments));
}

void CommandProcessor::dataCommand() {
  workfile* page = requirePage();
  if (page == nullptr) return;
  // Series the list names that do not exist yet are made; on an error the
  // group goes, and the series made before it stay.
  auto group = std::make_unique<series_list>(kDataGroupCapacity);
  if (!isBlankText(arguments.view(), BlankSet::kSpaceTabLine)) {
    (void)group->addSpecList(arguments, true, false, 0, true, false);
    if (threadErrorPending()) return;
  }
  // The window takes the group over; where no window can show it (a run
  // without windows) there is nothing to edit it in, and it goes.
  if (objectViewServices().showInNewWindow(*group)) (void)group.release();
}

void registerDataCommands() {
  (void)registerCommandHandler("DATA", [](CommandProcessor& p) {
    // The series made before a name that fails go with it.
    const MadeObjectsScope outputs;
    p.dataCommand();
  });
  (void)registerCommandHandler("GENR", [](CommandProcessor& p) { p.genrCommand(); });
  (void)registerCommandHandler("FORMULA", [](CommandProcessor& p) { p.formulaCommand(); });
  (void)registerCommandHandler("FRML", [](CommandProcessor& p) { p.formulaCommand(); });
  (void)registerCommandHandler("SORT", [](CommandProcessor& p) { p.sortCommand(); });
  (void)registerCommandHandler("SMPL", [](CommandProcessor& p) { p.smplCommand(); });
}

}  // namespace tamrix
