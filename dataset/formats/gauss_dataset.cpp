/*
 * Reads and writes GAUSS datasets, in which all cells of a file share one element type. The
 * constructor parses the header inside the file or, when the signature is absent, takes the layout
 * from a companion description file. For a new file the order is setVarCount, setVar for each
 * column, commitHeader, writeRow and closeDataset, which stores the final row count. elementType_,
 * columns_ and complex_ fix the row size, and a row lies at dataOffset_ + row * rowSize_.
 * bindColumns must follow a change of layout so that the row's column elements match it.
 */
#include "dataset/formats/gauss_dataset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/dataset_file.h"
#include "dataset/base/format_table.h"
#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kHeaderBytes = 128;
// Each column takes 33 header bytes: a name of this size and one type byte.
constexpr int32_t kNameBytes = 32;
constexpr uint8_t kSignature[20] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,    0,    0xFF, 0xFF,
                                    0xFF, 0xFF, 0,    0,    0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint32_t kMatrixKind = 0xABCDEF01u;
constexpr uint32_t kDatasetKind = 0xABCDEF02u;
constexpr uint32_t kInt16 = 12;
constexpr uint32_t kFloat = 1004;
constexpr uint32_t kDouble = 1008;
// This pattern and the float one below are NaNs, so the isfinite test in readRow turns a cell
// written as missing into Null.
constexpr uint64_t kMissingDoubleBits = 0x7FFFFFFF00000000ull;
constexpr uint32_t kMissingFloatBits = 0x7FFFFFFFu;
// Columns whose header still has a length that 32 bits hold.
constexpr int32_t kMostColumns = (0x7FFFFFFF - kHeaderBytes) / 33 - 8;

uint32_t wordAt(const uint8_t* bytes, bool bigEndian) {
  if (bigEndian)
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  return (uint32_t{bytes[3]} << 24) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[0];
}

// The first `n` bytes of a file; false when it cannot be read or is shorter.
bool readStart(const std::string& path, uint8_t* bytes, size_t n) {
  std::FILE* file = platform::openFile(path, "rb");
  if (file == nullptr) return false;
  // A short read counts as failure, so callers may look at all n bytes without a further check.
  const size_t got = std::fread(bytes, 1, n, file);
  std::fclose(file);
  return got == n;
}

bool isDescriptionStart(const uint8_t* first) {
  return (first[0] == 0xDA || first[0] == 0xEE) && first[1] == 0xDA;
}

// For example, 33 * 3 = 99 becomes 104, and a multiple of 8 stays as it is.
int64_t roundUpTo8(int64_t n) { return (n + 7) / 8 * 8; }

[[noreturn]] void badFormat(const std::string& name) {
  throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, name);
}

bool isLegalName(std::string_view name) {
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || name.size() > kNameBytes || !isLetter(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) { return isLetter(c) || (c >= '0' && c <= '9'); });
}

// Ranks the element types from narrow to wide, so that setVar can widen the file's type and never
// narrow it.
int32_t rank(uint32_t elementType) { return elementType == kInt16 ? 0 : elementType == kFloat ? 1 : 2; }

}  // namespace

std::string gaussDescriptionName(const std::string& dataName) {
  // "SALES.DAT" gives "SALES.dht"; another extension is kept, so "sales.bin" gives
  // "sales.bin.dht".
  if (dataName.size() >= 4 && asciiEqualsNoCase(std::string_view(dataName).substr(dataName.size() - 4), ".dat"))
    return dataName.substr(0, dataName.size() - 4) + ".dht";
  return dataName + ".dht";
}

bool isGaussDatasetFile(const std::string& path) {
  // These 44 bytes reach to the end of the word at 40, the last one tested.
  uint8_t header[44] = {};
  if (readStart(path, header, sizeof header) && std::memcmp(header, kSignature, sizeof kSignature) == 0) {
    // Zero reads the same in both byte orders, so this word can be tested before the order is
    // known.
    const bool bigEndian = wordAt(header + 20, false) != 0;
    const uint32_t kind = wordAt(header + 28, bigEndian);
    // A matrix is accepted here, but the constructor refuses it, so opening such a file fails
    // instead of reading it as text.
    return (kind == kMatrixKind || kind == kDatasetKind) && wordAt(header + 32, bigEndian) < 2 &&
           wordAt(header + 40, bigEndian) == 1;
  }
  uint8_t first[2] = {};
  // Without the signature the data file does not describe itself, so the answer rests on a
  // companion file with a proper start.
  return readStart(gaussDescriptionName(path), first, sizeof first) && isDescriptionStart(first);
}

