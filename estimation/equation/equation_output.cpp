/*
 * Lays out the report of an estimated equation as rows of a Table. buildEquationOutput drives it:
 * it checks the estimates, makes a table if none is given, then runs the block writers in print
 * order, from the header and notes through the coefficients to the statistics, roots and lag
 * distributions. The writers share a counter passed by reference, which holds the next free row,
 * so their order is the order on the page. They also share p, which is 1 on a six-column table and
 * 0 otherwise and steps the numeric columns over a narrow extra one. Errors travel through the
 * thread error state: each block writer returns at once when one is pending, and the driver tests
 * it again at the end.
 */
#include "estimation/equation/equation_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "estimation/equation/option_list_texts.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/estimate_blocks.h"
#include "estimation/equation/stepwise_selection.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "objects/keywords/summary_stat_keys.h"
#include "output/table/cells.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using blockformat::kCentre, blockformat::kEightCharacters, blockformat::kLeft, blockformat::kNineCharacters,
    blockformat::kNoDecimals, blockformat::kRight, blockformat::kRuleBelow;

constexpr int32_t kDefaultWidth = 110;

// Methods whose statistics are asymptotically normal.
bool usesNormalStatistic(int32_t mainCode) {
  return mainCode == method::kArch || isIndexMethod(mainCode);
}

// The sixth column exists only for estimates with an extraArray, whose lag distribution blocks
// need room for a lag index. The choice made here is what later turns into p.
int32_t columnsOf(const Equation& equation) {
  const EqEstimates* est = equation.estimates();
  return est != nullptr && est->extraArray.has_value() ? 6 : 5;
}


// The coefficient labels, "*" before the trailing labels and "@" after the
// last coefficient: the name list the coefficient block reads.
std::string nameList(const Equation& equation) {
  // With labels "C X", trailing labels "S" and lag labels "P P", the result is "C X * S @ P P".
  // The "@" is added even when no lag labels follow, so both readers of the list can rely on
  // finding it.
  std::string names = equation.coefficientLabels().value_or("");
  if (equation.trailingLabels() && !equation.trailingLabels()->empty())
    names += " * " + *equation.trailingLabels();
  names += " @";
  if (equation.pdlLabels() && !equation.pdlLabels()->empty()) names += " " + *equation.pdlLabels();
  return names;
}

// Adds up a row estimate from a fixed allowance, one row per stored value, one per 40 characters
// of specification text, and the parts that only some methods print. An extraArray of 10 elements
// adds 12 + 12 = 24 rows, as the 1.2 factor is truncated to a whole number. A null estimates
// record counts as no values.
int32_t rowCapacity(const Equation& equation, int32_t extraRows) {
  const EqEstimates* est = equation.estimates();
  const int32_t k = est == nullptr ? 0 : static_cast<int32_t>(est->values().size());
  int32_t rows = extraRows + 30 + k + static_cast<int32_t>(equation.specification().size()) / 40;
  if (est != nullptr && est->extraMatrix) rows += est->extraMatrix->rows;
  if (est != nullptr && est->extraArray) rows += 12 + static_cast<int32_t>(1.2 * est->extraArray->size());
  if (equation.mainMethod() == method::kArch) rows += 2;
  if (equation.mainMethod() == method::kStepls && equation.stepwiseSelection() != nullptr)
    rows += 4 + equation.stepwiseSelection()->stepCount();
  return rows;
}

