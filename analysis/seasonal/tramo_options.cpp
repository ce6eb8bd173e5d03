/*
 * Keeps the options of a TRAMO/SEATS run, turns the option words of a command into the engines'
 * parameter text, and builds the folder tree in which the run works. The options live in one
 * shared object, so a value stays until a later command resets or overwrites it. prepareFolders
 * and setBaseName have to come before parseCommandOptions, because parsing can already write
 * regression files and ends by checking the output names. validate then checks the settings as
 * numbers. Failures mostly show as a false answer with a thread error pending.
 */
#include "analysis/seasonal/tramo_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>
#include <string>

#include "analysis/seasonal/census_folders.h"
#include "analysis/seasonal/tramo_output.h"
#include "analysis/seasonal/tramo_text.h"
#include "data/series/series.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "platform/sys/file_access.h"
#include "platform/sys/system_paths.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr int32_t kTramoTooManyObservations = 1150;
constexpr int32_t kRegNotInPairs = 1152;
constexpr int32_t kNegativeOrders = 1153;
constexpr int32_t kNegativeForecast = 1154;
constexpr int32_t kSeatsLimits = 1155;
constexpr int32_t kRegNameNotFound = 1156;
constexpr int32_t kIlongRange = 1157;
constexpr int32_t kNserMissing = 1159;
constexpr int32_t kNserMismatch = 1160;
constexpr int32_t kIuserOne = 1161;
constexpr int32_t kIlongMissing = 1162;
constexpr int32_t kOptionsCombined = 1410;

// The position in this table is the index into `outputs` and into kSuffixes, so the two tables
// must keep the same order. validate also relies on the SEATS outputs standing together at the
// end, from tramo::kFirstSeatsOutput on.
constexpr std::array<std::string_view, tramo::kOutputCount> kWords{"HAT", "LIN", "POL", "SA",
                                                                   "TRD", "IR",  "SF",  "CYC"};
constexpr std::array<std::string_view, tramo::kOutputCount> kSuffixes{"_HAT", "_LIN", "_POL", "_SA",
                                                                      "_TRD", "_IR",  "_SF",  "_CYC"};

// The folders of the working tree, in the order they are made.
constexpr std::array<std::string_view, 15> kWorkFolders{"TRAMO/",
                                                        "TRAMO/OUTPUT/",
                                                        "TRAMO/GRAPH/",
                                                        "TRAMO/GRAPH/SERIES/",
                                                        "TRAMO/GRAPH/REGOUTSE/",
                                                        "TRAMO/GRAPH/FORECAST/",
                                                        "TRAMO/GRAPH/ACF/",
                                                        "SEATS/",
                                                        "SEATS/OUTPUT/",
                                                        "SEATS/GRAPH/",
                                                        "SEATS/GRAPH/SPECTRA/",
                                                        "SEATS/GRAPH/SERIES/",
                                                        "SEATS/GRAPH/FORECAST/",
                                                        "SEATS/GRAPH/FILTERS/",
                                                        "SEATS/GRAPH/ACF/"};

// Explicit options hand over ready parameter text, namelist options have it composed from single
// settings. A command may use one kind or the other, and a free option goes with both.
enum class OptionClass { kFree, kExplicit, kNamelist };

// One regression or outlier entry of the command options, in the order given.
struct CommandEntry {
  int32_t type = 0;  // -1 regressor, -2 holiday, 2 outlier
  int32_t count = 1;
  int32_t effect = 0;
  std::string name;      // regressors
  std::string dataLine;  // outliers: the position, a blank and the prefix
};

bool isNumericSeries(const nobject* o) { return o != nullptr && o->typeCode() == typecode::kSeries; }

// Looks up an object of whatever type and turns a failed lookup into a plain null. The clear wipes
// an earlier error as well, so the callers test for a pending error first.
nobject* findOptionObject(std::string_view name) {
  Page* page = currentPage();
  if (page == nullptr || name.empty()) return nullptr;
  nobject* o = page->findObject(vstring(std::string(name).c_str()), 0, false);
  threadErrorClear();
  return o;
}

