/*
 * Builds the modal about box and picks one of two fixed layouts by the screen's vertical dots per
 * inch. runAboutBox() measures the screen, turns the figure into a template name and passes that
 * name to the dialog, which tells its layout from the name instead of measuring again. Both
 * templates use the same control ids, so the methods work on either one. The credits button swaps
 * two overlapping texts, and creditsVisible_ records which of them shows.
 */
#include "app/ui/about_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <memory>

#include "app/shell/system_probes.h"
#include "app/ui/program_pictures.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "runtime/settings/edition.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr int32_t kBigFontDotsPerInch = 100;

// The credits and version rectangles overlap (172 to 215 and 180 to 215 down the dialog), so the
// credits start hidden and one text must be hidden while the other shows.
constexpr ControlTemplate kAboutControls[] = {
    {kAboutPictureControl, ControlKind::Icon, "", {0, 0, 227, 168}},
    {kCreditsText, ControlKind::Static, "", {9, 172, 170, 43}, gui::kHidden},
    {kVersionText, ControlKind::Static, "", {9, 180, 170, 35}},
    {1, ControlKind::DefaultButton, "OK", {185, 176, 36, 14}},
    {kCreditsButton, ControlKind::Button, "Credits", {185, 196, 36, 14}},
};
constexpr ControlTemplate kAboutBigControls[] = {
    {kAboutPictureControl, ControlKind::Icon, "", {7, 7, 204, 146}},
    {kCreditsText, ControlKind::Static, "", {9, 155, 160, 46}, gui::kHidden},
    {kVersionText, ControlKind::Static, "", {3, 162, 168, 39}},
    {1, ControlKind::DefaultButton, "OK", {171, 161, 37, 13}},
    {kCreditsButton, ControlKind::Button, "Credits", {171, 180, 37, 13}},
};
constexpr DialogTemplate kAboutTemplate{"ABOUTBOX", "", {227, 220}, "MS Shell Dlg", 8, kAboutControls};
constexpr DialogTemplate kAboutBigTemplate{"ABOUTBOXBIGFONT", "", {218, 201}, "MS Shell Dlg", 8, kAboutBigControls};
const gui::DialogTemplateRegistration kAboutRegistered{kAboutTemplate};
const gui::DialogTemplateRegistration kAboutBigRegistered{kAboutBigTemplate};

constexpr const char* kCreditsLines[] = {
    "The Tamrix development team",
    "Numerical methods group",
    "Data and databases group",
    "Windows and graphics group",
    "Documentation and testing",
};

int32_t screenDotsPerInch() {
  // Without a primary screen the answer is 96, which is below 100 and so selects the small layout.
  // The cast drops fractions: 99.9 becomes 99 and stays small too.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? static_cast<int32_t>(screen->logicalDotsPerInchY()) : 96;
}

}  // namespace

std::string_view aboutTemplateFor(int32_t dotsPerInch) {
  return dotsPerInch < kBigFontDotsPerInch ? kAboutTemplate.name : kAboutBigTemplate.name;
}

std::string creditsText(int32_t dotsPerInch) {
  const bool small = dotsPerInch < kBigFontDotsPerInch;
  std::string text;
  for (size_t i = 0; i < std::size(kCreditsLines); ++i) {
    if (i > 0) text += "\n";
    if (small) text += i == 0 ? "By:  " : "       ";
    text += kCreditsLines[i];
  }
  return text;
}

TAboutDialog::TAboutDialog(QWidget* owner, std::string_view templateName)
    : gui::DialogWindow(templateName, owner, true), bigFont_(templateName == kAboutBigTemplate.name) {}

void TAboutDialog::onInitialise() {
  const std::string version = "   " + editionName() + " Edition - " + buildDateText() + " build\n";
  // creditsText() takes a resolution, not a layout, so the dialog passes 100 for the big template
  // and 99 for the small one; the text then matches the template even if the screen has changed.
  setItemText(kCreditsText, creditsText(bigFont_ ? kBigFontDotsPerInch : kBigFontDotsPerInch - 1));
  setItemText(kVersionText, version);
  showItem(kCreditsText, false);
  if (auto* picture = qobject_cast<QLabel*>(item(kAboutPictureControl))) {
    const QImage image = programPicture(bigFont_ ? kSplashPicture : kAboutPicture);
    picture->setPixmap(QPixmap::fromImage(image).scaled(picture->size(), Qt::KeepAspectRatio));
  }
}

void TAboutDialog::onCommand(int32_t id) {
  if (id != kCreditsButton) {
    gui::DialogWindow::onCommand(id);
    return;
  }
  // The flag flips first because both calls below derive their state from it.
  creditsVisible_ = !creditsVisible_;
  showItem(kVersionText, !creditsVisible_);
  showItem(kCreditsText, creditsVisible_);
}

void runAboutBox() {
  const std::string_view name = aboutTemplateFor(screenDotsPerInch());
  (void)gui::runModalDialog(std::make_unique<TAboutDialog>(gui::mainFrameWindow(), name));
}

}  // namespace tamrix
