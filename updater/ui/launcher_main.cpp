// TamrixUpdateLauncher: installs a downloaded update and starts the new
// program. Failures show in a message box when a display is there.

#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "updater/launcher.h"

namespace {

int argumentCount = 0;
char** argumentValues = nullptr;

void showMessageBox(const std::string& caption, const std::string& text) {
  static std::unique_ptr<QApplication> application;
  if (application == nullptr) {
    application = std::make_unique<QApplication>(argumentCount, argumentValues);
    // The toolkit takes the user's locale; the launcher's numbers keep "C".
    std::setlocale(LC_NUMERIC, "C");
  }
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

bool displayPresent() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && x[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

}  // namespace

int main(int argc, char** argv) {
  argumentCount = argc;
  argumentValues = argv;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return tamrix::updater::runLauncher(arguments, displayPresent() ? showMessageBox : nullptr);
}
