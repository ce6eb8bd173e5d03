#pragma once
// The options of a TRAMO/SEATS run: one record for the whole process, filled
// from the procedure's command options (command mode) or from the options
// sheet (sheet mode), checked before every run, and the source of the input
// files that the engines read. Its settings carry over from one run to the
// next while the program runs.
//
// Folders are this system's paths: every folder text ends with '/', and the
// working tree below the base folder keeps the capitals the engines expect
// ("TRAMO/OUTPUT/"). Work files end their lines with CR LF.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/file_access.h"

namespace tamrix {

class nobject;
class series;
class TextObject;
class vsample;
class vstring;
class workfile;
struct TramoSeatsTransfer;

namespace tramo {

// The output series, in the order of the selection flags.
inline constexpr int32_t kOutputCount = 8;
inline constexpr int32_t kFirstSeatsOutput = 3;
// Index 0 HAT ... 7 CYC.
std::string_view outputWord(int32_t index);
std::string_view outputSuffix(int32_t index);

// The engines' "regeff" codes of the words "add", "trd", "sf", "irr", "sa",
// "cyc" (letters compared without case); -1 for any other word.
int32_t regressionEffectCode(std::string_view word);

inline constexpr int32_t kMaxBaseNameLength = 20;
inline constexpr int32_t kMaxObservations = 600;
inline constexpr int32_t kNotGiven = -9999;

}  // namespace tramo

// The integer value of NAME=value in a parameter line of blank-separated
// tokens (names compared upper-cased), or -9999 when the line has none.
int32_t regParameterValue(std::string_view line, std::string_view name);

// Whether the sample may be adjusted: annual to monthly, one unbroken range,
// at most 600 and at least the frequency's minimum of observations
// (errors 1151, 99, 1150, 29).
[[nodiscard]] bool checkTramoSeatsSample(const vsample& sample);

// The options of a TRAMO/SEATS run.
class txTramoSeatsOptions {
 public:
  txTramoSeatsOptions();
  virtual ~txTramoSeatsOptions();

  // The working folders: the base folder (the temporary folder) and its
  // tree, and the engine folder (the program's folder). Errors 998, 500, 1123.
  [[nodiscard]] bool prepareFolders();
  // The first word of the argument text, or the series' name.
  [[nodiscard]] bool setBaseName(std::string_view arguments, std::string_view seriesName);

  // Command mode.
  [[nodiscard]] bool parseCommandOptions(std::span<const vstring> options);
  void resetCommandOptions();
  void selectOutputs(std::string_view words);
  [[nodiscard]] bool addRegressionData(std::string_view name);
  [[nodiscard]] bool checkOutputNames();
  [[nodiscard]] bool validate();

  // Sheet mode (the rules behind the options sheet).
  [[nodiscard]] bool runSheet(series& s);
  void toTransfer(TramoSeatsTransfer& t, const series* s, const workfile* page);
  void fromTransfer(const TramoSeatsTransfer& t, const series* s, const workfile* page);
  [[nodiscard]] bool checkSheetOptions();

  // The input files of the engines; errors 46, 48, 38, 9, 998, 1151, 1158, 500.
  [[nodiscard]] bool writeTramoInput(const series& s, const vsample& sample);
  [[nodiscard]] bool writeSeatsInput(const series& s, const vsample& sample);
  // One command-mode regression data file over the sample's first
  // observation through `last`; its path is added to the REG list.
  [[nodiscard]] bool writeRegressionFile(const nobject& o, int32_t last);

  // Lets the run's private folder go (removed unless the settings keep
  // it); baseFolder still names where it was.
  void releaseFolders() { runFolder.reset(); }

  // Builds the runner, runs it and hands back the view of the run.
  TextObject* run(series& s, const vsample& sample);

  // Paths below the base folder.
  std::string workPath(std::string_view relative) const { return baseFolder + std::string(relative); }

  // The fields, in the record's order.
  series* sheetSeries = nullptr;
  const workfile* sheetPage = nullptr;
  std::string baseFolder;
  std::string engineFolder;
  // The private folder baseFolder names, from prepareFolders to the end of
  // the run (releaseFolders); copies of the record share it.
  std::shared_ptr<platform::PrivateFolder> runFolder;
  int32_t regressionFileCounter = 1;
  uint8_t commandMode = 0;
  std::string baseName;
  int32_t runType = 2;           // 0 TRAMO, 1 SEATS, 2 TRAMO then SEATS
  int32_t transformation = 2;    // 0 level, 1 log, 2 automatic
  int32_t arimaSearch = 2;       // 0 fix, 1 fix differences, 2 all, 3 all and unit complex roots
  int32_t outlierDetection = 1;  // 0 none, 1 all, 2 AO TC, 3 AO TC LS, 4 AO LS
  int32_t easterEffect = 0;      // 0 none, 1 always, 2 if significant
  int32_t tradingDayEffect = 0;  // 0 none, 1 to 4
  uint8_t tradingDayTest = 0;
  int32_t forecastHorizon = 8;
  int32_t arOrder = 0;
  int32_t maOrder = 1;
  int32_t diffOrder = 1;
  int32_t seasonalArOrder = 0;
  int32_t seasonalMaOrder = 1;
  int32_t seasonalDiffOrder = 1;
  std::array<uint8_t, tramo::kOutputCount> outputs{1, 1, 1, 1, 1, 1, 1, 1};
  std::string optionText;
  std::vector<std::string> regList;
  std::vector<std::string> sheetRegressors;
  std::vector<std::string> sheetOutliers;
  uint8_t holidayFlag = 0;
  std::string holidaySeries;

 private:
  [[nodiscard]] bool writeDataBlock(std::string& out, const series& s, const vsample& sample);
  void writeCommandNamelist(std::string& out, bool withRegressions) const;
  [[nodiscard]] bool writeSheetNamelist(std::string& out, const vsample& sample);
  [[nodiscard]] bool writeExogBlocks(std::string& blocks, int32_t& total, const vsample& sample);
  [[nodiscard]] bool writeExogEntryFile(std::string_view entry, const vsample& sample, std::string& path,
                                        int32_t& count, int32_t& effect, bool& holiday);
  [[nodiscard]] bool writeOutlierBlocks(std::string& blocks, int32_t& total, const vsample& sample);
  [[nodiscard]] bool writeInputFile(const std::string& path, const series& s, const vsample& sample,
                                    bool seatsOnly);
  [[nodiscard]] bool copySeatsInput();
  std::string nextRegressionFilePath();
};

// The one options record of the process.
txTramoSeatsOptions& tramoSeatsOptions();

// The procedure of the series words "TRAMOSEATS" and "TRAMO": the text view
// of the run, or null after an error or a cancelled sheet.
TextObject* runTramoSeatsProcedure(series& s, std::span<const vstring> options, const vstring& arguments);

// Installs the procedure as the series' TRAMO/SEATS entry.
void registerTramoSeatsEntry();

// The rows of a series or group, one line per observation from `first`
// through `last`: a blank and the value ("%.12g") for each member; an NA is
// error 38. An object that is neither writes nothing.
[[nodiscard]] bool writeSeriesRows(const series& s, int32_t first, int32_t last, std::string& out);
[[nodiscard]] bool writeGroupRows(const nobject& group, int32_t first, int32_t last, std::string& out);

}  // namespace tamrix