// Row 0 of extraMatrix holds observation counts for these two methods, while writeArmaRootsBlock
// reads the same matrix as roots for others; the main method decides which reading applies. Binary
// models keep the zeros in column 0 and the ones in column 1. Censored models keep left censored,
// uncensored and right censored in columns 0, 1 and 2. Totals are summed here, so 40 and 60 print
// a total of 100.
void writeCountRows(const Equation& equation, Table& table, int32_t& counter) {
  const EqEstimates* est = equation.estimates();
  if (est == nullptr || !est->extraMatrix || est->extraMatrix->rows < 1) return;
  const auto& m = *est->extraMatrix;
  if (equation.mainMethod() == method::kBinary && m.columns >= 2) {
    writeCellText(table, 0, counter, "Obs with Dep=0", kLeft);
    writeCellNumber(table, 1, counter, m.at(0, 0), kNoDecimals, kRight);
    writeCellText(table, 2, counter, "     Total obs", kLeft);
    writeCellNumber(table, 4, counter, m.at(0, 0) + m.at(0, 1), kNoDecimals, kRight);
    ++counter;
    writeCellText(table, 0, counter, "Obs with Dep=1", kLeft);
    writeCellNumber(table, 1, counter, m.at(0, 1), kNoDecimals, kRight);
    ++counter;
    writeSeparatorRow(table, counter);
  } else if (equation.mainMethod() == method::kCensored && m.columns >= 3) {
    writeCellText(table, 0, counter, "Left censored obs", kLeft);
    writeCellNumber(table, 1, counter, m.at(0, 0), kNoDecimals, kRight);
    writeCellText(table, 2, counter, "     Right censored obs", kLeft);
    writeCellNumber(table, 4, counter, m.at(0, 2), kNoDecimals, kRight);
    ++counter;
    writeCellText(table, 0, counter, "Uncensored obs", kLeft);
    writeCellNumber(table, 1, counter, m.at(0, 1), kNoDecimals, kRight);
    writeCellText(table, 2, counter, "     Total obs", kLeft);
    writeCellNumber(table, 4, counter, m.at(0, 0) + m.at(0, 1) + m.at(0, 2), kNoDecimals, kRight);
    ++counter;
    writeSeparatorRow(table, counter);
  }
}

// Whether the stepwise search list differs from the specification kept:
// the probabilities then do not account for the selection.
bool stepwiseDiffers(const Equation& equation) {
  // The comparison ignores case, so a search that kept its whole list unchanged carries no
  // warning.
  return equation.mainMethod() == method::kStepls && equation.stepwiseList() &&
         asciiUpperCopy(*equation.stepwiseList()) !=
             asciiUpperCopy(trimmedText(equation.specification(), BlankSet::kSpaceTabLine));
}

// The regressors a stepwise search always includes: those before its
// "@ ", less the dependent variable.
int32_t alwaysIncludedCount(const Equation& equation) {
  // For "Y C X1 @ X2 X3" the words before the "@ " are Y, C and X1, which gives 2. A list with no
  // "@ " is counted whole, because find then returns npos and substr takes everything. The
  // coefficient block uses the count to place its rule.
  if (equation.mainMethod() != method::kStepls || !equation.stepwiseList()) return 0;
  const std::string& list = *equation.stepwiseList();
  const std::vector<std::string> tokens = whitespaceWords(std::string_view(list).substr(0, list.find("@ ")));
  return tokens.empty() ? 0 : static_cast<int32_t>(tokens.size()) - 1;
}

// Writes the step history, then the note on p-values; the two have separate conditions, so either
// may appear without the other.
void writeStepwiseSummary(const Equation& equation, Table& table, int32_t& counter) {
  // A record without its flag array prints no selection block.
  if (const StepwiseSelection* state = equation.stepwiseSelection(); state != nullptr && state->hasEntered()) {
    writeCellDefaultText(table, 1, counter, "Selection Summary");
    table.mergeCells(1, 2, 1, counter);
    ++counter;
    writeSeparatorRow(table, counter);
    if (state->stepCount() == 0) {
      writeCellText(table, 0, counter++, "No regressors were chosen by the stepwise routine", kLeft);
    } else if (state->method <= 2) {
      const std::vector<std::string> names = whitespaceWords(state->searchList);
      for (int32_t i = 0; i < state->stepCount(); ++i) {
        // A step whose index is absent or falls outside the search list still gets its row, with
        // an empty name after "Added" or "Removed".
        const int32_t index = i < state->indexCount() ? state->indexAt(i) : -1;
        const std::string name =
            index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : "";
        writeCellText(table, 0, counter++, (state->enteredAt(i) ? "Added " : "Removed ") + name, kLeft);
      }
    } else if (state->method == 3) {
      writeCellText(table, 0, counter, "Number of combinations compared: ", kLeft);
      // For this method the first index slot carries the number of combinations rather than a
      // position in the search list.
      const int32_t combinations = state->indexAt(0);
      writeCellNumber(table, 2, counter, combinations, kNoDecimals, kRight);
      ++counter;
    }
    writeSeparatorRow(table, counter);
  }
  if (stepwiseDiffers(equation)) {
    table.isValidCell(0, counter, false);
    table.appendWrappedText(
        counter, vstring("*Note: p-values and subsequent tests do not account for stepwise selection."));
  }
  // Runs whether or not the note was written. It moves past the note's row, or leaves one row
  // empty when there was none.
  ++counter;
}

}  // namespace

