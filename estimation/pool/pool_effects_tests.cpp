// The coefficient tests of a pool: TESTADD and TESTDROP compare the pool
// with a test pool of more or fewer regressors; FIXEDTEST and RANHAUS feed
// the shared effects-test tables with test pools (copies of the pool with
// changed effects options) instead of panel equations.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "estimation/equation/option_list_texts.h"
#include "estimation/eqtests/nested_tests.h"
#include "estimation/eqtests/test_regression.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/panel/panel_effects_tests.h"
#include "estimation/panel/panel_spec_words.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_dialogs.h"
#include "estimation/pool/pool_eq_tran.h"
#include "estimation/pool/pool_handler.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/summary_stat_keys.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Reported with the offending word when a variable or AR term to drop is not in the pool's own
// specification.
constexpr int32_t kNotInEquation = 97;

// The specification from its parts: every keyword only before a non-empty
// part, every part followed by a blank.
std::string composeSpecification(const PoolSpecParts& parts) {
  // Keyword i belongs to lists[i], so this order must match the one PoolEqTran uses: common,
  // cross-section and period regressors, then the three instrument lists. Dependent "Y?" with
  // lists[0] "C X?" and lists[3] "Z?" gives "Y? C X? @inst Z? ".
  static constexpr const char* kKeywords[] = {"", "@cxreg ", "@perreg ", "@inst ", "@cxinst ", "@perinst "};
  std::string out = parts.dependent + " ";
  for (size_t i = 0; i < parts.lists.size(); ++i) {
    if (parts.lists[i].empty()) continue;
    out += kKeywords[i];
    out += parts.lists[i];
    if (out.back() != ' ') out += ' ';
  }
  return out;
}

// The text is upper-cased before the question, so the answer does not hang on the case the user
// typed.
bool holdsConstantTerm(const std::string& list) {
  return vstring(panelwords::upper(list).c_str()).hasConstantTerm();
}

// " cx=f " becomes "CX=F". A text of blanks only comes back empty: the first erase takes
// everything, and the second then starts at position 0.
std::string trimmedUpper(const std::string& s) {
  std::string t = panelwords::upper(s);
  t.erase(0, t.find_first_not_of(" \t"));
  t.erase(t.find_last_not_of(" \t") + 1);
  return t;
}

// Rewrites the options equal to `from` (trimmed, upper-cased) into `to`
// (empty removes them); the count rewritten.
int32_t rewriteOptions(Pool& pool, const char* from, const std::string& to) {
  // An option must match as a whole, and a removed one leaves an empty slot rather than shortening
  // the list: "cx=f " and "PER=F" with `from` "CX=F" and an empty `to` become "" and "PER=F",
  // count 1. The callers take a count of 0 to mean that the pool has no such effects.
  int32_t n = 0;
  for (std::string& option : pool.options())
    if (trimmedUpper(option) == from) {
      option = to;
      ++n;
    }
  return n;
}

// The test copy reuses the GLS weights kept with the pool's estimation.
void useKeptWeights(Pool& pool) {
  // Whatever stands before the "=" decides, so "iter" alone and any "ITER=..." are both cleared.
  // This comes before the search for an empty slot, so that no second ITER option contradicts the
  // new one and its slot can be used again.
  for (std::string& option : pool.options())
    if (const std::string o = trimmedUpper(option); o.substr(0, o.find('=')) == "ITER") option.clear();
  for (std::string& option : pool.options())
    if (option.empty()) {
      option = "ITER=NONE";
      return;
    }
}

// The specification is set after the copy, so that the test's own text has the last word over the
// one copied from the pool.
void fillTestPool(Pool& test, const Pool& pool, const std::string& specification) {
  test.copyFrom(pool);
  test.setSpecificationText(specification);
}

// Brackets an estimation with a save and a restore of the coefficient values. The run reports
// failure through the pending thread error and returns normally, so the restore is reached after a
// failed estimation too.
template <typename Run>
void withSavedCoefficients(Pool& pool, Run run) {
  SavedCoefficients saved;
  pool.updateCoefficients(1, &saved);
  run();
  Equation::restoreCoefValues(saved);
}