gauss96_set::gauss96_set(const std::string& name, int32_t disposition, int32_t access)
    : file_(std::make_unique<DatasetFile>(name, disposition, access)), writable_(access != 0) {
  // An empty file gets its layout through setVarCount and setVar, which throw once headerExists_
  // is set.
  if (file_->size() > 0) {
    uint8_t header[kHeaderBytes] = {};
    const int32_t got = file_->read_chars(header, kHeaderBytes);
    if (got >= 20 && std::memcmp(header, kSignature, sizeof kSignature) == 0) {
      // The file ends inside its header.
      if (got < kHeaderBytes) throw db_exception::with_whole_text(DS_ERROR_FILE_IO, name);
      readSelfDescribing(header);
    } else {
      readDescription();
    }
    headerExists_ = true;
  }
  bindColumns();
  nextRow_ = 0;
}

gauss96_set::~gauss96_set() = default;

void gauss96_set::readSelfDescribing(const uint8_t* h) {
  const std::string& name = file_->name();
  const bool bigEndian = wordAt(h + 20, false) != 0;
  byteOrder_ = bigEndian ? kBigEndian : kLittleEndian;
  // Needed before rows are read, since readRow leaves the byte order of numbers to the file
  // object.
  file_->setByteOrder(byteOrder_);
  auto word = [&](int32_t offset) { return wordAt(h + offset, bigEndian); };
  const uint32_t kind = word(28);
  if ((kind != kMatrixKind && kind != kDatasetKind) || word(32) >= 2)
    throw db_exception::with_whole_text(kErrorWrongVersion, name);
  if (word(40) != 1) throw db_exception::with_whole_text(kErrorUnsupportedFeatures, name);
  if (kind != kDatasetKind) badFormat(name);
  if (word(64) != 1 || word(52) == 1) throw db_exception::with_whole_text(kErrorUnsupportedFeatures, name);
  elementType_ = word(44);
  const uint32_t size = word(48);
  // Code and size must agree, because elementSize() derives the size from the code alone.
  const bool known = (elementType_ == kInt16 && size == 2) || (elementType_ == kFloat && size == 4) ||
                     (elementType_ == kDouble && size == 8);
  if (!known) throw db_exception::with_whole_text(kErrorUnsupportedFeatures, name);
  // A count above 2147483647 turns negative in these casts and is refused below.
  const auto rows = static_cast<int32_t>(word(80));
  const auto columns = static_cast<int32_t>(word(84));
  // Counts are held against the bytes that follow before anything is made.
  if (rows < 0 || columns < 0 || roundUpTo8(int64_t{33} * columns) > file_->remaining()) badFormat(name);
  columns_.assign(static_cast<size_t>(columns), Column{});
  for (Column& c : columns_) {
    file_->read_block(c.name, kNameBytes);
    // A name may fill all 32 bytes without a terminator; this extra byte supplies one.
    c.name[kNameBytes] = '\0';
    c.defined = true;
  }
  for (Column& c : columns_) {
    c.typeByte = file_->read_uchar();
    if (c.typeByte > 1) badFormat(name);
  }
  // The names and type bytes of 3 columns take 99 bytes, so 5 are skipped and the data starts at
  // 128 + 104 = 232.
  file_->skip(static_cast<int32_t>(roundUpTo8(int64_t{33} * columns) - int64_t{33} * columns));
  dataOffset_ = file_->tell();
  rowSize_ = int64_t{elementSize()} * columns;
  // The announced rows must all be present; bytes after the last one are accepted.
  if (int64_t{rows} * rowSize_ > file_->remaining()) badFormat(name);
  rowCount_ = rows;
}

