#include "runtime/dbl_array.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

dblArray::dblArray(int32_t n) { (void)constructSized(n); }

bool dblArray::constructSized(int32_t n) {
  assert(n >= 0 && "negative length");
  columnCached_ = false;
  if (n <= 0) {
    releaseBlock();
    return true;
  }
  return allocateZeroed(static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(double))) != nullptr;
}

bool dblArray::resize(int32_t n) { return constructSized(n); }

void dblArray::fill(double value) {
  if (threadErrorPending() || elementCount() == 0) return;
  std::fill_n(values(), elementCount(), value);
}

std::unique_ptr<dblArray> dblArray::clone() const {
  if (threadErrorPending()) return nullptr;
  auto copy = std::make_unique<dblArray>(elementCount());
  if (threadErrorPending()) return nullptr;
  if (elementCount() > 0) {
    std::memcpy(copy->values(), values(), static_cast<size_t>(elementCount()) * sizeof(double));
  }
  return copy;
}

void dblArray::encodeNA(std::span<double> out) const { encodeNAForRecord(elements(), out); }

void dblArray::decodeNA() { decodeNAFromRecord(elements()); }

double* const* dblArray::columnPointers(int32_t rowOffset) {
  if (rowOffset == 0 && columnCached_) return &columnPointer_;
  return buildColumnPointers(rowOffset);
}

double* const* dblArray::buildColumnPointers(int32_t rowOffset) {
  columnPointer_ = values() == nullptr ? nullptr : values() + rowOffset;
  columnCached_ = rowOffset == 0;
  return &columnPointer_;
}

double* dblArray::elementAddress(int32_t column, int32_t row) const {
  const int32_t index = column > 0 ? column : row;
  if (index < 0 || index >= elementCount()) return nullptr;
  return values() + index;
}

void encodeNAForRecord(std::span<const double> values, std::span<double> out) {
  assert(out.size() >= values.size() && "record buffer too small");
  // A genuine value at the marker is written as the next double away from
  // zero, so that saving never turns data into NA.
  const double nextToMarker = std::nextafter(kRecordNA, 1.0);
  const auto encoded = [nextToMarker](double x) { return isNA(x) ? kRecordNA : x == kRecordNA ? nextToMarker : x; };
  const double* x = values.data();
  double* y = out.data();
  const size_t n = values.size();
  size_t i = 0;
#if defined(__SSE2__)
  // NA (not finite) and the marker are rare: eight values are tested at a
  // time, two to a register, and copied as they are when each is a finite
  // number other than the marker.
  const __m128d marker = _mm_set1_pd(kRecordNA);
  const __m128d largest = _mm_set1_pd(std::numeric_limits<double>::max());
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  for (; i + 8 <= n; i += 8) {
    __m128d pairs[4];
    int plain = 3;
    for (size_t k = 0; k < 4; ++k) {
      pairs[k] = _mm_loadu_pd(x + i + 2 * k);
      const __m128d finite = _mm_cmple_pd(_mm_and_pd(pairs[k], magnitude), largest);
      plain &= _mm_movemask_pd(_mm_and_pd(finite, _mm_cmpneq_pd(pairs[k], marker)));
    }
    if (plain == 3) {
      for (size_t k = 0; k < 4; ++k) _mm_storeu_pd(y + i + 2 * k, pairs[k]);
      continue;
    }
    for (size_t k = i; k < i + 8; ++k) y[k] = encoded(x[k]);
  }
#endif
  for (; i < n; ++i) y[i] = encoded(x[i]);
}

void decodeNAFromRecord(std::span<double> values) { decodeNAFromRecord(values.data(), values); }

