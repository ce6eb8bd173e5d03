// The options page of a cointegrating regression offscreen: what each
// estimator and covariance choice shows (the DOLS controls, the HAC button
// for the HAC covariance only, the largest lag for a criterion), and the
// page's values written back as option words that read back the same.
#include "estimation/ui/nsreg_pages.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <string>
#include <vector>

#include "estimation/equation/nsreg_transfer.h"
#include "estimation/equation/weighting_vocabulary.h"
#include "gui/testing/dialog_probes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


using testing::shown;

using testing::choose;

// Does nothing if the control is missing or is not a line edit. The text is set whether or not the
// control is visible, and reaches the record with exchangeData(true).
void enterText(const gui::PropertyPage& page, int32_t control, const char* text) {
  if (auto* edit = qobject_cast<QLineEdit*>(page.item(control))) edit->setText(text);
}

// Clears the thread error before and after, so that an error from one test cannot affect the pages
// of another.
class NsregPage : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
};

// Walks one page through the choices from the default record, checking after each pick which
// controls appear and which field of the record has changed.
TEST_F(NsregPage, ChoicesShowTheirControls) {
  NsregTransfer t;
  NsregOptionsPage page(t);
  ASSERT_TRUE(page.exchangeData(false));
  EXPECT_FALSE(shown(page, nsregpage::kDolsGroup)) << "FMOLS has no leads and lags";
  EXPECT_FALSE(shown(page, nsregpage::kCovariance));
  EXPECT_FALSE(shown(page, nsregpage::kHacOptions));
  EXPECT_TRUE(shown(page, nsregpage::kLongRunOptions));
  // The estimator constant serves as the combo box index too. The covariance list below is
  // different: its positions 1 and 2 are stored as kWeightingHac and kWeightingOls.
  choose(page, nsregpage::kEstimator, kCointDols);
  EXPECT_EQ(t.estimator, kCointDols);
  EXPECT_TRUE(shown(page, nsregpage::kDolsGroup));
  EXPECT_TRUE(shown(page, nsregpage::kMaxLag)) << "the default lags are chosen by a criterion";
  EXPECT_FALSE(shown(page, nsregpage::kLeads)) << "a criterion takes leads equal to lags";
  EXPECT_FALSE(shown(page, nsregpage::kHacOptions)) << "the rescaled covariance has no HAC button";
  choose(page, nsregpage::kCovariance, 1);
  EXPECT_EQ(t.covariance, kWeightingHac);
  EXPECT_TRUE(shown(page, nsregpage::kHacOptions));
  // The two buttons trade places: a HAC covariance shows its own options in place of the long-run
  // ones.
  EXPECT_FALSE(shown(page, nsregpage::kLongRunOptions));
  choose(page, nsregpage::kCovariance, 2);
  EXPECT_EQ(t.covariance, kWeightingOls);
  EXPECT_FALSE(shown(page, nsregpage::kHacOptions));
  // Lag method 0 is a fixed number of lags, so the leads are entered separately and a largest lag
  // has no meaning.
  choose(page, nsregpage::kLagMethod, 0);
  EXPECT_TRUE(shown(page, nsregpage::kLeads));
  EXPECT_FALSE(shown(page, nsregpage::kMaxLag));
}

TEST_F(NsregPage, ValuesBecomeOptionWords) {
  // The integers are combo box positions, the three strings are texts to type, and words is the
  // exact list of option words expected from them.
  struct Case {
    const char* name;
    int estimator, lagMethod, covariance;
    const char *lags, *leads, *maxLag;
    std::vector<std::string> words;
  };
  // Entries that do not apply must leave no word. CCR has lags "1" typed but writes only
  // METHOD=CCR, and the automatic case writes INFO and MAXLAG but no LAG. Only fixed DOLS writes
  // LAG and LEAD.
  const Case cases[] = {
      {"CCR", kCointCcr, 2, 0, "1", "", "", {"METHOD=CCR"}},
      {"fixed DOLS", kCointDols, 0, 1, "2", "3", "", {"METHOD=DOLS", "LAG=2", "LEAD=3", "COV=HAC"}},
      {"automatic DOLS", kCointDols, 1, 2, "1", "", "6", {"METHOD=DOLS", "INFO=AIC", "MAXLAG=6", "COV=OLS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NsregTransfer t;
    NsregOptionsPage page(t);
    ASSERT_TRUE(page.exchangeData(false));
    choose(page, nsregpage::kEstimator, c.estimator);
    choose(page, nsregpage::kLagMethod, c.lagMethod);
    choose(page, nsregpage::kCovariance, c.covariance);
    enterText(page, nsregpage::kLags, c.lags);
    enterText(page, nsregpage::kLeads, c.leads);
    enterText(page, nsregpage::kMaxLag, c.maxLag);
    ASSERT_TRUE(page.exchangeData(true));
    // Twenty slots are ample for at most four words. Writing starts at slot 0, so the value
    // returned is the number of words, and resizing to it allows an exact comparison.
    std::vector<std::string> slots(20);
    slots.resize(static_cast<size_t>(t.writeOptions(slots, 0)));
    EXPECT_EQ(slots, c.words);
    // Shown again, the page holds what it wrote.
    NsregTransfer back;
    // The words are read into a fresh record and shown on a second page, so nothing can be carried
    // over from the first.
    ASSERT_TRUE(back.readOptions(slots));
    NsregOptionsPage again(back);
    ASSERT_TRUE(again.exchangeData(false));
    EXPECT_EQ(back.estimator, c.estimator);
    // True for the fixed DOLS case only. The CCR case fails the estimator test, and the automatic
    // case has covariance position 2.
    EXPECT_EQ(shown(again, nsregpage::kHacOptions), c.estimator == kCointDols && c.covariance == 1);
  }
}

}  // namespace
}  // namespace tamrix
