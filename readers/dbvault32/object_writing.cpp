/*
 * Writes objects by building a complete new record chain beside the old one and then pointing the
 * directory entry at it. A write goes through selectForWrite, beginWrite, a header, a body and
 * finishWrite; when a step fails, the new chain is given up and the entry still names the old one.
 * An existing record is normally merged: the shared reader walks the old chain while the shared
 * writer fills the new. Documents and structures stay open in the state's pending record between
 * calls, and the last declared field finishes them.
 */
#include "readers/dbvault32/object_writing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/chain_reader.h"
#include "readers/dbvault32/chain_writer.h"
#include "readers/dbvault32/object_record.h"

namespace tamrix::bank {
namespace {

// Sizes and counts are stored as uint16. A structure stores four items per field, so its limit is
// 65535 / 4 = 16383 fields, or 65532 items.
constexpr int32_t kMaxMatrixSide = 65535;
constexpr int32_t kMaxDocumentFields = 65535;
constexpr int32_t kMaxStructureFields = 65535 / 4;
constexpr int32_t kStatusReadOnlyBank = kStatusReadOnlyDenied;

// One write in progress: the entry it goes to, whether that entry was made
// for it, the old chain it replaces and the new chain's first block.
struct Write {
  // Points at a cursor kept elsewhere in the bank state, so it is valid only as long as that
  // cursor is not moved to another object.
  DirectoryCursor* cursor = nullptr;
  int32_t slot = -1;
  ObjectIdentity identity;
  int32_t kind = 0;
  bool found = false;
  // Set only once the entry has really been created; abandonWrite erases the entry on the strength
  // of it, so an object that existed before must never carry it.
  bool isNew = false;
  int32_t oldFirst = 0;
  int32_t newFirst = 0;
  // The chain reader reads for this write (the old record or a source).
  bool reads = false;
};

std::string_view textOf(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

// Selects the object of a write call; `kind` is the call's own kind. A
// missing object is no error here.
int32_t selectForWrite(BankContext& context, const WriteTarget& target, int32_t kind, Write& write) {
  BankState& state = *context.state;
  // The single writer may still hold an unfinished document or structure, so that record is given
  // up before another write starts.
  abandonPending(state);
  int32_t foundKind = 0;
  int32_t status = selectObject(context, target.lookup, target.bank, target.name, target.version, kind,
                                write.cursor, write.found, foundKind);
  if (status != kStatusOk) return status;
  write.slot = write.cursor->slot;
  write.identity = state.selection.identity;
  // An existing object keeps the kind it was found with; the call's kind serves only for a new
  // one.
  write.kind = write.found ? foundKind : kind;
  // Tested before an entry or block is made, so a refused write leaves the bank as it was.
  if (context.banks[write.slot].mode != 0) return kStatusReadOnlyBank;
  if (write.found) status = recordBlock(state.storage, *write.cursor, write.oldFirst);
  return status;
}

// Adds the entry of a new object (dead until its chain is linked).
int32_t createObject(BankState& state, Write& write) {
  // The any-kind value is only a search value and cannot be stored in an entry.
  if (write.kind == kAnyKind) return kStatusObjectNotFound;
  const int32_t status = createEntry(state.storage, *write.cursor, write.identity.version.data(),
                                     write.identity.name.data(), write.kind);
  if (status == kStatusOk) write.isNew = true;
  return status;
}

// Starts the new chain in a block of its own.
int32_t startChain(BankState& state, Write& write) {
  write.newFirst = state.storage.files.allocateBlock(write.slot);
  // Block 0 stands for no block, both here and in the entry fields that name a chain.
  if (write.newFirst == 0) return kStatusWriteFailed;
  state.storage.writer.start(write.slot, write.newFirst);
  return kStatusOk;
}

void freeChain(BankState& state, int32_t slot, int32_t first) {
  // There may be no old chain, and a protected block is left alone.
  if (first == 0 || state.storage.files.isProtected(slot, first)) return;
  // The chain is freed by reading it through: started with true, the reader releases the blocks as
  // it goes.
  state.storage.reader.start(slot, first, true);
  (void)state.storage.reader.readToEnd();
}

// Gives the new chain up: its blocks are freed, and the entry made for it
// goes again.
void abandonWrite(BankState& state, Write& write) {
  (void)state.storage.writer.abandon();
  // The erase goes through the write's cursor, which must still stand on the entry createObject
  // made.
  if (write.isNew) (void)eraseObject(state.storage, *write.cursor);
}

// Makes the entry of an object that does not exist yet and starts its new
// chain; a chain that cannot start gives the write up.
int32_t beginWrite(BankState& state, Write& write) {
  // The entry comes first and the chain second, so a failure to start the chain has to take the
  // new entry away again.
  if (!write.found) {
    const int32_t status = createObject(state, write);
    if (status != kStatusOk) return status;
  }
  const int32_t status = startChain(state, write);
  if (status != kStatusOk) abandonWrite(state, write);
  return status;
}

// Ends the new chain and points the entry at it; the old chain is freed
// once nothing names it.
int32_t finishWrite(BankState& state, Write& write, int32_t status) {
  ChainWriter& writer = state.storage.writer;
  // A failed read would leave a gap or a short end in the new chain, so the reader's error is
  // collected before the chain may be linked.
  if (status == kStatusOk && write.reads) status = state.storage.reader.takeError();
  if (status == kStatusOk) {
    // The last buffered block must be written before the entry names the chain; a write error that
    // shows only now still prevents the link.
    writer.flush(false);
    status = writer.takeError();
  }
  if (status == kStatusOk) status = linkRecord(state.storage, *write.cursor, write.newFirst);
  if (status != kStatusOk) {
    abandonWrite(state, write);
    return status;
  }
  // Freeing comes after linking. In the other order a failed link would leave the entry naming
  // blocks already given back.
  freeChain(state, write.slot, write.oldFirst);
  return kStatusOk;
}

// The new header of a fresh record.
void writeFreshHeader(BankState& state, const Write& write, const WriteTarget& target) {
  // A fresh record inherits nothing: without the description bit the old description is lost, not
  // kept.
  const std::string_view description =
      (target.flags & kWriteDescription) != 0 ? textOf(target.description) : std::string_view();
  writeRecordHeader(state.storage.writer, write.identity.name.data(), write.kind, description,
                    state.storage.today());
}

// Starts reading the old chain and writes the merged header: the new
// description when given, else the old one. 1310 for a newer format.
int32_t writeMergedHeader(BankState& state, Write& write, const WriteTarget& target) {
  ChainReader& reader = state.storage.reader;
  // Set before the first read, so that finishWrite also looks at the reader.
  write.reads = true;
  reader.start(write.slot, write.oldFirst, false);
  RecordHeader old;
  const int32_t status = readRecordHeader(reader, old);
  if (status != kStatusOk) return status;
  if (recordFormatStatus(old.format) != kStatusOk) return kStatusFormatTooNew;
  // This view may point into the local header, so it has to be written out before the function
  // returns. Afterwards reader and writer both stand at the start of their bodies.
  const std::string_view description = (target.flags & kWriteDescription) != 0
                                           ? textOf(target.description)
                                           : std::string_view(old.description);
  writeRecordHeader(state.storage.writer, write.identity.name.data(), write.kind, description,
                    state.storage.today());
  return kStatusOk;
}

// Copies one 8-byte value as stored.
void copyValue(ChainReader& reader, ChainWriter& writer) {
  // Moving raw bytes keeps the stored bit pattern, with no conversion to a double and back.
  uint8_t bytes[8];
  reader.readBytes(bytes, 8);
  writer.writeBytes(bytes, 8);
}

void writeValues(ChainWriter& writer, const double* values, int64_t count) {
  // The loop only stops on an error; the error stays on the writer for finishWrite to take.
  for (int64_t i = 0; i < count && writer.error() == 0; ++i) writer.writeDouble(values[i]);
}

// The series body after the remark, merged with the old one.
int32_t mergeSeriesBody(BankState& state, int32_t flags, const SeriesWrite& series) {
  ChainReader& reader = state.storage.reader;
  ChainWriter& writer = state.storage.writer;
  const int32_t code = reader.readInt32();
  const int32_t f = reader.readInt32();
  const int32_t g = reader.readInt32();
  const uint8_t size = reader.readByte();
  const int32_t status = reader.takeError();
  if (status != kStatusOk) return status;
  // The old range is checked before it controls a loop. Periods 10 to 12 give 3 values, 10 to 9
  // give an empty series, and 10 to 8 give -1 and are refused.
  const int64_t oldCount = int64_t{g} - f + 1;
  if (size != 8 || oldCount < 0 || oldCount > reader.chainCapacity() / 8) return kStatusChainBroken;

  const int64_t newCount = int64_t{series.last} - series.first + 1;
  // An overwrite or update with an empty range is no window, so the old observations are copied
  // unchanged.
  const bool window = (flags & (kWriteSeriesOverwrite | kWriteSeriesUpdate)) != 0 && newCount > 0;
  // Period numbers of two frequencies cannot be lined up, so a window of another frequency
  // replaces the whole series even when only an update was asked for.
  const bool replace = (flags & kWriteSeriesAll) != 0 || (window && series.frequency != code);
  if (replace) {
    writer.writeInt32(series.frequency);
    writer.writeInt32(series.first);
    writer.writeInt32(series.last);
    writer.writeByte(8);
    writeValues(writer, series.values, newCount);
    return kStatusOk;
  }
  if (!window) {
    writer.writeInt32(code);
    writer.writeInt32(f);
    writer.writeInt32(g);
    writer.writeByte(8);
    for (int64_t i = 0; i < oldCount && reader.error() == 0 && writer.error() == 0; ++i)
      copyValue(reader, writer);
    return kStatusOk;
  }

  // With both bits set, overwrite wins.
  const bool update = (flags & kWriteSeriesOverwrite) == 0;
  const int64_t c = series.first;
  const int64_t d = series.last;
  // An old series without observations has no range to keep.
  const bool hasOld = oldCount > 0;
  // The result spans both ranges. Old periods 10 to 12 and new ones 14 to 15 give 10 to 15: three
  // old values, a missing value at 13, then two new values.
  const int64_t low = hasOld ? std::min<int64_t>(f, c) : c;
  const int64_t high = hasOld ? std::max<int64_t>(g, d) : d;
  writer.writeInt32(code);
  writer.writeInt32(static_cast<int32_t>(low));
  writer.writeInt32(static_cast<int32_t>(high));
  writer.writeByte(8);
  for (int64_t p = low; p <= high && reader.error() == 0 && writer.error() == 0; ++p) {
    const bool inNew = p >= c && p <= d;
    const bool inOld = hasOld && p >= f && p <= g;
    uint8_t old[8];
    // The old value is read even if a new one replaces it; otherwise the reader would fall behind
    // and later periods would get the wrong values.
    if (inOld) reader.readBytes(old, 8);
    // An update lets a missing new value give way to the old observation; an overwrite stores the
    // missing value. Outside the old range the new value is taken in both cases.
    if (inNew && !(inOld && update && series.values[p - c] == kMissingValue)) {
      writer.writeDouble(series.values[p - c]);
    } else if (inOld) {
      writer.writeBytes(old, 8);
    } else {
      writer.writeDouble(kMissingValue);
    }
  }
  return kStatusOk;
}

// Checks a matrix write's sizes: 2319 for a block or size no matrix can
// have.
// A replace-all write places its values at (1, 1) whatever start it is given.
bool isMatrixWriteInRange(const MatrixWrite& m, bool block) {
  const int64_t row = block ? m.startRow : 1;
  const int64_t column = block ? m.startColumn : 1;
  // The sums are 64-bit so that large arguments cannot wrap. Start row 65535 with 1 row just fits;
  // with 2 rows it would need row 65536.
  return m.rows >= 0 && m.columns >= 0 && row >= 1 && column >= 1 && row - 1 + m.rows <= kMaxMatrixSide &&
         column - 1 + m.columns <= kMaxMatrixSide;
}

int32_t mergeMatrixBody(BankState& state, int32_t flags, const MatrixWrite& m) {
  ChainReader& reader = state.storage.reader;
  ChainWriter& writer = state.storage.writer;
  const int32_t oldRows = reader.readUint16();
  const int32_t oldColumns = reader.readUint16();
  const int32_t status = reader.takeError();
  if (status != kStatusOk) return status;
  const int64_t oldCount = int64_t{oldRows} * oldColumns;
  if (oldCount > reader.chainCapacity() / 8) return kStatusChainBroken;

  const bool overwrite = (flags & kWriteMatrixOverwrite) != 0;
  const bool block = overwrite || (flags & kWriteMatrixUpdate) != 0;
  // An overwrite from (1, 1) that is at least as large both ways leaves nothing of the old matrix.
  // Over an old 2 by 3 matrix a 3 by 3 block qualifies, but a 3 by 2 block does not, as the old
  // third column must stay.
  const bool coversAll =
      overwrite && m.startRow == 1 && m.startColumn == 1 && m.rows >= oldRows && m.columns >= oldColumns;
  if ((flags & kWriteMatrixAll) != 0 || coversAll) {
    writer.writeUint16(static_cast<uint16_t>(m.rows));
    writer.writeUint16(static_cast<uint16_t>(m.columns));
    writeValues(writer, m.values, int64_t{m.rows} * m.columns);
    return kStatusOk;
  }
  // No value bit is set, so only the header changes and the values are carried over.
  if (!block) {
    writer.writeUint16(static_cast<uint16_t>(oldRows));
    writer.writeUint16(static_cast<uint16_t>(oldColumns));
    for (int64_t i = 0; i < oldCount && reader.error() == 0 && writer.error() == 0; ++i)
      copyValue(reader, writer);
    return kStatusOk;
  }
  // The matrix grows to hold both. An old 2 by 2 matrix with a 2 by 2 block at (2, 2) becomes 3 by
  // 3, and (1, 3) and (3, 1), which lie in neither, become missing values. The 32-bit sums rely on
  // isMatrixWriteInRange having passed.
  const int32_t rows = std::max(oldRows, m.startRow - 1 + m.rows);
  const int32_t columns = std::max(oldColumns, m.startColumn - 1 + m.columns);
  writer.writeUint16(static_cast<uint16_t>(rows));
  writer.writeUint16(static_cast<uint16_t>(columns));
  for (int32_t i = 1; i <= rows; ++i) {
    for (int32_t j = 1; j <= columns && reader.error() == 0 && writer.error() == 0; ++j) {
      const bool inBlock =
          i >= m.startRow && i < m.startRow + m.rows && j >= m.startColumn && j < m.startColumn + m.columns;
      const bool inOld = i <= oldRows && j <= oldColumns;
      uint8_t old[8];
      // Old cells are stored row by row in just this loop order, so each must be read when its
      // turn comes, even if it is then replaced.
      if (inOld) reader.readBytes(old, 8);
      // The block is packed by its own width: with a 2-column block at (2, 2), cell (3, 2) takes
      // values[1 * 2 + 0].
      const double value =
          inBlock ? m.values[int64_t{i - m.startRow} * m.columns + (j - m.startColumn)] : kMissingValue;
      // As for a series, an update keeps the old cell under a missing new value.
      if (inBlock && !(inOld && !overwrite && value == kMissingValue)) {
        writer.writeDouble(value);
      } else if (inOld) {
        writer.writeBytes(old, 8);
      } else {
        writer.writeDouble(kMissingValue);
      }
    }
  }
  return kStatusOk;
}

// The old record's field items, after its count: one per document field,
// four per structure field. The count is checked against the chain first.
int32_t readOldItems(ChainReader& reader, int32_t count, std::vector<std::string>& items) {
  items.clear();
  // Checked before the reserve, so a damaged count cannot size the vector: 100 items need a
  // capacity of at least 400 bytes.
  if (int64_t{count} * 4 > reader.chainCapacity()) return kStatusChainBroken;
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count && reader.error() == 0; ++i) items.push_back(reader.readStringValue());
  return reader.takeError();
}

int32_t finishPending(BankState& state) {
  PendingFields& pending = state.pending;
  // Rebuilds just what finishWrite uses. The reads mark stays false because the old record was
  // read in full when the fields were started.
  Write write;
  write.cursor = &pending.cursor;
  write.slot = pending.slot;
  write.isNew = pending.isNew;
  write.oldFirst = pending.oldFirstBlock;
  write.newFirst = pending.firstBlock;
  // Closed before finishing, so the record is no longer pending whether or not the link succeeds.
  pending.open = false;
  pending.oldItems.clear();
  return finishWrite(state, write, kStatusOk);
}

// Starts a document or structure record: its header and, with a field
// count, the count; the fields follow in field calls.
int32_t startFields(BankContext& context, const WriteTarget& target, int32_t kind, int32_t fieldCount,
                    bool structure) {
  BankState& state = *context.state;
  Write write;
  int32_t status = selectForWrite(context, target, kind, write);
  if (status != kStatusOk) return status;
  const bool counted = (target.flags & kWriteFieldCount) != 0;
  // A new record needs its count up front, since the count is stored ahead of the fields.
  if (!write.found && !counted) return kStatusRecordWithoutFieldCount;
  if (counted && (fieldCount < 0 || fieldCount > (structure ? kMaxStructureFields : kMaxDocumentFields))) {
    return kStatusRecordWithoutFieldCount;
  }
  status = beginWrite(state, write);
  if (status != kStatusOk) return status;
  ChainWriter& writer = state.storage.writer;
  ChainReader& reader = state.storage.reader;
  std::vector<std::string> items;
  int32_t oldItemCount = 0;
  if (write.found) {
    status = writeMergedHeader(state, write, target);
    if (status == kStatusOk) {
      oldItemCount = reader.readUint16();
      status = reader.takeError();
    }
    // The old items are taken into memory now because the fields arrive in later calls, which then
    // need only the writer.
    if (status == kStatusOk) status = readOldItems(reader, oldItemCount, items);
    if (status != kStatusOk) {
      abandonWrite(state, write);
      return status;
    }
  } else {
    writeFreshHeader(state, write, target);
  }
  // Without a count no field calls follow: the old items go back unchanged under the new header
  // and the record is finished here.
  if (!counted) {
    writer.writeUint16(static_cast<uint16_t>(oldItemCount));
    for (const std::string& item : items) writer.writeString(item);
    return finishWrite(state, write, kStatusOk);
  }
  writer.writeUint16(static_cast<uint16_t>(structure ? 4 * fieldCount : fieldCount));
  // The error is only looked at, not taken; abandonWrite then clears up the chain.
  status = writer.error();
  if (status != kStatusOk) {
    abandonWrite(state, write);
    return status;
  }
  // A structure's fields are whole groups of four items.
  if (structure) items.resize(items.size() / 4 * 4);
  PendingFields& pending = state.pending;
  pending.open = true;
  pending.structure = structure;
  // The cursor is copied, not pointed to, because the selection may move before the last field
  // arrives.
  pending.cursor = *write.cursor;
  pending.slot = write.slot;
  pending.firstBlock = write.newFirst;
  pending.oldFirstBlock = write.oldFirst;
  pending.isNew = write.isNew;
  pending.oldItems = std::move(items);
  pending.declared = fieldCount;
  pending.written = 0;
  // Nothing finishes a record declared without fields but this call.
  return fieldCount == 0 ? finishPending(state) : kStatusOk;
}

// After a field is written: the last one finishes the record.
int32_t afterField(BankState& state) {
  ChainWriter& writer = state.storage.writer;
  // The status is fetched first, as giving the record up also abandons the writer it comes from.
  if (writer.error() != kStatusOk) {
    const int32_t status = writer.error();
    abandonPending(state);
    return status;
  }
  // With 3 fields declared, the third field call links the record, so its status speaks for the
  // whole record and not just for that field.
  return state.pending.written == state.pending.declared ? finishPending(state) : kStatusOk;
}

}  // namespace

int32_t writeSeries(BankContext& context, const WriteTarget& target, const SeriesWrite& series) {
  BankState& state = *context.state;
  const int32_t flags = target.flags;
  Write write;
  int32_t status = selectForWrite(context, target, kKindSeries, write);
  if (status != kStatusOk) return status;
  const bool observations = (flags & (kWriteSeriesAll | kWriteSeriesOverwrite | kWriteSeriesUpdate)) != 0;
  const int64_t count = int64_t{series.last} - series.first + 1;
  // A count of 0 is allowed and needs no values; a negative count, or values promised but null, is
  // refused before anything is created.
  if (observations && (count < 0 || (count > 0 && series.values == nullptr))) {
    return kStatusSeriesWithoutObservations;
  }
  // An update alone cannot create a series, as there is nothing to update.
  if (!write.found && (flags & (kWriteSeriesAll | kWriteSeriesOverwrite)) == 0)
    return kStatusSeriesWithoutObservations;
  status = beginWrite(state, write);
  if (status != kStatusOk) return status;
  ChainWriter& writer = state.storage.writer;
  const std::string_view remark = (flags & kWriteRemark) != 0 ? textOf(series.remark) : std::string_view();
  // The fresh value is compared as a whole, not tested as a bit: one more or one fewer flag leads
  // to a merge. A fresh write does not read the old chain, which is freed at the end.
  if (!write.found || flags == kWriteSeriesFresh) {
    writeFreshHeader(state, write, target);
    writer.writeString(remark);
    writer.writeInt32(series.frequency);
    writer.writeInt32(series.first);
    writer.writeInt32(series.last);
    writer.writeByte(8);
    writeValues(writer, series.values, count);
    return finishWrite(state, write, kStatusOk);
  }
  status = writeMergedHeader(state, write, target);
  ChainReader& reader = state.storage.reader;
  if (status == kStatusOk) {
    if ((flags & kWriteRemark) != 0) {
      // The old remark has to be passed over even when replaced, because the body fields lie
      // behind it.
      reader.skipString();
      writer.writeString(remark);
    } else {
      writer.writeString(reader.readStringValue());
    }
    status = reader.takeError();
  }
  if (status == kStatusOk) status = mergeSeriesBody(state, flags, series);
  return finishWrite(state, write, status);
}

int32_t writeMatrix(BankContext& context, const WriteTarget& target, const MatrixWrite& matrix) {
  BankState& state = *context.state;
  const int32_t flags = target.flags;
  Write write;
  int32_t status = selectForWrite(context, target, kKindMatrix, write);
  if (status != kStatusOk) return status;
  const bool values = (flags & (kWriteMatrixAll | kWriteMatrixOverwrite | kWriteMatrixUpdate)) != 0;
  if (!write.found) {
    if ((flags & (kWriteMatrixAll | kWriteMatrixOverwrite)) == 0) return kStatusMatrixWithoutValues;
    // A new matrix has no cells in front of the block, so an overwrite may create one only from
    // (1, 1); a replace-all write ignores the start.
    if ((flags & kWriteMatrixAll) == 0 && (matrix.startRow != 1 || matrix.startColumn != 1)) {
      return kStatusMatrixBlockNotAtOrigin;
    }
  }
  // Replace-all takes precedence when several value bits are set, so the start is then left out of
  // the test.
  if (values && !isMatrixWriteInRange(matrix, (flags & kWriteMatrixAll) == 0))
    return kStatusBlockOutsideMatrix;
  if (values && int64_t{matrix.rows} * matrix.columns > 0 && matrix.values == nullptr) {
    return kStatusMatrixWithoutValues;
  }
  status = beginWrite(state, write);
  if (status != kStatusOk) return status;
  ChainWriter& writer = state.storage.writer;
  // For a new matrix, an overwrite from (1, 1) and a replace-all come to the same record.
  if (!write.found || flags == kWriteMatrixOrListFresh) {
    writeFreshHeader(state, write, target);
    writer.writeUint16(static_cast<uint16_t>(matrix.rows));
    writer.writeUint16(static_cast<uint16_t>(matrix.columns));
    writeValues(writer, matrix.values, int64_t{matrix.rows} * matrix.columns);
    return finishWrite(state, write, kStatusOk);
  }
  status = writeMergedHeader(state, write, target);
  if (status == kStatusOk) status = mergeMatrixBody(state, flags, matrix);
  return finishWrite(state, write, status);
}

int32_t writeList(BankContext& context, const WriteTarget& target, const char* text) {
  BankState& state = *context.state;
  const int32_t flags = target.flags;
  Write write;
  int32_t status = selectForWrite(context, target, kKindList, write);
  if (status != kStatusOk) return status;
  // A list consists of its one string, so a new one cannot be made without it.
  if (!write.found && (flags & kWriteText) == 0) return kStatusListWithoutText;
  status = beginWrite(state, write);
  if (status != kStatusOk) return status;
  ChainWriter& writer = state.storage.writer;
  const std::string_view newText = (flags & kWriteText) != 0 ? textOf(text) : std::string_view();
  if (!write.found || flags == kWriteMatrixOrListFresh) {
    writeFreshHeader(state, write, target);
    writer.writeString(newText);
    return finishWrite(state, write, kStatusOk);
  }
  status = writeMergedHeader(state, write, target);
  ChainReader& reader = state.storage.reader;
  if (status == kStatusOk) {
    if ((flags & kWriteText) != 0) {
      reader.skipString();
      writer.writeString(newText);
    } else {
      writer.writeString(reader.readStringValue());
    }
  }
  // An error from reading the old text is still on the reader here; finishWrite finds it through
  // the reads mark and drops the new chain.
  return finishWrite(state, write, status);
}

int32_t writeDocument(BankContext& context, const WriteTarget& target, int32_t kind, int32_t fieldCount) {
  return startFields(context, target, kind, fieldCount, false);
}

int32_t writeStructure(BankContext& context, const WriteTarget& target, int32_t fieldCount) {
  return startFields(context, target, kKindStructure, fieldCount, true);
}

int32_t writeDocumentField(BankState& state, int32_t flags, const char* text) {
  PendingFields& pending = state.pending;
  // The field call has to match the kind of record that is open; a document field cannot go into a
  // structure.
  if (!pending.open || pending.structure) return kStatusRecordWithoutFieldCount;
  const size_t index = static_cast<size_t>(pending.written++);
  ChainWriter& writer = state.storage.writer;
  // In a field call this bit means that a text is given; null then stores an empty string.
  const bool given = (flags & kWriteFieldCount) != 0;
  // Without a text the old field at the same position is kept; positions beyond the old record
  // become empty.
  if (index < pending.oldItems.size() && !given) {
    writer.writeString(pending.oldItems[index]);
  } else {
    writer.writeString(given ? textOf(text) : std::string_view());
  }
  return afterField(state);
}

int32_t writeStructureField(BankState& state, int32_t flags, const StructureFieldWrite& field) {
  PendingFields& pending = state.pending;
  if (!pending.open || !pending.structure) return kStatusRecordWithoutFieldCount;
  const size_t index = static_cast<size_t>(pending.written++);
  // The old group must be complete: with 8 old items, field index 1 needs 2 * 4 = 8 and has a
  // predecessor, while index 2 needs 12 and is new.
  const bool replacing = (index + 1) * 4 <= pending.oldItems.size();
  // Points into the pending items, so it must not be used after afterField, which clears them when
  // it finishes the record.
  const std::string* old = replacing ? &pending.oldItems[index * 4] : nullptr;
  ChainWriter& writer = state.storage.writer;

  // For a field with a predecessor, a name starting with a blank counts as not given and the old
  // name stays. A given name must supply 16 characters, as no terminator is looked for.
  const bool hasName = (flags & 0x10) != 0 && field.name != nullptr && (!replacing || field.name[0] != ' ');
  const bool hasText = (flags & 2) != 0 && field.text != nullptr;
  const int32_t number = (flags & 4) != 0 ? field.number : 0;
  const char flagByte = (flags & 0x20) != 0 ? field.flagByte : '\0';

  if (hasName)
    writer.writeString(std::string_view(field.name, kKeySize));
  else if (replacing)
    writer.writeString(old[0]);
  else
    writer.writeString(std::string_view("                ", kKeySize));

  if (hasText)
    writer.writeString(field.text);
  else
    writer.writeString(replacing ? std::string_view(old[1]) : std::string_view());

  // Zero stands for not given and keeps the old number. The old item was read as a string and is
  // written back as one, without being converted.
  if (replacing && number == 0)
    writer.writeString(old[2]);
  else
    writer.writeShortNumber(number);

  // A zero byte keeps the old flag in the same way; a new field stores it as a string of one zero
  // byte.
  if (replacing && flagByte == '\0')
    writer.writeString(old[3]);
  else
    writer.writeString(std::string_view(&flagByte, 1));
  return afterField(state);
}

int32_t copyFound(BankContext& context, const WriteTarget& target, int32_t kind) {
  BankState& state = *context.state;
  abandonPending(state);
  SearchState& search = state.search;
  if (!search.hasFound) return kStatusObjectNotFound;
  // A copy, because the source is needed again at the end to place the search cursor once more.
  const ObjectIdentity source = search.found;
  if (source.slot < 0 || !context.banks[source.slot].open) return kStatusObjectNotFound;
  int32_t sourceKind = 0;
  // The source is looked up afresh, since it may have been erased after the search found it; that
  // case is reported as not found.
  int32_t status = lookupObject(state.storage, state.searchCursor, source.slot, source.version.data(),
                                source.name.data(), source.kind, sourceKind);
  if (status == kStatusKeyNotFound || status == kStatusEmptyDirectory) return kStatusObjectNotFound;
  if (status != kStatusOk) return status;
  int32_t sourceFirst = 0;
  status = recordBlock(state.storage, state.searchCursor, sourceFirst);
  if (status != kStatusOk) return status;

  Write write;
  status = selectForWrite(context, target, target.lookup == 0 ? kind : kAnyKind, write);
  if (status != kStatusOk) return status;
  if (!write.found) {
    // A new target takes the caller's kind, or the source's when the caller leaves it open;
    // createObject would refuse the any-kind value.
    if (write.kind == kAnyKind) write.kind = kind != kAnyKind ? kind : sourceKind;
  }
  status = beginWrite(state, write);
  if (status != kStatusOk) return status;

  // The copy keeps the source's layout: its format bytes when it has them,
  // then the target's name and kind, then the rest of the source chain
  // block by block.
  ChainReader& reader = state.storage.reader;
  ChainWriter& writer = state.storage.writer;
  write.reads = true;
  reader.start(source.slot, sourceFirst, false);
  const uint8_t format = reader.readByte();
  if (reader.readByte() == 0xFF) {
    writer.writeByte(format);
    writer.writeByte(0xFF);
  } else {
    reader.rewind();
  }
  // The source's name and kind byte are read only to get past them; the target's take their place
  // at the same length, so the rest can follow unchanged.
  uint8_t sourceName[kNameSize];
  reader.readBytes(sourceName, kNameSize);
  (void)reader.readByte();
  writer.writeBytes(write.identity.name.data(), kNameSize);
  writer.writeByte(static_cast<uint8_t>(write.kind));
  if (reader.error() == kStatusOk) {
    writer.copyRestOfBlock(reader);
    while (writer.error() == kStatusOk && reader.moveToNextBlock()) writer.copyRestOfBlock(reader);
    // Running out of blocks is the normal end of this loop. It is taken here because finishWrite
    // would treat it as a failed read; other reader errors stay and make the copy fail.
    if (reader.error() == kStatusChainEnd) (void)reader.takeError();
  }
  status = finishWrite(state, write, kStatusOk);
  if (status == kStatusOk && write.cursor != &state.searchCursor) {
    // The search goes on after its last object.
    int32_t ignored = 0;
    (void)lookupObject(state.storage, state.searchCursor, source.slot, source.version.data(),
                       source.name.data(), source.kind, ignored);
  }
  return status;
}

int32_t eraseObject(BankContext& context, const WriteTarget& target, int32_t kind) {
  BankState& state = *context.state;
  Write write;
  int32_t status = selectForWrite(context, target, target.lookup == 0 ? kind : kAnyKind, write);
  if (status != kStatusOk) return status;
  if (!write.found) return kStatusObjectNotFound;
  // The arguments pick the overload that works on the storage and a cursor, so this is no
  // recursion.
  status = eraseObject(state.storage, *write.cursor);
  if (status != kStatusOk) return status;
  // The selection must not go on reporting an object whose entry is gone.
  state.selection.found = false;
  return kStatusOk;
}

}  // namespace tamrix::bank
