// The views and procedures of an estimated pool: the estimation output
// with its effects blocks, the representations, the residual table and
// covariance views, the Wald test and MAKERESIDS.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "estimation/eqtests/wald_test.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation_output.h"
#include "estimation/equation/option_list_texts.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_dialogs.h"
#include "estimation/pool/pool_eq_tran.h"
#include "estimation/pool/pool_handler.h"
#include "estimation/pool/pool_list.h"
#include "estimation/system/system.h"
#include "estimation/var/var_object.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

namespace {

constexpr uint32_t kLeft = 0;
constexpr uint32_t kRight = 2;
// Format of the effect values only; the S.D. and Rho cells below pass 0.0 instead.
constexpr double kEffectFormat = -9.0;
constexpr const char* kRule = "=====================";
constexpr int32_t kSystemCopyMethodCode = 41;

// Effect flags of an effects kind: cross-section fixed, cross-section
// random, period fixed, period random.
struct EffectFlags {
  // At most one flag of each fixed/random pair is set, so code may test the fixed flag and take
  // random as the other case.
  bool crossFixed, crossRandom, periodFixed, periodRandom;
};

// Kinds 1 to 4 set one flag each, in field order. Kind 5 is both fixed, 6 both random, 7
// cross-section random with period fixed, 8 cross-section fixed with period random. Kind 0, like
// any other value, sets none.
EffectFlags effectFlagsOf(int32_t kind) {
  return {kind == 1 || kind == 5 || kind == 8, kind == 2 || kind == 6 || kind == 7,
          kind == 3 || kind == 5 || kind == 7, kind == 4 || kind == 6 || kind == 8};
}

void cellText(Table& table, int32_t c, int32_t r, const std::string& s, uint32_t justification) {
  table.isValidCell(c, r, false);
  table.setText(c, r, vstring(s.c_str()), justification);
}

void cellNumber(Table& table, int32_t c, int32_t r, double x, double format) {
  table.isValidCell(c, r, false);
  table.setNumberJustified(c, r, x, format, kRight);
}

void wrappedLine(Table& table, int32_t& counter, const std::string& s) {
  table.isValidCell(0, counter, false);
  table.appendWrappedText(counter, vstring(s.c_str()));
  ++counter;
}

void emptyRow(Table& table, int32_t& counter) {
  table.isValidCell(0, counter, false);
  table.showRow(counter);
  ++counter;
}

void line(TextObject& text, const std::string& s) { text.appendLine(std::string_view(s)); }

// Puts the identifier in place of each "?": "GDP?" with "_US" gives "GDP_US". The search goes on
// after the inserted text, so a "?" inside the identifier is not replaced again and the loop ends.
std::string substituteMark(std::string text, const std::string& id) {
  for (size_t at = text.find('?'); at != std::string::npos; at = text.find('?', at + id.size()))
    text.replace(at, 1, id);
  return text;
}

}  // namespace

// The callers here choose the flags by task: the output table and representations rebuild the
// texts, the residual procedures set estimating, and makeSystem turns off the estimation
// identifiers because its copy may carry a new specification.
std::unique_ptr<PoolHandler> Pool::makePoolHandler(int32_t estimating, int32_t rebuildTexts, int32_t useEstimationIds,
                                                   int32_t saveCoefficients) {
  return std::make_unique<PoolHandler>(*this, estimating, rebuildTexts, useEstimationIds, saveCoefficients);
}

// Runs the counting overload from row 0, then hides the rows past the last one written, since a
// table may have more rows than the output fills.
Table* Pool::outputTable(Table* given) {
  int32_t counter = 0;
  Table* table = outputTable(given, counter);
  if (table != nullptr && !threadErrorPending() && counter < table->rows()) table->hideRowsFrom(counter);
  return table;
}

