#pragma once
// The driver of format 19: the databases of the EcoWin product, reached
// through its object library on the same machine ("MtickCOM.MtickDBList"
// and "MtickCOM.MtickSeriesTitleConstructor"). The driver lists the series
// a database exposes, reads their headers and values, deletes a series and
// hands the host EcoWin's browser object; it writes nothing.
//
// The interfaces below are the library's own, called by slot: their
// operations follow those of Unknown (and of Dispatch for the dual ones) in
// the library's order; slots the driver does not call are declared to keep
// the layout.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/online/com_use.h"
#include "dbengine/server/foreign_client.h"
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "runtime/dates/date_pair.h"

namespace tamrix {

inline constexpr int32_t kEcowinFormatId = TX_FORMAT_ID_ECOWIN;

namespace online {

inline constexpr const char* kEcowinListProgId = "MtickCOM.MtickDBList";
inline constexpr const char* kEcowinTitleProgId = "MtickCOM.MtickSeriesTitleConstructor";

inline constexpr platform::Guid kIidEcowinDatabaseList =
    platform::guidOf("{C9CD4A9D-1F15-11D3-B4D0-0090270E15B3}");
inline constexpr platform::Guid kIidEcowinListEntry =
    platform::guidOf("{EBD68331-1F16-11D3-B4D0-0090270E15B3}");
inline constexpr platform::Guid kIidEcowinDatabase =
    platform::guidOf("{FD02DE32-EB14-11D1-B422-00600872FE2F}");
inline constexpr platform::Guid kIidEcowinSeriesList =
    platform::guidOf("{FD02DE34-EB14-11D1-B422-00600872FE2F}");
inline constexpr platform::Guid kIidEcowinDatabaseObjects =
    platform::guidOf("{FD02DE43-EB14-11D1-B422-00600872FE2F}");
inline constexpr platform::Guid kIidEcowinSeriesFinder =
    platform::guidOf("{FD02DE44-EB14-11D1-B422-00600872FE2F}");
inline constexpr platform::Guid kIidEcowinBrowser =
    platform::guidOf("{9F5F0DD6-2263-11D2-B449-00600872FE2F}");
inline constexpr platform::Guid kIidEcowinTitleConstructor =
    platform::guidOf("{363A1A4E-EA9B-442B-B9A4-2950CA752661}");
inline constexpr platform::Guid kIidEcowinSeries = platform::guidOf("{B7CF3AE8-349B-4CD3-B696-12C85485DA75}");
inline constexpr platform::Guid kIidEcowinAttributes =
    platform::guidOf("{30D21E26-B544-489B-BCD4-7D4AE251D551}");
inline constexpr platform::Guid kIidEcowinData = platform::guidOf("{5658B73C-6265-4A05-9608-D386D961EC5C}");
inline constexpr platform::Guid kIidEcowinTimeAxis =
    platform::guidOf("{D22CC19A-4F23-4DF6-8F42-C03230608740}");

using platform::Bstr;
using platform::ComResult;
using platform::Unknown;
using platform::Variant;

// The list of installed databases (dual).
class EcowinDatabaseList : public platform::Dispatch {
 public:
  virtual ComResult count(int32_t* entries) = 0;              // 1
  virtual ComResult item(int32_t index, Variant* entry) = 0;  // 2, 1-based
  virtual ComResult slot3() = 0;
  virtual ComResult load(int32_t kind, Bstr registry_key) = 0;  // 4

 protected:
  ~EcowinDatabaseList() = default;
};

// One database of the list (dual).
class EcowinListEntry : public platform::Dispatch {
 public:
  virtual ComResult name(Bstr* text) = 0;  // 1
  virtual ComResult slot2() = 0;
  virtual ComResult slot3() = 0;
  virtual ComResult slot4() = 0;
  virtual ComResult database(Unknown** object) = 0;  // 5

 protected:
  ~EcowinListEntry() = default;
};

class EcowinDatabase : public Unknown {
 public:
  virtual ComResult open() = 0;                 // 1
  virtual ComResult close() = 0;                // 2
  virtual ComResult isOpen(int16_t* open) = 0;  // 3
  virtual ComResult slot4() = 0;
  virtual ComResult seriesList(Unknown** list) = 0;  // 5
  virtual ComResult slot6() = 0;
  virtual ComResult deleteSeries(Bstr code, int32_t flag) = 0;  // 7

 protected:
  ~EcowinDatabase() = default;
};

// The database's second interface: the objects it offers the host.
class EcowinDatabaseObjects : public Unknown {
 public:
  virtual ComResult objects(int32_t kind, Variant* array) = 0;  // 1