// Lets the shared effects-test tables work on a pool: they see only the Equation interface, while
// each comparison here fills the work equation with a changed copy of the pool and estimates it.
// The tested pool is borrowed by reference and must outlive the subject.
class PoolEffectsTestSubject final : public EffectsTestSubject {
 public:
  explicit PoolEffectsTestSubject(Pool& pool) : pool_(pool) {}
  std::string label() const override { return "Pool"; }
  const Equation& tested() const override { return pool_; }
  // The work equation has to be a Pool, because the methods below cast the Equation they are
  // handed back to Pool without a check.
  std::unique_ptr<Equation> makeWorkEquation() const override { return std::make_unique<Pool>(); }

  // Success is read from the pending thread error, not from what outputTable returns.
  bool appendTestOutput(std::unique_ptr<Table>& table, Equation& test, int32_t& counter) const override {
    // The pool's own output; a failure leaves the table to its owner.
    (void)static_cast<Pool&>(test).outputTable(table.get(), counter);
    return !threadErrorPending();
  }

  // Bit 1 of flags drops the cross-section effects, bit 2 the period effects, and 3 drops both. A
  // nonzero weights makes the restricted copy use the pool's kept GLS weights instead of finding
  // its own.
  [[nodiscard]] bool estimateWithoutFixedEffects(Equation& work, int32_t flags, int32_t weights) override {
    if (threadErrorPending()) return false;
    auto& test = static_cast<Pool&>(work);
    PoolSpecParts parts;
    parts.parse(pool_.specification(), true, false);
    // The restricted copy keeps a constant: without the effects nothing
    // else stands for the level.
    if (!holdsConstantTerm(parts.lists[0]) && !holdsConstantTerm(parts.lists[1]) &&
        !holdsConstantTerm(parts.lists[2])) {
      // Reached only when none of the three regressor lists holds a constant; the common list is
      // the one that gets it.
      vstring common((parts.lists[0]).c_str());
      common.moveConstantTo(1);
      parts.lists[0] = std::string(common.view());
    }
    fillTestPool(test, pool_, composeSpecification(parts));
    // Counts the options really removed. With flags 3 and only "CX=F" set the count is 1 and the
    // test goes on; it stops only when neither requested effect is there.
    int32_t removed = 0;
    if ((flags & 1) != 0) removed += rewriteOptions(test, "CX=F", "");
    if ((flags & 2) != 0) removed += rewriteOptions(test, "PER=F", "");
    if (removed == 0) {
      threadErrorSet(errorcode::kNoSuchEffects);
      return false;
    }
    // rewriteOptions changes option texts only. The effects kind and GLS variant stored in the
    // copy must be derived from them again before a handler is made.
    test.takeEffectsFromOptions();
    if (weights != 0) {
      useKeptWeights(test);
      // ITER=NONE reads the weights from the copy's own panel estimates.
      if (const TsCxEqEstimates* kept = pool_.panelEstimates()) {
        // The copy gets panel estimates of its own, built with the test pool as their equation,
        // and takes ownership of them; the pool's estimates are only read.
        auto panel = std::make_unique<TsCxEqEstimates>(&test, 0);
        panel->copy(*kept);
        test.setPanelEstimates(std::move(panel));
      }
    }
    estimate(test, nullptr);
    return !threadErrorPending();
  }

