/*
 * Runs the seasonal adjustment engines on one series and brings their results back into the page.
 * The run clears what an earlier one left, then for each engine asked for writes the input, loads
 * both libraries and calls one entry point with fixed-width path fields. After that the listings
 * are joined into one text and the requested output series are filled from the result files. The
 * steps pass data through files below the base folder, so their order is fixed. An error pending
 * on the thread ends the chain and the text is dropped.
 */
#include "analysis/seasonal/tramo_run.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/seasonal/tramo_options.h"
#include "analysis/seasonal/tramo_output.h"
#include "data/series/series.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/text/text_object.h"
#include "platform/sys/file_access.h"
#include "platform/sys/shared_library.h"
#include "runtime/missing_value.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr int32_t kUnableToLoad = 2026;
constexpr int32_t kIncompatible = 2027;

// A text field of the engines' calls: 180 characters padded with blanks and
// a NUL after them.
class PathField {
 public:
  // Text beyond 180 bytes is cut here without an error, which is why paths go through fitsField
  // first. TXTRAMO.OUT fills 11 bytes, followed by 169 blanks and the NUL at index 180.
  explicit PathField(const std::string& text) {
    bytes_.fill(' ');
    std::memcpy(bytes_.data(), text.data(), std::min<size_t>(text.size(), tramo::kPathFieldLength));
    bytes_[tramo::kPathFieldLength] = '\0';
  }
  char* data() { return bytes_.data(); }

 private:
  std::array<char, tramo::kPathFieldLength + 1> bytes_{};
};

// The libraries of one engine step, freed when the step ends.
class LoadedEngines {
 public:
  // Whichever library did load is freed, so load may give up halfway. The entry pointers lead into
  // these libraries and must not be used once this object is gone.
  ~LoadedEngines() {
    if (tramo_ != nullptr) (void)platform::freeSharedLibrary(tramo_);
    if (seats_ != nullptr) (void)platform::freeSharedLibrary(seats_);
  }
  // Both libraries must load and export their symbol, although a step calls just one of them.
  // After false the entry points must not be called.
  bool load(const std::string& tramoPath, const std::string& seatsPath) {
    tramo_ = platform::loadSharedLibrary(tramoPath);
    seats_ = platform::loadSharedLibrary(seatsPath);
    if (tramo_ == nullptr || seats_ == nullptr) {
      threadErrorSetWithTexts(kUnableToLoad, vstring(), vstring(platform::lastSharedLibraryError().c_str()));
      return false;
    }
    tramoEntry_ = reinterpret_cast<TramoEntryPoint>(platform::sharedLibrarySymbol(tramo_, "TRAMO"));
    seatsEntry_ = reinterpret_cast<SeatsEntryPoint>(platform::sharedLibrarySymbol(seats_, "SEATS"));
    if (tramoEntry_ == nullptr || seatsEntry_ == nullptr) {
      threadErrorSet(kIncompatible);
      return false;
    }
    return true;
  }
  TramoEntryPoint tramo() const { return tramoEntry_; }
  SeatsEntryPoint seats() const { return seatsEntry_; }

 private:
  void* tramo_ = nullptr;
  void* seats_ = nullptr;
  TramoEntryPoint tramoEntry_ = nullptr;
  SeatsEntryPoint seatsEntry_ = nullptr;
};

// A path that does not fit its field would reach the engine cut short.
bool fitsField(const std::string& path) {
  // The limit counts bytes, and exactly 180 passes. The longest name added for TRAMO,
  // TRAMO/seats.itr, has 15, so a base folder of 165 bytes fits and one of 166 is refused.
  if (static_cast<int32_t>(path.size()) <= tramo::kPathFieldLength) return true;
  threadErrorSetWithTexts(
      errorcode::kMessageText,
      vstring(("The path " + path + " is longer than the " + std::to_string(tramo::kPathFieldLength) +
               " characters TRAMO/SEATS accepts. Set a shorter temporary folder.")
                  .c_str()),
      vstring());
  return false;
}

// The working folder for the length of one engine call, restored after it.
class WorkingFolder {
 public:
  // The previous folder is read in the initialiser, before the change. The current directory
  // belongs to the whole process, so other code sees the new one until the destructor runs.
  explicit WorkingFolder(const std::string& folder) : previous_(platform::currentDirectory()) {
    entered_ = platform::setCurrentDirectory(folder);
  }
  ~WorkingFolder() {
    if (entered_ && !previous_.empty()) (void)platform::setCurrentDirectory(previous_);
  }
  // A copy would restore the folder a second time, at the end of its own life.
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::string previous_;
  bool entered_ = false;
};

// Each NUL becomes one blank, so the characters after it keep their positions. The bytes are
// copied before clearText because the new text is built from them.
void replaceNuls(TextObject& text) {
  std::string bytes(text.view());
  if (bytes.find('\0') == std::string::npos) return;
  for (char& c : bytes) {
    if (c == '\0') c = ' ';
  }
  text.clearText();
  text.appendBuffer(bytes);
}

