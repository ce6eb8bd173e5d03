#include "analysis/seasonal/x12_adjuster.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_support.h"
#include "analysis/seasonal/census_folders.h"
#include "analysis/seasonal/tramo_text.h"
#include "analysis/seasonal/x12_options.h"
#include "analysis/seasonal/x12_results.h"
#include "analysis/seasonal/x12_sheet_data.h"
#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "lang/command/command_processor.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/option_words.h"
#include "objects/object_names.h"
#include "objects/status_message.h"
#include "output/text/text_object.h"
#include "platform/sys/file_access.h"
#include "platform/sys/spawned_process.h"
#include "platform/sys/system_paths.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_window.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

constexpr int32_t kX12TooManyObservations = 1100;
constexpr int32_t kProgramError = 1101;
constexpr int32_t kTableMissing = 1102;
constexpr int32_t kMostObservations = 600;
constexpr size_t kTextCheckBytes = 1600;
constexpr size_t kX12LongestBaseName = 20;
constexpr size_t kX12ShortestListingShown = 10;

std::string withLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A control character other than white space and Ctrl-Z near the start
// means the file is no text.
bool passesTextCheck(const std::string& bytes) {
  const size_t n = std::min(bytes.size(), kTextCheckBytes);
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 26) return false;
  }
  return true;
}

// Reads a listing file; false without an error when it does not exist.
bool loadListingFile(const std::string& path, std::string& bytes) {
  if (!platform::isFile(path) || !readCensusFile(path, bytes)) return false;
  if (!passesTextCheck(bytes)) {
    threadErrorSetWithTexts(errorcode::kInvalidText, vstring(path.c_str()), vstring());
    return false;
  }
  return true;
}

void showListingWindow(const TextObject& listing) {
  const std::string_view text = listing.view();
  if (text.size() < kX12ShortestListingShown) return;
  ui::showListingWindow({"TEXT", "X12 listing", std::string(text)});
}

}  // namespace

std::string aicTestVariables(std::string_view text, bool forX11) {
  static const char* const x11Words[] = {"td", "tdstock", "td1coef", "easter", "user"};
  static const char* const regressionWords[] = {"td",          "tdnolpyear", "tdstock", "td1coef",
                                                "td1nolpyear", "easter",     "user"};
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const size_t end = std::min(text.find_first_of(" \t", at), text.size());
    const std::string word = asciiLowerCopy(text.substr(at, end - at));
    at = end;
    const std::span<const char* const> list =
        forX11 ? std::span<const char* const>(x11Words) : std::span<const char* const>(regressionWords);
    if (std::any_of(list.begin(), list.end(), [&](const char* w) { return word == w; })) out += word + " ";
  }
  return out;
}

