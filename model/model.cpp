/*
 * Moves a model between two states, plain text and parsed lists with compiled equations, and
 * routes its view and procedure codes. While the lists stand for the text, displays and copies are
 * written from them; once the text differs from what was parsed, the text wins and the lists are
 * rebuilt. ensureParsed leads to compiled equations, and markUnparsed is the way back, so list
 * changes have to be written out before it runs. prepareSample builds on ensureParsed, because the
 * lags and leads of the compiled equations limit the observations a solve can cover.
 */
#include "model/model.h"

#include "model/model_dialogs.h"
#include "model/model_views.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/text/text_pane_link.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Lines with their CR LF line ends.
std::string joinedLines(const std::vector<std::string>& lines) {
  // The last line gets its CR LF too: "A" and "B" give "A\r\nB\r\n", and no lines give an empty
  // string. writeTextFromEquations compares this result with the stored text, so the line ends
  // must match exactly.
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

constexpr const char* kTraceForgotten =
    "Most recent solve had no traced variables or model has changed since last solve";

}  // namespace

// Names such as "EQ1 SYS2" become the text lines ":EQ1" and ":SYS2". Nothing is looked up or
// parsed here; the model starts unparsed.
Model::Model(const vstring& names) {
  if (!names.isEmpty()) {
    command words(names);
    for (vstring* word = &words.nextToken(); !word->isEmpty(); word = &words.nextToken()) {
      const std::string line = ":" + std::string(word->view());
      appendLine(vstring(line.c_str()), true, false);
    }
  }
  initialiseSolveState();
}

Model::~Model() {
  releaseSolveSamples();
  // The compiled equations go before the stand-ins they read.
  equations().clear();
}

// Clearing textParsed_ is enough to make listsStandForText false, whatever parsedText_ holds.
void Model::initialiseSolveState() {
  textParsed_ = 0;
  equationsCompiled_ = 0;
  releaseSolveSamples();
  equations().clear();
}

viewObject* Model::runView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  if (code == modelcommand::kBlockView) return blockReport();
  if (code == modelcommand::kMessageView) return messageLogView();
  if (code == modelcommand::kEquationView || code == modelcommand::kVariableView || code == modelcommand::kUpdateView) {
    // UPDATE reads every linked object again.
    if (code == modelcommand::kUpdateView) resetParsedState();
    (void)rebuildLineList();
    // A false result from the rebuild is passed over, because a line in error keeps its message in
    // its node and can still be listed. Only a pending error stops the view.
    if (threadErrorPending()) return nullptr;
    viewObject* view = code == modelcommand::kVariableView ? static_cast<viewObject*>(new ModSerView(*this))
                                             : static_cast<viewObject*>(new ModEqSpecView(*this));
    // UPDATE shows the equations.
    view->setViewCode(code == modelcommand::kVariableView ? modelcommand::kVariableView : modelcommand::kEquationView);
    return view;
  }
  if (code == modelcommand::kBreakAllLinksView) {
    breakAllLinks();
    return nullptr;
  }
  if (code == modelcommand::kMergeView) {
    merge({}, vstring());
    return nullptr;
  }
  if (code == modelcommand::kScenarioView) {
    (void)askScenarioSheet(*this, 0, nullptr);
    return nullptr;
  }
  if (code == modelcommand::kSolveOptionsView) {
    // The options alone; nothing is solved.
    (void)askSolveOptions(*this, nullptr);
    return nullptr;
  }
  if (code == modelcommand::kMakeGroupView || code == modelcommand::kMakeGroupWindowView)
    return outputDialog(false, code == modelcommand::kMakeGroupWindowView);
  if (code == modelcommand::kMakeGraphView || code == modelcommand::kMakeGraphWindowView)
    return outputDialog(true, code == modelcommand::kMakeGraphWindowView);
  if (code == modelcommand::kTraceView) return traceView(vstring());
  if (code == modelcommand::kStoreView || code == modelcommand::kFetchView || code == modelcommand::kDeleteView) {
    selectSeriesDialog(code);
    return nullptr;
  }
  if (code == modelcommand::kAddAssignView || code == modelcommand::kAddSetView || code == modelcommand::kAddOverrideView) {
    if (code == modelcommand::kAddAssignView) addAssignDialog();
    if (code == modelcommand::kAddSetView) setAddFactorsDialog();
    if (code == modelcommand::kAddOverrideView) overrideAddFactorsDialog();
    return nullptr;
  }
  if (code == modelcommand::kControlView) {
    controlDialog(std::string());
    return nullptr;
  }
  if (code != modelcommand::kTextView) return nullptr;
  // The text window shows the text written from the lists, and what is
  // typed there stands for the model.
  writeTextFromEquations();
  // The text has to be written before this call. With textParsed_ at zero writeTextFromEquations
  // does nothing, and changes held only in the lists would be lost.
  markUnparsed();
  setViewCode(modelcommand::kTextView);
  // The model is itself a text object, so it serves as its own text view.
  return this;
}