// Both ends are included and held inside the series. With a sample ending at observation 99 and a
// horizon of 8, the range is 100 to 107; a series of 104 observations gets NA in 100 to 103. A
// horizon of 0 puts last before first and writes nothing.
void setNA(series& s, int32_t first, int32_t last) {
  for (int32_t t = std::max(first, 0); t <= last && t < s.obsCount(); ++t) (void)s.setValueAt(t, NA);
}

// The output series of the page, made when it is not there.
series* outputSeriesNamed(const std::string& name) {
  return series::forNumericOutput(vstring(name.c_str()), errorcode::kDifferentType);
}

}  // namespace

// The readers are built from the member baseFolder_, since the parameter has been moved from by
// then. This relies on the header declaring baseFolder_ ahead of them, as members are initialised
// in declaration order.
TramoSeats::TramoSeats(std::string baseFolder, std::string engineFolder)
    : baseFolder_(std::move(baseFolder)),
      engineFolder_(std::move(engineFolder)),
      tramoOutput_(std::make_unique<TramoOutput>(baseFolder_)),
      seatsOutput_(std::make_unique<SeatsOutput>(baseFolder_)) {}

// Defined here, where both reader classes are complete; the header just declares their names, and
// unique_ptr cannot delete an incomplete type.
TramoSeats::~TramoSeats() = default;

TextObject* TramoSeats::run(series& s, const vsample& sample, txTramoSeatsOptions& options) {
  if (threadErrorPending()) return nullptr;
  (void)tramoOutput_->clearOldFiles();
  (void)seatsOutput_->clearOldFiles();
  for (const char* name : {"TRAMO/serie", "TRAMO/seats.itr", "SEATS/serie2"}) {
    (void)deleteFileNamed(vstring((baseFolder_ + name).c_str()));
  }
  if (threadErrorPending()) return nullptr;
  // Kept for readOutputSeries, which does not get the options but needs the length of the forecast
  // range to blank it.
  horizon_ = options.forecastHorizon;
  // A runType of 0 means TRAMO alone, 1 SEATS alone and 2 both, with TRAMO first. If TRAMO fails,
  // SEATS is not started.
  if ((options.runType == 0 || options.runType == 2) && !runEngine(s, sample, options, Engine::kTramo)) {
    return nullptr;
  }
  if ((options.runType == 1 || options.runType == 2) && !runEngine(s, sample, options, Engine::kSeats)) {
    return nullptr;
  }
  return collectResults(options);
}

bool TramoSeats::runEngine(series& s, const vsample& sample, txTramoSeatsOptions& options, Engine engine) {
  if (threadErrorPending()) return false;
  // The input first: a run without engines still leaves it for the user to see.
  const bool written =
      engine == Engine::kTramo ? options.writeTramoInput(s, sample) : options.writeSeatsInput(s, sample);
  if (!written || threadErrorPending()) return false;

  // All five files are required whichever engine is called, and the first one missing is named in
  // the error.
  for (const char* file : tramo::kEngineFiles) {
    const std::string path = engineFolder_ + file;
    if (!platform::isFile(path)) {
      threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, vstring(path.c_str()), vstring());
      return false;
    }
  }
  const std::string work = baseFolder_;
  std::vector<std::string> paths;
  // The positions matter: the calls below pick these paths by index.
  if (engine == Engine::kTramo) {
    paths = {work + "TRAMO/seats.itr", work + "TRAMO/OUTPUT", work + "TRAMO/GRAPH", work + "TRAMO/serie"};
  } else {
    paths = {work + "SEATS/serie2", work + "SEATS/OUTPUT", work + "SEATS/GRAPH"};
  }
  for (const std::string& p : paths) {
    if (!fitsField(p)) return false;
  }

  LoadedEngines engines;
  if (!engines.load(engineFolder_ + "libtramo.so", engineFolder_ + "libseats.so")) return false;
  (void)deleteFileNamed(vstring((work + "seats.itr").c_str()));
  if (threadErrorPending()) return false;

  // The engines take addresses, so even constants need variables. One length serves all text
  // fields because PathField pads each to the same size.
  int32_t zero = 0;
  int32_t one = 1;
  int32_t length = tramo::kPathFieldLength;
  PathField listing("TXTRAMO.OUT");
  // Declared after the libraries so that it is destroyed before them: the folder is restored
  // first, then the libraries are freed. The listing is the one name passed without a folder, so
  // it resolves against this directory.
  const WorkingFolder inBase(work);
  if (engine == Engine::kTramo) {
    PathField itr(paths[0]), output(paths[1]), graph(paths[2]), serie(paths[3]);
    (void)engines.tramo()(&zero, &zero, itr.data(), &length, output.data(), &length, &one, graph.data(),
                          &length, serie.data(), &length, listing.data(), &length);
  } else {
    PathField serie(paths[0]), output(paths[1]), graph(paths[2]);
    (void)engines.seats()(serie.data(), &length, listing.data(), &length, output.data(), &length,
                          graph.data(), &length, &zero, &zero, &one);
  }
  // The engines' return values are dropped. True means just that no thread error is pending;
  // whether a listing was produced is found out in collectResults.
  return !threadErrorPending();
}

