#pragma once
// The two dialogs of the TRAMO/SEATS options sheet that edit one list entry
// each: a user regressor and a user outlier. Each runs again with what was
// typed until its check after OK passes, or until it is cancelled.

#include <cstdint>

#include "analysis/seasonal/tramo_sheet.h"
#include "gui/dialogs/dialog_window.h"

namespace tamrix {

// What the pages and dialogs read of each other while the sheet is up: the
// run SEATS box of the main page and the trading day choice of the
// regressor page, as they stand now rather than as they were saved.
struct TramoSheetState {
  bool runSeats = false;
  int32_t tradingDay = 0;
};

// Dialog "TRAMO_EXOGCHILD": one user regressor.
class TramoUserExogDialog final : public gui::DialogWindow {
 public:
  TramoUserExogDialog(QWidget* owner, TramoExogEntry& entry, const TramoSheetState& state);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  TramoExogEntry& entry_;
  TramoSheetState state_;
};

// Dialog "TRAMO_OUTLIERCHILD": one user outlier on the sample's calendar.
class TramoOutlierDialog final : public gui::DialogWindow {
 public:
  TramoOutlierDialog(QWidget* owner, TramoOutlierEntry& entry, const TramoSheetState& state,
                     const TramoSampleSpan& span);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  TramoOutlierEntry& entry_;
  TramoSheetState state_;
  TramoSampleSpan span_;
};

// Runs the regressor dialog until its name passes the check (error 1158,
// shown, and the dialog opens again with what was typed); false on Cancel.
bool runTramoExogDialog(QWidget* owner, TramoExogEntry& entry, const TramoSheetState& state);
// Runs the outlier dialog until its date lies in the sample (error 1117);
// false on Cancel.
bool runTramoOutlierDialog(QWidget* owner, TramoOutlierEntry& entry, const TramoSheetState& state,
                           const TramoSampleSpan& span);

}  // namespace tamrix
