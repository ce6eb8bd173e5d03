// The likelihood object's Estimate dialog ("LOGL_ESTIMATE"): the sample,
// the optimizer, the numeric derivatives, the iteration limit and the
// convergence tolerance. The template sits with the window (ui/); the
// engine fills the values, reads the answer and runs the estimation.

#include <string>
#include <vector>

#include "estimation/logl/likelihood_object.h"
#include "estimation/logl/logl_estimate_dialog.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

// The method number is passed on unchanged as the index of the checked radio button, so the
// loglmethod values and the order of the buttons must stay in step.
void loglChoicesToDialog(const LoglEstimateChoices& choices, ui::DialogValues& values) {
  values.setText(logldialog::kSample, choices.sampleText);
  values.setNumber(logldialog::kMarquardt, choices.method);
  values.setNumber(logldialog::kCentral, choices.forwardDerivatives ? 1 : 0);
  values.setText(logldialog::kMaxIterations, choices.maxIterationsText);
  values.setText(logldialog::kConvergence, choices.convergenceText);
}

LoglEstimateChoices loglChoicesFromDialog(const ui::DialogValues& values) {
  LoglEstimateChoices c;
  c.sampleText = values.text(logldialog::kSample);
  c.method = values.number(logldialog::kMarquardt, loglmethod::kMarquardt);
  // An index outside 0 to 2, such as -1 or 3, becomes Marquardt, so the choices that leave here
  // hold a known method.
  if (c.method < loglmethod::kMarquardt || c.method > loglmethod::kNewton) c.method = loglmethod::kMarquardt;
  c.forwardDerivatives = values.number(logldialog::kCentral, 0) == 1;
  c.maxIterationsText = values.text(logldialog::kMaxIterations);
  c.convergenceText = values.text(logldialog::kConvergence);
  return c;
}

// A 0 can mean cancelled or failed; only a pending thread error tells the two apart.
int32_t MLEobject::estimationDialog(const ui::NativeWindow* owner) {
  if (threadErrorPending()) return 0;
  if (!ui::canAskUser()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return 0;
  }
  LoglEstimateChoices choices = choicesOfOptions();
  Page* page = currentPage();
  // With a page open, its current sample replaces whatever sample the stored choices carried;
  // without one, the stored text stays.
  if (page != nullptr) choices.sampleText = std::string(page->currentSampleText().view());
  ui::DialogRequest request;
  request.owner = owner;
  request.templateName = logldialog::kTemplate;
  loglChoicesToDialog(choices, request.values);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return 0;
  const LoglEstimateChoices chosen = loglChoicesFromDialog(answer.values);
  std::vector<vstring> words;
  // The answer is turned into option words, so the dialog enters the estimation through the same
  // call and word format as a command.
  for (const std::string& w : optionWordsOf(chosen)) words.emplace_back(w.c_str());
  estimate(words, chosen.sampleText);
  // estimate returns nothing, so a pending error is the sign of failure here.
  return threadErrorPending() ? 0 : 1;
}

}  // namespace tamrix
