// Recursive least squares (Brown, Durbin and Evans 1975; Harvey 1990): the
// first estimate from the leading rows that give a full-rank design, then
// one Givens update of the triangular factor per observation. The views
// read the recursive residuals, their cumulated sums and sums of squares,
// the Chow forecast tests they make, and the recursive coefficients.

#include "estimation/eqtests/recursive_least_squares.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>

#include "data/series/series.h"
#include "estimation/diagnostics/diagnostic_tables.h"
#include "estimation/eqtests/chow_forecast.h"
#include "estimation/eqtests/test_regression.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/stored_series.h"
#include "lang/command/command_processor.h"
#include "matrix/decompositions/rotation_updates.h"
#include "matrix/factorisations/triangular_solves.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/page.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Brown, Durbin and Evans' 5 per cent constant of the CUSUM lines.
constexpr double kCusumConstant = 0.948;
// Probabilities of the forecast tests are drawn where below this.
constexpr double kShownProbability = 0.15;
// A diagonal of the factor this small against its column's norm is a
// rank deficiency of the leading rows.
constexpr double kRecursiveRankTolerance = 1e-9;

RecursiveGraphBuilder& graphBuilder() {
  static RecursiveGraphBuilder builder = nullptr;
  return builder;
}

// The factor R of order k, row by row in packed storage, with its
// right-hand side z = Q'y.
class Factor {
 public:
  explicit Factor(int32_t k) : k_(k), r_(static_cast<size_t>(k) * (k + 1) / 2, 0.0), z_(static_cast<size_t>(k), 0.0) {}
  double at(int32_t i, int32_t j) const { return r_[static_cast<size_t>(i * k_ + j - i * (i + 1) / 2)]; }
  // R' as the packed lower factor the matrix engine's solves take.
  SymmMatrix factor() const { return SymmMatrix::overData(const_cast<double*>(r_.data()), k_); }
  void add(std::vector<double>& x, double y) {
    SymmMatrix r = SymmMatrix::overData(r_.data(), k_);
    DblVector z = DblVector::overData(z_.data(), k_);
    double rho = y;
    givensAddRow(r, DblVector::overData(x.data(), k_), 1.0, &z, &rho);
  }
  // Solves R b = z. R is kept as the packed lower L = R' the row updates
  // work on, so R b = z is L'b = z and R'v = x is L v = x.
  std::vector<double> solution() const {
    std::vector<double> b = z_;
    DblVector view = DblVector::overData(b.data(), k_);
    solveLowerTransposedPackedLeading(view, factor(), k_);
    return b;
  }
  // x'(R'R)^-1 x, as |v|^2 with R'v = x.
  double leverage(const std::vector<double>& x) const {
    std::vector<double> v(x.begin(), x.begin() + k_);
    DblVector view = DblVector::overData(v.data(), k_);
    solveLowerPackedLeading(view, factor(), k_);
    double sum = 0.0;
    for (const double e : v) sum += e * e;
    return sum;
  }
  // The diagonal of (R'R)^-1: the squared row norms of R^-1.
  std::vector<double> inverseDiagonal() const {
    std::vector<double> d(static_cast<size_t>(k_), 0.0);
    std::vector<double> column(static_cast<size_t>(k_));
    for (int32_t c = 0; c < k_; ++c) {
      // Column c of R^-1: R u = e_c, zero below row c, so the leading
      // (c + 1) x (c + 1) part of R solves it.
      std::fill(column.begin(), column.end(), 0.0);
      column[static_cast<size_t>(c)] = 1.0;
      DblVector view = DblVector::overData(column.data(), k_);
      solveLowerTransposedPackedLeading(view, factor(), c + 1);
      for (int32_t i = 0; i <= c; ++i) d[static_cast<size_t>(i)] += column[static_cast<size_t>(i)] * column[static_cast<size_t>(i)];
    }
    return d;
  }
  bool fullRank(const std::vector<double>& columnSquares) const {
    for (int32_t i = 0; i < k_; ++i) {
      const double norm = std::sqrt(columnSquares[static_cast<size_t>(i)]);
      if (!(norm > 0.0) || !(std::fabs(at(i, i)) > kRecursiveRankTolerance * norm)) return false;
    }
    return true;
  }

