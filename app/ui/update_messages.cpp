/*
 * Shows the update client's messages to the user and turns the answers into actions.
 * postUpdateMessage queues a message, and showUpdateMessage then opens a dialog or drives the
 * status line's meter through the download. handOverUpdate deals with a downloaded file: it checks
 * the file, asks with a count-down whether to install, and launches it on consent.
 * installUpdateDialog connects the message sink and registers both dialogs, so it has to run
 * before either dialog is requested by name. The stored update path links a finished download to
 * the later installation.
 */
#include "app/ui/update_messages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "app/ui/status_bar.h"
#include "app/update/update_client.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/number_format.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kBytesInMegabyte = 1048576.0;

using gui::ControlKind;
using gui::ControlTemplate;

// The question's text is empty here because onInitialise fills it in from the request.
constexpr ControlTemplate kUpdateControls[] = {
    {kUpdateQuestionText, ControlKind::Static, "", {7, 7, 260, 80}},
    {kUpdateYesButton, ControlKind::DefaultButton, "Yes", {7, 94, 60, 14}},
    {kUpdateNoButton, ControlKind::Button, "No", {72, 94, 60, 14}},
    {kUpdateStopButton, ControlKind::Button, "No (and Stop Checking)", {137, 94, 100, 14}},
};
constexpr gui::DialogTemplate kUpdateTemplate{
    "UPDATE_AVAILABLE_DLG", "Tamrix Update Available", {274, 115}, "MS Shell Dlg", 8, kUpdateControls};

// Asks whether to download. The request's values are kept as a copy for onInitialise, and the
// answer is the code given to endDialog.
class UpdateAvailableDialog final : public gui::RequestDialog {
 public:
  static constexpr int32_t kShorterBy = 50;
  UpdateAvailableDialog(const ui::DialogRequest& request, QWidget* owner)
      : gui::RequestDialog(request, owner), request_(request.values) {}

 protected:
  void onInitialise() override {
    setItemText(kUpdateQuestionText, request_.text(kUpdateQuestionText));
    // Stop Checking makes sense only for an automatic check, so it is disabled when the user asked
    // for the check.
    enableItem(kUpdateStopButton, request_.number(kUpdateAutomatic) != 0);
    // Without the name warning the text is short: the buttons move up and
    // the dialog loses 50 pixels, 25 at the top and 25 at the bottom.
    if (request_.number(kUpdateNameWarning) == 0) {
      for (int32_t id : {kUpdateYesButton, kUpdateNoButton, kUpdateStopButton}) {
        if (QWidget* button = item(id)) button->move(button->x(), button->y() - kShorterBy);
      }
      // The lower limit keeps the top of the text inside the dialog: a text at 12 pixels moves to
      // 0, not to -13.
      if (QWidget* text = item(kUpdateQuestionText)) text->move(text->x(), std::max(text->y() - kShorterBy / 2, 0));
      setFixedSize(width(), height() - kShorterBy);
    }
  }
  // The dialog has no fields to read back; the button alone carries the answer.
  bool exchangeData(bool /*save*/) override { return true; }
  void onCommand(int32_t id) override {
    switch (id) {
      case kUpdateYesButton: endDialog(ui::kAnswerYes); return;
      case kUpdateNoButton: endDialog(ui::kAnswerNo); return;
      case kUpdateStopButton:
        (void)ui::messageBox("MSG_EXCLAMATION",
                             "You can turn update checking back on by going to Options->Tamrix Auto-Update from Web.");
        // Ends the dialog only after the notice has been closed, so the question stays up behind
        // it.
        endDialog(kUpdateNeverAgain);
        return;
      default: gui::RequestDialog::onCommand(id);
    }
  }

 private:
  ui::DialogValues request_;
};

// The first text has the id 0 because no code addresses it. The 60 seconds written here are
// replaced when the count-down starts.
constexpr ControlTemplate kConfirmControls[] = {
    {0, ControlKind::Static, "An update to Tamrix is ready to be installed.  Continue with installation?",
     {7, 7, 220, 20}},
    {kConfirmCountdownText, ControlKind::Static, "(Update will be postponed in 60 seconds...)", {7, 30, 220, 10}},
    {kConfirmInstallNow, ControlKind::DefaultButton, "Install Now", {7, 46, 60, 14}},
    {kConfirmInstallLater, ControlKind::Button, "Install Later", {72, 46, 60, 14}},
    {kConfirmInstallNever, ControlKind::Button, "Install Never (delete update)", {137, 46, 100, 14}},
};
constexpr gui::DialogTemplate kConfirmTemplate{
    "UPDATE_CONFIRM_DLG", "Tamrix Update", {244, 67}, "MS Shell Dlg", 8, kConfirmControls};

