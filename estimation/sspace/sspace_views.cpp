// The state-space object's views and procedures: the estimation output with
// its final states, the covariance, the Wald test and the ellipses at the
// estimates, and updating the coefficient vectors.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/views/view_entries.h"
#include "estimation/eqtests/wald_test.h"
#include "estimation/equation/estimate_blocks.h"
#include "estimation/optimizer/gradient_views.h"
#include "estimation/optimizer/ml_estimated_object.h"
#include "estimation/sspace/sspace_handler.h"
#include "estimation/sspace/state_space.h"
#include "lang/keywords/summary_stats.h"
#include "objects/date_base.h"
#include "objects/date_structure.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "objects/status_message.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using blockformat::kCentre, blockformat::kLeft, blockformat::kNineCharacters, blockformat::kNoDecimals,
    blockformat::kRight;

constexpr int32_t kFirstColumnWidth = 160;

// A statistic that is not in the list gives a default cell instead of an error, so the caller can
// keep a fixed layout.
StatisticCell catalogueCell(const SummaryStatList& list, int32_t key) {
  StatisticCell cell;
  const int32_t at = list.indexOf(key);
  if (at < 0) return cell;
  // The display mode is changed on a local entry, not on the one in the list.
  SummaryStat entry = list.at(at);
  entry.displayMode = 1;
  (void)entry.describe(9, cell.value, cell.format, cell.label);
  return cell;
}

}  // namespace