// Returns an owned table sized for the equation, or null if sizing it raised a thread error. The
// extra rows let a caller reserve space for content of its own beyond the estimate.
std::unique_ptr<ExtendedRegTable> ExtendedRegTable::constructForEquation(const Equation& equation,
                                                                         int32_t extraRows) {
  auto table = std::make_unique<ExtendedRegTable>();
  const int32_t columns = columnsOf(equation);
  table->constructSized(columns, rowCapacity(equation, extraRows), kDefaultWidth, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 190);
  table->setColumnWidth(1, 100);
  // The last column is addressed through the count, since it is column 4 or 5 depending on the
  // layout.
  table->setColumnWidth(columns - 1, 90);
  // Column 2 shrinks to hold just the lag index, and the numbers that would sit there move one
  // column right, which is the shift p makes in the other blocks.
  if (columns == 6) {
    table->setColumnWidth(3, 90);
    table->setColumnWidth(2, 20);
  }
  return table;
}

// Formats one root with two decimals and no leading zero: 0.5 and -0.25 give " .50-.25i", while
// -0.8 and 0 give "-.80" after five blanks. The signs are added by hand because the number
// formatter is given absolute values.
std::string formatInvertedRoot(double re, double im) {
  auto part = [](double x) {
    char buffer[64];
    formatCNumber(buffer, sizeof buffer, "%4.2f", std::fabs(x));
    std::string s = trimmedText(buffer, BlankSet::kSpaceTabLine);
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    return s;
  };
  std::string out = (re > 0.0 ? " " : "-") + part(re);
  // An imaginary part of 0.0095 or less in size is taken as rounding noise from a real root and
  // dropped. The padding on the real form offsets it within its cell, where complex roots take
  // more characters.
  if (std::fabs(im) > 0.0095) return out + (im > 0.0 ? "+" : "-") + part(im) + "i";
  return "     " + out;
}


// Dereferences the estimates without a test, so callers must first make sure they exist, as
// buildEquationOutput does.
void writeEquationOutputHeader(const Equation& equation, Table& table, int32_t& counter) {
  if (threadErrorPending()) return;
  const std::string dependent = equation.dependentText().value_or("");
  if (dependent.empty()) {
    writeWrappedRow(table, counter,
                    equation.method() == method::kGmm
                        ? "Dependent Variable: Implicit Equation"
                        : "Dependent Variable: Implicit Equation Estimated by GMM");
  } else {
    writeWrappedRow(table, counter, "Dependent Variable: " + asciiUpperCopy(dependent));
  }
  writeCellText(table, 0, counter++, "Method: " + equation.methodDescription(true), kLeft);
  const EqEstimates& est = *equation.estimates();
  writeCellText(table, 0, counter++, std::string(formatDateTimeStamp(est.estimationTime()).view()), kLeft);
  // Only the reserved lines belong under the heading. The remaining ones are left to
  // writeEstimationNotes, which starts at the same constant, so no line is printed twice.
  for (int32_t i = 0; i < EqEstimates::kReservedHeaderLines; ++i) {
    if (!est.headerLine(i).empty()) writeWrappedRow(table, counter, est.headerLine(i));
  }
}

// Prints the free note lines, then the equation text when the coefficients have no regressor
// labels. With such labels the coefficient rows already name their variables and the text is left
// out.
void writeEstimationNotes(const Equation& equation, Table& table, int32_t& counter) {
  if (threadErrorPending()) return;
  const EqEstimates& est = *equation.estimates();
  for (int32_t i = EqEstimates::kReservedHeaderLines; i < est.lineCount(); ++i) {
    if (!est.headerLine(i).empty()) writeWrappedRow(table, counter, est.headerLine(i));
  }
  if (equation.regressorLabels()) return;
  const int32_t main = equation.mainMethod();
  if (isIndexMethod(main) && main != method::kOrdered) {
    const std::string* forecasting = equation.forecastingEquation();
    if (forecasting == nullptr) return;
    // Only the first line of the forecasting text defines the index, and only its right side is
    // wanted: "I = c(1) + c(2)*x" followed by a carriage return becomes "Index = C(1) + C(2)*X".
    // Text lacking the return or the equals sign writes nothing.
    const auto cr = forecasting->find('\r');
    if (cr == std::string::npos) return;
    const std::string first = forecasting->substr(0, cr);
    const auto eq = first.find('=');
    if (eq == std::string::npos) return;
    writeWrappedRow(table, counter,
            "Index = " +
                asciiUpperCopy(trimmedText(std::string_view(first).substr(eq + 1), BlankSet::kSpaceTabLine)));
    return;
  }
  if (const std::string* estimation = equation.estimationEquation())
    writeWrappedRow(table, counter, asciiUpperCopy(*estimation));
}