X12Adjuster::X12Adjuster(series* s, X12Options& options, std::vector<series*> outputs)
    : runOptions_(options), adjustedSeries_(s), outputs_(std::move(outputs)) {
  if (threadErrorPending()) return;
  if (!censusWorkFolder(runFolder_, workFolder_) || !censusProgramFolder(programFolder_)) return;
  if (adjustedSeries_ == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  dataSample_ = currentSampleCopy();
  if (dataSample_ == nullptr) return;
  ready_ = checkData();
}

X12Adjuster::~X12Adjuster() = default;

bool X12Adjuster::checkData() {
  if (threadErrorPending()) return false;
  // A sample inside one cross-section of a panel is a plain series.
  if (const workfile* page = activePage()) {
    const WFStructure& structure = page->structure();
    if (structure.crossSectionCount() > 1 && structure.crossSectionOf(dataSample_->firstObservation()) !=
                                                 structure.crossSectionOf(dataSample_->lastObservation())) {
      threadErrorSetWithTexts(errorcode::kPanelStructure, vstring("X12 is not available for a"), vstring());
      return false;
    }
  }
  dataSample_->adjustForMatrixNAs(*adjustedSeries_);
  if (threadErrorPending()) return false;
  const int32_t first = dataSample_->firstObservation();
  const int32_t last = dataSample_->lastObservation();
  const int32_t n = dataSample_->includedCount();
  if (runOptions_.mode == 0 || runOptions_.mode == 3) {
    for (int32_t t = first; t <= last; ++t) {
      if (!(adjustedSeries_->valueAt(t) > 0)) {
        threadErrorSet(errorcode::kNotPositive);
        return false;
      }
    }
  }
  if (n > kMostObservations) {
    threadErrorSet(kX12TooManyObservations);
    return false;
  }
  const bool monthly = dataSample_->cycleLength() == 12;
  if (n < (monthly ? 36 : 12)) {
    threadErrorSet(errorcode::kTooShort);
    return false;
  }
  return true;
}

std::string X12Adjuster::filePath(int32_t kind, bool withFolder) const {
  const char* name = nullptr;
  switch (kind) {
    case kSpec: name = "TXX12TMP.SPC"; break;
    case kData: name = "TXX12TMP.DAT"; break;
    case kErrors: name = "TXX12TMP.ERR"; break;
    case kProgram: return programFolder_ + "/X12A.EXE";
    case kTablePrefix: name = "TXX12TMP."; break;
    case kOutput: name = "TXX12TMP.OUT"; break;
    case kLog: name = "TXX12LOG.TXT"; break;
    case kModelFile: name = "X12a.mdl"; break;
    default:
      threadErrorSetWithTexts(errorcode::kInternal, vstring("Invalid X12 file type"), vstring());
      return {};
  }
  return withFolder ? workFolder_ + "/" + name : std::string(name);
}

std::string X12Adjuster::yearPeriod(int32_t obs) const {
  int32_t parts[3] = {0, 0, 0};
  (void)dataSample_->obsToCalendar(obs, parts);
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]);
}

bool X12Adjuster::deleteOldFiles() {
  std::vector<std::string> paths;
  for (const int32_t kind : {kSpec, kData, kErrors, kOutput}) paths.push_back(filePath(kind, true));
  const std::string prefix = filePath(kTablePrefix, true);
  paths.push_back(prefix + "LOG");
  paths.push_back(prefix + "D11");
  for (const std::string& w : runOptions_.saveWords()) paths.push_back(prefix + w);
  for (const std::string& path : paths) {
    if (!platform::pathExists(path)) continue;
    if (!platform::deleteFile(path)) {
      threadErrorSetWithTexts(errorcode::kUnableToDelete, vstring(), vstring(path.c_str()));
      return false;
    }
  }
  return true;
}

std::string X12Adjuster::dataText() const {
  std::string text;
  for (int32_t t = dataSample_->firstObservation(); t <= dataSample_->lastObservation(); ++t) {
    text += " " + formatCNumber(cformat::kTwelveDigits, adjustedSeries_->valueAt(t)) + "\n";
  }
  return text;
}

std::string X12Adjuster::seriesSpecText() const {
  std::string title(adjustedSeries_->displayNameOrName().view());
  // A double quote would end the title early.
  std::replace(title.begin(), title.end(), '"', '\'');
  std::string text = "series{\n\ttitle = \"" + title + "\"\n";
  text += "\tstart = " + yearPeriod(dataSample_->firstObservation()) + "\n";
  if (dataSample_->cycleLength() == 4) text += "\tperiod = 4\n";
  if (const sample* span = runOptions_.modelSpanSample.get()) {
    text += "\tmodelspan = (" + yearPeriod(span->firstObservation()) + "," +
            yearPeriod(span->lastObservation()) + ")\n";
  }
  text += "\tname = \"" + std::string(adjustedSeries_->nameTempString().view()) + "\"\n";
  text += "\tfile = \"" + filePath(kData, false) + "\"\n";
  text += "}\n\n";
  return text;
}

