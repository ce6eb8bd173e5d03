#pragma once
// The value objects of a series-store database: numeric series, text series
// and text scalars, turned into records (ToObject) and decoded from them.
//
// A series holds one value per period (observation number, 1 or more) of
// its frequency, from its first to its last period; it never stores missing
// values at either end of that range, so setting an end value to missing
// trims the range, and a series whose values are all missing has none
// (first = last = -1). Reads outside the range give the missing value (the
// 4-byte float -3.4028235e38 widened) or a copy of the missing text (the one
// byte 0x01).
//
// Texts handed out by getValue and getRange are new blocks of the library's
// allocator: the caller frees each with fnFreeSeriesData. Texts of the
// objects' own fields (getTitle, ...) stay the object's.

#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readers/serstore/fdb_object.h"
#include "readers/serstore/serstore_bin.h"

namespace tamrix::serstore {

inline constexpr double kMissingValue = -static_cast<double>(FLT_MAX);
inline constexpr float kNoPrice = -FLT_MAX;
inline constexpr char kMissingText[] = "\x01";
// The longest range a series grows to or hands out at once.
inline constexpr int64_t kMaxPeriods = int64_t{1} << 26;

// The operations common to every value object, in their slot order.
#define TAMRIX_SERSTORE_COMMON_SLOTS              \
  virtual void Destroy() = 0;                     \
  virtual CFdbObject* ToObject() = 0;             \
  virtual long getCreated() = 0;                  \
  virtual long getUpdated() = 0;                  \
  virtual void setCreated(long time) = 0;         \
  virtual void setUpdated(long time) = 0;         \
  virtual int getClass() = 0;                     \
  virtual int getType() = 0;                      \
  virtual int getVersion() = 0;                   \
  virtual const char* getMnem() = 0;              \
  virtual void setMnem(const char* text) = 0;     \
  virtual const char* getTitle() = 0;             \
  virtual void setTitle(const char* text) = 0;    \
  virtual const char* getSource() = 0;            \
  virtual void setSource(const char* text) = 0;   \
  virtual const char* getUnits() = 0;             \
  virtual void setUnits(const char* text) = 0;    \
  virtual const char* getGeoTitle() = 0;          \
  virtual void setGeoTitle(const char* text) = 0; \
  virtual const char* getGeoCode() = 0;           \
  virtual void setGeoCode(const char* text) = 0;  \
  virtual const char* getAlias() = 0;             \
  virtual void setAlias(const char* text) = 0;

#define TAMRIX_SERSTORE_SERIES_SLOTS        \
  virtual int getStartDate() = 0;           \
  virtual int getEndDate() = 0;             \
  virtual int getFreq() = 0;                \
  virtual int getNumObs() = 0;              \
  virtual int getScale() = 0;               \
  virtual void setScale(int scale) = 0;     \
  virtual int getConvMeth() = 0;            \
  virtual void setConvMeth(int method) = 0; \
  virtual float getPrice() = 0;             \
  virtual void setPrice(float price) = 0;   \
  virtual int getLastHist() = 0;            \
  virtual void setLastHist(int period) = 0;

class INumSeries {
 public:
  TAMRIX_SERSTORE_COMMON_SLOTS
  TAMRIX_SERSTORE_SERIES_SLOTS
  virtual double getValue(int period) = 0;
  virtual void setValue(int period, double value) = 0;
  virtual void setRange(int first, int last, const double* values) = 0;
  virtual double* getRange(int first, int last) = 0;

 protected:
  ~INumSeries() = default;
};

class IStrSeries {
 public:
  TAMRIX_SERSTORE_COMMON_SLOTS
  TAMRIX_SERSTORE_SERIES_SLOTS
  virtual char* getValue(int period) = 0;
  virtual void setValue(int period, const char* value) = 0;
  virtual void setRange(int first, int last, const char* const* values) = 0;
  virtual char** getRange(int first, int last) = 0;

 protected:
  ~IStrSeries() = default;
};

class IStrScalar {
 public:
  TAMRIX_SERSTORE_COMMON_SLOTS
  virtual char* getValue() = 0;
  virtual void setValue(const char* value) = 0;

