#pragma once
// Virtual lists of objects: the listed objects of an object list, or the
// members of a variable list, one column per attribute code (the columns
// of the object list, nobject::columnText), sorted by a header click on an
// attribute, with a check byte per row that patterns of names select and
// deselect.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/virtual_list.h"

class QWidget;

namespace tamrix {
class objectList;
class var_list;
class nobject;
}  // namespace tamrix

namespace tamrix::gui {

// The rows and columns both lists share.
class AttributeListControl : public VirtualListOwner {
 public:
  explicit AttributeListControl(int32_t columnCount);
  ~AttributeListControl() override;

  VirtualList& list() const { return *list_; }
  // The column's attribute code and title; false for a column past the count.
  bool setColumn(int32_t column, int32_t code, std::string title);

  int32_t columnCount() const override { return static_cast<int32_t>(codes_.size()); }
  std::string headerText(int32_t column) const override;
  bool cellText(int32_t column, int32_t dataRow, std::string& text) const override;
  int32_t sortRows(int32_t column, int32_t state, std::vector<int32_t>& order) override;

 protected:
  virtual nobject* objectAt(int32_t dataRow) const = 0;
  // Fills order (one entry per row) by the code's texts; false when not sorted.
  virtual bool sortByCode(int32_t code, bool descending, std::vector<int32_t>& order) const = 0;
  // The list asks the rows from its start to its end: the final classes
  // make it once they are whole and let it go before they are not.
  void makeList(QWidget* parent);
  void releaseList() { list_.reset(); }
  // After the data changed: the sort dropped, the check bytes taken.
  void dataChanged(std::vector<uint8_t>* selection);
  std::vector<uint8_t>* selection_ = nullptr;

 private:
  std::vector<int32_t> codes_;
  std::vector<std::string> titles_;
  std::unique_ptr<VirtualList> list_;
};

class ObjectListControl final : public AttributeListControl {
 public:
  ObjectListControl(int32_t columnCount, QWidget* parent) : AttributeListControl(columnCount) { makeList(parent); }
  ~ObjectListControl() override { releaseList(); }

  // One row per listed object; the bytes (one per row) are the check boxes.
  void setObjects(objectList* objects, std::vector<uint8_t>* selection);
  int32_t rowCount() const override;
  // Ticks (unticks) the rows of the objects whose names the blank-separated
  // patterns match, among the kinds of object the list offers.
  void selectMatching(const std::string& pattern);
  void deselectMatching(const std::string& pattern);

 private:
  nobject* objectAt(int32_t dataRow) const override;
  bool sortByCode(int32_t code, bool descending, std::vector<int32_t>& order) const override;
  objectList* objects_ = nullptr;
};

class SeriesListControl final : public AttributeListControl {
 public:
  SeriesListControl(int32_t columnCount, QWidget* parent) : AttributeListControl(columnCount) { makeList(parent); }
  ~SeriesListControl() override { releaseList(); }

  void setMembers(var_list* members, std::vector<uint8_t>* selection);
  int32_t rowCount() const override;
  // As var_list::selectMembers: kinds bit 1 series, 2 alpha series, 4 links.
  void selectMatching(const std::string& pattern, uint32_t kinds, uint32_t linkFlags, int32_t test);
  void deselectMatching(const std::string& pattern, uint32_t kinds, uint32_t linkFlags, int32_t test);

 private:
  nobject* objectAt(int32_t dataRow) const override;
  bool sortByCode(int32_t code, bool descending, std::vector<int32_t>& order) const override;
  var_list* members_ = nullptr;
};

}  // namespace tamrix::gui
