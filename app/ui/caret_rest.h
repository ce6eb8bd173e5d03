#pragma once
// The text caret at rest: it blinks while the user works and stops, shown,
// once no key or click has come for a while, as desktop text fields do, so
// that a window left waiting wakes for nothing; the next key or click sets
// it blinking again.

#include <QObject>
#include <QTimer>

class QEvent;

namespace tamrix {

inline constexpr int kCaretRestMs = 10000;

class CaretRest final : public QObject {
 public:
  // Watches the application's input from now on; the blinking stops after
  // restMs without any.
  explicit CaretRest(int restMs = kCaretRestMs, QObject* parent = nullptr);
  ~CaretRest() override;
  CaretRest(const CaretRest&) = delete;
  CaretRest& operator=(const CaretRest&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTimer rest_;
  int flashMs_;
};

}  // namespace tamrix
