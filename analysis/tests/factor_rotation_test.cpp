// The rotate procedure of a factor object: random starts and the best of
// them, a start that fails, the dialog when asked, and the output table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/factor/factor_object.h"
#include "analysis/factor/fact_score_dialogs.h"
#include "analysis/factor/factor_fit_view.h"
#include "analysis/factor/factor_rotation.h"
#include "analysis/pca/pca_dialogs.h"
#include "analysis/tests/option_words.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/ui_event.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/pca/component_plot.h"

namespace tamrix {
namespace {

using testing::wordsOf;

// Puts an exact two-factor correlation matrix on the page and estimates the model from it, so each
// test starts with an unrotated two-factor solution and no rotation history.
class FactorRotateProcedure : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerFactorAnalysis();
    // Two correlated factors with some cross loadings, exactly.
    const double l[6][2] = {{.8, .1}, {.7, .2}, {.6, .1}, {.1, .7}, {.2, .6}, {.1, .5}};
    auto s = std::make_unique<TriangularMatrix>(6);
    // The matrix is symmetric, so only the elements with i >= j are filled.
    for (int32_t j = 0; j < 6; ++j)
      for (int32_t i = j; i < 6; ++i) {
        // The product of two loading rows with a factor correlation of .3 between them. For
        // variables 1 and 0 this is .7*.8 + .2*.1 + .3*(.7*.1 + .2*.8) = .58 + .069 = .649.
        double v = l[i][0] * l[j][0] + l[i][1] * l[j][1] + .3 * (l[i][0] * l[j][1] + l[i][1] * l[j][0]);
        // The loadings explain only part of each variance, .698 for the first variable; setting
        // the diagonal to 1 leaves the rest as unique variance and makes S a correlation matrix.
        if (i == j) v = 1.0;
        *s->elementAddress(j, i) = v;
      }
    ASSERT_TRUE(s->rename(vstring("S"), true, true));
    (void)s.release();
    object_ = std::make_unique<FactorAnalysis>();
    object_->estimationProc(0, "S 100", wordsOf({"n=2", "conv=1e-10"}));
    // A fatal failure in SetUp keeps the test body from running, so no test rotates a model that
    // was not estimated.
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }

  // Does not look at the outcome; the caller reads the thread error, since several tests expect a
  // failure.
  void rotate(std::initializer_list<const char*> options) {
    const std::vector<vstring> o = wordsOf(options);
    object_->rotate(o);
  }

  testing::TestPage page_{"u 1 100"};
  // Declared after page_ and therefore destroyed before it.
  std::unique_ptr<FactorAnalysis> object_;
};