// Writes from row counter on and leaves counter at the next free row. A given table stays the
// caller's; with a null one a new table is made, counter starts again at 0 and the caller owns the
// result. Without estimates it sets an error and returns given unchanged.
Table* Pool::outputTable(Table* given, int32_t& counter) {
  if (threadErrorPending()) return given;
  if (!estimated() || estimates() == nullptr) {
    threadErrorSetWithTexts(kInvalidEstimatesError, vstring("Pool"), vstring());
    return given;
  }
  if (!coefficientLabels() || coefficientLabels()->empty()) {
    // A pool read from a workfile keeps no labels: they come from the
    // specification and identifiers of its estimation.
    std::unique_ptr<PoolHandler> handler = makePoolHandler(0, 1, 1, 1);
    // Has to come before the labels are read again below, where both the coefficient names and the
    // effect names are cut from them.
    handler->writeCoefficientLabels();
    if (threadErrorPending()) return given;
  }
  const EqEstimates& est = *estimates();
  std::unique_ptr<Table> made;
  Table* table = given;
  if (table == nullptr) {
    made = ExtendedRegTable::constructForEquation(*this, static_cast<int32_t>(est.values().size()) + 10);
    if (made == nullptr) return nullptr;
    table = made.get();
    counter = 0;
  }
  wrappedLine(*table, counter, "Dependent Variable: " + asciiUpperCopy(dependentText().value_or("")));
  cellText(*table, 0, counter++, "Method: " + poolMethodText(method(), glsVariant()), kLeft);
  cellText(*table, 0, counter++, std::string(formatDateTimeStamp(est.estimationTime()).view()), kLeft);
  // Reserved header lines come first, then the added ones; empty lines take no row.
  for (int32_t i = 0; i < EqEstimates::kReservedHeaderLines; ++i)
    if (!est.headerLine(i).empty()) wrappedLine(*table, counter, est.headerLine(i));
  for (int32_t i = EqEstimates::kReservedHeaderLines; i < est.lineCount(); ++i)
    if (!est.headerLine(i).empty()) wrappedLine(*table, counter, est.headerLine(i));
  emptyRow(*table, counter);

  // The labels hold the coefficient names, then "@ ", then the effect names with "@" between
  // blocks. "C X @ A B @ 1990 1991" gives the coefficients C and X, the cross-section names A and
  // B and the period names 1990 and 1991.
  const std::string labels = optiontexts::upperOutsideQuotes(coefficientLabels().value_or(""));
  const size_t at = labels.find("@ ");
  const std::string coefficientNames = at == std::string::npos ? labels : labels.substr(0, at);
  const int32_t p = table->columns() == 6 ? 1 : 0;
  // The result is used below as the index in est.values() at which the effect values begin, just
  // after the coefficients.
  const int32_t first = writeCoefficientBlock(*this, *table, counter, coefficientNames + " @", "Variable", p);
  emptyRow(*table, counter);

  const EffectFlags flags = effectFlagsOf(effectsKind());
  if (effectsKind() != 0 && at != std::string::npos) {
    const std::vector<std::string> rest = poolTokens(labels.substr(at + 2));
    const TsCxEqEstimates* panel = panelEstimates();
    const int32_t periods = panel != nullptr ? panel->periodCount : 0;
    const int32_t members = panel != nullptr ? panel->crossSectionCount : 0;
    // Shared by both calls of block: the second call goes on where the first one stopped, so the
    // cross-section block must be written before the period block.
    size_t token = 0;
    // Names come from the token list and values from start, and both advance together. An index
    // outside the estimates prints NA rather than reading past the vector.
    const auto block = [&](const char* title, int32_t start) {
      cellText(*table, 0, counter++, title, kLeft);
      int32_t v = start;
      for (; token < rest.size() && rest[token] != "@"; ++token, ++v) {
        cellText(*table, 0, counter, rest[token], kLeft);
        const double x = v >= 0 && v < static_cast<int32_t>(est.values().size()) ? est.values()[size_t(v)] : NA;
        cellNumber(*table, 1, counter, x, kEffectFormat);
        ++counter;
      }
      if (token < rest.size()) ++token;  // the "@" that closes the block
    };
    // Names are always stored cross-section first, but values are stored fixed before random. With
    // cross-section random, period fixed and 5 periods, the cross-section values start at first +
    // 5 and the period values at first.
    if (flags.crossFixed || flags.crossRandom)
      block(flags.crossFixed ? "Fixed Effects (Cross)" : "Random Effects (Cross)",
            first + (flags.crossRandom && flags.periodFixed ? periods : 0));
    if (flags.periodFixed || flags.periodRandom)
      block(flags.periodFixed ? "Fixed Effects (Period)" : "Random Effects (Period)",
            first + (flags.crossFixed || (flags.crossRandom && flags.periodRandom) ? members : 0));
    emptyRow(*table, counter);

    const bool random = flags.crossRandom || flags.periodRandom;
    // Estimates of version 4999 or lower get only the row titles, without the S.D. and Rho
    // columns.
    const bool current = estimateVersion() > 4999;
    table->isValidCell(1, counter, false);
    table->setTextFrom(1, counter, vstring("Effects Specification"));
    table->mergeCells(1, 2, 1, counter);
    if (random && current) {
      cellText(*table, 3, counter, "S.D.  ", kRight);
      cellText(*table, 4, counter, "Rho  ", kRight);
    }
    ++counter;
    emptyRow(*table, counter);
    const Vector* components = panel != nullptr ? panel->glsWeights.components.get() : nullptr;
    // Component 0 is the cross-section variance, 1 the period variance and 2 the idiosyncratic
    // one, as the rows below use them. A missing vector or element reads as NA.
    const auto component = [&](int32_t i) {
      return components != nullptr && components->elementCount() > i ? components->elements()[i] : NA;
    };
    // Rho is a component's share of this total. Components 4, 1 and 5 give 10, so the
    // cross-section row shows S.D. 2 and Rho 0.4.
    const double total = component(0) + component(1) + component(2);
    const auto componentRow = [&](const char* title, int32_t i) {
      cellText(*table, 0, counter, title, kLeft);
      if (current) {
        const double v = component(i);
        // A negative variance has no square root and shows NA; Rho needs a positive total, which
        // also rules out a division by zero.
        cellNumber(*table, 3, counter, isNA(v) || v < 0.0 ? NA : std::sqrt(v), 0.0);
        cellNumber(*table, 4, counter, isNA(v) || isNA(total) || !(total > 0.0) ? NA : v / total, 0.0);
      }
      ++counter;
    };
    if (flags.crossFixed) cellText(*table, 0, counter++, "Cross-section fixed (dummy variables)", kLeft);
    if (flags.crossRandom) componentRow("Cross-section random", 0);
    if (flags.periodFixed) cellText(*table, 0, counter++, "Period fixed (dummy variables)", kLeft);
    if (flags.periodRandom) componentRow("Period random", 1);
    if (random && current) componentRow("Idiosyncratic random", 2);
    emptyRow(*table, counter);
  }
  writeStatisticsBlock(*this, *table, counter, p);
  if (threadErrorPending()) return nullptr;  // `made` deletes its table
  // Gives up ownership only after the last error check. When the caller supplied the table, made
  // is null and this does nothing.
  made.release();
  return table;
}