 private:
  int32_t k_;
  std::vector<double> r_;
  std::vector<double> z_;
};

std::vector<double> rowOf(const std::vector<std::vector<double>>& regressors, int32_t r) {
  std::vector<double> x(regressors.size());
  for (size_t j = 0; j < regressors.size(); ++j) x[j] = regressors[j][static_cast<size_t>(r)];
  return x;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  for (size_t j = 0; j < a.size(); ++j) s += a[j] * b[j];
  return s;
}

void recordCoefficients(const Factor& factor, double ssr, int32_t rows, int32_t r, RecursiveEstimates& out) {
  const std::vector<double> b = factor.solution();
  const std::vector<double> d = factor.inverseDiagonal();
  const int32_t df = rows - out.k;
  for (int32_t j = 0; j < out.k; ++j) {
    out.coefficients[static_cast<size_t>(j)][static_cast<size_t>(r)] = b[static_cast<size_t>(j)];
    out.standardErrors[static_cast<size_t>(j)][static_cast<size_t>(r)] =
        df > 0 ? std::sqrt(ssr / df * d[static_cast<size_t>(j)]) : NA;
  }
}

}  // namespace

bool recursiveLeastSquares(const std::vector<std::vector<double>>& regressors, const std::vector<double>& dependent,
                           RecursiveEstimates& out) {
  out = RecursiveEstimates();
  out.k = static_cast<int32_t>(regressors.size());
  out.n = static_cast<int32_t>(dependent.size());
  const int32_t k = out.k;
  const int32_t n = out.n;
  if (k < 1 || n <= k + 1) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  const auto rows = static_cast<size_t>(n);
  out.residuals.assign(rows, NA);
  out.priorSe.assign(rows, NA);
  out.priorSsr.assign(rows, NA);
  out.coefficients.assign(static_cast<size_t>(k), std::vector<double>(rows, NA));
  out.standardErrors.assign(static_cast<size_t>(k), std::vector<double>(rows, NA));
  Factor factor(k);
  std::vector<double> columnSquares(static_cast<size_t>(k), 0.0);
  bool full = false;
  double ssr = 0.0;
  for (int32_t r = 0; r < n; ++r) {
    std::vector<double> x = rowOf(regressors, r);
    const double y = dependent[static_cast<size_t>(r)];
    if (full) {
      const std::vector<double> b = factor.solution();
      const double w = (y - dot(x, b)) / std::sqrt(1.0 + factor.leverage(x));
      const int32_t df = r - k;
      out.residuals[static_cast<size_t>(r)] = w;
      out.priorSsr[static_cast<size_t>(r)] = ssr;
      out.priorSe[static_cast<size_t>(r)] = df > 0 ? std::sqrt(ssr / df) : NA;
      ssr += w * w;
    }
    for (int32_t j = 0; j < k; ++j) columnSquares[static_cast<size_t>(j)] += x[static_cast<size_t>(j)] * x[static_cast<size_t>(j)];
    factor.add(x, y);
    if (!full && factor.fullRank(columnSquares)) {
      full = true;
      out.first = r + 1;
      // The first block's own residuals: none when it has k rows.
      const std::vector<double> b = factor.solution();
      for (int32_t i = 0; i <= r; ++i) {
        const double e = dependent[static_cast<size_t>(i)] - dot(rowOf(regressors, i), b);
        ssr += e * e;
      }
    }
    if (full) recordCoefficients(factor, ssr, r + 1, r, out);
  }
  if (!full || out.first > n - 2) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  out.ssr = ssr;
  const std::vector<double> b = factor.solution();
  out.fullResiduals.resize(rows);
  for (int32_t r = 0; r < n; ++r)
    out.fullResiduals[static_cast<size_t>(r)] = dependent[static_cast<size_t>(r)] - dot(rowOf(regressors, r), b);
  return true;
}

