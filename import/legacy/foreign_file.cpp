/*
 * Moves cells between a foreign file and a target object. FFsample numbers the observations a
 * sample includes, and ForeignFile supplies buffered byte reading, cell storing and the main
 * loops. On READ, readFile calls readItem until it returns true, and the store methods let the
 * target map and accept each cell. On WRITE, writeFile asks the target for a cell per index and
 * closes with writeTrailer. Failures travel as the thread's pending error, which nearly every step
 * tests before it acts, so a loop ends soon after the first one.
 */
#include "import/legacy/foreign_file.h"

#include <algorithm>
#include <cctype>

#include "import/legacy/foreign_target.h"
#include "import/services/foreign_file_options.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "output/text/text_object.h"
#include "platform/text/code_page.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Accepts blanks, one optional sign, digits and blanks again: " +12 " passes, while "1.5", "1 2"
// and an empty text do not.
bool isCountText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
    ++i;
    ++digits;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // Digits are required, so a lone sign fails, and the scan must have reached the end, so trailing
  // characters fail too.
  return digits > 0 && i == text.size();
}

}  // namespace

// ---------------------------------------------------------------------------
// FFsample

FFsample::FFsample(const std::string& text) {
  Page* page = currentPage();
  sample_ = std::make_unique<sample>(page, -1, nullptr);
  std::string wanted = text;
  if (wanted.empty() && page != nullptr) {
    // An empty text means the page's current sample. If there is none, the text stays empty and
    // becomes "@ALL" below.
    if (const auto* current = dynamic_cast<const sample*>(page->currentSample())) {
      wanted = std::string(current->text(true).view());
    }
  }
  if (wanted.empty()) wanted = "@ALL";
  sample_->setFromText(vstring(wanted.c_str()), 0, false);
}

FFsample::~FFsample() = default;

// Builds two opposite lookups. With observations 3, 4 and 7 included, positions_ is {3, 4, 7} and
// map_, which starts at observation 3, is {0, 1, -1, -1, 2}. An empty sample leaves both empty,
// and every lookup then gives -1.
void FFsample::buildMaps() {
  positions_.clear();
  map_.clear();
  if (sample_->includedCount() <= 0) return;
  const int32_t first = sample_->first();
  const int32_t last = sample_->last();
  map_.assign(static_cast<size_t>(last - first + 1), -1);
  for (int32_t obs = first; obs <= last; ++obs) {
    if (!sample_->isIncluded(obs)) continue;
    // The size before the push is the position the observation is about to get.
    map_[static_cast<size_t>(obs - first)] = static_cast<int32_t>(positions_.size());
    positions_.push_back(obs);
  }
}

// clear alone keeps the capacity; shrink_to_fit asks for the memory back.
void FFsample::freeMaps() {
  positions_.clear();
  positions_.shrink_to_fit();
  map_.clear();
  map_.shrink_to_fit();
}

// Gives -1 outside the positions, which includes every call before buildMaps or after freeMaps.
int32_t FFsample::obsAtPosition(int32_t k) const {
  if (k < 0 || k >= static_cast<int32_t>(positions_.size())) return -1;
  return positions_[static_cast<size_t>(k)];
}

// Gives -1 for an observation outside the sample's span or in a gap within it. The index counts
// from first(), so the sample must not change while the maps are in use.
int32_t FFsample::positionOfObs(int32_t obs) const {
  if (map_.empty() || obs < first() || obs > last()) return -1;
  return map_[static_cast<size_t>(obs - first())];
}

int32_t FFsample::count() const { return std::max(0, sample_->includedCount()); }
int32_t FFsample::first() const { return sample_->first(); }
int32_t FFsample::last() const { return sample_->last(); }
bool FFsample::isSelected(int32_t obs) const {
  // The count comes first because an empty sample has no meaningful first and last.
  return count() > 0 && obs >= first() && obs <= last() && sample_->isIncluded(obs);
}
std::string FFsample::obsLabel(int32_t obs) const { return std::string(sample_->obsLabel(obs).view()); }

// ---------------------------------------------------------------------------
// ForeignFile