// Writes one equation per cross-section member. Mode 0 writes the estimated numbers, mode 2
// "@COEF(i)", and other modes the pool's coefficient name, or C, with the index. With system set,
// instrument lines go before the equations and each equation gets its own instruments, as a System
// reads them. Returns null on a pending error.
std::unique_ptr<TextObject> PoolHandler::representation(int32_t mode, bool system) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<TextObject> text(TextObject::constructWithCapacity(5000));
  if (text == nullptr) return nullptr;
  std::string prefix = "@COEF";
  if (mode != 2) {
    prefix = asciiUpperCopy(trimmedText(pool_.optionValue("COEF"_option), BlankSet::kSpaceTabLine));
    if (prefix.empty()) prefix = "C";
  }
  const EqEstimates* est = pool_.estimates();
  // Indexes count from 0, coefficients first and effects after them. A missing estimate yields NA,
  // so the text can still be written.
  const auto valueAt = [&](int32_t i) {
    return est != nullptr && i >= 0 && i < static_cast<int32_t>(est->values().size()) ? est->values()[size_t(i)]
                                                                                      : NA;
  };
  // The sign goes into the joining text, so no "+ -" appears: -0.5 is "-0.5" as first term and " -
  // 0.5" later. In the other modes index 0 prints as coefficient 1.
  const auto term = [&](int32_t index, bool firstTerm) {
    if (mode == 0) {
      const double x = valueAt(index);
      const bool negative = !isNA(x) && x < 0.0;
      const std::string sign = negative ? (firstTerm ? "-" : " - ") : (firstTerm ? "" : " + ");
      return sign + g12Text(negative ? -x : x);
    }
    return std::string(firstTerm ? "" : " + ") + prefix + "(" + std::to_string(index + 1) + ")";
  };
  const std::vector<std::string> ids = poolTokens(pool_.crossSectionIds_);
  const std::vector<std::string> periods = periodLabels();
  const int32_t n = sectionCount;
  const int32_t t = periodCount;
  const int32_t c = commonCount;
  const int32_t k = meanCoefficientCount();
  const EffectFlags flags = effectFlagsOf(pool_.effectsKind());
  // The period label stands in quotes, so the upper-casing of the finished equation leaves it as
  // it is.
  const auto periodTest = [&](int32_t p) {
    return "@ISPERIOD(\"" + (p < static_cast<int32_t>(periods.size()) ? periods[size_t(p)] : std::string()) + "\")";
  };
  const std::vector<std::string> commonWords = poolTokens(commonText);
  std::vector<std::string> commonRegressors;
  // Starts at word 1 because word 0 of the common text is not a regressor; that is also why the
  // indexes below use c - 1. AR terms are left out, as they have no regressor to print.
  for (size_t j = 1; j < commonWords.size(); ++j)
    if (asciiUpperCopy(commonWords[j]).rfind("AR(", 0) != 0) commonRegressors.push_back(commonWords[j]);
  std::vector<std::string> crossRegressors;
  for (const std::string& w : poolTokens(crossText))
    if (asciiUpperCopy(w).rfind("AR(", 0) != 0) crossRegressors.push_back(w);
  const std::vector<std::string> periodRegressors = poolTokens(periodText);

  if (system) {
    const std::vector<std::string> instruments = poolTokens(commonInstText);
    // Fills in each identifier to see whether the instrument differs between members. With members
    // _A and _B, "Z?" gives "(Z_A,Z_B)", while a plain "Z" gives "(Z,*)".
    for (const std::string& z : instruments) {
      std::vector<std::string> each;
      for (const std::string& id : ids) each.push_back(substituteMark(z, id));
      // all_of is true for an empty list without calling front(), and the test below keeps front()
      // from being used when there are no identifiers.
      const bool same = std::all_of(each.begin(), each.end(), [&](const std::string& s) { return s == each.front(); });
      std::string l = "@STACKINST (";
      if (same && !each.empty()) {
        l += each.front() + ",*)";
      } else {
        for (size_t i = 0; i < each.size(); ++i) l += (i == 0 ? "" : ",") + each[i];
        l += ")";
      }
      line(*text, l);
      line(*text, "");
    }
  }
  // Effect values follow the coefficients: fixed before random, cross-
  // section before period within each kind.
  const int32_t crossEffectStart = k + (flags.crossRandom && flags.periodFixed ? t : 0);
  // Period values come second unless they are fixed beside a random cross-section effect. With n =
  // 4 and both effects fixed they start at k + 4; with cross-section random and period fixed they
  // start at k, and the cross-section values follow them.
  const int32_t periodEffectStart = k + (flags.crossFixed || (flags.crossRandom && flags.periodRandom) ? n : 0);
  const bool periodEffects = flags.periodFixed || flags.periodRandom;
  if (periodEffects) {
    // The period effects are written once under this name and each equation refers to it, instead
    // of repeating a term for each period in each equation.
    std::string l = "PER_EFFECT = ";
    for (int32_t p = 0; p < t; ++p) l += term(periodEffectStart + p, p == 0) + "*" + periodTest(p);
    line(*text, l);
    line(*text, "");
  }
  // Bounded by both counts, so a short identifier list ends the loop instead of being read past
  // its end.
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(ids.size()); ++i) {
    const std::string& id = ids[size_t(i)];
    std::string l = substituteMark(dependentText, id) + " = ";
    bool firstTerm = true;
    if (flags.crossFixed || flags.crossRandom) {
      l += term(crossEffectStart + i, firstTerm);
      firstTerm = false;
    }
    if (periodEffects) {
      l += std::string(firstTerm ? "" : " + ") + "PER_EFFECT";
      firstTerm = false;
    }
    // The coefficient index comes from the regressor's place in its list, not from the terms
    // printed so far, so a skipped regressor does not shift the numbers of those after it.
    const auto regressorTerm = [&](int32_t index, const std::string& regressor) {
      const std::string x = trimmedText(substituteMark(regressor, id), BlankSet::kSpaceTabLine);
      // A regressor that is "0" for this member adds nothing to its equation.
      if (x == "0") return;
      l += term(index, firstTerm);
      firstTerm = false;
      // For a constant the coefficient alone is the term, so no "*C" or "*1" is written.
      if (x != "C" && x != "1") l += "*" + x;
    };
    for (size_t j = 0; j < commonRegressors.size(); ++j) regressorTerm(static_cast<int32_t>(j), commonRegressors[j]);
    // Each cross-section regressor has n coefficients in a row, one per member. With c = 3 and n =
    // 4, the first regressor takes indexes 2 to 5, and member 1 gets index 3, printed as C(4).
    for (size_t j = 0; j < crossRegressors.size(); ++j)
      regressorTerm(c - 1 + n * static_cast<int32_t>(j) + i, crossRegressors[j]);
    // Period coefficients follow all the cross-section ones, t in a row for each regressor. With c
    // = 3, n = 4, crossCount = 1 and t = 5, the first one takes indexes 6 to 10.
    for (size_t j = 0; j < periodRegressors.size(); ++j) {
      const std::string x = trimmedText(substituteMark(periodRegressors[j], id), BlankSet::kSpaceTabLine);
      for (int32_t p = 0; p < t; ++p) {
        // Each member's equation carries the terms of all periods; the period test picks the one
        // that applies at an observation.
        l += term(c - 1 + n * crossCount + t * static_cast<int32_t>(j) + p, firstTerm) + "*" + periodTest(p);
        firstTerm = false;
        if (asciiUpperCopy(x) != "C") l += "*" + x;
      }
    }
    if (system)
      for (const std::string& z : poolTokens(crossInstText)) l += " @ " + substituteMark(z, id);
    line(*text, optiontexts::upperOutsideQuotes(l));
    line(*text, "");
  }
  return text;
}

