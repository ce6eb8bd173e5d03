/*
 * Seasonally adjusts a series by running the Census X-11 program as a child process and reading
 * back the text files it writes. A view request reaches x11Entry, which builds an X11Adjuster and
 * takes it through options and data checks, work files, the run and the results. The options must
 * be set before the run, because run() refuses unless their checks passed. Steps report failure
 * through the pending thread error, and the later main steps stop when they find one, so the entry
 * can ignore their return values. One folder is held for the whole session so that a later
 * read-only request can read what an earlier one wrote.
 */
#include "analysis/seasonal/x11_adjuster.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_support.h"
#include "analysis/seasonal/census_folders.h"
#include "analysis/seasonal/seasonal_adjust.h"
#include "analysis/seasonal/tramo_text.h"
#include "analysis/seasonal/x11_results.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"
#include "sets/samples/sample.h"
#include "objects/status_message.h"
#include "output/text/text_object.h"
#include "platform/sys/file_access.h"
#include "platform/sys/spawned_process.h"
#include "platform/ui/text_window.h"
#include "runtime/break_check.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kBothSeries = 234;
constexpr int32_t kTooLong = 236;
constexpr int32_t kHolidayNeedsMultiplicative = 237;
constexpr int32_t kSpansTooShort = 238;
constexpr int32_t kInternalX11Error = 245;
constexpr int32_t kMonthlyOnly = 291;
constexpr int32_t kCannotExecute = 1111;
constexpr int32_t kBadlyScaled = 1116;

// Programs older than this print masked years and were never asked to
// write them out.
constexpr int64_t kOldProgramBefore = 1045247040;   // 2003-02-14 18:24:00 UTC
// A program file older than this is refused by checkProgram, but only when a holiday adjustment is
// asked for and the sample ends in 2000 or later.
constexpr int64_t kNoHolidaysPast2000 = 961089576;  // 2000-06-15 17:19:36 UTC
// After a failed read, readResults opens the listing window only for at least this many
// characters.
constexpr size_t kShortestListingShown = 10;

// The two .TBL names are not passed to the program: controlText gives it only their folder, in
// drive=. They therefore have to match the names the program picks itself. An unknown kind gives
// an empty name.
const char* fileName(int32_t kind) {
  switch (kind) {
    case X11Adjuster::kBatch: return "TXX11TMP.BAT";
    case X11Adjuster::kAnswers: return "TXX11TMP.CTC";
    case X11Adjuster::kControl: return "TXX11TMP.CTL";
    case X11Adjuster::kData: return "TXX11TMP.DAT";
    case X11Adjuster::kErrors: return "TXX11TMP.ERR";
    case X11Adjuster::kMonthlyProgram: return "X11SS.EXE";
    case X11Adjuster::kMonthlyTables: return "X11SS.TBL";
    case X11Adjuster::kQuarterlyProgram: return "X11Q2.EXE";
    case X11Adjuster::kQuarterlyTables: return "X11Q2.TBL";
    case X11Adjuster::kResults: return "TXX11TMP.RES";
    default: return "";
  }
}

bool isProgramKind(int32_t kind) {
  return kind == X11Adjuster::kMonthlyProgram || kind == X11Adjuster::kQuarterlyProgram;
}

// With twoDigits set, 1987 becomes "87"; without it, 2003 stays "2003".
std::string yearText(int32_t year, bool twoDigits) {
  std::string text = std::to_string(year);
  return twoDigits && text.size() > 2 ? text.substr(text.size() - 2) : text;
}

// Any value other than 1 or 2 is written as 'n', including the 3 that the two-bit fields of the
// view mode can hold.
const char* optionCode(int32_t option) {
  switch (option) {
    case 1: return "'a'";
    case 2: return "'f'";
    default: return "'n'";
  }
}

}  // namespace