// With both engines the SEATS listing follows the TRAMO one in a single text. The owners free the
// texts on each early return, and a failure to save the series discards the listings too.
TextObject* TramoSeats::collectResults(txTramoSeatsOptions& options) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<TextObject> text;
  if (options.runType == 0 || options.runType == 2) {
    text.reset(TextObject::constructWithCapacity(0));
    if (tramoOutput_->loadListing(*text) != 0) return nullptr;
    replaceNuls(*text);
  }
  if (options.runType == 1 || options.runType == 2) {
    std::unique_ptr<TextObject> seats(TextObject::constructWithCapacity(0));
    if (seatsOutput_->loadListing(*seats) != 0) return nullptr;
    replaceNuls(*seats);
    if (text != nullptr) {
      text->appendText(*seats);
    } else {
      text = std::move(seats);
    }
  }
  if (!saveOutputSeries(options)) return nullptr;
  return text.release();
}

bool TramoSeats::saveOutputSeries(txTramoSeatsOptions& options) {
  if (threadErrorPending()) return false;
  bool any = false;
  for (const uint8_t flag : options.outputs) any = any || flag != 0;
  if (!any) return true;
  auto group = std::make_unique<series_list>(tramo::kOutputCount);
  for (int32_t i = 0; i < tramo::kOutputCount; ++i) {
    if (options.outputs[static_cast<size_t>(i)] == 0) continue;
    // The suffix depends on the output's index, so each requested output gets its own series under
    // the common base name.
    const std::string name = options.baseName + std::string(tramo::outputSuffix(i));
    series* target = outputSeriesNamed(name);
    if (target == nullptr || threadErrorPending()) return false;
    (void)group->addMember(target, 0, false, -1, false, nullptr);
    readOutputSeries(options.runType, i, *target);
    if (threadErrorPending()) return false;
  }
  // A group that was shown now belongs to its window, hence the release. In a program, or when it
  // was not shown, the group is deleted on return.
  if (!commandProcessorState().programRunning && objectViewServices().showInNewWindow(*group)) {
    (void)group.release();
  }
  return true;
}

void TramoSeats::readOutputSeries(int32_t runType, int32_t index, series& target) {
  if (threadErrorPending()) return;
  const bool seatsRan = runType == 1 || runType == 2;
  const SeasonalOutputFiles* reader = nullptr;
  int32_t kind = -1;
  int32_t forecastKind = -1;
  switch (index) {
    case 0:
      // The cast gives both branches of the conditional one common pointer type. When SEATS ran,
      // its version of this output is preferred.
      reader = seatsRan ? static_cast<const SeasonalOutputFiles*>(seatsOutput_.get()) : tramoOutput_.get();
      kind = seatsRan ? SeatsOutput::kForecastOriginal : TramoOutput::kForecast;
      break;
    case 1:
      reader = seatsRan ? static_cast<const SeasonalOutputFiles*>(seatsOutput_.get()) : tramoOutput_.get();
      kind = seatsRan ? SeatsOutput::kLinearised : TramoOutput::kLinearised;
      break;
    case 2:
      reader = tramoOutput_.get();
      kind = TramoOutput::kInterpolated;
      break;
    default:
      // The remaining outputs are SEATS components; without SEATS the target is left untouched.
      if (!seatsRan) return;
      reader = seatsOutput_.get();
      // Both kind ranges list the components in the same order, so one offset serves values and
      // forecasts. The second SEATS output, the trend, has offset 1 and gives kinds 47 and 108.
      kind = SeatsOutput::kFinalAdjusted + index - tramo::kFirstSeatsOutput;
      forecastKind = SeatsOutput::kForecastAdjusted + index - tramo::kFirstSeatsOutput;
      break;
  }
  const Page* page = currentPage();
  if (page == nullptr) return;
  // The range to blank comes from the page, not from the sample given to run, so the page's sample
  // must stay the same during the run.
  const auto* current = dynamic_cast<const vsample*>(page->currentSample());
  const vsample& sample = current != nullptr ? *current : page->range();
  const bool isForecast = index == 0;
  // A result file the engine did not write leaves no earlier run's values behind.
  if (!reader->resultFileExists(kind)) {
    if (isForecast) {
      setNA(target, sample.last() + 1, sample.last() + horizon_);
    } else {
      setNA(target, sample.first(), sample.last());
    }
  }
  std::vector<std::string> header;
  const int32_t read = reader->readData(kind, header, &target, true);
  // A missing result file also reads as 0, so the forecast part is still handled after the sample
  // was blanked. Outputs without a separate forecast file end here.
  if (forecastKind < 0 || read != 0 || threadErrorPending()) return;
  if (!seatsOutput_->resultFileExists(forecastKind)) {
    setNA(target, sample.last() + 1, sample.last() + horizon_);
    return;
  }
  (void)seatsOutput_->readData(forecastKind, header, &target, false);
}

}  // namespace tamrix