// A null result means there is no view to show, not that the procedure failed; failures are left
// as the pending thread error.
viewObject* Model::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  switch (code) {
    case modelcommand::kSolveProc:
      readSolveOptions(options);
      solve(vstring());
      return nullptr;
    case modelcommand::kSolveOptionsProc:
      readSolveOptions(options);
      return nullptr;
    case modelcommand::kAppendProc:
      appendSpecificationLine(arguments);
      return nullptr;
    case modelcommand::kScenarioProc:
      scenarioProc(options, arguments);
      return nullptr;
    case modelcommand::kOverrideProc:
      overrideProc(options, arguments);
      return nullptr;
    case modelcommand::kExcludeProc:
      excludeProc(options, arguments);
      return nullptr;
    case modelcommand::kControlProc: {
      // CONTROL control target trajectory, over the page's sample.
      std::vector<std::string> w = whitespaceWords(arguments.view());
      // Missing words become empty strings and words past the third are dropped, so the three
      // indexes below are always valid.
      w.resize(3);
      const Page* page = currentPage();
      controlSearch(w[0], w[1], w[2], page != nullptr ? std::string(page->currentSampleText().view()) : std::string());
      return nullptr;
    }
    case modelcommand::kAddAssignProc:
      addAssignProc(options, arguments);
      return nullptr;
    case modelcommand::kAddInitProc:
      addInitProc(options, arguments);
      return nullptr;
    case modelcommand::kMergeProc:
      merge(options, arguments);
      return nullptr;
    case modelcommand::kMakeGroupProc:
      makeGroupProc(options, arguments);
      return nullptr;
    case modelcommand::kMakeGraphProc:
      makeGraphProc(options, arguments);
      return nullptr;
    case modelcommand::kMakeResidualsProc:
      makeResiduals();
      return nullptr;
    case modelcommand::kUnlinkProc:
      unlinkProc(arguments);
      return nullptr;
    case modelcommand::kInnovationProc:
      innovProc(arguments);
      return nullptr;
    case modelcommand::kTraceView:
      return traceView(arguments);
    case modelcommand::kStochasticProc:
      readStochasticOptions(options);
      return nullptr;
    case modelcommand::kTrackProc:
      trackProc(arguments);
      return nullptr;
    case modelcommand::kSetTraceProc:
      setTraceProc(arguments);
      return nullptr;
    default:
      return runDefaultProc(code, options, arguments);
  }
}

TextObject* Model::clone() const {
  // Only the scenarios a user made travel: the built-in ones are the new
  // model's own.
  auto made = std::make_unique<Model>();
  // The copy receives text only, so it starts unparsed and parses for itself when needed.
  // currentText includes what this model's lists hold without altering this model.
  made->appendBuffer(currentText());
  for (int32_t i = 2; i < scenarios.count(); ++i) {
    const Scenario* source = scenarios.at(i);
    Scenario* target = made->scenarios.at(i);
    // A scenario already at this place in the new model is filled in; otherwise a fresh copy is
    // made and handed to the new list, which owns it.
    if (target != nullptr) {
      (void)source->copyTo(target);
    } else {
      target = made->scenarios.append(std::unique_ptr<Scenario>(source->copyTo(nullptr)));
    }
    // The active and alternate pointers must refer to the copy's own scenarios, not to those this
    // model owns.
    if (source == scenarios.active) made->scenarios.active = target;
    if (source == scenarios.alternate) made->scenarios.alternate = target;
  }
  (void)solveSpec.copyTo(&made->solveSpec);
  return made.release();
}

nobject* Model::frozenCopy() {
  if (threadErrorPending()) return nullptr;
  // Edits waiting in the window are taken first. They unparse the model, so currentText then
  // returns the edited text instead of lines written from outdated lists.
  syncFromWindow();
  auto* text = new TextObject();
  text->appendBuffer(currentText());
  return text;
}

