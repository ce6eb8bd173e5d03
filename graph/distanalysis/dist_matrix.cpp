/*
 * Computes one distribution curve of a series, lists it in a table and stores the same numbers as
 * a matrix object on the current page. Options and argument are read into a spec, which is
 * checked, edited in a dialog where that is allowed, and checked again with errors reported. The
 * data type code in the spec then steers everything else: which option record is read and
 * validated, which routine computes the curve, and which headings the table gets. Failures travel
 * through the thread error, so the steps test it before going on.
 */
#include "graph/distanalysis/dist_matrix.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "graph/options/option_tokens.h"
#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/dist_curves.h"
#include "graph/smoothing/kernel_density.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/quantile_plots.h"
#include "objects/keywords/option_words.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "output/table/cell_slot.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"

namespace tamrix {

namespace {

constexpr int32_t kNameSameAsSeries = 1914;
constexpr int32_t kDistributionCombo = 2506;
constexpr int32_t kParameterEdits[3] = {2501, 2502, 2503};
constexpr int32_t kIterationsEdit = 613;
constexpr int32_t kConvergenceEdit = 614;
constexpr int32_t kStartCombo = 2508;

// Codes 6 to 9 are consecutive, and computeCurve relies on that when it turns the type into a kind
// by subtracting 6.
bool isEmpirical(int32_t type) { return type >= 6 && type <= 9; }

}  // namespace

// Picks the type first, because the type decides which records are built from the option list. The
// records of other types keep the values they had.
void DistMatrixSpec::parseOptions(const vstring* options, const std::string& argument) {
  const std::string word = asciiUpperCopy(spectext::value("DTYPE", options));
  dataType = 0;
  for (int32_t i = 0; i < kTypeCount; ++i) {
    // Code 10 has an empty word. Without the test for it, an empty DTYPE value would match that
    // code instead of leaving type 0.
    if (kWords[i][0] != '\0' && word == asciiUpperCopy(kWords[i])) dataType = i;
  }
  if (dataType <= 3) {
    histogram = HistogramSpec(dataType, options);
  } else if (dataType == 4) {
    kernel = KernelDensitySpec(options);
  } else if (dataType == 5) {
    theory = TheoryDistTransfer(options);
  } else if (isEmpirical(dataType)) {
    empirical = ConfidenceIntervalSpec(options);
  } else {
    // The quantile-quantile type fills three records: the method comes from the quantile record
    // and the distribution from the theory record, while the empirical record supplies the
    // interval fields that the dialog shows for every type.
    quantile = QuantileTheoryTransfer(options);
    empirical = ConfidenceIntervalSpec(options);
    theory = TheoryDistTransfer(options);
  }
  const std::string name = trimmedText(argument, BlankSet::kCSpace);
  // A blank argument keeps the name already in the spec, which is "matrix01" for a new one.
  if (!name.empty()) matrixName = spectext::fieldText(name, kSpecTextChars);
}

// Checks the name before the options and stops at the first failure. With report false the name
// checks made here set no error, so the caller can test quietly whether a dialog is needed.
int32_t DistMatrixSpec::validate(bool report, const std::string& seriesName) const {
  if (trimmedText(matrixName, BlankSet::kCSpace).empty()) {
    if (report) threadErrorSet(errorcode::kMatrixNameMissing);
    return 0;
  }
  // The result of isValidObjectName is zero for a legal name, the reverse of this method's own
  // result.
  if (isValidObjectName(vstring(matrixName.c_str()), report) != 0) return 0;
  // Both names are compared in upper case, so the matrix name "gdp" is refused for the series GDP.
  if (asciiUpperCopy(trimmedText(matrixName, BlankSet::kCSpace)) == asciiUpperCopy(seriesName)) {
    if (report) threadErrorSet(kNameSameAsSeries);
    return 0;
  }
  const int32_t mode = report ? 1 : 0;
  if (dataType <= 3) return histogram.validate(mode);
  if (dataType == 4) return kernel.validate(mode);
  if (dataType == 5) return theory.validate(mode);
  if (isEmpirical(dataType)) return empirical.validate(mode);
  // Both records must pass; when the quantile record fails, the theory record is not checked.
  return quantile.validate(mode) != 0 && theory.validate(mode) != 0 ? 1 : 0;
}

// Builds the command that describes the current settings; it becomes the remark of the stored
// matrix. For series x, type 0, no option text and the name m, the result is
// "x.distdata(dtype=hist) m".
std::string DistMatrixSpec::commandText(const std::string& seriesName) const {
  std::string options;
  if (dataType <= 3)
    options = histogram.optionText();
  else if (dataType == 4)
    options = kernel.optionText();
  else if (dataType == 5)
    options = theory.optionText();
  else if (isEmpirical(dataType))
    options = empirical.optionText();
  else
    options = theory.optionText() + (theory.optionText().empty() ? "" : ", ") + quantile.method.optionText();
  std::string text = seriesName + ".distdata(dtype=" + kWords[dataType];
  if (!options.empty()) text += ", " + options;
  return text + ") " + matrixName;
}

// Collects the lines printed under "Options" in the table. Their number also enters the table's
// height, so they are gathered before the table is sized.
SummaryLines DistMatrixSpec::optionSummary() const {
  SummaryLines lines;
  if (dataType <= 3)
    histogram.summarize(lines);
  else if (dataType == 4)
    kernel.summarize(lines);
  else if (dataType == 5)
    theory.summarize(lines);
  else if (isEmpirical(dataType))
    empirical.summarize(lines);
  else {
    theory.summarize(lines);
    quantile.summarize(lines);
  }
  return lines;
}

namespace {

// The dialog's exchange: the data type, the matrix name, the theoretical
// distribution and the empirical settings; false when cancelled.
bool runDistMatrixDialog(DistMatrixSpec& spec) {
  ui::DialogRequest request;
  request.templateName = distmatrixdlg::kTemplate;
  // The list has eleven entries while the type codes run to 11 with 10 unused, so type 11 is shown
  // as entry 10. The answer is mapped back the same way below.
  request.values.setNumber(distmatrixdlg::kTypeList,
                           spec.dataType == DistMatrixSpec::kTheoryQQ ? 10 : spec.dataType);
  request.values.setText(distmatrixdlg::kNameEdit, spec.matrixName);
  request.values.setNumber(kDistributionCombo, spec.theory.index);
  for (int32_t i = 0; i < 3; ++i) request.values.setText(kParameterEdits[i], std::string(spec.theory.parameterTexts[i].view()));
  request.values.setText(kIterationsEdit, spec.theory.estimation.iterationsText);
  request.values.setText(kConvergenceEdit, spec.theory.estimation.convergenceText);
  request.values.setNumber(kStartCombo, spec.theory.estimation.sFlag);
  const bool qq = spec.dataType == DistMatrixSpec::kTheoryQQ;
  // One control serves two records: the quantile method of the quantile-quantile type and that of
  // the empirical types. The answer is stored according to the type chosen in the dialog, which
  // may differ from the type it opened with.
  request.values.setNumber(distmatrixdlg::kQuantileMethod,
                           qq ? spec.quantile.method.choice : spec.empirical.method.choice);
  request.values.setNumber(distmatrixdlg::kIntervalBox, spec.empirical.band);
  request.values.setText(distmatrixdlg::kIntervalLevel, spec.empirical.probabilityText);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // Nothing has been written to the spec yet, so a cancelled dialog leaves it as it was.
  if (!answer.confirmed()) return false;
  const ui::DialogValues& v = answer.values;
  const int32_t entry = v.number(distmatrixdlg::kTypeList, 0);
  spec.dataType = entry == 10 ? DistMatrixSpec::kTheoryQQ : std::clamp(entry, 0, 9);
  // The histogram record keeps a type of its own, which has to follow the new choice or the two
  // would disagree.
  if (spec.dataType <= 3) spec.histogram.type = spec.dataType;
  spec.matrixName = spectext::fieldText(v.text(distmatrixdlg::kNameEdit), kSpecTextChars);
  // Clamping keeps the index inside the list of distributions whatever number the control returns.
  spec.theory.index = std::clamp(v.number(kDistributionCombo, 0), 0, TheoryDistSpecTransfer::kDistributionCount - 1);
  for (int32_t i = 0; i < 3; ++i)
    spec.theory.parameterTexts[i] = spectext::fieldText(v.text(kParameterEdits[i]), kSpecTextChars);
  spec.theory.estimation.iterationsText = spectext::fieldText(v.text(kIterationsEdit), kSpecTextChars);
  spec.theory.estimation.convergenceText = spectext::fieldText(v.text(kConvergenceEdit), kSpecTextChars);
  spec.theory.estimation.sFlag = v.number(kStartCombo, 0) == 1 ? 1 : 0;
  const int32_t method =
      std::clamp(v.number(distmatrixdlg::kQuantileMethod, 0), 0, QuantileMethodChoice::kMethodCount - 1);
  if (spec.dataType == DistMatrixSpec::kTheoryQQ)
    spec.quantile.method.choice = method;
  else
    spec.empirical.method.choice = method;
  spec.empirical.band = v.number(distmatrixdlg::kIntervalBox, 0) != 0 ? 1 : 0;
  spec.empirical.probabilityText = spectext::fieldText(v.text(distmatrixdlg::kIntervalLevel), kSpecTextChars);
  return true;
}

// The curve of the chosen type into a matrix-shaped table.
void computeCurve(const DistMatrixSpec& spec, std::span<const double> column, std::vector<int32_t>& rows,
                  CurveTable& curve) {
  const int32_t type = spec.dataType;
  if (type <= 3) {
    // The spec's records hold text as typed; the options object built from them is what the
    // computing routine takes.
    HistogramOptions options(spec.histogram);
    options.kind = static_cast<uint8_t>(type);
    std::vector<double> anchorStep;
    computeHistogramCurve(curve, anchorStep, column, rows, options);
  } else if (type == 4) {
    KernelSetting setting;
    spec.kernel.kernel.toSetting(setting);
    std::vector<double> bandwidths;
    computeKernelDensity(curve, bandwidths, column, rows, setting);
  } else if (type == 5) {
    TheoryDistOptions options(spec.theory);
    std::vector<double> values;
    std::vector<std::string> names;
    computeTheoreticalDensity(curve, values, names, column, rows, options);
  } else if (isEmpirical(type)) {
    EmpiricalDistOptions options(spec.empirical);
    // The kind counts from 0 within the empirical family: type 6 becomes 0 and type 9 becomes 3.
    options.kind = static_cast<uint8_t>(type - 6);
    CurveTable band;
    computeEmpiricalDistribution(curve, column, rows, options, &band);
    // The second and third band columns are appended to the curve, and the first is left out. A
    // curve of two columns thus grows to four, the width at which writeHeadings adds the interval
    // headings. An error or a band of another width leaves the curve alone.
    if (!threadErrorPending() && options.confidenceBands != 0 && band.cols() == 3) {
      curve.columns.push_back(band.columns[1]);
      curve.columns.push_back(band.columns[2]);
    }
  } else {
    // The distribution is edited and parsed in the theory record, so it is put into a copy of the
    // quantile record here; the spec itself is const.
    QuantileTheoryTransfer transfer = spec.quantile;
    transfer.distribution = spec.theory;
    QuantileTheoryOptions options(transfer);
    std::array<double, 2> line = {NA, NA};
    std::vector<double> values;
    std::vector<std::string> names;
    CurveTable pairs;
    computeTheoreticalQQ(pairs, line, values, names, column, rows, options);
    // The matrix holds the distribution's quantiles first.
    if (pairs.cols() == 2) curve.columns = {pairs.columns[1], pairs.columns[0]};
  }
}

// Chooses the headings from the type and the number of columns, since kernel and empirical curves
// can have either two or four.
void writeHeadings(Table& table, int32_t row, const DistMatrixSpec& spec, int32_t cols) {
  constexpr uint32_t kHeading = cellformat::kCentre | cellformat::kUnderline;
  std::vector<const char*> headings;
  const int32_t type = spec.dataType;
  // The bin range stands for the first two columns, so the frequency heading goes to column 2. The
  // table is built with at least three columns, which keeps that cell inside it.
  if (type == 0) {
    table.setText(0, row, vstring("     Bin Range     "), kHeading);
    table.setText(2, row, vstring("Frequency"), kHeading);
    return;
  }
  if (type == 4 && cols == 4)
    headings = {"Value", "Low BW", "Medium BW", "High BW"};
  else if (type <= 5)
    headings = {"Value", "Density"};
  else if (isEmpirical(type))
    headings = cols == 4 ? std::vector<const char*>{"Value", "Probability", "Lower C.I.", "Upper C.I."}
                         : std::vector<const char*>{"Value", "Probability"};
  else
    headings = {"Dist. Quantiles", "Series Quantiles"};
  for (size_t c = 0; c < headings.size(); ++c) table.setText(static_cast<int32_t>(c), row, vstring(headings[c]), kHeading);
}

// Adapts the view call to the procedure; an object that is not a series gives null without an
// error set here.
viewObject* distributionDataEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  return makeDistributionMatrix(*s, call.options, call.arguments);
}

}  // namespace