// The member count of a group; 1 for a series; 0 for anything else.
int32_t seriesCountOf(const nobject* o) {
  // Callers read 0 as "no usable object", so a group without members is refused in the same way as
  // an unknown name.
  if (isNumericSeries(o)) return 1;
  if (o != nullptr && o->isGroup()) {
    if (const auto* list = dynamic_cast<const var_list*>(o)) return list->count();
  }
  return 0;
}

// The empty text for another frequency is what parseCommandOptions tests to refuse the sample.
std::string mqOfFrequency(int32_t frequency) {
  switch (frequency) {
    case 10: return "1";
    case 11: return "2";
    case 12: return "4";
    case 13: return "12";
    default: return {};
  }
}

bool isNumberText(const std::string& value) { return vstring(value.c_str()).isNumericText(); }

int32_t leadingIntegerLenient(const std::string& value) {
  const double v = vstring(value.c_str()).parseNumberLenient();
  // Only NaN differs from itself. Values beyond 32 bits give 0, since converting them would be
  // undefined; others lose their fraction, so 2.9 becomes 2.
  if (!(v == v) || v > 2147483647.0 || v < -2147483648.0) return 0;
  return static_cast<int32_t>(v);
}

// The effect word of an option name: its last three characters, or the last
// two of a four-character name.
std::string effectWordOf(const std::string& name) {
  // "rgtrd" gives "trd" and "rgsf" gives "sf"; without the case for four characters the latter
  // would give "gsf". A bare "rg" gives "rg", which is no effect word.
  const size_t take = name.size() == 4 ? 2 : std::min<size_t>(3, name.size());
  return asciiLowerCopy(std::string_view(name).substr(name.size() - take));
}

// A folder that already exists counts as success, so the tree can be made over one that is partly
// there.
bool makeFolder(const std::string& path) {
  if (platform::isDirectory(path)) return true;
  if (platform::makeFolders(path)) return true;
  // Saved at once, since building the message may call functions that change errno.
  const int32_t code = errno;
  threadErrorSetWithTexts(errorcode::kCannotCreateFolder, vstring(),
                          vstring((path + " GetLastError() = " + std::to_string(code)).c_str()));
  return false;
}

}  // namespace

namespace tramo {

// The index goes straight into the table, so it must lie from 0 to tramo::kOutputCount - 1.
std::string_view outputWord(int32_t index) { return kWords[static_cast<size_t>(index)]; }
std::string_view outputSuffix(int32_t index) { return kSuffixes[static_cast<size_t>(index)]; }

// Zero is a real effect, hence -1 for an unknown word. Callers treat that differently: the sheet
// writers refuse the entry, while parseCommandOptions falls back to 0.
int32_t regressionEffectCode(std::string_view word) {
  const std::string w = asciiLowerCopy(trimmedText(word, BlankSet::kSpaceTabLine));
  if (w == "add") return 0;
  if (w == "trd") return 1;
  if (w == "sf") return 2;
  if (w == "irr") return 3;
  if (w == "sa") return 4;
  if (w == "cyc") return 5;
  return -1;
}

}  // namespace tramo

// Walks the line token by token at the blanks and answers the first "name=value" whose name
// matches without regard to case. "iuser=-1 nser=2 ilong=48" gives 2 for "NSER". A value that does
// not begin with a number gives 0, which differs from the tramo::kNotGiven of an absent name.
int32_t regParameterValue(std::string_view line, std::string_view name) {
  const std::string wanted = asciiUpperCopy(name);
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    const size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view token = line.substr(at, end - at);
    at = end;
    // The equals sign must stand inside the token, so "nser = 2" with blanks round it is not
    // found.
    const size_t eq = token.find('=');
    if (eq == std::string_view::npos || asciiUpperCopy(token.substr(0, eq)) != wanted) continue;
    return static_cast<int32_t>(std::strtol(std::string(token.substr(eq + 1)).c_str(), nullptr, 10));
  }
  return tramo::kNotGiven;
}

