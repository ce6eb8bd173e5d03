/*
 * Runs two modal dialogs, each working directly on a request structure that the caller owns. Both
 * are built from control tables registered under a template name, and exchangeData moves values
 * between controls and request: false fills the controls, true reads them back. The name edit of
 * either dialog is enabled only while its "listed" radio button is checked. The manage dialog
 * carries out its refresh or break itself and then closes, while the unlink dialog just collects
 * answers for the caller, who learns from the boolean result whether OK was chosen.
 */
#include "workfile/ui/link_dialogs.h"

#include <QAbstractButton>
#include <memory>
#include <string>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace l = linkmanage;

constexpr int32_t kNamesCapacity = 65536;
constexpr int32_t kUnlinkNamesCapacity = 65534;

// The three scope buttons form one radio group whose choice is kept as a number in options_.scope,
// so their order carries meaning: the whole workfile comes first as 0, the current page is 1 and
// listed objects are 2.
constexpr ControlTemplate kManageControls[] = {
    {-1, ControlKind::GroupBox, "Objects", {7, 7, 200, 78}},
    {l::kWholeWorkfile,
     ControlKind::RadioButton,
     "All in &workfile (all pages)",
     {14, 19, 186, 10},
     gui::kGroupStart},
    {l::kCurrentPage, ControlKind::RadioButton, "All in current workfile &page", {14, 31, 186, 10}},
    {l::kListed, ControlKind::RadioButton, "&Listed objects within current workfile page", {14, 43, 186, 10}},
    {l::kNames, ControlKind::Edit, "", {24, 57, 176, 12}},
    {-1, ControlKind::GroupBox, "Types", {7, 90, 200, 50}},
    {l::kDatabaseLinks, ControlKind::CheckBox, "&Database links", {14, 102, 180, 10}},
    {l::kLinkObjects, ControlKind::CheckBox, "Link &objects", {14, 114, 180, 10}},
    {l::kFormulas, ControlKind::CheckBox, "&Formulas", {14, 126, 180, 10}},
    {l::kRefresh, ControlKind::Button, "Refresh Links - update data from source", {7, 146, 200, 14}},
    {l::kBreak, ControlKind::Button, "Break Links - convert into ordinary series", {7, 164, 200, 14}},
    {1, ControlKind::DefaultButton, "Close", {157, 184, 50, 14}},
};
constexpr DialogTemplate kManageTemplate{"LINK_MANAGE",  "Link Management", {214, 204}, "MS Shell Dlg", 8,
                                         kManageControls};
const gui::DialogTemplateRegistration kManageRegistered{kManageTemplate};

constexpr ControlTemplate kUnlinkControls[] = {
    {l::kAllLinks, ControlKind::RadioButton, "All links", {14, 7, 160, 10}, gui::kGroupStart},
    {l::kListedLinks, ControlKind::RadioButton, "Listed links", {14, 19, 160, 10}},
    {l::kUnlinkNames, ControlKind::Edit, "", {24, 31, 150, 12}},
    {-1, ControlKind::GroupBox, "Action", {7, 48, 174, 36}},
    {l::kConvert,
     ControlKind::RadioButton,
     "Convert links into series and alpha series",
     {14, 60, 160, 10},
     gui::kGroupStart | gui::kDisabled},
    {l::kOtherAction, ControlKind::RadioButton, "Delete links", {14, 72, 160, 10}, gui::kDisabled},
    {1, ControlKind::DefaultButton, "OK", {75, 90, 50, 14}},
    {2, ControlKind::Button, "Cancel", {131, 90, 50, 14}},
};
constexpr DialogTemplate kUnlinkTemplate{"WF_UNLINK", "Break Links",  {188, 110}, "MS Shell Dlg",
                                         8,           kUnlinkControls};
const gui::DialogTemplateRegistration kUnlinkRegistered{kUnlinkTemplate};

}  // namespace

LinkManageDialog::LinkManageDialog(LinkManageOptions& options, QWidget* owner)
    : DialogWindow("LINK_MANAGE", owner), options_(options) {}

void LinkManageDialog::onInitialise() {
  for (int32_t id : {l::kWholeWorkfile, l::kCurrentPage, l::kListed}) {
    // A change of choice toggles two buttons, the one left and the one taken, so enableNames can
    // run twice; it just reads the current state, so the repeat is harmless.
    if (auto* radio = qobject_cast<QAbstractButton*>(item(id)))
      QObject::connect(radio, &QAbstractButton::toggled, this, [this] { enableNames(); });
  }
}

