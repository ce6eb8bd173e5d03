#pragma once
// The run of the outside Census X11 program on one quarterly or monthly
// series: it writes the control, data, batch and answer files into the
// temporary folder, starts the program there with the answer file as its
// input, waits for it under a one-minute watch and the break check, and
// reads the adjusted series (D11) and, when asked, the seasonal factors
// (D10, with a year of factor forecasts) back. The program's listing is the
// result. Each run works in a private folder of its own; between runs only
// the work files carry state: the folder of the last run that wrote them
// ("W", or a whole run) stays until a newer one replaces it or the program
// ends, for an "R" run to read.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sys/file_access.h"

namespace tamrix {

class sample;
class series;
class TextObject;

class X11Adjuster {
 public:
  // The file kinds.
  enum FileKind : int32_t {
    kBatch = 1,
    kAnswers = 2,
    kControl = 3,
    kData = 4,
    kErrors = 5,
    kMonthlyProgram = 6,
    kMonthlyTables = 7,
    kQuarterlyProgram = 8,
    kQuarterlyTables = 9,
    kResults = 11,
  };
  static constexpr int32_t kWatchMs = 60000;

  // Errors 500, 998, 1129 (folders), 1128 (a blank in the program folder),
  // 234 (no input or adjusted series).
  X11Adjuster(series* input, series* adjusted, series* factor);
  ~X11Adjuster();
  X11Adjuster(const X11Adjuster&) = delete;
  X11Adjuster& operator=(const X11Adjuster&) = delete;

  // Options 0 never, 1 always, 2 if significant. Errors 237, 291, 998, then
  // those of checkData; the runner is ready when none is pending.
  bool setOptions(bool additive, int32_t tradingDay, int32_t holiday, bool slidingSpans);
  // Errors 38, 232, 1116, 236, 238, 289.
  bool checkData();
  // Deletes the old work files (235) and writes the new ones.
  bool writeFiles();
  // Error 9 naming a missing program; false without an error when its
  // status cannot be read; 998 for an old program asked for holidays past 2000.
  bool checkProgram();
  // Errors 233 (not ready), 9, 1111, 245 (the watch ran out; the program is
  // ended), a user break (the program is ended).
  bool run();
  // The listing with the tables read into the series; null with an error
  // pending (9, 47, 141), the listing then shown in a window of its own.
  TextObject* readResults();

  std::string filePath(int32_t kind) const;
  // The run's folder becomes the one a later read-only run reads (the one
  // held before goes); a read-only run reads the folder so left.
  void keepFolderForLaterRead();
  void useFolderOfEarlierWrite();
  bool ready() const { return ready_; }
  bool monthly() const { return cycle_ == 12; }

 private:
  std::string controlText() const;
  std::string dataText() const;
  bool writeFile(int32_t kind, const std::string& bytes);
  bool readListing(TextObject& listing);
  bool readTables();
  int32_t yearOf(int32_t obs) const;
  int32_t periodOf(int32_t obs) const;
  int32_t programKind() const { return monthly() ? kMonthlyProgram : kQuarterlyProgram; }

  series* input_;
  series* adjusted_;
  series* factor_;
  std::unique_ptr<sample> sample_;
  int32_t cycle_ = 12;
  bool additive_ = false;
  bool slidingSpans_ = false;
  int32_t holiday_ = 0;
  int32_t tradingDay_ = 0;
  bool ready_ = false;
  bool oldProgram_ = false;
  // The run's private folder, removed with the adjuster.
  platform::PrivateFolder runFolder_;
  std::string workFolder_;
  std::string programFolder_;
  std::string label_;
};

// Installs the entry of the X11 route of the seasonal-adjustment procedure.
void registerX11Entry();

}  // namespace tamrix