// The count-down of the installation question; at 0 it answers "Install Later".
// It counts from when the dialog is shown and ends only from its timer, in the
// dialog's own loop: an answer given while the dialog is being shown would be
// lost, and the dialog would wait, hidden, for good.
class TamrixUpdateConfirmationDlg final : public gui::RequestDialog {
 public:
  TamrixUpdateConfirmationDlg(const ui::DialogRequest& request, QWidget* owner)
      : gui::RequestDialog(request, owner), seconds_(request.values.number(kConfirmSeconds)) {}

 protected:
  void onInitialise() override {
    // A request without seconds, or with a negative number, asks without any time limit.
    if (seconds_ <= 0) {
      if (QWidget* text = item(kConfirmCountdownText)) text->hide();
      return;
    }
    // Guards against a second initialisation, which would otherwise start another timer and move
    // the deadline.
    if (timer_ == nullptr) {
      // Measured against a fixed end time instead of by counting ticks, so late ticks do not
      // lengthen the wait. The steady clock keeps it independent of changes to the system time.
      end_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds_);
      setItemText(kConfirmCountdownText, countdownText(seconds_));
      timer_ = new QTimer(this);
      QObject::connect(timer_, &QTimer::timeout, this, [this] { tick(); });
      timer_->start(1000);
    }
  }
  bool exchangeData(bool /*save*/) override { return true; }
  void onCommand(int32_t id) override {
    switch (id) {
      case kConfirmInstallNow: stop(); endDialog(kConfirmAnswerNow); return;
      case kConfirmInstallLater: stop(); endDialog(kConfirmAnswerLater); return;
      case kConfirmInstallNever:
        // Stopped before the second question, or the count-down could answer Install Later while
        // that question is open. If the user declines the deletion, the dialog stays open without
        // a time limit.
        stop();
        if (ui::askYesNo("Delete the downloaded update?")) {
          endDialog(kConfirmAnswerNever);
        }
        return;
      default: gui::RequestDialog::onCommand(id);
    }
  }

 private:
  void tick() {
    // Rounds to the nearest second, so a tick that comes slightly early or late still shows a
    // sensible number: 58.97 s left shows 59. Below half a second the result is 0 and the time is
    // up.
    const auto remaining =
        std::chrono::round<std::chrono::seconds>(end_ - std::chrono::steady_clock::now()).count();
    if (remaining <= 0) {
      // Takes the same way as the button, so the timer is stopped before the dialog ends.
      onCommand(kConfirmInstallLater);
      return;
    }
    setItemText(kConfirmCountdownText, countdownText(static_cast<int32_t>(remaining)));
  }
  // Used by all three buttons; hiding the text keeps a count that no longer runs from staying on
  // the screen.
  void stop() {
    if (timer_ != nullptr) timer_->stop();
    if (QWidget* text = item(kConfirmCountdownText)) text->hide();
  }

  int32_t seconds_;
  std::chrono::steady_clock::time_point end_;
  QTimer* timer_ = nullptr;
};

bool askToContinueLaunch(const char* text) { return ui::askYesNo(text); }

// Changes the settings in memory first, so the running program uses the new path even if it cannot
// be written. An empty path is passed to the store as null. A failed write is not reported; its
// error is cleared.
void storeUpdatePath(const std::string& path) {
  globalSettings().lastUpdatePath = path;
  SettingsStore store(globalSettings());
  if (!store.writeText(settingssection::kOptions, settingskey::kLastUpdatePath, path.empty() ? nullptr : path.c_str()))
    threadErrorClear();
}

// The meter counts in 32 bits, so larger sizes are held at 2,147,483,647. The percentage in the
// text is worked out from the full byte counts instead.
int32_t meterUnits(uint64_t bytes) {
  return static_cast<int32_t>(std::min<uint64_t>(bytes, std::numeric_limits<int32_t>::max()));
}