nobject* Model::copy(const vstring& /*name*/) const {
  if (threadErrorPending()) return nullptr;
  // The check may take window edits into the model, hence the cast in a const method. A cancelled
  // check yields no copy.
  if (!const_cast<Model*>(this)->compileCheck()) return nullptr;
  return clone();
}

void Model::appendSpecificationLine(const vstring& line) {
  std::string text(line.view());
  const size_t start = text.find_first_not_of(' ');
  const size_t end = text.find_last_not_of(' ');
  text = start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    // Doubled quotes inside a quoted line stand for one.
    std::string inner;
    // For "a""b" the loop copies a, copies the first inner quote and skips the second, then copies
    // b, giving a"b.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      inner += text[i];
      if (text[i] == '"' && text[i + 1] == '"' && i + 2 < text.size()) ++i;
    }
    text = inner;
  }
  // A keyword line returns here, before the lists are discarded, and does not join the text.
  if (isKeywordLine(text) != 0) {
    applyKeywordLine(text);
    return;
  }
  // What the lists hold is written out before the line joins the text.
  resetParsedState();
  appendLine(vstring(text.c_str()), true, false);
}

bool Model::ensureParsed() {
  if (threadErrorPending()) return false;
  // A text changed behind the lists' back is read again.
  if (!listsStandForText()) (void)rebuildLineList();
  // textParsed_ is still zero when the rebuild was stopped before it finished.
  if (threadErrorPending() || textParsed_ == 0) return false;
  // Equations compiled earlier are reused, so repeated calls cost little while the text is
  // unchanged.
  if (equationsCompiled_ == 0 && !compileParsedText()) return false;
  return !threadErrorPending();
}

bool Model::compileParsedText() {
  const ModelFocusLockScope focusLock;
  // Names the page holds no series of are the model's variables still: an
  // endogenous one solves into its scenario series, an exogenous one is
  // reported by the solve.
  equations().clear();
  equations().setCompileContext(&variables_);
  const bool compiled = compileSpecification(rpncompile::kModelEquation);
  // Exactly 300000 equations pass; 300001 raise error 809.
  if (compiled && equations().count() > kMaxEquations) threadErrorSet(kTooManyEquations);
  // The order matters: add factor and innovation lines are read only once the equations have
  // compiled and no error is pending.
  const bool failed = threadErrorPending() || !compiled || !parseAddFactorLines() || !parseInnovationLines();
  // Lines marked in error by the parse fail the compile too, even when the compiler itself raised
  // nothing.
  if (!failed && lines_.errorCount == 0) {
    equationsCompiled_ = 1;
    return true;
  }
  // The equation's own message goes behind the model's.
  std::string cause;
  if (failed) {
    vstring message;
    // The message is taken before the model's own error is set below, so that it can be quoted as
    // the cause.
    takeThreadErrorMessage(message);
    cause = std::string(message.view());
  } else {
    // The first error node with a message supplies the cause; later ones are not reported here.
    for (const auto& node : lines_.nodes)
      if (node->kind == ModNode::kError && cause.empty()) cause = node->errorText;
  }
  // No partly built list is left behind. equationsCompiled_ stays zero, so the next ensureParsed
  // compiles again.
  equations().clear();
  threadErrorSetWithTexts(kContainsErrors, vstring(), vstring(("- " + cause).c_str()));
  return false;
}

// Use this when the lists may hold changes the text lacks; discardParsedState alone would drop
// them.
void Model::resetParsedState() {
  writeTextFromEquations();
  discardParsedState();
}

void Model::markUnparsed() {
  textParsed_ = 0;
  parsedText_.clear();
  equationsCompiled_ = 0;
  equations().clear();
  // The variable objects stay in the list and lose only their role.
  for (auto& v : variables_.all) v->kind = ModSeries::kUnassigned;
}

void Model::discardParsedState() {
  markUnparsed();
  // The old trace gives way to a one-cell table holding the explanation, so lastTrace_ is not left
  // null.
  lastTrace_ = std::make_unique<DenseTable>();
  lastTrace_->constructSized(1, 1, 100, false);
  lastTrace_->setTextChars(0, 0, kTraceForgotten);
}

// The lists are not written out first, since the new text replaces whatever they held.
void Model::replaceText(std::string_view text) {
  discardParsedState();
  clearText();
  appendBuffer(text);
}

