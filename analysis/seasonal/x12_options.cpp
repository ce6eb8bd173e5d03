/*
 * Keeps the settings of an X12 run in one shared record, fills it from command options, checks it
 * and turns it back into option text. Parsing is lenient: an unusable value mostly falls back to a
 * default, and conflicts between settings wait for validate. That check also changes the record,
 * since it completes paths, takes the mode from a specification file, builds the model span and
 * can extend the save list. The base name must be set before it, and so must the run sample and
 * the adjusted series when a model sample is given. The option text and the output series are
 * derived from the same record, so they show those changes once validate has passed.
 */
#include "analysis/seasonal/x12_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "analysis/seasonal/census_folders.h"
#include "analysis/seasonal/tramo_text.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "sets/samples/sample.h"
#include "platform/sys/file_access.h"
#include "platform/sys/system_paths.h"
#include "runtime/files/file_names.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kBadBaseName = 1103;
constexpr int32_t kArimaWithAutomatic = 1104;
constexpr int32_t kSpansWithHistory = 1105;
constexpr int32_t kBadModelSpan = 1122;
constexpr size_t kLongestBaseName = 20;

// Splits at runs of blanks and tabs, so no empty word comes out: " D11  D10" gives "D11" and
// "D10". Text of separators alone gives an empty list.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    // The last word has no separator after it and the search returns npos, so the end is capped at
    // the text size.
    const size_t end = std::min(text.find_first_of(" \t", at), text.size());
    out.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

// Letters and digits alone pass, which keeps path characters such as '.' and '/' out of names that
// become file names. The cast matters because isalnum is undefined for negative char values.
bool isTableName(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
}

// Text that cannot be evaluated gives 0, and the error is cleared so that one bad option value
// does not stop the parsing of the rest.
int32_t integerOf(const std::string& text) {
  const int32_t value = evaluateInteger(vstring(text.c_str()));
  if (threadErrorPending()) {
    threadErrorClear();
    return 0;
  }
  return value;
}

// Failure gives -1 because the sigma options accept positive values alone, so their caller then
// falls back to the default limit.
double numberOf(const std::string& text) {
  const double value = evaluateNumber(vstring(text.c_str()));
  if (threadErrorPending()) {
    threadErrorClear();
    return -1;
  }
  return value;
}

bool isNumericText(const std::string& text) { return vstring(text.c_str()).isNumericText(); }

}  // namespace

// The record is built on the first call and shared by all callers, so settings left by one command
// are still there for the next until a reset or new options replace them.
X12Options& x12Options() {
  static X12Options record;
  return record;
}

X12Options::X12Options() { resetAll(); }

// sample.h is included above, so sample is a complete type at the point where modelSpanSample is
// destroyed.
X12Options::~X12Options() = default;

// Puts back the defaults for option settings. The base name, the run sample and the adjusted
// series are not touched, so they survive the reset inside parseOptions.
void X12Options::resetAll() {
  modelSpanSample.reset();
  optionsGiven = 0;
  mode = 0;
  seasonalFilter = 0;
  tableType = 2;
  trendLength = 0;
  sigmaLower = 1.5;
  sigmaUpper = 2.5;
  x11Easter = 0;
  appendForecasts = 0;
  finalOutliers = 3;
  forceTotals = 3;
  specFile.clear();
  saveList = " D11";
  optionText.clear();
  graphicsFolder.clear();
  modelSampleText.clear();
  arimaSource = 0;
  transformKind = 2;
  transformPower = 0.0;
  x11RegressionText.clear();
  regressionText.clear();
  arimaModelText.clear();
  automaticModelMode = 2;
  modelFile.clear();
  automaticBest = automaticOutOfSample = estimateBlock = outlierBlock = checkBlock = 0;
  // -1 stands for "not given", because 0 is a valid lead or back count. buildOptionText tests for
  // the same value, as it does for the 2 and 3 that mark other settings as absent, so defaults
  // must change in both places.
  maxLead = maxBack = -1;
  slidingSpans = historyDiagnostics = aicX11 = aicRegression = 0;
  easterEffect = laborEffect = thanksEffect = statCanEasterEffect = 0;
  easterWindow = laborWindow = statCanEasterWindow = 7;
  thanksWindow = 16;
  tradingDayKind = stockDay = calendarPlacement = aicTestChosen = 0;
  plotSpectra = graphicsFolderGiven = 0;
}

