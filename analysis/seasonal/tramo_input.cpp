// The input files of the TRAMO and SEATS engines: the data block of the
// series, the parameter namelists of command and sheet mode, the regression
// data files and the copy of TRAMO's prepared SEATS input. Every line ends
// with CR LF, as the engines' reader expects of a text file.

#include <algorithm>
#include <cstdio>
#include <string>

#include "analysis/seasonal/census_folders.h"
#include "analysis/seasonal/tramo_options.h"
#include "analysis/seasonal/tramo_sheet.h"
#include "analysis/seasonal/tramo_text.h"
#include "data/series/series.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "platform/sys/file_access.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr const char* kLineEnd = "\r\n";

// Answers null without an error when nothing is found, so the caller reports its own. The clear
// also drops an error that was pending before the call, so do not call this while one still has to
// reach the user.
nobject* findInPage(const std::string& name) {
  Page* page = currentPage();
  if (page == nullptr || name.empty()) return nullptr;
  nobject* o = page->findObject(vstring(name.c_str()), 0, false);
  threadErrorClear();
  return o;
}

// Answers false so that the row writers can set the error and leave in one statement.
bool missingInExogenous() {
  threadErrorSetWithTexts(errorcode::kMissingDataNotAllowed, vstring(), vstring(" in user provided exogenous series"));
  return false;
}

// The sheet's effect words in the engines' codes; -1 for another word.
int32_t effectOfArgument(std::string_view argument) {
  // Both "regeff=trd" and a bare "trd" give 1, while an empty argument gives -1.
  const size_t eq = argument.find('=');
  return tramo::regressionEffectCode(eq == std::string_view::npos ? argument : argument.substr(eq + 1));
}

// The result has at least one part: an empty text gives one empty string, and "a,,b" gives "a", ""
// and "b". Callers can therefore look at the first part, but must expect it to be empty.
std::vector<std::string> splitAtCommas(std::string_view text) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    const size_t comma = text.find(',', at);
    parts.push_back(
        trimmedText(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at),
                    BlankSet::kSpaceTabLine));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return parts;
}

}  // namespace

// Appends one value to a line for the observations first to last, both included. At a missing
// value it stops with an error and leaves the earlier rows in `out`, so the caller must drop the
// text when the answer is false.
bool writeSeriesRows(const series& s, int32_t first, int32_t last, std::string& out) {
  for (int32_t t = first; t <= last; ++t) {
    const double v = s.valueAt(t);
    if (isNA(v)) return missingInExogenous();
    out += " " + formatCNumber(cformat::kTwelveDigits, v) + kLineEnd;
  }
  return true;
}

// Puts the members of the group side by side in list order, one line to an observation. As with
// writeSeriesRows, a missing value ends the work with an error and a partly filled `out`.
bool writeGroupRows(const nobject& group, int32_t first, int32_t last, std::string& out) {
  const auto* list = dynamic_cast<const var_list*>(&group);
  if (list == nullptr) return true;
  for (int32_t t = first; t <= last; ++t) {
    for (int32_t i = 0; i < list->count(); ++i) {
      const auto* member = dynamic_cast<const series*>(list->memberAt(i));
      // A lag of -1 puts the member's value at t - 1 into the row for t. A member that is not a
      // series counts as missing, so the file is refused instead of getting a row with too few
      // columns.
      const double v = member == nullptr ? NA : member->valueAt(t + list->memberLag(i));
      if (isNA(v)) return missingInExogenous();
      out += " " + formatCNumber(cformat::kTwelveDigits, v);
    }
    out += kLineEnd;
  }
  return true;
}

// Gives out txreg1.dat, txreg2.dat and so on from a counter that resetCommandOptions and
// writeExogBlocks set back to 1. A number is used up by the call itself, even if no file is then
// written under it.
std::string txTramoSeatsOptions::nextRegressionFilePath() {
  return workPath("TRAMO/txreg" + std::to_string(regressionFileCounter++) + ".dat");
}

// The command-mode writer. It builds the rows in memory, writes them to the next numbered file and
// appends the path to regList right behind the parameter line that addRegressionData has just
// checked. That order makes the list a sequence of pairs, on which writeCommandNamelist relies.
bool txTramoSeatsOptions::writeRegressionFile(const nobject& o, int32_t last) {
  if (threadErrorPending()) return false;
  const Page* page = currentPage();
  if (page == nullptr) return false;
  const vsample& sample = currentSampleOrRange(*page);
  // Observations count from 0, so the last one on a page of 100 is 99.
  last = std::min(last, page->range().obsCount() - 1);
  const std::string path = nextRegressionFilePath();
  std::string rows;
  bool ok = true;
  // addRegressionData has already refused objects that are neither a series nor a group with
  // members.
  if (o.typeCode() == typecode::kSeries) {
    ok = writeSeriesRows(dynamic_cast<const series&>(o), sample.first(), last, rows);
  } else if (o.isGroup()) {
    ok = writeGroupRows(o, sample.first(), last, rows);
  }
  if (!ok || !writeSeasonalWorkFile(path, rows)) return false;
  regList.push_back(path);
  return true;
}