double cusumOfSquaresCritical(int32_t m) {
  // Edgerton and Wells (1994), the 2.5 per cent point of each side.
  const double h = 0.5 * m - 1.0;
  if (!(h > 0.0)) return NA;
  return 1.3581015 / std::sqrt(h) - 0.6701218 / h - 0.8858694 / (h * std::sqrt(h));
}

RecursiveGraphBuilder installRecursiveGraphBuilder(RecursiveGraphBuilder builder) {
  const RecursiveGraphBuilder previous = graphBuilder();
  graphBuilder() = builder;
  return previous;
}

namespace {

struct Letters {
  bool residuals = false;
  bool cusum = false;
  bool squares = false;
  bool oneStep = false;
  bool nStep = false;
  bool coefficients = false;
  bool save = false;
  // A view letter was given.
  bool chosen = false;
};

bool readLetters(std::span<const vstring> options, Letters& letters) {
  bool any = false;
  for (const vstring& option : options) {
    // PROMPT is every command's, read by the processor.
    if (isSameOptionName(optionParts(option.view()).name, "PROMPT")) continue;
    for (const char c : std::string(option.view())) {
      switch (textchars::asciiUpper(c)) {
        case 'R': letters.residuals = any = true; break;
        case 'C': letters.cusum = any = true; break;
        case 'Q': letters.squares = any = true; break;
        case 'O': letters.oneStep = any = true; break;
        case 'N': letters.nStep = any = true; break;
        case 'V': letters.coefficients = any = true; break;
        case 'S': letters.save = true; break;
        case ' ': break;
        default:
          // A word with another letter is no letter word of RLS.
          threadErrorSetWithTexts(errorcode::kUnrecognizedOption, option, vstring("RLS"));
          return false;
      }
    }
  }
  letters.chosen = any;
  if (!any) letters.residuals = true;
  return true;
}

// The dialog's choice into the letters and the coefficient list; false
// after Cancel, with the silent stop pending.
bool askLetters(const Equation& equation, Letters& letters, std::string& coefficientList) {
  ui::DialogRequest request;
  request.templateName = rlsdlg::kTemplate;
  std::string names;
  for (const std::string& name : equation.coefficientNames()) names += (names.empty() ? "" : " ") + name;
  request.values.setNumber(rlsdlg::kOutput, 0);
  request.values.setNumber(rlsdlg::kSave, 0);
  request.values.setText(rlsdlg::kCoefficients, names);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) {
    threadErrorSet(errorcode::kSilentStop);
    return false;
  }
  const int32_t choice = std::clamp(answer.values.number(rlsdlg::kOutput, 0), 0, rlsdlg::kOutputCount - 1);
  Letters chosen;
  const std::array<vstring, 1> word{vstring(std::string(1, rlsdlg::kLetters[choice]).c_str())};
  (void)readLetters(word, chosen);
  chosen.save = answer.values.number(rlsdlg::kSave, 0) != 0;
  letters = chosen;
  coefficientList = choice == rlsdlg::kCoefficientsChoice ? answer.values.text(rlsdlg::kCoefficients) : "";
  return true;
}

// A saved series: its name made from the text shown, "R_" first.
struct SavedSeries {
  std::string name;
  std::vector<double> values;
  std::string history;
};


// "C(2)" as a series name's tail: its letters and digits.
std::string nameTail(const std::string& coefficient) {
  std::string tail;
  for (const char c : coefficient)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') tail += textchars::asciiUpper(c);
  return tail;
}

std::string bandText() { return std::string(1, static_cast<char>(177)) + " 2 S.E."; }