// Joins the estimation command, the equations with coefficient names and the same equations with
// numbers. The caller owns the text; an estimated pool with an empty specification gives an empty
// text, not an error.
TextObject* Pool::representationsText() {
  if (threadErrorPending()) return nullptr;
  if (!estimated()) {
    threadErrorSetWithTexts(kInvalidEstimatesError, vstring("Pool"), vstring());
    return nullptr;
  }
  std::unique_ptr<TextObject> text(TextObject::constructWithCapacity(5000));
  if (text == nullptr || specification().empty()) return text.release();
  line(*text, "Estimation Command:");
  line(*text, kRule);
  line(*text, optiontexts::upperOutsideQuotes(estimationCommandText()));
  line(*text, "");
  std::unique_ptr<PoolHandler> handler = makePoolHandler(0, 1, 1, 1);
  if (threadErrorPending()) return nullptr;
  // One handler serves both forms, so the names and the numbers are written from the same
  // specification and identifiers.
  if (std::unique_ptr<TextObject> names = handler->representation(1, false)) {
    line(*text, "Estimation Equations:");
    line(*text, kRule);
    text->appendLine(std::string_view(names->text()));
  }
  if (std::unique_ptr<TextObject> numbers = handler->representation(0, false)) {
    line(*text, "Substituted Coefficients:");
    line(*text, kRule);
    text->appendLine(std::string_view(numbers->text()));
  }
  if (threadErrorPending()) return nullptr;
  return text.release();
}

