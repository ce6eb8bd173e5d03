/*
 * Brackets a maximum-likelihood estimation and serves its results afterwards. startEstimate turns
 * the stored option words into control settings and settles the sample text; the caller's
 * estimator then runs, and closeEstimate records the outcome in the object. The members and views
 * read that record: the texts come from the options and sampleText, the covariance, Wald and
 * ellipse views from object.results.
 */
#include "estimation/optimizer/ml_estimated_object.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <utility>

#include "data/views/view_entries.h"
#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/eqtests/wald_test.h"
#include "estimation/equation/estimated_specification.h"
#include "estimation/equation/method_codes.h"
#include "estimation/optimizer/ml_option_words.h"
#include "objects/keywords/estimation_member_codes.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "runtime/member_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {

std::string estimatedObjectTitle(const EstimatedSpecification& object) {
  return object.hasName() ? asciiUpperCopy(std::string(object.name())) : std::string("Untitled");
}

bool startEstimate(EstimatedSpecification& object, const std::string& sample,
                   EstimationControlOptions& control, std::string& pageSample) {
  EquationOptions equationOptions{};
  // The copy stops at the shorter of the two; option slots without a word keep their
  // value-initialised state.
  for (size_t i = 0; i < object.options.size() && i < equationOptions.size(); ++i)
    equationOptions[i] = object.options[i];
  control.init();
  control.parse(&equationOptions);
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  // A sample given by the caller wins over the page's, and without either the text is empty. When
  // parsing fails, pageSample is left untouched.
  pageSample = !sample.empty()   ? sample
               : page != nullptr ? std::string(page->currentSampleText().view())
                                 : std::string();
  return true;
}

void closeEstimate(EstimatedSpecification& object, sample& estimationSample,
                   std::vector<std::string> messages, bool showStart, int32_t outputView) {
  object.sampleText = std::string(estimationSample.describeForOutput(false, vstring(), true).view());
  // Replaces the messages of an earlier estimate; the start values line has to be pushed after
  // this move to survive, and so comes last.
  object.messages = std::move(messages);
  if (showStart) object.messages.push_back(initialValuesLine(object.results.names, object.startValues));
  object.estimationTime = static_cast<int32_t>(std::time(nullptr));
  object.estimated = true;
  // An object need not have a header; the view code is kept in a single byte.
  if (object.header() != nullptr) object.header()->lastViewCode = static_cast<uint8_t>(outputView);
}

// The command is rebuilt from the stored words at each call: {"B", "M=100"} gives "ml(b, m=100)".
// For a code not listed, result is untouched.
bool evaluateEstimationText(const EstimatedSpecification& object, MemberValue& result, int32_t code) {
  switch (code) {
    case estmember::kCommand: result.setText(vstring(mlCommandText(object.options).c_str())); return true;
    case estmember::kSample: result.setText(vstring(object.sampleText.c_str())); return true;
    case estmember::kMethod: result.setText(vstring("ml")); return true;
    case estmember::kOptions: result.setText(vstring(optionWordsText(object.options).c_str())); return true;
    default: return false;
  }
}

// The whole word must match: "prompt" does, "PROMPT=1" does not, and blanks around the word are
// not trimmed.
bool asksForPrompt(std::span<const vstring> words) {
  return std::any_of(words.begin(), words.end(),
                     [](const vstring& o) { return asciiUpperCopy(std::string(o.view())) == "PROMPT"; });
}

// The window's text is taken over first, so that the line is added after whatever was typed there.
void appendSpecificationLine(EstimatedSpecification& object, const vstring& line) {
  object.syncFromWindow();
  object.appendLine(line, true, false);
  object.markChanged();
}

// The matrix is square, so the same joined names label its rows and its columns.
viewObject* coefficientCovarianceView(const EstimatedSpecification& object) {
  const int32_t k = object.results.count();
  const std::string names = object.results.joinedNames();
  return new LabeledMatrixTable(k, k, object.results.denseCovariance(), names, names,
                                "Coefficient Covariance Matrix");
}

viewObject* estimatesWaldTest(EstimatedSpecification& object, const std::string& restrictions,
                              const std::string& title) {
  // Nothing reads this local; it is held for what its construction and destruction do, so it must
  // stay alive until the test has run.
  EstimatesInVectors loaded(object.results);
  std::unique_ptr<DenseTable> table =
      runWaldTest(restrictions, object.results.denseCovariance(), object.results.names, object.observations,
                  title, object.results.count());
  return table.release();
}

viewObject* estimatesEllipse(EstimatedSpecification& object, int32_t code, const vstring& arguments,
                             std::span<const vstring> words) {
  EstimatesInVectors loaded(object.results);
  // The call record points at object and arguments instead of copying them, so it must not outlive
  // this function.
  ViewEntryCall call;
  call.object = &object;
  call.code = code;
  call.options = words;
  call.arguments = &arguments;
  return runViewEntry(ViewEntry::kLikelihoodEllipse, call);
}

}  // namespace tamrix
