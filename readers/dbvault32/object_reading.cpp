/*
 * Looks an object up through selectObject, places the bank state's single chain reader on its
 * record and decodes the header, then the body of its kind. openRecord does the common part and
 * leaves the reader just past the stamp, where each body reader goes on. Document fields,
 * structure fields and series observations can be fetched by later calls; the reader's position is
 * the link between those calls, so they must follow the stored order. Reads run on without a check
 * each time, and takeError collects the outcome before results are handed out.
 */
#include "readers/dbvault32/object_reading.h"

#include <algorithm>
#include <cstring>

#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/chain_reader.h"
#include "readers/dbvault32/object_record.h"

namespace tamrix::bank {
namespace {

// The bits above the header's 1, 2 and 4 are reused by each kind: 8 asks for the remark length of
// a series, the size of a matrix, the text length of a list and the field count of a document or
// structure. A flag word therefore has meaning only together with its call.
constexpr int32_t kSeriesRemarkLength = 8;
constexpr int32_t kSeriesRemark = 0x10;
constexpr int32_t kSeriesRange = 0x20;
constexpr int32_t kSeriesAll = 0x40;
constexpr int32_t kSeriesWindow = 0x80;
constexpr int32_t kMatrixSize = 8;
constexpr int32_t kMatrixAll = 0x10;
constexpr int32_t kMatrixBlock = 0x20;
constexpr int32_t kListLength = 8;
constexpr int32_t kListText = 0x10;
constexpr int32_t kFieldCount = 8;
// The field calls read no header, so their flag words start again from the low bits: 4 is a text
// length here but the stamp in a ReadTarget.
constexpr int32_t kDocumentFieldLength = 4;
constexpr int32_t kDocumentFieldText = 8;
constexpr int32_t kStructureTextLength = 1;
constexpr int32_t kStructureText = 2;
constexpr int32_t kStructureNumber = 4;
constexpr int32_t kStructureName = 0x10;
constexpr int32_t kStructureFlag = 0x20;

template <typename T>
void put(T* out, T value) {
  if (out != nullptr) *out = value;
}

// Whether `count` values of `size` bytes could lie in the chain at all.
bool fitsChain(const ChainReader& reader, int64_t count, int32_t size) {
  // Dividing the capacity avoids multiplying an untested count: with a capacity of 240 bytes and
  // 8-byte values, 30 passes and 31 does not.
  return count >= 0 && count <= reader.chainCapacity() / size;
}

void readValues(ChainReader& reader, int64_t count, double* values) {
  if (values == nullptr) {
    // Skipping moves the reader as far as reading would, so whatever follows is still found in
    // place.
    reader.skipItems(count, 8);
    return;
  }
  for (int64_t i = 0; i < count && reader.error() == 0; ++i) values[i] = reader.readDouble();
}

// Selects the object and reads its record header, leaving the reader on
// the body. A fixed kind (series, matrix, ...) is looked up as such; with
// `callerKind` the caller's kind is looked up (30: any) and the kind found
// written back. With `headerOnly` and no flag nothing is read.
int32_t openRecord(BankContext& context, const ReadTarget& target, int32_t& kind, bool callerKind,
                   bool headerOnly) {
  BankState& state = *context.state;
  // Only lookup 0 searches by the caller's kind; with another lookup value an object of any kind
  // is accepted and its kind reported.
  const int32_t wanted = callerKind && target.lookup != 0 ? kAnyKind : kind;
  DirectoryCursor* cursor = nullptr;
  bool found = false;
  int32_t foundKind = 0;
  int32_t status = selectObject(context, target.lookup, target.bank, target.name, target.version, wanted,
                                cursor, found, foundKind);
  if (status != kStatusOk) return status;
  if (!found) return kStatusObjectNotFound;
  if (callerKind) kind = foundKind;
  int32_t first = 0;
  status = recordBlock(state.storage, *cursor, first);
  if (status != kStatusOk) return status;
  // An entry can exist without a chain, as a new one does until its record is linked; to a reader
  // that is no object.
  if (first == 0) return kStatusObjectNotFound;

  ChainReader& reader = state.storage.reader;
  reader.start(cursor->slot, first, false);
  // Cleared here because the early return below and a record without format bytes both leave it
  // unset, and the value of an earlier object would otherwise decide the format check.
  state.recordFormat = 0;
  if (headerOnly && target.flags == 0) return kStatusOk;
  const int32_t flags = target.flags;
  const uint8_t format = reader.readByte();
  if (reader.readByte() == 0xFF) {
    state.recordFormat = format;
  } else {
    // The two bytes already belong to the name, so they have to be read again.
    reader.rewind();
  }
  uint8_t nameAndKind[kNameSize];
  reader.readBytes(nameAndKind, kNameSize);
  (void)reader.readByte();
  const bool copy = (flags & kReadDescription) != 0 && target.description != nullptr;
  const int32_t capacity = copy && target.descriptionCapacity != nullptr ? *target.descriptionCapacity : 0;
  // The string is read even when nobody wants it, since the stamp lies behind it. The capacity was
  // taken above, before the same variable receives the full length.
  const int32_t length = reader.readString(copy ? target.description : nullptr, capacity);
  const int32_t stamp = reader.readInt32();
  status = reader.takeError();
  if (status != kStatusOk) return status;
  if ((flags & kReadDescriptionLength) != 0) put(target.descriptionCapacity, length);
  if ((flags & kReadStamp) != 0) put(target.stamp, stamp);
  return kStatusOk;
}

// The series body's fields before its observations; the observation count
// is checked against the chain.
int32_t readSeriesInfo(BankState& state, int32_t* remarkCapacity, char* remark, int32_t& length,
                       int32_t& code, int32_t& first, int32_t& last) {
  // The header is readable in any format, but a body newer than format 3 is refused before its
  // first field is touched.
  if (recordFormatStatus(state.recordFormat) != kStatusOk) return kStatusFormatTooNew;
  ChainReader& reader = state.storage.reader;
  const int32_t capacity = remark != nullptr && remarkCapacity != nullptr ? *remarkCapacity : 0;
  length = reader.readString(remark, capacity);
  code = reader.readInt32();
  first = reader.readInt32();
  last = reader.readInt32();
  const uint8_t valueSize = reader.readByte();
  const int32_t status = reader.takeError();
  if (status != kStatusOk) return status;
  // The range is widened to 64 bits because last - first can overflow 32. Periods 5 to 4 give a
  // count of 0, a valid empty series; 5 to 3 give -1 and are refused.
  if (valueSize != 8 || !fitsChain(reader, int64_t{last} - first + 1, 8)) return kStatusChainBroken;
  return kStatusOk;
}

}  // namespace

// With no flag set this stops before the header bytes, so the reader is not on the body; a caller
// going on with getSeriesInfo needs at least one header flag.
int32_t readHeader(BankContext& context, const ReadTarget& target, int32_t& kind) {
  return openRecord(context, target, kind, true, true);
}

int32_t readSeries(BankContext& context, const ReadTarget& target, const SeriesRead& series) {
  int32_t kind = kKindSeries;
  int32_t status = openRecord(context, target, kind, false, false);
  if (status != kStatusOk) return status;
  BankState& state = *context.state;
  const int32_t flags = target.flags;
  int32_t length = 0;
  int32_t code = 0;
  int32_t first = 0;
  int32_t last = 0;
  status = readSeriesInfo(state, series.remarkCapacity,
                          (flags & kSeriesRemark) != 0 ? series.remark : nullptr, length, code, first, last);
  if (status != kStatusOk) return status;
  if ((flags & kSeriesRemarkLength) != 0) put(series.remarkCapacity, length);
  ChainReader& reader = state.storage.reader;

  // A window takes precedence: this branch returns, so the all and range bits have no effect
  // beside it.
  if ((flags & kSeriesWindow) != 0) {
    if (series.frequency == nullptr || series.first == nullptr || series.last == nullptr) {
      return kStatusEmptyWindow;
    }
    // Period numbers can be compared only within one frequency, so this test must come before the
    // clipping.
    if (*series.frequency != code) return kStatusWindowOtherFrequency;
    *series.first = std::max(*series.first, first);
    *series.last = std::min(*series.last, last);
    if (*series.first > *series.last) return kStatusEmptyWindow;
    // The window now holds the overlap, and values[0] belongs to its clipped first period. With 10
    // to 20 stored and 15 to 30 asked for, the window becomes 15 to 20: 5 values are skipped and 6
    // read.
    reader.skipItems(int64_t{*series.first} - first, 8);
    readValues(reader, int64_t{*series.last} - *series.first + 1, series.values);
    return reader.takeError();
  }
  if ((flags & kSeriesAll) != 0) readValues(reader, int64_t{last} - first + 1, series.values);
  if ((flags & kSeriesRange) != 0) {
    put(series.frequency, code);
    put(series.first, first);
    put(series.last, last);
  }
  return reader.takeError();
}

int32_t readMatrix(BankContext& context, const ReadTarget& target, const MatrixRead& matrix) {
  int32_t kind = kKindMatrix;
  int32_t status = openRecord(context, target, kind, false, false);
  if (status != kStatusOk) return status;
  BankState& state = *context.state;
  if (recordFormatStatus(state.recordFormat) != kStatusOk) return kStatusFormatTooNew;
  ChainReader& reader = state.storage.reader;
  const int32_t storedRows = reader.readUint16();
  const int32_t storedColumns = reader.readUint16();
  status = reader.takeError();
  if (status != kStatusOk) return status;
  if (!fitsChain(reader, int64_t{storedRows} * storedColumns, 8)) return kStatusChainBroken;
  const int32_t flags = target.flags;
  if ((flags & kMatrixSize) != 0) {
    put(matrix.rows, storedRows);
    put(matrix.columns, storedColumns);
  }
  if ((flags & kMatrixBlock) != 0) {
    // For a block read, rows and columns are inputs giving the block's size; a null pointer counts
    // as 0.
    const int64_t rows = matrix.rows != nullptr ? *matrix.rows : 0;
    const int64_t columns = matrix.columns != nullptr ? *matrix.columns : 0;
    const int64_t row = matrix.startRow;
    const int64_t column = matrix.startColumn;
    // Starts are 1-based and the sums are 64-bit, so a huge start or size cannot wrap past the
    // test. In 4 stored rows, start row 3 with 2 rows ends at 4 and fits; 3 rows do not.
    if (row < 1 || column < 1 || rows < 0 || columns < 0 || row - 1 + rows > storedRows ||
        column - 1 + columns > storedColumns) {
      return kStatusBlockOutsideMatrix;
    }
    if (rows == 0 || columns == 0) return kStatusOk;
    // Values are stored row by row. For a 2 by 3 block at (2, 3) of a matrix with 5 columns this
    // skips 5 + 2 = 7 values; the loop below reads 3, skips 5 - 3 = 2 and reads 3 more.
    reader.skipItems((row - 1) * storedColumns + (column - 1), 8);
    // One row, or rows of full width, lie together in the chain and need no skips between them.
    if (rows == 1 || (column == 1 && columns == storedColumns)) {
      readValues(reader, rows * columns, matrix.values);
    } else {
      for (int64_t i = 0; i < rows && reader.error() == 0; ++i) {
        if (i > 0) reader.skipItems(storedColumns - columns, 8);
        readValues(reader, columns, matrix.values == nullptr ? nullptr : matrix.values + i * columns);
      }
    }
  } else if ((flags & kMatrixAll) != 0) {
    readValues(reader, int64_t{storedRows} * storedColumns, matrix.values);
  }
  return reader.takeError();
}

int32_t readList(BankContext& context, const ReadTarget& target, int32_t* textCapacity, char* text) {
  int32_t kind = kKindList;
  int32_t status = openRecord(context, target, kind, false, false);
  if (status != kStatusOk) return status;
  BankState& state = *context.state;
  if (recordFormatStatus(state.recordFormat) != kStatusOk) return kStatusFormatTooNew;
  const int32_t flags = target.flags;
  // Without a length or text bit the string is left unread, so damage in it goes unnoticed by such
  // a call.
  if ((flags & (kListLength | kListText)) == 0) return kStatusOk;
  const bool copy = (flags & kListText) != 0 && text != nullptr;
  const int32_t capacity = copy && textCapacity != nullptr ? *textCapacity : 0;
  const int32_t length = state.storage.reader.readString(copy ? text : nullptr, capacity);
  status = state.storage.reader.takeError();
  if (status == kStatusOk && (flags & kListLength) != 0) put(textCapacity, length);
  return status;
}

int32_t readDocument(BankContext& context, const ReadTarget& target, int32_t& kind, int32_t* fieldCount) {
  int32_t status = openRecord(context, target, kind, true, false);
  if (status != kStatusOk) return status;
  BankState& state = *context.state;
  if (recordFormatStatus(state.recordFormat) != kStatusOk) return kStatusFormatTooNew;
  // Reading the count leaves the reader on the first field, ready for readDocumentField.
  const int32_t count = state.storage.reader.readUint16();
  status = state.storage.reader.takeError();
  if (status == kStatusOk && (target.flags & kFieldCount) != 0) put(fieldCount, count);
  return status;
}

int32_t readDocumentField(BankState& state, int32_t flags, int32_t* length, char* buffer) {
  ChainReader& reader = state.storage.reader;
  const bool copy = (flags & kDocumentFieldText) != 0 && buffer != nullptr;
  const int32_t capacity = copy && length != nullptr ? *length : 0;
  // The string is consumed whatever the flags say, so one call always advances by one field.
  const int32_t full = reader.readString(copy ? buffer : nullptr, capacity);
  const int32_t status = reader.takeError();
  if (status == kStatusOk && (flags & kDocumentFieldLength) != 0) put(length, full);
  return status;
}

int32_t readStructure(BankContext& context, const ReadTarget& target, int32_t* fieldCount) {
  int32_t kind = kKindStructure;
  int32_t status = openRecord(context, target, kind, false, false);
  if (status != kStatusOk) return status;
  BankState& state = *context.state;
  if (recordFormatStatus(state.recordFormat) != kStatusOk) return kStatusFormatTooNew;
  const int32_t items = state.storage.reader.readUint16();
  status = state.storage.reader.takeError();
  // Each field is stored as four items, so a count of 12 means 3 fields.
  if (status == kStatusOk && (target.flags & kFieldCount) != 0) put(fieldCount, items / 4);
  return status;
}

int32_t readStructureField(BankState& state, int32_t flags, const StructureFieldRead& field) {
  ChainReader& reader = state.storage.reader;
  // The name item holds 16 bytes; a shorter one is blank-padded and a
  // longer one cut.
  char name[kKeySize + 1];
  const int32_t nameLength = reader.readString(name, sizeof name);
  // The string's full length may exceed 16, in which case the loop does not run. A 5-character
  // name gets blanks at positions 5 to 15.
  for (int32_t i = std::min(nameLength, kKeySize); i < kKeySize; ++i) name[i] = ' ';
  const bool copy = (flags & kStructureText) != 0 && field.text != nullptr;
  const int32_t capacity = copy && field.textLength != nullptr ? *field.textLength : 0;
  const int32_t textLength = reader.readString(copy ? field.text : nullptr, capacity);
  const int32_t number = reader.readShortNumber();
  char flag[2];
  const int32_t flagLength = reader.readString(flag, sizeof flag);
  // All four items are consumed before the flags are looked at, which keeps the reader on a field
  // boundary. The name, number and flag byte reach the caller only after success.
  const int32_t status = reader.takeError();
  if (status != kStatusOk) return status;
  if ((flags & kStructureName) != 0 && field.name != nullptr) std::memcpy(field.name, name, kKeySize);
  if ((flags & kStructureTextLength) != 0) put(field.textLength, textLength);
  if ((flags & kStructureNumber) != 0) put(field.number, number);
  if ((flags & kStructureFlag) != 0) put(field.flagByte, flagLength > 0 ? flag[0] : '\0');
  return kStatusOk;
}

int32_t getSeriesInfo(BankState& state, int32_t* remarkCapacity, char* remark, int32_t* frequency,
                      int32_t* first, int32_t* last) {
  int32_t length = 0;
  int32_t code = 0;
  int32_t from = 0;
  int32_t to = 0;
  const int32_t status = readSeriesInfo(state, remarkCapacity, remark, length, code, from, to);
  if (status != kStatusOk) return status;
  // There are no flags here: the length replaces the capacity once the string has been read with
  // it.
  put(remarkCapacity, length);
  put(frequency, code);
  put(first, from);
  put(last, to);
  return kStatusOk;
}

int32_t getSeriesObs(BankState& state, int32_t count, double* values) {
  ChainReader& reader = state.storage.reader;
  // Each call goes on where the last one stopped. A count of 0 or less moves nothing and just
  // reports an error already set on the reader.
  if (count > 0) readValues(reader, count, values);
  return reader.takeError();
}

}  // namespace tamrix::bank