// Accepts a sample that the engines can take: a known frequency, no gaps and a length within
// bounds. The tests run in that order, and the first to fail sets the error.
bool checkTramoSeatsSample(const vsample& sample) {
  if (threadErrorPending()) return false;
  const int32_t frequency = sample.frequency();
  // These four codes are the ones that mqOfFrequency and writeSheetNamelist can translate.
  if (frequency < 10 || frequency > 13) {
    threadErrorSet(errorcode::kTramoFrequency);
    return false;
  }
  // The data block is written from the first to the last observation without looking at gaps, so
  // an excluded observation would otherwise reach the engines as data.
  for (int32_t t = sample.first(); t <= sample.last(); ++t) {
    if (!sample.isIncluded(t)) {
      threadErrorSet(errorcode::kBreaksInSample);
      return false;
    }
  }
  const int32_t n = sample.last() - sample.first() + 1;
  if (n > tramo::kMaxObservations) {
    threadErrorSet(kTramoTooManyObservations);
    return false;
  }
  const int32_t cycle = sample.cycleLength();
  // Monthly data needs 36 observations and quarterly data 16. With a cycle of 1 or 2, four cycles
  // would be just 4 or 8, so the floor of 12 applies.
  const int32_t minimum = cycle >= 12 ? 36 : std::max(4 * cycle, 12);
  if (n < minimum) {
    threadErrorSetWithTexts(
        errorcode::kInsufficientObservations, vstring(),
        vstring(("TRAMO/SEATS requires at least " + std::to_string(minimum) + " observations.").c_str()));
    return false;
  }
  return true;
}

txTramoSeatsOptions::txTramoSeatsOptions() = default;
txTramoSeatsOptions::~txTramoSeatsOptions() = default;

// Created on the first call and kept for the life of the program. Callers share the one object, so
// a change made through this reference is seen by later commands.
txTramoSeatsOptions& tramoSeatsOptions() {
  static txTramoSeatsOptions options;
  return options;
}

// Checks the two folders from the settings, makes a fresh private folder for the run and lays out
// the engines' tree in it. The folder members are set before the tree is made, so after a false
// answer they may already point to an incomplete one.
bool txTramoSeatsOptions::prepareFolders() {
  if (threadErrorPending()) return false;
  const Settings& settings = globalSettings();
  std::string base =
      trimmedText(settings.tempFolder.empty() ? platform::systemTempFolder() : settings.tempFolder,
                  BlankSet::kSpaceTabLine);
  // A share reached by its server's name has no folder of its own here.
  if (base.starts_with("//") || base.starts_with("\\\\")) {
    threadErrorSetWithTexts(
        errorcode::kMessageText,
        vstring("Cannot run TRAMO/SEATS from a server which has not been mapped to a drive letter."),
        vstring());
    return false;
  }
  std::string engines = trimmedText(settings.programFolder, BlankSet::kSpaceTabLine);
  if (base.empty() || engines.empty()) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  // The empty case has been refused above, so back() has a character to look at.
  if (engines.back() != '/') engines.push_back('/');
  // The run's files go into a private folder of its own: two runs at once,
  // or another user of the machine, never meet in it.
  // The temporary folder itself is made when missing, as the tree once was.
  (void)platform::makeFolders(base);
  auto folder = std::make_shared<platform::PrivateFolder>();
  // If the temporary folder could not be made above, it shows here: the private folder fails too
  // and the error is set.
  if (!makeSeasonalRunFolder(*folder, base)) return false;
  // Replaced only after the new folder exists, so a failed attempt keeps the previous one. The
  // assignment gives up this object's hold on the earlier run's folder.
  runFolder = std::move(folder);
  // The trailing separator is part of the value, because the names of the tree are appended to it
  // directly.
  baseFolder = runFolder->path() + "/";
  engineFolder = engines;
  // Parents stand before their children in the table. Stops at the first folder that fails, with
  // the error from makeFolder.
  for (const std::string_view folder : kWorkFolders) {
    if (!makeFolder(baseFolder + std::string(folder))) return false;
  }
  return true;
}