// Writes one row per name and returns how many named rows it made; the extra variance targeting
// row is not in that count. Names and values are matched by position, so the list must follow the
// order of the stored coefficients. Three counters keep them in step: i is the name's position,
// extra raises the limit for rows whose value is kept elsewhere, and shift moves the lookup back
// after an IGARCH term.
int32_t writeCoefficientBlock(const Equation& equation, Table& table, int32_t& counter,
                              std::string_view names, const std::string& header, int32_t p) {
  if (threadErrorPending()) return 0;
  const int32_t columns = table.columns();
  // The statistic and probability are found from the right edge and the standard error from p, so
  // five columns use 1, 2, 3, 4 for the numbers and six columns use 1, 3, 4, 5.
  const int32_t statColumn = columns - 2;
  const int32_t probColumn = columns - 1;
  const int32_t seColumn = p + 2;
  const int32_t main = equation.mainMethod();
  const int32_t method = equation.method();
  const EqEstimates& est = *equation.estimates();
  const std::vector<double>& values = est.values();
  const int32_t k = est.coefficientCount();

  writeCoefficientHeading(table, counter, header, usesNormalStatistic(main),
                          stepwiseDiffers(equation) ? "Prob.*  " : "Prob.  ", p);

  // Degrees of freedom are observations less coefficients, so 100 observations and 4 coefficients
  // give 96.
  const double df = est.statistics().getValue(summarystat::kObservations) -
                    est.statistics().getValue(summarystat::kCoefficientCount);
  const std::vector<std::string> tokens = whitespaceWords(names);
  int32_t i = 0;
  int32_t extra = 0;
  int32_t shift = 0;
  bool varianceStarted = false;
  bool varianceTargetPending = false;
  bool colonNames = false;
  const int32_t always = alwaysIncludedCount(equation);
  for (size_t t = 0; t < tokens.size() && !threadErrorPending(); ++t) {
    std::string token = tokens[t];
    // Names after this mark belong to the lag distribution blocks and have no row here.
    if (token == "@") break;
    // A thin rule under the last regressor the search always includes.
    const bool lastAlways = always > 0 && i + 1 == always && always != static_cast<int32_t>(values.size());
    const int32_t numberJust = kRight + (lastAlways ? kRuleBelow : 0);
    const int32_t nameJust = kCentre + (lastAlways ? kRuleBelow : 0);
    if (token == "*") {
      // The star is only a marker, so the loop takes the next name within the same pass and i does
      // not advance for it. Values therefore stay aligned across the section break.
      if (++t >= tokens.size()) break;
      token = tokens[t];
      if (token == "@") break;
      const char* title = main == method::kArch       ? "Variance Equation"
                          : main == method::kCensored ? "Error Distribution"
                          : main == method::kCount    ? "Mixture Parameter"
                          : main == method::kOrdered  ? "Limit Points"
                                                      : nullptr;
      if (main == method::kArch) {
        varianceStarted = true;
        varianceTargetPending = equation.hasOption("VT"_option);
        // The first variance name decides the style for the rest of the block: if it has a colon,
        // names keep their case and are left-aligned.
        colonNames = token.find(':') != std::string::npos;
      }
      // Methods without a title of their own run the trailing names on with no break.
      if (title != nullptr) {
        if (i > 0) writeSeparatorRow(table, counter);
        writeCellDefaultText(table, 1, counter, title);
        table.mergeCells(1, 2, 1, counter);
        ++counter;
        writeSeparatorRow(table, counter);
      }
    }
    int32_t justification = nameJust;
    std::string name;
    if (colonNames) {
      justification = kLeft;
      const auto colon = token.find(':');
      if (colon == std::string::npos) {
        name = token;
      } else {
        const size_t pos = colon + 1;
        // A four-character prefix gets a blank after its colon, so "abcd:x" becomes "abcd: x";
        // prefixes of other lengths are left as they are.
        name = token.substr(0, pos) + (pos == 5 ? " " : "") + token.substr(pos);
      }
    } else {
      name = token;
      if (name.size() >= 2 && name.front() == '(' && name.back() == ')')
        name = name.substr(1, name.size() - 2);
      name = asciiUpperCopy(name);
    }
    if (asciiUpperCopy(token) == "DIST-PARAM") {
      writeSeparatorRow(table, counter);
      name = method == method::kArchStudentT ? "T-DIST. DOF"
             : method == method::kArchGed    ? "GED PARAMETER"
                                             : name;
    }
    bool igarch = false;
    // The label loses its first letter, so "IGARCH(-1)" prints as "GARCH(-1)". Its value is not in
    // the coefficient vector but in the first named value. With four stored values and this term
    // at position 3, the name at position 4 must read values[3]: extra lifts the limit to 5 and
    // shift takes the index back to 3.
    if (asciiUpperCopy(name).rfind("IGARCH(", 0) == 0) {
      name = asciiUpperCopy(name.substr(1));
      igarch = true;
      ++extra;
      shift = 1;
    }
    // With variance targeting the constant is not estimated like the others, so it gets a row of
    // its own with dashes for the error, statistic and probability. It is written once, before the
    // first variance name, and leaves i alone so that the name still finds its own value.
    if (varianceStarted && varianceTargetPending) {
      varianceTargetPending = false;
      writeCellText(table, 0, counter, "C", justification);
      writeCellNumber(table, 1, counter, est.namedValues.empty() ? NA : est.namedValues.front().first, kNineCharacters,
             numberJust);
      for (const int32_t c : {seColumn, statColumn, probColumn}) writeCellText(table, c, counter, "    --", kCentre);
      ++counter;
      ++extra;
    }
    widenFirstColumnFor(table, name);
    writeCellText(table, 0, counter, name, justification);
    double b = NA;
    double se = NA;
    bool write = true;
    if (igarch) {
      if (!est.namedValues.empty()) {
        b = est.namedValues.front().first;
        se = est.namedValues.front().second;
      }
    } else if (i >= static_cast<int32_t>(values.size()) + extra) {
      write = false;
    } else {
      const int32_t j = i - shift;
      // The bound by coefficient count also keeps the covariance lookup in range. A position
      // outside it is written with missing values instead of being skipped.
      if (j >= 0 && j < k) {
        b = values[static_cast<size_t>(j)];
        se = standardErrorOfVariance(est.covariance(j, j));
      }
    }
    if (write) writeCoefficientValues(table, counter, b, se, usesNormalStatistic(main), df, p, numberJust);
    ++i;
    ++counter;
  }
  return i;
}

