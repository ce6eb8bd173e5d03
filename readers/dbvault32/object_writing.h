#pragma once
// Writing, copying and erasing bank objects. A record is never changed in
// its blocks: every write makes a whole new chain in blocks of its own
// (merging the stored record into it where the flags ask), then points the
// directory entry at it, and only then frees the old chain. A write that
// fails on the way frees its new blocks and leaves the stored object as it
// was; an object it was creating is not left behind.
//
// Merging: periods of a series and cells of a matrix that neither the
// stored object nor the new values hold get the missing value (1e15); an
// update keeps the stored value where the new one is the missing value.

#include <cstdint>

#include "readers/dbvault32/bank_context.h"

namespace tamrix::bank {

// Flag bits of the write calls.
inline constexpr int32_t kWriteDescription = 2;
inline constexpr int32_t kWriteFieldCount = 8;
inline constexpr int32_t kWriteRemark = 0x10;
inline constexpr int32_t kWriteText = 0x10;
inline constexpr int32_t kWriteSeriesAll = 0x40;
inline constexpr int32_t kWriteSeriesOverwrite = 0x80;
inline constexpr int32_t kWriteSeriesUpdate = 0x100;
inline constexpr int32_t kWriteMatrixAll = 0x10;
inline constexpr int32_t kWriteMatrixOverwrite = 0x20;
inline constexpr int32_t kWriteMatrixUpdate = 0x40;
// Flag words that write the object afresh.
inline constexpr int32_t kWriteSeriesFresh = 0x52;
inline constexpr int32_t kWriteMatrixOrListFresh = 0x12;

// The object a write call names, its flags and description.
struct WriteTarget {
  int32_t lookup = 0;
  BankName bank{};
  DirectoryKey name{};
  DirectoryKey version{};
  int32_t flags = 0;
  const char* description = nullptr;
};

struct SeriesWrite {
  const char* remark = nullptr;
  int32_t frequency = 0;
  int32_t first = 0;
  int32_t last = -1;
  const double* values = nullptr;
};
[[nodiscard]] int32_t writeSeries(BankContext& context, const WriteTarget& target, const SeriesWrite& series);

struct MatrixWrite {
  int32_t startRow = 1;
  int32_t startColumn = 1;
  int32_t rows = 0;
  int32_t columns = 0;
  const double* values = nullptr;
};
[[nodiscard]] int32_t writeMatrix(BankContext& context, const WriteTarget& target, const MatrixWrite& matrix);

[[nodiscard]] int32_t writeList(BankContext& context, const WriteTarget& target, const char* text);

// Documents and structures: the record waits for the declared number of
// field calls, the last of which finishes it. Any other write, a copy, an
// erase or closing the bank gives a waiting record up.
[[nodiscard]] int32_t writeDocument(BankContext& context, const WriteTarget& target, int32_t kind,
                                    int32_t fieldCount);
[[nodiscard]] int32_t writeDocumentField(BankState& state, int32_t flags, const char* text);
[[nodiscard]] int32_t writeStructure(BankContext& context, const WriteTarget& target, int32_t fieldCount);
struct StructureFieldWrite {
  const char* name = nullptr;  // 16 bytes
  const char* text = nullptr;
  int32_t number = 0;
  char flagByte = 0;
};
[[nodiscard]] int32_t writeStructureField(BankState& state, int32_t flags, const StructureFieldWrite& field);

// Copies the object the search found last to the object named (made when
// missing, with `kind`, or the source's kind for 30).
[[nodiscard]] int32_t copyFound(BankContext& context, const WriteTarget& target, int32_t kind);
[[nodiscard]] int32_t eraseObject(BankContext& context, const WriteTarget& target, int32_t kind);

}  // namespace tamrix::bank