// If there is no sample the constructor stops with sample_ null, which is why the public steps
// test it before use. Any cycle length other than 4 is treated as monthly here. A null input or
// output series leaves an error pending, and that keeps the later steps from using the pointers.
X11Adjuster::X11Adjuster(series* input, series* adjusted, series* factor)
    : input_(input), adjusted_(adjusted), factor_(factor) {
  // A copy is needed because checkData adjusts this sample to the input's missing values.
  sample_ = currentSampleCopy();
  if (sample_ == nullptr) return;
  cycle_ = sample_->cycleLength() == 4 ? 4 : 12;
  if (!censusWorkFolder(runFolder_, workFolder_) || !censusProgramFolder(programFolder_)) return;
  if (input_ == nullptr || adjusted_ == nullptr) threadErrorSet(kBothSeries);
}

X11Adjuster::~X11Adjuster() = default;

namespace {

// The folder of the session's last run that wrote work files, which a later
// read-only run reads; it goes when a newer run replaces it or the program
// ends.
platform::PrivateFolder& folderLeftForRead() {
  static platform::PrivateFolder folder;
  return folder;
}

}  // namespace

void X11Adjuster::keepFolderForLaterRead() {
  if (runFolder_.path().empty()) return;
  // The path is copied first because runFolder_ lets go of the folder in the next two lines, and
  // the session's folder then takes it over under the same path.
  const std::string path = runFolder_.path();
  runFolder_.keep();
  runFolder_.remove();
  folderLeftForRead().adopt(path);
  if (globalSettings().keepSeasonalFiles) folderLeftForRead().keep();
}

void X11Adjuster::useFolderOfEarlierWrite() {
  // Without an earlier run the run's own empty folder is read, and the
  // missing files are reported.
  if (folderLeftForRead().path().empty()) return;
  // The run's own folder is dropped, and from here on filePath points into the earlier one. That
  // folder still belongs to the session, so several read-only requests can follow one write.
  runFolder_.remove();
  workFolder_ = folderLeftForRead().path();
}

// Only the two programs are looked up in the program folder. The table files are named after the
// programs but belong to the work folder.
std::string X11Adjuster::filePath(int32_t kind) const {
  return (isProgramKind(kind) ? programFolder_ : workFolder_) + "/" + fileName(kind);
}

// Gives 0 when the observation has no calendar date, while periodOf falls back to 1.
int32_t X11Adjuster::yearOf(int32_t obs) const {
  int32_t parts[3] = {0, 0, 0};
  return sample_->obsToCalendar(obs, parts) ? parts[0] : 0;
}

int32_t X11Adjuster::periodOf(int32_t obs) const {
  int32_t parts[3] = {0, 0, 0};
  return sample_->obsToCalendar(obs, parts) ? parts[1] : 1;
}

// The options are stored before they are checked, but ready_ becomes true only when the checks and
// checkData all pass. Holiday adjustment needs monthly data and multiplicative mode; quarterly
// data allow neither holiday nor trading-day adjustment.
bool X11Adjuster::setOptions(bool additive, int32_t tradingDay, int32_t holiday, bool slidingSpans) {
  if (threadErrorPending() || sample_ == nullptr) return false;
  additive_ = additive;
  tradingDay_ = tradingDay;
  holiday_ = holiday;
  slidingSpans_ = slidingSpans;
  if (monthly()) {
    if (holiday_ != 0 && additive_) {
      threadErrorSet(kHolidayNeedsMultiplicative);
      return false;
    }
  } else if (holiday_ != 0 || tradingDay_ != 0) {
    threadErrorSet(kMonthlyOnly);
    return false;
  }
  if (holiday_ != 0 && yearOf(sample_->lastObservation()) >= 2100) {
    threadErrorSetWithTexts(
        errorcode::kMessageText,
        vstring("Holiday adjustments for samples beyond year 2100 are not available in X11."), vstring());
    return false;
  }
  ready_ = checkData();
  return ready_;
}