std::string X12Adjuster::modelSpecsText() const {
  const X12Options& o = runOptions_;
  std::string text;
  if (o.transformKind != 2) {
    text += "transform{\n";
    if (o.transformKind == 0) text += "\tfunction=logistic\n}\n\n";
    if (o.transformKind == 1) text += "\tfunction=auto\n}\n\n";
    if (o.transformKind == 3) {
      char power[64];
      formatCNumber(power, sizeof power, "%lf", o.transformPower);
      text += std::string("\tpower=") + power + "\n}\n\n";
    }
  }
  if (!o.x11RegressionText.empty()) {
    text += "x11regression{\n\tvariables=(" + o.x11RegressionText + ")\n";
    if (o.aicX11 != 0) text += "\taictest=(" + aicTestVariables(o.x11RegressionText, true) + ")\n";
    text += "}\n\n";
  }
  if (!o.regressionText.empty()) {
    text += "regression{\n\tvariables=(" + o.regressionText + ")\n";
    if (o.aicRegression != 0) text += "\taictest=(" + aicTestVariables(o.regressionText, false) + ")\n";
    text += "}\n\n";
  }
  if (!o.arimaModelText.empty() && o.arimaSource != 0)
    text += "arima{\n\tmodel=" + o.arimaModelText + "\n}\n\n";
  if (o.automaticModelMode != 2) {
    text += "automdl{\n";
    if (o.automaticModelMode == 0) text += "\tmode=both\n";
    if (!o.modelFile.empty()) text += "\tfile=\"" + o.modelFile + "\"\n";
    if (o.automaticBest != 0) text += "\tmethod=best\n\tidentify=all\n";
    if (o.automaticOutOfSample != 0) text += "\toutofsample=yes\n";
    text += "}\n\n";
  }
  if (o.estimateBlock != 0) text += "estimate{ }\n\n";
  if (o.outlierBlock != 0) text += "outlier{ }\n\n";
  if (o.checkBlock != 0) text += "check{ }\n\n";
  if (o.maxLead >= 0 || o.maxBack > 0) {
    text += "forecast{\n";
    if (o.maxLead >= 0) text += "\tmaxlead=" + std::to_string(o.maxLead) + "\n";
    if (o.maxBack > 0) text += "\tmaxback=" + std::to_string(o.maxBack) + "\n";
    text += "}\n\n";
  }
  if (o.slidingSpans != 0) text += "slidingspans{ }\n\n";
  if (o.historyDiagnostics != 0) text += "history{ }\n\n";
  return text;
}

std::string X12Adjuster::x11SpecText() const {
  const X12Options& o = runOptions_;
  std::string text = "x11{\n";
  const char* modes[] = {"", "add", "pseudoadd", "logadd"};
  if (o.mode >= 1 && o.mode <= 3) text += std::string("\tmode = ") + modes[o.mode] + "\n";
  const char* filters[] = {"", "s3x1", "s3x3", "s3x5", "s3x9", "s3x15", "stable", "x11default"};
  if (o.seasonalFilter >= 1 && o.seasonalFilter <= 7) {
    text += std::string("\tseasonalma = ") + filters[o.seasonalFilter] + "\n";
  }
  if (o.trendLength % 2 == 1 && o.trendLength >= 3 && o.trendLength <= 101) {
    text += "\ttrendma = " + std::to_string(o.trendLength) + "\n";
  }
  if (o.sigmaLower > 0 && o.sigmaLower < o.sigmaUpper) {
    text += "\tsigmalim = (" + g12Text(o.sigmaLower) + "," + g12Text(o.sigmaUpper) + ")\n";
  }
  if (o.tableType == 0) text += "\ttype = summary\n";
  if (o.tableType == 1) text += "\ttype = trend\n";
  if (o.x11Easter != 0) text += "\tx11easter = yes\n";
  if (o.appendForecasts != 0) text += "\tappendfcst = yes\n";
  if (o.finalOutliers == 0) text += "\tfinal = ao\n";
  if (o.finalOutliers == 1) text += "\tfinal = ls\n";
  const char* forces[] = {"totals", "round", "both"};
  if (o.forceTotals >= 0 && o.forceTotals <= 2)
    text += std::string("\tforce = ") + forces[o.forceTotals] + "\n";
  text += "\tprint = ( +ftestd8 +residualseasf +x11diag +qstat +specsa +specirr)\n";
  if (!o.saveList.empty()) text += "\tsave = (" + o.saveList + ")\n";
  text += "\tsavelog = (q,q2,fb1,fd8,msf)\n}\n\n";
  return text;
}