  // Re-estimates the pool with its random effects turned into fixed ones and compares the two sets
  // of coefficients. The flag bits are those of estimateWithoutFixedEffects. NA comes back
  // together with a pending error when a step before the comparison fails.
  double hausmanComparison(Equation& work, int32_t flags, std::vector<std::string>& names,
                           std::vector<double>& fixedCoefficients, std::vector<double>& randomCoefficients,
                           std::vector<double>& varianceDifferences) override {
    if (threadErrorPending()) return NA;
    auto& test = static_cast<Pool&>(work);
    PoolSpecParts parts;
    parts.parse(panelwords::upper(pool_.specification()), true, false);
    // The fixed-effects copy always has the constant as its first common
    // regressor: the comparison skips it.
    vstring common(parts.lists[0].c_str());
    // Removing the constant and then putting "C" in front leaves it in first place whether or not
    // the user wrote one: "X? C Z?" and "X? Z?" both become "C X? Z?".
    common.removeConstantWord();
    parts.lists[0] = "C " + std::string(common.view());
    fillTestPool(test, pool_, composeSpecification(parts));
    // Only the requested dimension switches from random to fixed. An option such as "PER=F" that
    // is already fixed is not counted, so it cannot pass for a change.
    int32_t changed = 0;
    if ((flags & 1) != 0) changed += rewriteOptions(test, "CX=R", "CX=F");
    if ((flags & 2) != 0) changed += rewriteOptions(test, "PER=R", "PER=F");
    if (changed == 0) {
      threadErrorSet(errorcode::kNoSuchEffects);
      return NA;
    }
    test.takeEffectsFromOptions();
    // Collinear regressors of the fixed-effects model drop out; the list
    // says which were estimated.
    std::vector<int32_t> keep;
    // Room for 100 entries is only a starting capacity; the list can grow beyond it.
    keep.reserve(100);
    estimate(test, &keep);
    if (threadErrorPending()) return NA;
    // An estimation can end without an error and still leave no estimates. That case becomes an
    // internal error here, before the comparison reads them.
    if (!test.estimated() || test.estimates() == nullptr) {
      threadErrorSet(errorcode::kInternal);
      return NA;
    }
    // The pool holds the random-effects estimates and the copy the fixed ones, so the random
    // vector is passed before the fixed one, in the reverse order of this method's own parameters.
    return hausmanStatistic(pool_, test, names, randomCoefficients, fixedCoefficients, varianceDifferences, keep);
  }

 private:
  // Estimates the test pool under the pool's coefficient values, which the
  // test pool shares and which come back whatever the estimation did.
  void estimate(Pool& test, std::vector<int32_t>* keep) {
    // The order matters: the handler is destroyed at the end of the inner block, then the copy
    // drops its estimation state, and only then do the saved coefficient values return. If making
    // the handler fails, the estimation is skipped but the other steps still run.
    withSavedCoefficients(pool_, [&] {
      {
        std::unique_ptr<PoolHandler> handler = test.makePoolHandler(1, 1, 1, 1);
        if (!threadErrorPending()) {
          if (keep != nullptr)
            (void)handler->estimateForTest(*keep);
          else
            (void)handler->estimate(nullptr);
        }
      }
      test.discardEstimationState();
    });
  }

  Pool& pool_;
};

// The variable tests: the copy estimates over the members and sample of the
// pool's estimation, and a weighted pool's copy reuses its kept weights.
void prepareVariableTestPool(Pool& test, const Pool& pool, const std::string& specification) {
  // When the pool has no recorded estimation members, the copy keeps what copyFrom gave it. The
  // weights are taken over only for a nonzero GLS variant; an unweighted pool returns early with
  // its ITER options untouched.
  fillTestPool(test, pool, specification);
  if (!pool.estimatedIds().empty()) test.setCrossSectionIds(pool.estimatedIds());
  PoolEqTran tran;
  tran.readOptions(&pool.options());
  if (tran.eglsVariant() == 0) return;
  useKeptWeights(test);
  if (const TsCxEqEstimates* kept = pool.panelEstimates()) {
    auto panel = std::make_unique<TsCxEqEstimates>(&test, 0);
    panel->copy(*kept);
    test.setPanelEstimates(std::move(panel));
  }
}

