/*
 * Turns command words or dialog answers into a FitMatrixSpec, then computes one curve per series
 * or series pair. makeFitMatrices drives the run: it copies the group's members into lag-adjusted
 * arrays, settles the spec, takes the work list from resultPairs and passes each entry to
 * computeFit. A curve with rows becomes a page matrix and a spool table, one without rows just a
 * table with an error text. The summary table collects a line per result and goes to the front of
 * the spool last. Failures travel as the thread's pending error, so the order of checks and clears
 * matters.
 */
#include "graph/distanalysis/fit_matrices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "graph/options/option_tokens.h"
#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/kernel_density.h"
#include "graph/smoothing/kernel_regression.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/nearest_neighbor.h"
#include "graph/smoothing/quantile_plots.h"
#include "objects/keywords/option_words.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "output/spool/spool_object.h"
#include "output/table/cell_slot.h"
#include "output/table/dense_table.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "workfile/active_page.h"

namespace tamrix {

namespace {


// Types that read the pairing mode. Type 3 also works on two series but stays at mode 0, first
// member against the others.
bool usesPairs(int32_t type) { return type == 1 || type == 2; }

}  // namespace

// Expects the padded slot array that makeFitMatrices builds, since no length comes with the
// pointer. Type and mode are reset, but just the chosen type's record is replaced; the other
// records keep what they held.
void FitMatrixSpec::parseOptions(const vstring* options, const std::string& argument) {
  const std::string word = asciiUpperCopy(spectext::value("dtype", options));
  dataType = 0;
  if (word == "NNFIT")
    dataType = 1;
  else if (word == "EMPQQ")
    dataType = 2;
  else if (word == "KERNFIT")
    dataType = 3;
  // Set before the type test so that a kernel type ends at mode 0 whatever MULT says.
  mode = 0;
  if (usesPairs(dataType)) {
    const std::string m = asciiUpperCopy(spectext::value("MULT", options));
    if (m == "PAIRS")
      mode = 1;
    else if (m == "ALL")
      mode = 2;
  }
  // Types 0 and 3 share one record: type 0 later takes just its inner kernel part, type 3 the
  // whole.
  if (dataType == 0 || dataType == 3)
    kernelFit = KernelRegSpec(options);
  else if (dataType == 1)
    nearest = LocalRegSpec(options);
  else
    quantile = QuantileEmpiricalTransfer(options);
  const std::string name = trimmedText(argument, BlankSet::kCSpace);
  // A blank argument leaves the current base name, which is MATRIX in a new spec.
  if (!name.empty()) baseName = spectext::fieldText(name, kSpecTextChars);
}

// With report false a blank name is refused without setting an error, which lets makeFitMatrices
// probe the options before it decides on a dialog. The record checked follows dataType, so the
// result holds just for the current type.
int32_t FitMatrixSpec::validate(bool report) const {
  if (trimmedText(baseName, BlankSet::kCSpace).empty()) {
    if (report) threadErrorSet(errorcode::kMatrixNameMissing);
    return 0;
  }
  // The name check returns zero for an acceptable name, the reverse of this method's own result.
  if (isValidObjectName(vstring(baseName.c_str()), report) != 0) return 0;
  const int32_t commandMode = report ? 1 : 0;
  if (dataType == 0 || dataType == 3) return kernelFit.validate(commandMode);
  if (dataType == 1) return nearest.validate(commandMode);
  return quantile.validate(commandMode);
}

// Text for the remark stored with each matrix. Group G1 with dataType 1 gives
// "g1.distdata(dtype=nnfit, " followed by the record's option text and ")". dataType indexes
// kWords, so it must lie in 0 to 3.
std::string FitMatrixSpec::commandText(const std::string& groupName) const {
  std::string options;
  if (dataType == 0)
    options = kernelFit.kernel.optionText();
  else if (dataType == 3)
    options = kernelFit.optionText();
  else if (dataType == 1)
    options = nearest.optionText();
  else
    options = quantile.optionText();
  return asciiLowerCopy(groupName) + ".distdata(dtype=" + kWords[dataType] + ", " + options + ")";
}

// The number of lines returned enters the row count of the summary table, so call it after the
// type is final.
SummaryLines FitMatrixSpec::optionSummary() const {
  SummaryLines lines;
  if (dataType == 0)
    kernelFit.kernel.summarize(lines);
  else if (dataType == 3)
    kernelFit.summarize(lines);
  else if (dataType == 1)
    nearest.summarize(lines);
  else
    quantile.summarize(lines);
  return lines;
}

namespace {

// Returns false on cancel with the spec untouched. The option records are not part of the
// exchange: a type picked here runs with whatever its record already holds.
bool runFitMatrixDialog(FitMatrixSpec& spec) {
  ui::DialogRequest request;
  request.templateName = fitmatrixdlg::kTemplate;
  request.values.setNumber(fitmatrixdlg::kTypeList, spec.dataType);
  request.values.setText(fitmatrixdlg::kNameEdit, spec.baseName);
  request.values.setNumber(fitmatrixdlg::kModeCombo, spec.mode);
  request.values.setText(fitmatrixdlg::kSeriesCount, std::to_string(spec.seriesCount));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  // Clamped because dataType later indexes kWords and the title array.
  spec.dataType =
      std::clamp(answer.values.number(fitmatrixdlg::kTypeList, 0), 0, FitMatrixSpec::kTypeCount - 1);
  spec.baseName = spectext::fieldText(answer.values.text(fitmatrixdlg::kNameEdit), kSpecTextChars);
  spec.mode =
      usesPairs(spec.dataType) ? std::clamp(answer.values.number(fitmatrixdlg::kModeCombo, 0), 0, 2) : 0;
  return true;
}

// The (X, Y) member pairs of the results; Y is -1 for a single series.
std::vector<std::pair<int32_t, int32_t>> resultPairs(int32_t type, int32_t mode, int32_t n) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  // Mode is tested before type, so type 0 needs mode 0 to reach its own branch. Mode 1 with five
  // members gives (0,1) and (2,3) and leaves out member 4.
  if (mode == 1) {
    for (int32_t i = 0; i + 1 < n; i += 2) pairs.emplace_back(i, i + 1);
  } else if (mode == 2) {
    // Every unordered pair once: four members give six pairs.
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = i + 1; j < n; ++j) pairs.emplace_back(i, j);
  } else if (type == 0) {
    for (int32_t j = 0; j < n; ++j) pairs.emplace_back(j, -1);
  } else {
    // Member 0 is X throughout: three members give (0,1) and (0,2).
    for (int32_t j = 1; j < n; ++j) pairs.emplace_back(0, j);
  }
  return pairs;
}