// Takes the first word of the arguments and ignores what follows it: "gdp extra" gives "gdp".
// Without a word the series' own name serves.
bool txTramoSeatsOptions::setBaseName(std::string_view arguments, std::string_view seriesName) {
  const std::string text = trimmedText(arguments, BlankSet::kSpaceTabLine);
  const size_t end = text.find_first_of(" \t");
  const std::string first = text.substr(0, end);
  if (!first.empty()) {
    baseName = first;
    return true;
  }
  // Fails without setting an error, so a caller that wants a message has to supply it.
  if (seriesName.empty()) return false;
  baseName = std::string(seriesName);
  return true;
}

// Clears what an earlier command left in the shared object. Just the members filled from the
// command are reset; the folders and the base name stay, as they are set before parsing.
void txTramoSeatsOptions::resetCommandOptions() {
  regressionFileCounter = 1;
  // With no base folder yet the path would be a relative "TRAMO/", and the deletion would look
  // under the current folder.
  if (!baseFolder.empty()) (void)deleteMatchingFiles(baseFolder + "TRAMO/", "TXREG*.DAT");
  outputs.fill(0);
  runType = 2;
  optionText.clear();
  regList.clear();
}

// Switches outputs on and leaves those already on as they are, so repeated SAVE options add up.
// "sa trd" sets entries 3 and 4. Unknown words are passed over, and "*" means all outputs only
// when it stands alone.
void txTramoSeatsOptions::selectOutputs(std::string_view words) {
  const std::string text = trimmedText(words, BlankSet::kSpaceTabLine);
  if (text.empty()) return;
  if (text == "*") {
    outputs.fill(1);
    return;
  }
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    const size_t end = std::min(text.find_first_of(" \t", start), text.size());
    const std::string word = asciiUpperCopy(std::string_view(text).substr(start, end - start));
    at = end;
    for (int32_t i = 0; i < tramo::kOutputCount; ++i) {
      if (word == kWords[static_cast<size_t>(i)]) outputs[static_cast<size_t>(i)] = 1;
    }
  }
}