bool X11Adjuster::checkData() {
  if (threadErrorPending()) return false;
  sample_->adjustForMatrixNAs(*input_);
  if (threadErrorPending()) return false;
  const int32_t first = sample_->firstObservation();
  const int32_t last = sample_->lastObservation();
  const int32_t n = sample_->includedCount();
  // The count matches the span only when the sample has no gaps: observations 5 to 16 must give
  // 12, and one left out in between gives 11 and the error.
  if (n != last - first + 1) {
    threadErrorSet(errorcode::kMissingDataNotAllowed);
    return false;
  }
  for (int32_t t = first; t <= last; ++t) {
    const double x = input_->valueAt(t);
    // Written as a negated test so that a NaN fails too. Zero is refused only in multiplicative
    // mode.
    if (!additive_ && !(x > 0)) {
      threadErrorSet(errorcode::kNotPositive);
      return false;
    }
    // Zero passes the scale test, so additive series may contain it.
    if (std::fabs(x) > 1e26 || (std::fabs(x) > 0 && std::fabs(x) < 1e-14)) {
      threadErrorSet(kBadlyScaled);
      return false;
    }
  }
  const int32_t years = monthly() ? 12 : 4;
  // The limits are 20 years of months or 30 years of quarters.
  if (n > (monthly() ? 240 : 120)) {
    threadErrorSet(kTooLong);
    return false;
  }
  if (slidingSpans_) {
    // Sliding spans need nine full years, 108 months or 36 quarters; a plain run needs three, 36
    // months or 12 quarters.
    if (n < 9 * years) {
      threadErrorSet(kSpansTooShort);
      return false;
    }
    return true;
  }
  if (n < 3 * years) {
    threadErrorSet(errorcode::kTooShort);
    return false;
  }
  return true;
}

std::string X11Adjuster::dataText() const {
  std::string text;
  char buffer[96];
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
    // The bounds in checkData keep each line inside the buffer: 1e26 takes 27 digits, a point and
    // 20 decimals, and with sign, leading blank and line end that is 52 characters.
    formatCNumber(buffer, sizeof buffer, " %32.20f\r\n", input_->valueAt(t));
    text += buffer;
  }
  return text;
}

// Builds the control file, in which order matters: the option groups come first, then a title
// line, the data path, the results path, and a last group with stop='y' that ends the input.
// Quarterly runs add a q to the group names and leave out nlxop, whose trading-day and holiday
// options are for monthly data only.
std::string X11Adjuster::controlText() const {
  const std::string q = monthly() ? "" : "q";
  const int32_t first = sample_->firstObservation();
  const int32_t last = sample_->lastObservation();
  // The last year decides for both years, so a sample from 1995 to 2003 is written with four
  // digits throughout.
  const bool twoDigits = yearOf(last) < 2000;
  std::string bare = label_;
  while (!bare.empty() && bare.back() == ' ') bare.pop_back();
  const std::string end = "\r\n";
  std::string text;
  text += " &nlx11" + q + "  ser='" + bare + "', begyr=" + yearText(yearOf(first), twoDigits) +
          ", begob=" + std::to_string(periodOf(first)) + ", lstyr=" + yearText(yearOf(last), twoDigits) +
          ", lstob=" + std::to_string(periodOf(last)) + ", reset='y'," + end;
  // numtbl has to equal the number of tbl() entries written below: d10 and d11 when a factor
  // series is wanted, otherwise d11 alone.
  text += std::string("         sspan=") + (slidingSpans_ ? "'s'" : "'n'") +
          ", indec=3, fmt='(G32.20)', numtbl=" + (factor_ != nullptr ? "2" : "1") + ", prtout='s'," + end;
  text += std::string("         addmul=") + (additive_ ? "'a'" : "'m'") + ", outdec=3, &end" + end;
  if (monthly()) {
    text += std::string(" &nlxop  td=") + optionCode(tradingDay_) + ",  holday=" + optionCode(holiday_) +
            ",  &end" + end;
  }
  text += " &nltbl" + q + (factor_ != nullptr ? "  tbl(1)='d10', tbl(2)='d11', " : "  tbl(1)='d11', ") +
          "tblfmt='(G32.20)', overit='o'" + end;
  // The folder ends in a slash so that a file name can follow it directly. Forecasts are requested
  // only with a factor series, because readTables stores them nowhere else.
  text += "         tbldec=3, drive='" + workFolder_ + "/" +
          (factor_ != nullptr ? "', forcst='y'  &end" : "', forcst='n'  &end") + end;
  text += "X-11.2 run for " + label_ + (slidingSpans_ ? " with sliding spans" : "") + end;
  text += filePath(kData) + end;
  text += filePath(kResults) + end;
  text += " &nlx11" + q + "  stop='y' &end" + end;
  return text;
}