// Both out parameters may be null, as the callers below show. Each of them takes the returned
// group into a unique_ptr, so the group itself is theirs to delete or place.
series_list* Pool::residualGroup(std::unique_ptr<sample>* sampleOut, std::string* names, bool temporary) {
  if (threadErrorPending()) return nullptr;
  if (!estimated()) {
    threadErrorSetWithTexts(kInvalidEstimatesError, vstring("Pool"), vstring());
    return nullptr;
  }
  std::unique_ptr<PoolHandler> handler = makePoolHandler(1, 0, 1, 1);
  if (threadErrorPending()) return nullptr;
  return handler->makeResidualGroup(sampleOut, names, temporary);
}

// Mode 1 passes true to residualCovariance; the view below titles that result a correlation
// matrix.
std::unique_ptr<TriangularMatrix> Pool::residualMatrix(int32_t mode) {
  if (threadErrorPending()) return nullptr;
  if (!estimated()) {
    threadErrorSetWithTexts(kInvalidEstimatesError, vstring("Pool"), vstring());
    return nullptr;
  }
  std::unique_ptr<PoolHandler> handler = makePoolHandler(1, 0, 1, 1);
  if (threadErrorPending()) return nullptr;
  return handler->residualCovariance(mode == 1);
}

// Works on a temporary residual group that is deleted on return, so the table takes the numbers
// and labels over rather than pointing at the series.
viewObject* Pool::residualTableView() {
  std::unique_ptr<sample> smpl;
  std::unique_ptr<series_list> group(residualGroup(&smpl, nullptr, true));
  if (group == nullptr || threadErrorPending()) return nullptr;
  Page* page = currentPage();
  const int32_t n = group->count();
  // One row per observation of the sample's span plus the header row: observations 5 to 14 give
  // 11. This is an upper limit, as excluded observations take no row.
  const int32_t rows = smpl->lastObservation() - smpl->firstObservation() + 2;
  auto table = std::make_unique<DenseTable>();
  table->constructSized(n + 1, std::max(rows, 2), 120, true);
  table->setRowFlags(0, rowflag::kPrinting | rowflag::kRule);
  table->settings().headerRow = 0;
  int32_t row = 1;
  for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation(); ++t) {
    if (!smpl->isIncluded(t)) continue;
    table->setText(0, row, page->range().obsLabel(t), 0);
    for (int32_t c = 0; c < n; ++c) {
      const auto* s = dynamic_cast<const series*>(group->memberAt(c));
      if (s != nullptr) table->setNumberWidthSpec(c + 1, row, s->valueAt(t), -9.0);
    }
    // Advances only for included observations, so the table has no gaps and row ends at the first
    // unused row, from which the rest is hidden.
    ++row;
  }
  for (int32_t c = 0; c < n; ++c) table->setText(c + 1, 0, group->labelOrText(c), 0);
  table->hideRowsFrom(row);
  return table.release();
}