void gauss96_set::readDescription() {
  const std::string& name = file_->name();
  std::unique_ptr<DatasetFile> description;
  try {
    // The layout cannot be known without the description, so a db_exception on opening it becomes
    // a format mismatch for the data file.
    description = std::make_unique<DatasetFile>(gaussDescriptionName(name), 0, 0);
  } catch (const db_exception&) {
    badFormat(name);
  }
  uint8_t first[2] = {};
  description->read_block(first, 2);
  if (!isDescriptionStart(first)) badFormat(name);
  uint32_t columns = 0;
  uint16_t sizeCode = 0;
  // The two layouts differ in order as well as width: this one has a short column count before the
  // element size, the other has the size first and then a long count.
  if (first[0] == 0xDA) {
    description->skip(4);
    columns = description->read_ushort();
    description->skip(4);
    sizeCode = description->read_ushort();
    description->skip(8);
    complex_ = description->read_ushort() != 0;
    description->skip(104);
  } else {
    sizeCode = description->read_ushort();
    columns = description->read_ulong();
    description->skip(4 + 8);
    complex_ = description->read_ushort() != 0;
    description->skip(98);
  }
  if (columns > static_cast<uint32_t>(kMostColumns) || int64_t{8} * columns > description->remaining())
    badFormat(name);
  // A size code other than 2 or 4 is read as double.
  elementType_ = sizeCode == 2 ? kInt16 : sizeCode == 4 ? kFloat : kDouble;
  columns_.assign(columns, Column{});
  for (Column& c : columns_) {
    description->read_block(c.name, 8);
    c.defined = true;
    // There are no type bytes here: a name that starts with a capital letter marks a number, any
    // other a text column.
    c.typeByte = c.name[0] >= 'A' && c.name[0] <= 'Z' ? 1 : 0;
  }
  // Keeps closeDataset from writing a header over the data file, whose first byte already belongs
  // to a row.
  described_ = true;
  dataOffset_ = 0;
  // In complex data each cell is followed by a second element of the same size, which doubles the
  // row.
  rowSize_ = int64_t{elementSize()} * columns * (complex_ ? 2 : 1);
  // The count comes from the file's size, without an incomplete last row: 3 double columns make 24
  // bytes, so 100 bytes hold 4 rows.
  const int64_t rows = rowSize_ > 0 ? file_->size() / rowSize_ : 0;
  rowCount_ = static_cast<int32_t>(std::min<int64_t>(rows, 0x7FFFFFFF));
  // The constructor's search for a signature has already read into the rows.
  file_->seek(0);
}

int32_t gauss96_set::elementSize() const {
  return elementType_ == kInt16 ? 2 : elementType_ == kFloat ? 4 : 8;
}

int32_t gauss96_set::headerLength() const {
  return kHeaderBytes + static_cast<int32_t>(roundUpTo8(int64_t{33} * static_cast<int64_t>(columns_.size())));
}

void gauss96_set::bindColumns() {
  setColumnCount(static_cast<int32_t>(columns_.size()));
  // Text needs an 8-byte cell, so a type byte of 0 has no effect with smaller elements. readRow
  // and writeRow repeat this condition and must stay in step with it.
  for (size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    const auto index = static_cast<int32_t>(i);
    if (!c.defined) {
      setColumnType(index, DsTypeNone, 0, 0, "");
    } else if (c.typeByte == 0 && elementSize() == 8) {
      setColumnType(index, DsTypeChar, 8, 0, "");
    } else {
      const int32_t type = elementType_ == kInt16   ? DsTypeInt16
                           : elementType_ == kFloat ? DsTypeFloat
                                                    : DsTypeDouble;
      setColumnType(index, type, elementSize(), 0, "");
    }
  }
}

int32_t gauss96_set::getFormatId() const { return formatid::kGauss; }

bool gauss96_set::getTableInfo(counted_string& name, counted_string& description, int32_t& kind,
                               int32_t index) {
  if (index != 0) return false;
  describeDataTable(name, description, kind);
  return true;
}

void gauss96_set::openTable(const counted_string& /*name*/, int32_t /*mode*/, int32_t /*option*/) {
  // Before the header is written there is no settled data offset to seek to.
  if (headerExists_) seekRow(0);
  open_ = true;
}

void gauss96_set::closeTable() { open_ = false; }

int32_t gauss96_set::getVarCount() { return static_cast<int32_t>(columns_.size()); }