// Builds the table from two sources: the coefficients come from the stored results, the final
// states from a handler that holds the filter's results. It also works for an object without
// estimates, where the coefficient block can be absent. Returns null with the error pending.
std::unique_ptr<DenseTable> StateSpace::estimationOutputTable() {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<SspaceHandler> handler = resultsHandler();
  if (handler == nullptr) return nullptr;
  const KalmanFilterResults& f = handler->filter();
  const int32_t k = static_cast<int32_t>(handler->coefficientNames().size());
  const int32_t m = handler->system().m;
  const int32_t n = handler->observationCount();
  auto table = std::make_unique<DenseTable>();
  // The row count is an upper estimate: a fixed allowance for headings and statistics, plus a row
  // for each coefficient, state and message. The rows left over are hidden at the end.
  table->constructSized(5, 30 + k + m + static_cast<int32_t>(messages.size()), 90, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, kFirstColumnWidth);
  table->setColumnWidth(4, 90);
  // The next free row. The separator, wrapped text, heading and statistics writers advance it
  // themselves; cell and coefficient writers do not, so their callers add one.
  int32_t counter = 0;
  writeCellText(*table, 0, counter++, "Sspace: " + estimatedObjectTitle(*this), kLeft);
  // Without coefficients nothing was maximised, so even an estimated object is reported as a
  // filter at fixed matrices.
  if (estimated && k > 0) {
    writeCellText(*table, 0, counter++,
                  std::string("Method: Maximum likelihood (") + (method == sspacemethod::kBHHH ? "BHHH" : "Marquardt") + ")",
                  kLeft);
    writeCellText(*table, 0, counter++, std::string(formatDateTimeStamp(estimationTime).view()), kLeft);
  } else {
    writeCellText(*table, 0, counter++, "Method: Filter at fixed matrices", kLeft);
  }
  // Estimates keep the sample text stored with them; otherwise the handler's own sample is
  // described.
  const std::string sample =
      estimated ? sampleText : std::string(handler->estimationSample()->describeForOutput(false, vstring(), true).view());
  writeWrappedRow(*table, counter, "Sample: " + sample);
  writeCellText(*table, 0, counter++, "Included observations: " + std::to_string(n), kLeft);
  // Shown only when some of the included observations are not valid, so the usual table stays
  // shorter.
  const int32_t valid = handler->validObservations();
  if (valid < n) writeCellText(*table, 0, counter++, "Valid observations: " + std::to_string(valid), kLeft);
  for (const std::string& line : messages) writeWrappedRow(*table, counter, line);
  writeSeparatorRow(*table, counter);
  if (k > 0) {
    writeCoefficientHeading(*table, counter, "", true, "Prob.  ", 0);
    for (int32_t i = 0; i < k && !threadErrorPending(); ++i) {
      // The count k comes from the handler while names and values come from the results, so both
      // must hold the same coefficients in the same order.
      const std::string name = asciiUpperCopy(results.names[static_cast<size_t>(i)]);
      widenFirstColumnFor(*table, name);
      writeCellText(*table, 0, counter, name, kCentre);
      writeCoefficientValues(*table, counter, results.values[static_cast<size_t>(i)], results.standardError(i), true, NA,
                             0, kRight);
      ++counter;
    }
    writeSeparatorRow(*table, counter);
  }
  // The states at the last observation, as filtered (the smoother agrees there).
  const int32_t headingRow = counter;
  writeCoefficientHeading(*table, counter, "", true, "Prob.  ", 0);
  writeCellText(*table, 1, headingRow, "Final State", kRight);
  writeCellText(*table, 2, headingRow, "Root MSE", kRight);
  // The filter's arrays hold one block per observation, so the final state is in block n - 1. This
  // needs at least one observation.
  const size_t last = static_cast<size_t>(n - 1);
  for (int32_t i = 0; i < m && !threadErrorPending(); ++i) {
    const std::string& name = handler->stateNames()[static_cast<size_t>(i)];
    widenFirstColumnFor(*table, name);
    writeCellText(*table, 0, counter, name, kCentre);
    // The place of state i's variance in the last m x m block. With 10 observations, m = 2 and i =
    // 1 it is 9 * 4 + 3 = 39.
    const size_t d = last * static_cast<size_t>(m) * m + static_cast<size_t>(i * m + i);
    // A state that is still diffuse at the end has no finite variance, so its root MSE, and what
    // is computed from it, is based on NA.
    const double variance = f.PinfFilt[d] != 0.0 ? NA : f.PFilt[d];
    writeCoefficientValues(*table, counter, f.aFilt[last * static_cast<size_t>(m) + static_cast<size_t>(i)],
                           standardErrorOfVariance(variance), true, NA, 0, kRight);
    ++counter;
  }
  writeSeparatorRow(*table, counter);
  // Works on a copy: for an object without estimates the filter's statistics are filled in for
  // this table only, and the stored results stay as they are.
  SummaryStatList stats = results.statistics;
  if (!estimated) setFilterStatistics(stats, *handler);
  // The order of the cells is the layout of the block. A statistic missing from the list still
  // takes its place, so the ones after it do not move.
  std::vector<StatisticCell> cells{
      catalogueCell(stats, summarystat::kLogLikelihood),
      catalogueCell(stats, summarystat::kAic),
      StatisticCell{"Parameters", static_cast<double>(k), kNoDecimals},
      catalogueCell(stats, summarystat::kSchwarz),
      StatisticCell{"Diffuse priors", static_cast<double>(f.diffuseStates), kNoDecimals},
      catalogueCell(stats, summarystat::kHannanQuinn)};
  writeStatisticPairs(*table, counter, cells, 0);
  writeSeparatorRow(*table, counter);
  if (threadErrorPending()) return nullptr;
  // Hides the part of the upper estimate that was not used.
  if (counter < table->rows()) table->hideRowsFrom(counter);
  return table;
}

// This view, the Wald test and the ellipse all need estimates and have no fallback to start
// values. Each returns null before doing any work when there are none.
viewObject* StateSpace::covarianceView() {
  if (threadErrorPending() || !requireEstimates()) return nullptr;
  return coefficientCovarianceView(*this);
}

viewObject* StateSpace::waldTest(const std::string& restrictions) {
  if (threadErrorPending() || !requireEstimates()) return nullptr;
  return estimatesWaldTest(*this, restrictions, "Sspace: " + estimatedObjectTitle(*this));
}

viewObject* StateSpace::confidenceEllipse(const vstring& arguments, std::span<const vstring> words) {
  if (threadErrorPending() || !requireEstimates()) return nullptr;
  return estimatesEllipse(*this, 39, arguments, words);
}