ForeignFile::ForeignFile(ForeignFileOptions& options, FileSpecification& file, ForeignTarget& target)
    : options_(options), file_(file), target_(target) {
  buffer_.assign(static_cast<size_t>(kBufferCapacity) + 1, 0);
  // The member count is fixed here and sizes touched_, which holds one flag per member.
  memberCount_ = target.columnCount();
  touched_.assign(static_cast<size_t>(std::max(0, memberCount_)), 0);
  // Other targets have no observations, so sample_ stays null for them and is tested before use
  // throughout.
  if (target.typeCode() == typecode::kGroup || target.typeCode() == typecode::kPool) {
    sample_ = std::make_unique<FFsample>(options.sampleSpec);
  }
}

ForeignFile::~ForeignFile() = default;

void ForeignFile::beginRead(int64_t offset) {
  // A position past the end marks the buffer as empty, so the first readByte refills it.
  bufferPos_ = 1;
  bufferEnd_ = 0;
  if (threadErrorPending()) return;
  bytesLeft_ = std::max<int64_t>(0, file_.length() - offset);
  file_.seekForRead(offset, 0);
}

void ForeignFile::beginWrite(int64_t offset) {
  checkWriteLimits();
  if (threadErrorPending()) return;
  file_.seekForWrite(offset, 0);
  // The header belongs at the start of the file, so writing from a later offset does not repeat
  // it.
  if (offset == 0) writeHeader();
}

// A short read counts as a failure. The result is then 0, even if some bytes arrived.
int32_t ForeignFile::refill(uint8_t* buffer, int32_t n) {
  const int32_t got = file_.readBytes(buffer, n);
  if (!threadErrorPending() && got != n) threadErrorSet(errorcode::kReadingFile);
  return threadErrorPending() ? 0 : got;
}

// Returns 0 on failure, which looks like a real zero byte, so callers must test the pending error
// to tell them apart.
uint8_t ForeignFile::readByte() {
  if (threadErrorPending()) return 0;
  if (bufferPos_ > bufferEnd_) {
    if (bytesLeft_ <= 0) {
      threadErrorSet(errorcode::kUnexpectedEnd);
      return 0;
    }
    // Never asks for more than the file still holds, so that a short last block is not taken for a
    // failed read.
    const auto n = static_cast<int32_t>(std::min<int64_t>(kBufferCapacity, bytesLeft_));
    const int32_t got = refill(buffer_.data(), n);
    if (got <= 0) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kUnexpectedEnd);
      return 0;
    }
    bufferFill_ = got;
    bufferPos_ = 0;
    bytesLeft_ -= got;
    // Index of the last valid byte: after 3 bytes the position is 0 and the end 2, and the fourth
    // read finds 3 > 2 and refills.
    bufferEnd_ = got - 1;
  }
  return buffer_[static_cast<size_t>(bufferPos_++)];
}

uint16_t ForeignFile::readUInt16() {
  if (threadErrorPending()) return 0;
  // Low byte first: 52 then 18 gives 52 + 256 * 18 = 4660. Separate statements fix the order of
  // the two reads, which a single expression would leave open.
  const uint16_t low = readByte();
  const uint16_t high = readByte();
  return static_cast<uint16_t>(low + 256 * high);
}

uint32_t ForeignFile::readUInt32() {
  if (threadErrorPending()) return 0;
  const uint32_t low = readUInt16();
  const uint32_t high = readUInt16();
  // The unsigned factor keeps a high half of 32768 or more from overflowing a signed int.
  return low + 65536u * high;
}

void ForeignFile::skipBytes(int64_t n) {
  // Skipping within the buffer first, then whole refills: a length from the
  // file never makes us read past what the file holds.
  while (n > 0 && !threadErrorPending()) {
    // With position 10 and end 99, 90 bytes remain. Skipping 200 uses these up, then readByte
    // refills and takes one itself, which leaves 109.
    const int64_t inBuffer = bufferEnd_ - bufferPos_ + 1;
    if (inBuffer > 0) {
      const int64_t step = std::min(inBuffer, n);
      bufferPos_ += static_cast<int32_t>(step);
      n -= step;
      continue;
    }
    (void)readByte();
    --n;
  }
}

void ForeignFile::putBytes(const void* data, int32_t n) {
  if (threadErrorPending() || n <= 0) return;
  file_.writeBytes(data, n);
}

void ForeignFile::writeDateCell(int32_t obs, const ForeignCell& cell) {
  if (sample_ == nullptr) return;
  writeTextCell(sample_->obsLabel(obs), cell);
}

