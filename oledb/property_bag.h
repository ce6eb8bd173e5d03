#pragma once
// A property bag held in memory: the name-value pairs that the connection
// pages load from and save to, and that the ODBC driver fills from a
// connection text before it asks the user. Names compare without regard to
// ASCII case. A value is read as the type the reader asks for when it can
// be converted.

#include <map>
#include <string>
#include <string_view>

#include "oledb/provider_interfaces.h"

namespace tamrix::oledb {

class MemoryPropertyBag final : public PropertyBag {
 public:
  // A new bag with one reference, for the caller to release.
  static MemoryPropertyBag* create();

  ComResult queryInterface(const Guid& iid, void** object) override;
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override;
  ComResult read(const char* name, Variant& value) override;
  ComResult write(const char* name, const Variant& value) override;

  // The value under the name, or null.
  const Variant* find(std::string_view name) const;
  // The text of a value, converted; empty when the name is absent.
  std::string text(std::string_view name) const;
  size_t size() const { return values_.size(); }

 private:
  MemoryPropertyBag() = default;
  ~MemoryPropertyBag();

  struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::map<std::string, Variant, NoCase> values_;
  uint32_t references_ = 0;
};

}  // namespace tamrix::oledb
