#pragma once
// The target side of READ and WRITE: which element of a group, matrix or
// symmetric matrix a file cell stands for, how a cell is stored and how the
// target writes itself out cell by cell. The defaults are those of the
// matrices; groups override them. Positions handed to the file are relative
// to the start cell: obs -1 is the line before the first data line, member
// -1 a label column before the first series.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tamrix {

class BaseMatrix;
class FFsample;
class ForeignFile;
class series_list;
class vstring;
struct ForeignCell;
struct ForeignFileOptions;

class ForeignTarget {
 public:
  virtual ~ForeignTarget() = default;

  [[nodiscard]] virtual int32_t typeCode() const = 0;
  // The target's column count (series or matrix columns) and row count.
  [[nodiscard]] virtual int32_t columnCount() const = 0;
  [[nodiscard]] virtual int32_t rowCount() const = 0;
  // The cross-sections a pool stacks in its lines; 1 for other targets.
  [[nodiscard]] virtual int32_t crossSectionCount() const { return 1; }

  virtual void prepareForeignIO(ForeignFileOptions& /*options*/) {}
  virtual void finishForeignRead() {}
  virtual void discardEmptyForeignRead() {}
  // Status-line messages when report is set; false when the options do not do.
  virtual bool validateForeignOptions(ForeignFileOptions& options, bool report);
  virtual void defaultForeignOptions(ForeignFileOptions& options);
  virtual void fillForeignSample(double value, FFsample* sample) = 0;
  virtual int32_t foreignCellCount(const ForeignFile& file);
  virtual void mapReadCell(ForeignCell& /*cell*/, const ForeignFile& /*file*/) {}
  virtual void mapWriteIndex(int32_t index, ForeignCell& cell, const ForeignFile& file);
  virtual bool isForeignDataCell(const ForeignCell& cell, const ForeignFile& file);
  virtual bool isForeignNameCell(const ForeignCell& /*cell*/, const ForeignFile& /*file*/) { return false; }
  virtual bool isForeignLabelCell(const ForeignCell& /*cell*/, const ForeignFile& /*file*/) { return false; }
  virtual void storeForeignNumberText(double value, std::string_view text, const ForeignCell& cell);
  virtual void storeForeignNumber(double value, const ForeignCell& cell) = 0;
  virtual void storeForeignText(std::string_view text, const ForeignCell& cell);
  // The display word of a cell whose values are dates (a member series with
  // a date display), 0 for any other: such cells travel as dates.
  [[nodiscard]] virtual int16_t foreignDateWord(const ForeignCell& /*cell*/) const { return 0; }
  // The name of the series a cell belongs to, for messages; empty for a
  // target whose cells are no series'.
  [[nodiscard]] virtual std::string foreignMemberName(const ForeignCell& /*cell*/) const { return {}; }
  virtual void setForeignName(const std::string& /*name*/, const ForeignCell& /*cell*/, FFsample* /*sample*/) {}
  virtual void writeForeignCell(const ForeignCell& cell, ForeignFile& file) = 0;
  // After a READ, with or without an error: dependants learn of the change.
  virtual void notifyChanged() = 0;
};

// A matrix, vector or coefficient vector: cells are elements.
std::unique_ptr<ForeignTarget> makeMatrixTarget(BaseMatrix& matrix);
// A group of series; READ fills an empty group from the series text.
std::unique_ptr<ForeignTarget> makeGroupTarget(series_list& group);

// The READ (isWrite false) or WRITE of a target with the procedure's argument
// text and options. A symmetric matrix goes out as its full square and comes
// back through one. False with an error pending; a cancelled dialog ends
// with true and nothing moved.
bool readWriteForeign(ForeignTarget& target, bool isWrite, const vstring& arguments, const vstring* options,
                      int32_t optionCount);
bool readWriteMatrixForeign(BaseMatrix& matrix, bool isWrite, const vstring& arguments, const vstring* options,
                            int32_t optionCount);

}  // namespace tamrix
