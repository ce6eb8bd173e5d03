/*
 * Paints a status line with a throttled message, slides a popup message up and down, and measures
 * fonts with a one-entry cache. setMessage either paints at once or starts a timer, and both ways
 * end in paintNow, which fixes the texts, asks layoutStatusLine for the positions and repaints;
 * painting and double clicks then read that stored layout. Two timers drive the popup, one for
 * sliding and one for the stay, and it ends through closePopupMessage.
 */
#include "app/ui/status_bar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "database/db_registry.h"
#include "gui/look/color_theme.h"
#include "lang/command/command_processor.h"
#include "lang/command/object_location.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

constexpr int64_t kPaintPacingMs = 50;
constexpr int kRepaintDelayMs = 200;
constexpr int32_t kPopupMaxWidth = 300;
constexpr int kPopupStartMs = 50;
// Each slide step waits at least 0.0125 s.
constexpr int kPopupStepMs = 13;

QPointer<StatusBar> theStatusBar;
QPointer<PopupMessage> thePopup;

QColor toQColor(draw::Rgb c) { return QColor(c.r, c.g, c.b); }

// Changes ASCII letters only, so the bytes of multi-byte characters pass through untouched.
std::string lowerCased(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string currentPathText() {
  const std::string& folder = globalSettings().defaultDataFolder;
  if (!folder.empty()) return folder;
  std::error_code error;
  // With the error code argument a failure, such as a deleted working folder, gives an empty path
  // instead of an exception.
  return std::filesystem::current_path(error).string();
}

int32_t pixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? static_cast<int32_t>(screen->logicalDotsPerInchX()) : 96;
}

}  // namespace

// Works from the right edge inwards, with u as the edge still free. With right 1000, height 20, a
// message 200 wide, panes of 150, 100 and 80 and no meter, the gap is 8, the message ends at 218
// and u starts at 990. WF then stands at 911 with its separator at 902, DB at 795 with 786, and
// Path at 629 with 620.
StatusLayout layoutStatusLine(const StatusLayoutInput& in) {
  StatusLayout out;
  const int32_t g = in.height * 2 / 5;
  out.gap = g;
  out.messageX = g + 2;
  const int32_t messageEnd = 2 * g + in.messageWidth + 2;
  int32_t u = in.right - g - 2;
  if (in.meterShown) {
    // The meter takes the rightmost place, before the panes. In the example above a meter 96 wide
    // spans 896 to 990, has its separator at 886 and leaves u at 878 for the panes.
    if (messageEnd < u - in.meterWidth) {
      out.meterPlaced = true;
      out.meterLeft = in.right - g - in.meterWidth;
      out.meterRight = u;
      out.meterSeparator = u - in.meterWidth - g;
      u -= in.meterWidth + 2 * g;
    } else {
      u -= in.meterWidth;
    }
  }
  for (int pane = 2; pane >= 0; --pane) {
    u -= in.paneWidths[pane];
    // u only shrinks, so once a pane does not fit, none further left fits either: the shown panes
    // are always an unbroken run that ends with WF.
    if (messageEnd >= u) continue;
    out.paneShown[pane] = true;
    out.paneX[pane] = u + 1;
    u -= g;
    out.separators[pane] = u;
    u -= g;
  }
  return out;
}

std::vector<std::string> popupMessageLines(std::string_view text, int32_t maxWidth, int32_t charHeight,
                                           const std::function<int32_t(std::string_view)>& measure) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::vector<std::string> lines;
  size_t start = 0;
  // The test includes the end of the text, so an empty text gives one empty line and a text that
  // ends in a line feed gives an empty last line.
  while (start <= text.size() && static_cast<int32_t>(lines.size()) < kPopupMaxLines) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Shortened from its end, then back to a word boundary, until it fits.
    int32_t width = measure(line);
    while (!line.empty() && width > maxWidth) {
      // Estimates how many bytes to drop from the excess width: 420 against a limit of 300 with a
      // height of 12 drops 10. At least one byte goes each round, which ends the loop even when
      // the line stops at a blank. The word boundary step below also removes the rest of a
      // multi-byte character that the cut split, because its bytes all count as non-blank; a line
      // without a blank becomes empty.
      const size_t cut = static_cast<size_t>(std::max<int32_t>(1, (width - maxWidth) / std::max(charHeight, 1)));
      line.erase(line.size() > cut ? line.size() - cut : 0);
      while (!line.empty() && static_cast<unsigned char>(line.back()) >= '!') line.pop_back();
      width = measure(line);
    }
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