void gauss96_set::getVar(DsVariable& variable, int32_t index) {
  variable.clear();
  const Column& c = columns_[static_cast<size_t>(index)];
  variable.name = counted_string(std::string_view(c.name, strnlen(c.name, sizeof c.name)));
  const DsColumnElement& element = columnElement(index);
  // Type and width come from the bound element, so a column set as 16-bit is reported as double
  // once the file's element type is double.
  variable.type = element.type;
  variable.width = element.width;
  variable.scale = 0;
  variable.setFormat("");
}

void gauss96_set::setVarCount(int32_t count) {
  // The columns of a file that has its header are its layout.
  if (headerExists_) throw db_exception(kErrorColumnCountSet);
  if (count < 0 || count > kMostColumns) throw db_exception::with_number(kErrorTooManyColumns, kMostColumns);
  columns_.resize(static_cast<size_t>(count));
  bindColumns();
}

void gauss96_set::setVar(const DsVariable& variable, int32_t index) {
  if (headerExists_) throw db_exception(kErrorColumnCountSet);
  const std::string_view name = variable.name.view();
  const char* format = formatDescription(formatid::kGauss);
  if (!isLegalName(name)) throw db_exception::with_whole_texts(kErrorIllegalColumnName, {name, format});
  uint32_t type = 0;
  uint8_t typeByte = 1;
  // Unsigned 16-bit values reach 65535, too large for int16 but exact in a float; 32-bit integers
  // need a double. Text borrows a double's 8 bytes and is told apart by type byte 0.
  switch (variable.type) {
    case DsTypeChar:
      type = kDouble;
      typeByte = 0;
      break;
    case DsTypeInt8:
    case DsTypeUInt8:
    case DsTypeInt16: type = kInt16; break;
    case DsTypeUInt16:
    case DsTypeFloat: type = kFloat; break;
    case DsTypeInt32:
    case DsTypeUInt32:
    case DsTypeInt64:
    case DsTypeUInt64:
    case DsTypeDecimal:
    case DsTypeUDecimal:
    case DsTypeNumeric:
    case DsTypeDouble: type = kDouble; break;
    default: throw db_exception::with_whole_texts(kErrorColumnType, {name, format});
  }
  Column& c = columns_[static_cast<size_t>(index)];
  // Cleared first so that a shorter name leaves nothing of an earlier one in the 32 bytes that go
  // to the file.
  std::memset(c.name, 0, sizeof c.name);
  std::memcpy(c.name, name.data(), name.size());
  c.typeByte = typeByte;
  c.defined = true;
  // One element type serves the whole file, so a double column turns an int16 file into doubles
  // throughout. bindColumns then rebinds the columns set earlier.
  if (rank(type) > rank(elementType_)) elementType_ = type;
  bindColumns();
}

void gauss96_set::writeHeader(bool withColumns) {
  // Without columns only the 128 fixed bytes are rewritten, which updates the row count and leaves
  // names and data in place.
  file_->seek(0);
  file_->write(kSignature, sizeof kSignature);
  const auto columns = static_cast<uint32_t>(columns_.size());
  // The words start at byte 20, so entry i lies at 20 + 4 * i, where readSelfDescribing looks for
  // it: elementType_ is entry 6 at 44 and rowCount_ entry 15 at 80. With the 40 zeros the sum is
  // 20 + 68 + 40 = 128.
  const uint32_t words[] = {byteOrder_ == kLittleEndian ? 0u : 1u,
                            0,
                            kDatasetKind,
                            1,
                            0,
                            1,
                            elementType_,
                            static_cast<uint32_t>(elementSize()),
                            0,
                            1,
                            2,
                            1,
                            0,
                            static_cast<uint32_t>(headerLength()),
                            0,
                            static_cast<uint32_t>(rowCount_),
                            columns};
  for (const uint32_t w : words) file_->write_ulong(w);
  const uint8_t zeros[40] = {};
  file_->write(zeros, sizeof zeros);
  if (!withColumns) return;
  for (const Column& c : columns_) file_->write(c.name, kNameBytes);
  for (const Column& c : columns_) file_->write_uchar(c.typeByte);
  // The rounding adds at most 7 bytes, so the zeros above are enough.
  const int32_t padding = headerLength() - kHeaderBytes - 33 * static_cast<int32_t>(columns);
  file_->write(zeros, padding);
}

