#pragma once
// The settings of one run of the outside Census X12 program: one record for
// the whole process, filled from the procedure's options (or the options
// sheet), checked before the run, turned into the specification file and
// used again to read the results. Settings carry over from one run to the
// next until a command's options reset them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class sample;
class series;
class vstring;
class workfile;
struct X12SheetData;

class X12Options {
 public:
  X12Options();
  virtual ~X12Options();
  X12Options(const X12Options&) = delete;
  X12Options& operator=(const X12Options&) = delete;

  // Every setting back to its default (the outlier lists, the series, the
  // samples and the base name stay).
  void resetAll();
  // The settings that hold for one run only.
  void resetForRun();
  // Error 500 for no sample, 250 for one that is not quarterly or monthly.
  bool setRunSample(sample* s);
  // Reads the command's option strings (full reset first); an empty list
  // changes nothing.
  void parseOptions(std::span<const vstring> options);
  // Checks and completes the settings: errors 1103, 713, 9, 500, 1123,
  // 1122, 1104, 1105 and the folder check's.
  bool validate();
  bool saveListHas(const std::string& name) const;
  // The options as the history line writes them, lower-cased.
  const std::string& buildOptionText();
  // The output series of the save list, made in the page when missing, in
  // save-list order; `created` gets those made here. Errors 451 ("Use a
  // different base name") and 83; nothing on an error (and what was made
  // is removed again).
  std::vector<series*> outputSeriesList(const std::string& seriesName, std::vector<series*>& created);
  void releaseModelSpan();
  // The copy into the sheet's record before the sheet opens, for the series
  // on the active page (quarterly pages lose the monthly-only choices).
  void fillSheetData(X12SheetData& data, const series* s);
  // The copy back after OK: the save list and regression texts are rebuilt,
  // and the series and page are remembered for the outlier dates.
  void takeSheetData(const X12SheetData& data, series* s);
  void addCalendarRegressors();
  void addOutlierDates();
  // The words of the save list, as written.
  std::vector<std::string> saveWords() const;

  std::vector<std::string> x11OutlierDates;
  std::vector<std::string> regressionOutlierDates;
  series* adjustedSeries = nullptr;
  sample* runSample = nullptr;
  std::unique_ptr<sample> modelSpanSample;
  series* rememberedSeries = nullptr;
  workfile* rememberedPage = nullptr;
  int32_t optionsGiven = 0;
  int32_t mode = 0;
  int32_t seasonalFilter = 0;
  int32_t tableType = 2;
  int32_t trendLength = 0;
  double sigmaLower = 1.5;
  double sigmaUpper = 2.5;
  int32_t x11Easter = 0;
  int32_t appendForecasts = 0;
  int32_t finalOutliers = 3;
  int32_t forceTotals = 3;
  std::string specFile;
  std::string baseName;
  std::string saveList = " D11";
  std::string optionText;
  std::string graphicsFolder;
  std::string modelSampleText;
  int32_t arimaSource = 0;
  int32_t transformKind = 2;
  double transformPower = 0.0;
  std::string x11RegressionText;
  std::string regressionText;
  std::string arimaModelText;
  int32_t automaticModelMode = 2;
  std::string modelFile;
  int32_t automaticBest = 0;
  int32_t automaticOutOfSample = 0;
  int32_t estimateBlock = 0;
  int32_t outlierBlock = 0;
  int32_t checkBlock = 0;
  int32_t maxLead = -1;
  int32_t maxBack = -1;
  int32_t slidingSpans = 0;
  int32_t historyDiagnostics = 0;
  int32_t aicX11 = 0;
  int32_t aicRegression = 0;
  int32_t easterEffect = 0, easterWindow = 7;
  int32_t laborEffect = 0, laborWindow = 7;
  int32_t thanksEffect = 0, thanksWindow = 16;
  int32_t statCanEasterEffect = 0, statCanEasterWindow = 7;
  int32_t tradingDayKind = 0;
  int32_t stockDay = 0;
  int32_t calendarPlacement = 0;
  int32_t aicTestChosen = 0;
  int32_t plotSpectra = 0;
  int32_t graphicsFolderGiven = 0;

 private:
  bool checkOptionFile(std::string& path, bool checkFolder);
  bool buildModelSpan();
};

// The one record of the process.
X12Options& x12Options();

}  // namespace tamrix
