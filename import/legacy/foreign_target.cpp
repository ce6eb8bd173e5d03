/*
 * Checks and completes the options of a transfer and turns cell positions into matrix elements.
 * For a write, foreignCellCount gives the number of cells, mapWriteIndex turns a running index
 * into a row and column, and writeForeignCell hands that element to the file. For a read, text
 * passes through parseForeignNumberText, and what proves to be a number reaches the element
 * through storeForeignNumber. The base class takes its sizes from rowCount and columnCount, which
 * MatrixTarget answers from the matrix it refers to.
 */
#include "import/legacy/foreign_target.h"

#include <cctype>

#include "data/matrix/base_matrix.h"
#include "import/services/foreign_file_options.h"
#include "import/legacy/foreign_file.h"
#include "import/legacy/foreign_text.h"
#include "objects/dependency_spec.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

bool ForeignTarget::validateForeignOptions(ForeignFileOptions& options, bool report) {
  bool ok = true;
  if (options.isSpreadsheet != 0) {
    if (options.startCell.empty()) {
      if (report) ui::setStatusText("Procedure requires a starting cell");
      ok = false;
    }
    if (!isForeignCellReference(options.startCell)) {
      if (report) ui::setStatusText("Invalid upper-left data cell");
      // defaultForeignOptions fills only an empty start cell, so the refused text has to go first.
      // The result is still false although the options now hold B2.
      options.startCell.clear();
      defaultForeignOptions(options);
      ok = false;
    }
  } else if (options.textFormat.naCode.empty()) {
    if (report) ui::setStatusText("Procedure requires a missing value identifier");
    ok = false;
  }
  return ok;
}

void ForeignTarget::defaultForeignOptions(ForeignFileOptions& options) {
  if (options.isSpreadsheet != 0) {
    if (options.startCell.empty()) options.startCell = "B2";
  } else if (options.textFormat.naCode.empty()) {
    options.textFormat.naCode = "NA";
  }
}

int32_t ForeignTarget::foreignCellCount(const ForeignFile& /*file*/) { return rowCount() * columnCount(); }

void ForeignTarget::mapWriteIndex(int32_t index, ForeignCell& cell, const ForeignFile& file) {
  const int32_t rows = rowCount();
  const int32_t columns = columnCount();
  // Guards the divisions below; for an empty target the cell keeps its values.
  if (rows <= 0 || columns <= 0) return;
  // With 3 rows and 2 columns, index 3 is row 1, column 1 by observation, and row 0, column 1
  // otherwise.
  if (file.options().byObservation != 0) {
    cell.obs = index / columns;
    cell.member = index % columns;
  } else {
    cell.obs = index % rows;
    cell.member = index / rows;
  }
}

bool ForeignTarget::isForeignDataCell(const ForeignCell& cell, const ForeignFile& /*file*/) {
  return cell.obs >= 0 && cell.obs < rowCount() && cell.member >= 0 && cell.member < columnCount();
}

void ForeignTarget::storeForeignNumberText(double value, std::string_view /*text*/, const ForeignCell& cell) {
  storeForeignNumber(value, cell);
}

void ForeignTarget::storeForeignText(std::string_view text, const ForeignCell& cell) {
  // A text that is no number leaves the element as the fill left it.
  double value = NA;
  // A quoted number counts as a number, while the text NA is skipped, so the fill value stays in
  // the element.
  if (parseForeignNumberText(foreignUnquoted(text), value) && !isNA(value)) storeForeignNumber(value, cell);
  threadErrorClear();
}

namespace {

class MatrixTarget final : public ForeignTarget {
 public:
  explicit MatrixTarget(BaseMatrix& matrix) : matrix_(matrix) {}

  int32_t typeCode() const override { return matrix_.typeCode(); }
  int32_t columnCount() const override { return matrix_.columns(); }
  int32_t rowCount() const override { return matrix_.rows(); }
  void fillForeignSample(double value, FFsample* /*sample*/) override { matrix_.fill(value); }
  void storeForeignNumber(double value, const ForeignCell& cell) override {
    // elementAddress takes the column first, so member precedes obs; a null address drops the
    // value.
    if (double* element = matrix_.elementAddress(cell.member, cell.obs)) *element = value;
  }
  void writeForeignCell(const ForeignCell& cell, ForeignFile& file) override {
    const double* element = matrix_.elementAddress(cell.member, cell.obs);
    file.writeNumberCell(element != nullptr ? *element : NA, cell);
  }
  void notifyChanged() override { matrix_.notifyDependents(kUpdateValuesChanged, true); }

 private:
  BaseMatrix& matrix_;
};

}  // namespace

std::unique_ptr<ForeignTarget> makeMatrixTarget(BaseMatrix& matrix) { return std::make_unique<MatrixTarget>(matrix); }

}  // namespace tamrix
