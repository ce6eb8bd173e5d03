/*
 * Connects the import to its dialogs and redoes the matching when a choice changes. The
 * workfile-import dialog is a callable kept in one process-wide slot; until one is installed,
 * running it answers Cancel. recheckImportSettings carries the dialog's settings into the match
 * and the calendar found there back into the settings, so both objects have to outlive the
 * dialog's run.
 */
#include "import/merge/import_dialogs.h"

#include <utility>

#include "import/merge/default_id_specs.h"
#include "platform/ui/modal_dialog.h"
#include "data/series/series.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

WFImportDialogRunner& installedRunner() {
  static WFImportDialogRunner runner;
  return runner;
}

}  // namespace

int32_t runNameClashDialog(const std::string& name) {
  ui::DialogRequest request;
  request.templateName = "WF_IMPORT_OPTIONSLIST";
  request.values.setText(kClashMessageControl, name + " already exists in the workfile.");
  // The dialog's "All" of Cancel closes it as a cancelled dialog does.
  return ui::runModalDialog(request).button;
}

bool recheckImportSettings(WFImportMatch& match, WFImportSettings& settings, bool refillDefaults) {
  if (settings.sourcePage == nullptr) return false;
  // The new-page and new-workfile methods merge into nothing, so both calls below get a null
  // destination even when destPage is set.
  workfile* dest = settings.method <= importmethod::kAppend ? settings.destPage : nullptr;
  // The outcome is dropped because setUp judges the texts, whatever they hold by then.
  if (refillDefaults)
    (void)defaultIdSpecs(settings.destIdText, settings.idText, settings.calendar, settings.method, dest,
                         *settings.sourcePage, settings.seriesList);
  const bool ok = match.setUp(dest, settings.sampleText, *settings.sourcePage, "", settings.method,
                              settings.destIdText, settings.idText, settings.calendar, settings.seriesList);
  if (ok && !match.sourceIds.empty() && match.sourceCalendar.baseUnit() != dateunit::kNone) {
    // A calendar found from the dates starts at the earliest of them, so
    // that the request's frequency text gives it back whole.
    FrequencyCalendar calendar = match.sourceCalendar;
    if (calendar.anchoredAtDate() == 0 && match.sourceDateSeries) {
      // NA means that no date has been met yet: the values NA, 300, 200 give 300, then 200, while
      // NA alone leaves the calendar as it was.
      double earliest = NA;
      for (const int32_t o : match.sourceObs) {
        const double v = match.sourceIds.back()->valueAt(o);
        if (!isNA(v) && (isNA(earliest) || v < earliest)) earliest = v;
      }
      WeekdayTimeWindow window;
      (void)calendar.frequencyCode(&window);
      if (!isNA(earliest))
        (void)calendar.configureAt(calendar.baseUnit(), calendar.unitsPerObservation(), &window,
                                   dateToDayAndMillis(earliest), calendar.startCode(), false);
    }
    settings.calendar = calendar;
  }
  return ok;
}

int32_t runWFImportDialog(WFImportSettings& settings, WFImportMatch& match) {
  const WFImportDialogRunner& runner = installedRunner();
  return runner ? runner(settings, match) : kImportDialogCancel;
}

bool wfImportDialogInstalled() { return static_cast<bool>(installedRunner()); }

WFImportDialogRunner installWFImportDialog(WFImportDialogRunner runner) {
  return std::exchange(installedRunner(), std::move(runner));
}

}  // namespace tamrix
