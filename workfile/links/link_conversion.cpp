#include "workfile/links/link_conversion.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>
#include <typeinfo>

#include "data/series/alpha_cell_target.h"
#include "data/series/link_spec.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "tabulation/conversion_methods.h"
#include "tabulation/frequency_conversion.h"
#include "tabulation/match_merge.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/page_periods_of_page.h"

namespace tamrix {
namespace {

constexpr int32_t kHighToLowBits = 0x0F;
constexpr int32_t kLowToHighBits = 0x0F00;
constexpr int32_t kNABit = 0x80;
constexpr int32_t kFirstMethod = 3;
constexpr int32_t kLastMethod = 4;

}  // namespace

int16_t ConversionMethods::code() const {
  // The first and last of a period come back from the letters F and L alone.
  const int32_t up = lowToHigh == kExpandFirstOfPeriod || lowToHigh == kExpandLastOfPeriod ? 0 : lowToHigh;
  return static_cast<int16_t>((highToLow & kHighToLowBits) | (up & kLowToHighBits) | (propagateNA ? kNABit : 0));
}

namespace {

// The first level that names a high-to-low method, which gives it with its
// NA flag: the code, the series' own code, else the global default.
int32_t highToLowLevel(int16_t seriesCode, int16_t code, int32_t global) {
  if ((code & kHighToLowBits) != 0) return code;
  if ((seriesCode & kHighToLowBits) != 0) return seriesCode;
  return global;
}

int32_t highToLowMethodOfLevel(int32_t level) {
  return (level & kHighToLowBits) != 0 ? level & kHighToLowBits : 1;
}

}  // namespace

ConversionMethods resolveFrequencyConversion(int16_t seriesCode, int16_t code) {
  const int32_t global = globalSettings().frequencyConversion;
  ConversionMethods m;
  const int32_t level = highToLowLevel(seriesCode, code, global);
  m.highToLow = highToLowMethodOfLevel(level);
  m.propagateNA = ((level | code) & kNABit) != 0;
  int32_t up = code & kLowToHighBits;
  // The method given names the first or the last for both directions.
  if (up == 0 && (code & kHighToLowBits) == kFirstMethod) up = kExpandFirstOfPeriod;
  if (up == 0 && (code & kHighToLowBits) == kLastMethod) up = kExpandLastOfPeriod;
  if (up == 0) up = seriesCode & kLowToHighBits;
  if (up == 0) up = global & kLowToHighBits;
  m.lowToHigh = up != 0 ? up : 256;
  return m;
}

ConversionMethods resolveFrequencyConversion(const series* s, int16_t code) {
  return resolveFrequencyConversion(s != nullptr ? s->conversionCode() : int16_t{0}, code);
}

void resolveFrequencyConversion(const series* s, int16_t code, int32_t& highToLow, bool& propagateNA,
                                int32_t& lowToHigh) {
  const ConversionMethods m = resolveFrequencyConversion(s, code);
  highToLow = m.highToLow;
  propagateNA = m.propagateNA;
  lowToHigh = m.lowToHigh;
}

namespace {

// The methods convertSeriesForLink converts the source by.
ConversionMethods linkConversionMethods(const series& source, int16_t code, bool resolve) {
  if (resolve) return resolveFrequencyConversion(&source, code);
  ConversionMethods methods;
  methods.highToLow = code & kHighToLowBits;
  methods.propagateNA = (code & kNABit) != 0;
  methods.lowToHigh = code & kLowToHighBits;
  return methods;
}

// The high-to-low method of linkConversionMethods alone: the global default
// is read only when neither code names one.
int32_t linkHighToLowMethod(const series& source, int16_t code, bool resolve) {
  if (!resolve) return code & kHighToLowBits;
  const int16_t own = source.conversionCode();
  const bool named = ((code | own) & kHighToLowBits) != 0;
  return highToLowMethodOfLevel(highToLowLevel(own, code, named ? 0 : globalSettings().frequencyConversion));
}

// The periods of a workfile page as WorkfilePagePeriods gives them without
// identifier dates: its calendar and its number of observations, none
// without a range. Two pages of equal periods are alike to a conversion.
struct PagePeriodsKey {
  const FrequencyCalendar* calendar = nullptr;
  int32_t count = 0;