bool X12Adjuster::writeFiles() {
  if (threadErrorPending()) return false;
  if (!deleteOldFiles()) return false;
  if (!writeSeasonalWorkFile(filePath(kData, true), withLineEnds(dataText()))) return false;
  // A copy left from an earlier run could hold other models: replace it.
  const std::string model = programFolder_ + "/" + filePath(kModelFile, false);
  if (platform::isFile(model)) (void)platform::copyFile(model, filePath(kModelFile, true));
  std::string spec = seriesSpecText();
  if (!runOptions_.specFile.empty()) {
    std::string user;
    if (!readCensusFile(runOptions_.specFile, user)) {
      threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, vstring(runOptions_.specFile.c_str()), vstring());
      return false;
    }
    for (const std::string& line : splitLines(user)) spec += line + "\n";
  } else {
    spec += modelSpecsText() + x11SpecText();
  }
  return writeSeasonalWorkFile(filePath(kSpec, true), withLineEnds(spec));
}

bool X12Adjuster::prepareGraphicsFolder(std::string& folder) {
  if (folder.empty()) return true;
  if (!platform::isDirectory(folder) && !platform::makeFolders(folder)) {
    const std::string context = folder + " GetLastError() = " + std::to_string(errno);
    threadErrorSetWithTexts(errorcode::kCannotCreateFolder, vstring(), vstring(context.c_str()));
    return false;
  }
  if (folder.back() != '/') folder.push_back('/');
  return true;
}

bool X12Adjuster::run() {
  if (threadErrorPending()) return false;
  if (!ready_) {
    threadErrorSet(errorcode::kInvalidAdjustment);
    return false;
  }
  const std::string program = filePath(kProgram, true);
  if (!platform::isFile(program)) {
    threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, vstring(program.c_str()), vstring());
    return false;
  }
  platform::SpawnRequest request;
  // The specification is named without its extension, as the program wants.
  const std::string specPath = filePath(kSpec, true);
  request.arguments = {program, specPath.substr(0, specPath.size() - 4)};
  if (runOptions_.graphicsFolderGiven != 0) {
    std::string folder = runOptions_.graphicsFolder;
    if (!prepareGraphicsFolder(folder)) return false;
    request.arguments.push_back("-g");
    request.arguments.push_back(folder);
    graphicsFolderUsed_ = folder;
  }
  request.folder = workFolder_;
  request.streams = platform::SpawnStreams::kFiles;
  request.inputFile = "/dev/null";
  request.outputFile = filePath(kLog, true);
  showStatusMessage(vstring(
      ("Executing Census X12 program for series: " + std::string(adjustedSeries_->nameTempString().view()))
          .c_str()));
  std::string failure;
  std::unique_ptr<platform::SpawnedProcess> process = platform::SpawnedProcess::start(request, failure);
  if (process == nullptr) {
    showStatusMessage(vstring(""));
    threadErrorSetWithTexts(errorcode::kMessageText, vstring("Unable to execute X12.EXE"), vstring());
    return false;
  }
  const auto end =
      process->wait(-1, [](int64_t) { return pumpMessagesAndCheckBreak() == 0 && !threadErrorPending(); });
  if (end != platform::SpawnedProcess::WaitEnd::kExited) {
    process->terminate();
    if (!threadErrorPending()) threadErrorSet(errorcode::kUserBreak);
  }
  showStatusMessage(vstring(""));
  return !threadErrorPending();
}

bool X12Adjuster::readListing(TextObject& listing, bool& failed) {
  failed = true;
  std::string bytes;
  const std::string errors = filePath(kErrors, true);
  if (loadListingFile(errors, bytes)) {
    const X12ErrorReport report = readX12ErrorFile(bytes);
    listing.appendBuffer(report.listingText);
    failed = report.failed;
  } else if (!threadErrorPending() && loadListingFile(filePath(kLog, true), bytes)) {
    // Without an error file the program did not get far: its console
    // output tells why.
    listing.appendBuffer(bytes);
  }
  return !threadErrorPending();
}