 protected:
  ~IStrScalar() = default;
};

#undef TAMRIX_SERSTORE_COMMON_SLOTS
#undef TAMRIX_SERSTORE_SERIES_SLOTS

// The texts every object has besides its values.
struct ObjectTexts {
  std::string mnem, title, source, units, geoTitle, geoCode, alias;
  // Writes the non-empty texts in tag order.
  void encode(MetaWriter& writer) const;
  // Takes a text field; false when the tag is not one of the six texts.
  bool take(const MetaField& field);
};

// Stores a copy of a text field: null or empty clears it; a text too long
// for a record is refused and the field kept.
void setText(std::string& field, const char* text);

// The fields and the one-value-per-period store that numeric and text series
// share. Slot is a stored value: a double, or a text that may be absent.
template <class Interface, class Slot>
class SeriesObject : public Interface {
 public:
  void Destroy() override { delete this; }
  long getCreated() override { return created_; }
  long getUpdated() override { return updated_; }
  void setCreated(long time) override { created_ = time; }
  void setUpdated(long time) override { updated_ = time; }
  int getClass() override { return objectClass_; }
  int getType() override { return valueType_; }
  int getVersion() override { return version_; }
  const char* getMnem() override { return texts_.mnem.c_str(); }
  void setMnem(const char* text) override { setText(texts_.mnem, text); }
  const char* getTitle() override { return texts_.title.c_str(); }
  void setTitle(const char* text) override { setText(texts_.title, text); }
  const char* getSource() override { return texts_.source.c_str(); }
  void setSource(const char* text) override { setText(texts_.source, text); }
  const char* getUnits() override { return texts_.units.c_str(); }
  void setUnits(const char* text) override { setText(texts_.units, text); }
  const char* getGeoTitle() override { return texts_.geoTitle.c_str(); }
  void setGeoTitle(const char* text) override { setText(texts_.geoTitle, text); }
  const char* getGeoCode() override { return texts_.geoCode.c_str(); }
  void setGeoCode(const char* text) override { setText(texts_.geoCode, text); }
  const char* getAlias() override { return texts_.alias.c_str(); }
  void setAlias(const char* text) override { setText(texts_.alias, text); }
  int getStartDate() override { return first_; }
  int getEndDate() override { return last_; }
  int getFreq() override { return frequency_; }
  int getNumObs() override;
  int getScale() override { return scale_; }
  void setScale(int scale) override { scale_ = static_cast<uint8_t>(scale == 1 || scale == 2 ? scale : 0); }
  int getConvMeth() override { return convMeth_; }
  void setConvMeth(int method) override {
    convMeth_ = static_cast<uint8_t>(method >= 1 && method <= 4 ? method : 0);
  }
  float getPrice() override { return price_; }
  void setPrice(float price) override { price_ = price >= 0 ? price : kNoPrice; }
  int getLastHist() override { return lastHist_; }
  void setLastHist(int period) override;

  virtual ~SeriesObject() = default;

 protected:
  SeriesObject(const char* name, uint8_t valueType, uint8_t frequency);
  // Decodes the record's header and metadata; the values are the caller's.
  explicit SeriesObject(const CFdbObject& record);

  // The count of stored periods (0 without values).
  int64_t storedCount() const { return first_ >= 1 && last_ >= first_ ? int64_t{last_} - first_ + 1 : 0; }
  // The stored value of a period, or null outside the stored values.
  const Slot* slotAt(int period) const;
  // Sets one period or a range, growing the range with missing values and
  // trimming missing ends. Requests beyond kMaxPeriods change nothing.
  void putValue(int period, Slot value);
  void putRange(int first, int last, std::vector<Slot> values);
  // A record of the fields and metadata, stamped now; the caller adds values.
  CFdbObject* recordOf();

  static bool isMissing(const Slot& value);
  static Slot missingSlot();

  long created_ = 0;
  long updated_ = 0;
  uint8_t objectClass_ = kClassSeries;
  uint8_t valueType_ = 0;
  uint8_t version_ = 1;
  uint8_t frequency_ = 0;
  uint8_t scale_ = 0;
  uint8_t convMeth_ = 0;
  int first_ = -1;
  int last_ = -1;
  float price_ = kNoPrice;
  int lastHist_ = -1;
  ObjectTexts texts_;
  // One per stored period; empty for a series without values, and for one
  // decoded from a record read without them (its range is then the record's
  // and every read gives the missing value).
  std::vector<Slot> values_;