// The effects block of a panel estimate: which effects the fit holds and,
// with random effects, each component's standard deviation and share.
void writeEffectsSpecification(const Equation& equation, Table& table, int32_t& counter) {
  if (threadErrorPending()) return;
  const TsCxEqEstimates* panel = equation.panelEstimates();
  if (panel == nullptr || (panel->crossSectionEffects == nullptr && panel->periodEffects == nullptr)) return;
  const FixedEffectSpec* sections = panel->crossSectionEffects.get();
  const FixedEffectSpec* periods = panel->periodEffects.get();
  const bool random = (sections != nullptr && sections->isRandom()) || (periods != nullptr && periods->isRandom());
  // The vector holds variances in a fixed order: cross-section, period, idiosyncratic. A missing
  // vector or a short one yields NA for the entries it lacks.
  const Vector* components = panel->glsWeights.components.get();
  const auto component = [&](int32_t i) {
    return components != nullptr && components->elementCount() > i ? components->elements()[i] : NA;
  };
  const double total = component(0) + component(1) + component(2);
  // Shows the square root of the variance and its share of the total. Variances 4, 0 and 12 total
  // 16, so the cross-section row reads 2 and 0.25. Negative variances and a total that is not
  // positive give NA, which avoids a bad root or a division by zero.
  const auto componentRow = [&](const char* label, int32_t i) {
    writeCellText(table, 0, counter, label, kLeft);
    const double v = component(i);
    writeCellNumber(table, 3, counter, isNA(v) || v < 0.0 ? NA : std::sqrt(v), 0.0, kRight);
    writeCellNumber(table, 4, counter, isNA(v) || isNA(total) || !(total > 0.0) ? NA : v / total, 0.0, kRight);
    ++counter;
  };
  writeCellDefaultText(table, 1, counter, "Effects Specification");
  table.mergeCells(1, 2, 1, counter);
  if (random) {
    writeCellText(table, 3, counter, "S.D.  ", kRight);
    writeCellText(table, 4, counter, "Rho  ", kRight);
  }
  ++counter;
  writeSeparatorRow(table, counter);
  if (sections != nullptr) {
    if (sections->isRandom())
      componentRow("Cross-section random", 0);
    else
      writeCellText(table, 0, counter++, "Cross-section fixed (dummy variables)", kLeft);
  }
  if (periods != nullptr) {
    if (periods->isRandom())
      componentRow("Period random", 1);
    else
      writeCellText(table, 0, counter++, "Period fixed (dummy variables)", kLeft);
  }
  // The idiosyncratic part is only meaningful as a share beside a random effect, so purely fixed
  // effects omit it.
  if (random) componentRow("Idiosyncratic random", 2);
  writeSeparatorRow(table, counter);
}