void Model::writeTextFromEquations(TextObject* target) {
  if (threadErrorPending() || textParsed_ == 0) return;
  // The text was changed after the parse, so the lists no longer describe it. Regenerating from
  // them would overwrite that change; a separate target gets the text as it stands.
  if (!listsStandForText()) {
    // Nothing the text holds is written over: it is read again.
    markUnparsed();
    if (target != nullptr) {
      target->clearText();
      target->appendBuffer(view());
    }
    return;
  }
  std::vector<int32_t> starts;
  const std::string text = joinedLines(regeneratedLines(&starts));
  TextObject& out = target != nullptr ? *target : *this;
  // A text already in the form its lists write stays untouched.
  if (&out != this || text != view()) {
    out.clearText();
    out.appendBuffer(text);
  }
  // parsedText_ and the line indexes describe the model's own text, so writing to another object
  // leaves them alone.
  if (&out != this) return;
  // Without this update the rewritten text would differ from parsedText_, and the next check would
  // treat the lists as outdated.
  parsedText_ = text;
  // The editing operations find each node's line in the new text.
  for (size_t i = 0; i < lines_.nodes.size() && i < starts.size(); ++i) lines_.nodes[i]->lineIndex = starts[i];
}

std::string Model::currentText() const {
  return listsStandForText() ? joinedLines(regeneratedLines()) : std::string(view());
}

bool Model::writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) {
  writeTextFromEquations();
  return RPNModel::writeOutput(filter, spool, range);
}

void Model::syncFromWindow() {
  // The edits in the window take precedence, so the lists are dropped without being written out,
  // before the base class takes the edits.
  if (!threadErrorPending() && pane() != nullptr && pane()->hasPendingEdits()) discardParsedState();
  RPNModel::syncFromWindow();
}

void Model::releaseSolveSamples() {
  solveSample_.reset();
  requestedSample_.reset();
}

void Model::lagRange(int32_t& minLag, int32_t& maxLead) {
  // Both limits start at zero, so equations spanning -2 to 0 and 0 to 1 give -2 and 1, and a model
  // without lags or leads gives 0 and 0.
  minLag = 0;
  maxLead = 0;
  for (int32_t i = 0; i < equations().count(); ++i) {
    int32_t lo = 0;
    int32_t hi = 0;
    equations().at(i)->lagRange(lo, hi);
    minLag = std::min(minLag, lo);
    maxLead = std::max(maxLead, hi);
  }
}

bool Model::prepareSample(const vstring& sampleText) {
  // The old samples go first, so a failure at any later step leaves both members null instead of a
  // previous solve's range.
  releaseSolveSamples();
  if (threadErrorPending() || !ensureParsed()) return false;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  // A quiet program solves over the page's sample unless it names one.
  const bool quiet = commandProcessorState().quiet;
  // An explicit sample comes first, then the options' sample unless a quiet program runs, then the
  // page's.
  const vstring& text = !sampleText.isEmpty()                      ? sampleText
                        : !quiet && !solveSpec.sampleText.isEmpty() ? solveSpec.sampleText
                                                                    : page->currentSampleText();
  auto solve = std::make_unique<sample>(page, -1, nullptr);
  solve->setFromText(text, 0, false);
  if (threadErrorPending()) return false;
  int32_t minLag = 0;
  int32_t maxLead = 0;
  lagRange(minLag, maxLead);
  const int32_t n = page->obsCount();
  // Observations count from 0. With 100 of them, a lag of -2 and a lead of 1, only 2 to 98 can be
  // solved; a sample of 0 to 1 gives 1 < 2 and is refused.
  if (solve->includedCount() <= 0 ||
      std::min(solve->lastObservation(), n - maxLead - 1) < std::max(solve->firstObservation(), -minLag)) {
    threadErrorSet(kNoObservationsToSolve);
    return false;
  }
  // The copy has to be taken before the narrowing below, which changes the sample in place.
  auto requested = std::make_unique<sample>(*solve);
  solve->adjustForLagWindow(minLag, maxLead);
  if (threadErrorPending()) return false;
  // requestedSample_ stays null when the narrowing removed nothing, so a non-null value tells that
  // observations were lost.
  if (requested->includedCount() != solve->includedCount()) requestedSample_ = std::move(requested);
  solveSample_ = std::move(solve);
  return true;
}

}  // namespace tamrix