TEST_F(FactorRotateProcedure, RandomStartsKeepTheFirstSmallestObjective) {
  rotate({"method=geomin", "prior=random", "preps=12", "pseed=7"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // A reference into the object, so it shows the new values after each later rotation; what has to
  // be compared across calls is copied below.
  const FactorRotateResults& r = object_->results.rotation;
  ASSERT_EQ(r.startCount(), 12);
  // min_element returns the first of equal minima, which is the tie rule that bestStart has to
  // follow.
  const auto smallest = std::min_element(r.startObjectives.begin(), r.startObjectives.end());
  EXPECT_EQ(r.bestStart, smallest - r.startObjectives.begin());
  // No type was given; geomin is oblique by default.
  EXPECT_EQ(r.oblique, 1);
  // The seed reproduces every start.
  const std::vector<double> objectives = r.startObjectives;
  const std::vector<double> transform = r.transform;
  rotate({"method=geomin", "prior=random", "preps=12", "pseed=7"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(r.startObjectives, objectives);
  EXPECT_EQ(r.transform, transform);
  // Oblique random draws have unit columns.
  for (int32_t j = 0; j < 2; ++j)
    EXPECT_NEAR(std::hypot(r.initialTransform[static_cast<size_t>(2 * j)], r.initialTransform[static_cast<size_t>(2 * j + 1)]),
                1.0, 1e-12);
  // bestStart counts from 0 and the note counts from 1.
  const std::string drawNote = "Results obtained from random draw " + std::to_string(r.bestStart + 1) + " of 12";
  EXPECT_NE(std::find(r.notes.begin(), r.notes.end(), drawNote), r.notes.end());
  // Two identical requests have run by now, yet the history holds one entry.
  ASSERT_EQ(r.history.size(), 1u);
  EXPECT_NE(r.history[0].find("pseed=7"), std::string::npos);
  // Without options the last entry of the history is taken again.
  object_->rotate({});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The defaults would make a single start, so twelve equal objectives show that the method, the
  // count and the seed all came from the history.
  EXPECT_EQ(r.startObjectives, objectives);
}

// A failed rotation must not leave half of its results behind: after each kind of failure the
// thread error tells the reason, and the earlier quartimax solution has to be intact.
TEST_F(FactorRotateProcedure, AStartThatFailsLeavesTheEarlierRotation) {
  rotate({"method=quartimax"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<double> kept = object_->results.rotation.transform;
  // A singular starting transformation fails inside its start.
  auto singular = std::make_unique<Matrix>(2, 2, true);
  *singular->elementAddress(0, 0) = 1;
  *singular->elementAddress(1, 0) = 1;
  ASSERT_TRUE(singular->rename(vstring("T0"), true, true));
  (void)singular.release();
  // prior=user gives just one start, so when it fails there is no other to choose and the whole
  // rotation ends with error 15.
  rotate({"type=oblique", "method=oblimin", "param=0", "prior=user", "pname=t0"});
  EXPECT_EQ(currentThreadErrorCode(), 15);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()),
            "in factor rotation: no starting value gave a valid criterion");
  threadErrorClear();
  EXPECT_EQ(object_->results.rotation.transform, kept);
  // The failed request was oblique; 0 shows that the flag still belongs to quartimax.
  EXPECT_EQ(object_->results.rotation.oblique, 0);
  // The user matrix must be m x m.
  auto wide = std::make_unique<Matrix>(3, 2, true);
  ASSERT_TRUE(wide->rename(vstring("T3"), true, true));
  (void)wide.release();
  // T3 has 3 columns for a model with 2 factors, so the size check refuses it with 16 and not with
  // the 15 of a failed start.
  rotate({"prior=user", "pname=t3"});
  EXPECT_EQ(currentThreadErrorCode(), 16);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "in user-specified initial transformation matrix");
}

// Answers are queued before the call that consumes them, one per opening of the dialog, and the
// history shows which specification finally ran.
TEST_F(FactorRotateProcedure, TheDialogWhenAskedAndItsCancel) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer;
  // This choice is promax, as the history entry below confirms.
  answer.setNumber(factrotate::kMethod, 15);
  answer.setNumber(factrotate::kType, 1);
  answer.setText(factrotate::kParameter, "4");
  answer.setText(factrotate::kPreParameter, "1");
  ui->expectDialog(kFactRotateTemplate, ui::kAnswerOk, answer);
  rotate({"PROMPT"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  // The dialog opened on the defaults.
  EXPECT_EQ(ui->dialogRequests()[0].values.number(factrotate::kMethod), 21);
  EXPECT_EQ(object_->results.rotation.history.back(), "type=oblique, method=promax, param=4, preparam=1");
  // The pre-rotation parameter 1 makes the orthomax step a varimax, and the first note reports it.
  EXPECT_EQ(object_->results.rotation.notes[0], "Orthogonal pre-rotation: Orthomax(1), Varimax");
  // An answer that fails its check is shown and the dialog opens again.
  ui::DialogValues bad;
  bad.setNumber(factrotate::kType, 0);
  bad.setNumber(factrotate::kMethod, 12);
  bad.setText(factrotate::kParameter, "99");
  // Differs from the bad answer in the parameter alone, so 99 is the one reason for the refusal:
  // the weight may not exceed 6 here.
  ui::DialogValues good = bad;
  good.setText(factrotate::kParameter, "0");
  ui->expectDialog(kFactRotateTemplate, ui::kAnswerOk, bad);
  ui->expectDialog(kFactRotateTemplate, ui::kAnswerOk, good);
  // A single call uses up both answers and ends without an error, because the refusal was handled
  // inside the dialog loop.
  rotate({"PROMPT"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The requests add up over the test: one from the first call and two from this one.
  EXPECT_EQ(ui->dialogRequests().size(), 3u);
  ASSERT_FALSE(ui->shownMessages().empty());
  EXPECT_NE(ui->shownMessages().back().text.find("weight should be >=0 and <=6"), std::string::npos);
  EXPECT_EQ(object_->results.rotation.history.back(), "method=orthomax, param=0");
  // Cancel: error 999 and nothing changes.
  const std::vector<std::string> history = object_->results.rotation.history;
  ui->expectDialog(kFactRotateTemplate, ui::kAnswerCancel);
  // The cancel wins even though the words before PROMPT already name a valid method.
  rotate({"method=varimax", "PROMPT"});
  EXPECT_EQ(currentThreadErrorCode(), kFactorCancelError);
  threadErrorClear();
  EXPECT_EQ(object_->results.rotation.history, history);
}

TEST_F(FactorRotateProcedure, LoadingsAndStructureTables) {
  // Takes over the view and deletes it on return, which is why the title is copied into a string.
  // A null pointer or a view that is not a table gives "?".
  auto title = [](viewObject* view) {
    std::unique_ptr<Table> table(dynamic_cast<Table*>(view));
    return table != nullptr ? std::string(table->title().view()) : std::string("?");
  };
  EXPECT_EQ(title(object_->loadingsView(false)), "Unrotated Loadings");
  // Here true asks for the unrotated loadings, the opposite of results.loadingsMatrix, where true
  // asks for the rotated ones. Before a rotation both values give the same table.
  EXPECT_EQ(title(object_->loadingsView(true)), "Unrotated Loadings");
  rotate({"type=oblique", "method=oblimin", "param=0"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(title(object_->loadingsView(false)), "Rotated Loadings");
  EXPECT_EQ(title(object_->loadingsView(true)), "Unrotated Loadings");
  EXPECT_EQ(title(object_->structureView()), "Factor Structure");
  // The rotation's table: 1316 once the rotation is cleared.
  std::unique_ptr<viewObject> output(object_->rotationView());
  EXPECT_NE(output, nullptr);
  // The estimated model stays; only the rotation is dropped, so the view has nothing to show and
  // must return null with its error.
  object_->results.rotation.clear(2);
  EXPECT_EQ(object_->rotationView(), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), kFactorNoRotationError);
}

TEST_F(FactorRotateProcedure, AUserBreakStoresNothing) {
  rotate({"method=quartimax"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<std::string> history = object_->results.rotation.history;
  const std::vector<double> transform = object_->results.rotation.transform;
  testing::ScopedScriptedUi ui;
  ui::UiEvent escape;
  escape.kind = ui::UiEventKind::KeyPress;
  escape.key = ui::Key::Escape;
  // rotate runs to its end before it returns, so the key has to be waiting in the queue
  // beforehand.
  ui->postEvent(escape);
  rotate({"method=geomin", "prior=random", "preps=20", "pseed=1"});
  EXPECT_EQ(currentThreadErrorCode(), 1);
  threadErrorClear();
  EXPECT_EQ(object_->results.rotation.history, history);
  EXPECT_EQ(object_->results.rotation.transform, transform);
  // The interrupted geomin request would have been oblique, so 0 confirms that nothing of it was
  // stored.
  EXPECT_EQ(object_->results.rotation.oblique, 0);
}

TEST_F(FactorRotateProcedure, BlockWritersPlaceLabelsAndValues) {
  DenseTable t;
  t.constructSized(4, 12, 60, false);
  // The block starts at row 0 with its title, has the column labels in row 2 and the three lines
  // in rows 3 to 5, so the next free row is 6. Row labels take column 0, which puts factor B in
  // column 2.
  const int32_t next = writeMatrixBlock(t, 0, {1, 2, 3, 4, 5, 6}, 3, 2, "A B", "R1 R2 R3", "Title", true, 0);
  EXPECT_EQ(next, 6);
  EXPECT_EQ(std::string(t.textCellText(0, 0, false)->view()), "Title");
  EXPECT_EQ(std::string(t.textCellText(2, 2, false)->view()), "B");
  EXPECT_EQ(std::string(t.textCellText(0, 5, false)->view()), "R3");
  EXPECT_NE(t.textCellText(2, 5, false), nullptr);
  EXPECT_EQ(std::string(t.textCellText(2, 5, false)->view()).find('6') != std::string::npos, true);
  // Without labels the values start at the block's corner.
  DenseTable bare;
  bare.constructSized(3, 6, 60, false);
  // Three values fill the lower triangle of a 2 x 2 matrix. The corner is column 1, row 1, and two
  // rows without title or labels bring the next free row to 3.
  EXPECT_EQ(writeSymmetricBlock(bare, 1, {1, 2, 3}, 2, "", "", false, 1), 3);
  EXPECT_TRUE(bare.cellIsEmpty(2, 1, false)) << "the upper triangle stays empty";
  EXPECT_FALSE(bare.cellIsEmpty(1, 2, false));
}

// The loadings graph hands the plot the chosen factors' columns of the
// rotated (or, when asked, unrotated) loadings, the factors' labels and
// the pairing; the dialog's answer takes the place of the words.
ComponentPlotRequest lastRotationPlot;
// Stands in for the real plot builder: keeps a copy of the request for the test to inspect and
// builds no view.
viewObject* recordRotationPlot(const ComponentPlotRequest& request) {
  lastRotationPlot = request;
  return nullptr;
}

TEST_F(FactorRotateProcedure, TheLoadingsGraphDrawsTheChosenSolution) {
  // The call returns the builder it replaces, which the last line of the test puts back.
  const ComponentPlotBuilder saved = installComponentPlotBuilder(recordRotationPlot);
  rotate({"type=oblique", "method=oblimin", "param=0"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // One name for two factors: the first becomes SIZE and the second keeps its default label,
  // Factor 2.
  object_->results.setFactorNames("size");
  const std::vector<vstring> mult = wordsOf({"graph", "mult=lt"});
  (void)object_->loadingsProc(vstring("2 1"), mult);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(lastRotationPlot.source, nullptr);
  const std::vector<double> rotated = object_->results.loadingsMatrix(true);
  const LoadingsPlotData& l = lastRotationPlot.source->loadings;
  ASSERT_EQ(l.columns, 2);
  for (int32_t i = 0; i < 6; ++i) {
    // The loadings are stored by columns with six variables each, so factor 2 starts at index 6.
    // The list "2 1" puts it first in the plot and factor 1 second.
    EXPECT_DOUBLE_EQ(l.at(i, 0), rotated[static_cast<size_t>(6 + i)]);
    EXPECT_DOUBLE_EQ(l.at(i, 1), rotated[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(lastRotationPlot.axisLabels, (std::vector<std::string>{"Factor 2", "SIZE"}));
  EXPECT_EQ(lastRotationPlot.mode, 9);
  EXPECT_TRUE(lastRotationPlot.title.empty());
  // The model was estimated from a matrix, so the variables have made-up names.
  EXPECT_EQ(l.names.front(), "V1");

  {
    testing::ScopedScriptedUi ui;
    ui::DialogValues answer;
    answer.setText(prcompdlg::kComponents, "1 2");
    answer.setNumber(factscore::kUnrotated, 1);
    ui->expectDialog(factscore::kLoadingsTemplate, ui::kAnswerOk, answer);
    (void)object_->loadingsProc(vstring(), wordsOf({"graph", "PROMPT"}));
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(ui->dialogRequests().size(), 1u);
    // No list was given, so the dialog opens with both factors filled in.
    EXPECT_EQ(ui->dialogRequests()[0].values.text(prcompdlg::kComponents), "1 2");
  }
  const std::vector<double> unrotated = object_->results.loadingsMatrix(false);
  // The list is now in natural order, so plot column 1 is factor 2, and the answer's check box has
  // switched to the unrotated loadings.
  EXPECT_DOUBLE_EQ(lastRotationPlot.source->loadings.at(3, 1), unrotated[static_cast<size_t>(6 + 3)]);

  struct Case {
    const char* list;
    int32_t code;
  } cases[] = {{"1 3", 1319}, {"2", 1312}, {"1 x", 1312}};
  // The recording builder returns null as well, so the error code is what tells a refused list
  // from a drawn one. A factor beyond the two estimated gives 1319; a single factor or a word that
  // is no number gives 1312.
  for (const Case& c : cases) {
    EXPECT_EQ(object_->loadingsProc(vstring(c.list), wordsOf({"graph"})), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), c.code) << c.list;
    threadErrorClear();
  }
  (void)installComponentPlotBuilder(saved);
}

// The score view asks its dialog when told to: the answer's coarse loadings
// head the table, a cancel shows nothing and reports nothing; the names
// dialog's edit carries the names both ways.
TEST_F(FactorRotateProcedure, ScoreAndNamesDialogsAnswerTheViews) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer;
  answer.setNumber(factscore::kType, 2);
  answer.setText(factscore::kCutoff, ".4");
  ui->expectDialog(factscore::kScoreTemplate, ui::kAnswerOk, answer);
  // PROMPT is the only word, so the kind of table and the cutoff come from the queued answer.
  std::unique_ptr<Table> table(dynamic_cast<Table*>(factorScoresView(*object_, "", wordsOf({"PROMPT"}))));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(ui->dialogRequests()[0].values.number(factscore::kOutput), 0);
  ASSERT_NE(table->textCellText(0, 3, false), nullptr);
  // No rotation was made in this test, hence the unrotated loadings in the heading.
  EXPECT_EQ(std::string(table->textCellText(0, 3, false)->view()), "Coarse scoring coefficients (from unrotated loadings)");
  // Without observables (a matrix's model) the table has no lines of the
  // data: no standardisation, no sample, no correlations of the scores.
  for (int32_t r = 0; r < table->rows(); ++r) {
    const vstring* cell = table->textCellText(0, r, false);
    // Cells without text come back as null and count as empty.
    const std::string text = cell != nullptr ? std::string(cell->view()) : std::string();
    EXPECT_EQ(text.find("Standardize"), std::string::npos) << r;
    EXPECT_EQ(text.find("Estimated Scores"), std::string::npos) << r;
    EXPECT_EQ(text.find("Sample"), std::string::npos) << r;
  }
  ui->expectDialog(factscore::kScoreTemplate, ui::kAnswerCancel);
  EXPECT_EQ(factorScoresView(*object_, "", wordsOf({"PROMPT"})), nullptr);
  // Unlike a cancelled rotation, which leaves kFactorCancelError, a cancelled score view leaves no
  // error.
  EXPECT_EQ(currentThreadErrorCode(), 0);

  ui::DialogValues names;
  names.setText(kFactorNamesControl, "size shape");
  ui->expectDialog(kFactNamesTemplate, ui::kAnswerOk, names);
  ASSERT_TRUE(object_->nameFactors("", wordsOf({"PROMPT"})));
  // The dialog opened with the default names, recorded before the answer replaced them.
  EXPECT_EQ(ui->dialogRequests().back().values.text(kFactorNamesControl), "F1 F2");
  // The names are stored in upper case, whatever was typed.
  EXPECT_EQ(object_->results.factorNamesList("F"), "SIZE SHAPE");
}

}  // namespace
}  // namespace tamrix