// Composes the head of an input file: a title, a line of four numbers, then one line for each
// observation of the sample. The sample is taken as one unbroken stretch, which
// checkTramoSeatsSample tests.
bool txTramoSeatsOptions::writeDataBlock(std::string& out, const series& s, const vsample& sample) {
  int32_t parts[3] = {0, 0, 0};
  if (!sample.obsToCalendar(sample.first(), parts)) {
    // An error already set by the conversion is kept, and the frequency error is the fallback.
    if (!threadErrorPending()) threadErrorSet(errorcode::kTramoFrequency);
    return false;
  }
  const int32_t cycle = sample.cycleLength();
  // Yearly data has no period within the year, so 1 is written whatever the conversion put in that
  // place.
  const int32_t period = cycle < 2 ? 1 : parts[1];
  const int32_t n = sample.last() - sample.first() + 1;
  out += "txtramo";
  out += kLineEnd;
  // Forty quarterly observations from the second quarter of 1990 give "40 1990 2 4".
  out += std::to_string(n) + " " + std::to_string(parts[0]) + " " + std::to_string(period) + " " +
         std::to_string(cycle) + kLineEnd;
  for (int32_t t = sample.first(); t <= sample.last(); ++t) {
    const double v = s.valueAt(t);
    // A gap in the adjusted series itself is passed on as the code -99999, whereas a gap in a
    // regressor is refused by the row writers.
    out += isNA(v) ? std::string(" -99999") : " " + formatCNumber(cformat::kTwelveDigits, v);
    out += kLineEnd;
  }
  return true;
}

void txTramoSeatsOptions::writeCommandNamelist(std::string& out, bool withRegressions) const {
  if (!optionText.empty()) out += "$INPUT " + optionText + ", $" + kLineEnd;
  if (!withRegressions) return;
  // Entries go in twos, the parameters first and then the file path or the outlier line. Writing
  // the test as i + 1 < size, and not i < size - 1, keeps an empty list from wrapping round to a
  // huge unsigned bound.
  for (size_t i = 0; i + 1 < regList.size(); i += 2) {
    out += "$REG " + regList[i] + "$" + kLineEnd;
    out += regList[i + 1] + kLineEnd;
  }
}

// Handles one sheet entry such as "X(regeff=trd)" or "H(holiday, regeff=add)". It splits off the
// name, reads the arguments, looks the object up and writes its data file. The values for the $REG
// line go back through the reference parameters, and they count only when the answer is true.
bool txTramoSeatsOptions::writeExogEntryFile(std::string_view entry, const vsample& sample, std::string& path,
                                             int32_t& count, int32_t& effect, bool& holiday) {
  const size_t open = entry.find('(');
  const std::string name = asciiUpperCopy(trimmedText(entry.substr(0, open), BlankSet::kSpaceTabLine));
  std::string inner;
  if (open != std::string_view::npos) {
    const size_t close = entry.rfind(')');
    // With the closing parenthesis missing, the rest of the entry is taken: "X(regeff=sf" still
    // yields "regeff=sf".
    inner = std::string(entry.substr(open + 1, close == std::string_view::npos || close < open
                                                   ? std::string_view::npos
                                                   : close - open - 1));
  }
  std::vector<std::string> arguments = splitAtCommas(inner);
  size_t next = 0;
  holiday = !arguments.empty() && asciiLowerCopy(arguments[0]) == "holiday";
  if (holiday) ++next;
  effect = next < arguments.size() ? effectOfArgument(arguments[next]) : -1;
  // An effect word is required. Zero is the valid code of "add", so just the -1 of a missing or
  // unknown word is refused.
  if (effect < 0) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring(std::string(entry).c_str()));
    return false;
  }
  const nobject* o = findInPage(name);
  if (holiday) {
    // For a holiday the count follows the trading-day option and not the object: options 1 and 2
    // give 1, options 3 and 4 give 6.
    if (tradingDayEffect == 1 || tradingDayEffect == 2) {
      count = 1;
    } else if (tradingDayEffect == 3 || tradingDayEffect == 4) {
      count = 6;
    } else {
      threadErrorSetWithTexts(errorcode::kMessageText,
                              vstring("Holiday option must be used with trading day adjustment option"),
                              vstring());
      return false;
    }
  }
  const bool isSeries = o != nullptr && o->typeCode() == typecode::kSeries;
  const bool isGroup = o != nullptr && o->isGroup();
  if (!isSeries && !isGroup) {
    // The object was deleted or replaced after the entry was made.
    threadErrorSetWithTexts(errorcode::kNotSeriesOrGroup, vstring(name.c_str()), vstring());
    return false;
  }
  if (!holiday) count = isSeries ? 1 : dynamic_cast<const var_list*>(o)->count();
  path = nextRegressionFilePath();
  const Page* page = currentPage();
  const int32_t n = sample.last() - sample.first() + 1;
  // The rows cover the sample and the forecast span: first 10, 40 observations and horizon 8 end
  // at 57, unless the page ends sooner.
  const int32_t last = std::min(sample.first() + n + forecastHorizon - 1, page->range().obsCount() - 1);
  std::string rows;
  const bool ok = isSeries ? writeSeriesRows(dynamic_cast<const series&>(*o), sample.first(), last, rows)
                           : writeGroupRows(*o, sample.first(), last, rows);
  // Rows cut short by a missing value are never written to disk.
  return ok && writeSeasonalWorkFile(path, rows);
}