// A partial reset: mode, seasonal filter, trend length, save list, transformation and the model,
// regression and diagnostic settings carry over to the next run. The model span object goes, but
// its text stays, so buildModelSpan can make it again.
void X12Options::resetForRun() {
  sigmaLower = 1.5;
  sigmaUpper = 2.5;
  optionsGiven = 0;
  tableType = 2;
  x11Easter = 0;
  appendForecasts = 0;
  finalOutliers = 3;
  forceTotals = 3;
  modelSpanSample.reset();
  specFile.clear();
  graphicsFolder.clear();
  plotSpectra = graphicsFolderGiven = 0;
  maxLead = maxBack = -1;
}

// Accepts quarterly or monthly samples, with 4 or 12 periods a year. The pointer is stored without
// a copy, so the sample must stay alive while buildModelSpan can still read it. On failure the
// previous run sample is kept.
bool X12Options::setRunSample(sample* s) {
  if (threadErrorPending()) return false;
  if (s == nullptr) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring("sample pointer is NULL"), vstring());
    return false;
  }
  const int32_t perYear = s->periodsPerYear();
  if (perYear != 4 && perYear != 12) {
    threadErrorSet(errorcode::kFrequencyMismatch);
    return false;
  }
  runSample = s;
  return true;
}

// With no non-empty option the record is left exactly as it was, so earlier settings apply again.
// One non-empty option is enough to reset everything first, so options do not add up across calls.
// Unknown words raise no error here; they just do not set optionsGiven.
void X12Options::parseOptions(std::span<const vstring> options) {
  bool any = false;
  for (const vstring& option : commandOptionSlots(options)) any = any || !option.isEmpty();
  if (!any) return;
  resetAll();
  for (const vstring& option : commandOptionSlots(options)) {
    // The one option rule reads the name and the value; words compare
    // without case, texts such as file names keep theirs.
    const OptionParts parts = optionParts(option.view());
    if (parts.isEmpty()) continue;
    const auto word = [&parts](OptionWord w) { return isSameOptionName(parts.name, w.view()); };
    const std::string given(parts.value);
    const std::string value = asciiUpperCopy(given);
    const std::string quoted = unquoteOnce(given);
    bool known = true;
    if (parts.isSetting) {
      if (word("MODE"_option)) {
        mode = value == "A" || value == "ADD"         ? 1
               : value == "P" || value == "PSEUDOADD" ? 2
               : value == "L" || value == "LOGADD"    ? 3
                                                      : 0;
      } else if (word("FILTER"_option) || word("SEASONALMA"_option)) {
        const char* filters[] = {"S3X1", "S3X3", "S3X5", "S3X9", "S3X15", "STABLE"};
        // The stored code is the list position plus one, with 0 for no filter: "S3X5" is at index
        // 2 and gives 3. buildOptionText indexes its own list by this code, so the two orders must
        // match.
        seasonalFilter = 0;
        for (int32_t i = 0; i < 6; ++i) {
          if (value == filters[i]) seasonalFilter = i + 1;
        }
        if (value == "X11" || value == "X11DEFAULT") seasonalFilter = 7;
      } else if (word("HMA"_option) || word("TRENDMA"_option)) {
        const int32_t n = integerOf(value);
        // An even, out-of-range or unreadable length becomes 0, meaning not set: 13 stays 13,
        // while 12 and 103 give 0. A negative odd number has remainder -1 and fails as well.
        trendLength = n % 2 == 1 && n >= 3 && n <= 101 ? n : 0;
      } else if (word("SIGL"_option)) {
        const double x = numberOf(value);
        sigmaLower = x > 0 ? x : 1.5;
      } else if (word("SIGH"_option)) {
        const double x = numberOf(value);
        sigmaUpper = x > 0 ? x : 2.5;
      } else if (word("TYPE"_option)) {
        tableType = value == "SUMMARY" ? 0 : value == "TREND" ? 1 : 2;
      } else if (word("FINAL"_option)) {
        finalOutliers = value == "AO" ? 0 : value == "LS" ? 1 : 3;
      } else if (word("FORCE"_option)) {
        forceTotals = value == "TOTALS" ? 0 : value == "ROUND" ? 1 : value == "BOTH" ? 2 : 3;
      } else if (word("FLEAD"_option) || word("MAXLEAD"_option)) {
        const int32_t n = integerOf(value);
        maxLead = n >= 0 && n <= 60 ? n : -1;
      } else if (word("FBACK"_option) || word("MAXBACK"_option)) {
        const int32_t n = integerOf(value);
        maxBack = n >= 0 && n <= 60 ? n : -1;
      } else if (word("AMDL"_option)) {
        // Codes 0 and 1 select automatic modelling and 2 turns it off. Another value leaves
        // arimaSource alone, so a source set by an earlier ARIMA option is kept.
        if (value == "B" || value == "F") {
          automaticModelMode = value == "B" ? 0 : 1;
          arimaSource = 2;
        } else {
          automaticModelMode = 2;
        }
      } else if (word("TF"_option) || word("TRANSFORM"_option)) {
        if (value == "LOGIT") {
          transformKind = 0;
        } else if (value == "AUTO") {
          // The named kinds are tried before the numeric test. A power of 0 is still kind 3, so
          // TF=0 stays distinct from kind 2, where no transformation is written out.
          transformKind = 1;
        } else if (isNumericText(given)) {
          transformKind = 3;
          transformPower = numberOf(given);
        } else {
          transformKind = 2;
        }
      } else if (word("SAVE"_option)) {
        saveList = quoted;
      } else if (word("SFILE"_option)) {
        specFile = quoted;
      } else if (word("MFILE"_option)) {
        modelFile = quoted;
      } else if (word("X11REG"_option)) {
        x11RegressionText = quoted;
      } else if (word("REG"_option)) {
        regressionText = quoted;
      } else if (word("ARIMA"_option)) {
        arimaModelText = quoted;
        arimaSource = 1;
      } else if (word("MODELSMPL"_option)) {
        modelSampleText = quoted;
      } else if (word("GDIR"_option)) {
        graphicsFolder = quoted;
        if (!graphicsFolder.empty() && graphicsFolder.back() == '/') graphicsFolder.pop_back();
        graphicsFolderGiven = 1;
      } else {
        known = false;
      }
    } else if (word("B"_option) || word("BEST"_option)) {
      automaticBest = 1;
    } else if (word("OUTSMPL"_option)) {
      automaticOutOfSample = 1;
    } else if (word("C"_option) || word("CHECK"_option)) {
      checkBlock = 1;
    } else if (word("EA"_option)) {
      x11Easter = 1;
    } else if (word("ES"_option)) {
      estimateBlock = 1;
    } else if (word("F"_option)) {
      appendForecasts = 1;
    } else if (word("H"_option) || word("HISTORY"_option)) {
      historyDiagnostics = 1;
    } else if (word("O"_option) || word("OUTLIER"_option)) {
      outlierBlock = 1;
    } else if (word("SS"_option) || word("SSPAN"_option)) {
      slidingSpans = 1;
    } else if (word("AICX11"_option)) {
      aicX11 = 1;
    } else if (word("AICREG"_option)) {
      aicRegression = 1;
    } else if (word("PLOTSPECTRA"_option)) {
      plotSpectra = 1;
    } else {
      known = false;
    }
    if (known) optionsGiven = 1;
  }
}

