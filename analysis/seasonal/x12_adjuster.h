#pragma once
// The run of the outside Census X12 program on one series: the set-up and
// data checks, the data and specification files written into the
// temporary folder, the program started on the specification and waited
// for under the break check, and its saved tables, spectra, error file and
// listing read back.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/sys/file_access.h"

namespace tamrix {

class sample;
class series;
class TextObject;
class vstring;
class X12Options;

class X12Adjuster {
 public:
  enum FileKind : int32_t { kSpec, kData, kErrors, kProgram, kTablePrefix, kOutput, kLog, kModelFile };

  // Errors 500, 998, 1129, 1128 and those of checkData.
  X12Adjuster(series* s, X12Options& options, std::vector<series*> outputs);
  virtual ~X12Adjuster();
  X12Adjuster(const X12Adjuster&) = delete;
  X12Adjuster& operator=(const X12Adjuster&) = delete;

  // Errors 1301, 232, 1100, 289.
  bool checkData();
  bool writeFiles();
  // Errors 233, 9, 1123, 998; a break ends the program.
  bool run();
  // The listing, with the outputs filled; null with an error pending.
  TextObject* readResults();
  // Error 1123 when the folder cannot be made.
  bool prepareGraphicsFolder(std::string& folder);

  // The name of a file kind, with its folder when asked; error 500 for a
  // kind that names no file.
  std::string filePath(int32_t kind, bool withFolder) const;
  bool ready() const { return ready_; }

  // The file texts, for the writer and its tests.
  std::string dataText() const;
  std::string seriesSpecText() const;
  std::string modelSpecsText() const;
  std::string x11SpecText() const;

 private:
  bool deleteOldFiles();
  bool readListing(TextObject& listing, bool& failed);
  bool readTable(const std::string& table, series* output);
  bool readSpectrum(const std::string& table);
  std::string yearPeriod(int32_t obs) const;

  X12Options& runOptions_;
  series* adjustedSeries_;
  std::vector<series*> outputs_;
  std::unique_ptr<sample> dataSample_;
  bool ready_ = false;
  // The run's private folder, removed with the adjuster.
  platform::PrivateFolder runFolder_;
  std::string workFolder_;
  std::string programFolder_;
  std::string graphicsFolderUsed_;
};

// The aictest words of a regression text that the list knows, each
// followed by a blank.
std::string aicTestVariables(std::string_view text, bool forX11);

// The X12 procedure of a series: checks, options, the optional sheet, the
// run and the history lines; the listing or null.
TextObject* runX12Procedure(series& s, std::span<const vstring> options, const vstring& argument);

// Installs the X12 entry.
void registerX12Entry();

}  // namespace tamrix