void LinkManageDialog::enableNames() {
  // A missing or differently typed control counts as not checked, which leaves the name edit
  // disabled.
  const auto* listed = qobject_cast<const QAbstractButton*>(item(l::kListed));
  enableItem(l::kNames, listed != nullptr && listed->isChecked());
}

bool LinkManageDialog::exchangeData(bool save) {
  controls().exchangeRadio(save, l::kWholeWorkfile, options_.scope);
  // A negative scope means that no button of the group was checked; the operation then falls back
  // to 1, the current page, rather than to the whole workfile.
  if (save && options_.scope < 0) options_.scope = 1;
  controls().exchangeLimitedText(save, l::kNames, options_.names, kNamesCapacity);
  controls().exchangeCheck(save, l::kDatabaseLinks, options_.databaseLinks);
  controls().exchangeCheck(save, l::kLinkObjects, options_.linkObjects);
  controls().exchangeCheck(save, l::kFormulas, options_.formulas);
  // Needed although the buttons are connected: toggled fires only on a change, so a button already
  // in the loaded state would leave the edit's enabling stale.
  if (!save) enableNames();
  return true;
}

void LinkManageDialog::run(bool refresh) {
  (void)exchangeData(true);
  workfile* page = activePage();
  // Both results are dropped because failure is read from the pending thread error further down.
  if (page != nullptr) (void)(refresh ? refreshLinks(*page, options_) : breakLinks(*page, options_));
  // The dialog is ended before any message appears, so the outcome is told after it and the user
  // cannot start a second run from it.
  done(1);
  if (!threadErrorPending()) {
    (void)ui::messageBox("MSG_EXCLAMATION", refresh ? "Refresh Complete" : "Break Links Complete");
  }
  if (threadErrorPending()) showThreadError();
}

void LinkManageDialog::onCommand(int32_t id) {
  if (id == l::kRefresh || id == l::kBreak) {
    run(id == l::kRefresh);
    return;
  }
  // Close ends the dialog without calling exchangeData here, so edits made since the last load are
  // not taken by this path.
  if (id == 1) {
    done(1);
    return;
  }
  DialogWindow::onCommand(id);
}

WFUnlinkDialog::WFUnlinkDialog(UnlinkRequest& request, QWidget* owner)
    : DialogWindow("WF_UNLINK", owner), request_(request) {}

void WFUnlinkDialog::onInitialise() {
  for (int32_t id : {l::kAllLinks, l::kListedLinks}) {
    if (auto* radio = qobject_cast<QAbstractButton*>(item(id)))
      QObject::connect(radio, &QAbstractButton::toggled, this, [this] {
        const auto* listed = qobject_cast<const QAbstractButton*>(item(l::kListedLinks));
        enableItem(l::kUnlinkNames, listed != nullptr && listed->isChecked());
      });
  }
}

bool WFUnlinkDialog::exchangeData(bool save) {
  controls().exchangeRadio(save, l::kAllLinks, request_.listed);
  // With no button checked the request falls back to 0, all links; the action below falls back to
  // 0 in the same way, which is the conversion into series.
  if (save && request_.listed < 0) request_.listed = 0;
  controls().exchangeLimitedText(save, l::kUnlinkNames, request_.names, kUnlinkNamesCapacity);
  controls().exchangeRadio(save, l::kConvert, request_.action);
  if (save && request_.action < 0) request_.action = 0;
  // Sets the first state from the request itself; later changes come through the toggled handlers.
  if (!save) enableItem(l::kUnlinkNames, request_.listed != 0);
  return true;
}

void openLinkManageDialog(std::span<nobject* const> selection) {
  if (activePage() == nullptr) return;
  // The dialog holds a reference to this local, so it has to stay alive until the modal run
  // returns.
  LinkManageOptions options;
  options.init(selection);
  (void)gui::runModalDialog(std::make_unique<LinkManageDialog>(options, nullptr));
}

void installLinkDialogs() {
  (void)installUnlinkDialog([](UnlinkRequest& request) {
    return gui::runModalDialog(std::make_unique<WFUnlinkDialog>(request, nullptr)) == ui::kAnswerOk;
  });
}

}  // namespace tamrix