// The status line.

StatusBar::StatusBar(QWidget* parent, Clock clock)
    : QWidget(parent), clock_(clock ? std::move(clock) : Clock(processClockMs)) {
  setObjectName(QStringLiteral("StatusBar"));
  // A child of the bar, so Qt deletes it together with the bar.
  meter_ = new QProgressBar(this);
  meter_->setTextVisible(false);
  meter_->hide();
  setMinimumHeight(lineHeight());
  (void)installProgressMeter(this);
}

StatusBar::~StatusBar() {
  // Clears the pointer only if it still names this bar; another bar may have been set since.
  if (theStatusBar == this) theStatusBar = nullptr;
  (void)installProgressMeter(nullptr);
}

int32_t StatusBar::lineHeight() const { return QFontMetrics(font()).height() + 8; }

// An example of the pacing: after a paint at 1000 ms, a different text at 1030 waits for the
// timer, while one at 1060 paints at once. An empty text that is not forced always waits, so a
// clear followed quickly by a new message does not flash an empty line.
void StatusBar::setMessage(std::string_view text, bool force) {
  newText_ = text;
  if (!newText_.empty() && !force) {
    const int64_t now = clock_();
    if (!painted_ || (now - lastPaint_ > kPaintPacingMs && newText_ != shownText_)) force = true;
  }
  if (force) {
    lastPaint_ = clock_();
    painted_ = true;
    paintNow();
    return;
  }
  // A running timer is not restarted; otherwise a steady stream of messages could put off the
  // paint for ever.
  if (!timer_.isActive()) timer_.start(kRepaintDelayMs, this);
}

void StatusBar::resetMessage(bool clear, bool force) {
  if (clear) newText_.clear();
  // Copied first, because setMessage assigns to newText_ and must not be given a view into that
  // same string.
  const std::string text = newText_;
  setMessage(text, force);
}