// Fills curve for one work item. y may be null for type 0 alone, as the other cases dereference
// it; resultPairs keeps this by giving -1 just to type 0. The parameters and the line that the
// calls also produce are dropped on return.
void computeFit(const FitMatrixSpec& spec, const std::vector<double>* x, const std::vector<double>* y,
                std::vector<int32_t> rows, CurveTable& curve) {
  const auto valuesOf = [](const std::vector<double>& v) { return std::span<const double>(v); };
  std::vector<double> parameters;
  switch (spec.dataType) {
    case 0: {
      KernelSetting setting;
      spec.kernelFit.kernel.toSetting(setting);
      computeKernelDensity(curve, parameters, valuesOf(*x), rows, setting);
      break;
    }
    case 1: {
      const LocalRegOptions options(spec.nearest);
      computeNearestNeighborFit(curve, parameters, valuesOf(*x), valuesOf(*y), rows, options, nullptr);
      break;
    }
    case 2: {
      const QuantileEmpiricalOptions options(spec.quantile);
      std::array<double, 2> line = {NA, NA};
      computeEmpiricalQQ(curve, line, valuesOf(*x), valuesOf(*y), rows, options);
      break;
    }
    default: {
      const KernelRegOptions options(spec.kernelFit);
      computeKernelRegression(curve, parameters, valuesOf(*x), valuesOf(*y), rows, options.kernelSettings,
                              options.fitMethod, nullptr);
      break;
    }
  }
}