bool txTramoSeatsOptions::writeExogBlocks(std::string& blocks, int32_t& total, const vsample& sample) {
  total = 0;
  const bool withHoliday = holidayFlag != 0 && !holidaySeries.empty();
  if (sheetRegressors.empty() && !withHoliday) return true;
  // Numbering starts again for this input, and a file left under the same name is overwritten.
  regressionFileCounter = 1;
  const int32_t ilong = sample.last() - sample.first() + 1 + forecastHorizon;
  std::vector<std::string> entries = sheetRegressors;
  // The holiday series is put into the same text form as a sheet entry, so one parser serves both.
  if (withHoliday) entries.push_back(holidaySeries + "(holiday, regeff=add)");
  for (const std::string& entry : entries) {
    std::string path;
    int32_t count = 0;
    int32_t effect = 0;
    bool holiday = false;
    if (!writeExogEntryFile(entry, sample, path, count, effect, holiday)) return false;
    blocks += "$REG iuser=" + std::string(holiday ? "-2" : "-1") + ", nser=" + std::to_string(count) +
              ", ilong=" + std::to_string(ilong);
    // Effect 0 is expressed by leaving regeff out.
    if (!holiday && effect > 0) blocks += ", regeff=" + std::to_string(effect);
    blocks += std::string("$") + kLineEnd + path + kLineEnd;
    total += count;
  }
  return true;
}

// Adds to `total` without resetting it, so it must run after writeExogBlocks, which sets it to
// zero and counts the regressors. An entry reads as a type and a date, then a comma and the
// effect.
bool txTramoSeatsOptions::writeOutlierBlocks(std::string& blocks, int32_t& total, const vsample& sample) {
  Page* page = currentPage();
  for (const std::string& entry : sheetOutliers) {
    const size_t comma = entry.find(',');
    const std::string head = asciiLowerCopy(entry.substr(0, comma));
    const std::string type3 = head.substr(0, 3);
    if (type3 != "ao=" && type3 != "ls=" && type3 != "tc=" && type3 != "io=") {
      threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("unknown TRAMO outlier type"));
      return false;
    }
    const int32_t obs = outlierEntryObservation(
        trimmedText(std::string_view(head).substr(3), BlankSet::kSpaceTabLine), page->range());
    if (threadErrorPending()) return false;
    // An entry without a comma has an empty tail, for which the effect is -1, so it is refused.
    const std::string tail = comma == std::string::npos ? std::string() : entry.substr(comma + 1);
    const int32_t effect = effectOfArgument(tail);
    if (effect < 0) {
      threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring(entry.c_str()));
      return false;
    }
    blocks += "$REG iuser=2, nser=1";
    if (effect > 0) blocks += ", regeff=" + std::to_string(effect);
    blocks += std::string("$") + kLineEnd;
    // The position counts from 1 within the sample: observation 14 in a sample that begins at 10
    // gives "5 ao".
    blocks += std::to_string(obs - sample.first() + 1) + " " + head.substr(0, 2) + kLineEnd;
    ++total;
  }
  return true;
}