bool X12Adjuster::readTable(const std::string& table, series* output) {
  if (output == nullptr) return true;
  const std::string path = filePath(kTablePrefix, true) + table;
  const int32_t first = dataSample_->firstObservation();
  const int32_t last = dataSample_->lastObservation();
  if (!platform::isFile(path)) {
    // A table the program did not write must not keep an earlier run's values.
    for (int32_t t = first; t <= last; ++t) (void)output->setValueAt(t, NA);
    return true;
  }
  std::string bytes;
  if (!readCensusFile(path, bytes)) {
    threadErrorSetWithTexts(kTableMissing, vstring(path.c_str()), vstring());
    return false;
  }
  int32_t extra = 0;
  if (runOptions_.appendForecasts != 0 && (table == "B1" || table == "D10" || table == "D16")) {
    extra = std::min(dataSample_->cycleLength(), output->obsCount() - 1 - last);
    extra = std::max(extra, 0);
  }
  std::vector<double> values;
  if (readX12Table(bytes, last - first + 1, extra, values) != X12ReadStatus::ok) {
    threadErrorSetWithTexts(errorcode::kUnexpectedEnd, vstring(path.c_str()), vstring());
    return false;
  }
  for (size_t i = 0; i < values.size(); ++i)
    (void)output->setValueAt(first + static_cast<int32_t>(i), values[i]);
  return true;
}

bool X12Adjuster::readSpectrum(const std::string& table) {
  const std::string path = filePath(kTablePrefix, true) + table;
  std::string bytes;
  if (!platform::isFile(path) || !readCensusFile(path, bytes)) {
    threadErrorSetWithTexts(kTableMissing, vstring(path.c_str()), vstring());
    return false;
  }
  std::vector<double> first, second;
  if (readX12Spectrum(bytes, first, second) != X12ReadStatus::ok) {
    threadErrorSetWithTexts(errorcode::kUnexpectedEnd, vstring(path.c_str()), vstring());
    return false;
  }
  auto* m = new Matrix(kX12SpectrumColumns, 2, true);
  for (int32_t c = 0; c < kX12SpectrumColumns; ++c) {
    *m->elementAt(0, c) = first[static_cast<size_t>(c)];
    *m->elementAt(1, c) = second[static_cast<size_t>(c)];
  }
  const std::string name = asciiUpperCopy(runOptions_.baseName + "_" + table);
  const std::string remark = "Created by x12(" + runOptions_.buildOptionText() + ")";
  (void)placeNewObject(m, vstring(name.c_str()), true, false, vstring(remark.c_str()), nullptr, false);
  return !threadErrorPending();
}

TextObject* X12Adjuster::readResults() {
  if (threadErrorPending()) return nullptr;
  auto listing = std::make_unique<TextObject>();
  bool failed = true;
  if (!readListing(*listing, failed)) return nullptr;
  if (failed) {
    threadErrorSet(kProgramError);
    const ThreadErrorScope keep;
    showListingWindow(*listing);
    return nullptr;
  }
  std::string output;
  if (!loadListingFile(filePath(kOutput, true), output)) return nullptr;
  listing->appendBuffer(output);
  size_t member = 0;
  for (const std::string& raw : runOptions_.saveWords()) {
    const std::string table = asciiUpperCopy(raw);
    const bool ok = table == "SP1" || table == "SP2"
                        ? readSpectrum(table)
                        : readTable(table, member < outputs_.size() ? outputs_[member++] : nullptr);
    if (!ok) return nullptr;
  }
  return listing.release();
}