// Works in two passes. The loop reads the options into local values and collects regressors and
// outliers as entries; after it the entries are turned into regList pairs and the parameter text
// is composed. The entries have to wait because their ilong depends on the forecast length, which
// may be given by a later option. commandMode is set near the end, so a parse that fails before
// that does not switch the mode.
bool txTramoSeatsOptions::parseCommandOptions(std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  resetCommandOptions();
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  const vsample& sample = currentSampleOrRange(*page);

  // These defaults hold for options not given. They go into the composed text, so OPT text is
  // passed on without them.
  int32_t forecast = 8;
  int32_t lam = -1;
  int32_t d = 1, sd = 1, ar = 0, sar = 0, ma = 1, sma = 1, east = 0, trade = 0;
  std::string inic = "3", idif = "3", iatip = "1", aio = "0", va, noadmiss;
  const std::string mq = mqOfFrequency(sample.frequency());
  if (mq.empty()) {
    threadErrorSet(errorcode::kTramoFrequency);
    return false;
  }

  bool savePresent = false;
  bool explicitSeen = false;
  bool namelistSeen = false;
  std::vector<CommandEntry> entries;
  int32_t totalSeries = 0;

  const size_t slots = std::min<size_t>(options.size(), kCommandOptionSlots);
  for (size_t k = 0; k < slots && !threadErrorPending(); ++k) {
    // The one option rule reads the name and the value; words compare
    // without case.
    const OptionParts parts = optionParts(options[k].view());
    if (!parts.isSetting) continue;
    const std::string name(parts.name);
    const std::string value(parts.value);
    const auto is = [&parts](OptionWord w) { return isSameOptionName(parts.name, w.view()); };
    const std::string lvalue = asciiLowerCopy(value);
    const std::string uvalue = asciiUpperCopy(value);
    const std::string prefix = asciiLowerCopy(std::string_view(name).substr(0, 2));
    const bool numeric = isNumberText(value);
    OptionClass kind = OptionClass::kFree;
    bool matched = true;

    // A value other than TS, T or S leaves the run type as it was, which is 2 after the reset.
    if (is("RUNTYPE"_option) || is("RUN"_option)) {
      if (uvalue == "TS") runType = 2;
      if (uvalue == "T") runType = 0;
      if (uvalue == "S") runType = 1;
    } else if (is("OPT"_option)) {
      optionText = unquoteOnce(value);
      kind = OptionClass::kExplicit;
    } else if (is("REG"_option)) {
      regList.push_back(unquoteOnce(value));
      kind = OptionClass::kExplicit;
    } else if (is("REGNAME"_option)) {
      // Handled on the spot, not collected: addRegressionData checks the object against the
      // parameter line that the REG option before it has just pushed, so the order of the two
      // options matters.
      kind = OptionClass::kExplicit;
      explicitSeen = true;
      // Tested here because the `continue` below skips the common test at the end of the loop, and
      // before the call so that no data file is written for a refused combination.
      if (namelistSeen) {
        threadErrorSet(kOptionsCombined);
        break;
      }
      (void)addRegressionData(unquoteOnce(value));
      continue;
    } else if (is("SAVE"_option)) {
      selectOutputs(unquoteOnce(value));
      savePresent = true;
    } else if (is("TRANS"_option)) {
      kind = OptionClass::kNamelist;
      if (lvalue == "none") lam = 1;
      if (lvalue == "log") lam = 0;
    } else if (is("ARIMA"_option)) {
      kind = OptionClass::kNamelist;
      if (lvalue == "fix") inic = "0", idif = "0";
      if (lvalue == "fdiff") inic = "3", idif = "2";
      if (lvalue == "all") inic = "3", idif = "3";
      if (lvalue == "all2") inic = "3", idif = "4";
    } else if (is("OUTLIER"_option)) {
      kind = OptionClass::kNamelist;
      // An empty iatip makes the composition below leave out both iatip and aio.
      if (lvalue == "none") iatip.clear(), aio.clear();
      if (lvalue == "aotc") iatip = "1", aio = "1";
      if (lvalue == "aotcls") iatip = "1", aio = "2";
      if (lvalue == "aols") iatip = "1", aio = "3";
    } else if (numeric) {
      const int32_t n = leadingIntegerLenient(value);
      kind = OptionClass::kNamelist;
      if (is("FCST"_option))
        forecast = n;
      else if (is("D"_option))
        d = n;
      else if (is("SD"_option))
        sd = n;
      else if (is("AR"_option))
        ar = n;
      else if (is("SAR"_option))
        sar = n;
      else if (is("MA"_option))
        ma = n;
      else if (is("SMA"_option))
        sma = n;
      else if (is("EAST"_option))
        east = n;
      else if (is("TRADE"_option))
        trade = n;
      else {
        // These stay free and keep their value as typed, so a fraction such as 3.5 is not cut to
        // an integer.
        kind = OptionClass::kFree;
        if (is("VA"_option))
          va = value;
        else if (is("NOADMISS"_option))
          noadmiss = value;
        else if (is("IATIP"_option))
          iatip = value;
        else if (is("AIO"_option))
          aio = value;
        else
          matched = false;
      }
    } else if (is("HOLI"_option)) {
      kind = OptionClass::kNamelist;
      CommandEntry e;
      e.type = -2;
      e.name = unquoteOnce(value);
      entries.push_back(e);
      // A holiday counts as one series here. Its name is not looked up yet; addRegressionData does
      // that after the loop and compares the count.
      totalSeries += 1;
    } else if (prefix == "rg") {
      kind = OptionClass::kNamelist;
      CommandEntry e;
      e.type = -1;
      e.name = unquoteOnce(value);
      const nobject* o = findOptionObject(asciiUpperCopy(e.name));
      // A group of three series counts as three, both in nser and in the total for ireg.
      e.count = seriesCountOf(o);
      if (e.count == 0) {
        threadErrorSet(kRegNameNotFound);
        break;
      }
      // An unknown effect gives -1 and is raised to 0, for which no regeff is written. "rgtrd"
      // gives 1.
      e.effect = std::max(0, tramo::regressionEffectCode(effectWordOf(name)));
      entries.push_back(e);
      totalSeries += e.count;
    } else if (prefix == "io" || prefix == "ao" || prefix == "ls" || prefix == "tc") {
      kind = OptionClass::kNamelist;
      vstring date(value.c_str());
      const int32_t obs = page->range().parseBoundKeyword(date, false);
      if (threadErrorPending()) break;
      CommandEntry e;
      e.type = 2;
      e.effect = std::max(0, tramo::regressionEffectCode(effectWordOf(name)));
      // The position counts from 1 within the sample: observation 14 with a sample from 10 on
      // gives "5 ao".
      e.dataLine = std::to_string(obs - sample.first() + 1) + " " + name.substr(0, 2);
      entries.push_back(e);
      totalSeries += 1;
    } else {
      matched = false;
    }
    if (!matched) continue;
    if (kind == OptionClass::kExplicit) explicitSeen = true;
    if (kind == OptionClass::kNamelist) namelistSeen = true;
    // Tested after each option that gets this far, so the order in which the two kinds appear does
    // not matter. The pending error also ends the loop.
    if (explicitSeen && namelistSeen) threadErrorSet(kOptionsCombined);
  }
  if (threadErrorPending()) return false;

  // Forty observations and a forecast of 8 give 48, the rows that a regressor file must supply.
  const int32_t ilong = sample.last() - sample.first() + 1 + forecast;
  // Without a SAVE option all outputs are wanted; with one, just those it named.
  if (!savePresent) outputs.fill(1);

  for (const CommandEntry& e : entries) {
    std::string line = "iuser=" + std::to_string(e.type) + " nser=" + std::to_string(e.count);
    if (e.type == -1 || e.type == -2) line += " ilong=" + std::to_string(ilong) + " ";
    if (e.effect != 0) line += " regeff=" + std::to_string(e.effect);
    // Pushed before the data is added, because addRegressionData reads its parameters back from
    // the end of regList. An entry ends up as two neighbours, this line and then the outlier line
    // or the file path.
    regList.push_back(line);
    if (e.type == 2) {
      regList.push_back(e.dataLine);
      // A user outlier replaces the automatic search.
      iatip.clear();
      aio = "0";
    } else if (!addRegressionData(e.name)) {
      return false;
    }
  }

  // Text given with OPT is used as it stands and nothing is composed.
  if (optionText.empty()) {
    std::string t = "mq=" + mq + " lam=" + std::to_string(lam) + " npred=" + std::to_string(forecast) +
                    " inic=" + inic + " idif=" + idif;
    if (!iatip.empty()) t += " iatip=" + iatip + " aio=" + aio;
    if (runType == 1 || runType == 2) t += " seats=2";
    const bool fixed = idif == "0" && inic == "0";
    // Differencing orders are passed when the search is told to keep them ("fdiff") or when the
    // whole model is fixed; the latter adds the ARMA orders too.
    if ((idif == "2" && inic == "3") || fixed) t += " d=" + std::to_string(d) + " bd=" + std::to_string(sd);
    if (fixed) {
      t += " p=" + std::to_string(ar) + " q=" + std::to_string(ma) + " bp=" + std::to_string(sar) +
           " bq=" + std::to_string(sma);
    }
    if (!va.empty()) t += " va=" + va;
    if (!noadmiss.empty()) t += " noadmiss=" + noadmiss;
    if (east != 0) t += " ieast=" + std::to_string(east);
    if (trade != 0) t += " itrad=" + std::to_string(trade);
    if (!regList.empty()) t += " ireg=" + std::to_string(totalSeries);
    optionText = t;
  }
  // Makes writeInputFile take optionText and regList instead of the sheet's fields.
  commandMode = 1;
  return checkOutputNames();
}

