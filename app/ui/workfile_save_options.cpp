// The "Workfile Save" dialog a save shows when the settings ask for a
// prompt on each save: the precision and compression of this save, and
// whether to go on asking.

#include <memory>

#include "app/ui/global_option_pages.h"
#include "app/ui/global_options_sheet.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/modal_run.h"
#include "runtime/records/save_choices.h"
#include "runtime/records/save_prompt.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/type_codes.h"
#include "platform/ui/ui_port.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace id = globalopt;

constexpr ControlTemplate kSaveControls[] = {
    {-1, ControlKind::GroupBox, "Series storage", {7, 7, 200, 40}},
    {id::kSinglePrecision, ControlKind::RadioButton, "&Single precision   (7 digit accuracy)", {15, 19, 180, 10},
     gui::kGroupStart},
    {id::kDoublePrecision, ControlKind::RadioButton, "&Double precision  (16 digit accuracy)", {15, 32, 180, 10}},
    {id::kCompression, ControlKind::CheckBox, "&Use compression", {15, 53, 180, 10}},
    {-1, ControlKind::Static, "(Compressed files are not compatible with Tamrix versions prior to 5.0)",
     {25, 65, 182, 16}},
    {id::kPromptOnSave, ControlKind::CheckBox, "&Prompt on each Save. (Options can be set in Global Options.)",
     {15, 85, 192, 16}},
    // The keep-previous-file flag travels with the dialog, out of sight.
    {id::kBackupWorkfile, ControlKind::CheckBox, "", {15, 300, 10, 10}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {100, 108, 50, 14}},
    {2, ControlKind::Button, "Cancel", {157, 108, 50, 14}},
};
constexpr DialogTemplate kSaveTemplate{"WF_SAVEOPT", "Workfile Save", {214, 129}, "MS Shell Dlg", 8, kSaveControls};
const gui::DialogTemplateRegistration kSaveRegistered{kSaveTemplate};

// The dialog edits the caller's flag word through a reference, so that word has to outlive the
// dialog. It changes only in an exchange with save set.
class WFSaveDialog final : public gui::DialogWindow {
 public:
  explicit WFSaveDialog(int32_t& flags)
      : DialogWindow("WF_SAVEOPT", nullptr),
        flags_(flags),
        choice_(WorkfileSaveChoice::fromWord(flags, globalSettings().backupWorkfile)) {}

 protected:
  bool exchangeData(bool save) override {
    // The same call serves both directions: controls filled from choice_, or, with save set,
    // choice_ filled from the controls. The word has to be packed after it, or it would hold the
    // state from before the edit.
    choice_.exchange(controls(), save);
    if (save) flags_ = choice_.word();
    return true;
  }

 private:
  int32_t& flags_;
  WorkfileSaveChoice choice_;
};

// The save's question, answered by the dialog.
class SaveOptionsQuestion final : public SeriesSavePrompt {
 public:
  bool ask(SaveChoices& choices) override {
    // The prompt bit is set unconditionally, so the box opens ticked. A record type other than
    // kSeriesSingle leaves kSingle clear and therefore comes back as kSeriesDouble after OK.
    int32_t flags = (choices.precisionRecordType == recordtype::kSeriesSingle ? wfsave::kSingle : 0) |
                    (choices.compression ? wfsave::kCompressed : 0) | wfsave::kPrompt;
    // Any answer but 1 leaves choices as the caller passed them.
    if (runWorkfileSaveOptions(flags) != 1) return false;
    choices.precisionRecordType =
        (flags & wfsave::kSingle) != 0 ? recordtype::kSeriesSingle : recordtype::kSeriesDouble;
    choices.compression = (flags & wfsave::kCompressed) != 0;
    return true;
  }
};

}  // namespace

// Returns 1 after OK and 0 otherwise. The caller's flags receive the edit only in the first case,
// because the dialog works on a copy.
int32_t runWorkfileSaveOptions(int32_t& flags) {
  (void)kSaveRegistered;
  int32_t edited = flags;
  if (gui::runModalDialog(std::make_unique<WFSaveDialog>(edited)) != ui::kAnswerOk) return 0;
  flags = edited;
  Settings& s = globalSettings();
  // Only the prompt bit goes on to the stored options; precision and compression stay with this
  // save. With the stored bit set and the box cleared, prompt is 0, the two differ, and the bit is
  // removed and written out. Equal bits cause no write.
  const int32_t prompt = flags & wfsave::kPrompt;
  if ((s.workfileStorageOptions & wfsave::kPrompt) != prompt) {
    s.workfileStorageOptions = (s.workfileStorageOptions & ~wfsave::kPrompt) | prompt;
    SettingsStore store(s);
    (void)store.writeInt(settingssection::kOptions, settingskey::kWorkfileStorage, s.workfileStorageOptions);
  }
  return 1;
}

void installWorkfileSaveDialog() {
  // Static, because the installed pointer has to stay valid after this function returns.
  static SaveOptionsQuestion question;
  (void)installSeriesSavePrompt(&question);
}

}  // namespace tamrix
