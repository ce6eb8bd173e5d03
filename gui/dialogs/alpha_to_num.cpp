#include "gui/dialogs/alpha_to_num.h"

namespace tamrix::gui {
namespace {

constexpr std::string_view kTemplateName = "SERIES_ALPHATONUM";
// An edit holds one character less than its capacity.
constexpr int32_t kAlphaNameCapacity = ui::kAlphaNameChars + 1;

constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "Name for numeric series:", {7, 9, 90, 10}},
    {kAlphaSeriesNameId, ControlKind::Edit, "", {100, 7, 110, 12}},
    {-1, ControlKind::Static, "Name for value map:", {7, 27, 90, 10}},
    {kAlphaMapNameId, ControlKind::Edit, "", {100, 25, 110, 12}},
    {-1, ControlKind::GroupBox, "Numbering", {7, 44, 203, 40}},
    {kAlphabeticalOrderId, ControlKind::RadioButton, "Alphabetical order", {14, 55, 180, 10}, kGroupStart},
    {kAppearanceOrderId, ControlKind::RadioButton, "Order of appearance in Alpha series", {14, 68, 180, 10}},
    {1, ControlKind::DefaultButton, "OK", {104, 92, 50, 14}},
    {2, ControlKind::Button, "Cancel", {160, 92, 50, 14}},
};
constexpr DialogTemplate kTemplate{
    kTemplateName, "Convert Alpha Series to Numeric", {217, 113}, "MS Shell Dlg", 8, kControls};
const DialogTemplateRegistration kRegistered{kTemplate};

}  // namespace

AlphaToNumDialog::AlphaToNumDialog(QWidget* owner, ui::AlphaToNumRequest* request)
    : DialogWindow(kTemplateName, owner), request_(request) {}

bool AlphaToNumDialog::exchangeData(bool save) {
  controls().exchangeLimitedText(save, kAlphaSeriesNameId, request_->seriesName, kAlphaNameCapacity);
  controls().exchangeLimitedText(save, kAlphaMapNameId, request_->mapName, kAlphaNameCapacity);
  int32_t order = request_->order == ui::kCodesByAppearance ? 1 : 0;
  controls().exchangeRadio(save, kAlphabeticalOrderId, order);
  if (save) request_->order = order == 1 ? ui::kCodesByAppearance : ui::kCodesAlphabetical;
  return true;
}

}  // namespace tamrix::gui
