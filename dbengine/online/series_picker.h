#pragma once
// The Datastream series picker: the vendor's selection components, made by
// ProgID through the object layer ("DSSeriesPicker.DSSeries" and
// "DSACodex.DSCItem"), with the interfaces the drivers call them through.
// The interfaces' slots after those of Dispatch are the components' own;
// slots the drivers do not call are declared to keep the layout.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "runtime/common/counted_string.h"

namespace tamrix {
struct record_header;
}  // namespace tamrix

namespace tamrix::online {

inline constexpr platform::Guid kIidSeriesPicker = platform::guidOf("{00DED82D-CB82-4236-826B-0E335B713886}");
inline constexpr platform::Guid kIidPickerItem = platform::guidOf("{9A120AFA-8750-11D5-B6C6-0002B30BC12C}");
inline constexpr platform::Guid kIidPickerCollection = platform::guidOf("{A4C46780-499F-101B-BB78-00AA00383CBB}");
inline constexpr const char* kSeriesPickerProgId = "DSSeriesPicker.DSSeries";
inline constexpr const char* kPickerItemProgId = "DSACodex.DSCItem";

using platform::ComResult;

// The picker: prepared through slots 3, 12, 11, 7 and 9, shown through 1.
class SeriesPicker : public platform::Dispatch {
 public:
  // Shows the picker; the chosen items' collection, or null.
  virtual ComResult show(int32_t* mode, int32_t* flags, platform::Unknown** chosen) = 0;  // 1
  virtual ComResult slot2() = 0;
  virtual ComResult setOption(int32_t value) = 0;  // 3
  virtual ComResult slot4() = 0;
  virtual ComResult slot5() = 0;
  virtual ComResult slot6() = 0;
  virtual ComResult setText7(const platform::Variant& text) = 0;
  virtual ComResult slot8() = 0;
  virtual ComResult setText9(const platform::Variant& text) = 0;
  virtual ComResult slot10() = 0;
  virtual ComResult setText11(const platform::Variant& text) = 0;
  virtual ComResult setApplication(const platform::Variant& text) = 0;  // 12

 protected:
  ~SeriesPicker() = default;
};

// One chosen series: texts through slots 14, 10, 8, 6 and 4, a number
// through slot 2.
class PickerItem : public platform::Dispatch {
 public:
  virtual ComResult slot1() = 0;
  virtual ComResult number(int32_t* value) = 0;  // 2
  virtual ComResult slot3() = 0;
  virtual ComResult alternativeCode(platform::Bstr* text) = 0;  // 4
  virtual ComResult slot5() = 0;
  virtual ComResult code(platform::Bstr* text) = 0;  // 6
  virtual ComResult slot7() = 0;
  virtual ComResult description(platform::Bstr* text) = 0;  // 8
  virtual ComResult slot9() = 0;
  virtual ComResult units(platform::Bstr* text) = 0;  // 10
  virtual ComResult slot11() = 0;
  virtual ComResult slot12() = 0;
  virtual ComResult slot13() = 0;
  virtual ComResult extraText(platform::Bstr* text) = 0;  // 14

 protected:
  ~PickerItem() = default;
};

// The collection of chosen items (1-based).
class PickerCollection : public platform::Dispatch {
 public:
  virtual ComResult item(platform::Variant* index, platform::Variant* result) = 0;
  virtual ComResult add(platform::Variant* item, platform::Variant* key, platform::Variant* before,
                        platform::Variant* after) = 0;
  virtual ComResult count(int32_t* value) = 0;

 protected:
  ~PickerCollection() = default;
};

// One series chosen in the picker.
struct picker_entry {
  std::string extra;
  std::string units;
  std::string description;
  std::string code;
  std::string alternative_code;
  int32_t number = 0;
};

// Runs the picker: 1 with `entries` replaced when it answered a collection
// of chosen items; 0 with `entries` emptied when the collection is empty,
// and kept when it answered none. 1601
// "unable to load Datastream Series Picker library" or "... Datastream
// DSACodex DSCItem library" when a component cannot be made; 1605 with
// "Datastream Navigator" and the description for a failing call.
[[nodiscard]] int32_t run_series_picker(std::vector<picker_entry>& entries);

// What the Datastream databases list: the series last chosen in the picker,
// replayed as headers of undated series at every selection.
class picker_listing {
 public:
  // Runs the picker (see run_series_picker) and starts the listing again;
  // the field list names what the listing fills.
  [[nodiscard]] int32_t choose(counted_string& field_list, void** browser);
  void rewind() { cursor_ = 0; }
  // The next chosen series by its code, or its alternative code when it has
  // none; false after the last.
  bool next(record_header& header);

 private:
  std::vector<picker_entry> entries_;
  size_t cursor_ = 0;
};

}  // namespace tamrix::online
