#pragma once
// What the TRAMO and SEATS engines leave below the working folder of a run:
// for every output kind its file, folder and description; the removal of an
// earlier run's files, the text listing, the result files read into series,
// and the label that says where a series came from. Kinds are each engine's
// own numbering (TRAMO 0-27, SEATS 0-111).
//
// Result files are text: header lines, then numbers separated by white
// space. Their layout follows the file's extension.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class series;
class TextObject;

// Deletes every file of the folder whose name matches the wild-card pattern
// (letters compared without case, as the engines' names vary); 0, or the
// system's error number of a folder that cannot be read (error 500 unless
// the folder does not exist).
int32_t deleteMatchingFiles(const std::string& folder, std::string_view pattern);

// The state both readers share: the working folder, ending with '/'.
class SeasonalOutputFiles {
 public:
  explicit SeasonalOutputFiles(std::string folder) : folder_(std::move(folder)) {}
  virtual ~SeasonalOutputFiles() = default;
  const std::string& workFolder() const { return folder_; }

  // The file name and description of a kind; empty with error 500 for a
  // kind beyond the table, empty while an error is pending.
  virtual std::string fileName(int32_t kind) const = 0;
  virtual std::string description(int32_t kind) const = 0;
  // The working folder and the kind's subfolder; `multiple` tells whether the
  // name is a pattern. Error 500 for a kind without a folder.
  virtual std::string folder(int32_t kind, bool& multiple) const = 0;
  // The kind's file path; empty for a kind without one.
  std::string path(int32_t kind) const;
  // Whether the result file of a kind is on disk.
  bool resultFileExists(int32_t kind) const;

  // -1 without a working folder or with an error pending; else 0.
  virtual int32_t clearOldFiles() const = 0;
  // 0 when the listing was loaded into the text, else -1 with the error set.
  virtual int32_t loadListing(TextObject& text) const = 0;
  // "... output file NAME" as the source label, the description as the
  // display name.
  void labelSeries(series& s, int32_t kind) const;
  // Reads a result file into the target: the header lines go to `header`;
  // -1 when refused, else the thread's error code after reading (0 when the
  // file was read or is not there).
  int32_t readData(int32_t kind, std::vector<std::string>& header, series* target, bool notify) const;

 protected:
  virtual bool isReadableKind(int32_t kind) const = 0;
  virtual bool isTramo() const = 0;

 private:
  std::string folder_;
};

class TramoOutput final : public SeasonalOutputFiles {
 public:
  using SeasonalOutputFiles::SeasonalOutputFiles;
  static constexpr int32_t kLastKind = 27;
  static constexpr int32_t kForecast = 1;
  static constexpr int32_t kInterpolated = 13;
  static constexpr int32_t kLinearised = 14;
  std::string fileName(int32_t kind) const override;
  std::string description(int32_t kind) const override;
  std::string folder(int32_t kind, bool& multiple) const override;
  int32_t clearOldFiles() const override;
  int32_t loadListing(TextObject& text) const override;

 protected:
  bool isReadableKind(int32_t kind) const override;
  bool isTramo() const override { return true; }
};

class SeatsOutput final : public SeasonalOutputFiles {
 public:
  using SeasonalOutputFiles::SeasonalOutputFiles;
  static constexpr int32_t kLastKind = 111;
  static constexpr int32_t kLinearised = 2;
  static constexpr int32_t kFinalAdjusted = 46;  // then trend, irregular, seasonal, cycle
  static constexpr int32_t kForecastOriginal = 106;
  static constexpr int32_t kForecastAdjusted = 107;  // then trend, irregular, seasonal, cycle
  std::string fileName(int32_t kind) const override;
  std::string description(int32_t kind) const override;
  std::string folder(int32_t kind, bool& multiple) const override;
  int32_t clearOldFiles() const override;
  int32_t loadListing(TextObject& text) const override;

 protected:
  bool isReadableKind(int32_t kind) const override;
  bool isTramo() const override { return false; }
};

}  // namespace tamrix