bool X11Adjuster::writeFile(int32_t kind, const std::string& bytes) {
  return writeSeasonalWorkFile(filePath(kind), bytes);
}

bool X11Adjuster::writeFiles() {
  if (threadErrorPending() || sample_ == nullptr) return false;
  // Old results and tables go first, so that a run that fails cannot have an earlier run's numbers
  // read as its own. One file that cannot be deleted stops the whole step.
  for (const int32_t kind :
       {kBatch, kAnswers, kControl, kData, kErrors, kResults, kMonthlyTables, kQuarterlyTables}) {
    const std::string path = filePath(kind);
    if (!platform::pathExists(path)) continue;
    if (!platform::deleteFile(path)) {
      threadErrorSetWithTexts(errorcode::kUnableToDelete, vstring(), vstring(path.c_str()));
      return false;
    }
  }
  // controlText uses this label, so it is set before the files are written. It is always six
  // characters: "gdp" becomes "GDP" and three blanks.
  label_ = asciiUpperCopy(std::string(input_->nameTempString().view()).substr(0, 6));
  label_.resize(6, ' ');
  const std::string end = "\r\n";
  // The answers file holds the two lines the program reads from standard input: the control file's
  // path and the error file's path. The batch file holds the same call as a command line, but
  // run() starts the program directly. Writing stops at the first failure.
  return writeFile(kBatch, filePath(programKind()) + " < " + filePath(kAnswers) + end) &&
         writeFile(kAnswers, filePath(kControl) + end + filePath(kErrors) + end) &&
         writeFile(kData, dataText()) && writeFile(kControl, controlText());
}

bool X11Adjuster::checkProgram() {
  if (threadErrorPending()) return false;
  const std::string program = filePath(programKind());
  if (!platform::isFile(program)) {
    threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, vstring(program.c_str()), vstring());
    return false;
  }
  const std::optional<int64_t> modified = platform::fileModificationTime(program);
  if (!modified) return false;
  // readListing uses this to decide whether the years in the listing have to be filled in.
  oldProgram_ = *modified < kOldProgramBefore;
  if (*modified < kNoHolidaysPast2000 && holiday_ != 0 && yearOf(sample_->lastObservation()) >= 2000) {
    threadErrorSetWithTexts(
        errorcode::kMessageText,
        vstring("This version of X11 will not perform holiday adjustments beyond year 2000. "
                "Newer X11 modules are available from the U.S. Census Bureau."),
        vstring());
    return false;
  }
  return true;
}