TextObject* runX12Procedure(series& s, std::span<const vstring> options, const vstring& argument) {
  if (threadErrorPending()) return nullptr;
  X12Options& o = x12Options();
  std::unique_ptr<sample> range = currentSampleCopy();
  if (range == nullptr) return nullptr;
  if (range->periodsPerYear() != 4 && range->periodsPerYear() != 12) {
    threadErrorSet(errorcode::kSeasonalFrequencyOnly);
    return nullptr;
  }
  if (range->includedCount() != range->lastObservation() - range->firstObservation() + 1) {
    threadErrorSet(errorcode::kBreaksInSample);
    return nullptr;
  }
  range->adjustForMatrixNAs(s);
  if (threadErrorPending()) return nullptr;
  if (range->includedCount() != range->lastObservation() - range->firstObservation() + 1) {
    threadErrorSet(errorcode::kBreaksInSample);
    return nullptr;
  }
  struct SpanRelease {
    X12Options& o;
    ~SpanRelease() {
      o.releaseModelSpan();
      o.runSample = nullptr;
    }
  } release{o};
  if (!o.setRunSample(range.get())) return nullptr;
  o.resetForRun();
  o.adjustedSeries = &s;
  std::string base = firstToken(argument.view());
  if (base.empty()) base = std::string(s.nameTempString().view());
  if (base.size() > kX12LongestBaseName) base.resize(kX12LongestBaseName);
  o.baseName = asciiUpperCopy(base);
  // The command layer hands the options on upper-cased; file names and
  // regression texts keep the case they were typed in when the processor
  // still holds the same options as typed.
  std::array<vstring, 20> typed;
  const CommandProcessor& processor = theCommandProcessor();
  bool sameOptions = !options.empty();
  for (size_t k = 0; k < typed.size(); ++k) {
    const vstring given = k < options.size() ? options[k] : vstring();
    vstring raw = processor.rawOptions[k];
    typed[k] = raw;
    raw.upperCaseAll();
    if (raw.view() != given.view()) sameOptions = false;
  }
  if (sameOptions) {
    o.parseOptions(typed);
  } else {
    o.parseOptions(options);
  }
  if (threadErrorPending()) return nullptr;
  // The sheet opens for a run without options where the user can be asked
  // (the menu's entry passes none), and whenever PROMPT is given; a program
  // without a user goes ahead with the settings it has.
  const int32_t given = static_cast<int32_t>(std::min<size_t>(options.size(), typed.size()));
  const bool prompt = hasOptionWord(options.data(), given, "PROMPT"_option);
  const X12SheetRunner sheet = x12SheetRunner();
  if ((o.optionsGiven == 0 || prompt) && sheet != nullptr && ui::canAskUser()) {
    X12SheetData data;
    data.clear();
    o.fillSheetData(data, &s);
    if (!sheet(nullptr, data, o, tramoSampleSpan(*range))) return nullptr;
    o.takeSheetData(data, &s);
  }
  if (!o.validate()) return nullptr;
  std::vector<series*> created;
  std::vector<series*> outputs = o.outputSeriesList(std::string(s.nameTempString().view()), created);
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<TextObject> listing;
  {
    X12Adjuster runner(&s, o, outputs);
    (void)runner.writeFiles();
    (void)runner.run();
    listing.reset(runner.readResults());
  }
  if (threadErrorPending()) {
    // The series this run made go again; the error stays.
    const ThreadErrorScope keep;
    for (series* made : created) {
      made->removeFromActivePage();
      delete made;
    }
    return nullptr;
  }
  const std::string optionText = o.buildOptionText();
  std::string line = std::string(s.displayNameOrName().view()) + ".";
  line += optionText.empty() ? "x12 " : "x12(" + optionText + ") ";
  if (!outputs.empty()) line += outputs.front()->nameTempString().view();
  vstring history(line.c_str());
  history.lowerCaseAll();
  const vstring sampleText = range->describeForOutput(false, vstring(), true);
  for (series* out : outputs) {
    out->notifyDependents(kUpdateValuesChanged, true);
    out->recordHistory(history, &sampleText);
  }
  return listing.release();
}

namespace {

viewObject* x12Entry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  static const vstring none;
  return runX12Procedure(*s, call.options, call.arguments != nullptr ? *call.arguments : none);
}

}  // namespace

void registerX12Entry() { (void)installViewEntry(ViewEntry::kX12, x12Entry); }

}  // namespace tamrix
