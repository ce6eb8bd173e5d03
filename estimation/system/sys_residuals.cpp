// The residual series of an estimated System, optionally standardised by a
// factor of the residual covariance, and the three multivariate residual
// tests (portmanteau, cross-correlations, normality) laid out as the
// System's own tables over the shared multivariate diagnostics.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/sys_make_options.h"
#include "estimation/system/sys_residual_standardizer.h"
#include "estimation/system/system.h"
#include "estimation/var/multivariate_diagnostics.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

using vartest::put;
using vartest::putNumber;

// Runs of blanks count as one separator, and leading or trailing blanks give no empty word: " y1
// y2 " gives {"y1", "y2"}. Callers use the words by position, one per equation.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// The orthogonalisation's name in the output.
std::string kindName(int32_t kind, bool arch) {
  const std::string lead = arch ? "Conditional " : "Residual ";
  switch (kind) {
    case residkind::kCholesky: return "Cholesky (Lutkepohl)";
    case residkind::kSqrtCorrelation: return lead + "Correlation (Doornik-Hansen)";
    case residkind::kSqrtCovariance: return lead + "Covariance (Urzua)";
    default: return {};
  }
}

std::unique_ptr<DenseTable> newTable(int32_t columns, int32_t rows, int32_t width, const std::string& title) {
  auto table = std::make_unique<DenseTable>();
  table->constructSized(columns, rows, width, false);
  if (threadErrorPending()) return nullptr;
  table->setTitle(vstring(title.c_str()));
  return table;
}

// A component's label k periods back: a series of the page as X(-k), any
// other label unchanged.
std::string laggedLabel(const std::string& label, int32_t k, bool component) {
  if (k == 0) return label;
  if (component) return label + "(-" + std::to_string(k) + ")";
  Page* page = currentPage();
  nobject* o = page != nullptr ? page->findObject(vstring(label.c_str()), 0, false) : nullptr;
  // The lookup is only a question, so an error it raises is dropped here and the label is used as
  // it stands. This clears whatever error is pending, not just one from the lookup, so an error
  // that has to be reported must be tested before a label is built.
  threadErrorClear();
  if (o == nullptr || !o->isSeriesLike()) return label;
  return parenthesizeIfCompound(label) + "(-" + std::to_string(k) + ")";
}

}  // namespace

std::vector<std::string> SysHandler::sampleLines() const {
  std::vector<std::string> lines;
  if (systemSample == nullptr) return lines;
  lines.push_back("Sample: " + std::string(systemSample->describeForOutput(false, vstring(), true).view()));
  lines.push_back("Included observations: " + std::to_string(includedObservations));
  return lines;
}