bool X11Adjuster::run() {
  if (threadErrorPending()) return false;
  if (!ready_) {
    threadErrorSet(errorcode::kInvalidAdjustment);
    return false;
  }
  if (!checkProgram()) return false;
  // The answers file becomes the program's standard input, so writeFiles must have run before
  // this.
  if (!platform::isFile(filePath(kAnswers))) {
    threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, vstring(filePath(kAnswers).c_str()), vstring());
    return false;
  }
  // The console output goes to a log of its own, removed after the run.
  platform::SpawnRequest request;
  request.arguments = {filePath(programKind())};
  request.folder = workFolder_;
  request.streams = platform::SpawnStreams::kFiles;
  request.inputFile = filePath(kAnswers);
  request.outputFile = workFolder_ + "/TXX11LOG.TXT";
  std::string failure;
  std::unique_ptr<platform::SpawnedProcess> process = platform::SpawnedProcess::start(request, failure);
  if (process == nullptr) {
    threadErrorSetWithTexts(kCannotExecute, vstring("Unable to execute X11.EXE"), vstring());
    platform::removeFile(request.outputFile);
    return false;
  }
  showStatusMessage(vstring(
      ("Executing Census X11 program for series: " + std::string(input_->nameTempString().view())).c_str()));
  // The wait goes on while the callback returns true. It also pumps messages, so the user can
  // break off a long run, and an error raised meanwhile ends the wait as well.
  const auto end = process->wait(
      kWatchMs, [](int64_t) { return pumpMessagesAndCheckBreak() == 0 && !threadErrorPending(); });
  if (end != platform::SpawnedProcess::WaitEnd::kExited) {
    // A program that hangs or is broken off is ended, never left behind.
    process->terminate();
    if (end == platform::SpawnedProcess::WaitEnd::kTimedOut) {
      threadErrorSet(kInternalX11Error);
    } else if (!threadErrorPending()) {
      // An error that arose during the wait is kept and not replaced by the break.
      threadErrorSet(errorcode::kUserBreak);
    }
  }
  showStatusMessage(vstring(""));
  platform::removeFile(request.outputFile);
  // The program's exit code is not examined here; missing or unreadable tables are reported by
  // readResults.
  return !threadErrorPending();
}

// Puts the error file's text ahead of the main listing. A file that cannot be read is not a
// failure by itself, so the tables are still tried without a listing, but a zero byte in either
// file raises an error.
bool X11Adjuster::readListing(TextObject& listing) {
  std::string bytes;
  auto load = [&](int32_t kind) {
    if (!readCensusFile(filePath(kind), bytes)) return false;
    if (bytes.find('\0') != std::string::npos) {
      threadErrorSetWithTexts(errorcode::kInvalidText, vstring(filePath(kind).c_str()), vstring());
      return false;
    }
    return true;
  };
  if (load(kErrors)) listing.appendBuffer(bytes);
  if (threadErrorPending()) return false;
  if (!load(kResults)) return !threadErrorPending();
  const int32_t firstYear = yearOf(sample_->firstObservation());
  const int32_t lastYear = yearOf(sample_->lastObservation());
  if (oldProgram_ || lastYear <= 1999) {
    listing.appendBuffer(bytes);
    return true;
  }
  // True when the sample ends with a complete calendar year, for example in period 12 of monthly
  // data.
  const bool yearEnd = periodOf(sample_->lastObservation()) == cycle_;
  for (const std::string& line : fillX11ListingYears(bytes, firstYear, lastYear, yearEnd)) {
    listing.appendLine(std::string_view(line).substr(0, line.size() - 1));
  }
  return true;
}