void gauss96_set::commitHeader() {
  if (headerExists_) return;
  // Tested before anything is written, so a failure here leaves the file as it was.
  if (std::any_of(columns_.begin(), columns_.end(), [](const Column& c) { return !c.defined; }))
    throw db_exception(kErrorUndefinedColumn);
  rowSize_ = int64_t{elementSize()} * static_cast<int64_t>(columns_.size());
  writeHeader(true);
  // writeHeader ends right after the padding, which is where the rows start.
  dataOffset_ = file_->tell();
  nextRow_ = 0;
  headerExists_ = true;
}

int32_t gauss96_set::getRowCount() { return rowCount_; }

void gauss96_set::seekRow(int32_t row) {
  // Computed in 64 bits, since row times row size can exceed 32. The row is not held against
  // rowCount_ here; readRow does that.
  file_->seek(dataOffset_ + int64_t{std::max(row, 0)} * rowSize_);
  nextRow_ = std::max(row, 0);
}

int32_t gauss96_set::getNextRowIndex() { return nextRow_; }

bool gauss96_set::readRow() {
  if (nextRow_ >= rowCount_) return false;
  const int32_t size = elementSize();
  for (size_t i = 0; i < columns_.size(); ++i) {
    DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    element.state = DsStateValid;
    if (columns_[i].typeByte == 0 && size == 8) {
      // Text is copied as it is and stays valid, so a text written as missing comes back as eight
      // zero bytes.
      file_->read_block(element.value(), 8);
    } else if (elementType_ == kInt16) {
      const int16_t v = file_->read_short();
      std::memcpy(element.value(), &v, sizeof v);
    } else if (elementType_ == kFloat) {
      const float v = file_->read_float();
      // Infinities become Null as well as NaNs.
      if (std::isfinite(v))
        std::memcpy(element.value(), &v, sizeof v);
      else
        element.state = DsStateNull;
    } else {
      const double v = file_->read_double();
      if (std::isfinite(v))
        std::memcpy(element.value(), &v, sizeof v);
      else
        element.state = DsStateNull;
    }
    // Only the first element of a complex cell is delivered.
    if (complex_) file_->skip(size);
  }
  ++nextRow_;
  return true;
}

void gauss96_set::writeRow() {
  // The first row fixes the layout if the caller has not; from then on setVar and setVarCount
  // throw.
  if (!headerExists_) commitHeader();
  for (size_t i = 0; i < columns_.size(); ++i) {
    DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    const bool present = element.state == DsStateValid;
    if (columns_[i].typeByte == 0 && elementSize() == 8) {
      uint8_t text[8] = {};
      if (present) std::memcpy(text, element.value(), 8);
      file_->write(text, 8);
    } else if (elementType_ == kInt16) {
      // Two-byte integers have no missing value: the element's missing form goes.
      int16_t v = 0;
      std::memcpy(&v, element.value(), sizeof v);
      file_->write_short(v);
    } else if (elementType_ == kFloat) {
      float v = 0;
      if (present)
        std::memcpy(&v, element.value(), sizeof v);
      else
        std::memcpy(&v, &kMissingFloatBits, sizeof v);
      file_->write_float(v);
    } else {
      double v = 0;
      if (present)
        std::memcpy(&v, element.value(), sizeof v);
      else
        std::memcpy(&v, &kMissingDoubleBits, sizeof v);
      file_->write_double(v);
    }
    if (complex_) {
      const uint8_t zeros[8] = {};
      file_->write(zeros, elementSize());
    }
    // Resets the state so that a missing value in this row does not carry over to the next.
    element.state = DsStateValid;
  }
  ++nextRow_;
  // Rewriting row 3 of 10 leaves the count at 10, while writing at index 10 makes it 11.
  rowCount_ = std::max(rowCount_, nextRow_);
}

void gauss96_set::closeDataset() {
  if (!writable_) return;
  // A described file keeps its layout in the companion file, so its data is committed without a
  // header.
  if (!described_) {
    if (headerExists_) {
      // The header went out before the rows did, so its row count is brought up to date here.
      writeHeader(false);
    } else {
      if (std::any_of(columns_.begin(), columns_.end(), [](const Column& c) { return !c.defined; }))
        throw db_exception(kErrorUndefinedColumn);
      writeHeader(true);
    }
  }
  // Comes last so that the header just written is part of what is committed.
  file_->commit();
}

}  // namespace tamrix::dataset