  explicit PagePeriodsKey(const workfile& page)
      : calendar(page.pageCalendar()), count(WorkfilePagePeriods::obsCountOf(page)) {}
};

// Whether copiesValuesAcross copies between the two pages' periods under the
// contraction. Its answer depends on those periods and the contraction
// alone, not on where the pages are: it is asked again only when one of the
// three differs from the thread's last question (its calendars kept as
// they were then), so that the series of one fetch, which mostly go between
// pages of the same periods, ask once.
bool pagesCopyValuesAcross(const workfile& sourcePage, const workfile& destinationPage, int32_t contraction) {
  struct PeriodsAsked {
    bool ranged = false;
    FrequencyCalendar calendar;
    int32_t count = 0;

    // A calendar's fields are its bytes, without padding: equal calendars
    // have equal bytes, compared at once.
    bool isOf(const PagePeriodsKey& key) const {
      static_assert(std::has_unique_object_representations_v<FrequencyCalendar>);
      return (key.calendar != nullptr) == ranged && key.count == count &&
             (key.calendar == nullptr || std::memcmp(key.calendar, &calendar, sizeof calendar) == 0);
    }
    void take(const PagePeriodsKey& key) {
      ranged = key.calendar != nullptr;
      calendar = ranged ? *key.calendar : FrequencyCalendar();
      count = key.count;
    }
  };
  struct Asked {
    bool held = false;
    PeriodsAsked source;
    PeriodsAsked destination;
    int32_t contraction = 0;
    bool copies = false;
  };
  thread_local Asked last;
  const PagePeriodsKey source(sourcePage);
  const PagePeriodsKey destination(destinationPage);
  if (last.held && last.contraction == contraction && last.source.isOf(source) &&
      last.destination.isOf(destination))
    return last.copies;
  last.copies =
      copiesValuesAcross(WorkfilePagePeriods(sourcePage), WorkfilePagePeriods(destinationPage), contraction);
  last.source.take(source);
  last.destination.take(destination);
  last.contraction = contraction;
  last.held = true;
  return last.copies;
}

}  // namespace

bool conversionKeepsValues(const workfile& sourcePage, const workfile& destinationPage, const series& source,
                           int16_t code, bool resolve) {
  // A numeric series of that exact type is no link, without a cast.
  if (threadErrorPending() || source.valueKind() == typecode::kAlpha || source.elements() == nullptr ||
      (typeid(source) != typeid(series) && dynamic_cast<const seriesLink*>(&source) != nullptr))
    return false;
  const int32_t contraction =
      contractionOfHighToLowMethod(linkHighToLowMethod(source, code, resolve) & kConversionHighToLowBits);
  if (contraction < 0 || source.obsCount() != std::max(sourcePage.obsCount(), 0) ||
      source.obsCount() != destinationPage.obsCount())
    return false;
  return pagesCopyValuesAcross(sourcePage, destinationPage, contraction);
}

bool convertSeriesForLink(const workfile& sourcePage, const workfile& destinationPage, series& source,
                          series& target, int16_t code, bool resolve, double quantile) {
  if (threadErrorPending()) return false;
  const ConversionMethods methods = linkConversionMethods(source, code, resolve);
  const int32_t contraction = contractionOfConversion(methods.code());
  if (contraction < 0) return false;
  (void)source.hold();
  // A link's values are those of the series it holds them in.
  const series* values = &source;
  // A link reports the link type; only then is the class asked.
  if (const auto* link =
          source.typeCode() == typecode::kLink ? dynamic_cast<const seriesLink*>(&source) : nullptr)
    if (link->materializedSeries() != nullptr) values = link->materializedSeries();
  const auto* alpha =
      values->valueKind() == typecode::kAlpha ? dynamic_cast<const seriesAlpha*>(values) : nullptr;
  const int32_t sourceCount = std::max(sourcePage.obsCount(), 0);
  const SeriesData data =
      alpha != nullptr ? SeriesData{{}, alpha->cellVector(), source.name()}
                       : SeriesData{std::span<const double>(
                                        source.elements(),
                                        static_cast<size_t>(source.elements() != nullptr ? sourceCount : 0)),
                                    {},
                                    source.name()};
  const WorkfilePagePeriods from(sourcePage);
  const WorkfilePagePeriods to(destinationPage);
  bool touched = false;
  bool ok = false;
  // A numeric series is no alpha series (those report the alpha or link type).
  if (auto* alphaTarget =
          target.typeCode() == typecode::kSeries ? nullptr : dynamic_cast<seriesAlpha*>(&target)) {
    ok = withAlphaCellTarget(*alphaTarget, [&](TextCellTarget& cells) {
      return convertFrequency(SeriesTarget{{}, &cells}, from, to, data, contraction, methods.propagateNA,
                              quantile, methods.lowToHigh, false, touched);
    });
  } else {
    const std::span<double> out(target.elements(), static_cast<size_t>(std::max(target.obsCount(), 0)));
    std::fill(out.begin(), out.end(), NA);
    ok = convertFrequency(SeriesTarget{out, nullptr}, from, to, data, contraction, methods.propagateNA, quantile,
                          methods.lowToHigh, false, touched);
  }
  (void)source.release();
  if (!ok && !threadErrorPending()) threadErrorSet(errorcode::kInternal);
  return ok && !threadErrorPending();
}

}  // namespace tamrix