// Checks an object against the last parameter line of regList and, if they agree, writes its data
// file, whose path then follows that line in the list. An empty name answers false without setting
// an error.
bool txTramoSeatsOptions::addRegressionData(std::string_view name) {
  if (threadErrorPending() || name.empty()) return false;
  Page* page = currentPage();
  const nobject* o = findOptionObject(asciiUpperCopy(name));
  const int32_t count = seriesCountOf(o);
  if (page == nullptr || count == 0) {
    threadErrorSet(kRegNameNotFound);
    return false;
  }
  // With no line there the parameters count as not given, and the call ends in the ilong error.
  const std::string parameters = regList.empty() ? std::string() : regList.back();
  const int32_t iuser = regParameterValue(parameters, "IUSER");
  const int32_t ilong = regParameterValue(parameters, "ILONG");
  const int32_t nser = regParameterValue(parameters, "NSER");
  if (iuser == 1) {
    threadErrorSet(kIuserOne);
    return false;
  }
  if (ilong == tramo::kNotGiven && (iuser == -1 || iuser == -2)) {
    threadErrorSet(kIlongMissing);
    return false;
  }
  const vsample& sample = currentSampleOrRange(*page);
  const int32_t n = sample.last() - sample.first() + 1;
  // The span must cover the sample and stay on the page: from observation 10 a length of 48 ends
  // at 57, so the page needs at least 58 observations. The sum is taken in 64 bits so that a huge
  // ilong cannot overflow.
  if (ilong == tramo::kNotGiven || ilong < n ||
      static_cast<int64_t>(sample.first()) + ilong - 1 >= page->range().obsCount()) {
    threadErrorSet(kIlongRange);
    return false;
  }
  if (nser == tramo::kNotGiven || nser < 0) {
    threadErrorSet(kNserMissing);
    return false;
  }
  // A group of three with nser=2 is refused, since the file would hold more columns than the
  // parameters announce.
  if (nser != count) {
    threadErrorSet(kNserMismatch);
    return false;
  }
  // The last observation is included, hence the minus one.
  return writeRegressionFile(*o, sample.first() + ilong - 1);
}

