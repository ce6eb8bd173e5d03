#include "app/shell/windowed_start.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QScreen>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

#include "app/automation/automation_server.h"
#include "app/shell/busy_filter.h"
#include "app/shell/component_registration.h"
#include "app/shell/dde_server.h"
#include "app/shell/file_associations.h"
#include "app/shell/frame_commands.h"
#include "app/shell/help_host.h"
#include "app/shell/idle_turn.h"
#include "app/startup/program_startup.h"
#include "app/ui/addin_dialogs.h"
#include "app/ui/global_options_sheet.h"
#include "app/ui/automation_windows.h"
#include "app/ui/caret_rest.h"
#include "app/ui/component_dialogs.h"
#include "app/ui/main_frame.h"
#include "app/ui/menu_dialogs.h"
#include "app/ui/print_dialogs.h"
#include "app/ui/splash_window.h"
#include "app/ui/status_bar.h"
#include "app/ui/update_messages.h"
#include "app/update/update_client.h"
#include "app/ui/window_services.h"
#include "gui/look/color_theme.h"
#include "gui/qt_backend.h"
#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/object_window_services.h"
#include "lang/command/command_processor.h"
#include "output/text/ui/command_window.h"
#include "platform/ui/qt/ui_app.h"
#include "platform/ui/ui_port.h"
#include "runtime/exit_request.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kCommandFloatKey = 133;
constexpr int64_t kSplashFirstMs = 300;
constexpr int64_t kSplashLastMs = 500;

// The display's answers to the colour theme: gradients are drawn by the
// painter, the depth is the screen's, and the desktop gives no high-contrast flag.
gui::ThemeConditions displayConditions() {
  gui::ThemeConditions conditions;
  const QScreen* screen = QGuiApplication::primaryScreen();
  conditions.bitsPerPixel = screen != nullptr ? screen->depth() : 32;
  if (screen != nullptr) conditions.dotsPerInch = static_cast<int32_t>(screen->logicalDotsPerInchY());
  return conditions;
}

// The exit an idle turn carries out: asked as the user would (the close
// query asks to save), or without questions when a program asked for it.
bool exitThroughFrame() {
  TTamrixFrame* frame = mainFrame();
  if (exitState() == 1 && !exitAllowedByUpdate()) return false;
  if (frame != nullptr && exitState() == 1 && !frame->closeQuery()) return false;
  stopUpdateThreads(2);
  if (frame != nullptr) frame->hide();
  QCoreApplication::exit(0);
  return true;
}

// The component check's timer while it waits for a dialog or work to end.
QTimer* componentCheckAfterWork = nullptr;

// One idle pass, when the event queue has emptied: never inside a modal
// dialog, a menu, or work that pumps events itself.
void idlePass() {
  static bool inside = false;
  if (inside || QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return;
  if (ui::busyCursorDepth() > 0 || commandProcessorState().programRunning) return;
  inside = true;
  if (QTimer* check = std::exchange(componentCheckAfterWork, nullptr)) check->start(0);
  if (const int32_t request = takeExitRequest(); request != 0) {
    (void)exitRequestHook(request == kExitAsUser ? 0 : 1);
  }
  (void)idleTurn();
  if (StatusBar* bar = mainStatusBar()) bar->refreshPanes();
  inside = false;
}

// The last key or click the user made, for the checks of the start that
// would ask a question: they wait until the user has stopped typing.
std::chrono::steady_clock::time_point lastInput;

void noteInput() {
  noteBusy();
  lastInput = std::chrono::steady_clock::now();
}

// The daily check of the components, once the splash has gone, shows its
// dialog only after a second without a key or a click and outside any
// work: keys typed while the frame came up belong to the command window,
// and a loaded machine may take them in only after the splash is gone. The
// check waits on one timer set for the quiet second's end, set again when a
// key came meanwhile, so that a window left alone is not woken to look;
// inside a dialog or work it waits for the first idle pass after them. Its
// first look comes no sooner than a moment after the splash has gone, so
// that keys a loaded machine has not yet taken in reach the frame first.
constexpr auto kQuietBeforeCheck = std::chrono::seconds(1);
constexpr auto kFirstLookAfterSplash = std::chrono::milliseconds(200);

void checkComponentsWhenQuiet(QApplication& application) {
  auto* timer = new QTimer(&application);
  timer->setSingleShot(true);
  const auto armFor = [timer](std::chrono::steady_clock::duration wait) {
    timer->start(static_cast<int>(std::max<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(wait).count(), 0)));
  };
  QObject::connect(timer, &QTimer::timeout, timer, [timer, armFor] {
    if (const auto quiet = std::chrono::steady_clock::now() - lastInput; quiet < kQuietBeforeCheck) {
      armFor(kQuietBeforeCheck - quiet);
      return;
    }
    if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr ||
        ui::busyCursorDepth() > 0 || commandProcessorState().programRunning) {
      componentCheckAfterWork = timer;
      return;
    }
    timer->deleteLater();
    dailyComponentCheck();
  });
  armFor(std::max<std::chrono::steady_clock::duration>(
      kFirstLookAfterSplash, kQuietBeforeCheck - (std::chrono::steady_clock::now() - lastInput)));
}

}  // namespace