class ViewBuilder {
 public:
  ViewBuilder(const TestRows& rows, const RecursiveEstimates& rls) : rows_(rows), rls_(rls) {}

  std::vector<RecursiveGraphPanel> panels;
  std::vector<SavedSeries> saved;

  void residualPanel(bool keep) {
    std::vector<double> upper(rls_.residuals.size(), NA);
    std::vector<double> lower(upper.size(), NA);
    for (size_t r = 0; r < upper.size(); ++r) {
      const double se = rls_.priorSe[r];
      if (isNA(se)) continue;
      upper[r] = 2.0 * se;
      lower[r] = -2.0 * se;
    }
    RecursiveGraphPanel panel;
    panel.lines.push_back(spread(rls_.residuals));
    panel.legends.emplace_back("Recursive Residuals");
    panel.bands.emplace_back(spread(upper), spread(lower));
    panel.bandLegend = bandText();
    panels.push_back(std::move(panel));
    if (keep) {
      save("R_RES", rls_.residuals, "Recursive residuals");
      save("R_RESSE", rls_.priorSe, "Standard errors of recursive residuals");
    }
  }

  void cusumPanel(bool keep) {
    const int32_t m = rls_.n - rls_.first;
    const double s = std::sqrt(rls_.ssr / (rls_.n - rls_.k));
    std::vector<double> path(rls_.residuals.size(), NA);
    std::vector<double> upper(path.size(), NA);
    std::vector<double> lower(path.size(), NA);
    double sum = 0.0;
    for (int32_t r = rls_.first; r < rls_.n; ++r) {
      sum += rls_.residuals[static_cast<size_t>(r)] / s;
      const int32_t j = r - rls_.first + 1;
      const double line = kCusumConstant * (std::sqrt(static_cast<double>(m)) + 2.0 * j / std::sqrt(static_cast<double>(m)));
      path[static_cast<size_t>(r)] = sum;
      upper[static_cast<size_t>(r)] = line;
      lower[static_cast<size_t>(r)] = -line;
    }
    RecursiveGraphPanel panel;
    panel.lines.push_back(spread(path));
    panel.legends.emplace_back("CUSUM");
    panel.bands.emplace_back(spread(upper), spread(lower));
    panel.bandLegend = "5% Significance";
    panels.push_back(std::move(panel));
    if (keep) save("R_CUSUM", path, "CUSUM of recursive residuals");
  }

  void squaresPanel(bool keep) {
    const int32_t m = rls_.n - rls_.first;
    const double c0 = cusumOfSquaresCritical(m);
    const double total = rls_.ssr - firstSsr();
    std::vector<double> path(rls_.residuals.size(), NA);
    std::vector<double> upper(path.size(), NA);
    std::vector<double> lower(path.size(), NA);
    double sum = 0.0;
    for (int32_t r = rls_.first; r < rls_.n; ++r) {
      const double w = rls_.residuals[static_cast<size_t>(r)];
      sum += w * w;
      const double centre = static_cast<double>(r - rls_.first + 1) / m;
      path[static_cast<size_t>(r)] = total > 0.0 ? sum / total : NA;
      upper[static_cast<size_t>(r)] = isNA(c0) ? NA : centre + c0;
      lower[static_cast<size_t>(r)] = isNA(c0) ? NA : centre - c0;
    }
    RecursiveGraphPanel panel;
    panel.lines.push_back(spread(path));
    panel.legends.emplace_back("CUSUM of Squares");
    panel.bands.emplace_back(spread(upper), spread(lower));
    panel.bandLegend = "5% Significance";
    panels.push_back(std::move(panel));
    if (keep) save("R_CUSUMSQ", path, "CUSUM of squares of recursive residuals");
  }