// Recomputes the residuals and spreads them over the page: out[k][t] is the residual of equation k
// at page observation t, and NA where the equation has none. The group, matrix, series and
// diagnostics code below starts from this result, so it shares the same page positions and missing
// marks. False comes with an error pending; a failure in computeResiduals() is read from the
// thread error.
bool SysHandler::residualColumns(std::vector<std::vector<double>>& out) {
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  if (page == nullptr || equations.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  computeResiduals(false, true);
  if (threadErrorPending()) return false;
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  const int32_t rows = page->obsCount();
  out.assign(static_cast<size_t>(m), std::vector<double>(static_cast<size_t>(rows), NA));
  for (int32_t k = 0; k < m; ++k) {
    const sample& own = *equations[static_cast<size_t>(k)].estimationSample;
    for (int32_t j = 0; j < T; ++j) {
      const int32_t t = systemObservations[static_cast<size_t>(j)];
      // residuals holds one run of T values per equation: with T = 3, equation 1 at j = 2 reads
      // element 5. The equation's own sample is asked as well, because the System's observations
      // can include dates that this equation leaves out; those stay NA.
      if (t < rows && own.isIncluded(t))
        out[static_cast<size_t>(k)][static_cast<size_t>(t)] = residuals[static_cast<size_t>(k) * T + j];
    }
  }
  return true;
}

namespace {

// The factor of the System's residual covariance for the record's kind;
// false with the error pending. Ordinary residuals need none.
bool prepareStandardizer(const System& system, const MakeResidOptions* options, ResidualStandardizer& out) {
  // Returning true with out untouched leaves it in its initial ordinary state, where apply() does
  // nothing. Callers can therefore go on without a separate path for ordinary residuals.
  if (options == nullptr || options->ordinary != 0) return true;
  // An ARCH System standardises by each observation's conditional
  // covariance instead (SysHandler::archStandardizedResiduals).
  if (system.method == sysmethod::kARCH) return true;
  if (system.residCovariance == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  return out.prepare(options->kind(), *system.residCovariance);
}

}  // namespace

// Works in three stages: raw residuals by page observation, then standardised values if the
// options ask for them, then the series that receive them. Output names are dealt with only after
// the values are ready, so a failed computation ends before any named series is asked for. A
// System with no equations gives null without setting an error, so a null result alone does not
// prove that one is pending.
std::unique_ptr<series_list> SysHandler::makeResidualGroup(const std::string* names,
                                                           const MakeResidOptions* options) {
  if (threadErrorPending() || equations.empty()) return nullptr;
  std::vector<std::vector<double>> columns;
  if (!residualColumns(columns)) return nullptr;
  ResidualStandardizer standardizer;
  if (!prepareStandardizer(system, options, standardizer)) return nullptr;
  const int32_t m = equationCount();
  const bool conditional = options != nullptr && options->ordinary == 0 && system.method == sysmethod::kARCH;
  if (conditional) {
    std::vector<double> z;
    if (!archStandardizedResiduals(options->kind(), z)) return nullptr;
    // The raw residuals are wiped first so that an observation without a conditional value shows
    // NA, not a raw residual among standardised ones. z is ordered by observation, then equation,
    // the reverse of residuals: with m = 2, observation 3 of equation 1 is z[7].
    for (auto& column : columns) std::fill(column.begin(), column.end(), NA);
    for (int32_t j = 0; j < observationCount(); ++j) {
      const int32_t t = systemObservations[static_cast<size_t>(j)];
      for (int32_t k = 0; k < m; ++k)
        if (static_cast<size_t>(t) < columns[static_cast<size_t>(k)].size())
          columns[static_cast<size_t>(k)][static_cast<size_t>(t)] = z[static_cast<size_t>(j) * m + k];
    }
  } else if (options != nullptr && options->ordinary == 0) {
    std::vector<double> u(static_cast<size_t>(m));
    for (int32_t t = systemSample->firstObservation(); t <= systemSample->lastObservation(); ++t) {
      if (t < 0 || static_cast<size_t>(t) >= columns[0].size()) continue;
      bool complete = true;
      for (int32_t k = 0; k < m; ++k) {
        u[static_cast<size_t>(k)] = columns[static_cast<size_t>(k)][static_cast<size_t>(t)];
        complete = complete && !isNA(u[static_cast<size_t>(k)]);
      }
      if (!complete) continue;
      standardizer.apply(u);
      for (int32_t k = 0; k < m; ++k)
        columns[static_cast<size_t>(k)][static_cast<size_t>(t)] = u[static_cast<size_t>(k)];
    }
  }
  Page* page = currentPage();
  auto group = std::make_unique<series_list>(m + 1);
  if (options == nullptr || options->forMake == 0) {
    // Series without names are enough when the residuals are only to be analysed. Named ones need
    // forMake, which setKind() and initForLagTest() turn off.
    group->addEmptySeries(m);
  } else {
    std::string base;
    options->baseNameText(base);
    const std::vector<std::string> given =
        names != nullptr ? wordsOf(asciiUpperOutsideQuotes(*names)) : std::vector<std::string>();
    for (int32_t k = 0; k < m && !threadErrorPending(); ++k) {
      // Given names are taken by position, and an equation past the end of the list gets a name
      // derived from the base. With m = 3 and the names "e1 e2", the third series is named by
      // uniqueNameFor(); a fourth given name would be ignored.
      const std::string name = static_cast<size_t>(k) < given.size()
                                   ? given[static_cast<size_t>(k)]
                                   : std::string(page->uniqueNameFor(vstring(base.c_str()), false).view());
      // A name held by another kind of object is not overwritten.
      if (series::forNumericOutput(vstring(name.c_str()), errorcode::kAlreadyExists) == nullptr) return nullptr;
      (void)group->addSpecList(vstring(name.c_str()), false, true, 0, false, false);
    }
  }
  // The result of addSpecList() is not looked at, so the member count is the check that each
  // equation got its series. The fill below pairs member k with equation k and depends on it.
  if (threadErrorPending() || group->count() != m) return nullptr;
  for (int32_t k = 0; k < m; ++k) {
    auto* target = dynamic_cast<series*>(group->memberAt(k));
    if (target == nullptr) continue;
    const std::vector<double>& values = columns[static_cast<size_t>(k)];
    for (int32_t t = 0; t < target->obsCount(); ++t)
      target->elements()[t] = static_cast<size_t>(t) < values.size() ? values[static_cast<size_t>(t)] : NA;
    target->touch();
  }
  return group;
}

// Packs each equation's included residuals to the front of its row: out[c * m + k] is the c-th
// included residual of equation k, counting from 0, and columns is the longest such run. With four
// System observations, of which equation 1 uses two, equation 0 fills columns 0 to 3 and equation
// 1 fills 0 and 1, with NA after them. A column stands for a single date only when the equations
// share a sample. The buffer keeps room for T columns, so read only the first `columns`.
bool SysHandler::residualMatrix(std::vector<double>& out, int32_t& columns, const MakeResidOptions* options) {
  columns = 0;
  std::vector<std::vector<double>> byPage;
  if (!residualColumns(byPage)) return false;
  ResidualStandardizer standardizer;
  if (!prepareStandardizer(system, options, standardizer)) return false;
  const int32_t m = equationCount();
  const auto T = static_cast<int32_t>(systemObservations.size());
  out.assign(static_cast<size_t>(m) * T, NA);
  for (int32_t k = 0; k < m; ++k) {
    int32_t c = 0;
    for (const int32_t t : systemObservations) {
      const double x = byPage[static_cast<size_t>(k)][static_cast<size_t>(t)];
      if (!equations[static_cast<size_t>(k)].estimationSample->isIncluded(t)) continue;
      out[static_cast<size_t>(c) * m + k] = x;
      ++c;
    }
    columns = std::max(columns, c);
  }
  if (options != nullptr && options->ordinary == 0 && system.method == sysmethod::kARCH) {
    // Every included observation of the (balanced) sample, in order.
    std::vector<double> z;
    if (!archStandardizedResiduals(options->kind(), z)) return false;
    const int32_t filled = std::min(columns, observationCount());
    for (int32_t c = 0; c < filled; ++c)
      for (int32_t k = 0; k < m; ++k) out[static_cast<size_t>(c) * m + k] = z[static_cast<size_t>(c) * m + k];
    return !threadErrorPending();
  }
  if (options != nullptr && options->ordinary == 0)
    for (int32_t c = 0; c < columns; ++c)
      standardizer.apply(std::span<double>(out.data() + static_cast<size_t>(c) * m, static_cast<size_t>(m)));
  return true;
}

// The new series go after the members already in the group, so equation k is member first + k: in
// a group that had two, equation 1 is member 3. The count has to be read before addEmptySeries(),
// or the offset is lost. Nothing is returned, so a caller learns of a failure from the pending
// error.
void SysHandler::fillResidualSeries(series_list& group, bool squared) {
  std::vector<std::vector<double>> columns;
  if (!residualColumns(columns)) return;
  const int32_t first = group.count();
  group.addEmptySeries(equationCount());
  if (threadErrorPending()) return;
  for (int32_t k = 0; k < equationCount(); ++k) {
    auto* target = dynamic_cast<series*>(group.memberAt(first + k));
    if (target == nullptr) continue;
    const std::vector<double>& values = columns[static_cast<size_t>(k)];
    for (int32_t t = 0; t < target->obsCount(); ++t) {
      const double x = static_cast<size_t>(t) < values.size() ? values[static_cast<size_t>(t)] : NA;
      // NA is passed through unsquared so that it stays recognisable as missing.
      target->elements()[t] = squared && !isNA(x) ? x * x : x;
    }
  }
}

namespace {

// The residuals over the system sample as a T x n matrix for the
// diagnostics, standardised as the kind asks.
std::unique_ptr<multivariateDiagnostics> diagnosticsOf(SysHandler& h, const MakeResidOptions* options) {
  // Gathers the values one date at a time, since standardising needs the full row across
  // equations, then stores them equation by equation as u[i * T + r]. With T = 100, equation 1 at
  // row 5 goes to u[105].
  std::vector<std::vector<double>> columns;
  if (!h.residualColumns(columns)) return nullptr;
  ResidualStandardizer standardizer;
  if (!prepareStandardizer(h.system, options, standardizer)) return nullptr;
  const int32_t n = h.equationCount();
  const auto T = static_cast<int32_t>(h.systemObservations.size());
  std::vector<double> u(static_cast<size_t>(T) * n, NA);
  std::vector<double> row(static_cast<size_t>(n));
  for (int32_t r = 0; r < T; ++r) {
    const int32_t t = h.systemObservations[static_cast<size_t>(r)];
    for (int32_t i = 0; i < n; ++i)
      row[static_cast<size_t>(i)] = columns[static_cast<size_t>(i)][static_cast<size_t>(t)];
    if (options != nullptr && options->ordinary == 0) standardizer.apply(row);
    for (int32_t i = 0; i < n; ++i) u[static_cast<size_t>(i) * T + r] = row[static_cast<size_t>(i)];
  }
  auto d = std::make_unique<multivariateDiagnostics>(u, T, n);
  if (!d->ok()) {
    // An error already raised is kept; the general one is set only when the diagnostics object
    // failed without raising its own. Callers can therefore take a null result to mean that an
    // error is pending.
    if (!threadErrorPending()) threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  return d;
}

// Whether some equation reads a dependent variable at a lag.
bool hasLaggedEndogenous(const SysHandler& h) {
  // Series are compared by object, not by name, and across the whole System, so an equation that
  // reads another equation's dependent at lag -1 counts too. The first series of each dependent
  // form is the one recorded, and a form without series is passed over.
  std::vector<const void*> dependents;
  for (const SysEquation& e : h.equations)
    if (e.dependentForm != nullptr && e.dependentForm->seriesList().count() > 0)
      dependents.push_back(e.dependentForm->seriesList().memberAt(0).object);
  for (const SysEquation& e : h.equations) {
    if (e.fittedForm == nullptr) continue;
    const auto& list = e.fittedForm->seriesList();
    for (int32_t k = 0; k < list.count(); ++k) {
      const auto& member = list.memberAt(k);
      if (member.lag < 0 &&
          std::find(dependents.begin(), dependents.end(), member.object) != dependents.end())
        return true;
    }
  }
  return false;
}

}  // namespace

viewObject* SysHandler::portmanteauTable(int32_t h, int32_t p, const std::string& name,
                                         const MakeResidOptions& options) {
  if (threadErrorPending()) return nullptr;
  const std::unique_ptr<multivariateDiagnostics> d = diagnosticsOf(*this, &options);
  if (d == nullptr) return nullptr;
  std::vector<double> q;
  if (!d->qStats(h, q)) return nullptr;
  if (!name.empty() && !vartest::nameIsFree(name)) return nullptr;
  const std::string title = "System Residual Portmanteau Tests for Autocorrelations";
  auto table = newTable(6, h + 50, 80, title);
  if (table == nullptr) return nullptr;
  table->setColumnWidth(1, 120);
  table->setColumnWidth(3, 120);
  const int32_t n = equationCount();
  int32_t R = 0;
  put(*table, 0, R++, title);
  put(*table, 0, R++, "Null Hypothesis: no residual autocorrelations up to lag h");
  if (options.ordinary == 0)
    put(*table, 0, R++, "Orthogonalization: " + kindName(options.kind(), system.method == sysmethod::kARCH));
  R = vartest::putHeader(*table, R, sampleLines());
  const char* heading[6] = {"Lags", "Q-Stat", "Prob.", "Adj Q-Stat", "Prob.", "df"};
  for (int32_t c = 0; c < 6; ++c) put(*table, c, R, heading[c], c == 0 ? 0 : 2);
  ++R;
  table->showRow(R++);
  // q holds the h plain statistics followed by the h adjusted ones, so with h = 4 lag 2 reads q[1]
  // and q[5].
  for (int32_t j = 1; j <= h; ++j, ++R) {
    const double stat = q[static_cast<size_t>(j - 1)];
    const double adjusted = q[static_cast<size_t>(h + j - 1)];
    put(*table, 0, R, std::to_string(j));
    putNumber(*table, 1, R, stat, -9.0);
    putNumber(*table, 3, R, adjusted, -9.0);
    // Up to lag p the degrees of freedom n * n * (j - p) would be zero or negative, so no
    // probability is defined. With n = 2 and p = 1, lag 1 shows NA* and lag 3 has 4 * 2 = 8.
    if (j <= p) {
      for (const int32_t c : {2, 4, 5}) put(*table, c, R, "NA*", 2);
      continue;
    }
    const double df = static_cast<double>(n) * n * (j - p);
    putNumber(*table, 2, R, chiSquareUpperTail(stat, df), 6.4);
    putNumber(*table, 4, R, chiSquareUpperTail(adjusted, df), 6.4);
    put(*table, 5, R, std::to_string(static_cast<int64_t>(df)), 2);
  }
  table->showRow(R++);
  put(*table, 0, R++, "*The test is valid only for lags larger than the System lag order.");
  put(*table, 0, R++, "df is degrees of freedom for (approximate) chi-square distribution");
  if (hasLaggedEndogenous(*this))
    put(*table, 0, R++, "*df and Prob. may not be valid for models with lagged endogenous variables");
  if (R < table->rows()) table->hideRowsFrom(R);
  // The matrix is stored once the table stands, so that a failure leaves neither.
  if (threadErrorPending()) return nullptr;
  if (!name.empty() && !vartest::placeMatrix(system, name, q, h, 2, ".qstats(" + std::to_string(h) + ")"))
    return nullptr;
  return table.release();
}

viewObject* SysHandler::crossCorrelationTable(int32_t p, int32_t ordering, const std::string& name,
                                              int32_t kindCode) {
  if (threadErrorPending()) return nullptr;
  MakeResidOptions options;
  // kindCode follows setKind(), where 0 means Cholesky. A value from kind() must not be passed
  // here: the two numberings agree only at 2, the correlation.
  options.setKind(kindCode);
  const std::unique_ptr<multivariateDiagnostics> d = diagnosticsOf(*this, &options);
  if (d == nullptr) return nullptr;
  const bool byVariable = ordering == 1;
  std::vector<double> r;
  if (!d->crossCorrelations(p, byVariable, r)) return nullptr;
  const int32_t n = equationCount();
  const int32_t rows = n * (p + 1);
  const std::string title = "System Residual Cross-Correlations";
  auto table = newTable(n + 1, (n + 1) * (p + 1) + 20, 150, title);
  if (table == nullptr) return nullptr;
  table->setColumnWidth(0, 190);
  const bool components = system.method == sysmethod::kARCH && options.ordinary == 0;
  int32_t R = 0;
  put(*table, 0, R++, title);
  if (components) put(*table, 0, R++, "Orthogonalization: " + kindName(options.kind(), true));
  put(*table, 0, R++, std::string("Ordered by ") + (byVariable ? "variables" : "lags"));
  R = vartest::putHeader(*table, R, sampleLines());
  std::vector<std::string> labels = wordsOf(system.equationNames);
  // The list is brought to exactly n entries, padded with empty text or cut, because the loops
  // below index it by equation.
  labels.resize(static_cast<size_t>(n));
  if (components)
    for (int32_t i = 0; i < n; ++i) labels[static_cast<size_t>(i)] = "Comp" + std::to_string(i + 1);
  for (int32_t b = 0; b < n; ++b) put(*table, b + 1, R, labels[static_cast<size_t>(b)], 2);
  ++R;
  table->showRow(R++);
  const int32_t outer = byVariable ? n : p + 1;
  const int32_t inner = byVariable ? p + 1 : n;
  for (int32_t o = 0; o < outer; ++o) {
    for (int32_t i = 0; i < inner; ++i, ++R) {
      const int32_t a = byVariable ? o : i;
      const int32_t k = byVariable ? i : o;
      // The correlations are stored by column, and the row depends on the ordering asked of
      // crossCorrelations(). With n = 2 and p = 3, variable 1 at lag 2 is row 1 * 4 + 2 = 6 by
      // variable and row 2 * 2 + 1 = 5 by lag. Either way it equals o * inner + i, so the table
      // and the stored matrix keep the same row order.
      const int32_t row = byVariable ? a * (p + 1) + k : k * n + a;
      put(*table, 0, R, laggedLabel(labels[static_cast<size_t>(a)], k, components));
      for (int32_t b = 0; b < n; ++b)
        putNumber(*table, b + 1, R, r[static_cast<size_t>(b) * rows + row], -9.0);
    }
    table->showRow(R++);
  }
  if (p > 0) {
    // The standard error is 1/sqrt(T), so 100 observations give 0.1. It applies to positive lags,
    // hence no line when p is 0.
    const auto T = static_cast<double>(includedObservations);
    put(*table, 0, R++, "Asymptotic standard error (lag>0): " + vartest::digits(1.0 / std::sqrt(T), -9));
  }
  if (R < table->rows()) table->hideRowsFrom(R);
  if (threadErrorPending()) return nullptr;
  if (!name.empty() && !vartest::placeMatrix(system, name, r, rows, n,
                                             ".correl(" + std::to_string(p) + (byVariable ? ",V)" : ",L)")))
    return nullptr;
  return table.release();
}

viewObject* SysHandler::crossCorrelationGraph(int32_t p, int32_t kindCode) {
  if (threadErrorPending()) return nullptr;
  const VarCorrelogramGraphBuilder builder = installedVarCorrelogramGraphBuilder();
  if (builder == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  MakeResidOptions options;
  options.setKind(kindCode);
  const std::unique_ptr<multivariateDiagnostics> d = diagnosticsOf(*this, &options);
  if (d == nullptr) return nullptr;
  VarCorrelogramGraphRequest request;
  const int32_t n = equationCount();
  request.names = wordsOf(system.equationNames);
  request.names.resize(static_cast<size_t>(n));
  if (system.method == sysmethod::kARCH && options.ordinary == 0)
    for (int32_t i = 0; i < n; ++i) request.names[static_cast<size_t>(i)] = "Comp" + std::to_string(i + 1);
  request.lags = p;
  request.observations = d->observations();
  if (!d->crossCorrelations(p, false, request.correlations)) return nullptr;
  viewObject* drawn = builder(request);
  // The builder may return an object and still leave an error, so the object is freed here; on
  // success it passes to the caller.
  if (threadErrorPending()) {
    delete drawn;
    return nullptr;
  }
  return drawn;
}

viewObject* SysHandler::normalityTable(const std::string& name, int32_t cholesky, int32_t correlation,
                                       int32_t covariance, int32_t structural) {
  (void)structural;
  if (threadErrorPending()) return nullptr;
  // The diagnostics orthogonalise the raw residuals themselves with the
  // factor of their own (centred) covariance; standardising them first by
  // the System's covariance would apply the factor twice.
  const std::unique_ptr<multivariateDiagnostics> d = diagnosticsOf(*this, nullptr);
  if (d == nullptr) return nullptr;
  // Correlation outranks covariance if both are set, and Cholesky is what remains, so the cholesky
  // argument has no influence.
  const int32_t kind = correlation != 0  ? residkind::kSqrtCorrelation
                       : covariance != 0 ? residkind::kSqrtCovariance
                                         : residkind::kCholesky;
  (void)cholesky;
  std::vector<double> stats;
  // Cholesky goes through normalityWithFactor() with an empty factor, and the two symmetric square
  // roots go through normalityFromMoments(), where true selects the covariance form and false the
  // correlation form.
  const bool ok = kind == residkind::kCholesky
                      ? d->normalityWithFactor({}, stats)
                      : d->normalityFromMoments(kind == residkind::kSqrtCovariance, stats);
  if (!ok) return nullptr;
  const int32_t n = equationCount();
  const int32_t rows = n + 1;
  const char* suffix = kind == residkind::kSqrtCorrelation  ? "(factor=cor)"
                       : kind == residkind::kSqrtCovariance ? "(factor=cov)"
                                                            : "(factor=chol)";
  // stats is stored by column with n + 1 rows: for n = 2, at(2, 1) reads stats[5]. placeMatrix()
  // gets the same array with 4 columns, so both uses depend on this layout.
  auto at = [&](int32_t r, int32_t c) { return stats[static_cast<size_t>(c) * rows + r]; };
  const std::string title = "System Residual Normality Tests";
  auto table = newTable(5, 3 * n + 68, 120, title);
  if (table == nullptr) return nullptr;
  int32_t R = 0;
  put(*table, 0, R++, title);
  put(*table, 0, R++, "Orthogonalization: " + kindName(kind, false));
  put(*table, 0, R++, "Null Hypothesis: residuals are multivariate normal");
  R = vartest::putHeader(*table, R, sampleLines());
  ++R;
  R = vartest::putNormalityBlocks(*table, R, n, at, kind == residkind::kSqrtCovariance, true);
  if (R < table->rows()) table->hideRowsFrom(R);
  if (threadErrorPending()) return nullptr;
  if (!name.empty()) {
    Matrix* placed = nullptr;
    if (!vartest::placeMatrix(system, name, stats, rows, 4, std::string(".jbera") + suffix, &placed))
      return nullptr;
    // An untitled System's result says only which test made it.
    if (!system.hasName() || asciiUpperCopy(system.name()) == "UNTITLED")
      placed->setDescriptionLabel(vstring((std::string("Created by jbera") + suffix).c_str()));
  }
  return table.release();
}

}  // namespace tamrix