namespace {

// A handler at the estimates, or at the start values before any; null with
// the error pending.
std::unique_ptr<SspaceHandler> gradientHandler(StateSpace& object) {
  if (object.estimated) return object.resultsHandler();
  // The object is synchronised first, because the handler is then built and prepared from it. In
  // the other order the handler could be working from an earlier state of the object.
  object.syncFromWindow();
  auto handler = std::make_unique<SspaceHandler>(object);
  if (!handler->prepare(std::string())) return nullptr;
  return handler;
}

// The source keeps a plain pointer to the handler and does not own it. The caller must hold the
// handler until the gradient routine has returned, as both callers do with a local unique_ptr.
GradientSource gradientSource(const StateSpace& object, SspaceHandler& handler) {
  GradientSource source;
  source.handler = &handler;
  source.names = handler.coefficientNames();
  source.observations = handler.observations();
  source.sampleText = std::string(handler.estimationSample()->describeForOutput(false, vstring(), true).view());
  source.title = "Sspace: " + estimatedObjectTitle(object);
  // Tells the reader of the source which of the two cases in gradientHandler applied: estimates or
  // start values.
  source.atEstimates = object.estimated;
  return source;
}

}  // namespace

// Shows the gradients at the estimates, or at the start values when there are none, so it can be
// used before estimation. The word T in either case asks for values by observation.
viewObject* StateSpace::gradientView(std::span<const vstring> words) {
  if (threadErrorPending()) return nullptr;
  const bool byObservation = std::any_of(words.begin(), words.end(), [](const vstring& w) {
    return asciiUpperCopy(std::string(w.view())) == "T";
  });
  std::unique_ptr<SspaceHandler> handler = gradientHandler(*this);
  if (handler == nullptr) return nullptr;
  // An object whose matrices are all fixed can still be filtered but has nothing to differentiate,
  // so it gets an error of its own and not an empty table.
  if (handler->coefficientNames().empty()) {
    threadErrorSet(kNoCoefficientsError);
    return nullptr;
  }
  return contributionGradientView(gradientSource(*this, *handler), byObservation);
}

// Takes the same handler and the same source as the view, so the gradients it makes belong to the
// same point as those shown.
void StateSpace::makeGradients(const std::string& arguments, std::span<const vstring> words) {
  if (threadErrorPending()) return;
  std::unique_ptr<SspaceHandler> handler = gradientHandler(*this);
  if (handler == nullptr) return;
  if (handler->coefficientNames().empty()) {
    threadErrorSet(kNoCoefficientsError);
    return;
  }
  makeContributionGradients(gradientSource(*this, *handler), arguments, words);
}