// Unlike the listing, the table file is required. The layout is taken from the current sample and
// factor series, so a read-only request has to use the same ones as the run that wrote the file.
bool X11Adjuster::readTables() {
  if (threadErrorPending()) return false;
  const std::string path = filePath(monthly() ? kMonthlyTables : kQuarterlyTables);
  std::string bytes;
  if (!readCensusFile(path, bytes)) {
    threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, vstring(path.c_str()), vstring());
    return false;
  }
  X11TableLayout layout;
  layout.cycle = cycle_;
  layout.firstPeriod = periodOf(sample_->firstObservation());
  layout.lastPeriod = periodOf(sample_->lastObservation());
  layout.observations = sample_->includedCount();
  layout.withFactors = factor_ != nullptr;
  X11Tables tables;
  if (readX11Tables(bytes, layout, tables) != X11ReadStatus::ok) {
    threadErrorSetWithTexts(errorcode::kReadingFile, vstring(path.c_str()), vstring());
    return false;
  }
  const int32_t s = sample_->firstObservation();
  const int32_t e = sample_->lastObservation();
  // Table rows count from 0 and go to observations from s on; values outside the sample are left
  // as they were.
  for (int32_t i = 0; i < layout.observations; ++i) (void)adjusted_->setValueAt(s + i, tables.adjusted[i]);
  if (factor_ != nullptr) {
    for (int32_t i = 0; i < layout.observations; ++i) (void)factor_->setValueAt(s + i, tables.factors[i]);
    // The forecasts cover one cycle after the sample and are repeated to the end of the factor
    // series. With monthly data ending at observation 100, forecasts[0] goes to 101, 113, 125 and
    // so on, and forecasts[3] to 104, 116 and so on.
    for (int32_t j = 0; j < cycle_; ++j) {
      for (int32_t u = e + 1 + j; u < factor_->obsCount(); u += cycle_) {
        (void)factor_->setValueAt(u, tables.forecasts[static_cast<size_t>(j)]);
      }
    }
  }
  return true;
}

// On success the caller owns the returned listing. On failure it gets null, and whatever text was
// read is shown in a window instead, since it may hold the program's own messages.
TextObject* X11Adjuster::readResults() {
  if (threadErrorPending() || sample_ == nullptr) return nullptr;
  auto listing = std::make_unique<TextObject>();
  if (readListing(*listing)) (void)readTables();
  if (!threadErrorPending()) return listing.release();
  const ThreadErrorScope keep;
  const std::string_view text = listing->view();
  if (text.size() >= kShortestListingShown) {
    ui::showListingWindow({"TEXT", "X11 listing", std::string(text)});
  }
  return nullptr;
}

namespace {

viewObject* x11Entry(const ViewEntryCall& call) {
  auto* input = dynamic_cast<series*>(call.object);
  if (input == nullptr || call.arguments == nullptr) return nullptr;
  const std::string text(call.arguments->view());
  // The arguments are the name for the adjusted series and, optionally, one for the factors.
  // Without the second name no factor table or forecasts are requested.
  const std::string adjustedName = firstToken(text);
  const std::string factorName = firstToken(std::string_view(text).substr(adjustedName.size()));
  series* adjusted = pageSeriesNamed(adjustedName);
  series* factor = factorName.empty() ? nullptr : pageSeriesNamed(factorName);
  if (threadErrorPending()) return nullptr;
  const int32_t mode = call.mode;
  const bool readOnly = (mode & seasonalmode::kReadOnly) != 0;
  // If both bits are set, read-only wins and nothing is written.
  const bool writeOnly = (mode & seasonalmode::kWriteOnly) != 0 && !readOnly;
  X11Adjuster runner(input, adjusted, factor);
  (void)runner.setOptions((mode & seasonalmode::kAdditive) != 0,
                          (mode >> seasonalmode::kSecondGroupShift) & 3,
                          (mode >> seasonalmode::kFirstGroupShift) & 3, (mode & seasonalmode::kFlagS) != 0);
  if (readOnly) runner.useFolderOfEarlierWrite();
  if (!readOnly) (void)runner.writeFiles();
  if (!readOnly && !writeOnly) (void)runner.run();
  // A run that wrote work files leaves them for a later read-only run.
  if (!readOnly) {
    const ThreadErrorScope keep;
    runner.keepFolderForLaterRead();
  }
  // Null here does not mean failure: a write-only request has no listing to return.
  if (writeOnly) return nullptr;
  return runner.readResults();
}

}  // namespace

void registerX11Entry() { (void)installViewEntry(ViewEntry::kX11, x11Entry); }

}  // namespace tamrix
