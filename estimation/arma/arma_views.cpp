/*
 * Turns an estimated equation's ARMA terms into one of four displays: inverse roots, correlogram,
 * impulse responses or spectrum. A view request enters through armaViewEntry and showArmaViews,
 * which loads the estimated coefficients, lets ArmaViewSettings read the options or ask the user,
 * and calls one builder. The builders take lag polynomials from the handler's ARMA structure,
 * compute with the numerics functions, save a matrix if a name was given, and then return a graph
 * or a table. Graphs depend on a builder installed beforehand. The coefficients are put back after
 * the view is built.
 */
#include "estimation/arma/arma_views.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/views/view_entries.h"
#include "estimation/arma/arma_numerics.h"
#include "estimation/eqtests/coefficient_restrictions.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/store_matrix.h"
#include "lang/rpn/arma_terms.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "stats/filters/correlogram_lags.h"

namespace tamrix {
namespace {

constexpr int32_t kLeft = 0;
constexpr int32_t kRight = 2;
constexpr int32_t kCentre = 4;
// The plus-minus sign of code page 1252.
constexpr char kPlusMinus = '\xB1';
// Number of grid points from 0 to pi, both included, so the step is pi / 299. It also fixes the
// row count of the saved matrix and the table.
constexpr int32_t kSpectrumPoints = 300;

// Takes the column before the row, in the order of the table's own calls; number() does the same.
void put(Table& table, int32_t c, int32_t r, const std::string& s, int32_t justification = kLeft) {
  table.isValidCell(c, r, false);
  table.setText(c, r, vstring(s.c_str()), static_cast<uint32_t>(justification));
}

void number(Table& table, int32_t c, int32_t r, double x, double format) {
  table.isValidCell(c, r, false);
  table.setNumberJustified(c, r, x, format, kRight);
}

// Uses up one row and advances the counter itself, so callers must not step past it again.
void rule(Table& table, int32_t& counter) {
  table.isValidCell(0, counter, false);
  table.showRow(counter);
  ++counter;
}

std::string digits(double x, int32_t code) {
  // Missing and non-finite values share the text NA, so the formatter below sees only finite
  // numbers.
  if (isNA(x) || !std::isfinite(x)) return "NA";
  vstring s;
  s.assignNumberDigits(x, code);
  std::string out(s.view());
  // Leading blanks from the number format are cut off so that the text can follow a sign or a
  // plus-minus mark directly.
  const auto first = out.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first);
}

// Title, specification and the estimation header lines.
void writeViewHeader(Table& table, int32_t& counter, const std::string& title, EqHandler& handler) {
  // The counter is passed by reference and ends at the first row free for the view's own content.
  // The handler must have an estimation sample; the builders test that before coming here.
  put(table, 0, counter++, title);
  appendWrappedText(table, counter, vstring(("Specification: " + handler.equation().specificationText()).c_str()));
  ++counter;
  // The sample as estimated: its text tightened to the observations used.
  (void)handler.estimationSample()->reportAdjustedSample(nullptr, false);
  SampleResultHeader header(*handler.estimationSample(), false);
  writeEstimationHeader(table, header, counter, false);
}

void finishTable(Table& table, int32_t counter) {
  // Builders size their tables with spare rows because the header's length varies; the rows left
  // over are hidden here, so this must come after the last write.
  if (counter < table.rows()) table.hideRowsFrom(counter);
}

// The whole item is upper-cased, values included, so options match in either case and a save name
// ends up in capitals.
std::string upperOption(const vstring& option) { return asciiUpperCopy(trimmedText(option.view(), BlankSet::kSpaceTab)); }

// Returns the code -9 so that the parser can report and leave in one statement. The item is passed
// as the user typed it.
int32_t failOption(const vstring& item) {
  threadErrorSetWithTexts(errorcode::kUnrecognizedOption, item, vstring("ARMA"));
  return -9;
}

// The name must be free or name a matrix object that may be changed.
bool checkMatrixSaveName(const std::string& name) {
  // No name means that nothing will be saved, which passes the check.
  if (name.empty()) return true;
  Page* page = currentPage();
  if (page == nullptr) return true;
  nobject* existing = page->findObject(vstring(name.c_str()), 0, false);
  // Clears an error the lookup may have left, since a name that is not found is a good outcome
  // here and must not look like a failure later.
  threadErrorClear();
  if (existing == nullptr) return true;
  if (existing->typeCode() != typecode::kMatrix) {
    threadErrorSetWithTexts(kDifferentTypeError, vstring(name.c_str()), vstring());
    return false;
  }
  return true;
}

std::unique_ptr<Matrix> matrixOf(int32_t rows, int32_t columns, const std::vector<double>& byRow) {
  // The matrix constructor and elementAddress take columns first, while byRow runs row by row.
  // With 3 columns the cell in row 2, column 1 is read from index 7. byRow must hold rows *
  // columns values.
  auto m = std::make_unique<Matrix>(columns, rows, true);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) *m->elementAddress(c, r) = byRow[static_cast<size_t>(r) * columns + c];
  return m;
}