// Runs the whole procedure: read the options, settle the spec, compute the curve, write the table,
// store the matrix. The caller owns the returned table.
Table* makeDistributionMatrix(series& s, std::span<const vstring> options, const vstring* argument) {
  if (threadErrorPending()) return nullptr;
  const auto count = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  std::vector<vstring> slots(options.begin(), options.begin() + count);
  // The list is cut or padded to exactly kCommandOptionSlots entries. The option readers get only
  // a pointer, or a pointer with that fixed count, so a shorter list would let them read past its
  // end.
  slots.resize(kCommandOptionSlots);
  const std::string seriesName(s.nameTempString().view());
  DistMatrixSpec spec;
  spec.parseOptions(slots.data(), argument != nullptr ? std::string(argument->view()) : std::string());
  const bool prompt = hasOptionWord(slots.data(), kCommandOptionSlots, "PROMPT"_option);
  const bool interactive = !commandProcessorState().programRunning;
  // A typed command hands over all its option slots, the empty ones too:
  // only words count as given.
  const bool given = optionCount(options) > 0 ||
                     (argument != nullptr && !trimmedText(argument->view(), BlankSet::kCSpace).empty());
  // This first check is silent; its result only decides whether the dialog opens.
  const bool valid = given && spec.validate(false, seriesName) != 0;
  // An error left by reading or checking the options is dropped where the user can correct it in
  // the dialog. A user break survives the clearing and ends the procedure.
  if (interactive || prompt) {
    clearThreadErrorUnlessBreak();
    if (threadErrorPending()) return nullptr;
  }
  // PROMPT opens the dialog even for valid options. Without it, a command typed with no options or
  // name opens the dialog, while the same command in a running program goes on with the defaults.
  if (prompt || (interactive && !valid)) {
    for (;;) {
      // A cancelled dialog ends the procedure without a result or an error.
      if (!runDistMatrixDialog(spec)) return nullptr;
      if (spec.validate(true, seriesName) != 0) break;
      if (currentThreadErrorCode() == errorcode::kUserBreak) return nullptr;
      showThreadError();
      // The error has been shown, so it is cleared before the dialog opens again with the user's
      // answers still in the spec.
      threadErrorClear();
    }
  }
  // For a call that skipped the dialog, this is the check that reports the error.
  if (spec.validate(true, seriesName) == 0) return nullptr;

  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  sample smp(currentSampleOrRange(*page));
  std::vector<int32_t> rows;
  const int32_t* index = smp.observationIndex();
  // Collects the positions of the sample's observations; a null index leaves the list empty.
  for (int32_t i = 0; index != nullptr && i < smp.includedCount(); ++i) rows.push_back(index[i]);
  // A negative row count would turn into a huge size in the cast, so it is raised to 0 first.
  const std::span<const double> column(s.elements(), static_cast<size_t>(std::max(s.rowCount(), 0)));
  CurveTable curve;
  computeCurve(spec, column, rows, curve);
  if (threadErrorPending()) return nullptr;

  const int32_t matrixRows = curve.rows();
  const int32_t matrixCols = curve.cols();
  SummaryLines lines = spec.optionSummary();
  auto table = std::make_unique<DenseTable>();
  // The height is an upper estimate: the curve, the option lines and 20 rows for header, titles
  // and spacing. The rows left over are hidden at the end.
  table->constructSized(std::max(matrixCols, 3), matrixRows + 20 + static_cast<int32_t>(lines.size()), 140, false);
  if (threadErrorPending()) return nullptr;
  int32_t row = 0;
  SampleResultHeader header(smp, false);
  table->writeEstimationHeader(header, row, false);
  // The titles start at row 2 whatever row the header call leaves behind.
  row = 2;
  table->setText(0, row++, vstring((std::string("Distribution matrix: ") + DistMatrixSpec::kTypeNames[spec.dataType]).c_str()),
                 cellformat::kLeft);
  table->setText(0, row++, vstring(("Original Series: " + seriesName).c_str()), cellformat::kLeft);
  table->setText(0, row++, vstring(("Matrix rows: " + std::to_string(matrixRows)).c_str()), cellformat::kLeft);
  ++row;
  table->setText(0, row++, vstring("Options"), cellformat::kLeft | cellformat::kUnderline);
  for (const std::string& line : lines) table->setText(0, row++, vstring(line.c_str()), cellformat::kLeft);
  ++row;
  // The heading row is remembered because an empty curve puts its message there.
  const int32_t headingRow = row;
  writeHeadings(*table, row++, spec, matrixCols);
  if (matrixRows > 0) {
    for (int32_t r = 0; r < matrixRows; ++r)
      for (int32_t c = 0; c < matrixCols; ++c)
        table->setNumberJustified(c, row + r, curve.columns[static_cast<size_t>(c)][static_cast<size_t>(r)], 0,
                                  cellformat::kCentre);
    row += matrixRows;
  } else {
    // An empty curve is not an error here: the message replaces the first heading, the second is
    // blanked, and the table is still returned, but no matrix is stored.
    table->setText(0, headingRow, vstring("** Error in distribution calculation**"), cellformat::kLeft);
    table->setText(1, headingRow, vstring(), cellformat::kLeft);
  }
  table->hideRowsFrom(row);
  if (threadErrorPending()) return nullptr;

  const std::string name = asciiUpperCopy(trimmedText(spec.matrixName, BlankSet::kCSpace));
  if (matrixRows > 0 && !name.empty()) {
    // Matrix sizes and element addresses take the column first, like the table cells above.
    auto m = std::make_unique<Matrix>(matrixCols, matrixRows, true);
    for (int32_t c = 0; c < matrixCols; ++c)
      for (int32_t r = 0; r < matrixRows; ++r)
        *m->elementAddress(c, r) = curve.columns[static_cast<size_t>(c)][static_cast<size_t>(r)];
    const std::string remark = spec.commandText(seriesName);
    // The page takes the matrix, or it is discarded with the error left.
    (void)m.release()->placeResultObject(vstring(name.c_str()), true, true, vstring(remark.c_str()), true);
    // When the matrix cannot be placed, the table is dropped too, so no result is returned with an
    // error pending.
    if (threadErrorPending()) return nullptr;
  }
  return table.release();
}

void registerDistributionMatrixEntry() { (void)installViewEntry(ViewEntry::kDistributionData, distributionDataEntry); }

}  // namespace tamrix
