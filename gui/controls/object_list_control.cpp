/*
 * Fills and sorts virtual lists whose cells are fetched on demand: cellText asks objectAt for the
 * object behind a data row and takes its text for the column's attribute code. A header click
 * reaches sortRows, which has sortByCode write the row order for that code. The two final classes
 * supply both steps, one from an object list and one from a variable list. Their data pointer must
 * be set before dataChanged runs, since that reads rowCount. The check bytes stay the caller's;
 * selection_ only points at them.
 */
#include "gui/controls/object_list_control.h"

#include <algorithm>
#include <span>

#include "objects/nobject.h"
#include "objects/object_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix::gui {
namespace {

// The kinds of object the object list offers.
bool offeredType(int32_t type) {
  // Selecting and deselecting by pattern both filter through this set, so an object of another
  // code keeps its check byte whatever its name; rowCount does not consult it.
  static constexpr int32_t kOffered[] = {1,  3,  4,  5,  6,  8,  9,  10, 12, 13, 14, 15,
                                         16, 17, 18, 19, 35, 38, 40, 41, 42, 43, 44, 45};
  return std::find(std::begin(kOffered), std::end(kOffered), type) != std::end(kOffered);
}

}  // namespace

// A negative count gives no columns. titles_ takes its size from codes_, which works because
// codes_ is declared first; keep that order.
AttributeListControl::AttributeListControl(int32_t columnCount)
    : codes_(static_cast<size_t>(std::max(0, columnCount)), 0), titles_(codes_.size()) {}

void AttributeListControl::makeList(QWidget* parent) { list_ = std::make_unique<VirtualList>(*this, parent); }

AttributeListControl::~AttributeListControl() = default;

bool AttributeListControl::setColumn(int32_t column, int32_t code, std::string title) {
  if (column < 0 || column >= columnCount()) return false;
  codes_[static_cast<size_t>(column)] = code;
  titles_[static_cast<size_t>(column)] = std::move(title);
  // The list may hold texts or an order made from the old code, so its data goes whenever a column
  // changes.
  if (list_ != nullptr) list_->clearData();
  return true;
}

std::string AttributeListControl::headerText(int32_t column) const {
  return column >= 0 && column < columnCount() ? titles_[static_cast<size_t>(column)] : std::string();
}

// False means no answer: an error is pending or the column is out of range. A row without a named
// object still answers true, with empty text.
bool AttributeListControl::cellText(int32_t column, int32_t dataRow, std::string& text) const {
  if (threadErrorPending() || column < 0 || column >= columnCount()) return false;
  const nobject* o = objectAt(dataRow);
  text = o != nullptr ? std::string(o->columnText(codes_[static_cast<size_t>(column)]).view()) : std::string();
  return true;
}

// State 1 sorts ascending and 2 descending. Another state or a bad column empties order and still
// returns 1, whereas 0 reports a pending error or a failed sort.
int32_t AttributeListControl::sortRows(int32_t column, int32_t state, std::vector<int32_t>& order) {
  if (threadErrorPending()) return 0;
  if (column < 0 || column >= columnCount() || (state != 1 && state != 2)) {
    order.clear();
    return 1;
  }
  order.assign(static_cast<size_t>(rowCount()), 0);
  return sortByCode(codes_[static_cast<size_t>(column)], state == 2, order) ? 1 : 0;
}

// The vector is kept by pointer, so it must outlive its use here. Resizing keeps the bytes already
// there: 3 bytes for 5 rows gain two zeros.
void AttributeListControl::dataChanged(std::vector<uint8_t>* selection) {
  selection_ = selection;
  if (selection_ != nullptr) selection_->resize(static_cast<size_t>(rowCount()), 0);
  list_->clearData();
  list_->setSelectionBytes(selection_);
}

// ---- the objects of a list -------------------------------------------------

void ObjectListControl::setObjects(objectList* objects, std::vector<uint8_t>* selection) {
  if (threadErrorPending()) return;
  objects_ = objects;
  dataChanged(selection);
}

int32_t ObjectListControl::rowCount() const { return objects_ != nullptr ? objects_->countOfType(0, true) : 0; }

