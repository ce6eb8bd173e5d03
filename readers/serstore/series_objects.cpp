#include "readers/serstore/series_objects.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "readers/serstore/file_format.h"

namespace tamrix::serstore {
namespace {

long now() { return static_cast<long>(std::time(nullptr)); }

bool isMissingText(const char* text) { return text == nullptr || std::strcmp(text, kMissingText) == 0; }

TextSlot slotOf(const char* text) {
  if (isMissingText(text)) return std::nullopt;
  return std::string(text);
}

float floatAt(const uint8_t* p) {
  const uint32_t bits = loadLe32(p);
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

double doubleAt(const uint8_t* p) {
  const uint64_t bits = loadLe32(p) | static_cast<uint64_t>(loadLe32(p + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

void appendFloat(std::vector<uint8_t>& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  uint8_t le[4];
  storeLe32(le, bits);
  out.insert(out.end(), le, le + 4);
}

void appendDouble(std::vector<uint8_t>& out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  uint8_t le[8];
  storeLe32(le, static_cast<uint32_t>(bits));
  storeLe32(le + 4, static_cast<uint32_t>(bits >> 32));
  out.insert(out.end(), le, le + 8);
}

// A double narrowed to the 4-byte float a type-1 series stores; values
// beyond the float range become infinities rather than undefined results.
float narrow(double value) {
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
    return value > 0 ? HUGE_VALF : -HUGE_VALF;
  }
  return static_cast<float>(value);
}

void appendText(std::vector<uint8_t>& out, const TextSlot& text) {
  const size_t n = text ? text->size() : 0;
  out.push_back(static_cast<uint8_t>(n));
  out.push_back(static_cast<uint8_t>(n >> 8));
  if (text) out.insert(out.end(), text->begin(), text->end());
}

std::string_view bytesOf(const std::vector<uint8_t>& block) {
  return std::string_view(reinterpret_cast<const char*>(block.data()), block.size());
}

uint32_t sizeOf(const std::vector<uint8_t>& block) { return static_cast<uint32_t>(block.size()); }

}  // namespace

char* copyOut(const std::string& text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void setText(std::string& field, const char* text) {
  if (text == nullptr || *text == '\0') {
    field.clear();
    return;
  }
  const size_t length = std::strlen(text);
  if (length > kMaxTextLength) return;
  field.assign(text, length);
}

void ObjectTexts::encode(MetaWriter& writer) const {
  const std::pair<uint8_t, const std::string*> fields[] = {
      {tag::kAlias, &alias}, {tag::kTitle, &title},       {tag::kSource, &source},
      {tag::kUnits, &units}, {tag::kGeoTitle, &geoTitle}, {tag::kGeoCode, &geoCode},
  };
  for (const auto& [code, text] : fields) {
    if (!text->empty()) writer.text(code, *text);
  }
}

bool ObjectTexts::take(const MetaField& field) {
  std::string* target = nullptr;
  switch (field.tag) {
    case tag::kAlias: target = &alias; break;
    case tag::kTitle: target = &title; break;
    case tag::kSource: target = &source; break;
    case tag::kUnits: target = &units; break;
    case tag::kGeoTitle: target = &geoTitle; break;
    case tag::kGeoCode: target = &geoCode; break;
    default: return false;
  }
  target->assign(field.value);
  return true;
}

// ---------------------------------------------------------------------------
// The common part of series

template <class Interface, class Slot>
SeriesObject<Interface, Slot>::SeriesObject(const char* name, uint8_t valueType, uint8_t frequency)
    : created_(now()),
      updated_(created_),
      valueType_(valueType),
      frequency_(frequency),
      scale_(frequency == 50 ? 2 : 1),
      convMeth_(3) {
  setText(texts_.mnem, name);
}

template <class Interface, class Slot>
SeriesObject<Interface, Slot>::SeriesObject(const CFdbObject& record)
    : created_(record.header.created),
      updated_(record.header.updated),
      objectClass_(record.header.objectClass),
      valueType_(record.header.valueType),
      version_(record.header.version),
      frequency_(record.header.frequency),
      first_(record.header.firstPeriod),
      last_(record.header.lastPeriod) {
  texts_.mnem = record.name();
  MetaReader reader(bytesOf(record.meta));
  for (MetaField field; reader.next(field);) {
    if (texts_.take(field)) continue;
    const auto* v = reinterpret_cast<const uint8_t*>(field.value.data());
    switch (field.tag) {
      case tag::kPrice: price_ = floatAt(v); break;
      case tag::kScale: scale_ = v[0]; break;
      case tag::kConvMeth: convMeth_ = v[0]; break;
      case tag::kLastHist: lastHist_ = static_cast<int32_t>(loadLe32(v)); break;
      default: break;
    }
  }
}

template <class Interface, class Slot>
int SeriesObject<Interface, Slot>::getNumObs() {
  return static_cast<int>(storedCount());
}

template <class Interface, class Slot>
void SeriesObject<Interface, Slot>::setLastHist(int period) {
  lastHist_ = first_ >= 1 && period >= first_ && period <= last_ ? period : -1;
}

template <class Interface, class Slot>
const Slot* SeriesObject<Interface, Slot>::slotAt(int period) const {
  if (period < 1 || values_.empty() || period < first_ || period > last_) return nullptr;
  return &values_[static_cast<size_t>(period - first_)];
}

template <class Interface, class Slot>
void SeriesObject<Interface, Slot>::dropValues() {
  values_.clear();
  values_.shrink_to_fit();
  first_ = last_ = -1;
}

template <class Interface, class Slot>
void SeriesObject<Interface, Slot>::putValue(int period, Slot value) {
  std::vector<Slot> one;
  one.push_back(std::move(value));
  putRange(period, period, std::move(one));
}

template <class Interface, class Slot>
void SeriesObject<Interface, Slot>::putRange(int first, int last, std::vector<Slot> values) {
  if (first < 1 || last < first || static_cast<int64_t>(values.size()) != int64_t{last} - first + 1) return;
  // A series decoded without its values holds none that could be kept.
  if (values_.empty()) first_ = last_ = -1;
  const bool missingEnd = isMissing(values.front()) || isMissing(values.back());
  if (values_.empty()) {
    values_ = std::move(values);
    first_ = first;
    last_ = last;
  } else {
    const int newFirst = std::min(first_, first);
    const int newLast = std::max(last_, last);
    if (int64_t{newLast} - newFirst + 1 > kMaxPeriods) return;
    if (newFirst != first_ || newLast != last_) {
      std::vector<Slot> grown(static_cast<size_t>(int64_t{newLast} - newFirst + 1), missingSlot());
      for (size_t k = 0; k < values_.size(); ++k)
        grown[static_cast<size_t>(first_ - newFirst) + k] = std::move(values_[k]);
      values_ = std::move(grown);
      first_ = newFirst;
      last_ = newLast;
    }
    for (size_t k = 0; k < values.size(); ++k)
      values_[static_cast<size_t>(first - first_) + k] = std::move(values[k]);
  }
  if (missingEnd) trim();
}

template <class Interface, class Slot>
void SeriesObject<Interface, Slot>::trim() {
  size_t front = 0;
  while (front < values_.size() && isMissing(values_[front])) ++front;
  if (front == values_.size()) {
    dropValues();
    return;
  }
  size_t back = values_.size();
  while (isMissing(values_[back - 1])) --back;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(back), values_.end());
  values_.erase(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(front));
  first_ += static_cast<int>(front);
  last_ = first_ + static_cast<int>(values_.size()) - 1;
}

template <class Interface, class Slot>
CFdbObject* SeriesObject<Interface, Slot>::recordOf() {
  updated_ = now();
  auto* record = CFdbObject::createFdbObject();
  if (record == nullptr) return nullptr;
  record->setMnem(texts_.mnem.c_str());
  RecordHeader& h = record->header;
  h.created = static_cast<int32_t>(created_);
  h.updated = static_cast<int32_t>(updated_);
  h.objectClass = objectClass_;
  h.valueType = valueType_;
  h.version = version_;
  h.frequency = frequency_;
  // Without values held, the record says so rather than claim a range.
  h.firstPeriod = values_.empty() ? -1 : first_;
  h.lastPeriod = values_.empty() ? -1 : last_;
  MetaWriter writer;
  texts_.encode(writer);
  if (price_ != kNoPrice)
    writer.word(tag::kPrice, [this] {
      uint32_t bits;
      std::memcpy(&bits, &price_, 4);
      return bits;
    }());
  writer.byte(tag::kScale, scale_);
  writer.byte(tag::kConvMeth, convMeth_);
  if (lastHist_ != -1) writer.word(tag::kLastHist, static_cast<uint32_t>(lastHist_));
  record->meta = std::move(writer.bytes());
  h.metaSize = sizeOf(record->meta);
  return record;
}

template <>
bool SeriesObject<INumSeries, double>::isMissing(const double& value) {
  return std::isnan(value) || value == kMissingValue;
}

template <>
double SeriesObject<INumSeries, double>::missingSlot() {
  return kMissingValue;
}

template <>
bool SeriesObject<IStrSeries, TextSlot>::isMissing(const TextSlot& value) {
  return !value || *value == kMissingText;
}

template <>
TextSlot SeriesObject<IStrSeries, TextSlot>::missingSlot() {
  return std::string(kMissingText);
}

template class SeriesObject<INumSeries, double>;
template class SeriesObject<IStrSeries, TextSlot>;

// ---------------------------------------------------------------------------
// Numeric series

INumSeries* CNumSeries::createNumSeries(const char* name, short type, short freq) {
  if ((type != kTypeFloat && type != kTypeDouble) || freq < 0 || freq > 255) return nullptr;
  try {
    return new CNumSeries(name, static_cast<uint8_t>(type), static_cast<uint8_t>(freq));
  } catch (...) {
    return nullptr;
  }
}

INumSeries* CNumSeries::createNumSeries(const CFdbObject* record) {
  if (record == nullptr) return nullptr;
  try {
    return new CNumSeries(*record);
  } catch (...) {
    return nullptr;
  }
}

void CNumSeries::delNumSeries(INumSeries*& series) {
  if (series != nullptr) series->Destroy();
  series = nullptr;
}

CNumSeries::CNumSeries(const CFdbObject& record) : SeriesObject(record) {
  const int64_t count = storedCount();
  const uint64_t width = valueType_ == kTypeFloat ? 4 : valueType_ == kTypeDouble ? 8 : 0;
  // Values are taken only when the record carries all of them.
  if (count == 0 || width == 0 || !record.hasValues() ||
      record.values.size() < width * static_cast<uint64_t>(count)) {
    return;
  }
  values_.resize(static_cast<size_t>(count));
  const uint8_t* p = record.values.data();
  for (auto& value : values_) {
    value = width == 4 ? static_cast<double>(floatAt(p)) : doubleAt(p);
    p += width;
  }
}

CFdbObject* CNumSeries::ToObject() {
  try {
    CFdbObject* record = recordOf();
    if (record == nullptr) return nullptr;
    if (valueType_ == kTypeFloat || valueType_ == kTypeDouble) {
      record->values.reserve(values_.size() * (valueType_ == kTypeFloat ? 4 : 8));
      for (double value : values_) {
        if (valueType_ == kTypeFloat) {
          appendFloat(record->values, narrow(value));
        } else {
          appendDouble(record->values, value);
        }
      }
    }
    record->header.dataSize = sizeOf(record->values);
    return record;
  } catch (...) {
    return nullptr;
  }
}

double CNumSeries::getValue(int period) {
  const double* value = slotAt(period);
  return value != nullptr ? *value : kMissingValue;
}

void CNumSeries::setValue(int period, double value) {
  try {
    putValue(period, value);
  } catch (...) {
  }
}

void CNumSeries::setRange(int first, int last, const double* values) {
  if (values == nullptr || first < 1 || last < first || int64_t{last} - first + 1 > kMaxPeriods) return;
  try {
    putRange(first, last, std::vector<double>(values, values + (int64_t{last} - first + 1)));
  } catch (...) {
  }
}

double* CNumSeries::getRange(int first, int last) {
  if (first < 1 || last < first || int64_t{last} - first + 1 > kMaxPeriods) return nullptr;
  const auto count = static_cast<size_t>(int64_t{last} - first + 1);
  auto* out = static_cast<double*>(std::malloc(count * sizeof(double)));
  if (out == nullptr) return nullptr;
  for (size_t k = 0; k < count; ++k) out[k] = getValue(first + static_cast<int>(k));
  return out;
}

// ---------------------------------------------------------------------------
// Text series

IStrSeries* CStrSeries::createStrSeries(const char* name, short freq) {
  if (freq < 0 || freq > 255) return nullptr;
  try {
    return new CStrSeries(name, static_cast<uint8_t>(freq));
  } catch (...) {
    return nullptr;
  }
}

IStrSeries* CStrSeries::createStrSeries(const CFdbObject* record) {
  if (record == nullptr) return nullptr;
  try {
    return new CStrSeries(*record);
  } catch (...) {
    return nullptr;
  }
}

void CStrSeries::delStrSeries(IStrSeries*& series) {
  if (series != nullptr) series->Destroy();
  series = nullptr;
}

CStrSeries::CStrSeries(const CFdbObject& record) : SeriesObject(record) {
  const int64_t count = storedCount();
  if (count == 0 || valueType_ != kTypeText || !record.hasValues()) return;
  // Every entry takes two bytes at least: a record shorter than that has
  // lost some, and then none are taken.
  if (static_cast<uint64_t>(count) * 2 > record.values.size()) return;
  std::vector<TextSlot> read;
  read.reserve(static_cast<size_t>(count));
  size_t position = 0;
  const std::vector<uint8_t>& bytes = record.values;
  for (int64_t k = 0; k < count; ++k) {
    if (position + 2 > bytes.size()) return;
    const auto length = static_cast<int16_t>(bytes[position] | bytes[position + 1] << 8);
    position += 2;
    if (length <= 0) {
      read.emplace_back(std::nullopt);
      continue;
    }
    if (position + static_cast<size_t>(length) > bytes.size()) return;
    read.emplace_back(
        std::string(reinterpret_cast<const char*>(bytes.data() + position), static_cast<size_t>(length)));
    position += static_cast<size_t>(length);
  }
  values_ = std::move(read);
}

CFdbObject* CStrSeries::ToObject() {
  try {
    CFdbObject* record = recordOf();
    if (record == nullptr) return nullptr;
    for (const TextSlot& text : values_) appendText(record->values, text);
    record->header.dataSize = sizeOf(record->values);
    return record;
  } catch (...) {
    return nullptr;
  }
}

char* CStrSeries::getValue(int period) {
  const TextSlot* value = slotAt(period);
  if (value == nullptr) return copyOut(kMissingText);
  return *value ? copyOut(**value) : nullptr;
}

void CStrSeries::setValue(int period, const char* value) {
  if (value != nullptr && std::strlen(value) > kMaxTextLength) return;
  try {
    putValue(period, slotOf(value));
  } catch (...) {
  }
}

void CStrSeries::setRange(int first, int last, const char* const* values) {
  if (values == nullptr || first < 1 || last < first || int64_t{last} - first + 1 > kMaxPeriods) return;
  try {
    std::vector<TextSlot> texts;
    const auto count = static_cast<size_t>(int64_t{last} - first + 1);
    texts.reserve(count);
    for (size_t k = 0; k < count; ++k) {
      if (values[k] != nullptr && std::strlen(values[k]) > kMaxTextLength) return;
      texts.push_back(values[k] != nullptr ? TextSlot(values[k]) : std::nullopt);
    }
    putRange(first, last, std::move(texts));
  } catch (...) {
  }
}

char** CStrSeries::getRange(int first, int last) {
  if (first < 1 || last < first || int64_t{last} - first + 1 > kMaxPeriods) return nullptr;
  const auto count = static_cast<size_t>(int64_t{last} - first + 1);
  auto** out = static_cast<char**>(std::calloc(count, sizeof(char*)));
  if (out == nullptr) return nullptr;
  for (size_t k = 0; k < count; ++k) {
    const int period = first + static_cast<int>(k);
    const TextSlot* value = slotAt(period);
    const bool wanted = value == nullptr || value->has_value();
    out[k] = getValue(period);
    if (wanted && out[k] == nullptr) {
      for (size_t j = 0; j < k; ++j) std::free(out[j]);
      std::free(out);
      return nullptr;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Text scalars

CStrScalar::CStrScalar(const char* name) : created_(now()), updated_(created_) { setText(texts_.mnem, name); }

CStrScalar::CStrScalar(const CFdbObject& record)
    : created_(record.header.created),
      updated_(record.header.updated),
      objectClass_(record.header.objectClass),
      valueType_(record.header.valueType),
      version_(record.header.version) {
  texts_.mnem = record.name();
  MetaReader reader(bytesOf(record.meta));
  for (MetaField field; reader.next(field);) texts_.take(field);
  if (!record.hasValues() || record.values.size() < 2) return;
  const auto length = static_cast<int16_t>(record.values[0] | record.values[1] << 8);
  if (length <= 0 || static_cast<size_t>(length) + 2 > record.values.size()) return;
  value_ = std::string(reinterpret_cast<const char*>(record.values.data() + 2), static_cast<size_t>(length));
}

IStrScalar* CStrScalar::createStrScalar(const char* name) {
  try {
    return new CStrScalar(name);
  } catch (...) {
    return nullptr;
  }
}

IStrScalar* CStrScalar::createStrScalar(const CFdbObject* record) {
  if (record == nullptr) return nullptr;
  try {
    return new CStrScalar(*record);
  } catch (...) {
    return nullptr;
  }
}

void CStrScalar::delStrScalar(IStrScalar*& scalar) {
  if (scalar != nullptr) scalar->Destroy();
  scalar = nullptr;
}

CFdbObject* CStrScalar::ToObject() {
  try {
    updated_ = now();
    auto* record = CFdbObject::createFdbObject();
    if (record == nullptr) return nullptr;
    record->setMnem(texts_.mnem.c_str());
    RecordHeader& h = record->header;
    h.created = static_cast<int32_t>(created_);
    h.updated = static_cast<int32_t>(updated_);
    h.objectClass = objectClass_;
    h.valueType = valueType_;
    h.version = version_;
    h.frequency = 0;
    h.firstPeriod = 0;
    h.lastPeriod = 0;
    MetaWriter writer;
    texts_.encode(writer);
    record->meta = std::move(writer.bytes());
    h.metaSize = sizeOf(record->meta);
    if (value_ && !value_->empty() && *value_ != kMissingText) appendText(record->values, value_);
    h.dataSize = sizeOf(record->values);
    return record;
  } catch (...) {
    return nullptr;
  }
}

char* CStrScalar::getValue() { return copyOut(value_ ? *value_ : std::string(kMissingText)); }

void CStrScalar::setValue(const char* value) {
  if (value != nullptr && std::strlen(value) > kMaxTextLength) return;
  try {
    value_ = slotOf(value);
  } catch (...) {
  }
}

}  // namespace tamrix::serstore
