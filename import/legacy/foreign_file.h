#pragma once
// The file side of READ and WRITE: the base of every foreign file kind (text,
// Lotus and Excel worksheets), with its one 16,384-byte read buffer, the
// read and write loops and the helpers that hand cells to the target, and
// the file sample that maps observation positions to page observations.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/thread_error.h"

namespace tamrix {

class FileSpecification;
class ForeignTarget;
class TextObject;
class sample;
struct ForeignFileOptions;

// A cell address between a file and its target: while a file reads, obs
// and member first hold the position relative to the start cell and are
// then replaced by target indexes.
struct ForeignCell {
  int32_t obs = 0;
  int32_t member = 0;
  int32_t section = 0;
};

// The sample of a group or pool transfer on the active page with its two
// lookups, built just before a transfer.
class FFsample {
 public:
  // Set from the text, or the page's current sample when it is empty.
  explicit FFsample(const std::string& text);
  ~FFsample();
  FFsample(const FFsample&) = delete;
  FFsample& operator=(const FFsample&) = delete;

  void buildMaps();
  void freeMaps();
  // -1 for k outside 0 .. count-1.
  [[nodiscard]] int32_t obsAtPosition(int32_t k) const;
  // -1 outside first .. last or for an observation not selected.
  [[nodiscard]] int32_t positionOfObs(int32_t obs) const;
  [[nodiscard]] int32_t count() const;
  [[nodiscard]] int32_t first() const;
  [[nodiscard]] int32_t last() const;
  [[nodiscard]] bool isSelected(int32_t obs) const;
  // The label of a page observation in the program's date display.
  [[nodiscard]] std::string obsLabel(int32_t obs) const;
  [[nodiscard]] const sample& range() const { return *sample_; }

 private:
  std::unique_ptr<sample> sample_;
  std::vector<int32_t> positions_;
  std::vector<int32_t> map_;
};

class ForeignFile {
 public:
  static constexpr int32_t kBufferCapacity = 16384;

  ForeignFile(ForeignFileOptions& options, FileSpecification& file, ForeignTarget& target);
  virtual ~ForeignFile();
  ForeignFile(const ForeignFile&) = delete;
  ForeignFile& operator=(const ForeignFile&) = delete;

  virtual void beginRead(int64_t offset);
  virtual void beginWrite(int64_t offset);
  // True at the end of the data (or with an error pending).
  virtual bool readItem() = 0;
  virtual void writeNumberCell(double value, const ForeignCell& cell) = 0;
  virtual void writeTextCell(std::string_view text, const ForeignCell& cell) = 0;
  virtual void writeDateCell(int32_t obs, const ForeignCell& cell);
  // A value of a date series: as the text its display word shows (the NA
  // code when it is NA); spreadsheets write a date cell instead.
  virtual void writeDateValueCell(double value, int16_t displayWord, const ForeignCell& cell);
  // A date number as the serial of a spreadsheet's 1900 system, its time of
  // day in the fraction; NA for NA and for a date the system cannot hold.
  [[nodiscard]] static double spreadsheetSerialOf(double value);
  // A date a spreadsheet's serials cannot hold (before 1900) written as the
  // text its display word shows, never as a number; the series is named in
  // one warning when the writing ends.
  void writeDateAsText(double value, int16_t displayWord, const ForeignCell& cell);
  // The Windows-1252 bytes a file of the code page stores for a program
  // text: a text kept as UTF-8 loses the characters the code page lacks
  // ("?" in their place), and its series is named in one warning when the
  // writing ends.
  [[nodiscard]] std::string codePageText(std::string_view text, const ForeignCell& cell);
  virtual void writeHeader() {}
  virtual void writeTrailer() {}
  virtual void writeRecordEnd() {}
  virtual void writeFieldSeparator() {}
  virtual uint8_t readByte();
  virtual uint32_t readUInt32();
  virtual uint16_t readUInt16();
  virtual void checkWriteLimits() {}
  virtual void readCellAddress(ForeignCell& cell) = 0;

  // The loops of READ and WRITE.
  void readFile();
  void writeFile();
  // A READ of a count that stored nothing.
  [[nodiscard]] bool noDataForCount() const;

  // Hand a cell (position relative to the start cell) to the target.
  void storeNumber(double value, ForeignCell cell);
  void storeText(std::string_view text, ForeignCell cell);
  void storeCellNumberText(double value, std::string_view text, ForeignCell cell);
  void storeCellText(std::string_view text, ForeignCell cell);
  void storeName(std::string_view text, const ForeignCell& cell);

  [[nodiscard]] ForeignFileOptions& options() const { return options_; }
  [[nodiscard]] ForeignTarget& target() const { return target_; }
  [[nodiscard]] FileSpecification& file() const { return file_; }
  [[nodiscard]] FFsample* fileSample() const { return sample_.get(); }
  [[nodiscard]] int32_t memberCount() const { return memberCount_; }
  [[nodiscard]] int64_t bytesLeft() const { return bytesLeft_; }
  // The read report, when one is kept.
  [[nodiscard]] TextObject* report() const { return report_.get(); }
  void reportLine(const std::string& line);
  // Skips n bytes of the data (through the buffer).
  void skipBytes(int64_t n);

 protected:
  // Fills the buffer from the source; the number of bytes read (0 with an
  // error). The workbook kind reads from its stream instead of the file.
  virtual int32_t refill(uint8_t* buffer, int32_t n);
  // Writes bytes through the file specification.
  void putBytes(const void* data, int32_t n);

  ForeignFileOptions& options_;
  FileSpecification& file_;
  ForeignTarget& target_;
  std::unique_ptr<FFsample> sample_;
  // The series whose dates went out as texts, and those whose texts lost
  // characters to the code page, in the order first met.
  std::vector<std::string> datesAsText_;
  std::vector<std::string> textsOutsideCodePage_;
  std::vector<uint8_t> buffer_;
  int32_t bufferFill_ = 0;
  std::vector<uint8_t> touched_;
  int32_t anyStored_ = 0;
  int32_t memberCount_ = 0;
  std::unique_ptr<TextObject> report_;
  int32_t bufferPos_ = 1;
  int32_t bufferEnd_ = 0;
  int32_t bufferBase_ = 0;
  int64_t bytesLeft_ = 0;
};

// The file object of the options' kind: error 616 and null for another.
std::unique_ptr<ForeignFile> createForeignFile(ForeignFileOptions& options, FileSpecification& file,
                                               ForeignTarget& target);

// The file object of one kind, or null when making it raised an error (the
// constructors of the worksheet kinds read the file's first records).
template <class Kind>
std::unique_ptr<ForeignFile> makeUnlessFailed(ForeignFileOptions& options, FileSpecification& file,
                                              ForeignTarget& target) {
  auto made = std::make_unique<Kind>(options, file, target);
  if (threadErrorPending()) return nullptr;
  return made;
}

}  // namespace tamrix
