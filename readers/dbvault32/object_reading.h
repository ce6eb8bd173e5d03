#pragma once
// Reading bank objects: each call selects its object by the lookup value
// (bank_context.h), reads the record header from the chain's first block
// and then the body of its kind. Sizes and counts stored in a record are
// held against what the chain could hold before anything is read or sized
// from them (14 when they cannot be right). Reading never changes a file.
//
// Out arguments are pointers that may be null: nothing is written there.

#include <cstdint>

#include "readers/dbvault32/bank_context.h"

namespace tamrix::bank {

// Read flag bits of the header, common to every read call.
inline constexpr int32_t kReadDescriptionLength = 1;
inline constexpr int32_t kReadDescription = 2;
inline constexpr int32_t kReadStamp = 4;

// The object a read call names and the header outputs.
struct ReadTarget {
  int32_t lookup = 0;
  BankName bank{};
  DirectoryKey name{};
  DirectoryKey version{};
  int32_t flags = 0;
  int32_t* descriptionCapacity = nullptr;  // in: capacity; out: full length (flag 1)
  char* description = nullptr;
  int32_t* stamp = nullptr;
};

[[nodiscard]] int32_t readHeader(BankContext& context, const ReadTarget& target, int32_t& kind);

struct SeriesRead {
  int32_t* remarkCapacity = nullptr;
  char* remark = nullptr;
  int32_t* frequency = nullptr;
  int32_t* first = nullptr;
  int32_t* last = nullptr;
  double* values = nullptr;
};
[[nodiscard]] int32_t readSeries(BankContext& context, const ReadTarget& target, const SeriesRead& series);

struct MatrixRead {
  int32_t startRow = 1;
  int32_t startColumn = 1;
  int32_t* rows = nullptr;
  int32_t* columns = nullptr;
  double* values = nullptr;
};
[[nodiscard]] int32_t readMatrix(BankContext& context, const ReadTarget& target, const MatrixRead& matrix);

[[nodiscard]] int32_t readList(BankContext& context, const ReadTarget& target, int32_t* textCapacity,
                               char* text);

[[nodiscard]] int32_t readDocument(BankContext& context, const ReadTarget& target, int32_t& kind,
                                   int32_t* fieldCount);
[[nodiscard]] int32_t readDocumentField(BankState& state, int32_t flags, int32_t* length, char* buffer);
[[nodiscard]] int32_t readStructure(BankContext& context, const ReadTarget& target, int32_t* fieldCount);

struct StructureFieldRead {
  char* name = nullptr;  // 16 bytes
  int32_t* textLength = nullptr;
  char* text = nullptr;
  int32_t* number = nullptr;
  char* flagByte = nullptr;
};
[[nodiscard]] int32_t readStructureField(BankState& state, int32_t flags, const StructureFieldRead& field);

// With the reader on a series body: the remark (into the buffer when one
// is given, its full length always into the capacity), the frequency code
// and the first and last period.
[[nodiscard]] int32_t getSeriesInfo(BankState& state, int32_t* remarkCapacity, char* remark,
                                    int32_t* frequency, int32_t* first, int32_t* last);
// The next `count` observations, skipped when `values` is null.
[[nodiscard]] int32_t getSeriesObs(BankState& state, int32_t count, double* values);

}  // namespace tamrix::bank