// Replaces the caller's path with the completed one, even when the file is then not found. An
// empty path returns false without raising an error, so validate tests for empty text before
// calling.
bool X12Options::checkOptionFile(std::string& path, bool checkFolder) {
  if (path.empty()) return false;
  path = std::string(makeFilePath(vstring(path.c_str()), vstring(), vstring()).view());
  if (threadErrorPending()) return false;
  if (!platform::isFile(path)) {
    threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, vstring(path.c_str()), vstring());
    return false;
  }
  if (!checkFolder) return true;
  const size_t slash = path.rfind('/');
  std::string folder =
      slash == std::string::npos ? std::string(".") : path.substr(0, std::max<size_t>(slash, 1));
  // The folder is what precedes the last slash: "/a/b.mdl" gives "/a". For "/b.mdl" the slash is
  // at 0, and the minimum length of 1 keeps "/" instead of an empty name. A bare file name gives
  // ".".
  return isValidX12Folder(folder);
}

// Turns the model sample text into a sample of its own, either copied from a named sample on the
// page or read as a range. An empty text succeeds at once and leaves modelSpanSample as it is.
bool X12Options::buildModelSpan() {
  if (modelSampleText.empty()) return true;
  modelSpanSample.reset();
  Page* page = currentPage();
  if (page == nullptr || runSample == nullptr || adjustedSeries == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  const std::string text = asciiUpperCopy(modelSampleText);
  nobject* named = page->findObject(vstring(text.c_str()), typecode::kSample, false);
  // A failed lookup is no error here, as the text may be a range instead of a name. A pending
  // error would also make the tests further down reject a good span.
  threadErrorClear();
  if (auto* existing = dynamic_cast<sample*>(named)) {
    // Works on a copy, because the adjustment for missing values below would otherwise change the
    // user's named sample.
    modelSpanSample = std::make_unique<sample>(*existing);
  } else {
    modelSpanSample = std::make_unique<sample>(page->range());
    modelSpanSample->setFromText(vstring(text.c_str()), 0, false);
  }
  if (!threadErrorPending()) modelSpanSample->adjustForMatrixNAs(*adjustedSeries);
  const int32_t first = modelSpanSample->firstObservation();
  const int32_t last = modelSpanSample->lastObservation();
  // The span must be unbroken and lie within the run sample. Observations 5 to 24 need a count of
  // 24 - 5 + 1 = 20, so a gap or a missing value inside makes the count too small. The test for 0
  // is separate because an empty sample could otherwise satisfy the equation. An error already
  // pending is kept in preference to the general span error.
  if (threadErrorPending() || modelSpanSample->includedCount() != last - first + 1 ||
      modelSpanSample->includedCount() == 0 || first < runSample->firstObservation() ||
      last > runSample->lastObservation()) {
    if (!threadErrorPending()) threadErrorSet(kBadModelSpan);
    modelSpanSample.reset();
    return false;
  }
  return true;
}

// Returns false with an error pending at the first failed check. Changes made by earlier steps
// stay in the record even then, such as a corrected trend length or a completed path.
bool X12Options::validate() {
  if (threadErrorPending()) return false;
  if (baseName.empty() || baseName.size() > kLongestBaseName) {
    threadErrorSet(kBadBaseName);
    return false;
  }
  if (!(trendLength % 2 == 1 && trendLength >= 3 && trendLength <= 101)) trendLength = 0;
  // The limits are replaced as a pair, since keeping one of them could still leave the lower at or
  // above the upper. A lower limit of 3 with the default upper 2.5 therefore gives 1.5 and 2.5.
  if (!(sigmaLower > 0 && sigmaLower < sigmaUpper)) {
    sigmaLower = 1.5;
    sigmaUpper = 2.5;
  }
  // Every save word names a file the run deletes: only table names pass.
  for (const std::string& w : saveWords()) {
    if (!isTableName(w)) {
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(w.c_str()),
                              vstring("for the X12 save list"));
      return false;
    }
  }
  if (!specFile.empty()) {
    if (!checkOptionFile(specFile, false)) return false;
    std::string bytes;
    (void)readCensusFile(specFile, bytes);
    // A mode found in the user's specification file overrides the MODE option. For "mode = add"
    // the scan starts after the 4 letters, skips blanks to the '=', skips blanks again and reads
    // "add" up to the next blank or line end, giving 1. An unrecognised word leaves the mode
    // unchanged.
    const size_t at = bytes.find("mode");
    if (at != std::string::npos) {
      size_t p = at + 4;
      while (p < bytes.size() && bytes[p] == ' ') ++p;
      if (p < bytes.size() && bytes[p] == '=') {
        ++p;
        while (p < bytes.size() && bytes[p] == ' ') ++p;
        const size_t end = std::min(bytes.find_first_of(" \r\n", p), bytes.size());
        const std::string w = bytes.substr(p, end - p);
        if (w == "add" || w == "ADD") mode = 1;
        if (w == "pseudoadd" || w == "PSEUDOADD") mode = 2;
        if (w == "logadd" || w == "LOGADD") mode = 3;
        if (w == "mult" || w == "MULT") mode = 0;
      }
    }
  }
  if (!modelFile.empty() && !checkOptionFile(modelFile, true)) return false;
  if (!graphicsFolder.empty()) {
    if (!platform::isDirectory(graphicsFolder) && !platform::makeFolders(graphicsFolder)) {
      const std::string context = graphicsFolder + " GetLastError() = " + std::to_string(errno);
      threadErrorSetWithTexts(errorcode::kCannotCreateFolder, vstring(), vstring(context.c_str()));
      return false;
    }
    if (!isValidX12Folder(graphicsFolder)) return false;
  }
  // Runs before the conflict checks, so a bad model sample is reported ahead of a clash between
  // options.
  if (!buildModelSpan()) return false;
  if (!arimaModelText.empty() && automaticModelMode != 2) {
    threadErrorSet(kArimaWithAutomatic);
    return false;
  }
  if (slidingSpans != 0 && historyDiagnostics != 0) {
    threadErrorSet(kSpansWithHistory);
    return false;
  }
  // The default model file is filled in after the file check above, so its existence is not tested
  // in this pass. With the program folder "/opt/x12/" the result is "/opt/x12/X12A.MDL". The
  // trailing slash is dropped first to avoid a double one.
  if (automaticModelMode != 2 && modelFile.empty()) {
    std::string folder = trimmedText(globalSettings().programFolder, BlankSet::kSpaceTabLine);
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    modelFile = folder + "/X12A.MDL";
  }
  // The spectrum tables are added when neither is listed, so a choice of just one is respected and
  // a second validate does not add them again. The leading blank separates them from the last word
  // already there.
  if (plotSpectra != 0 && !saveListHas("SP1") && !saveListHas("SP2")) saveList += " SP1 SP2";
  return true;
}

