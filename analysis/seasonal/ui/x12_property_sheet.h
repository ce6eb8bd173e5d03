#pragma once
// The "X12 Options" sheet: five pages over the sheet's record (seasonal
// adjustment, ARIMA, trading day and holidays, outliers, diagnostics) and
// the dialog that edits one outlier date. The outlier page edits the two
// outlier lists of the options record in place, so a change to them stays
// even when the sheet is cancelled.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/seasonal/tramo_sheet.h"
#include "analysis/seasonal/x12_sheet_data.h"
#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/property_sheet.h"

namespace tamrix {

class X12Options;

// The controls of the pages and the date dialog, by id.
namespace x12ctl {
// "X12_X11"
inline constexpr int32_t kMultiplicative = 1964, kAdditive = 1965, kPseudoAdditive = 1966,
                         kLogAdditive = 1967;
inline constexpr int32_t kSeasonalFilter = 2011;
inline constexpr int32_t kTrendAuto = 2023, kTrendFixed = 2024, kTrendLength = 1982;
inline constexpr int32_t kBaseName = 1960;
inline constexpr int32_t kSaveD11 = 2065, kSaveD10 = 2012, kSaveD12 = 2013, kSaveD13 = 2014, kSaveD16 = 2066,
                         kSaveD18 = 2063;
// "X12_RegARIMA"
inline constexpr int32_t kTransformNone = 1979, kTransformAuto = 1981, kTransformLogit = 1980,
                         kTransformPower = 2021, kPower = 2022;
inline constexpr int32_t kConstant = 2025, kSeasonalDummies = 2026;
inline constexpr int32_t kArimaNone = 2006, kArimaInline = 2007, kArimaFile = 2028;
inline constexpr int32_t kInlineGroup = 2018, kInlineModel = 1978;
inline constexpr int32_t kFileGroup = 2019, kFileLabel = 2020, kModelFile = 1962, kBrowse = 2015;
inline constexpr int32_t kSelectBest = 2010, kOutOfSample = 2029, kModelSample = 2064;
// "X12_Trade"
inline constexpr int32_t kCalendarNone = 2031, kCalendarX11 = 2032, kCalendarArima = 2033, kAicTest = 2034;
inline constexpr int32_t kTradingGroup = 2043, kTradingNone = 2054, kTradingFlow = 2035,
                         kTradingOneCoef = 2036, kTradingStock = 2037, kStockDay = 2038,
                         kStockDayLabel = 2045;
inline constexpr int32_t kHolidayGroup = 2044, kEaster = 2039, kLabor = 2040, kThanks = 2041,
                         kStatCanEaster = 2042;
inline constexpr int32_t kEasterWindow = 2046, kLaborWindow = 2047, kThanksWindow = 2048,
                         kStatCanEasterWindow = 2049;
inline constexpr int32_t kEasterLabel = 2050, kLaborLabel = 2051, kThanksLabel = 2052,
                         kStatCanEasterLabel = 2053;
// "X12_Outlier"
inline constexpr int32_t kArimaOutliers = 2059, kArimaAdd = 2060, kArimaEdit = 2061, kArimaRemove = 2062;
inline constexpr int32_t kX11Outliers = 2055, kX11Add = 2056, kX11Edit = 2057, kX11Remove = 2058;
// "X12_DIAG"
inline constexpr int32_t kStabilityNone = 2030, kSlidingSpans = 2005, kHistory = 2003;
inline constexpr int32_t kResidualChecks = 2001, kOutlierDetection = 2004, kSpectra = 3030;
// "X12_OutlierDate"
inline constexpr int32_t kTypeAdditive = 3000, kTypeLevelShift = 3001, kTypeTemporary = 3002,
                         kTypeRamp = 3003;
inline constexpr int32_t kFirstYear = 3004, kSecondYear = 3005, kFirstPeriod = 3006, kSecondPeriod = 3007;
inline constexpr int32_t kFirstYearLabel = 3008, kFirstPeriodLabel = 3009, kSecondYearLabel = 3010,
                         kSecondPeriodLabel = 3011;
}  // namespace x12ctl

// The sheet itself: captioned "X12 Options", without Apply.
class X12PropertySheet final : public gui::TabSheet {
 public:
  explicit X12PropertySheet(QWidget* owner);
};

// Page "X12_X11": mode, filters, base name and the tables to save.
class X12X11OptPage final : public gui::PropertyPage {
 public:
  explicit X12X11OptPage(X12SheetData& data);
  bool exchangeData(bool save) override;