// Estimates a variable-test pool; the pool's coefficient values stay.
bool estimateVariableTestPool(Pool& pool, Pool& test) {
  // The same sequence as PoolEffectsTestSubject::estimate, without a list of kept regressors. The
  // checks come after the restore, so a failed test has also put the coefficient values back.
  withSavedCoefficients(pool, [&] {
    {
      std::unique_ptr<PoolHandler> handler = test.makePoolHandler(1, 1, 1, 1);
      if (!threadErrorPending()) (void)handler->estimate(nullptr);
    }
    test.discardEstimationState();
  });
  if (threadErrorPending()) return false;
  if (!test.estimated() || test.estimates() == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  return true;
}

// Reads through estimates() without a check, so the equation must hold estimates;
// estimateVariableTestPool has made sure of that for the test pool.
int32_t coefficientStatistic(const Equation& eq) {
  return static_cast<int32_t>(eq.estimates()->statistics().getValue(summarystat::kCoefficientCount));
}

// A pool part and the variables added to it, blank-separated.
std::string joined(const std::string& own, const std::string& added) {
  // "C X?" and "Z?" give "C X? Z?". An empty own part yields just the added text, with no leading
  // blank.
  std::string out = own;
  if (!out.empty() && out.back() != ' ') out += ' ';
  return out + added;
}

// Removes the first whole-word occurrence of `word` from a blank-separated
// list; false when the list does not hold it.
bool removeWord(std::string& list, const std::string& word) {
  // Words must match exactly, case included. Removing "X?" from "X? Z? X?" leaves "Z? X? "; a word
  // that is not found leaves the list as it was.
  std::vector<std::string> words = poolTokens(list);
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i] == word) {
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
      list.clear();
      for (const std::string& w : words) list += w + " ";
      return true;
    }
  return false;
}

// "ar(1)" and "AR" count as AR terms, while a series such as "ARX?" does not, since the prefix
// test includes the parenthesis.
bool isArTerm(const std::string& w) {
  const std::string upper = panelwords::upper(w);
  return upper.rfind("AR(", 0) == 0 || upper == "AR";
}

// The words of a list that are not AR terms.
std::string withoutArTerms(const std::string& list) {
  std::string out;
  for (const std::string& w : poolTokens(list))
    if (!isArTerm(w)) out += w + " ";
  return out;
}

// Error 53 unless the pool holds valid estimates.
bool checkEstimates(const Pool& pool) {
  // An error already pending is kept and not replaced by the one about estimates.
  if (threadErrorPending()) return false;
  if (!pool.estimated() || pool.estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  return true;
}

}  // namespace

// Appends the given variables to the pool's regressor lists, estimates the larger pool and
// compares it with this one as the restricted case. A null result comes with a pending thread
// error; otherwise the caller owns the view.
viewObject* Pool::omittedVariablesTest(const std::string& variables) {
  if (threadErrorPending()) return nullptr;
  if (mainMethod() == method::kGmm) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  if (!checkEstimates(*this)) return nullptr;
  if (isFormulaSpecification(specification())) {
    threadErrorSet(errorcode::kFormulaEquation);
    return nullptr;
  }
  // The added regressors: common, cross-section specific, period specific.
  std::array<std::string, 3> added;
  // Given text takes precedence over the dialog. With no text and no way to ask, the added lists
  // stay empty and it is left to the coefficient count below to refuse the test.
  if (!poolTokens(variables).empty()) {
    PoolSpecParts given;
    given.parse(variables, false, true);
    for (size_t i = 0; i < added.size(); ++i) added[i] = given.lists[i];
  } else if (interactivePromptAllowed(nullptr) && ui::canAskUser()) {
    ui::DialogRequest request;
    request.templateName = pooldlg::kTestOmitTemplate;
    request.values.setText(pooldlg::kOmitCommon, "");
    request.values.setText(pooldlg::kOmitCross, "");
    request.values.setText(pooldlg::kOmitPeriod, "");
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    // Cancelling still sets an error, so that callers which look only at the thread error stop as
    // well.
    if (!answer.confirmed()) {
      threadErrorSet(errorcode::kSilentStop);
      return nullptr;
    }
    added[0] = answer.values.text(pooldlg::kOmitCommon);
    added[1] = answer.values.text(pooldlg::kOmitCross);
    added[2] = answer.values.text(pooldlg::kOmitPeriod);
  }
  PoolSpecParts parts;
  parts.parse(specification(), true, false);
  // Each added list joins the list of its own kind, upper-cased except inside quotes: common "C
  // X?" with "z?" added becomes "C X? Z?".
  for (size_t i = 0; i < added.size(); ++i)
    parts.lists[i] = joined(parts.lists[i], optiontexts::upperOutsideQuotes(added[i]));
  Pool test;
  prepareVariableTestPool(test, *this, composeSpecification(parts));
  if (!estimateVariableTestPool(*this, test)) return nullptr;
  // Equal coefficient counts mean that the added variables brought no coefficient of their own, so
  // there is no restriction to test.
  if (coefficientStatistic(test) == coefficientStatistic(*this)) {
    threadErrorSetWithTexts(errorcode::kIllegalVariableList, vstring(),
                            vstring("for addition. Test equation does not have relevant omitted variables."));
    return nullptr;
  }
  // The larger equation goes first and the restricted one second. Here the test pool is the
  // larger; redundantVariablesTest passes the two the other way round.
  return compareNestedEquations(test, *this, "Omitted variables: " + variables).release();
}

