// Property sets as a consumer sends them: random sets, ids, options and
// values of every variant type set on the data source's property store, in
// its state before initialisation and after, and on a command's rowset
// properties, then read back. Oracles: every property gets a status;
// one set as OK reads back with the property's own type; the store never
// takes a value of the wrong type.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "oledb/provider_properties.h"
#include "platform/testing/fuzz_support.h"

namespace {

using namespace tamrix::oledb;
using tamrix::fuzzing::FuzzInput;
using tamrix::platform::Variant;

constexpr Guid kSets[] = {kPropSetDbInit, kPropSetDataSourceInfo, kPropSetDataSource, kPropSetProvExtensions,
                          kPropSetSession, kPropSetRowset};
constexpr uint16_t kTypes[] = {tamrix::platform::kVtEmpty, tamrix::platform::kVtI4,   tamrix::platform::kVtUi4,
                               tamrix::platform::kVtBool,  tamrix::platform::kVtBstr, tamrix::platform::kVtR8,
                               tamrix::platform::kVtI2,    tamrix::platform::kVtNull};

void check(bool holds) {
  if (!holds) std::abort();
}

Variant valueOf(FuzzInput& in) {
  Variant v;
  const uint16_t type = kTypes[in.below(std::size(kTypes))];
  switch (type) {
    case tamrix::platform::kVtBstr: v = tamrix::platform::variantOfText(in.text()); break;
    case tamrix::platform::kVtR8: v = tamrix::platform::variantOfDouble(in.f64()); break;
    default:
      v.type = type;
      v.u4 = in.u32();
      break;
  }
  return v;
}

uint32_t idOf(FuzzInput& in, std::span<const PropertyDefinition> table) {
  if (in.flag()) return table[in.below(static_cast<uint32_t>(table.size()))].id;
  return in.u32();
}

void roundTrip(PropertyStore& props, std::span<const PropertyDefinition> table, FuzzInput& in) {
  std::vector<PropertySet> sets(1 + in.below(3));
  for (PropertySet& s : sets) {
    s.set = kSets[in.below(std::size(kSets))];
    s.properties.resize(in.below(6));
    for (Property& p : s.properties) {
      p.id = idOf(in, table);
      p.options = in.below(3);
      p.status = static_cast<PropStatus>(0xFF);
      p.value = valueOf(in);
    }
  }
  (void)props.set(sets);
  for (const PropertySet& s : sets) {
    for (const Property& p : s.properties) {
      check(p.status != static_cast<PropStatus>(0xFF));
      if (p.status != PropStatus::kOk) continue;
      std::vector<PropertySet> read;
      const PropertyIdSet asked[] = {{s.set, {p.id}}};
      check(props.get(asked, read) == tamrix::platform::kComOk);
      for (const PropertyDefinition& d : table) {
        if (d.set == s.set && d.id == p.id) check(read[0].properties[0].value.type == d.type);
      }
      clearPropertySets(read);
    }
  }
  clearPropertySets(sets);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  PropertyStore store;
  roundTrip(store, providerPropertyTable(), in);
  store.setInitialized(true);
  roundTrip(store, providerPropertyTable(), in);
  PropertyStore rowset(rowsetPropertyTable(), PropertyStore::Availability::kAlways);
  roundTrip(rowset, rowsetPropertyTable(), in);
  return 0;
}