 protected:
  ~EcowinDatabaseObjects() = default;
};

class EcowinSeriesList : public Unknown {
 public:
  // The entry's texts: 0 name, 1 description, 2 frequency name, 5 first
  // date, 6 last date.
  virtual ComResult entry(int32_t index, int32_t fields, Variant* texts) = 0;  // 1, 0-based
  virtual ComResult slot2() = 0;
  virtual ComResult count(int32_t* entries) = 0;  // 3

 protected:
  ~EcowinSeriesList() = default;
};

class EcowinSeriesFinder : public Unknown {
 public:
  virtual ComResult find(Bstr code, Unknown** series) = 0;  // 1

 protected:
  ~EcowinSeriesFinder() = default;
};

class EcowinSeries : public Unknown {
 public:
  virtual ComResult data(Unknown** object) = 0;        // 1
  virtual ComResult attributes(Unknown** object) = 0;  // 2

 protected:
  ~EcowinSeries() = default;
};

class EcowinAttributes : public Unknown {
 public:
  virtual ComResult value(Bstr name, Variant* result) = 0;  // 1

 protected:
  ~EcowinAttributes() = default;
};

// A stored point: a flag word (bit 0: no value), four unused bytes and the
// value, little-endian.
struct ecowin_value_record {
  uint8_t bytes[16] = {};
};

class EcowinData : public Unknown {
 public:
  virtual ComResult timeAxis(Unknown** object) = 0;                         // 1
  virtual ComResult firstIndex(int32_t* index) = 0;                         // 2
  virtual ComResult endIndex(int32_t* index) = 0;                           // 3, one past the last
  virtual ComResult value(int32_t index, ecowin_value_record* record) = 0;  // 4

 protected:
  ~EcowinData() = default;
};

class EcowinTimeAxis : public Unknown {
 public:
  virtual ComResult frequency(int32_t* code) = 0;  // 1
  virtual ComResult slot2() = 0;
  virtual ComResult slot3() = 0;
  virtual ComResult slot4() = 0;
  virtual ComResult slot5() = 0;
  virtual ComResult slot6() = 0;
  virtual ComResult date(int32_t index, double* automation_date) = 0;  // 7
  virtual ComResult weekdayMask(int32_t* mask) = 0;                    // 8

 protected:
  ~EcowinTimeAxis() = default;
};

// Makes series titles from attributes (dual).
class EcowinTitleConstructor : public platform::Dispatch {
 public:
  virtual ComResult load(Bstr configuration, Bstr attribute_values) = 0;  // 1
  virtual ComResult slot2() = 0;
  virtual ComResult title(Unknown* attributes, Bstr* text) = 0;  // 3

 protected:
  ~EcowinTitleConstructor() = default;
};

// The code EcoWin is asked for: each backslash a colon.
[[nodiscard]] std::string ecowin_series_code(std::string_view name);

// A TAB (or the given character) in place of the last blank before each
// run of more than `width` characters since the last break.
[[nodiscard]] std::string wrap_text_at_blanks(std::string_view text, int32_t width, char character);

// The EcoWin frequency code of a series-list frequency name, without regard
// to case; 0 for any other name.
[[nodiscard]] int32_t ecowin_frequency_code(std::string_view name);

// An automation date (days since 1899-12-30, the fraction the time of day)
// as a day and millisecond, the milliseconds rounded half up.
[[nodiscard]] DatePair ecowin_automation_date(double value);

// The uses the drivers hold of the process's title constructor; -1 before
// it was made.
[[nodiscard]] int32_t ecowin_title_constructor_uses();

}  // namespace online

// The driver of EcoWin databases.
class ecowin_client : public foreign_client {
 public:
  // Finds the named database in EcoWin's list and opens it: mode 0 and 2
  // open an existing one; nothing is created.
  ecowin_client(const counted_string& name, int32_t mode);
  ~ecowin_client() override;

  [[nodiscard]] int32_t format_id() const override { return kEcowinFormatId; }
  void get_custom_gui(void** gui, int32_t flag) override;
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void delete_object(const counted_string& name) override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;

 private:
  void registerTitleUse();
  void readSeries(const counted_string& name, record_header& header, data_record* record);

  bool registered_ = false;
  // Each holder keeps the object layer in use while it holds its object.
  std::unique_ptr<online::com_use> database_use_;
  platform::ObjectPtr<online::EcowinDatabase> database_;
  std::string name_;
  std::unique_ptr<online::com_use> list_use_;
  platform::ObjectPtr<online::EcowinSeriesList> list_;
  int32_t list_count_ = 0;
  int32_t cursor_ = -1;
};

}  // namespace tamrix