viewObject* Pool::residualCovarianceView(int32_t mode) {
  std::unique_ptr<TriangularMatrix> s = residualMatrix(mode);
  if (s == nullptr || threadErrorPending()) return nullptr;
  const int32_t n = s->order();
  std::vector<double> values(size_t(n) * size_t(n));
  // The matrix stores one triangle, so each pair is read with the larger index first. Element (0,
  // 2) is read as (2, 0), which fills both halves of the square array row by row.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) values[size_t(i) * size_t(n) + size_t(j)] = *s->packedElementAt(std::max(i, j), std::min(i, j));
  return new LabeledMatrixTable(n, n, std::move(values), estimatedIds_, estimatedIds_,
                                mode == 0 ? "Residual Covariance Matrix" : "Residual Correlation Matrix");
}

// Tests restrictions on the estimated coefficients. The covariances are laid out row by row and
// the names as C(1), C(2) and so on, in the same order, so that a name's position is its row in
// the covariance matrix.
viewObject* Pool::waldTest(const std::string& restrictions) {
  if (threadErrorPending()) return nullptr;
  if (!estimated() || estimates() == nullptr) {
    threadErrorSetWithTexts(kInvalidEstimatesError, vstring("Pool"), vstring());
    return nullptr;
  }
  const EqEstimates& est = *estimates();
  const int32_t k = est.coefficientCount();
  std::vector<double> covariance(size_t(k) * size_t(k));
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) covariance[size_t(i) * size_t(k) + size_t(j)] = est.covariance(i, j);
  std::string prefix = asciiUpperCopy(trimmedText(optionValue("COEF"_option), BlankSet::kSpaceTabLine));
  if (prefix.empty()) prefix = "C";
  std::vector<std::string> names;
  for (int32_t i = 0; i < k; ++i) names.push_back(prefix + "(" + std::to_string(i + 1) + ")");
  // The restrictions read the estimates through the coefficient vector;
  // the page's values come back afterwards.
  SavedCoefficients saved;
  updateCoefficients(1, &saved);
  const std::string title = "Pool: " + (hasName() ? std::string(name()) : std::string("Untitled"));
  std::unique_ptr<DenseTable> table =
      runWaldTest(restrictions, covariance, names,
                  static_cast<int32_t>(est.statistics().getValue(summarystat::kObservations)), title,
                  static_cast<int32_t>(est.statistics().getValue(summarystat::kCoefficientCount)));
  // No return stands between the update and this call, so the page's coefficients are also put
  // back when the test gives no table.
  restoreCoefValues(saved);
  return table.release();
}

// Makes the residual series as permanent ones and places their group only when an N= option names
// it. Without a name the group object is deleted on return.
void Pool::makeResids(const std::string& names, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  std::string given = trimmedText(names, BlankSet::kSpaceTabLine);
  std::unique_ptr<series_list> group(residualGroup(nullptr, &given, false));
  if (group == nullptr || threadErrorPending()) return;
  std::string name;
  for (const vstring& o : options) {
    const std::string text(o.view());
    // The value is a view into text, which ends with this pass, so it is copied into name at once.
    // The loop does not stop at a match: the last non-empty N= wins.
    if (const std::string_view v = settingValue(text, {"N"_option}); !v.empty()) name = v;
  }
  if (name.empty()) {
    // A group left untitled would vanish in a program: the series stay.
    return;
  }
  (void)group.release()->placeResultObject(vstring(asciiUpperCopy(name).c_str()), true, false, vstring(), false);
}

