#include "dataset/base/data_object.h"

#include <string>

namespace tamrix::dataset {
namespace {

// The library has no locks: the host installs its source at start-up and
// calls the library from one thread at a time.
const DsDataObjectSource* installed = nullptr;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    const char lower = static_cast<char>(a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a);
    if (lower != prefix[i]) return false;
  }
  return true;
}

constexpr size_t kDataObjectNameLength = 21;
// Data larger than this is refused rather than fetched.
constexpr int64_t kLargestData = int64_t{1} << 30;

}  // namespace

bool isDataObjectName(std::string_view name) {
  if (name.size() == 11 && startsWithNoCase(name, "<clipboard>")) return true;
  return name.size() == kDataObjectNameLength && startsWithNoCase(name, "<dataobject:") && name.back() == '>';
}

const DsDataObjectSource* installDataObjectSource(const DsDataObjectSource* source) {
  const DsDataObjectSource* previous = installed;
  installed = source;
  return previous;
}

OleDataObject::OleDataObject(std::string_view name) {
  if (installed == nullptr || installed->bind == nullptr || !isDataObjectName(name)) return;
  const std::string text(name);
  object_ = installed->bind(installed->context, text.c_str());
  if (object_ != nullptr) source_ = installed;
}

OleDataObject::~OleDataObject() {
  if (object_ != nullptr && source_->release != nullptr) source_->release(source_->context, object_);
}

bool OleDataObject::hasFormat(const char* format) const {
  if (object_ == nullptr || source_->hasFormat == nullptr) return false;
  return source_->hasFormat(source_->context, object_, format) != 0;
}

bool OleDataObject::getData(const char* format, std::vector<uint8_t>& out) const {
  out.clear();
  if (object_ == nullptr || source_->getData == nullptr) return false;
  const int64_t size = source_->getData(source_->context, object_, format, nullptr, 0);
  if (size < 0 || size > kLargestData) return false;
  out.resize(static_cast<size_t>(size));
  const int64_t copied = source_->getData(source_->context, object_, format, out.data(), size);
  // The host's data may change between the two calls; only what both agree on is kept.
  if (copied < 0) {
    out.clear();
    return false;
  }
  if (copied < size) out.resize(static_cast<size_t>(copied));
  return true;
}

}  // namespace tamrix::dataset
