#pragma once
// Timers of one window by the program's own timer ids: starting an id again
// restarts it, and each tick calls the window's handler with the id. Ticks
// are delivered on the interface thread as timer events, which the break
// check lets through.

#include <QBasicTimer>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>

namespace tamrix::ui::qt {

class TimerSet final : public QObject {
 public:
  using Handler = std::function<void(int32_t id)>;
  explicit TimerSet(Handler handler, QObject* parent = nullptr);
  ~TimerSet() override;

  void start(int32_t id, int32_t milliseconds);
  void stop(int32_t id);
  bool isActive(int32_t id) const;

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  Handler handler_;
  std::map<int32_t, QBasicTimer> timers_;
};

}  // namespace tamrix::ui::qt