// NA comes back for a missing value, a failed conversion and any serial below 1.
double ForeignFile::spreadsheetSerialOf(double value) {
  if (isNA(value)) return NA;
  const DatePair date = dateToDayAndMillis(value);
  const double serial = dateToNumericValue(date.day, date.ms, datecode::kSpreadsheetSerial);
  // Below serial 1 a workbook's reader sees a time of day, not a date.
  return isNA(serial) || serial < 1 ? NA : serial;
}

void ForeignFile::writeDateValueCell(double value, int16_t displayWord, const ForeignCell& cell) {
  if (isNA(value)) {
    writeNumberCell(value, cell);
    return;
  }
  writeTextCell(formatValueByDisplayCode(value, displayWord, false, currentPage()), cell);
}

namespace {

// The series of a cell as a warning names it, once.
void noteMember(std::vector<std::string>& names, std::string name, const ForeignCell& cell) {
  // Members count from 0 but the notice counts from 1, so an unnamed member 0 is "column 1".
  if (name.empty()) name = "column " + std::to_string(cell.member + 1);
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

std::string joinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace

// Besides writing the cell, remembers its series for the notice that writeFile shows at the end.
void ForeignFile::writeDateAsText(double value, int16_t displayWord, const ForeignCell& cell) {
  writeTextCell(formatValueByDisplayCode(value, displayWord, false, currentPage()), cell);
  noteMember(datesAsText_, target_.foreignMemberName(cell), cell);
}

std::string ForeignFile::codePageText(std::string_view text, const ForeignCell& cell) {
  // Text that fails this test passes through unchanged and is not noted.
  if (!platform::isUtf8ProgramText(text)) return std::string(text);
  noteMember(textsOutsideCodePage_, target_.foreignMemberName(cell), cell);
  return platform::cp1252OfUtf8Text(text);
}

void ForeignFile::reportLine(const std::string& line) {
  if (report_ != nullptr) report_->appendLine(std::string_view(line));
}

// True when a READ asked for a number of series and neither a name nor a value was stored.
bool ForeignFile::noDataForCount() const {
  return options_.isWrite == 0 && anyStored_ == 0 && isCountText(options_.seriesSpec);
}

// The cell is a copy, so mapping it leaves the caller's cell alone. touched_ is indexed by the
// mapped member, so the target may accept only members below memberCount_.
void ForeignFile::storeNumber(double value, ForeignCell cell) {
  if (threadErrorPending()) return;
  target_.mapReadCell(cell, *this);
  if (!target_.isForeignDataCell(cell, *this)) return;
  touched_[static_cast<size_t>(cell.member)] = 1;
  anyStored_ = 1;
  // A spreadsheet's dates are serials: a date series takes the day.
  if (options_.isSpreadsheet != 0 && !isNA(value) && target_.foreignDateWord(cell) != 0) {
    DatePair date;
    value = datePairFromComponentsMember(date, datecode::kSpreadsheetSerial, value, 0, 0)
                ? datePairToNumber(date)
                : NA;
  }
  target_.storeForeignNumber(value, cell);
}

void ForeignFile::storeText(std::string_view text, ForeignCell cell) {
  if (threadErrorPending()) return;
  target_.mapReadCell(cell, *this);
  if (!target_.isForeignDataCell(cell, *this)) return;
  touched_[static_cast<size_t>(cell.member)] = 1;
  anyStored_ = 1;
  target_.storeForeignText(text, cell);
}

// Name cells are tested with the cell as it stands in the file, before mapReadCell, and are stored
// as names even when their content is a number.
void ForeignFile::storeCellNumberText(double value, std::string_view text, ForeignCell cell) {
  if (threadErrorPending() || cell.member < 0 || cell.member >= memberCount_) return;
  if (target_.isForeignNameCell(cell, *this)) {
    storeName(text, cell);
    return;
  }
  target_.mapReadCell(cell, *this);
  if (!target_.isForeignDataCell(cell, *this)) return;
  touched_[static_cast<size_t>(cell.member)] = 1;
  anyStored_ = 1;
  target_.storeForeignNumberText(value, text, cell);
}

void ForeignFile::storeCellText(std::string_view text, ForeignCell cell) {
  if (threadErrorPending() || cell.member < 0 || cell.member >= memberCount_) return;
  if (target_.isForeignNameCell(cell, *this)) {
    storeName(text, cell);
    return;
  }
  // The cell is passed on unmapped because storeText does the mapping itself.
  storeText(text, cell);
}

void ForeignFile::storeName(std::string_view text, const ForeignCell& cell) {
  if (options_.namesInFile == 0 || options_.namesFromCount == 0) return;
  // The first name or value a member receives sets its flag, so a later name for it is ignored.
  if (cell.member < 0 || cell.member >= memberCount_ || touched_[static_cast<size_t>(cell.member)] != 0) return;
  if (!target_.isForeignNameCell(cell, *this)) return;
  touched_[static_cast<size_t>(cell.member)] = 1;
  anyStored_ = 1;
  vstring name(std::string(text).c_str());
  name.upperCaseAll();
  (void)name.makeValidName(true, false);
  // readFile stops at a pending error, so one left by making the name valid is dropped and the
  // read goes on.
  threadErrorClear();
  target_.setForeignName(std::string(name.view()), cell, sample_.get());
}

void ForeignFile::readFile() {
  beginRead(0);
  if (threadErrorPending()) return;
  // Observations the file does not supply thereby end up as NA. An error in beginRead returns
  // before this and leaves the target as it was.
  target_.fillForeignSample(NA, sample_.get());
  if (options_.showReport != 0 && report_ == nullptr) report_ = std::make_unique<TextObject>();
  // At least 1, because the percentage divides by it.
  const int64_t total = bytesLeft_ > 0 ? bytesLeft_ : 1;
  // Ten progress steps up to 1,000,000 bytes, a hundred above: 5,000,000 bytes give steps of
  // 50,000.
  int64_t step = total <= 1000000 ? total / 10 : total / 100;
  if (step < 1) step = 1;
  int64_t threshold = total - step;
  if (sample_ != nullptr) sample_->buildMaps();
  while (!threadErrorPending()) {
    if (readItem()) break;
    // bytesLeft_ falls by whole refills, not by items, so progress moves in jumps of up to a
    // buffer.
    if (bytesLeft_ < threshold) {
      ui::setStatusText("Reading file: " + std::to_string(bytesLeft_ * 100 / total) + "% remaining", false);
      threshold = threshold > step ? threshold - step : 0;
      (void)pumpMessagesAndCheckBreak();
    }
  }
  // Reached after an error too, since cells stored before it have already changed the target.
  target_.notifyChanged();
  if (sample_ != nullptr) sample_->freeMaps();
  ui::setStatusText("", false);
}

void ForeignFile::writeFile() {
  beginWrite(0);
  int32_t n = target_.foreignCellCount(*this);
  // At least one pass is made, and the divisions by n below stay defined.
  if (n <= 0) n = 1;
  int32_t step = n > 500000 ? n / 100 : n / 10;
  if (step < 1) step = 1;
  if (sample_ != nullptr) sample_->buildMaps();
  for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
    if (i % step == 0) {
      // The 64-bit product matters: times 100, a 32-bit value would overflow from 21,474,837 cells
      // on.
      ui::setStatusText("Writing file: " + std::to_string(static_cast<int64_t>(n - i) * 100 / n) + "% remaining",
                        false);
      (void)pumpMessagesAndCheckBreak();
      // Handling messages can leave an error pending, and then this cell must not be written.
      if (threadErrorPending()) break;
    }
    ForeignCell cell;
    target_.mapWriteIndex(i, cell, *this);
    if (target_.isForeignDataCell(cell, *this) || target_.isForeignLabelCell(cell, *this)) {
      target_.writeForeignCell(cell, *this);
    }
  }
  {
    // The trailer closes the file's structure also after a failed cell.
    const ThreadErrorScope kept;
    writeTrailer();
  }
  if (sample_ != nullptr) sample_->freeMaps();
  ui::setStatusText("", false);
  if (!datesAsText_.empty()) {
    ui::showNotice("Dates before 1900, which the file's date cells cannot hold, written as texts: " +
                   joinedNames(datesAsText_));
    // Emptied so that another writeFile on this object does not name the same series again.
    datesAsText_.clear();
  }
  if (!textsOutsideCodePage_.empty()) {
    ui::showNotice("The file's texts are Windows-1252: characters it lacks written as ? in " +
                   joinedNames(textsOutsideCodePage_));
    textsOutsideCodePage_.clear();
  }
}

}  // namespace tamrix