// Always lists the six system matrices with their size and whether they vary over the sample. The
// word E adds their values at one observation, chosen by the argument. The argument is checked
// even without E, so a wrong one fails either way.
viewObject* StateSpace::structureView(std::span<const vstring> words, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  const bool evaluate = std::any_of(words.begin(), words.end(), [](const vstring& w) {
    return asciiUpperCopy(std::string(w.view())) == "E";
  });
  std::unique_ptr<SspaceHandler> handler = resultsHandler();
  if (handler == nullptr) return nullptr;
  const StateSpaceMatrices& s = handler->system();
  const int32_t n = s.n, p = s.p, m = s.m;
  // The observation of the evaluated matrices.
  int32_t at = 0;
  // An empty argument leaves the choice at the first observation of the sample.
  std::string argument(trimmedView(arguments.view(), BlankSet::kSpaceTab));
  if (!argument.empty()) {
    const char* end = nullptr;
    const double index = scanCNumber(argument.c_str(), &end);
    // Taken as a position only if the whole text is a whole number from 1 to n. With n = 40, "3"
    // gives index 2, while "1990" is out of range and is tried as a date below.
    if (end != nullptr && *end == '\0' && index >= 1 && index <= n && index == std::floor(index)) {
      at = static_cast<int32_t>(index) - 1;
    } else {
      at = -1;
      if (Page* page = currentPage()) {
        // Gives a position on the page, not in the sample. An error from reading the date is
        // cleared, because one message for all failures is set further down.
        const int32_t obs = page->range().obsOfDateText(vstring(argument.c_str()), false);
        threadErrorClear();
        // Turns the page position into a position in the sample. A valid date outside the sample
        // matches nothing, leaves -1 and ends in the same error.
        for (int32_t k = 0; k < n; ++k)
          if (handler->observations()[static_cast<size_t>(k)] == obs) at = k;
      }
      if (at < 0) {
        threadErrorSetWithTexts(errorcode::kIndexOutOfRange, vstring("STRUCTURE"), nameTempString());
        return nullptr;
      }
    }
  }
  struct Piece {
    const char* name;
    const char* meaning;
    int32_t rows, columns;
    // A pointer to the accessor, so that one loop can compare and print all six matrices. It must
    // return rows * columns values, row after row.
    const double* (StateSpaceMatrices::*of)(int32_t) const;
    int32_t from;  // the transition has no matrices at the first observation
  };
  const Piece pieces[] = {
      {"Z", "signal loadings", p, m, &StateSpaceMatrices::ZAt, 0},
      {"d", "signal intercepts", p, 1, &StateSpaceMatrices::dAt, 0},
      {"H", "signal error covariance", p, p, &StateSpaceMatrices::HAt, 0},
      {"T", "transition", m, m, &StateSpaceMatrices::TAt, 1},
      {"c", "state intercepts", m, 1, &StateSpaceMatrices::cAt, 1},
      {"Q", "state error covariance", m, m, &StateSpaceMatrices::QAt, 1},
  };
  auto table = std::make_unique<DenseTable>();
  // One column for titles plus the widest matrix, but at least four. The evaluated matrices need 3
  // * (p + m) rows of numbers, since Z, d and H have p rows each and T, c and Q have m each; the
  // rest is room for titles and separators.
  table->constructSized(std::max(4, std::max(p, m) + 1), 40 + 8 * (p + m), 90, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, kFirstColumnWidth);
  int32_t counter = 0;
  writeCellText(*table, 0, counter++, "Sspace: " + estimatedObjectTitle(*this), kLeft);
  writeCellText(*table, 0, counter++, "System matrices (signals " + std::to_string(p) + ", states " + std::to_string(m) + ")", kLeft);
  writeSeparatorRow(*table, counter);
  writeCellText(*table, 0, counter, "Matrix", kLeft);
  writeCellText(*table, 1, counter, "Dimension", kRight);
  writeCellText(*table, 2, counter, "Varies", kRight);
  ++counter;
  writeSeparatorRow(*table, counter);
  // Filled in the order of pieces and read by the same index when the values are printed, so both
  // loops must walk the table alike.
  std::vector<bool> varies;
  for (const Piece& piece : pieces) {
    const int32_t size = piece.rows * piece.columns;
    bool changes = false;
    // With a single observation the transition's start at 1 would lie past the end, so it is
    // brought back to 0.
    const int32_t first = std::min(piece.from, n - 1);
    const double* base = (s.*piece.of)(first);
    // Compares each later observation with the first one and stops at the first difference. A
    // single observation runs no comparison and counts as not varying.
    for (int32_t k = first + 1; k < n && !changes; ++k) {
      const double* x = (s.*piece.of)(k);
      // NaN is unequal to itself, so two missing elements are treated as equal here; otherwise a
      // matrix with a constant missing element would be reported as varying.
      for (int32_t i = 0; i < size && !changes; ++i)
        changes = !(x[i] == base[i] || (std::isnan(x[i]) && std::isnan(base[i])));
    }
    varies.push_back(changes);
    writeCellText(*table, 0, counter, std::string(piece.name) + " (" + piece.meaning + ")", kLeft);
    writeCellText(*table, 1, counter, std::to_string(piece.rows) + " x " + std::to_string(piece.columns), kRight);
    writeCellText(*table, 2, counter, changes ? "yes" : "no", kRight);
    ++counter;
  }
  writeSeparatorRow(*table, counter);
  if (evaluate) {
    // The label of the chosen observation, which is empty when there is no current page.
    const std::string where = std::string(currentPage() != nullptr
                                              ? currentPage()->structure().obsLabel(handler->observations()[static_cast<size_t>(at)], false).view()
                                              : std::string_view());
    for (size_t j = 0; j < std::size(pieces); ++j) {
      const Piece& piece = pieces[j];
      // A matrix that does not vary is printed from the first observation that has it, and its
      // title therefore carries no date.
      const int32_t k = varies[j] ? at : std::min(piece.from, n - 1);
      writeCellText(*table, 0, counter++,
                    std::string(piece.name) + (varies[j] ? " at " + where : std::string()), kLeft);
      const double* x = (s.*piece.of)(k);
      // Table column 0 is kept for titles, so the numbers start in column 1. For a 2 x 3 matrix, r
      // = 1 and c = 2 reads x[5] into table column 3.
      for (int32_t r = 0; r < piece.rows; ++r, ++counter)
        for (int32_t c = 0; c < piece.columns; ++c)
          writeCellNumber(*table, c + 1, counter, x[r * piece.columns + c], kNineCharacters, kRight);
      writeSeparatorRow(*table, counter);
    }
  }
  if (threadErrorPending()) return nullptr;
  if (counter < table->rows()) table->hideRowsFrom(counter);
  // Ownership passes to the caller as a plain pointer. On the earlier returns the unique_ptr frees
  // the table.
  return table.release();
}