viewObject* Pool::residualGraph() {
  if (threadErrorPending()) return nullptr;
  // Asked for before the residuals are made, so a refusal costs no work.
  const ResidualGraphsBuilder builder = installedResidualGraphsBuilder();
  if (builder == nullptr) {
    refuseNotYetImplemented("RESIDGRAPH");
    return nullptr;
  }
  std::unique_ptr<sample> smpl;
  std::unique_ptr<series_list> group(residualGroup(&smpl, nullptr, true));
  if (group == nullptr || threadErrorPending()) return nullptr;
  // A weighted or random-effects fit has no band of the unweighted fit.
  const double band = glsVariant() == 0 && effectsKind() != 2 && estimates() != nullptr
                          ? estimates()->statistics().getValue(summarystat::kStandardError)
                          : 0.0;
  ResidualGraphsRequest request;
  for (int32_t c = 0; c < group->count(); ++c) {
    const auto* s = dynamic_cast<const series*>(group->memberAt(c));
    // The column, its name and its standard error are added together below, so skipping here keeps
    // the three lists in step.
    if (s == nullptr) continue;
    // The column is as long as the series and starts as NA, so observations outside the sample
    // show as missing while the others keep their place.
    std::vector<double> column(size_t(s->obsCount()), NA);
    for (int32_t t = 0; t < s->obsCount(); ++t)
      if (smpl->isIncluded(t)) column[size_t(t)] = s->valueAt(t);
    request.residuals.push_back(std::move(column));
    request.names.push_back(std::string(group->labelOrText(c).view()));
    request.standardErrors.push_back(isNA(band) ? 0.0 : band);
  }
  return builder(request);
}

// Mode 0 needs estimates and returns an empty text without them; the other modes write coefficient
// names and also work before estimation. An error gives an empty text too.
std::string Pool::specificationText(int32_t mode) {
  if (threadErrorPending()) return std::string();
  if (!estimated() && mode == 0) return std::string();
  std::unique_ptr<PoolHandler> handler = makePoolHandler(0, 0, 1, 1);
  if (threadErrorPending()) return std::string();
  std::unique_ptr<TextObject> text = handler->representation(mode, false);
  return text != nullptr && !threadErrorPending() ? std::string(text->view()) : std::string();
}

// Returns null when there is no text, as for a pool that has not been estimated. The const_cast is
// needed because specificationText is not a const method.
nobject* Pool::specificationTextObject() const {
  // Models link to the equations with the estimates written in.
  const std::string text = const_cast<Pool*>(this)->specificationText(0);
  if (text.empty()) return nullptr;
  TextObject* object = TextObject::constructWithCapacity(static_cast<int32_t>(text.size()) / 80 + 4);
  if (object != nullptr) object->setFromCString(text.c_str());
  return object;
}