  // The forecast tests from each row on: of that row alone (one-step) or
  // of it and every later row (N-step), against the rows before it.
  void forecastPanels(bool nStep, bool keep) {
    residualPanel(keep);
    std::vector<double> probability(rls_.residuals.size(), NA);
    std::vector<double> shown(probability.size(), NA);
    for (int32_t r = rls_.first; r < rls_.n; ++r) {
      const double before = rls_.priorSsr[static_cast<size_t>(r)];
      const double w = rls_.residuals[static_cast<size_t>(r)];
      const double p = nStep ? chowForecastStatistics(before, r, rls_.ssr, rls_.n, rls_.k).fProbability
                             : chowForecastStatistics(before, r, before + w * w, r + 1, rls_.k).fProbability;
      probability[static_cast<size_t>(r)] = p;
      if (!isNA(p) && p < kShownProbability) shown[static_cast<size_t>(r)] = p;
    }
    RecursiveGraphPanel panel;
    panel.lines.push_back(spread(shown));
    panel.legends.emplace_back(nStep ? "N-Step Probability" : "One-Step Probability");
    panel.points = true;
    panels.push_back(std::move(panel));
    if (keep) {
      save(nStep ? "R_NSTEP" : "R_ONESTEP", probability,
           nStep ? "N-step forecast test probabilities" : "One-step forecast test probabilities");
    }
  }

  void coefficientPanels(const std::vector<int32_t>& which, const std::vector<std::string>& names, bool keep) {
    for (const int32_t j : which) {
      const std::vector<double>& b = rls_.coefficients[static_cast<size_t>(j)];
      const std::vector<double>& se = rls_.standardErrors[static_cast<size_t>(j)];
      std::vector<double> upper(b.size(), NA);
      std::vector<double> lower(b.size(), NA);
      for (size_t r = 0; r < b.size(); ++r) {
        if (isNA(se[r])) continue;
        upper[r] = b[r] + 2.0 * se[r];
        lower[r] = b[r] - 2.0 * se[r];
      }
      const std::string& name = names[static_cast<size_t>(j)];
      RecursiveGraphPanel panel;
      panel.lines.push_back(spread(b));
      panel.legends.push_back("Recursive " + name + " Estimates");
      panel.bands.emplace_back(spread(upper), spread(lower));
      panel.bandLegend = bandText();
      panels.push_back(std::move(panel));
      if (keep) {
        save("R_" + nameTail(name), b, "Recursive estimates of " + name);
        save("R_" + nameTail(name) + "SE", se, "Standard errors of recursive estimates of " + name);
      }
    }
  }

 private:
  std::vector<double> spread(const std::vector<double>& byRow) const { return rows_.byObservation(byRow); }
  void save(const std::string& name, const std::vector<double>& byRow, const std::string& history) {
    for (const SavedSeries& s : saved)
      if (s.name == name) return;
    saved.push_back({name, spread(byRow), history});
  }
  // The residual sum of squares of the first estimate.
  double firstSsr() const {
    double sum = 0.0;
    for (int32_t r = rls_.first; r < rls_.n; ++r) sum += rls_.residuals[static_cast<size_t>(r)] * rls_.residuals[static_cast<size_t>(r)];
    return rls_.ssr - sum;
  }

  const TestRows& rows_;
  const RecursiveEstimates& rls_;
};

// The coefficients the V list names (all without one), by index; error
// 1912 naming one the equation lacks.
bool coefficientsNamed(const std::string& list, const std::vector<std::string>& names, std::vector<int32_t>& which) {
  const std::vector<std::string> words = testWords(list);
  if (words.empty()) {
    for (size_t j = 0; j < names.size(); ++j) which.push_back(static_cast<int32_t>(j));
    return true;
  }
  for (const std::string& word : words) {
    const std::string wanted = asciiUpperCopy(word);
    const auto at = std::find(names.begin(), names.end(), wanted);
    if (at == names.end()) {
      threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                              vstring(("\"" + wanted + "\"").c_str()));
      return false;
    }
    which.push_back(static_cast<int32_t>(at - names.begin()));
  }
  return true;
}

