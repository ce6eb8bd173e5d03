/*
 * Shows a vendor's series selection dialog through COM, copies the chosen items into plain entries
 * and replays them as record headers. run_series_picker does the COM work in one call and lets go
 * of the objects it made before it returns, so picker_listing holds nothing but text, numbers and
 * a cursor. A failing call on a component leaves as an exception through check. A listing yields
 * headers only after choose has filled it, and it can be replayed until the next choose.
 */
#include "dbengine/online/series_picker.h"

#include "dbengine/online/com_use.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_runtime.h"
#include "dbengine/model/record_header.h"
#include "runtime/common/db_exception.h"

namespace tamrix::online {
namespace {

using platform::ObjectPtr;


[[noreturn]] void navigatorFailure(ComResult result) { raise_com_failure("Datastream Navigator", result); }

void check(ComResult result) {
  if (platform::comFailed(result)) navigatorFailure(result);
}

// An unknown ProgID, a failed creation and a creation that succeeds with a null object all raise
// the same error, so callers may use the result without testing it.
template <class T>
ObjectPtr<T> create(const char* progId, const platform::Guid& iid, const char* word) {
  platform::Guid clsid{};
  ObjectPtr<T> object;
  if (platform::comFailed(platform::clsidFromProgId(progId, clsid)) ||
      platform::comFailed(platform::createInstance(clsid, nullptr, iid, object.putVoid())) || !object)
    throw db_exception::with_whole_text(kErrorLibraryMissing, word);
  return object;
}

// Owns one variant and clears it on every way out, including a throwing check. Copying is deleted
// because two holders of the same string or object would release it twice.
struct VariantHolder {
  platform::Variant value{};
  VariantHolder() { platform::variantInit(value); }
  explicit VariantHolder(const platform::Variant& v) : value(v) {}
  ~VariantHolder() { (void)platform::variantClear(value); }
  VariantHolder(const VariantHolder&) = delete;
  VariantHolder& operator=(const VariantHolder&) = delete;
};

// The string is freed before the result is checked, because check throws and a string set by a
// failing call would then stay allocated.
std::string textOf(PickerItem& item, ComResult (PickerItem::*get)(platform::Bstr*)) {
  platform::Bstr text = nullptr;
  const ComResult result = (item.*get)(&text);
  std::string out = platform::bstrToText(text);
  platform::bstrFree(text);
  check(result);
  return out;
}

}  // namespace

int32_t run_series_picker(std::vector<picker_entry>& entries) {
  // The object layer stays initialised on this thread while the picker runs.
  com_use scope;
  // Declared after scope, so that reverse destruction releases the picker and the objects below
  // while the object layer is still up.
  ObjectPtr<SeriesPicker> picker =
      create<SeriesPicker>(kSeriesPickerProgId, kIidSeriesPicker, "Datastream Series Picker");
  check(picker->setOption(1));
  {
    VariantHolder name(platform::variantOfText("tamrix"));
    check(picker->setApplication(name.value));
  }
  for (auto set : {&SeriesPicker::setText11, &SeriesPicker::setText7, &SeriesPicker::setText9}) {
    VariantHolder empty(platform::variantOfText(""));
    check((picker.get()->*set)(empty.value));
  }
  int32_t mode = 0;
  int32_t flags = 12;
  ObjectPtr<platform::Unknown> chosen;
  check(picker->show(&mode, &flags, chosen.put()));
  if (!chosen) return 0;
  ObjectPtr<PickerItem> prototype = create<PickerItem>(kPickerItemProgId, kIidPickerItem,
                                                       "Datastream DSACodex DSCItem");
  ObjectPtr<PickerCollection> collection = chosen.query<PickerCollection>(kIidPickerCollection);
  if (!collection) navigatorFailure(platform::kComNoInterface);
  int32_t count = 0;
  check(collection->count(&count));
  // From here on a failing item leaves the caller with an empty list, never a partly filled one,
  // because the items are gathered in listing and moved over at the end.
  entries.clear();
  if (count <= 0) return 0;
  std::vector<picker_entry> listing(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    platform::Variant index{};
    platform::variantInit(index);
    index.type = platform::kVtI2;
    // The collection counts from 1: three chosen items are asked for as 1, 2 and 3 and stored at
    // 0, 1 and 2.
    index.i2 = static_cast<int16_t>(i + 1);
    VariantHolder got;
    check(collection->item(&index, &got.value));
    ObjectPtr<PickerItem> item;
    const uint16_t type = got.value.type & platform::kVtTypeMask;
    // Any other variant type, or a null object, leaves item empty and ends in the no-interface
    // error below.
    if ((type == platform::kVtDispatch || type == platform::kVtUnknown) && got.value.object != nullptr)
      check(got.value.object->queryInterface(kIidPickerItem, item.putVoid()));
    if (!item) navigatorFailure(platform::kComNoInterface);
    picker_entry& e = listing[static_cast<size_t>(i)];
    e.extra = textOf(*item.get(), &PickerItem::extraText);
    e.units = textOf(*item.get(), &PickerItem::units);
    e.description = textOf(*item.get(), &PickerItem::description);
    e.code = textOf(*item.get(), &PickerItem::code);
    check(item->number(&e.number));
    e.alternative_code = textOf(*item.get(), &PickerItem::alternativeCode);
  }
  entries = std::move(listing);
  return 1;
}

// When the picker answers no collection, the earlier entries remain and the reset cursor replays
// them from the first.
int32_t picker_listing::choose(counted_string& field_list, void** browser) {
  if (browser != nullptr) *browser = nullptr;
  field_list = counted_string("name,type,description");
  const int32_t chosen = run_series_picker(entries_);
  cursor_ = 0;
  return chosen;
}

// Dates and frequency are reset for each entry, so a header reused by the caller carries nothing
// over from the record before.
bool picker_listing::next(record_header& header) {
  if (cursor_ >= entries_.size()) return false;
  const picker_entry& e = entries_[cursor_++];
  header.start = db_date{};
  header.end = db_date{};
  header.frequency = 0;
  header.units.text = counted_string(e.units);
  header.description.text = counted_string(e.description);
  header.name = counted_string(e.code.empty() ? e.alternative_code : e.code);
  return true;
}

}  // namespace tamrix::online
