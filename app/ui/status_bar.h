#pragma once
// The main frame's status line: the message on the left, the Path, DB and
// WF panes on the right, and a progress meter between them while a long
// loop or a download runs. Messages are paced, so that a loop that sets
// one per step does not spend its time painting: a new text paints at once
// when 0.05 s passed since the last paint, else the 200 ms timer shows the
// last one. The popup message window that slides up over the client area
// and the font measures that the status line, tables and text windows share
// live here too.

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/qt_backend.h"
#include "runtime/progress_report.h"

class QProgressBar;

namespace tamrix {

struct FontDescription;

// The command that clears the status line's message.
inline constexpr int32_t kResetStatusCommand = 3008;

// Where the message, the meter and the panes stand on a line of a given
// width, right to left: WF, then DB, then Path. A pane that does not fit
// is left out and the panes left of it move further left by its width, so
// a narrowing frame drops Path first, then DB, then WF.
struct StatusLayoutInput {
  int32_t right = 0;
  int32_t height = 0;
  int32_t messageWidth = 0;
  std::array<int32_t, 3> paneWidths{};  // Path, DB, WF
  bool meterShown = false;
  int32_t meterWidth = 0;  // pixels
};
struct StatusLayout {
  int32_t gap = 0;
  int32_t messageX = 0;
  std::array<bool, 3> paneShown{};
  std::array<int32_t, 3> paneX{};
  // The separator left of each pane; -1 when the pane is not drawn.
  std::array<int32_t, 3> separators{-1, -1, -1};
  bool meterPlaced = false;
  int32_t meterLeft = 0;
  int32_t meterRight = 0;
  int32_t meterSeparator = -1;
};
StatusLayout layoutStatusLine(const StatusLayoutInput& input);

// The lines of a popup message: the text without trailing blanks, split at
// line feeds, a line wider than `maxWidth` shortened from its end to a word
// boundary, at most 31 lines.
inline constexpr int32_t kPopupMaxLines = 31;
inline constexpr int32_t kPopupStayMs = 10000;
std::vector<std::string> popupMessageLines(std::string_view text, int32_t maxWidth, int32_t charHeight,
                                           const std::function<int32_t(std::string_view)>& measure);

class StatusBar final : public QWidget, public gui::StatusLine, public ProgressMeter {
 public:
  using Clock = std::function<int64_t()>;
  // The clock gives milliseconds; the process clock when empty.
  explicit StatusBar(QWidget* parent, Clock clock = {});
  ~StatusBar() override;

  // Makes the text the new message: painted at once when forced, or when
  // 0.05 s passed since the last paint and it differs from the shown one;
  // else the repaint timer shows it within 200 ms.
  void setMessage(std::string_view text, bool force) override;
  void resetMessage(bool clear, bool force);

  // The meter.
  void showMeter(int32_t widthInches, int32_t range, int32_t position, std::string_view text) override;
  void setMeterPosition(int32_t position) override;
  void hideMeter() override;
  bool meterShown() const { return meterShown_; }
  const std::string& meterText() const { return meterText_; }
  int32_t meterPosition() const;

  // Repaints when a pane's text changed since the last paint (the idle turn
  // asks, so that the panes follow the end of a program or a new workfile).
  void refreshPanes();

  // While set, the Path pane tells that F1 cancels the transfer.
  void setDataTransfer(bool on) { dataTransfer_ = on; }

  const std::string& newText() const { return newText_; }
  const std::string& shownText() const { return shownText_; }
  int32_t paintCount() const { return paintCount_; }
  bool repaintPending() const { return timer_.isActive(); }
  // The pane texts of the last paint: Path, DB, WF.
  const std::array<std::string, 3>& paneTexts() const { return paneTexts_; }
  const StatusLayout& lastLayout() const { return layout_; }
  // The height the frame gives the line.
  int32_t lineHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void paintNow();
  std::array<std::string, 3> currentPaneTexts() const;

  Clock clock_;
  std::string newText_;
  std::string shownText_;
  std::array<std::string, 3> paneTexts_;
  StatusLayout layout_;
  int64_t lastPaint_ = 0;
  bool painted_ = false;
  int32_t paintCount_ = 0;
  QBasicTimer timer_;
  QProgressBar* meter_ = nullptr;
  int32_t meterInches_ = 1;
  bool meterShown_ = false;
  std::string meterText_;
  bool dataTransfer_ = false;
};

// The status line of the main frame; null without one.
StatusBar* mainStatusBar();
void setMainStatusBar(StatusBar* bar);

// Shows the text on the status line from any thread: the text travels by
// value to the interface thread, where the latest one shows; while a
// program runs it also goes to the program's log at the level.
void postStatusMessage(std::string_view text, int32_t parameter, int32_t level);

// The popup message that slides up from the bottom right of the client
// area and goes after its stay time; one at a time.
class PopupMessage final : public QWidget {
 public:
  PopupMessage(QWidget* frame, std::string_view text, int32_t stayMs);
  ~PopupMessage() override;
  const std::vector<std::string>& lines() const { return lines_; }
  int32_t stayMs() const { return stayMs_; }
  // Places the window against the bottom right of the rectangle (frame
  // client coordinates of the MDI area).
  void placeAt(const QRect& client);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect closeBox() const;

  std::vector<std::string> lines_;
  int32_t stayMs_;
  int32_t lineHeight_ = 0;
  int32_t shownHeight_ = 0;
  bool rising_ = true;
  bool pressed_ = false;
  QBasicTimer slide_;
  QBasicTimer stay_;
};

// Closes an open popup and shows a new one; a stay of 0 or less keeps 10,000 ms.
PopupMessage* showPopupMessage(std::string_view text, int32_t stayMs);
void closePopupMessage();
PopupMessage* openPopupMessage();

// The line height, character width and external leading of a font of
// `points` size at the screen's resolution; the last call's answer is kept
// and returned at once for an equal description.
struct FontMeasure {
  int32_t lineHeight = 0;
  int32_t charWidth = 0;
  int32_t leading = 0;
};
FontMeasure measureFontMetrics(const FontDescription& font);
// How many measurements were made (not answered from the cache).
int32_t fontMeasurementCount();
// The character width rule: the larger of the width of "Coefficien" (the
// first ten letters of the word) over 8.5, and the width of the ten digits
// plus 9, over 10.
int32_t characterWidthFrom(int32_t coefficientWidth, int32_t digitsWidth);

}  // namespace tamrix
