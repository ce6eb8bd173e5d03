// The GLM options page offscreen: what each choice shows, the covariance
// reset when the algorithm changes, the information list with and without
// the outer product, and the values taken back into the records.
#include "estimation/glm/ui/glm_options_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <string>
#include <vector>

#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/glm/glm_options.h"
#include "gui/testing/dialog_probes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


// Returns the entries in display order. A missing control, or one that is not a combo box, gives
// an empty list, so a wrong id shows up as a list mismatch instead of a crash.
std::vector<std::string> choices(const gui::PropertyPage& page, int32_t control) {
  std::vector<std::string> texts;
  if (const auto* combo = qobject_cast<const QComboBox*>(page.item(control))) {
    for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
  }
  return texts;
}

using testing::shown;

// An empty result stands for both an empty label and a control that is missing or not a label, so
// the tests compare against the full hint text.
std::string label(const gui::PropertyPage& page, int32_t control) {
  const auto* l = qobject_cast<const QLabel*>(page.item(control));
  return l == nullptr ? "" : l->text().toStdString();
}

using testing::choose;

// Builds the options the way an equation's stored words would: the words fill the slots from 0 on
// and the slots after them keep their initial value. There is no bound check, so a caller must
// pass no more words than EquationOptions has slots.
GlmOptions glmOptionsOf(const std::vector<std::string>& words) {
  EquationOptions o{};
  for (size_t i = 0; i < words.size(); ++i) o[i] = words[i];
  GlmOptions options;
  options.parseOptions(o);
  return options;
}

// The thread error outlives a single test, so it is cleared on both sides: an error left earlier
// cannot influence a page here, and one raised here does not reach the next test.
class GlmPage : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
  // Passed to each page next to the GLM options and written by it, so it has to outlive the page.
  // GoogleTest builds a new fixture for each test, which gives every test its own record.
  EstimationControlOptions control_;
};

// Checks that a pick in a combo box changes the visible controls and the record at once:
// dispersionMethod is already 4 after choose(), before any exchangeData(true).
TEST_F(GlmPage, ChoicesShowTheirControls) {
  GlmOptions options = glmOptionsOf({"FAMILY=GAMMA"});
  GlmOptionsPage page(options, control_);
  // Passing false moves the records into the controls. It comes first because the lists and hints
  // read below are checked as the loaded page shows them.
  ASSERT_TRUE(page.exchangeData(false));
  EXPECT_EQ(page.caption(), "Options");
  EXPECT_EQ(choices(page, glmpage::kDispersionMethod),
            (std::vector<std::string>{"Default", "Pearson Chi-Sq.", "Deviance", "Fixed at 1", "User-Specified"}));
  EXPECT_FALSE(shown(page, glmpage::kDispersionValue));
  EXPECT_TRUE(shown(page, glmpage::kDispersionHint));
  // While the method is Default, the hint names the method that Default resolves to, here Pearson
  // Chi-Sq. for the gamma family. An explicit choice hides it.
  EXPECT_EQ(label(page, glmpage::kDispersionHint), "( Pearson Chi-Sq. )");
  // Index 4 is User-Specified in this five-entry list, and the record takes 4 as well. The value
  // edit and its label appear and the hint goes.
  choose(page, glmpage::kDispersionMethod, 4);
  EXPECT_EQ(options.dispersionMethod, 4);
  EXPECT_TRUE(shown(page, glmpage::kDispersionValue));
  EXPECT_TRUE(shown(page, glmpage::kDispersionValueLabel));
  EXPECT_FALSE(shown(page, glmpage::kDispersionHint));

  EXPECT_EQ(label(page, glmpage::kInformationHint), "( Hessian - observed )");
  EXPECT_TRUE(shown(page, glmpage::kIrlsIterations));
  // Algorithm 2 has no use for the IRLS iteration count, so edit and label both hide. Information
  // is still Default, but what it resolves to moves from the observed to the expected Hessian.
  choose(page, glmpage::kAlgorithm, 2);
  EXPECT_FALSE(shown(page, glmpage::kIrlsIterations));
  EXPECT_FALSE(shown(page, glmpage::kIrlsLabel));
  EXPECT_EQ(label(page, glmpage::kInformationHint), "( Hessian - expected )");

  // The quasi-likelihood families offer no deviance dispersion.
  GlmOptions quasi = glmOptionsOf({"FAMILY=BINSQ"});
  // With Deviance missing, the later entries move up by one: Fixed at 1 goes from index 3 to 2 and
  // User-Specified from 4 to 3. A list position therefore means different methods for different
  // families.
  GlmOptionsPage quasiPage(quasi, control_);
  ASSERT_TRUE(quasiPage.exchangeData(false));
  EXPECT_EQ(choices(quasiPage, glmpage::kDispersionMethod),
            (std::vector<std::string>{"Default", "Pearson Chi-Sq.", "Fixed at 1", "User-Specified"}));
}