// Compares whole words without regard to case, so "sp1" matches SP1 but "SP10" does not.
bool X12Options::saveListHas(const std::string& name) const {
  const std::string wanted = asciiUpperCopy(name);
  for (const std::string& w : saveWords()) {
    if (asciiUpperCopy(w) == wanted) return true;
  }
  return false;
}

std::vector<std::string> X12Options::saveWords() const { return words(saveList); }

// Writes the settings that differ from their defaults, each piece ending in a comma. After
// resetAll, a trend length of 13 and a maximum lead of 12 give hma=13,flead=12,save=" d11". The
// text is also stored in optionText, and the returned reference points there, so the next call
// changes what it shows.
const std::string& X12Options::buildOptionText() {
  std::string t;
  // The empty first entry stands for code 0, the default, so the stored code can index the list
  // directly.
  const char* modes[] = {"", "MODE=A,", "MODE=P,", "MODE=L,"};
  if (mode >= 1 && mode <= 3) t += modes[mode];
  const char* filters[] = {"", "S3X1", "S3X3", "S3X5", "S3X9", "S3X15", "STABLE", "X11"};
  if (seasonalFilter >= 1 && seasonalFilter <= 7) t += std::string("FILTER=") + filters[seasonalFilter] + ",";
  if (trendLength != 0) t += "HMA=" + std::to_string(trendLength) + ",";
  if (maxLead != -1) t += "FLEAD=" + std::to_string(maxLead) + ",";
  if (maxBack != -1) t += "FBACK=" + std::to_string(maxBack) + ",";
  // Exact comparison works here because 1.5 and 2.5 have exact binary values and the defaults are
  // assigned from the same literals.
  if (sigmaLower != 1.5) t += "SIGL=" + g12Text(sigmaLower) + ",";
  if (sigmaUpper != 2.5) t += "SIGH=" + g12Text(sigmaUpper) + ",";
  if (tableType == 0) t += "TYPE=SUMMARY,";
  if (tableType == 1) t += "TYPE=TREND,";
  if (x11Easter != 0) t += "EA,";
  if (appendForecasts != 0) t += "F,";
  if (finalOutliers == 0) t += "FINAL=AO,";
  if (finalOutliers == 1) t += "FINAL=LS,";
  const char* forces[] = {"FORCE=TOTALS,", "FORCE=ROUND,", "FORCE=BOTH,"};
  if (forceTotals >= 0 && forceTotals <= 2) t += forces[forceTotals];
  if (automaticModelMode == 0) t += "AMDL=B,";
  if (automaticModelMode == 1) t += "AMDL=F,";
  if (transformKind == 0) t += "TF=LOGIT,";
  if (transformKind == 1) t += "TF=AUTO,";
  if (transformKind == 3) t += "TF=" + g12Text(transformPower) + ",";
  auto quoted = [&](const char* word, const std::string& value) {
    if (!value.empty()) t += std::string(word) + "=\"" + value + "\",";
  };
  quoted("SFILE", specFile);
  quoted("MFILE", modelFile);
  std::string save = saveList;
  while (!save.empty() && save.back() == ' ') save.pop_back();
  quoted("SAVE", save);
  quoted("X11REG", x11RegressionText);
  quoted("REG", regressionText);
  quoted("ARIMA", arimaModelText);
  // The span is written from the sample that was built, not from the user's text, so it appears
  // only after buildModelSpan has succeeded.
  if (!modelSampleText.empty() && modelSpanSample != nullptr) {
    quoted("MODELSMPL", std::string(modelSpanSample->describeForOutput(false, vstring(), true).view()));
  }
  const std::pair<int32_t, const char*> flags[] = {
      {automaticBest, "B,"},      {automaticOutOfSample, "OUTSMPL,"},
      {checkBlock, "C,"},         {estimateBlock, "ES,"},
      {historyDiagnostics, "H,"}, {outlierBlock, "O,"},
      {slidingSpans, "SS,"},      {aicX11, "AICX11,"},
      {aicRegression, "AICREG,"}};
  for (const auto& [on, piece] : flags) {
    if (on != 0) t += piece;
  }
  t = asciiLowerCopy(t);
  // Drops the comma after the last piece. The test is needed because pop_back on an empty string
  // is undefined.
  if (!t.empty()) t.pop_back();
  optionText = t;
  return optionText;
}