// Whether the specification is linear in its coefficients: as the
// expression reads them, and with the rows' fit by the recursion matching
// the equation's residuals (a specification such as C(1) + C(2)*EXP(C(3)*X)
// lies in the span of its own derivatives, so the fit alone cannot tell it
// at a converged estimate).
bool isLinearFit(const TestRows& rows, const RecursiveEstimates& rls) {
  if (!rows.linearInCoefficients) return false;
  double scale = 1.0;
  for (const double y : rows.dependent) scale = std::max(scale, std::fabs(y));
  for (size_t r = 0; r < rows.residuals.size(); ++r)
    if (!(std::fabs(rls.fullResiduals[r] - rows.residuals[r]) <= 1e-7 * scale)) return false;
  return true;
}

}  // namespace

viewObject* recursiveLeastSquaresTest(const SpecificationTestCall& call) {
  Equation& equation = *call.equation;
  if (!isTestableEquation(equation, {method::kLeastSquares, method::kStepls})) return nullptr;
  if (diagtable::hasArmaTerms(equation)) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  Letters letters;
  if (!readLetters(call.options, letters)) return nullptr;
  std::string coefficientList = call.arguments;
  if (!letters.chosen && trimmedText(coefficientList, BlankSet::kSpaceTabLine).empty() &&
      interactivePromptAllowed(nullptr) && ui::canAskUser() &&
      !askLetters(equation, letters, coefficientList))
    return nullptr;
  TestRows rows;
  if (!collectTestRows(equation, false, rows)) return nullptr;
  for (const double y : rows.dependent) {
    if (isNA(y)) {
      threadErrorSet(errorcode::kNotForMethod);
      return nullptr;
    }
  }
  RecursiveEstimates rls;
  if (!recursiveLeastSquares(rows.regressors, rows.dependent, rls)) return nullptr;
  if (!isLinearFit(rows, rls)) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  std::vector<std::string> names = equation.coefficientNames();
  names.resize(static_cast<size_t>(rls.k));
  std::vector<int32_t> which;
  if (letters.coefficients && !coefficientsNamed(coefficientList, names, which)) return nullptr;

  ViewBuilder view(rows, rls);
  if (letters.residuals) view.residualPanel(letters.save);
  if (letters.cusum) view.cusumPanel(letters.save);
  if (letters.squares) view.squaresPanel(letters.save);
  if (letters.oneStep) view.forecastPanels(false, letters.save);
  if (letters.nStep) view.forecastPanels(true, letters.save);
  if (letters.coefficients) view.coefficientPanels(which, names, letters.save);
  // Every name is checked before any series is written.
  Page* page = currentPage();
  for (const SavedSeries& s : view.saved) {
    nobject* existing = page != nullptr ? page->findObject(vstring(s.name.c_str()), 0, false) : nullptr;
    threadErrorClear();
    if (existing != nullptr && dynamic_cast<series*>(existing) == nullptr) {
      threadErrorSetWithTexts(errorcode::kAlreadyExists, vstring(s.name.c_str()), vstring());
      return nullptr;
    }
  }
  for (const SavedSeries& s : view.saved)
    if (!storeEquationSeries(s.name, s.values, errorcode::kAlreadyExists, &equation, s.history)) return nullptr;

  if (graphBuilder() == nullptr) {
    refuseNotYetImplemented("RLS graph");
    return nullptr;
  }
  // The graph covers the estimation sample.
  if (page == nullptr) return nullptr;
  sample graphSample(page, -1, nullptr);
  graphSample.setFromText(vstring(equation.sampleText().c_str()), 0, false);
  if (threadErrorPending()) return nullptr;
  RecursiveGraphRequest request;
  request.graphSample = &graphSample;
  request.panels = std::move(view.panels);
  return graphBuilder()(request);
}

}  // namespace tamrix
