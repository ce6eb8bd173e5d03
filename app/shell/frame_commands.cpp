#include "app/shell/frame_commands.h"

#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/integer_argument.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

void storeOnly(int32_t value) { (void)storeColorTheme(value); }

ColorThemeApplier theApplier = storeOnly;
CloseAllWindows theCloseAll = nullptr;

void colorThemeCommand(CommandProcessor& p) {
  if (isBlankText(p.arguments.view(), BlankSet::kSpaceTab)) {
    threadErrorSet(errorcode::kIntegerExpected);
    return;
  }
  int32_t value = 0;
  if (!readIntegerArgument(p.arguments, value)) return;
  theApplier(value);
}

void closeAllCommand(CommandProcessor& /*p*/) {
  if (theCloseAll != nullptr) (void)theCloseAll();
}

}  // namespace

int32_t storedColorTheme() {
  return SettingsStore(globalSettings()).readInt(settingssection::kOptions, kColorThemeSettingKey,
                                                 kColorThemeDefault);
}

bool storeColorTheme(int32_t value) {
  return SettingsStore(globalSettings()).writeInt(settingssection::kOptions, kColorThemeSettingKey, value);
}

ColorThemeApplier installColorThemeApplier(ColorThemeApplier applier) {
  const ColorThemeApplier previous = theApplier;
  theApplier = applier != nullptr ? applier : storeOnly;
  return previous;
}

CloseAllWindows installCloseAllWindows(CloseAllWindows action) {
  const CloseAllWindows previous = theCloseAll;
  theCloseAll = action;
  return previous;
}

void registerFrameCommands() {
  (void)registerCommandHandler("CTHEME", colorThemeCommand);
  (void)registerCommandHandler("CLOSEALL", closeAllCommand);
}

}  // namespace tamrix