// Finds or makes one series for each saved table and adds to created those whose name was not on
// the page before. On an error the returned list is empty, but created keeps what was added up to
// then, so the caller can still deal with the new series.
std::vector<series*> X12Options::outputSeriesList(const std::string& seriesName,
                                                  std::vector<series*>& created) {
  std::vector<series*> outputs;
  if (threadErrorPending() || seriesName.empty() || saveList.empty()) return outputs;
  std::vector<std::string> names;
  for (const std::string& raw : saveWords()) {
    const std::string w = asciiUpperCopy(raw);
    // The spectra get no output series, so positions in the result do not line up with the words
    // of the save list when SP1 or SP2 is present.
    if (w == "SP1" || w == "SP2") continue;
    const std::string suffix = w == "D11"   ? "SA"
                               : w == "D10" ? "SF"
                               : w == "D12" ? "TC"
                               : w == "D13" ? "IR"
                                            : w;
    // With base name "gdp", table D11 becomes "GDP_SA", while a table without a short suffix, such
    // as B1, becomes "GDP_B1".
    const std::string name = asciiUpperCopy(baseName + "_" + suffix);
    // All names are worked out and compared with the source series before the second loop makes a
    // series, so a clash leaves the page unchanged.
    if (name == asciiUpperCopy(seriesName)) {
      threadErrorSetWithTexts(errorcode::kDestinationIsOriginal, vstring(),
                              vstring("Use a different base name"));
      return {};
    }
    names.push_back(name);
  }
  Page* page = currentPage();
  if (page == nullptr) return {};
  for (const std::string& name : names) {
    // The lookup has to come before forNumericOutput, since afterwards a new series could not be
    // told from an existing one. Its error is cleared because an absent name is the normal case.
    nobject* found = page->findObjectOfType(vstring(name.c_str()), 0, false);
    threadErrorClear();
    series* s = series::forNumericOutput(vstring(name.c_str()), errorcode::kWrongType);
    if (s != nullptr && found == nullptr) created.push_back(s);
    if (s == nullptr) break;
    outputs.push_back(s);
  }
  return threadErrorPending() ? std::vector<series*>{} : outputs;
}

void X12Options::releaseModelSpan() { modelSpanSample.reset(); }

}  // namespace tamrix