bool save(const ArmaViewSettings& settings, const std::string& name, int32_t rows, int32_t columns,
          const std::vector<double>& byRow, EqHandler& handler, const char* what) {
  // An empty name counts as success, so builders can call this without testing whether a save was
  // requested.
  if (name.empty()) return true;
  const std::unique_ptr<Matrix> m = matrixOf(rows, columns, byRow);
  const std::string remark = std::string(what) + " of " +
                             (handler.equation().hasName() ? std::string(handler.equation().name()) : "equation");
  (void)settings;
  // Only a null result together with a pending error stops the view; a null result without an
  // error lets it go on.
  return storeMatrixAs(vstring(name.c_str()), *m, vstring(remark.c_str()), handler.estimationSample()->text(true)) !=
             nullptr ||
         !threadErrorPending();
}

ArmaGraphBuilder& armaGraphBuilder() {
  // A local static is initialised on first use, so installing a builder does not depend on the
  // order in which other static objects are set up.
  static ArmaGraphBuilder builder = nullptr;
  return builder;
}

// The graph display from the installed builder; error 400 without one.
viewObject* armaGraph(const ArmaGraphRequest& request, const char* view) {
  const ArmaGraphBuilder builder = armaGraphBuilder();
  if (builder == nullptr) {
    refuseNotYetImplemented(std::string("ARMA(TYPE=") + view + ", GRAPH)");
    return nullptr;
  }
  viewObject* graph = builder(request);
  // The builder may return an object and still leave an error. The object belongs to this function
  // at that point, so it is deleted instead of being handed on; deleting null is harmless.
  if (threadErrorPending()) {
    delete graph;
    return nullptr;
  }
  return graph;
}

// One block of the roots table.
void writeArmaRootsTable(Table& table, int32_t& counter, const ArmaRootMatrix& roots, bool ar) {
  // Leaving early on no roots also protects the reads of modulus[0] further down.
  if (roots.rows() == 0) return;
  put(table, 0, counter, std::string(ar ? "AR " : "MA ") + "Root(s)");
  put(table, 1, counter, "Modulus", kRight);
  put(table, 2, counter, "Cycle", kRight);
  ++counter;
  rule(table, counter);
  for (int32_t i = 0; i < roots.rows(); ++i) {
    const double re = roots.re[static_cast<size_t>(i)];
    const double im = roots.im[static_cast<size_t>(i)];
    std::string text = " " + digits(re, -9);
    // A complex pair is written once, as real part, plus-minus and the absolute imaginary part;
    // the sign of the member listed first therefore does not matter.
    if (im != 0.0) text += std::string(" ") + kPlusMinus + digits(std::fabs(im), -9) + "i";
    put(table, 0, counter, text);
    number(table, 1, counter, roots.modulus[static_cast<size_t>(i)], -9.0);
    // The cycle length is 2 pi over the root's angle. A root 0.5 + 0.5i has angle pi/4 and a cycle
    // of 8 periods, and -0.5 has angle pi and a cycle of 2. A positive real root has angle 0, so
    // its cell stays empty.
    const double angle = std::atan2(im, re);
    if (angle != 0.0) number(table, 2, counter, 2.0 * std::numbers::pi / std::fabs(angle), -9.0);
    ++counter;
    // The conjugate that follows a complex root is not listed.
    if (im != 0.0 && i + 1 < roots.rows() && roots.im[static_cast<size_t>(i) + 1] == -im) ++i;
  }
  rule(table, counter);
  const char* word = ar ? "stationary." : "invertible.";
  // The first root has the largest modulus, so it alone decides the verdict for the block.
  if (roots.modulus[0] > 1.0) {
    put(table, 0, counter++, " Warning: At least one root outside the unit circle.");
    put(table, 0, counter++, std::string(" ARMA model is not ") + word);
  } else {
    put(table, 0, counter++, " No root lies outside the unit circle.");
    put(table, 0, counter++, std::string(" ARMA model is ") + word);
  }
}

// The coefficient expression of each lag 1..n of a lag polynomial.
void armaCoefficientTexts(const std::vector<int32_t>& lags, const std::vector<std::string>& names,
                          const std::vector<int32_t>& seasonalLags, const std::vector<std::string>& seasonalNames,
                          std::vector<std::string>& texts, bool ar) {
  // The signs follow the storage of the polynomials: AR entries are the negated coefficients, MA
  // entries the coefficients themselves.
  const std::string sign = ar ? "-" : "+";
  // Text is appended because a regular and a seasonal term may share a lag; their coefficients
  // then add up in one expression.
  for (size_t j = 0; j < lags.size(); ++j) texts[static_cast<size_t>(lags[j])] += sign + names[j];
  for (size_t k = 0; k < seasonalLags.size(); ++k)
    texts[static_cast<size_t>(seasonalLags[k])] += sign + seasonalNames[k];
  // Products of the regular and seasonal factors. AR lag 1 named C(2) and seasonal lag 4 named
  // C(3) give -C(2) at lag 1, -C(3) at lag 4 and +C(2)*C(3) at lag 5. The product is positive for
  // AR as well, as two minus signs cancel. The caller's texts must reach the sum of the largest
  // lags.
  for (size_t j = 0; j < lags.size(); ++j)
    for (size_t k = 0; k < seasonalLags.size(); ++k)
      texts[static_cast<size_t>(lags[j] + seasonalLags[k])] += "+" + names[j] + "*" + seasonalNames[k];
}

