/*
 * Keeps one splash window in theSplash, paints the program picture with an optional status text
 * over it, and holds back key events that reach it. showSplashWindow creates and paints the
 * window, passOn stores a copy of a key event, and passSplashKeys replays the copies once the main
 * frame is visible. destroySplash replays them a last time before it deletes the window.
 */
#include "app/ui/splash_window.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "app/ui/main_frame.h"
#include "app/ui/program_pictures.h"
#include "output/text/ui/command_window.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

// Turns null by itself when the window is destroyed elsewhere, so the functions below can test it
// at any time.
QPointer<TTXSplashWindow> theSplash;

// Where the status strip and its text stand on the picture.
const QRect kStatusStrip(QPoint(150, 260), QPoint(329, 279));
const QColor kStatusColour(0x42, 0x4E, 0x58);

}  // namespace

TTXSplashWindow::TTXSplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(programPicture(kSplashPicture)) {
  setWindowTitle(QStringLiteral("Tamrix"));
  setFixedSize(picture_.size());
}

TTXSplashWindow::~TTXSplashWindow() {
  if (theSplash == this) theSplash = nullptr;
}

void TTXSplashWindow::showSplash() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  move((area.width() - picture_.width()) / 2, (area.height() - picture_.height()) / 2);
  show();
  shown_ = true;
}

void TTXSplashWindow::setStatusText(std::string_view text) {
  statusText_ = text;
  repaint();
}

void TTXSplashWindow::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.drawImage(0, 0, picture_);
  // Without a status text the picture shows alone.
  if (!shown_ || statusText_.empty()) return;
  painter.fillRect(kStatusStrip, Qt::white);
  painter.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  painter.setPen(kStatusColour);
  const QString text = ui::qt::toQString(statusText_);
  const int x = (picture_.width() - painter.fontMetrics().horizontalAdvance(text)) / 2;
  painter.drawText(x, picture_.height() - 25, text);
}

void TTXSplashWindow::keyPressEvent(QKeyEvent* event) { passOn(event); }
void TTXSplashWindow::keyReleaseEvent(QKeyEvent* event) { passOn(event); }

void TTXSplashWindow::passOn(QKeyEvent* event) {
  // Qt keeps the event only for the length of the handler, so a clone is stored, and heldKeys_
  // owns it.
  heldKeys_.emplace_back(event->clone());
  passSplashKeys();
}

void passSplashKeys() {
  TTXSplashWindow* splash = theSplash;
  TTamrixFrame* frame = mainFrame();
  // Until the frame shows, the keys stay in heldKeys_ for a later call.
  if (splash == nullptr || frame == nullptr || !frame->isVisible()) return;
  QWidget* target = frame->focusWidget();
  if (target == nullptr) {
    CommandWindow* command = commandWindow();
    target = command != nullptr && command->editor() != nullptr ? static_cast<QWidget*>(command->editor()) : frame;
  }
  // Taken out first: a key's handler may run a command that ends the splash.
  std::vector<std::unique_ptr<QKeyEvent>> keys;
  keys.swap(splash->heldKeys_);
  const QPointer<QWidget> guarded(target);
  for (const std::unique_ptr<QKeyEvent>& key : keys) {
    // A handler may also destroy the target; the keys still left are then dropped with the local
    // list.
    if (guarded.isNull()) break;
    QCoreApplication::sendEvent(guarded.data(), key.get());
  }
}

TTXSplashWindow* splashWindow() { return theSplash; }

void showSplashWindow() {
  if (theSplash != nullptr) return;
  theSplash = new TTXSplashWindow();
  theSplash->showSplash();
  // Paints within this call, without waiting for the event loop to deliver a paint event.
  theSplash->repaint();
}

void destroySplash() {
  if (theSplash == nullptr) return;
  passSplashKeys();
  // A replayed key may already have ended the splash, and then nothing is left to delete.
  if (theSplash == nullptr) return;
  TTXSplashWindow* splash = theSplash;
  theSplash = nullptr;
  delete splash;
}

}  // namespace tamrix