// The presence of unweighted statistics is what marks a weighted fit: both sets then get titles,
// and otherwise the single set is printed without one. Count rows and the stepwise summary follow
// because they describe the same sample and selection.
void writeStatisticsBlock(const Equation& equation, Table& table, int32_t& counter, int32_t p) {
  if (threadErrorPending()) return;
  const EqEstimates& est = *equation.estimates();
  const SummaryStatList* unweighted = est.unweightedStatistics();
  auto title = [&](const char* s) {
    writeCellDefaultText(table, 1, counter, s);
    table.mergeCells(1, 2, 1, counter);
    ++counter;
    writeSeparatorRow(table, counter);
  };
  if (unweighted != nullptr) title("Weighted Statistics");
  writeStatisticPairs(table, counter, shownStatistics(est.statistics(), equation.method() == method::kTsls),
                      p);
  if (unweighted != nullptr) {
    writeSeparatorRow(table, counter);
    title("Unweighted Statistics");
    writeStatisticPairs(table, counter, shownStatistics(*unweighted, false), p);
  }
  writeSeparatorRow(table, counter);
  writeCountRows(equation, table, counter);
  if (equation.mainMethod() == method::kStepls) writeStepwiseSummary(equation, table, counter);
}

// Reads the matrix as pairs of real and imaginary parts, columns 0 and 1 for AR and 2 and 3 for
// MA. The method test matters because other methods store counts in the same matrix. The closing
// separator is written even when there are no roots.
void writeArmaRootsBlock(const Equation& equation, Table& table, int32_t& counter, int32_t p) {
  if (threadErrorPending()) return;
  const int32_t main = equation.mainMethod();
  const EqEstimates& est = *equation.estimates();
  if ((main == method::kLeastSquares || main == method::kTsls || main == method::kArch ||
       main == method::kGmm) &&
      est.extraMatrix && est.extraMatrix->columns >= 4) {
    const auto& m = *est.extraMatrix;
    for (int32_t part = 0; part < 2; ++part) {
      const int32_t reColumn = 2 * part;
      if (m.rows == 0 || m.at(0, reColumn) == 0.0) continue;
      writeCellText(table, 0, counter, part == 0 ? "Inverted AR Roots" : "Inverted MA Roots", kLeft);
      double largest = 0.0;
      int32_t j = 0;
      // A zero real part ends the list, which lets the AR and MA lists differ in length within one
      // matrix.
      for (int32_t r = 0; r < m.rows && m.at(r, reColumn) != 0.0; ++r) {
        const double re = m.at(r, reColumn);
        const double im = m.at(r, reColumn + 1);
        // Squared modulus is enough for a comparison with 1, so no root is taken: 0.8 and 0.7 give
        // 0.64 + 0.49 = 1.13, which triggers the message.
        largest = std::max(largest, re * re + im * im);
        // Four roots share a row. On six columns they land in 1, 3, 4 and 5, passing over the
        // narrow column 2.
        const int32_t column = j == 0 ? 1 : j + 1 + p;
        const char* prefix = j == 2 ? "  " : (j == 1 && p == 0) ? "    " : "";
        writeCellText(table, column, counter, prefix + formatInvertedRoot(re, im), kLeft);
        if (++j == 4) {
          j = 0;
          ++counter;
        }
      }
      // A full row has already advanced the counter, so only a partly filled one needs it here.
      if (j != 0) ++counter;
      if (largest > 1.0) {
        writeCellText(table, 1, counter++,
             part == 0 ? "Estimated AR process is nonstationary" : "Estimated MA process is noninvertible",
             kLeft);
      }
    }
  }
  writeSeparatorRow(table, counter);
}