// Follows one information setting through three states: read from the option words, dropped when
// the covariance method no longer offers it, and left at Default while a new algorithm changes
// what Default means.
TEST_F(GlmPage, CovarianceAndInformationLists) {
  GlmOptions options = glmOptionsOf({"COVINFO=BHHH"});
  GlmOptionsPage page(options, control_);
  ASSERT_TRUE(page.exchangeData(false));
  EXPECT_EQ(choices(page, glmpage::kInformationMatrix),
            (std::vector<std::string>{"Default", "Hessian - expected", "Hessian - observed", "OPG - BHHH"}));
  // BHHH is the fourth entry, so the stored value is 3. The hint is hidden because it only
  // explains Default.
  EXPECT_EQ(options.information, 3);
  EXPECT_FALSE(shown(page, glmpage::kInformationHint));
  // Huber/White has no outer-product choice: the stored one falls back.
  choose(page, glmpage::kCovarianceMethod, 1);
  EXPECT_EQ(options.covariance, 1);
  EXPECT_EQ(choices(page, glmpage::kInformationMatrix),
            (std::vector<std::string>{"Default", "Hessian - expected", "Hessian - observed"}));
  // The list has shrunk to indices 0 to 2, so a stored 3 would point past its end. The page resets
  // it to 0, Default, and the hint comes back.
  EXPECT_EQ(options.information, 0);
  EXPECT_EQ(label(page, glmpage::kInformationHint), "( Hessian - observed )");
  // A new algorithm takes the default covariance again.
  choose(page, glmpage::kAlgorithm, 3);
  EXPECT_EQ(options.method, 3);
  // The Huber/White choice of 1 made above is discarded with the algorithm change. That also
  // restores the fourth information entry, while the information itself stays at 0 and now
  // resolves to OPG - BHHH.
  EXPECT_EQ(options.covariance, 0);
  EXPECT_EQ(choices(page, glmpage::kInformationMatrix).size(), 4u);
  EXPECT_EQ(label(page, glmpage::kInformationHint), "( OPG - BHHH )");
}

// Runs the full round trip: option words to record, record to controls, two picks, controls back
// to the records, and the record to option words again.
TEST_F(GlmPage, ValuesComeBackIntoTheRecords) {
  GlmOptions options = glmOptionsOf({"FAMILY=POISSON", "OFFSET=LOG(E)", "NODF", "PREITER=2"});
  // A start other than the one picked below, so the 4 expected at the end can only come from the
  // page.
  control_.startChoice = 2;
  GlmOptionsPage page(options, control_);
  ASSERT_TRUE(page.exchangeData(false));
  EXPECT_EQ(choices(page, glmpage::kStartingValues).front(), "Tamrix Supplied");
  choose(page, glmpage::kStartingValues, 4);
  choose(page, glmpage::kCovarianceMethod, 1);
  // Passing true takes the controls back into the records. Both records are filled by this one
  // page: the GLM options and the starting choice in control_.
  ASSERT_TRUE(page.exchangeData(true));
  // The offset is held in lower case although the word came in as LOG(E); writeOptions gives it
  // back in upper case.
  EXPECT_EQ(options.offsetText, "log(e)");
  EXPECT_EQ(options.irlsText, "2");
  EXPECT_EQ(options.dfAdjustment, 0);
  EXPECT_EQ(options.covariance, 1);
  EXPECT_EQ(control_.startChoice, 4);
  EquationOptions written{};
  // The return value is the slot after the last one written, so the words lie in [0, next). Their
  // order is the writer's and not the input's: PREITER moves from fourth to second place, and
  // COV=SANDWICH is new from the covariance pick.
  const int32_t next = options.writeOptions(written, 0);
  EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + next),
            (std::vector<std::string>{"FAMILY=POISSON", "PREITER=2", "COV=SANDWICH", "OFFSET=LOG(E)", "NODF"}));
}

}  // namespace
}  // namespace tamrix