 private:
  X12SheetData& data_;
};

// Page "X12_RegARIMA": transform, regressors and the ARIMA model's source.
class X12regARIMAOptPage final : public gui::PropertyPage {
 public:
  explicit X12regARIMAOptPage(X12SheetData& data);
  bool exchangeData(bool save) override;

 protected:
  void onCommand(int32_t id) override;

 private:
  void applySourceLayout(int32_t source);
  void browse();

  X12SheetData& data_;
};

// Page "X12_Trade": where the calendar regressors go, the trading-day
// regressor and the holidays with their windows.
class X12TradeHolidayOptPage final : public gui::PropertyPage {
 public:
  X12TradeHolidayOptPage(X12SheetData& data, int32_t periodsPerYear);
  bool exchangeData(bool save) override;

 private:
  bool monthly() const { return periodsPerYear_ == 12; }
  void applyNone();
  void applyEnabled();
  void flipWindow(size_t holiday);

  X12SheetData& data_;
  int32_t periodsPerYear_;
  // The stock-day list stays disabled while set.
  bool stockListOff_;
  // Easter, Labor Day, Thanksgiving, Statistics Canada Easter.
  bool windowOn_[4];
  // The controls are being filled: the adjustment buttons' rules wait.
  bool loading_ = false;
};

// Page "X12_Outlier": the two outlier lists of the options record.
class X12OutlierOptPage final : public gui::PropertyPage {
 public:
  X12OutlierOptPage(X12Options& options, const TramoSampleSpan& span);
  bool exchangeData(bool save) override;

 protected:
  void onCommand(int32_t id) override;

 private:
  struct OutlierList {
    std::vector<std::string>* entries;
    int32_t listId;
    int32_t selected = 0;
    bool x11Step;
  };
  void refresh(OutlierList& list);
  void edit(OutlierList& list, bool replace);
  void remove(OutlierList& list);

  TramoSampleSpan span_;
  OutlierList arima_;
  OutlierList x11_;
};

// Page "X12_DIAG": stability and other diagnostics.
class X12DiagnosticsOptPage final : public gui::PropertyPage {
 public:
  explicit X12DiagnosticsOptPage(X12SheetData& data);
  bool exchangeData(bool save) override;

 private:
  X12SheetData& data_;
};

// Dialog "X12_OutlierDate": one outlier's type and dates on the sample's
// calendar. In the X11 step only additive outliers are offered.
class X12OutlierDateDialog final : public gui::DialogWindow {
 public:
  X12OutlierDateDialog(QWidget* owner, X12OutlierDate& date, bool x11Step, const TramoSampleSpan& span);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  void applyLayout(bool twoDates);

  X12OutlierDate& date_;
  bool x11Step_;
  TramoSampleSpan span_;
};

// Runs the date dialog until its dates pass (errors 1117 and 1118 are shown
// and the dialog opens again as the user left it); false on Cancel.
bool runX12OutlierDateDialog(QWidget* owner, X12OutlierDate& date, bool x11Step, const TramoSampleSpan& span);

// Builds the sheet and its five pages and runs it modally; true on OK.
bool showX12OptionsSheet(const ui::NativeWindow* owner, X12SheetData& data, X12Options& options,
                         const TramoSampleSpan& span);

// Makes the X12 procedure's sheet requests show this sheet.
void installX12PropertySheet();

}  // namespace tamrix