namespace {

// A start for a client whose frame could not be made: the client's object
// answers every call with the failure, until the client lets it go.
void serveFailedActivation() {
  static QEventLoop* loop = nullptr;
  QEventLoop served;
  loop = &served;
  (void)installAutomationCloseAction([] {
    if (loop != nullptr) loop->quit();
  });
  setActivationFailure(kActivationFailureText);
  {
    AutomationServerScope automation(true, AutomationStart::kByActivation, false);
    if (automation.serving()) {
      // A client that never comes does not keep the program.
      QTimer::singleShot(std::chrono::seconds(60), &served, [&served] {
        if (currentApplication() == nullptr) served.quit();
      });
      served.exec();
    }
  }
  loop = nullptr;
  (void)installAutomationCloseAction(nullptr);
}

}  // namespace

int runWindowed(const StartCommandLine& line, int& argc, char** argv) {
  ui::qt::UiApp app(argc, argv);
  gui::installQtUiBackend();
  int status = 0;
  {
    ProgramStartupScope started(StartupOptions{.startThreadPool = true, .loadSettings = true});
    // The windows' services go over the engine's own defaults (the label
    // views among them), so they are installed once the engine has started.
    installWindowServices();
    installProgramDialogs();
    // A downloaded update is handed over before the frame exists, unless a
    // file is to run.
    // A start for an automation client shows nothing of its own: no update
    // offer, no splash, a hidden frame.
    const bool byActivation = line.startedByActivation;
    // With "Single Instance" on, a file given alone goes to the running
    // instance; without one this program starts on it.
    if (globalSettings().singleInstance != 0 && !byActivation && !line.ddeOpen && !line.file.empty() &&
        line.arguments.empty()) {
      if (const std::optional<int> handed = openInRunningInstance(line.file)) return *handed;
    }
    const bool updateRecorded = !globalSettings().lastUpdatePath.empty();
    if (line.file.empty() && !byActivation && handOverUpdate()) return 0;
    (void)gui::installThemeConditionSource(displayConditions);
    // The theme is kept in the options, as CTHEME keeps it.
    (void)gui::installColorThemeStore({storedColorTheme, storeColorTheme});
    // What names the active window (the object its child shows) for the
    // commands that act on it.
    gui::installWindowNameSource();
    // The splash's first 300 ms pass while the frame is built, not asleep
    // before it: its time counts from its showing.
    if (!byActivation) {
      showSplashWindow();
      QCoreApplication::processEvents();
    }
    const auto splashShown = std::chrono::steady_clock::now();

    auto frame = std::make_unique<TTamrixFrame>();
    if (!frame->create()) {
      destroySplash();
      // The client that started the program learns why it cannot be served.
      if (byActivation) serveFailedActivation();
      return 1;
    }
    // The program's file types in the desktop: only what is missing.
    (void)registerProgramAssociations(false);
    const bool floating =
        SettingsStore(globalSettings()).readInt(settingssection::kPosition, kCommandFloatKey, 0) != 0;
    // A first size that fits the screen; the stored placement may change it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize room = screen != nullptr ? screen->availableGeometry().size() : QSize(1024, 720);
    frame->resize(std::min(1024, room.width()), std::min(720, room.height()));
    frame->restorePlacement();
    CommandWindow* command = createCommandWindow(floating);
    if (command == nullptr) {
      destroySplash();
      if (threadErrorPending()) showThreadError();
      return 1;
    }
    gui::frameState().commandWindow = command;
    gui::frameState().cascade = gui::CascadeCounters{};
    if (byActivation) {
      // Hidden until a client shows it.
    } else if (globalSettings().mainWindowMaximised != 0) {
      frame->showMaximized();
    } else {
      frame->show();
    }
    // Shown is also made active, so that typing goes to it while the splash
    // is still up over it.
    if (!byActivation) frame->activateWindow();
    frame->layoutCommandWindow();
    passSplashKeys();
    if (TTXSplashWindow* splash = splashWindow(); splash != nullptr && !threadErrorPending()) {
      splash->raise();
      splash->repaint();
    }
    frame->repaint();
    if (threadErrorPending()) showThreadError();

    // Single-instance mode: files the desktop opens come to this instance.
    (void)installDdeNotice([](std::string_view text, int32_t stayMs) { (void)showPopupMessage(text, stayMs); });
    const bool ddeServed = globalSettings().singleInstance != 0 && initDdeServer();

    (void)registerWithHelpHost();
    (void)installExitAction(exitThroughFrame);
    // Other programs of the user drive the program through its Application.
    installAutomationWindows(frame.get());
    // A hidden program whose last client let go ends.
    (void)installAutomationCloseAction([] {
      (void)exitRequestHook(1);
      ui::postToGui([] {});
    });
    auto automation = std::make_unique<AutomationServerScope>(
        true, byActivation ? AutomationStart::kByActivation : AutomationStart::kNormal, !byActivation);
    scheduleFirstUpdateCheck(line.file.empty() && !byActivation && !updateRecorded && globalSettings().updateDays > 0);
    scheduleExtensionScan(!byActivation);
    lastInput = std::chrono::steady_clock::now();
    app.setActivityNote(noteInput);
    app.setBusyFilter(busyWindowFilter);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &app.application(), idlePass);
    // A window left waiting does not wake to blink its caret.
    CaretRest caretRest;

    // A file named on the command line is the shell's: relative to the
    // folder the program was started in, not to the stored data folder.
    std::error_code error;
    const std::string file =
        line.file.empty() ? std::string() : std::filesystem::absolute(line.file, error).lexically_normal().string();
    const std::string text = file.empty() ? std::string() : commandForFile(file, line.arguments);
    if (!text.empty()) {
      destroySplash();
      executeCommandText(text.c_str(), true);
    }
    // Once a day, when no file ran, the components' registrations are
    // checked; the dialog shows only when something is missing. A start for
    // an automation client has no one to answer it: its frame is hidden.
    const bool checkComponents = text.empty() && !byActivation;
    if (splashWindow() != nullptr) {
      // The splash's last 500 ms follow the end of its first 300 ms or the
      // frame's building, whichever came later, and pass in the event loop,
      // not asleep: the frame is up and takes typing meanwhile. The check
      // follows the splash.
      const auto firstLeft = std::chrono::milliseconds(kSplashFirstMs) -
                             std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - splashShown);
      const auto wait = std::max(firstLeft, std::chrono::milliseconds(0)) + std::chrono::milliseconds(kSplashLastMs);
      QTimer::singleShot(wait, &app.application(), [checkComponents, &app] {
        destroySplash();
        if (checkComponents) checkComponentsWhenQuiet(app.application());
      });
    } else if (checkComponents) {
      checkComponentsWhenQuiet(app.application());
    }
    status = QApplication::exec();
    // A frame closed within the splash's last wait leaves it behind.
    destroySplash();
    automation.reset();
    installAutomationWindows(nullptr);
    if (ddeServed) endDdeServer();
    quitHelpHost();
    (void)installDdeNotice(nullptr);
    (void)installExitAction(nullptr);
    app.setActivityNote(nullptr);
    app.setBusyFilter(nullptr);
    frame.reset();
  }
  // The toolkit's pooled threads end now, in order, rather than in its exit
  // handlers, where they would still be leaving while the leak check of a
  // checked build stops the process's threads.
  QThreadPool::globalInstance()->waitForDone();
  return status;
}

}  // namespace tamrix

// The module's entry, found by name when the program starts with windows.
extern "C" [[gnu::visibility("default")]] int tamrix_run_windowed(const tamrix::StartCommandLine* line, int* argc,
                                                                   char** argv) {
  return tamrix::runWindowed(*line, *argc, argv);
}
static_assert(std::is_same_v<decltype(&tamrix_run_windowed), tamrix::WindowModuleEntry>);