// Tests the base name with each suffix, whether or not that output is selected. An existing
// numeric series under such a name is accepted, and an object of another type stops the run. An
// empty base name fails without an error.
bool txTramoSeatsOptions::checkOutputNames() {
  if (threadErrorPending() || baseName.empty()) return false;
  if (static_cast<int32_t>(baseName.size()) > tramo::kMaxBaseNameLength) {
    threadErrorSetWithTexts(errorcode::kMessageText,
                            vstring(("Base name for TRAMO/SEATS output series cannot exceed " +
                                     std::to_string(tramo::kMaxBaseNameLength) + " characters.")
                                        .c_str()),
                            vstring());
    return false;
  }
  for (const std::string_view suffix : kSuffixes) {
    const std::string name = asciiUpperCopy(baseName + std::string(suffix));
    const nobject* o = findOptionObject(name);
    if (o != nullptr && !isNumericSeries(o)) {
      threadErrorSetWithTexts(errorcode::kDifferentType, vstring(name.c_str()), vstring());
      return false;
    }
  }
  return true;
}

// Goes through the settings and stops at the first that fails. It may also change the object: for
// a run of TRAMO alone it switches outputs off, so it belongs before the code that reads them.
bool txTramoSeatsOptions::validate() {
  if (!checkOutputNames()) return false;
  // An odd count means that a parameter line lacks its file path or outlier line, and
  // writeCommandNamelist would silently leave it out.
  if (regList.size() % 2 != 0) {
    threadErrorSet(kRegNotInPairs);
    return false;
  }
  const int32_t orders[] = {arOrder, maOrder, diffOrder, seasonalArOrder, seasonalMaOrder, seasonalDiffOrder};
  if (std::any_of(std::begin(orders), std::end(orders), [](int32_t v) { return v < 0; })) {
    threadErrorSet(kNegativeOrders);
    return false;
  }
  // These bounds apply when SEATS takes part. With run type 0 an arOrder of 4 passes, with 1 or 2
  // it is refused.
  if ((runType == 1 || runType == 2) && (arOrder > 3 || maOrder > 3 || diffOrder > 3 || seasonalArOrder > 1 ||
                                         seasonalMaOrder > 1 || seasonalDiffOrder > 2)) {
    threadErrorSet(kSeatsLimits);
    return false;
  }
  if (forecastHorizon < 0) {
    threadErrorSet(kNegativeForecast);
    return false;
  }
  // SEATS does not run here, so its outputs are cleared even if they were asked for. This comes
  // last, so a failed check leaves the selection as it was.
  if (runType == 0) std::fill(outputs.begin() + tramo::kFirstSeatsOutput, outputs.end(), 0);
  return true;
}

}  // namespace tamrix