// The delta-method covariance of the lag-polynomial entries a_1..a_p,
// m_1..m_q (p + q square, row-major).
bool polynomialCoefficientCovariance(const ARMAstruct& arma, EqHandler& handler, std::vector<double>& v) {
  const EqEstimates& estimates = *handler.equation().estimates();
  const int32_t r = handler.regressionCount();
  const int32_t count = handler.armaCoefficientCount();
  // A list specification's ARMA terms are the coefficients after its
  // regressors; an explicit equation names its own.
  std::vector<std::string> cellNames;
  for (int32_t j = 0; j < count; ++j) {
    const std::string& text = arma.coefficientList()[static_cast<size_t>(j)].text;
    // Coefficients are numbered from 1 and the regressors come first: with 2 regressors the first
    // ARMA coefficient is C(3). An explicit equation may use other names, so its own texts are
    // taken.
    cellNames.push_back(handler.isExpressionSpecification() ? text : "C(" + std::to_string(r + j + 1) + ")");
  }
  std::vector<std::string> names;
  std::vector<int32_t> positions;
  for (int32_t j = 0; j < count; ++j) {
    // One coefficient can stand in several terms. It enters the covariance block once, at its
    // first position; repeated names would duplicate rows and columns of the block.
    if (std::find(names.begin(), names.end(), cellNames[static_cast<size_t>(j)]) != names.end()) continue;
    names.push_back(cellNames[static_cast<size_t>(j)]);
    positions.push_back(r + j);
  }
  const auto m = static_cast<int32_t>(names.size());
  std::vector<double> block(static_cast<size_t>(m) * m);
  for (int32_t a = 0; a < m; ++a)
    for (int32_t b = 0; b < m; ++b)
      block[static_cast<size_t>(a) * m + b] = estimates.covariance(positions[static_cast<size_t>(a)], positions[static_cast<size_t>(b)]);
  // The terms by kind, in the order of the coefficient list.
  std::vector<int32_t> arLags, sarLags, maLags, smaLags;
  std::vector<std::string> arNames, sarNames, maNames, smaNames;
  int32_t j = 0;
  // Terms and coefficient names advance together, so the two lists must be in the same order; the
  // kind only decides which lag and name lists receive the pair.
  for (const ARMAstruct::Term& term : arma.terms()) {
    const std::string& name = cellNames[static_cast<size_t>(std::min(j, count - 1))];
    ++j;
    switch (term.kind) {
      case ARMAstruct::Kind::kAR: arLags.push_back(term.order), arNames.push_back(name); break;
      case ARMAstruct::Kind::kSAR: sarLags.push_back(term.order), sarNames.push_back(name); break;
      case ARMAstruct::Kind::kMA: maLags.push_back(term.order), maNames.push_back(name); break;
      case ARMAstruct::Kind::kSMA: smaLags.push_back(term.order), smaNames.push_back(name); break;
    }
  }
  const int32_t p = arma.largestArLag();
  const int32_t q = arma.largestMaLag();
  // Index l belongs to lag l, hence the extra element; index 0 stays unused because the leading 1
  // has no uncertainty.
  std::vector<std::string> arTexts(static_cast<size_t>(p) + 1);
  std::vector<std::string> maTexts(static_cast<size_t>(q) + 1);
  armaCoefficientTexts(arLags, arNames, sarLags, sarNames, arTexts, true);
  armaCoefficientTexts(maLags, maNames, smaLags, smaNames, maTexts, false);
  std::string list;
  // A lag without a term is written as 0, which keeps its place in the list. AR lags 1 and 3 with
  // coefficients C(2) and C(3) give "-C(2),0,-C(3)", so the covariance keeps p + q rows in the
  // order that impulseResponseCovariance expects.
  auto add = [&](const std::string& text) { list += (list.empty() ? "" : ",") + (text.empty() ? "0" : text); };
  for (int32_t l = 1; l <= p; ++l) add(arTexts[static_cast<size_t>(l)]);
  for (int32_t l = 1; l <= q; ++l) add(maTexts[static_cast<size_t>(l)]);
  CoefficientFunctions out;
  // The listed expressions are treated as functions of the named coefficients, whose covariances
  // are in block; block and names must therefore have the same order.
  if (coefficientFunctionCovariance(list, block, names, out) != 0) return false;
  v = out.covariance;
  return !threadErrorPending();
}

// The structural residuals by observation over the estimation sample.
bool structuralResiduals(EqHandler& handler, std::vector<double>& u) {
  const sample& smpl = *handler.estimationSample();
  // The array reaches to the last sample observation so that it can be indexed by observation
  // number; entries not written remain NA.
  u.assign(static_cast<size_t>(smpl.lastObservation()) + 1, NA);
  (void)handler.computeResidualsSSR(u.data());
  return !threadErrorPending();
}

}  // namespace

