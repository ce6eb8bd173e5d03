#pragma once
// The pages of the "General Options" sheet (global_options_sheet.h), for
// the sheet's own files. Each page copies what it shows from the settings
// record when it is made; load puts its values into the controls, validate
// takes them back, apply stores them in the record and writes them to the
// settings file (false keeps the sheet open).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "gui/controls/tree_sheet.h"
#include "gui/dialogs/template_controls.h"
#include "runtime/settings/settings.h"

namespace tamrix {

class GlobalOptionPage : public gui::TreePropertyPage {
 public:
  GlobalOptionPage(std::string_view templateName, gui::TreePropertySheet& sheet)
      : TreePropertyPage(templateName, sheet) {}

  bool commitPage() override { return apply(); }
  virtual bool apply() = 0;

 protected:
  // Writes an integer of section "Options"; a failed write leaves its error
  // pending for the sheet to show once it has gone.
  static void writeOption(int32_t key, int32_t value);
  static void writeOptionText(int32_t key, std::string_view text);
  // Fills a combo or list control with the entries.
  void fillList(int32_t id, std::initializer_list<const char*> entries);
};

// The choices of a workfile save, as the "Workfile Save" page and the
// per-save dialog show them: the precision radio (0 single), compression,
// the prompt on each save, and the keep-previous-file flag.
struct WorkfileSaveChoice {
  int32_t precision = 1;
  int32_t compress = 0;
  int32_t prompt = 0;
  int32_t backup = 0;

  static WorkfileSaveChoice fromWord(int32_t word, int32_t backup);
  // The three bits, and no other.
  int32_t word() const;
  void exchange(gui::TemplateControls& controls, bool save);
};

// The "Fonts" page: four fonts switched by its "Font to Edit:" list, each
// edited with the program's font picker.
class GlobalFontDialog final : public GlobalOptionPage {
 public:
  explicit GlobalFontDialog(gui::TreePropertySheet& sheet);

  bool apply() override;
  // The font being edited (0 to 3); -1 when the list has no selection.
  int32_t fontToEdit() const;
  // Selects the list's entry and shows that font.
  void selectFontToEdit(int32_t index);

 protected:
  void onInitialise() override;
  void onCommand(int32_t id) override;

 private:
  void showSample();

  std::array<FontDescription, 4> fonts_;
  bool messageHeightInPixels_ = false;
  int32_t current_ = 0;
};

// Page makers, in the order of the sheet's tree.
std::unique_ptr<GlobalOptionPage> makeAppearancePage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeWindowBehaviourPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeFrequencyConversionPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeSeriesLabelPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeAutoSeriesPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeAlphaTruncationPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeTableLayoutPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeTableDisplayPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeWorkfileSavePage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeDatabaseStorePage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeDatabaseFetchPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeDatesPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeEstimationPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeProgramPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeProgramRuntimePage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeExternalInterfacePage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeProxyPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makePathPage(gui::TreePropertySheet& sheet);
std::unique_ptr<GlobalOptionPage> makeAdvancedSystemPage(gui::TreePropertySheet& sheet);

}  // namespace tamrix
