// FIXEDTEST and RANHAUS of a pool: the shared effects-test tables, fed by
// test pools (copies of the pool with changed effects options) instead of
// panel equations.

#include <memory>
#include <string>
#include <vector>

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/panel/panel_effects_tests.h"
#include "estimation/panel/panel_spec_words.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_eq_tran.h"
#include "estimation/pool/pool_handler.h"
#include "estimation/tscx/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_tran.h"
#include "output/table/table.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

constexpr int32_t kEstimatesNotValid = 53;
constexpr int32_t kNotForMethod = 77;
constexpr int32_t kTestNeedsEffects = 1308;
constexpr int32_t kNoSuchEffects = 1738;

// The specification from its parts: every keyword only before a non-empty
// part, every part followed by a blank.
std::string composeSpecification(const PoolSpecParts& parts) {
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

bool holdsConstant(const std::string& list) {
  return vstring(panelwords::upper(list).c_str()).hasConstantTerm();
}

std::string trimmedUpper(const std::string& s) {
  std::string t = panelwords::upper(s);
  t.erase(0, t.find_first_not_of(" \t"));
  t.erase(t.find_last_not_of(" \t") + 1);
  return t;
}

// Rewrites the options equal to `from` (trimmed, upper-cased) into `to`
// (empty removes them); the count rewritten.
int32_t rewriteOptions(Pool& pool, const char* from, const std::string& to) {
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
  for (std::string& option : pool.options())
    if (const std::string o = trimmedUpper(option); o.substr(0, o.find('=')) == "ITER") option.clear();
  for (std::string& option : pool.options())
    if (option.empty()) {
      option = "ITER=NONE";
      return;
    }
}

void fillTestPool(Pool& test, const Pool& pool, const std::string& specification) {
  test.copyFrom(pool);
  test.setSpecificationText(specification);
}

template <typename Run>
void withSavedCoefficients(Pool& pool, Run run) {
  SavedCoefficients saved;
  pool.updateCoefficients(1, &saved);
  run();
  Equation::restoreCoefValues(saved);
}

class PoolEffectsTestSubject final : public EffectsTestSubject {
 public:
  explicit PoolEffectsTestSubject(Pool& pool) : pool_(pool) {}
  std::string label() const override { return "Pool"; }
  const Equation& tested() const override { return pool_; }
  std::unique_ptr<Equation> makeWorkEquation() const override { return std::make_unique<Pool>(); }

  bool appendTestOutput(std::unique_ptr<Table>& table, Equation& test, int32_t& counter) const override {
    // The pool's own output; a failure leaves the table to its owner.
    (void)static_cast<Pool&>(test).outputTable(table.get(), counter);
    return !threadErrorPending();
  }

  [[nodiscard]] bool estimateWithoutFixedEffects(Equation& work, int32_t flags, int32_t weights) override {
    if (threadErrorPending()) return false;
    auto& test = static_cast<Pool&>(work);
    PoolSpecParts parts;
    parts.parse(pool_.specification(), true, false);
    // The restricted copy keeps a constant: without the effects nothing
    // else stands for the level.
    if (!holdsConstant(parts.lists[0]) && !holdsConstant(parts.lists[1]) && !holdsConstant(parts.lists[2])) {
      vstring common((parts.lists[0]).c_str());
      common.moveConstantTo(1);
      parts.lists[0] = std::string(common.view());
    }
    fillTestPool(test, pool_, composeSpecification(parts));
    int32_t removed = 0;
    if ((flags & 1) != 0) removed += rewriteOptions(test, "CX=F", "");
    if ((flags & 2) != 0) removed += rewriteOptions(test, "PER=F", "");
    if (removed == 0) {
      threadErrorSet(kNoSuchEffects);
      return false;
    }
    test.takeEffectsFromOptions();
    if (weights != 0) {
      useKeptWeights(test);
      // ITER=NONE reads the weights from the copy's own panel estimates.
      if (const TsCxEqEstimates* kept = pool_.panelEstimates()) {
        auto panel = std::make_unique<TsCxEqEstimates>(&test, 0);
        panel->copy(*kept);
        test.setPanelEstimates(std::move(panel));
      }
    }
    estimate(test, nullptr);
    return !threadErrorPending();
  }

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
    common.removeConstantWord();
    parts.lists[0] = "C " + std::string(common.view());
    fillTestPool(test, pool_, composeSpecification(parts));
    int32_t changed = 0;
    if ((flags & 1) != 0) changed += rewriteOptions(test, "CX=R", "CX=F");
    if ((flags & 2) != 0) changed += rewriteOptions(test, "PER=R", "PER=F");
    if (changed == 0) {
      threadErrorSet(kNoSuchEffects);
      return NA;
    }
    test.takeEffectsFromOptions();
    // Collinear regressors of the fixed-effects model drop out; the list
    // says which were estimated.
    std::vector<int32_t> keep;
    keep.reserve(100);
    estimate(test, &keep);
    if (threadErrorPending()) return NA;
    if (!test.estimated() || test.estimates() == nullptr) {
      threadErrorSet(poolerror::kInternal);
      return NA;
    }
    return hausmanStatistic(pool_, test, names, randomCoefficients, fixedCoefficients, varianceDifferences, keep);
  }

 private:
  // Estimates the test pool under the pool's coefficient values, which the
  // test pool shares and which come back whatever the estimation did.
  void estimate(Pool& test, std::vector<int32_t>* keep) {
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

// Error 53 unless the pool holds valid estimates.
bool checkEstimates(const Pool& pool) {
  if (threadErrorPending()) return false;
  if (!pool.estimated() || pool.estimates() == nullptr) {
    threadErrorSet(kEstimatesNotValid);
    return false;
  }
  return true;
}

}  // namespace

Table* Pool::fixedEffectsTest() {
  if (!checkEstimates(*this)) return nullptr;
  if (mainMethod() == 6 || mainMethod() == 2) {
    threadErrorSet(kNotForMethod);
    return nullptr;
  }
  PoolEqTran tran;
  tran.readOptions(&options());
  if (threadErrorPending()) return nullptr;
  if (tran.crossSectionEffects != tscx::kFixed && tran.periodEffects != tscx::kFixed) {
    threadErrorSetWithTexts(kTestNeedsEffects, vstring(),
                            vstring("fixed effects. \n\nPlease re-estimate pool equation."));
    return nullptr;
  }
  PoolEffectsTestSubject subject(*this);
  return buildRedundantFixedEffectsTable(subject, tran).release();
}

Table* Pool::randomEffectsTest() {
  if (!checkEstimates(*this)) return nullptr;
  PoolEqTran tran;
  tran.readOptions(&options());
  if (threadErrorPending()) return nullptr;
  if (tran.crossSectionEffects != tscx::kRandom && tran.periodEffects != tscx::kRandom) {
    threadErrorSetWithTexts(kTestNeedsEffects, vstring(),
                            vstring("random effects. \n\nPlease re-estimate pool equation."));
    return nullptr;
  }
  PoolEffectsTestSubject subject(*this);
  return buildHausmanTable(subject, tran).release();
}

}  // namespace tamrix
