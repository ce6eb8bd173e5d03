#pragma once
// The "TRAMO/SEATS Options" sheet: three pages over the sheet's transfer
// record (run and model, regressors, outliers) and the two dialogs that edit
// one regressor or outlier entry. The rules behind the controls live in
// analysis/seasonal/tramo_sheet.h; these classes only move values between
// the widgets and the records and apply those rules as the user clicks.
// The regressor and outlier lists are those of the options record and are
// edited in place, so a change to them stays even when the sheet is
// cancelled.

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/seasonal/tramo_sheet.h"
#include "analysis/seasonal/ui/tramo_entry_dialogs.h"
#include "gui/dialogs/property_sheet.h"

namespace tamrix {

class txTramoSeatsOptions;

namespace ui {
class NativeWindow;
}

// The sheet itself: captioned "TRAMO/SEATS Options", without Apply.
class TramoPropertySheet final : public gui::TabSheet {
 public:
  explicit TramoPropertySheet(QWidget* owner);
};

// Page "Tramo_Main": run mode, forecast horizon, transformation, ARIMA
// orders and the series to save.
class TramoSeatsPage final : public gui::PropertyPage {
 public:
  TramoSeatsPage(TramoSeatsTransfer& transfer, TramoSheetState& state);
  bool exchangeData(bool save) override;

 private:
  void applyEnabling();

  TramoSeatsTransfer& transfer_;
  TramoSheetState& state_;
};

// Page "Tramo_Exog": user regressors, trading day, Easter and the holiday
// series.
class TramoUsrExogPage final : public gui::PropertyPage {
 public:
  TramoUsrExogPage(TramoSeatsTransfer& transfer, txTramoSeatsOptions& options, TramoSheetState& state);
  bool exchangeData(bool save) override;

 protected:
  void onCommand(int32_t id) override;

 private:
  void applyEnabling();
  void showList();
  void editEntry(bool replace);

  TramoSeatsTransfer& transfer_;
  txTramoSeatsOptions& options_;
  TramoSheetState& state_;
  int32_t selected_ = 0;
};

// Page "Tramo_Outlier": outlier detection and user outliers.
class TramoOutlierPage final : public gui::PropertyPage {
 public:
  TramoOutlierPage(TramoSeatsTransfer& transfer, txTramoSeatsOptions& options, TramoSheetState& state,
                   const TramoSampleSpan& span);
  bool exchangeData(bool save) override;

 protected:
  void onCommand(int32_t id) override;

 private:
  void applyEnabling();
  void showList();
  void editEntry(bool replace);

  TramoSeatsTransfer& transfer_;
  txTramoSeatsOptions& options_;
  TramoSheetState& state_;
  TramoSampleSpan span_;
  int32_t selected_ = 0;
};

// Builds the sheet and its three pages over the record and runs it
// modally; true on OK.
bool runTramoSeatsSheet(const ui::NativeWindow* owner, TramoSeatsTransfer& transfer,
                        txTramoSeatsOptions& options, const TramoSampleSpan& span);

// Makes the engine's sheet requests show this sheet.
void installTramoPropertySheet();

}  // namespace tamrix