// Lists the dependent values the filter reads, one row per observation and one column per signal.
// The values are appended row after row, and the labels are collected in the same order, as the
// matrix table needs them to match.
viewObject* StateSpace::endogenousView() {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<SspaceHandler> handler = resultsHandler();
  if (handler == nullptr) return nullptr;
  const StateSpaceMatrices& s = handler->system();
  std::vector<double> values;
  std::string rows;
  for (int32_t k = 0; k < s.n; ++k) {
    for (int32_t i = 0; i < s.p; ++i) values.push_back(s.yAt(k)[i]);
    const int32_t t = handler->observations()[static_cast<size_t>(k)];
    // Without a page there are no dates, so the label is the observation number counted from 1.
    std::string label = currentPage() != nullptr ? std::string(currentPage()->structure().obsLabel(t, false).view())
                                                 : std::to_string(t + 1);
    // The row labels are passed as one string with blanks between them, so a blank inside a label
    // would split it in two and shift the labels after it.
    for (char& ch : label)
      if (ch == ' ') ch = '_';
    rows += (k == 0 ? "" : " ") + label;
  }
  std::string names;
  for (const std::string& n : handler->signalNames()) {
    std::string name = n;
    // A signal's name can be an expression with blanks, so it gets the same treatment: "Y - X"
    // becomes "Y_-_X".
    for (char& ch : name)
      if (ch == ' ') ch = '_';
    names += (names.empty() ? "" : " ") + name;
  }
  return new LabeledMatrixTable(s.n, s.p, values, names, rows, "Signal Dependent Variables");
}

// Copies the estimates into the coefficient vectors they were named after. The list is built from
// the joined names of the results, so entry i of the list and value i of the results belong
// together.
void StateSpace::updateCoefficientVectors() {
  if (threadErrorPending() || !requireEstimates()) return;
  coef_list list(vstring(results.joinedNames().c_str()));
  double* const* columns = list.columnPointers(0);
  // Runs to the shorter of the two lists and does nothing when no column pointers come back. An
  // entry without a slot is skipped and the others are still written.
  for (int32_t i = 0; columns != nullptr && i < list.count() && i < results.count(); ++i) {
    if (double* slot = columns[i]) *slot = results.values[static_cast<size_t>(i)];
  }
  // The message appears only when no error is pending. Values written before an error are not
  // taken back.
  if (!threadErrorPending()) showStatusMessage(vstring("Coefficient vector has been updated from Sspace."));
}

}  // namespace tamrix