// Turns the pool into a System with one equation per member. It reads the specification, asks for
// it in a dialog if needed, stores it in a copy of the pool, lets a handler write the equations as
// text and places a System made from that text.
void Pool::makeSystem(const std::string& specification, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  // All changes below go to this copy, so the pool keeps its own specification, options and
  // estimates, and a cancelled dialog leaves no trace in it.
  std::unique_ptr<Pool> copy(clone());
  copy->setMethodCode(kSystemCopyMethodCode);
  const bool given = !trimmedText(specification, BlankSet::kSpaceTabLine).empty();
  if (given) copy->setSpecificationText(specification);
  // A copy without a sample takes the page's current one, so the handler has a sample to work
  // from.
  if (copy->sampleText().empty())
    if (const Page* page = currentPage()) copy->setSampleText(std::string(page->currentSampleText().view()));
  PoolEqTran transfer(*copy);
  transfer.readFromPool(*copy);
  EquationOptions typed{};
  // typed has a fixed size; options past its end are not copied.
  for (size_t i = 0; i < options.size() && i < typed.size(); ++i) typed[i] = std::string(options[i].view());
  // A specification given with the command goes with the command's options; without one, the
  // options stored in the pool apply.
  transfer.readOptions(given ? &typed : &copy->options());
  if (threadErrorPending()) return;
  bool prompt = false;
  for (const vstring& o : options) prompt = prompt || asciiUpperCopy(o.view()) == "PROMPT";
  // Where prompting is allowed, the dialog opens if no specification was given, if it has no
  // regressors, or if the PROMPT option asks for it.
  if (poolPromptAllowed(options) && (!given || !transfer.hasRegressors() || prompt)) {
    // Asked until the specification has a dependent variable and a regressor.
    for (;;) {
      ui::DialogRequest request;
      request.templateName = pooldlg::kToSystemTemplate;
      ui::DialogValues& v = request.values;
      v.setNumber(pooldlg::kSeriesMode, 0);
      v.setText(pooldlg::kSysDependent, transfer.dependentVariables);
      v.setText(pooldlg::kSysCommon, transfer.commonRegressors);
      v.setText(pooldlg::kSysCross, transfer.crossSectionRegressors);
      v.setText(pooldlg::kSysCommonInst, transfer.commonInstruments);
      v.setText(pooldlg::kSysCrossInst, transfer.crossSectionInstruments);
      v.setText(pooldlg::kSysCoefName, transfer.coefficientName);
      v.setNumber(pooldlg::kSysCrossEffects, transfer.includeCrossSectionEffects);
      v.setNumber(pooldlg::kSysExpandAr, transfer.expandArInstruments);
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      if (!answer.confirmed()) {
        threadErrorSet(errorcode::kSilentStop);
        return;
      }
      const ui::DialogValues& a = answer.values;
      // The answers go back into transfer, so after an invalid specification the dialog opens
      // again with the user's last entries.
      transfer.dependentVariables = optiontexts::upperOutsideQuotes(a.text(pooldlg::kSysDependent));
      transfer.commonRegressors = optiontexts::upperOutsideQuotes(a.text(pooldlg::kSysCommon));
      transfer.crossSectionRegressors = optiontexts::upperOutsideQuotes(a.text(pooldlg::kSysCross));
      transfer.commonInstruments = optiontexts::upperOutsideQuotes(a.text(pooldlg::kSysCommonInst));
      transfer.crossSectionInstruments = optiontexts::upperOutsideQuotes(a.text(pooldlg::kSysCrossInst));
      const std::string coef = trimmedText(a.text(pooldlg::kSysCoefName), BlankSet::kSpaceTabLine);
      transfer.coefficientName = coef.empty() ? "C" : asciiUpperCopy(coef);
      transfer.includeCrossSectionEffects = a.number(pooldlg::kSysCrossEffects);
      // Kept in step with the check box above: the transfer holds both the yes/no answer and the
      // effects kind that follows from it.
      transfer.crossSectionEffects = transfer.includeCrossSectionEffects != 0 ? tscx::kFixed : tscx::kNoEffects;
      transfer.expandArInstruments = a.number(pooldlg::kSysExpandAr, 1);
      if (transfer.hasRegressors()) break;
      showStatusMessage(vstring("Invalid pool equation specification"));
    }
  } else {
    showStatusMessage(vstring(""));
    // Without a dialog there is no way to ask again, so an incomplete specification ends the
    // command with a syntax error.
    if (!transfer.hasRegressors()) {
      threadErrorSetWithTexts(errorcode::kSyntax, vstring(),
                              vstring(": invalid Pool equation specification"));
      return;
    }
  }
  copy->applyTransfer(transfer, false);
  if (threadErrorPending()) return;
  // Set after applyTransfer, so these values are the ones representation finds. The System text
  // then has either no effects or, with kind 1, a cross-section effect term at the head of each
  // equation.
  copy->glsVariant_ = 0;
  copy->effectsKind_ = static_cast<int16_t>(transfer.includeCrossSectionEffects != 0 ? 1 : 0);
  if (transfer.expandArInstruments == 0)
    for (std::string& o : copy->options())
      if (o.empty()) o = "NOEXINST";
  std::string text;
  {
    // Must follow the changes to the copy, since the handler takes its texts from it. The block
    // ends the handler before the System is made; only the text is carried out.
    std::unique_ptr<PoolHandler> handler = copy->makePoolHandler(1, 0, 0, 0);
    if (threadErrorPending()) return;
    std::unique_ptr<TextObject> equations = handler->representation(1, true);
    if (equations == nullptr || threadErrorPending()) return;
    text = equations->view();
  }
  auto made = std::make_unique<System>();
  made->setFromCString(text.c_str());
  if (threadErrorPending()) return;
  std::string name;
  for (const vstring& o : options) {
    const std::string word(o.view());
    // The last non-empty NAME= wins, and the value is copied before word goes out of scope.
    if (const std::string_view v = settingValue(word, {"NAME"_option}); !v.empty()) name = v;
  }
  // A program has no window to keep an untitled System in: it takes the
  // next free SYS name.
  if (name.empty())
    if (Page* page = currentPage()) name = std::string(page->uniqueNameFor(vstring("SYS"), false).view());
  (void)made.release()->placeResultObject(vstring(asciiUpperCopy(name).c_str()), true, false, vstring(), false);
}

}  // namespace tamrix