 private:
  void dropValues();
  void trim();
};

using TextSlot = std::optional<std::string>;

class CNumSeries final : public SeriesObject<INumSeries, double> {
 public:
  // A new series of value type 1 (4-byte floats) or 2 (doubles); null for
  // another type, a frequency outside 0 to 255, or when memory runs out.
  static INumSeries* createNumSeries(const char* name, short type, short freq);
  // Decodes a record, whatever its class and type (a record that is no
  // numeric series gives its header and texts and no values); null for no
  // record or when memory runs out.
  static INumSeries* createNumSeries(const CFdbObject* record);
  static void delNumSeries(INumSeries*& series);

  CFdbObject* ToObject() override;
  double getValue(int period) override;
  void setValue(int period, double value) override;
  void setRange(int first, int last, const double* values) override;
  double* getRange(int first, int last) override;

  CNumSeries(const char* name, uint8_t type, uint8_t freq) : SeriesObject(name, type, freq) {}
  explicit CNumSeries(const CFdbObject& record);
};

class CStrSeries final : public SeriesObject<IStrSeries, TextSlot> {
 public:
  static IStrSeries* createStrSeries(const char* name, short freq);
  static IStrSeries* createStrSeries(const CFdbObject* record);
  static void delStrSeries(IStrSeries*& series);

  CFdbObject* ToObject() override;
  char* getValue(int period) override;
  void setValue(int period, const char* value) override;
  void setRange(int first, int last, const char* const* values) override;
  char** getRange(int first, int last) override;

  CStrSeries(const char* name, uint8_t freq) : SeriesObject(name, kTypeText, freq) {}
  explicit CStrSeries(const CFdbObject& record);
};

class CStrScalar final : public IStrScalar {
 public:
  static IStrScalar* createStrScalar(const char* name);
  static IStrScalar* createStrScalar(const CFdbObject* record);
  static void delStrScalar(IStrScalar*& scalar);

  void Destroy() override { delete this; }
  CFdbObject* ToObject() override;
  long getCreated() override { return created_; }
  long getUpdated() override { return updated_; }
  void setCreated(long time) override { created_ = time; }
  void setUpdated(long time) override { updated_ = time; }
  int getClass() override { return objectClass_; }
  int getType() override { return valueType_; }
  int getVersion() override { return version_; }
  const char* getMnem() override { return texts_.mnem.c_str(); }
  void setMnem(const char* text) override { setText(texts_.mnem, text); }
  const char* getTitle() override { return texts_.title.c_str(); }
  void setTitle(const char* text) override { setText(texts_.title, text); }
  const char* getSource() override { return texts_.source.c_str(); }
  void setSource(const char* text) override { setText(texts_.source, text); }
  const char* getUnits() override { return texts_.units.c_str(); }
  void setUnits(const char* text) override { setText(texts_.units, text); }
  const char* getGeoTitle() override { return texts_.geoTitle.c_str(); }
  void setGeoTitle(const char* text) override { setText(texts_.geoTitle, text); }
  const char* getGeoCode() override { return texts_.geoCode.c_str(); }
  void setGeoCode(const char* text) override { setText(texts_.geoCode, text); }
  const char* getAlias() override { return texts_.alias.c_str(); }
  void setAlias(const char* text) override { setText(texts_.alias, text); }
  char* getValue() override;
  void setValue(const char* value) override;

  explicit CStrScalar(const char* name);
  explicit CStrScalar(const CFdbObject& record);
  virtual ~CStrScalar() = default;

 private:
  long created_ = 0;
  long updated_ = 0;
  uint8_t objectClass_ = kClassScalar;
  uint8_t valueType_ = kTypeText;
  uint8_t version_ = 1;
  ObjectTexts texts_;
  TextSlot value_;
};

// A copy of a text in the library's allocator (freed with fnFreeSeriesData);
// null when memory runs out.
char* copyOut(const std::string& text);

}  // namespace tamrix::serstore