// Runs the list through a pool handler, as a specification is, removes its words from the pool's
// own lists, estimates the smaller pool and compares the two. Ownership and failure are as in
// omittedVariablesTest.
viewObject* Pool::redundantVariablesTest(const std::string& variables, const std::string& optionText) {
  if (threadErrorPending()) return nullptr;
  const std::string list = promptTestVariables(variables, "EQ_TEST_REDUNDANT_VAR", false, optionText);
  if (threadErrorPending()) return nullptr;
  if (poolTokens(list).empty()) {
    refuseEmptyTestList();
    return nullptr;
  }

  // The listed words as the handler reads a specification, and their AR
  // terms apart.
  std::string dropped;
  std::string droppedAr;
  {
    // A throwaway copy with its options cleared and its effects derived anew, so that neither can
    // influence how the list is read.
    Pool scratch;
    scratch.copyFrom(*this);
    for (std::string& option : scratch.options()) option.clear();
    scratch.takeEffectsFromOptions();
    // The "1" stands where the dependent variable belongs, so that the first listed word is read
    // as a regressor; it is taken off again below. Under two-stage least squares the list also
    // serves as its own instruments: "X?" becomes "1 X? @inst X?".
    scratch.setSpecificationText("1 " + list + (mainMethod() == method::kTsls ? " @inst " + list : ""));
    std::unique_ptr<PoolHandler> handler = scratch.makePoolHandler(0, 1, 1, 1);
    if (threadErrorPending()) return nullptr;
    std::vector<std::string> words = poolTokens(withoutArTerms(handler->commonText));
    if (!words.empty() && words.front() == "1") words.erase(words.begin());
    for (const std::string& w : words) dropped += w + " ";
    droppedAr = handler->commonArText;
  }
  std::string dependent;
  std::string common;
  std::string cross;
  std::string period;
  std::string commonAr;
  std::string crossAr;
  std::string instruments;
  {
    // The pool's own specification goes through a handler as well, because removeWord compares
    // texts exactly and both sides must be spelt the same way.
    std::unique_ptr<PoolHandler> handler = makePoolHandler(0, 1, 1, 1);
    if (threadErrorPending()) return nullptr;
    std::vector<std::string> words = poolTokens(withoutArTerms(handler->commonText));
    if (!words.empty()) {
      // The first word of the common text is the dependent variable and the rest are regressors:
      // "Y? C X?" splits into "Y?" and "C X? ".
      dependent = words.front();
      for (size_t i = 1; i < words.size(); ++i) common += words[i] + " ";
    }
    cross = withoutArTerms(handler->crossText);
    period = handler->periodText;
    commonAr = handler->commonArText;
    crossAr = handler->crossArText;
    PoolSpecParts inst;
    inst.lists[3] = handler->commonInstText;
    inst.lists[4] = handler->crossInstText;
    inst.lists[5] = handler->periodInstText;
    instruments = composeSpecification(inst);
    // composeSpecification starts with a blank when there is no dependent variable. Without any
    // instruments that blank is all there is, and the text becomes empty.
    instruments.erase(0, instruments.find_first_not_of(' '));
  }
  // The lists are tried in the order common, cross-section, period, and the search stops at the
  // first hit. A word standing in two lists loses only the earlier occurrence unless it is named
  // twice.
  for (const std::string& w : poolTokens(dropped))
    if (!removeWord(common, w) && !removeWord(cross, w) && !removeWord(period, w)) {
      threadErrorSetWithTexts(kNotInEquation, vstring(w.c_str()), vstring());
      return nullptr;
    }
  for (const std::string& w : poolTokens(droppedAr))
    if (!removeWord(commonAr, w) && !removeWord(crossAr, w)) {
      threadErrorSetWithTexts(kNotInEquation, vstring(w.c_str()), vstring());
      return nullptr;
    }
  // Put together by hand because the AR terms are kept apart and must follow the regressors of
  // their own list. A keyword is left out when its list has been emptied: dropping "Z?" from
  // "@cxreg Z?" removes the whole part, provided no AR term remains there.
  std::string specification = dependent + " " + common + commonAr + " ";
  if (!poolTokens(cross).empty() || !poolTokens(crossAr).empty()) specification += "@cxreg " + cross + crossAr + " ";
  if (!poolTokens(period).empty()) specification += "@perreg " + period + " ";
  specification += instruments;

  Pool test;
  prepareVariableTestPool(test, *this, specification);
  if (!estimateVariableTestPool(*this, test)) return nullptr;
  if (coefficientStatistic(test) == coefficientStatistic(*this)) {
    threadErrorSetWithTexts(errorcode::kIllegalVariableList, vstring(),
                            vstring("for exclusion. Test equation does not have relevant restrictions."));
    return nullptr;
  }
  return compareNestedEquations(*this, test, "Redundant variables: " + list).release();
}

