#pragma once
// The windows of the covariance dialogs: the analysis dialog of the group
// and matrix views ("STAT_COV_GROUP", "STAT_COV_MATRIX") and the covariance
// data page that option sheets place among their pages.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/dialogs/property_sheet.h"

namespace tamrix {

class CovarCompPage;
class CovarDialogControls;
class CovarSpecTran;

// The controls of a template window, found by id, as the dialog rules of the
// engine address them (combo boxes and list boxes alike).
std::unique_ptr<CovarDialogControls> makeWidgetControls(std::function<QWidget*(int32_t)> find);

// Registers the dialog that answers the covariance views' requests.
void installCovarianceDialogs();

// Registers a request dialog on a data-page template (with OK and Cancel)
// that edits a one-statistic specification of that mode and statistic option
// word, carried as the page's values (covariance_dialogs.h).
void installCovarDataPageDialog(std::string_view templateName, int32_t mode, std::string optionName);

// The covariance data page on a page template ("STAT_PRCOMP_COVAR",
// "STAT_PRCOMP_MATCOVAR" or a procedure's own) over a specification that
// outlives the page. Each time the page comes to the front it refills its
// combos and runs its change rules.
class CovarCompPageWindow : public gui::PropertyPage {
 public:
  CovarCompPageWindow(std::string_view templateName, CovarSpecTran& spec);
  ~CovarCompPageWindow() override;

  bool exchangeData(bool save) override;

 protected:
  // The page's rules; a derived page may install its own.
  CovarCompPage& rules() { return *rules_; }
  void setRules(std::unique_ptr<CovarCompPage> rules);
  CovarDialogControls& surface() { return *surface_; }
  void showEvent(QShowEvent* event) override;

 private:
  void activate();
  std::unique_ptr<CovarDialogControls> surface_;
  std::unique_ptr<CovarCompPage> rules_;
  bool busy_ = false;
  bool loaded_ = false;
};

}  // namespace tamrix
