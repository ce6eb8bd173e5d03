/*
 * Supplies what matrix classes share: shape words kept in the object header, element access
 * through an array of column starts, and display settings. The versions here of the row and column
 * counts, filling, resizing and the unit vector only set kBadArgumentToFunction, and the counts
 * and the resize then return 0. Without a header block, the shape setters do nothing and the row
 * origin reads as 0.
 */
#include "objects/nv_matrix.h"

#include <memory>

#include "objects/date_structure.h"
#include "objects/graph_attributes.h"
#include "objects/label_record.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// The calendars under which a matrix keeps its stored display mode: years,
// half years, quarters and months.
bool keepsStoredDisplayMode(int32_t frequency) { return frequency >= 10 && frequency <= 13; }

}  // namespace

nvMatrix::nvMatrix(int32_t payloadBytes) : nobject(payloadBytes) { displayFormat_.init(0); }

nvMatrix::~nvMatrix() = default;

void nvMatrix::setShapeWords(int32_t rows, int32_t columns, int32_t count) {
  ObjectHeader* h = header();
  if (h == nullptr) return;
  h->rows = rows;
  h->columns = columns;
  h->rowOrigin = 0;
  h->elementCount = count;
}

void nvMatrix::setOrientationWord(int16_t orientation) {
  if (header() != nullptr) header()->orientation = orientation;
}

double* const* nvMatrix::columnPointers(int32_t rowOffset) {
  // Only the starts for offset 0 come from the cache; another offset, or an empty cache, goes to
  // buildColumnPointers.
  if (rowOffset == 0 && columnCache_ != nullptr) return columnCache_;
  return buildColumnPointers(rowOffset);
}

int32_t nvMatrix::columnCount() const {
  threadErrorSet(kBadArgumentToFunction);
  return 0;
}

int32_t nvMatrix::rowCount() const {
  threadErrorSet(kBadArgumentToFunction);
  return 0;
}

int32_t nvMatrix::rowOrigin() const { return header() == nullptr ? 0 : header()->rowOrigin; }

vstring& nvMatrix::columnHeader(int32_t column, bool plainName) const {
  // A single column goes by the object's own name, whatever column number is passed.
  if (columnCount() != 1) return columnLabel(column);
  return plainName ? nameTempString() : displayNameOrName();
}

double* nvMatrix::elementAddress(int32_t column, int32_t row) const {
  // Building the column starts changes only the cache, never the elements.
  double* const* starts = const_cast<nvMatrix*>(this)->columnPointers(0);
  if (starts == nullptr) return nullptr;
  // Both indexes count from 0 and must be in range: column 2, row 3 is starts[2] + 3.
  return starts[column] + row;
}

int32_t nvMatrix::displayMode() const {
  const int32_t stored = displayFormat_.settings[2];
  const Page* page = currentPage();
  if (page == nullptr) return stored;
  // The stored mode stays unchanged, so the answer follows the active page: stored 5 gives 5 at
  // frequency 12 without an index, but 3 at frequency 5.
  if (keepsStoredDisplayMode(page->range().frequency()) && !page->structure().isIndexed()) return stored;
  if (stored == 2) return 1;
  if (stored == 4 || stored == 5) return 3;
  return stored;
}

void nvMatrix::copyDisplaySettings(const nvMatrix& other, bool withLabels) {
  if (const GraphAttributes* attributes = other.graphAttributes()) {
    // The header gets its own clone; when the other matrix has no attributes, the present ones
    // stay.
    setGraphAttributes(attributes->cloneAttributes().release());
  }
  displayFormat_ = other.displayFormat_;
  if (withLabels) copyLabelsFrom(other.labelRecord());
}

void nvMatrix::fill(double /*value*/) { threadErrorSet(kBadArgumentToFunction); }

void nvMatrix::fillNA() { fill(NA); }

int32_t nvMatrix::resizeFill(int32_t /*columns*/, int32_t /*rows*/, double /*value*/, bool /*preserve*/) {
  threadErrorSet(kBadArgumentToFunction);
  return 0;
}

void nvMatrix::setUnitVector(int32_t /*n*/, int32_t /*k*/) { threadErrorSet(kBadArgumentToFunction); }

}  // namespace tamrix