// Prints one block per group of names after the first "@", with further groups split by more "@"
// marks; each name in a group stands for one lag. It writes to column 5, so the table must have
// six columns.
void writeLagDistributionBlocks(const Equation& equation, Table& table, int32_t& counter,
                                std::string_view names) {
  if (threadErrorPending()) return;
  const EqEstimates& est = *equation.estimates();
  const std::vector<double>& values = est.values();
  const std::vector<double> noErrors;
  const std::vector<double>& errors = est.extraArray ? *est.extraArray : noErrors;
  const std::vector<std::string> tokens = whitespaceWords(names);
  auto at = [](const std::vector<double>& v, size_t i) { return i < v.size() ? v[i] : NA; };
  auto ratio = [](double b, double se) { return !isNA(b) && !isNA(se) && se > 0.0 ? b / se : NA; };
  // If the mark is absent, the position lands past the end and the loop does not run.
  size_t t = std::find(tokens.begin(), tokens.end(), std::string("@")) - tokens.begin();
  // Lag coefficients are stored behind the estimated ones, so reading starts at the coefficient
  // count.
  size_t coefficient =
      static_cast<size_t>(std::max(0.0, est.statistics().getValue(summarystat::kCoefficientCount)));
  size_t error = 0;
  for (++t; t < tokens.size() && tokens[t] != "@" && !threadErrorPending();) {
    writeCellDefaultText(table, 0, counter, "      Lag Distribution of " + tokens[t]);
    writeCellText(table, 2, counter, "i", kLeft);
    writeCellText(table, 3, counter, "Coefficient", kLeft);
    writeCellDefaultText(table, 4, counter, "Std. Error");
    writeCellText(table, 5, counter, "t-Statistic", kRight);
    ++counter;
    writeSeparatorRow(table, counter);
    size_t end = t;
    while (end < tokens.size() && tokens[end] != "@") ++end;
    const auto lags = static_cast<int32_t>(end - t);
    double hi = -HUGE_VAL;
    double lo = HUGE_VAL;
    for (int32_t e = 0; e < lags; ++e) {
      const double b = at(values, coefficient + static_cast<size_t>(e));
      if (isNA(b)) continue;
      hi = std::max(hi, b);
      lo = std::min(lo, b);
    }
    double s = 0.0;
    double o = 0.0;
    uint8_t zero = 255;
    // Maps the smallest coefficient to 10 and the largest to 230, which fits a byte. For -1 and 1
    // the scale is 110 and the offset 120, so zero is marked at 120. For 2 and 4 the offset is
    // -210, so zero gets 255, the value used for no mark. Equal coefficients skip the scaling,
    // which also avoids dividing by zero.
    if (hi > lo) {
      s = 220.0 / (hi - lo);
      o = 10.0 - lo * s;
      // A zero outside the plotted range gets no mark.
      const double z = std::trunc(o);
      zero = z >= 0.0 && z < 255.0 ? static_cast<uint8_t>(z) : 255;
    }
    auto pointOf = [&](int32_t e) -> uint8_t {
      if (e < 0 || e >= lags) return 255;
      const double b = at(values, coefficient + static_cast<size_t>(e));
      return isNA(b) ? 255 : static_cast<uint8_t>(std::trunc(b * s + o));
    };
    for (int32_t e = 0; e < lags; ++e) {
      const double b = at(values, coefficient + static_cast<size_t>(e));
      const double se = at(errors, error + static_cast<size_t>(e));
      writeCellNumber(table, 2, counter, e, kNoDecimals, kLeft);
      writeCellNumber(table, 3, counter, b, kEightCharacters, kRight);
      writeCellNumber(table, 4, counter, se, kEightCharacters, kRight);
      writeCellNumber(table, 5, counter, ratio(b, se), kEightCharacters, kRight);
      // Each row also stores its neighbours' positions, so a cell can be drawn without looking at
      // the rows around it. The first and last lags get 255 for the neighbour they lack.
      graphCell& chart = table.chartPrototype();
      chart.reset(table.defaultDisplayWord());
      chart.setPosition(graphCell::kPoint, pointOf(e));
      chart.setPosition(graphCell::kMajor1, zero);
      chart.setPosition(graphCell::kMajor2, 245);
      chart.setPosition(graphCell::kPrevious, pointOf(e - 1));
      chart.setPosition(graphCell::kNext, pointOf(e + 1));
      table.isValidCell(0, counter, false);
      table.storeCell(0, counter, chart);
      ++counter;
    }
    writeSeparatorRow(table, counter);
    // The two entries after a group's standard errors hold the sum of its lags and that sum's
    // error.
    const double sum = at(errors, error + static_cast<size_t>(lags));
    const double sumError = at(errors, error + static_cast<size_t>(lags) + 1);
    writeCellText(table, 1, counter, "Sum of Lags", kRight);
    writeCellNumber(table, 3, counter, sum, kEightCharacters, kRight);
    writeCellNumber(table, 4, counter, sumError, kEightCharacters, kRight);
    writeCellNumber(table, 5, counter, ratio(sum, sumError), kEightCharacters, kRight);
    ++counter;
    writeSeparatorRow(table, counter);
    coefficient += static_cast<size_t>(lags);
    // The two arrays advance by different amounts. After a group of 4 lags the coefficients move
    // on by 4 but the errors by 6, because of the sum and its error.
    error += static_cast<size_t>(lags) + 2;
    t = end + 1;
  }
}