void StatusBar::timerEvent(QTimerEvent* event) {
  // Timers of the base class come through here too and are passed on. The own timer would repeat,
  // but paintNow stops it, so it fires once per waiting message.
  if (event->timerId() != timer_.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  lastPaint_ = clock_();
  painted_ = true;
  paintNow();
}

std::array<std::string, 3> StatusBar::currentPaneTexts() const {
  std::array<std::string, 3> texts;
  // A running program takes precedence over a data transfer, and both replace the path in the
  // first pane.
  if (commandProcessorState().programRunning) {
    texts[0] = "F1 key breaks out of program.";
  } else if (dataTransfer_) {
    texts[0] = "F1 key cancels data transfer.";
  } else {
    // Paths keep their case: on this system another case is another folder.
    texts[0] = "Path = " + currentPathText();
  }
  const DBRegistryEntry* database = defaultDatabase();
  texts[1] = "DB = " + (database != nullptr ? database->alias : std::string());
  workbook* book = activeWorkbook();
  texts[2] = book != nullptr ? "WF = " + lowerCased(std::string(book->bookName().view())) : "WF = none";
  return texts;
}

// Compares against the texts of the last paint, so a call without a change costs no repaint.
// paintNow shows whatever newText_ holds, so the shown message is put there for the paint and the
// waiting one is restored afterwards. The pacing time in lastPaint_ stays as it was.
void StatusBar::refreshPanes() {
  if (currentPaneTexts() == paneTexts_) return;
  const std::string waiting = newText_;
  const bool pending = timer_.isActive();
  newText_ = shownText_;
  paintNow();
  // A message still waiting for its turn keeps waiting.
  newText_ = waiting;
  // paintNow stopped the timer, so the waiting message gets a fresh 200 ms.
  if (pending) timer_.start(kRepaintDelayMs, this);
}

// The single place where new text becomes shown text. It must settle the texts and layout_ before
// the repaint, since paintEvent measures nothing itself and may also run later, when the window
// system asks for a redraw.
void StatusBar::paintNow() {
  timer_.stop();
  shownText_ = newText_;
  paneTexts_ = currentPaneTexts();
  ++paintCount_;
  const QFontMetrics metrics(font());
  StatusLayoutInput in;
  in.right = width();
  in.height = height();
  in.messageWidth = metrics.horizontalAdvance(ui::qt::toQString(shownText_));
  for (int i = 0; i < 3; ++i) in.paneWidths[i] = metrics.horizontalAdvance(ui::qt::toQString(paneTexts_[i]));
  in.meterShown = meterShown_;
  in.meterWidth = meterShown_ ? pixelsPerInch() * meterInches_ : 0;
  layout_ = layoutStatusLine(in);
  if (meterShown_ && layout_.meterPlaced) {
    const int32_t textTop = (height() - metrics.height()) / 2;
    const QRect place(layout_.meterLeft, textTop + 2, layout_.meterRight - layout_.meterLeft,
                      std::max(height() - 2 * textTop - 4, 4));
    if (meter_->geometry() != place) meter_->setGeometry(place);
    meter_->show();
  } else {
    meter_->hide();
  }
  repaint();
}

void StatusBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const gui::ThemeColors& theme = gui::themeColors();
  QLinearGradient fill(0, 0, 0, height());
  fill.setColorAt(0, toQColor(theme.statusFrom));
  fill.setColorAt(1, toQColor(theme.statusTo));
  painter.fillRect(rect(), fill);
  painter.setPen(QColor(160, 160, 160));
  painter.drawLine(0, 0, width(), 0);
  const QFontMetrics metrics(font());
  // Centres the text by its ascent and descent: a height of 24 with ascent 13 and descent 3 puts
  // the baseline at 17, so the text spans 4 to 20.
  const int32_t baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
  for (int i = 0; i < 3; ++i) {
    if (!layout_.paneShown[i]) continue;
    painter.drawLine(layout_.separators[i], 3, layout_.separators[i], height() - 3);
  }
  if (layout_.meterSeparator >= 0) {
    painter.drawLine(layout_.meterSeparator, 3, layout_.meterSeparator, height() - 3);
  }
  painter.setPen(toQColor(theme.statusText));
  for (int i = 0; i < 3; ++i) {
    if (layout_.paneShown[i]) painter.drawText(layout_.paneX[i], baseline, ui::qt::toQString(paneTexts_[i]));
  }
  painter.drawText(layout_.messageX, baseline, ui::qt::toQString(shownText_));
}

void StatusBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The positions depend on the size, so they are worked out anew. A message still waiting is
  // shown by this paint as well.
  paintNow();
}

void StatusBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (commandProcessorState().programRunning) return;
  const int32_t x = static_cast<int32_t>(event->position().x());
  // The pane under the click runs the command that changes it, with its dialog.
  const char* text = nullptr;
  // Tested from right to left, because each test checks only a pane's left edge. A pane that is
  // not drawn has the separator -1 and is skipped; a click left of the leftmost separator runs
  // nothing.
  if (layout_.separators[2] >= 0 && x > layout_.separators[2]) {
    text = "LOAD";
  } else if (layout_.separators[1] >= 0 && x > layout_.separators[1]) {
    text = "DBOPEN";
  } else if (layout_.separators[0] >= 0 && x > layout_.separators[0]) {
    text = "CD";
  }
  if (text != nullptr) executeCommandText(text, true);
}

// Also serves as the update of a meter already shown; an empty text then keeps the earlier tool
// tip. Recording the paint time makes the next message wait its turn after this paint.
void StatusBar::showMeter(int32_t widthInches, int32_t range, int32_t position, std::string_view text) {
  meterInches_ = widthInches > 0 ? widthInches : 1;
  if (!text.empty()) {
    meterText_ = text;
    meter_->setToolTip(ui::qt::toQString(meterText_));
  }
  meter_->setRange(0, std::max(range, 0));
  // The progress bar ignores a value above its maximum, so the position is capped to show a full
  // meter instead of a stale one.
  meter_->setValue(std::min(position, range));
  meterShown_ = true;
  lastPaint_ = clock_();
  paintNow();
}

int32_t StatusBar::meterPosition() const { return meter_->value(); }