// Uses the tail when there is one, else the percentage: 5,242,880 bytes at 42 percent give
// "Downloading update (5.0MB)... 42%".
std::string downloadText(uint64_t total, const char* tail, double percent) {
  char text[128];
  formatCNumber(text, sizeof text, "Downloading update (%.1fMB)... ", static_cast<double>(total) / kBytesInMegabyte);
  std::string out = text;
  if (tail != nullptr) return out + tail;
  formatCNumber(text, sizeof text, "%.0f%%", percent);
  return out + text;
}

std::string runningProgramName() {
  return ui::qt::fromQString(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

void askToDownload(bool automatic) {
  const UpdateSource& source = updateSource();
  const std::string running = runningProgramName();
  ui::DialogRequest request;
  request.templateName = "UPDATE_AVAILABLE_DLG";
  request.values.setText(kUpdateQuestionText, updateQuestionText(running, source.defaultProgramName));
  // Must follow the same comparison as updateQuestionText: the dialog shrinks when this is 0, and
  // a warning in the text would then lack its room.
  request.values.setNumber(kUpdateNameWarning, asciiEqualsNoCase(running, source.defaultProgramName) ? 0 : 1);
  request.values.setNumber(kUpdateAutomatic, automatic ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // Logging stays as it is when the download starts and is switched off on either refusal. Closing
  // the dialog in another way counts as a plain No.
  if (answer.button == ui::kAnswerYes) {
    updateLog("Download Now was picked by user...");
    if (!startUpdateDownload()) showThreadError();
  } else if (answer.button == kUpdateNeverAgain) {
    updateLog("Stop Checking was picked by user...");
    setUpdateLogging(false);
    // Set in memory as well as in the store, so the choice already holds for this run.
    globalSettings().updateDays = 0;
    SettingsStore store(globalSettings());
    if (!store.writeInt(settingssection::kOptions, settingskey::kUpdateDays, 0)) showThreadError();
  } else {
    updateLog("Do Not Download was picked by user...");
    setUpdateLogging(false);
  }
}

}  // namespace

UpdateSource& updateSource() {
  static UpdateSource source;
  return source;
}

// The names are compared without regard to case, so a difference in capitals alone brings no
// warning.
std::string updateQuestionText(const std::string& runningName, const std::string& defaultName) {
  std::string text =
      "An update to Tamrix is available.  Download it now?\n\nYou can continue to use Tamrix while this update is "
      "downloading.";
  if (!asciiEqualsNoCase(runningName, defaultName)) {
    text += "\n\nWarning: This update will be installed with the default name of " + defaultName + " (not " +
            runningName + ").  Any pre-existing shortcuts will need to be updated to run the new version.";
  }
  return text;
}

// The two parameters change meaning with the message: for progress wParam is the total and lParam
// the bytes received, for a failure wParam is a system error code, and for an available update an
// lParam of 0 means an automatic check. The bar may be null, in which case the meter steps are
// skipped but the message boxes still appear.
void showUpdateMessage(int32_t message, uint64_t wParam, int64_t lParam) {
  StatusBar* bar = mainStatusBar();
  switch (message) {
    case updatemessage::kAvailable:
      askToDownload(lParam == 0);
      return;
    case updatemessage::kCheckOutcome:
      // An outcome other than these three shows nothing.
      if (lParam == 1) {
        (void)ui::messageBox("MSG_EXCLAMATION", "The current version is up to date.");
      } else if (lParam == 0) {
        (void)ui::messageBox("MSG_EXCLAMATION", "Unable to connect to " + updateSiteAddress());
      } else if (lParam == kCheckListUnverified) {
        (void)ui::messageBox("MSG_ERROR", "The update list from " + updateSiteAddress() + " could not be verified.");
      }
      return;
    case updatemessage::kDownloadFailed: {
      // Removed before the message box, so no half-filled meter stands behind the error.
      if (bar != nullptr) bar->hideMeter();
      std::string text = "An error occurred during update download.";
      text += wParam == 0 ? "  Please try again later."
                          : "\n\n" + std::system_category().message(static_cast<int>(wParam));
      (void)ui::messageBox("MSG_ERROR", text);
      return;
    }
    case updatemessage::kDownloaded:
      // The meter moves to the received size and stays visible until the user has closed the
      // notice.
      if (bar != nullptr) bar->setMeterPosition(meterUnits(static_cast<uint64_t>(std::max<int64_t>(lParam, 0))));
      (void)ui::messageBox("MSG_EXCLAMATION",
                           "Tamrix update was downloaded successfully.\n\nUpdate will be installed the next time "
                           "Tamrix is launched.");
      if (bar != nullptr) bar->hideMeter();
      return;
    case updatemessage::kDownloadStarts:
      if (bar != nullptr) bar->showMeter(1, meterUnits(wParam), 0, downloadText(wParam, "(0%)", 0));
      return;
    case updatemessage::kDownloadProgress: {
      // A total of 0 has no percentage and would divide by zero below.
      if (bar == nullptr || wParam == 0) return;
      const uint64_t received = static_cast<uint64_t>(std::max<int64_t>(lParam, 0));
      const double percent = static_cast<double>(received) / static_cast<double>(wParam) * 100.0;
      // Calls showMeter instead of only moving the position because the tool tip changes too:
      // 2,621,440 of 5,242,880 bytes gives 50%.
      bar->showMeter(1, meterUnits(wParam), meterUnits(received), downloadText(wParam, nullptr, percent));
      return;
    }
    default:
      return;
  }
}

std::string countdownText(int32_t seconds) {
  char text[80];
  std::snprintf(text, sizeof text, "(Update will be postponed in %i seconds...)", seconds);
  return text;
}

// Asks only while a download runs; otherwise the exit is allowed without a question.
bool exitAllowedByUpdate() {
  if (!isDownloadRunning()) return true;
  return ui::askYesNo(
      "Tamrix is still downloading the new update.  Exiting Tamrix will cancel the update "
      "process.\n\nExit anyway?");
}

// Returns true only when the update was launched. Install Later keeps the stored path, so the next
// call asks again; the other outcomes forget it.
bool handOverUpdate() {
  // A copy, because storeUpdatePath empties the setting while the path is still needed for the
  // launch or the deletion.
  const std::string path = globalSettings().lastUpdatePath;
  if (path.empty()) return false;
  std::error_code error;
  const char* failure = nullptr;
  // A check that fails with an error counts as a missing file. The signature is looked at only
  // when the file exists.
  if (!std::filesystem::exists(path, error)) {
    failure = "Could not find the specified update file.  Update cancelled.";
  } else if (!verifyCodeSigner(path)) {
    failure = "Could not verify signature of update file.  Update cancelled.";
  }
  if (failure != nullptr) {
    // Forgotten before the message is shown, so the same file is not tried again at a later start.
    storeUpdatePath({});
    (void)ui::messageBox("MSG_ERROR", failure);
    return false;
  }
  ui::DialogRequest request;
  request.templateName = "UPDATE_CONFIRM_DLG";
  request.values.setNumber(kConfirmSeconds, kConfirmCountdownSeconds);
  const int32_t answer = ui::runModalDialog(request).button;
  if (answer == kConfirmAnswerNever) {
    storeUpdatePath({});
    // Deletes the update and the signature file beside it. A failed deletion is ignored, since the
    // path has already been forgotten.
    std::filesystem::remove(path, error);
    std::filesystem::remove(path + ".sig", error);
  } else if (answer == kConfirmAnswerNow) {
    // The path is dropped whether or not the launch worked, so a failing update is not offered
    // again; the failure is shown instead.
    const bool launched = launchUpdate(path, askToContinueLaunch);
    storeUpdatePath({});
    if (launched) return true;
    showThreadError();
  }
  return false;
}

void installUpdateDialog() {
  static bool installed = false;
  // Further calls do nothing, so the sink and the dialogs are registered once.
  if (installed) return;
  installed = true;
  // The client numbers its messages from WM_APP; the frame's handler by their offset.
  (void)installUpdateMessageSink([](int32_t message, uint64_t wParam, int64_t lParam) {
    postUpdateMessage(message - kUpdateMessageBase, wParam, lParam);
  });
  gui::registerDialogTemplate(kUpdateTemplate);
  gui::registerDialogTemplate(kConfirmTemplate);
  gui::registerRequestDialog(kConfirmTemplate.name, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<TamrixUpdateConfirmationDlg>(request, owner);
  });
  gui::registerRequestDialog(kUpdateTemplate.name, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<UpdateAvailableDialog>(request, owner);
  });
}

void postUpdateMessage(int32_t message, uint64_t wParam, int64_t lParam) {
  // Queued instead of handled within the sender's call, because the handling may open a modal
  // dialog and wait for an answer. The values are copied into the queued call.
  ui::uiBackend().postCall([message, wParam, lParam] { showUpdateMessage(message, wParam, lParam); });
}

}  // namespace tamrix