// A null table means one is made here, the counter restarts at 0 and the caller owns the result. A
// table passed in is continued from the given counter. If an error arises while writing, that
// table is deleted and null is returned, so the caller must drop its old pointer. The two checks
// at the top instead hand the table back untouched.
Table* buildEquationOutput(const Equation& equation, int32_t& counter, Table* table) {
  if (threadErrorPending()) return table;
  if (!equation.estimated() || equation.estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return table;
  }
  std::unique_ptr<Table> made;
  if (table == nullptr) {
    made = ExtendedRegTable::constructForEquation(equation, 0);
    if (made == nullptr) return nullptr;
    table = made.get();
    counter = 0;
  }
  // Taken from the table itself, so a table supplied by the caller sets the layout for all the
  // blocks.
  const int32_t p = table->columns() == 6 ? 1 : 0;
  writeEquationOutputHeader(equation, *table, counter);
  writeEstimationNotes(equation, *table, counter);
  const int32_t main = equation.mainMethod();
  if (isInstrumentalMethod(main) && equation.instrumentSpec() && !threadErrorPending()) {
    const std::string& instruments = *equation.instrumentSpec();
    writeWrappedRow(*table, counter,
            "Instrument specification: " + asciiUpperCopy(trimmedText(instruments, BlankSet::kSpaceTabLine)));
    const std::vector<std::string> words = whitespaceWords(instruments);
    const bool hasConstant =
        std::any_of(words.begin(), words.end(), [](const std::string& w) { return asciiUpperCopy(w) == "C"; });
    // A differenced panel model has no constant to add: it differences away.
    const std::string transform = optiontexts::valueOf(equation.options(), "CX"_option);
    const bool differenced = equation.panelEstimates() != nullptr && (transform == "FD" || transform == "OD");
    // The message appears only when the list has no word C, the model is not a differenced panel
    // and the option against adding a constant is not set.
    if (!hasConstant && !differenced && !equation.hasOption("NOCINST"_option))
      writeCellText(*table, 0, counter++, "Constant added to instrument list", kLeft);
    if (equation.estimates()->extraMatrix) {
      writeWrappedRow(*table, counter,
              std::string("Lagged dependent variable & regressors ") +
                  (equation.hasOption("NOEXINST"_option) ? "not " : "") + "added to instrument list");
    }
  }
  writeSeparatorRow(*table, counter);
  const bool labelled = equation.regressorLabels().has_value() || equation.trailingLabels().has_value();
  writeCoefficientBlock(equation, *table, counter, nameList(equation), labelled ? "Variable" : "", p);
  writeSeparatorRow(*table, counter);
  writeEffectsSpecification(equation, *table, counter);
  writeStatisticsBlock(equation, *table, counter, p);
  writeArmaRootsBlock(equation, *table, counter, p);
  if (equation.pdlLabels() && !equation.pdlLabels()->empty())
    writeLagDistributionBlocks(equation, *table, counter, nameList(equation));
  // The blocks stop quietly on an error, so this one test covers them all. A table made here is
  // freed by its unique_ptr, while one passed in has to be deleted by hand.
  if (threadErrorPending()) {
    if (made == nullptr) delete table;
    return nullptr;
  }
  // Ownership passes to the caller; for a table that was passed in, this pointer is empty and the
  // call does nothing.
  made.release();
  return table;
}

Table* outputTableTrimmed(const Equation& equation, Table* table, int32_t& counter) {
  Table* built = buildEquationOutput(equation, counter, table);
  if (built == nullptr || threadErrorPending()) return built;
  // The capacity is an estimate; the table grew past it where needed, and
  // rows it left over are hidden.
  if (counter < built->rows()) built->hideRowsFrom(counter);
  return built;
}

}  // namespace tamrix