// NA marks both values as not given yet; parseOptions puts the standard error in place of a
// missing impulse.
ArmaViewSettings::ArmaViewSettings() : impulse(NA), standardError(NA) {}

bool ArmaViewSettings::runDialog(const sample& estimation) {
  using namespace armadialog;
  // A default is filled in before the dialog opens so that the edit field shows a usable number.
  // It depends on the view type selected at that moment: a lag count derived from the sample for
  // the correlogram, 24 otherwise.
  if (horizon <= 0) horizon = type == 1 ? correlogramDefaultLagsForCount(estimation.includedCount()) : 24;
  ui::DialogRequest request;
  request.templateName = kTemplate;
  request.values.setText(kViewList, kEntries);
  request.values.setNumber(kViewList, type);
  request.values.setText(kHorizonEdit, std::to_string(horizon));
  request.values.setNumber(kGraph, display);
  request.values.setText(kImpulseEdit, "1.0");
  request.values.setNumber(kOneStandardDeviation, 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // A cancelled dialog changes nothing except a horizon that was not positive before.
  if (answer.button != ui::kAnswerOk) return false;
  type = answer.values.number(kViewList, type);
  horizon = static_cast<int32_t>(std::strtol(answer.values.text(kHorizonEdit).c_str(), nullptr, 10));
  display = answer.values.number(kGraph, display) == 1 ? 1 : 0;
  // The dialog value is 0 when one standard deviation is selected, so the flag is its inverse.
  oneStandardDeviation = answer.values.number(kOneStandardDeviation, 0) == 0 ? 1 : 0;
  impulse = NA;
  if (oneStandardDeviation == 0) {
    const std::string text = answer.values.text(kImpulseEdit);
    const char* end = nullptr;
    const double x = scanCNumber(text.c_str(), &end);
    // The number is accepted only if the scan used up the whole text: "1.5" gives 1.5, while
    // "1.5x" and an empty field leave NA.
    if (!text.empty() && end != nullptr && *end == '\0') impulse = x;
  }
  return true;
}

int32_t ArmaViewSettings::parseOptions(std::span<const vstring> options, double se, const sample& estimation,
                                       bool hasArma) {
  // -1 ends the request without raising an error, while -9 goes with a pending one. A cancelled
  // dialog also answers -1.
  if (!hasArma) return -1;
  standardError = se;
  bool prompt = false;
  // Options beyond the first 20 are not read.
  const size_t count = std::min<size_t>(options.size(), 20);
  for (size_t i = 0; i < count; ++i) {
    const std::string item = upperOption(options[i]);
    if (item.empty()) continue;
    const size_t equals = item.find('=');
    // Items without an equals sign are switches; everything else is split at the first equals sign
    // into a name and a value.
    if (equals == std::string::npos) {
      if (item == "GRAPH" || item == "G") {
        display = 0;
      } else if (item == "TABLE" || item == "T") {
        display = 1;
      } else if (item == "PROMPT") {
        prompt = true;
      } else {
        return failOption(options[i]);
      }
      continue;
    }
    // Both halves are trimmed again, so "type = acf" is read as TYPE and ACF.
    const std::string name = trimmedText(item.substr(0, equals), BlankSet::kSpaceTab);
    const std::string value = trimmedText(item.substr(equals + 1), BlankSet::kSpaceTab);
    if (name == "TYPE") {
      if (value == "ROOT" || value == "ROOTS") {
        type = 0;
      } else if (value == "ACF") {
        type = 1;
      } else if (value == "IMP") {
        type = 2;
      } else if (value == "FREQ") {
        type = 3;
      } else {
        return failOption(options[i]);
      }
    } else if (name == "SAVE") {
      saveName = value;
    } else if (name == "HRZ") {
      // Text that does not start with a number gives 0 here; the range checks after the loop deal
      // with it.
      horizon = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
    } else if (name == "IMP") {
      const char* end = nullptr;
      const double x = scanCNumber(value.c_str(), &end);
      const bool isNumber = !value.empty() && end != nullptr && *end == '\0' && std::isfinite(x);
      // IMP with a finite number fixes the size of the shock, so IMP=2 sets impulse to 2. With
      // other text the shock is one standard error. This is separate from TYPE=IMP, which selects
      // the view.
      oneStandardDeviation = isNumber ? 0 : 1;
      impulse = isNumber ? x : NA;
    } else {
      return failOption(options[i]);
    }
  }
  // Prompting is allowed outside programs or with PROMPT (the option list
  // may hold fewer than the command's slots, so it is read here).
  if ((!commandProcessorState().programRunning || prompt) && ui::canAskUser()) {
    // The dialog comes after the options, so it opens with their values and its answers replace
    // them. It must also precede the range checks, which then cover both sources.
    if (!runDialog(estimation)) return -1;
  }
  if (type == 1) {
    // At least two observations more than lags.
    horizon = std::max(std::min(estimation.includedCount() - 2, horizon), 1);
    // With 50 observations a request for 60 lags is cut to 48. With 3 observations the limit falls
    // to 1, which is refused as too few observations.
    if (horizon <= 1) {
      threadErrorSet(errorcode::kInsufficientObservations);
      return -9;
    }
  } else if (horizon <= 0) {
    horizon = 24;
  }
  // After this line impulse is the size of the shock in either case, so the impulse view
  // multiplies by it without asking where it came from.
  if (oneStandardDeviation != 0 || isNA(impulse)) impulse = standardError;
  // The roots view saves up to two matrices, so both derived names are checked. Checking here
  // refuses a name held by another type of object before the view is computed.
  const bool ok = type == 0 && !saveName.empty()
                      ? checkMatrixSaveName(saveName + "_AR") && checkMatrixSaveName(saveName + "_MA")
                      : checkMatrixSaveName(saveName);
  return ok ? 0 : -9;
}

viewObject* buildArmaRootsView(EqHandler& handler, const ArmaViewSettings& settings) {
  // The ARMA structure must exist; showArmaViews tests for it before calling a builder.
  ARMAstruct& arma = *handler.armaStructure();
  if (handler.estimationSample() == nullptr) return nullptr;
  std::vector<double> ar;
  std::vector<double> ma;
  arma.lagPolynomials(ar, ma);
  const auto p = static_cast<int32_t>(ar.size()) - 1;
  const auto q = static_cast<int32_t>(ma.size()) - 1;
  ArmaRootMatrix arRoots;
  ArmaRootMatrix maRoots;
  // A polynomial of degree 0 is skipped and its root set stays empty, which later leaves out its
  // matrix and its table block.
  if (p > 0 && !companionRoots(ar, arRoots)) return nullptr;
  if (q > 0 && !companionRoots(ma, maRoots)) return nullptr;
  // Lays the roots out row by row as real part, imaginary part and modulus, the three columns that
  // the save below announces.
  auto rowsOf = [](const ArmaRootMatrix& m) {
    std::vector<double> cells;
    for (int32_t i = 0; i < m.rows(); ++i) {
      cells.push_back(m.re[static_cast<size_t>(i)]);
      cells.push_back(m.im[static_cast<size_t>(i)]);
      cells.push_back(m.modulus[static_cast<size_t>(i)]);
    }
    return cells;
  };
  // Saving comes before the choice of display, so a graph and a table store the same matrices, and
  // a failed save ends the view.
  if (!settings.saveName.empty()) {
    if (p > 0 && !save(settings, settings.saveName + "_AR", p, 3, rowsOf(arRoots), handler, "AR roots")) return nullptr;
    if (q > 0 && !save(settings, settings.saveName + "_MA", q, 3, rowsOf(maRoots), handler, "MA roots")) return nullptr;
  }
  if (settings.display == 0) {
    auto pairsOf = [](const ArmaRootMatrix& m) {
      std::vector<double> pairs;
      for (int32_t i = 0; i < m.rows(); ++i) {
        pairs.push_back(m.re[static_cast<size_t>(i)]);
        pairs.push_back(m.im[static_cast<size_t>(i)]);
      }
      return pairs;
    };
    const std::vector<double> arPairs = pairsOf(arRoots);
    const std::vector<double> maPairs = pairsOf(maRoots);
    ArmaGraphRequest request;
    request.type = 0;
    request.arRoots = arPairs;
    request.maRoots = maPairs;
    return armaGraph(request, "ROOTS");
  }
  auto table = std::make_unique<DenseTable>();
  // Each root needs at most one row, which makes p + q; the other 32 are room for the header,
  // titles, lines and verdicts.
  table->constructSized(3, p + q + 32, 120, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 200);
  int32_t counter = 0;
  writeViewHeader(*table, counter, "Inverse Roots of AR/MA Polynomial(s)", handler);
  if (p > 0) writeArmaRootsTable(*table, counter, arRoots, true);
  if (p > 0 && q > 0) rule(*table, counter);
  if (q > 0) writeArmaRootsTable(*table, counter, maRoots, false);
  finishTable(*table, counter);
  // On success the caller takes over the table. If an error is pending, the unique_ptr still owns
  // it and frees it on return.
  return threadErrorPending() ? nullptr : table.release();
}

viewObject* buildArmaCorrelogramView(EqHandler& handler, const ArmaViewSettings& settings) {
  if (threadErrorPending() || handler.estimationSample() == nullptr || settings.standardError < 0.0) return nullptr;
  ARMAstruct& arma = *handler.armaStructure();
  const int32_t K = settings.horizon;
  std::vector<double> ar;
  std::vector<double> ma;
  arma.lagPolynomials(ar, ma);
  // Lags 0 to K make K + 1 rows in every column.
  const auto rows = static_cast<size_t>(K) + 1;
  std::vector<double> actual(rows, NA), model(rows, NA), actualPartial(rows, NA), modelPartial(rows, NA);
  const int32_t stationary = isStationaryByCompanion(ar);
  if (stationary < 0) return nullptr;
  // Theoretical autocovariances exist only for a stationary process. Otherwise both model columns
  // stay NA, and the view still shows the actual ones with a warning.
  if (stationary == 1) {
    if (!armaAutocovariances(ar, ma, settings.standardError * settings.standardError, model)) return nullptr;
    // The divisor is copied first because the loop turns model[0] itself into 1; dividing by the
    // element directly would leave the later lags unscaled.
    const double g0 = model[0];
    for (double& g : model) g /= g0;
    partialAutocorrelations(model, modelPartial);
  }
  std::vector<double> u;
  if (!structuralResiduals(handler, u)) return nullptr;
  // The actual side uses the structural residuals, before the ARMA terms are taken out, as the
  // model describes exactly that series. The call fails when they have no variation, so the
  // division by c0 below is not by zero.
  if (sampleAutocovariances(u.data(), *handler.estimationSample(), actual) != 0) return nullptr;
  const double c0 = actual[0];
  for (double& c : actual) c /= c0;
  partialAutocorrelations(actual, actualPartial);
  std::vector<double> byRow;
  // Four values per lag: actual and model autocorrelation, then actual and model partial
  // autocorrelation. The matrix and the graph share this order.
  for (size_t k = 0; k < rows; ++k) {
    byRow.push_back(actual[k]);
    byRow.push_back(model[k]);
    byRow.push_back(actualPartial[k]);
    byRow.push_back(modelPartial[k]);
  }
  if (!save(settings, settings.saveName, K + 1, 4, byRow, handler, "ARMA correlogram")) return nullptr;
  if (settings.display == 0) {
    ArmaGraphRequest request;
    request.type = 1;
    request.values = byRow;
    request.rows = K + 1;
    request.columns = 4;
    request.stationary = stationary == 1;
    return armaGraph(request, "ACF");
  }
  auto table = std::make_unique<DenseTable>();
  // Eight columns form two blocks of lag, actual, model and difference; the lag columns 0 and 4
  // are made narrower. Rows are K + 1 lags plus 20 for header, titles and lines.
  table->constructSized(8, K + 21, 85, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 32);
  table->setColumnWidth(4, 32);
  int32_t counter = 0;
  writeViewHeader(*table, counter, "Actual and ARMA Model Correlogram", handler);
  if (stationary == 0) put(*table, 0, counter++, "Warning: estimated ARMA model is NOT stationary");
  rule(*table, counter);
  put(*table, 1, counter, "Autocorrelation");
  put(*table, 5, counter, "Partial Autocorrelation");
  ++counter;
  const char* titles[] = {"Actual", "Model", "Difference"};
  for (int32_t i = 0; i < 3; ++i) {
    put(*table, 1 + i, counter, titles[i], kRight);
    put(*table, 5 + i, counter, titles[i], kRight);
  }
  ++counter;
  rule(*table, counter);
  for (int32_t k = 0; k <= K; ++k) {
    const auto i = static_cast<size_t>(k);
    number(*table, 0, counter, k, 9.0);
    number(*table, 4, counter, k, 9.0);
    const double values[] = {actual[i], model[i], actual[i] - model[i],
                             actualPartial[i], modelPartial[i], actualPartial[i] - modelPartial[i]};
    // The first three values fill the left block and the last three the right one, so the order of
    // the array above must match the titles.
    for (int32_t c = 0; c < 3; ++c) {
      number(*table, 1 + c, counter, values[c], 6.3);
      number(*table, 5 + c, counter, values[3 + c], 6.3);
    }
    ++counter;
  }
  rule(*table, counter);
  finishTable(*table, counter);
  return threadErrorPending() ? nullptr : table.release();
}

viewObject* buildArmaImpulseView(EqHandler& handler, const ArmaViewSettings& settings) {
  if (threadErrorPending() || handler.estimationSample() == nullptr || settings.standardError < 0.0) return nullptr;
  ARMAstruct& arma = *handler.armaStructure();
  const int32_t K = settings.horizon;
  std::vector<double> ar;
  std::vector<double> ma;
  arma.lagPolynomials(ar, ma);
  std::vector<double> v;
  // The covariance must refer to the polynomial entries, not to the estimated coefficients,
  // because seasonal products make one entry depend on several coefficients.
  if (!polynomialCoefficientCovariance(arma, handler, v)) return nullptr;
  // Responses are computed for a nonstationary model too; the test only governs the warning, the
  // long-run row and the flag given to the graph.
  const int32_t stationary = isStationaryByCompanion(ar);
  if (stationary < 0) return nullptr;
  const auto rows = static_cast<size_t>(K) + 1;
  std::vector<double> psi(rows);
  armaImpulseWeights(ar, ma, psi);
  std::vector<double> c;
  impulseResponseCovariance(ar, ma, psi, v, c);
  std::vector<double> accumulated;
  std::vector<double> accumulatedCovariance;
  double longRun = NA;
  double longRunVariance = NA;
  // Needs the weights and their covariance from the two calls above, so the order of the three
  // calls is fixed.
  accumulatedResponses(ar, ma, psi, v, c, accumulated, accumulatedCovariance, longRun, longRunVariance);
  // The shock: one S.E. of the regression, whose own uncertainty enters
  // through 1/(2n), or the size the user gave.
  const double s = settings.impulse;
  const double n = handler.observationCount();
  const bool sigma = settings.oneStandardDeviation != 0;
  std::vector<double> byRow;
  for (size_t i = 0; i < rows; ++i) {
    // Only the diagonals are used, that is the variance of each response and of each accumulated
    // response.
    const double ci = c[i * rows + i];
    const double ai = accumulatedCovariance[i * rows + i];
    // An estimated shock s has variance s^2/(2n), which adds psi^2 s^2/(2n) to the variance of s *
    // psi. With s = 2, psi = 0.5, ci = 0.01 and n = 50 this is 4 * (0.01 + 0.0025) = 0.05, a
    // standard error of about 0.224. A size set by the user is a constant and adds nothing.
    const double responseVariance = sigma ? s * s * (ci + psi[i] * psi[i] / (2.0 * n)) : s * s * ci;
    const double accumulatedVariance =
        sigma ? s * s * (ai + accumulated[i] * accumulated[i] / (2.0 * n)) : s * s * ai;
    byRow.push_back(s * psi[i]);
    byRow.push_back(std::sqrt(responseVariance));
    byRow.push_back(s * accumulated[i]);
    byRow.push_back(std::sqrt(accumulatedVariance));
  }
  // The long-run response gets the same scaling and the same extra variance term as the
  // accumulated responses, whose limit it is for a stationary model.
  const double lr = s * longRun;
  const double lrSe =
      std::sqrt(sigma ? s * s * (longRunVariance + longRun * longRun / (2.0 * n)) : s * s * longRunVariance);
  if (!save(settings, settings.saveName, K + 1, 4, byRow, handler, "ARMA impulse response")) return nullptr;
  if (settings.display == 0) {
    ArmaGraphRequest request;
    request.type = 2;
    request.values = byRow;
    request.rows = K + 1;
    request.columns = 4;
    request.stationary = stationary == 1;
    request.longRun = lr;
    return armaGraph(request, "IMP");
  }
  auto table = std::make_unique<DenseTable>();
  table->constructSized(5, K + 21, 120, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 60);
  int32_t counter = 0;
  writeViewHeader(*table, counter, "ARMA Impulse Response", handler);
  if (stationary == 0) put(*table, 0, counter++, "Warning: estimated ARMA model is NOT stationary");
  rule(*table, counter);
  const char* titles[] = {"Period", "Response", "Std.Err.", "Accumulated", "Std.Err."};
  for (int32_t i = 0; i < 5; ++i) put(*table, i, counter, titles[i], i == 0 ? kLeft : kRight);
  ++counter;
  rule(*table, counter);
  for (size_t k = 0; k < rows; ++k) {
    // Periods count from 1 while the weights count from lag 0, so period 1 shows the immediate
    // response s * psi_0, which equals the shock.
    number(*table, 0, counter, static_cast<double>(k + 1), 9.0);
    for (int32_t col = 0; col < 4; ++col) number(*table, col + 1, counter, byRow[k * 4 + col], col % 2 == 0 ? -9.0 : -8.0);
    ++counter;
  }
  rule(*table, counter);
  // The accumulated responses settle at a finite value only when the model is stationary, so the
  // long-run row is left out otherwise.
  if (stationary == 1) {
    put(*table, 0, counter, "LR");
    number(*table, 1, counter, 0.0, -9.0);
    number(*table, 2, counter, 0.0, -8.0);
    number(*table, 3, counter, lr, -9.0);
    number(*table, 4, counter, lrSe, -8.0);
    ++counter;
    rule(*table, counter);
  }
  finishTable(*table, counter);
  return threadErrorPending() ? nullptr : table.release();
}

viewObject* buildArmaSpectrumView(EqHandler& handler, const ArmaViewSettings& settings) {
  if (threadErrorPending() || handler.estimationSample() == nullptr) return nullptr;
  ARMAstruct& arma = *handler.armaStructure();
  std::vector<double> ar;
  std::vector<double> ma;
  arma.lagPolynomials(ar, ma);
  // The density needs the innovation variance, while the settings carry the standard error.
  const double s2 = settings.standardError * settings.standardError;
  std::vector<double> spectrum(kSpectrumPoints);
  std::vector<double> frequency(kSpectrumPoints);
  // The order is spectrum, MA, then AR, with numerator before denominator; swapping the two would
  // invert the ratio. The same call fills the frequencies, so both arrays need kSpectrumPoints
  // elements.
  armaSpectrum(spectrum, ma, ar, s2, 0, frequency.data());
  std::vector<double> byRow;
  // Frequency and density alternate, giving a matrix of 300 rows and 2 columns that the graph also
  // receives.
  for (int32_t i = 0; i < kSpectrumPoints; ++i) {
    byRow.push_back(frequency[static_cast<size_t>(i)]);
    byRow.push_back(spectrum[static_cast<size_t>(i)]);
  }
  if (!save(settings, settings.saveName, kSpectrumPoints, 2, byRow, handler, "ARMA spectrum")) return nullptr;
  if (settings.display == 0) {
    ArmaGraphRequest request;
    request.type = 3;
    request.values = byRow;
    request.rows = kSpectrumPoints;
    request.columns = 2;
    return armaGraph(request, "FREQ");
  }
  auto table = std::make_unique<DenseTable>();
  // One row for each grid point, plus 30 for the header, the titles and the lines.
  table->constructSized(2, kSpectrumPoints + 30, 120, false);
  if (threadErrorPending()) return nullptr;
  int32_t counter = 0;
  writeViewHeader(*table, counter, "Spectrum of AR/MA Polynomial(s)", handler);
  put(*table, 0, counter, "Frequency", kRight);
  put(*table, 1, counter, "Spectrum", kRight);
  ++counter;
  rule(*table, counter);
  for (int32_t i = 0; i < kSpectrumPoints; ++i, ++counter) {
    number(*table, 0, counter, frequency[static_cast<size_t>(i)], -9.0);
    number(*table, 1, counter, spectrum[static_cast<size_t>(i)], -9.0);
  }
  rule(*table, counter);
  finishTable(*table, counter);
  return threadErrorPending() ? nullptr : table.release();
}

viewObject* showArmaViews(Equation& equation, const vstring& arguments, std::span<const vstring> options) {
  (void)arguments;
  // An equation without estimates has no coefficients to show, so the request ends before any
  // state is changed.
  if (threadErrorPending() || !equation.isEstimated() || equation.estimates() == nullptr) return nullptr;
  const int32_t method = equation.mainMethod();
  // The test covers every method code from kCensored to kBinary, so it relies on the numeric order
  // of these codes; a code inserted between them is refused as well.
  if (method >= method::kCensored && method <= method::kBinary) {
    threadErrorSet(kArmaNotAllowedError);
    return nullptr;
  }
  SavedCoefficients saved;
  // From here on the coefficients are changed and their former values sit in saved. The code below
  // therefore records failure by leaving view null and has no early return, as that would skip the
  // restore.
  equation.updateCoefficients(1, &saved);
  auto* handler = dynamic_cast<EqHandler*>(equation.handlerOfEstimates());
  viewObject* view = nullptr;
  // The structure is examined only after prepareArmaView succeeds. A null structure then means
  // that the equation has no ARMA terms, which gets its own error.
  if (handler != nullptr && handler->prepareArmaView()) {
    if (handler->armaStructure() == nullptr) {
      threadErrorSet(kNoArmaTermsError);
    } else if (handler->estimationSample() != nullptr) {
      ArmaViewSettings settings;
      const double se = equation.estimates()->statistics().getValue(summarystat::kStandardError);
      // Both nonzero answers skip the builders: -1 leaves quietly, as after a cancelled dialog,
      // and -9 has already raised its error.
      if (settings.parseOptions(options, se, *handler->estimationSample(), true) == 0) {
        switch (settings.type) {
          case 0: view = buildArmaRootsView(*handler, settings); break;
          case 1: view = buildArmaCorrelogramView(*handler, settings); break;
          case 2: view = buildArmaImpulseView(*handler, settings); break;
          case 3: view = buildArmaSpectrumView(*handler, settings); break;
          default: threadErrorSet(errorcode::kInternal); break;
        }
      }
    }
  }
  // Runs whether or not a view was built. It must follow the builders, which still work with the
  // estimated coefficients through the handler.
  Equation::restoreCoefValues(saved);
  equation.discardEstimationState();
  return view;
}

namespace {

ViewEntryHandler& previousMethodViewHandler() {
  // Holds the handler returned when this one was registered; it stays null until then.
  static ViewEntryHandler previous = nullptr;
  return previous;
}

viewObject* armaViewEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (call.code == eqview::kArmaStructure || call.code == eqview::kArmaStructureMenu) {
    if (equation == nullptr) return nullptr;
    // The call takes the arguments by reference, so a lasting empty text stands in when none were
    // given.
    static const vstring empty;
    // The menu code passes an empty option list, which leaves the choices to the defaults and,
    // where the user can be asked, to the dialog.
    return showArmaViews(*equation, call.arguments != nullptr ? *call.arguments : empty,
                         call.code == eqview::kArmaStructureMenu ? std::span<const vstring>() : call.options);
  }
  // Other method views are not handled here and go on to the handler registered earlier; without
  // one the request ends in an error.
  ViewEntryHandler previous = previousMethodViewHandler();
  if (previous == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return previous(call);
}

}  // namespace

ArmaGraphBuilder installArmaGraphBuilder(ArmaGraphBuilder builder) {
  // The old builder is read before it is replaced and returned, so a caller can put it back.
  // Installing null makes graph requests fail again.
  const ArmaGraphBuilder previous = armaGraphBuilder();
  armaGraphBuilder() = builder;
  return previous;
}

void registerArmaViewEntry() {
  // The returned handler must be kept, because armaViewEntry passes it the view codes that it does
  // not serve itself.
  previousMethodViewHandler() = installViewEntry(ViewEntry::kEquationMethodView, &armaViewEntry);
  installArmaDerivativeRoutine();
}

}  // namespace tamrix
