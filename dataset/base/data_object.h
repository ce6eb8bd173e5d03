#pragma once
// The host's data objects as the library sees them: the clipboard and the
// data objects the host registers, named "<clipboard>" and "<dataobject:"
// with eight hexadecimal digits and ">". The host installs its source
// through DsSetDataObjectSource; without one no such name binds.

#include <cstdint>
#include <string_view>
#include <vector>

#include "dataset/api/dataset_exports.h"

namespace tamrix::dataset {

// Whether a name (already trimmed) names a data object: "<clipboard>" in
// any case, or 21 characters beginning with "<dataobject:" in any case and
// ending with ">".
[[nodiscard]] bool isDataObjectName(std::string_view name);

// Installs the host's source (null: none); returns the one before.
const DsDataObjectSource* installDataObjectSource(const DsDataObjectSource* source);

// One use of a data object: bound on construction, released on destruction.
class OleDataObject {
 public:
  explicit OleDataObject(std::string_view name);
  ~OleDataObject();
  OleDataObject(const OleDataObject&) = delete;
  OleDataObject& operator=(const OleDataObject&) = delete;

  // False when the name bound no object.
  [[nodiscard]] bool isBound() const { return object_ != nullptr; }
  // Whether the object offers the clipboard format of that name.
  [[nodiscard]] bool hasFormat(const char* format) const;
  // The object's data in that format; false when it is refused.
  [[nodiscard]] bool getData(const char* format, std::vector<uint8_t>& out) const;

 private:
  const DsDataObjectSource* source_ = nullptr;
  void* object_ = nullptr;
};

}  // namespace tamrix::dataset