// Here the index counts listed objects only, unlike the element numbers in sortByCode. The cast
// yields null for an object that is no nobject, and its cells come out empty.
nobject* ObjectListControl::objectAt(int32_t dataRow) const {
  if (objects_ == nullptr) return nullptr;
  object* o = objects_->nthObject(dataRow, true, false);
  return dynamic_cast<nobject*>(o);
}

bool ObjectListControl::sortByCode(int32_t code, bool descending, std::vector<int32_t>& order) const {
  if (objects_ == nullptr) return false;
  // The sort orders every element; the rows are the listed ones among them.
  std::vector<int32_t> all(static_cast<size_t>(objects_->count()), 0);
  // An empty object list counts as not sorted, so sortRows returns 0 for it.
  if (all.empty() || !objects_->sortByColumnText(all.data(), code, descending, 1, -1)) return false;
  size_t row = 0;
  for (const int32_t element : all) {
    const object* o = objects_->nthObject(element, false, false);
    // If the texts sort as C, B, A and B is not listed, B is skipped and order receives C's row,
    // then A's. The size test keeps the writes inside order.
    if (o == nullptr || !o->isListed() || row >= order.size()) continue;
    order[row++] = objects_->listedIndexOf(o);
  }
  // Fewer listed objects than rows would leave zeros at the end of order, so that counts as a
  // failure.
  return row == order.size();
}

void ObjectListControl::selectMatching(const std::string& pattern) {
  if (objects_ == nullptr || selection_ == nullptr || threadErrorPending()) return;
  // The call below gets a bare pointer without a length, so there must be a byte for each row
  // first.
  selection_->resize(static_cast<size_t>(rowCount()), 0);
  objects_->selectByPattern(selection_->data(), vstring(pattern.c_str()), vstring(),
                            [](const object& o) { return offeredType(o.typeCode()); }, 1);
  list().setSelectionBytes(selection_);
}

void ObjectListControl::deselectMatching(const std::string& pattern) {
  if (objects_ == nullptr || selection_ == nullptr || threadErrorPending()) return;
  selection_->resize(static_cast<size_t>(rowCount()), 0);
  // The pattern goes in the second place with mode 2 here, in the first place with mode 1 when
  // selecting.
  objects_->selectByPattern(selection_->data(), vstring(), vstring(pattern.c_str()),
                            [](const object& o) { return offeredType(o.typeCode()); }, 2);
  list().setSelectionBytes(selection_);
}

// ---- the members of a variable list ----------------------------------------

void SeriesListControl::setMembers(var_list* members, std::vector<uint8_t>* selection) {
  if (threadErrorPending()) return;
  members_ = members;
  dataChanged(selection);
}

int32_t SeriesListControl::rowCount() const { return members_ != nullptr ? members_->count() : 0; }

nobject* SeriesListControl::objectAt(int32_t dataRow) const {
  // The range is checked here, before memberAt is called.
  return members_ != nullptr && dataRow >= 0 && dataRow < members_->count() ? members_->memberAt(dataRow) : nullptr;
}

bool SeriesListControl::sortByCode(int32_t code, bool descending, std::vector<int32_t>& order) const {
  // Each member is a row, so the sort writes straight into order and needs no translation as the
  // object list does.
  return members_ != nullptr && members_->sortMembers(std::span<int32_t>(order), code, descending, 1, -1) != 0;
}

void SeriesListControl::selectMatching(const std::string& pattern, uint32_t kinds, uint32_t linkFlags, int32_t test) {
  if (members_ == nullptr || selection_ == nullptr || threadErrorPending()) return;
  members_->selectMembers(*selection_, vstring(pattern.c_str()), vstring(), kinds, linkFlags, test, 1);
  list().setSelectionBytes(selection_);
}

void SeriesListControl::deselectMatching(const std::string& pattern, uint32_t kinds, uint32_t linkFlags,
                                         int32_t test) {
  if (members_ == nullptr || selection_ == nullptr || threadErrorPending()) return;
  members_->selectMembers(*selection_, vstring(), vstring(pattern.c_str()), kinds, linkFlags, test, 2);
  list().setSelectionBytes(selection_);
}

}  // namespace tamrix::gui