// MATRIX01 becomes Matrix01; an empty name stays empty.
std::string displayNameOf(const std::string& name) {
  std::string s = asciiLowerCopy(name);
  if (!s.empty()) s[0] = textchars::asciiUpper(s[0]);
  return s;
}

// An object that is not a group yields null without an error being set here.
viewObject* fitMatricesEntry(const ViewEntryCall& call) {
  auto* group = dynamic_cast<series_list*>(call.object);
  if (group == nullptr) return nullptr;
  return makeFitMatrices(*group, call.options, call.arguments);
}

}  // namespace

SpoolViewObject* makeFitMatrices(series_list& group, std::span<const vstring> options, const vstring* argument) {
  if (threadErrorPending()) return nullptr;
  const int32_t n = group.memberCount();
  if (n < 2) {
    threadErrorSet(errorcode::kMoreThanOneSeries);
    return nullptr;
  }
  // Each member's values by observation, its lag applied: x(-1) at t is x at t - 1.
  std::vector<std::vector<double>> members(static_cast<size_t>(n));
  std::vector<std::string> names(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double* data = group.memberData(i);
    const int32_t rows = data != nullptr ? group.memberRows(i) : 0;
    const int32_t lag = group.memberLag(i);
    std::vector<double>& v = members[static_cast<size_t>(i)];
    // Filled with NA first, so an observation whose source falls outside the data stays missing.
    // With lag -1 and three rows, t = 0 has source -1 and stays NA, while t = 1 takes data[0]. A
    // member without data gets an empty array.
    v.assign(static_cast<size_t>(std::max(rows, 0)), NA);
    for (int32_t t = 0; t < rows; ++t) {
      const int32_t source = t + lag;
      if (source >= 0 && source < rows) v[static_cast<size_t>(t)] = data[source];
    }
    names[static_cast<size_t>(i)] = asciiUpperCopy(std::string(group.memberText(i).view()));
    // A member without text of its own falls back to its object's name.
    if (names[static_cast<size_t>(i)].empty() && group.memberAt(i) != nullptr)
      names[static_cast<size_t>(i)] = std::string(group.memberAt(i)->nameTempString().view());
  }
  // Cut or padded to exactly kCommandOptionSlots entries, the length that the option readers below
  // rely on.
  const auto count = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  std::vector<vstring> slots(options.begin(), options.begin() + count);
  slots.resize(kCommandOptionSlots);
  FitMatrixSpec spec;
  spec.seriesCount = n;
  spec.parseOptions(slots.data(), argument != nullptr ? std::string(argument->view()) : std::string());
  const bool prompt = hasOptionWord(slots.data(), kCommandOptionSlots, "PROMPT"_option);
  const bool interactive = !commandProcessorState().programRunning;
  // A typed command hands over all its option slots, the empty ones too:
  // only words count as given.
  const bool given = optionCount(options) > 0 ||
                     (argument != nullptr && !trimmedText(argument->view(), BlankSet::kCSpace).empty());
  // A silent probe: here a bad option is a reason to open the dialog, not yet an error to report.
  const bool valid = given && spec.validate(false) != 0;
  // Errors left by parsing or the probe must go before the dialog opens; a user break survives and
  // ends the run.
  if (interactive || prompt) {
    clearThreadErrorUnlessBreak();
    if (threadErrorPending()) return nullptr;
  }
  // PROMPT forces the dialog even inside a program. Without it a program skips the dialog, and bad
  // options are reported by the check after this block.
  if (prompt || (interactive && !valid)) {
    // Repeats until the answers validate or the user cancels. The spec keeps the rejected answers,
    // so the dialog reopens with them; the error is cleared after being shown so that it does not
    // stop the later steps.
    for (;;) {
      if (!runFitMatrixDialog(spec)) return nullptr;
      if (spec.validate(true) != 0) break;
      if (currentThreadErrorCode() == errorcode::kUserBreak) return nullptr;
      showThreadError();
      threadErrorClear();
    }
  }
  if (spec.validate(true) == 0) return nullptr;
  // Holds the rule that resultPairs depends on: kernel types carry mode 0.
  if (spec.dataType == 0 || spec.dataType == 3) spec.mode = 0;

  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  // Owned here until the final release, so an early return frees the spool and the tables already
  // in it.
  std::unique_ptr<SpoolViewObject> spool(SpoolViewObject::constructEmpty());
  spool->setVerticalSpacing(4);
  sample smp(currentSampleOrRange(*page));
  auto summary = std::make_unique<DenseTable>();
  const SummaryLines lines = spec.optionSummary();
  const auto pairs = resultPairs(spec.dataType, spec.mode, n);
  // The 20 spare rows cover the header, titles and blank lines. Three option lines and two pairs
  // from three members give 25 rows, of which 0 to 12 are used and the rest hidden at the end.
  summary->constructSized(1, 20 + static_cast<int32_t>(lines.size() + pairs.size()), 300, false);
  if (threadErrorPending()) return nullptr;
  int32_t row = 0;
  SampleResultHeader header(smp, false);
  summary->writeEstimationHeader(header, row, false);
  // Fixes the start of the body, whatever row the header call leaves.
  row = 2;
  static constexpr const char* kTitles[FitMatrixSpec::kTypeCount] = {
      "Kernel Fit Matrix", "Nearest Neighbor Fit Matrix", "Empirical Quantile-Quantile Matrix", "Kernel Fit Matrix"};
  const std::string groupName(group.nameTempString().view());
  summary->setText(0, row++, vstring(kTitles[spec.dataType]), cellformat::kLeft);
  summary->setText(0, row++, vstring(("Original Group: " + groupName).c_str()), cellformat::kLeft);
  ++row;
  summary->setText(0, row++, vstring("Options"), cellformat::kLeft | cellformat::kUnderline);
  for (const std::string& line : lines) summary->setText(0, row++, vstring(line.c_str()), cellformat::kLeft);
  ++row;
  if (n > 2) summary->setText(0, row++, vstring("Output Matrices"), cellformat::kLeft | cellformat::kUnderline);

  const std::string command = spec.commandText(groupName);
  std::vector<int32_t> rows;
  const int32_t* index = smp.observationIndex();
  // A null index leaves the list empty instead of being read.
  for (int32_t i = 0; index != nullptr && i < smp.includedCount(); ++i) rows.push_back(index[i]);
  const std::string base = asciiUpperCopy(trimmedText(spec.baseName, BlankSet::kCSpace));
  // Declared outside the loop so that numbering can carry on from one result to the next.
  int32_t counter = 1;
  // Bracketed results are headed as an X column and three bandwidth columns. Type 3 is left out
  // although it shares the kernel record.
  const bool bracketed =
      (spec.dataType == 0 && spec.kernelFit.kernel.bracketed != 0) || (spec.dataType == 1 && spec.nearest.bracketed != 0);
  for (const auto& [xi, yi] : pairs) {
    const std::vector<double>* x = &members[static_cast<size_t>(xi)];
    const std::vector<double>* y = yi >= 0 ? &members[static_cast<size_t>(yi)] : nullptr;
    const std::string& xName = names[static_cast<size_t>(xi)];
    const std::string yName = y != nullptr ? names[static_cast<size_t>(yi)] : std::string();
    CurveTable curve;
    computeFit(spec, x, y, rows, curve);
    // A failed computation shows as a matrix without rows.
    if (currentThreadErrorCode() == errorcode::kUserBreak) return nullptr;
    threadErrorClear();
    const int32_t matrixRows = curve.rows();
    const int32_t matrixCols = curve.cols();
    std::string name;
    if (matrixRows > 0) {
      // Unique within the page because the matrix becomes a page object. A result without rows
      // needs a name just within the spool.
      name = std::string(page->uniqueObjectName(vstring(base.c_str()), &counter).view());
      auto m = std::make_unique<Matrix>(matrixCols, matrixRows, true);
      for (int32_t c = 0; c < matrixCols; ++c)
        for (int32_t r = 0; r < matrixRows; ++r)
          *m->elementAddress(c, r) = curve.columns[static_cast<size_t>(c)][static_cast<size_t>(r)];
      std::string remark = command + "  series: " + xName;
      if (y != nullptr) remark += " " + yName;
      (void)m.release()->placeResultObject(vstring(name.c_str()), true, true, vstring(remark.c_str()), n < 3);
    } else {
      name = spool->uniqueMemberName(base, counter);
    }
    if (threadErrorPending()) return nullptr;
    auto table = std::make_unique<DenseTable>();
    // Columns come first, then rows. The two extra rows leave room for the heading and, when the
    // curve is empty, for the error text in row 1.
    table->constructSized(std::max(matrixCols, 2), matrixRows + 2, 110, false);
    if (threadErrorPending()) return nullptr;
    constexpr uint32_t kHeading = cellformat::kCentre;
    if (spec.dataType == 2) {
      table->setText(0, 0, vstring((xName + " Quantiles").c_str()), kHeading);
      table->setText(1, 0, vstring((yName + " Quantiles").c_str()), kHeading);
    } else if (bracketed) {
      const char* names[4] = {nullptr, "Low BW", "Medium BW", "High BW"};
      table->setText(0, 0, vstring(xName.c_str()), kHeading);
      for (int32_t c = 1; c < 4; ++c) table->setText(c, 0, vstring(names[c]), kHeading);
    } else {
      table->setText(0, 0, vstring((spec.dataType == 0 ? names.front() : xName).c_str()),
                     kHeading);
      table->setText(1, 0, vstring((spec.dataType == 0 ? xName : yName).c_str()), kHeading);
    }
    if (matrixRows > 0) {
      for (int32_t r = 0; r < matrixRows; ++r)
        for (int32_t c = 0; c < matrixCols; ++c)
          table->setNumberJustified(c, r + 1, curve.columns[static_cast<size_t>(c)][static_cast<size_t>(r)], 0,
                                    cellformat::kCentre);
    } else {
      table->setText(0, 1, vstring(spec.mode == 0 ? "** Error in dist. calc**" : "** Error in distribution calculation**"),
                     cellformat::kLeft);
      table->setText(1, 1, vstring(), cellformat::kLeft);
    }
    const std::string comment = name + ": " + asciiUpperCopy(xName) + " - " + asciiUpperCopy(yName);
    if (!spool->appendObject(table.release(), -1, -1, false, true, nullptr)) return nullptr;
    // Position -1 put the table at the end, so the last index addresses it.
    const int32_t last = spool->memberCount() - 1;
    spool->renameMember(last, name);
    spool->setMemberComment(last, comment);
    spool->setMemberDisplayName(last, displayNameOf(name));
    summary->setText(0, row++, vstring(comment.c_str()), cellformat::kLeft);
    if (threadErrorPending()) return nullptr;
  }
  summary->hideRowsFrom(row);
  // Inserted at position 0 after the loop, because an earlier insert would move the fit tables
  // while they are still being named.
  if (!spool->appendObject(summary.release(), 0, -1, false, true, nullptr)) return nullptr;
  spool->renameMember(0, "OPTIONS");
  spool->setMemberDisplayName(0, "Options");
  if (threadErrorPending()) return nullptr;
  return spool.release();
}

void registerFitMatricesEntry() { (void)installViewEntry(ViewEntry::kGroupFitMatrices, fitMatricesEntry); }

}  // namespace tamrix