void StatusBar::setMeterPosition(int32_t position) { meter_->setValue(std::min(position, meter_->maximum())); }

void StatusBar::hideMeter() {
  meterShown_ = false;
  meter_->hide();
  meterText_.clear();
  meter_->setToolTip(QString());
  // Lays the line out again, which gives the meter's room back to the panes.
  paintNow();
}

StatusBar* mainStatusBar() { return theStatusBar; }
void setMainStatusBar(StatusBar* bar) { theStatusBar = bar; }

void postStatusMessage(std::string_view text, int32_t /*parameter*/, int32_t level) {
  // The caller's view may be gone by the time the posted call runs, so the lambda owns a copy of
  // the text.
  ui::postToGui([shown = std::string(text), level] {
    if (StatusBar* bar = mainStatusBar(); bar != nullptr && displayUpdatesWanted()) bar->setMessage(shown, false);
    // The log does not depend on the bar: the text is logged even when there is no bar or display
    // updates are off.
    if (ProgramRun* run = activeProgramRun()) run->logMessageAtLevel(vstring(shown.c_str()), level);
  });
}

// The popup message.

PopupMessage::PopupMessage(QWidget* frame, std::string_view text, int32_t stayMs)
    : QWidget(frame, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      stayMs_(stayMs > 0 ? stayMs : kPopupStayMs) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  const QFontMetrics metrics(font());
  lineHeight_ = metrics.boundingRect(QLatin1Char('X')).height();
  lines_ = popupMessageLines(text, kPopupMaxWidth, lineHeight_, [&metrics](std::string_view line) {
    return static_cast<int32_t>(metrics.horizontalAdvance(ui::qt::toQString(line)));
  });
  int32_t widest = 0;
  for (const std::string& line : lines_) {
    widest = std::max<int32_t>(widest, metrics.horizontalAdvance(ui::qt::toQString(line)));
  }
  // Leaves 15 pixels on either side of the widest line, and 31 in height around the lines. Two
  // lines of 12 pixels, the widest 200, give a window of 230 by 55.
  const int32_t w = std::max(widest, 20) + 30;
  const int32_t h = std::max(static_cast<int32_t>(lines_.size()) * lineHeight_, 9) + 31;
  resize(w, h);
  // The window is not shown yet; the first tick of this timer does that.
  slide_.start(kPopupStartMs, this);
}

PopupMessage::~PopupMessage() {
  if (thePopup == this) thePopup = nullptr;
}

// A square of 12 pixels, as both corner points belong to it. Painting and the mouse handlers share
// it, so the drawn box and the one that reacts agree.
QRect PopupMessage::closeBox() const { return QRect(QPoint(width() - 16, 4), QPoint(width() - 5, 15)); }

void PopupMessage::placeAt(const QRect& client) {
  // The window stands on the client's bottom edge, 4 pixels from its right,
  // and shows as much of itself as has risen.
  QWidget* owner = parentWidget();
  const QPoint bottomRight = owner != nullptr ? owner->mapToGlobal(client.bottomRight()) : client.bottomRight();
  move(bottomRight.x() - 4 - width(), bottomRight.y() - shownHeight_);
}

// Runs the popup's life: slide_ raises it, stay_ holds it, then slide_ lowers it until it closes.
// The speed follows the height: at 55 pixels a step is 2 up and 3 down, so the rise takes 28
// ticks.
void PopupMessage::timerEvent(QTimerEvent* event) {
  const int32_t step = height() / 30 + 1;
  if (event->timerId() == stay_.timerId()) {
    stay_.stop();
    rising_ = false;
    slide_.start(kPopupStepMs, this);
    return;
  }
  if (event->timerId() != slide_.timerId()) return;
  if (rising_) {
    // A height of 0 marks the first tick: it beeps once and restarts the timer from the starting
    // delay to the faster step time.
    if (shownHeight_ == 0) {
      QApplication::beep();
      slide_.start(kPopupStepMs, this);
    }
    shownHeight_ = std::min(shownHeight_ + step, height());
    if (!isVisible()) show();
    if (shownHeight_ >= height()) {
      slide_.stop();
      stay_.start(stayMs_, this);
    }
  } else {
    const int32_t sink = step * 3 / 2;
    // Closes before the height could reach 0 or less, and returns at once because the popup is
    // then on its way to deletion.
    if (shownHeight_ <= sink) {
      closePopupMessage();
      return;
    }
    shownHeight_ -= sink;
  }
  if (QWidget* owner = parentWidget()) placeAt(owner->rect());
}