void decodeNAFromRecord(const void* from, std::span<double> values) {
  double* x = values.data();
  const size_t n = values.size();
  const auto* source = static_cast<const unsigned char*>(from);
#if defined(__SSE2__)
  // The marker is rare: values are copied and compared with it two to a
  // register, and only a group that holds it is gone through again. The
  // last group (or, below eight values, the last pair) overlaps the ones
  // before it rather than leaving values one at a time: a value compared
  // twice is only found twice, and one copied twice is copied as it was
  // decoded (a value that was the marker is NA then).
  const __m128d marker = _mm_set1_pd(kRecordNA);
  const auto pairAt = [source](size_t at) {
    return _mm_castsi128_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 8 * at)));
  };
  const auto decodeGroup = [x](size_t first) {
    for (size_t k = first; k < first + 8; ++k) {
      if (x[k] == kRecordNA) x[k] = NA;
    }
  };
  if (n >= 8) {
    const auto copyGroup = [&](size_t at) {
      const __m128d a = pairAt(at);
      const __m128d b = pairAt(at + 2);
      const __m128d c = pairAt(at + 4);
      const __m128d d = pairAt(at + 6);
      _mm_storeu_pd(x + at, a);
      _mm_storeu_pd(x + at + 2, b);
      _mm_storeu_pd(x + at + 4, c);
      _mm_storeu_pd(x + at + 6, d);
      const __m128d hits = _mm_or_pd(_mm_or_pd(_mm_cmpeq_pd(a, marker), _mm_cmpeq_pd(b, marker)),
                                     _mm_or_pd(_mm_cmpeq_pd(c, marker), _mm_cmpeq_pd(d, marker)));
      if (_mm_movemask_pd(hits) != 0) decodeGroup(at);
    };
    size_t i = 0;
    for (; i + 8 <= n; i += 8) copyGroup(i);
    if (i < n) copyGroup(n - 8);
    return;
  }
#endif
  // Fewer values (or no vectors) are copied first and looked at in place.
  if (source != reinterpret_cast<const unsigned char*>(x) && n > 0) std::memcpy(x, source, n * sizeof(double));
#if defined(__SSE2__)
  if (n >= 2) {
    const auto pairHits = [&marker](const double* at) { return _mm_cmpeq_pd(_mm_loadu_pd(at), marker); };
    __m128d hit = _mm_setzero_pd();
    size_t i = 0;
    for (; i + 2 <= n; i += 2) hit = _mm_or_pd(hit, pairHits(x + i));
    if (i < n) hit = _mm_or_pd(hit, pairHits(x + n - 2));
    if (_mm_movemask_pd(hit) == 0) return;
  }
#endif
  for (size_t i = 0; i < n; ++i) {
    if (x[i] == kRecordNA) x[i] = NA;
  }
}

void dblArray::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  std::vector<double> stored(static_cast<size_t>(elementCount()));
  encodeNA(stored);
  std::vector<uint8_t> bytes(stored.size() * sizeof(double));
  for (size_t i = 0; i < stored.size(); ++i) {
    const auto bits = std::bit_cast<uint64_t>(stored[i]);
    for (size_t k = 0; k < 8; ++k) bytes[8 * i + k] = static_cast<uint8_t>(bits >> (8 * k));
  }
  diskBuffer record(file, recordtype::kNumberArray, 0);
  (void)record.finish(ref, bytes.data(), static_cast<int32_t>(bytes.size()));
}

dblArray* dblArray::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return nullptr;
  const ObjRef& ref = record.reference();
  if (ref.size < 0 || ref.size % 8 != 0 || ref.trailingSize != ref.size) {
    threadErrorSet(errorcode::kDamagedRecord);
    return nullptr;
  }
  workIOFile& file = record.file();
  if (!file.holds(ref.position, ref.size)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return nullptr;
  }
  auto array = std::make_unique<dblArray>(ref.size / 8);
  if (threadErrorPending()) return nullptr;
  std::vector<uint8_t> bytes(static_cast<size_t>(ref.size));
  if (!bytes.empty() && !file.readAt(ref.position, ref.size, bytes.data())) return nullptr;
  const bool big = file.isBigEndian();
  const std::span<double> values = array->elements();
  for (size_t i = 0; i < values.size(); ++i) {
    uint64_t bits = 0;
    for (size_t k = 0; k < 8; ++k) bits |= uint64_t{bytes[8 * i + (big ? 7 - k : k)]} << (8 * k);
    values[i] = std::bit_cast<double>(bits);
  }
  array->decodeNA();
  return array.release();
}

}  // namespace tamrix