// Needs fixed effects in at least one dimension, and is refused for GMM and two-stage least
// squares. The effects are read from the option texts, and the table builder gets both them and
// the subject that runs the restricted pools.
Table* Pool::fixedEffectsTest() {
  if (!checkEstimates(*this)) return nullptr;
  if (mainMethod() == method::kGmm || mainMethod() == method::kTsls) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  PoolEqTran tran;
  tran.readOptions(&options());
  if (threadErrorPending()) return nullptr;
  if (tran.crossSectionEffects != tscx::kFixed && tran.periodEffects != tscx::kFixed) {
    threadErrorSetWithTexts(errorcode::kTestRequires, vstring(),
                            vstring("fixed effects. \n\nPlease re-estimate pool equation."));
    return nullptr;
  }
  PoolEffectsTestSubject subject(*this);
  return buildRedundantFixedEffectsTable(subject, tran).release();
}

// Random effects in either dimension are enough. The pool supplies the random-effects side of the
// comparison, and the subject's hausmanComparison estimates the fixed-effects side.
Table* Pool::randomEffectsTest() {
  if (!checkEstimates(*this)) return nullptr;
  PoolEqTran tran;
  tran.readOptions(&options());
  if (threadErrorPending()) return nullptr;
  if (tran.crossSectionEffects != tscx::kRandom && tran.periodEffects != tscx::kRandom) {
    threadErrorSetWithTexts(errorcode::kTestRequires, vstring(),
                            vstring("random effects. \n\nPlease re-estimate pool equation."));
    return nullptr;
  }
  PoolEffectsTestSubject subject(*this);
  return buildHausmanTable(subject, tran).release();
}

}  // namespace tamrix