void PopupMessage::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(255, 255, 225));
  painter.setPen(Qt::black);
  const QFontMetrics metrics(font());
  for (size_t i = 0; i < lines_.size(); ++i) {
    painter.drawText(15, 16 + static_cast<int>(i) * lineHeight_ + metrics.ascent(), ui::qt::toQString(lines_[i]));
  }
  const QRect box = closeBox();
  painter.setBrush(QColor(235, 235, 235));
  painter.drawRect(box);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(box.left() + 2, box.top() + 2, box.right() - 3, box.bottom() - 3);
  painter.drawLine(box.left() + 2, box.bottom() - 3, box.right() - 3, box.top() + 2);
}

void PopupMessage::mousePressEvent(QMouseEvent* event) { pressed_ = closeBox().contains(event->pos()); }

void PopupMessage::mouseReleaseEvent(QMouseEvent* event) {
  // Closes only when both the press and the release fall in the box, so dragging off it cancels
  // the click.
  const bool close = pressed_ && closeBox().contains(event->pos());
  pressed_ = false;
  if (close) closePopupMessage();
}

PopupMessage* showPopupMessage(std::string_view text, int32_t stayMs) {
  closePopupMessage();
  // The bar's top-level window becomes the parent, so an open popup is destroyed along with it.
  QWidget* frame = mainStatusBar() != nullptr ? mainStatusBar()->window() : nullptr;
  thePopup = new PopupMessage(frame, text, stayMs);
  return thePopup;
}

void closePopupMessage() {
  if (thePopup == nullptr) return;
  PopupMessage* popup = thePopup;
  // Cleared before the deferred deletion, so a popup opened in the meantime is not touched by this
  // one's destructor. The deletion is deferred because the call may come from the popup's own
  // timer or mouse handler.
  thePopup = nullptr;
  popup->hide();
  popup->deleteLater();
}

PopupMessage* openPopupMessage() { return thePopup; }

// Font measures.

namespace {

// Holds the last font measured and its result; the optional is empty until the first measurement.
struct FontCache {
  std::optional<FontDescription> font;
  FontMeasure measure;
  int32_t measured = 0;
};

FontCache& fontCache() {
  static FontCache cache;
  return cache;
}

bool sameFont(const FontDescription& a, const FontDescription& b) {
  // Character set and quality do not change the measures.
  return a.face == b.face && a.heightPoints == b.heightPoints && a.weight == b.weight && a.italic == b.italic &&
         a.pitchAndFamily == b.pitchAndFamily;
}

}  // namespace

// The first quotient rounds down and the second rounds up: widths of 68 and 61 give 8 and 7, so
// the answer is 8.
int32_t characterWidthFrom(int32_t coefficientWidth, int32_t digitsWidth) {
  return std::max(static_cast<int32_t>(coefficientWidth / 8.5), (digitsWidth + 9) / 10);
}

FontMeasure measureFontMetrics(const FontDescription& font) {
  FontCache& cache = fontCache();
  if (cache.font.has_value() && sameFont(*cache.font, font)) return cache.measure;
  QFont qfont(ui::qt::toQString(font.face));
  // Turns points into pixels: 10 points at 96 pixels per inch give 13. The floor of 1 is needed
  // because Qt accepts only sizes above 0.
  qfont.setPixelSize(std::max(1, font.heightPoints * pixelsPerInch() / 72));
  qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  qfont.setItalic(font.italic != 0);
  const QFontMetrics metrics(qfont);
  FontMeasure out;
  out.lineHeight = metrics.height() + metrics.leading();
  out.charWidth = characterWidthFrom(metrics.horizontalAdvance(QStringLiteral("Coefficien")),
                                     metrics.horizontalAdvance(QStringLiteral("0123456789")));
  out.leading = metrics.leading();
  cache.font = font;
  cache.measure = out;
  ++cache.measured;
  return out;
}

int32_t fontMeasurementCount() { return fontCache().measured; }

}  // namespace tamrix