// Builds the regressor and outlier blocks first, because the $INPUT line that precedes them in the
// file has to state their total in ireg. `out` is touched at the end, when nothing can fail any
// more. In command mode it adds nothing and succeeds.
bool txTramoSeatsOptions::writeSheetNamelist(std::string& out, const vsample& sample) {
  if (commandMode != 0) return true;
  std::string regressors;
  int32_t total = 0;
  if (!writeExogBlocks(regressors, total, sample)) return false;
  std::string outliers;
  if (!writeOutlierBlocks(outliers, total, sample)) return false;

  std::string items;
  const auto add = [&](const std::string& item) { items += item + ","; };
  switch (sample.frequency()) {
    case 10: add("mq=1"); break;
    case 11: add("mq=2"); break;
    case 12: add("mq=4"); break;
    case 13: add("mq=12"); break;
    default: threadErrorSet(errorcode::kTramoFrequency); return false;
  }
  static constexpr const char* kLam[] = {"lam=1", "lam=0", "lam=-1"};
  // Clamping keeps a setting outside the table from reading past it: a transformation of 5 is
  // taken as 2.
  add(kLam[std::clamp(transformation, 0, 2)]);
  add((runType == 1 ? "fh=" : "npred=") + std::to_string(forecastHorizon));
  if (runType == 0 || runType == 2) {
    static constexpr const char* kSearch[] = {"inic=0,idif=0", "inic=3,idif=2", "inic=3,idif=3",
                                              "inic=3,idif=4"};
    add(kSearch[std::clamp(arimaSearch, 0, 3)]);
    static constexpr const char* kOutliers[] = {"iatip=0", "iatip=1,aio=0", "iatip=1,aio=1", "iatip=1,aio=2",
                                                "iatip=1,aio=3"};
    add(kOutliers[std::clamp(outlierDetection, 0, 4)]);
    static constexpr const char* kEaster[] = {"ieast=0", "ieast=1", "ieast=-1"};
    add(kEaster[std::clamp(easterEffect, 0, 2)]);
    if (tradingDayEffect <= 0 || tradingDayEffect > 4) {
      add("itrad=0");
    } else {
      static constexpr const char* kTrading[] = {"1", "2", "6", "7"};
      // Effect 3 with the test switched on gives "itrad=-6", without it "itrad=6".
      add(std::string("itrad=") + (tradingDayTest != 0 ? "-" : "") + kTrading[tradingDayEffect - 1]);
    }
  }
  if (runType == 2) add("seats=2");
  // Search 1 looks for the ARMA orders but takes the differencing as given; search 0 takes the
  // whole model as given and so adds p, q, bp and bq below.
  if (arimaSearch == 0 || arimaSearch == 1) {
    add("d=" + std::to_string(diffOrder));
    add("bd=" + std::to_string(seasonalDiffOrder));
  }
  if (arimaSearch == 0) {
    add("p=" + std::to_string(arOrder));
    add("q=" + std::to_string(maOrder));
    add("bp=" + std::to_string(seasonalArOrder));
    add("bq=" + std::to_string(seasonalMaOrder));
  }
  if (total > 0) add("ireg=" + std::to_string(total));
  out += "$INPUT " + items + "$" + kLineEnd;
  out += regressors;
  out += outliers;
  return true;
}

// Composes the whole text in memory and writes it last, so a refused option leaves the serie file
// untouched. `seatsOnly` matters in command mode alone, where it leaves the regression pairs out.
bool txTramoSeatsOptions::writeInputFile(const std::string& path, const series& s, const vsample& sample,
                                         bool seatsOnly) {
  std::string out;
  if (!writeDataBlock(out, s, sample)) return false;
  if (commandMode != 0) {
    writeCommandNamelist(out, !seatsOnly);
  } else if (!writeSheetNamelist(out, sample)) {
    return false;
  }
  return writeSeasonalWorkFile(path, out);
}

bool txTramoSeatsOptions::writeTramoInput(const series& s, const vsample& sample) {
  if (threadErrorPending()) return false;
  return writeInputFile(workPath("TRAMO/serie"), s, sample, false);
}

// Turns the file that TRAMO left for SEATS into the SEATS input, so TRAMO must have run in this
// folder before.
bool txTramoSeatsOptions::copySeatsInput() {
  const std::string from = workPath("TRAMO/seats.itr");
  std::FILE* in = platform::openFile(from, "rb");
  if (in == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, vstring(from.c_str()), vstring());
    return false;
  }
  std::string bytes;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  std::fclose(in);
  // Line by line, each line given the work files' line end.
  std::string out;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    // A last line without a line end still counts, and a file that ends in one gains no empty
    // line.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    // Without this a line ending in CR LF would come out with two carriage returns.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line + kLineEnd;
    at = end + 1;
  }
  return writeSeasonalWorkFile(workPath("SEATS/serie2"), out);
}

bool txTramoSeatsOptions::writeSeatsInput(const series& s, const vsample& sample) {
  if (threadErrorPending()) return false;
  // When both engines run, SEATS continues from TRAMO's result; otherwise it gets the series
  // itself.
  if (runType == 2) return copySeatsInput();
  return writeInputFile(workPath("SEATS/serie2"), s, sample, true);
}

}  // namespace tamrix
