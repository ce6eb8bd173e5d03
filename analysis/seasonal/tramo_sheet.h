#pragma once
// The data and rules of the "TRAMO/SEATS Options" sheet, apart from its
// widgets: the transfer record the pages edit, the list entries of user
// regressors and outliers as texts, the controls each choice enables, and
// the checks after OK. The windows (ui/) call these; tests call them
// without a window system.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class txTramoSeatsOptions;
class vsample;

namespace ui {
class NativeWindow;
}

// Control ids of the three pages and the two child dialogs.
namespace tramoctl {
inline constexpr int32_t kBaseName = 3099;
inline constexpr int32_t kTransformation = 3101;
inline constexpr int32_t kArimaSearch = 3102;
inline constexpr int32_t kOutlierDetection = 3104;
inline constexpr int32_t kEaster = 3105;
inline constexpr int32_t kTradingDay = 3106;
inline constexpr int32_t kAr = 3107;
inline constexpr int32_t kMa = 3108;
inline constexpr int32_t kD = 3109;
inline constexpr int32_t kSar = 3110;
inline constexpr int32_t kSma = 3111;
inline constexpr int32_t kSd = 3112;
inline constexpr int32_t kHorizon = 3113;
inline constexpr int32_t kRunSeats = 3114;
inline constexpr int32_t kFirstOutput = 3115;  // through 3122
inline constexpr int32_t kTradingDayTest = 3127;
inline constexpr int32_t kExogAdd = 3128;
inline constexpr int32_t kExogEdit = 3129;
inline constexpr int32_t kExogRemove = 3130;
inline constexpr int32_t kExogList = 3131;
inline constexpr int32_t kExogName = 3132;
inline constexpr int32_t kExogHoliday = 3133;
inline constexpr int32_t kExogEffect = 3134;
inline constexpr int32_t kExogEffectLabel = 3135;
inline constexpr int32_t kOutlierAdd = 3136;
inline constexpr int32_t kOutlierEdit = 3137;
inline constexpr int32_t kOutlierRemove = 3138;
inline constexpr int32_t kOutlierList = 3139;
inline constexpr int32_t kOutlierEffect = 3140;
inline constexpr int32_t kOutlierEffectLabel = 3141;
inline constexpr int32_t kOutlierAo = 3142;
inline constexpr int32_t kOutlierIo = 3143;
inline constexpr int32_t kOutlierTc = 3144;
inline constexpr int32_t kOutlierLs = 3145;
inline constexpr int32_t kOutlierYear = 3146;
inline constexpr int32_t kOutlierPeriod = 3147;
inline constexpr int32_t kOutlierPeriodLabel = 3148;
inline constexpr int32_t kOutlierGroup = 3149;
inline constexpr int32_t kHolidayFlag = 3150;
inline constexpr int32_t kHolidaySeries = 3151;
}  // namespace tramoctl

// The sheet's fixed record, cleared before each showing. Texts are
// NUL-terminated within their fields.
struct TramoSeatsTransfer {
  char baseName[20];
  int32_t outputs[8];
  int32_t runSeats;
  char horizon[8];
  char orders[6][8];  // AR, MA, D, SAR, SMA, SD
  int32_t tradingDayTest;
  int32_t holidayFlag;
  char holidaySeries[24];
  int32_t transformation;
  int32_t arimaSearch;
  int32_t outlierDetection;
  int32_t easterEffect;
  int32_t tradingDayEffect;
};
static_assert(sizeof(TramoSeatsTransfer) == 164, "the sheet's record keeps its layout");

// The order of TramoSeatsTransfer::orders.
enum TramoOrder : int32_t { kOrderAr = 0, kOrderMa, kOrderD, kOrderSar, kOrderSma, kOrderSd };

struct TramoExogEntry {
  std::string name;
  int32_t holiday = 0;
  int32_t effect = 0;  // index in the effect list
};

struct TramoOutlierEntry {
  int32_t io = 0;
  int32_t ao = 1;
  int32_t ls = 0;
  int32_t tc = 0;
  int32_t yearIndex = 0;    // 0 for the sample's first year
  int32_t periodIndex = 0;  // 0 for period 1
  int32_t effect = 0;
};

// The current sample as the outlier page sees it (period 1 throughout for
// annual samples).
struct TramoSampleSpan {
  int32_t periodsPerYear = 1;
  int32_t firstYear = 0;
  int32_t firstPeriod = 1;
  int32_t lastYear = 0;
  int32_t lastPeriod = 1;
  bool isAnnual() const { return periodsPerYear < 2; }
};
TramoSampleSpan tramoSampleSpan(const vsample& sample);

// The effect list of both dialogs: the text shown and the entry's word.
inline constexpr int32_t kTramoEffectCount = 6;
std::string_view tramoEffectText(int32_t index);
std::string_view tramoEffectWord(int32_t index);
// The index of an effect word; -1 for another word.
int32_t tramoEffectIndex(std::string_view word);

// Regressor entries: "X1(regeff=trd)", "H(holiday, regeff=add)".
std::string exogEntryText(const TramoExogEntry& entry);
// Reads an entry back; false with error 500 for an unknown effect word.
[[nodiscard]] bool readExogEntry(std::string_view text, TramoExogEntry& entry);

// Outlier dates keep the period in two decimals ("2000.05", "2000.10"), so
// that October and January stay apart; an annual date is the year alone.
std::string outlierDateText(int32_t year, int32_t period, bool annual);
std::string outlierEntryText(const TramoOutlierEntry& entry, const TramoSampleSpan& span);
// Reads an entry back; false with error 500 for an unknown type or effect.
[[nodiscard]] bool readOutlierEntry(std::string_view text, const TramoSampleSpan& span,
                                    TramoOutlierEntry& entry);
// The dialog's check after OK: error 1117 when the date lies outside the sample.
[[nodiscard]] bool checkOutlierDate(const TramoOutlierEntry& entry, const TramoSampleSpan& span);
// The observation of an entry's date in the page's calendar; error 39 (and
// 0) when it names no date there.
int32_t outlierEntryObservation(std::string_view date, const vsample& calendar);

// Enabling rules.
// The order edits that the ARIMA search choice enables, in the record's order.
std::array<bool, 6> tramoOrderEditsEnabled(int32_t arimaSearch);
struct TramoExogControls {
  bool test = false;         // 3127
  bool holidayFlag = false;  // 3150
  bool holidayName = false;  // 3151
};
TramoExogControls tramoExogControls(int32_t tradingDayEffect, bool holidayTicked);
// The group, list and buttons of user outliers.
inline bool tramoUserOutliersEnabled(int32_t detection) { return detection == 0; }

// The list commands: an entry equal to one in the list is dropped; Add
// appends, Edit replaces the selected row. The selection stays when it is
// still a row, else it goes to row 0. True when the list changed.
bool tramoListPut(std::vector<std::string>& list, int32_t& selected, const std::string& entry, bool replace);
bool tramoListRemove(std::vector<std::string>& list, int32_t& selected);

// The dialogs' checks after OK: a regressor must name a series or group of
// the active page (error 1158 naming it).
[[nodiscard]] bool checkExogName(std::string_view name);

// Shows the sheet over the record and the options' lists; true on OK. The
// window library installs it; without one (or without a user) the sheet
// cannot be shown.
using TramoSheetRunner = bool (*)(const ui::NativeWindow* owner, TramoSeatsTransfer& transfer,
                                  txTramoSeatsOptions& options, const TramoSampleSpan& span);
TramoSheetRunner installTramoSheetRunner(TramoSheetRunner runner);
TramoSheetRunner tramoSheetRunner();

}  // namespace tamrix
