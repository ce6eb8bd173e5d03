#pragma once
// Progress of the record file's long operations: status texts for the host,
// and a poll after every step that calls the host's status handler at most
// every half second, so the user can stop the work (902).

#include <chrono>

namespace tamrix {

// Shows a status text; stops the operation when the host asks to.
void announce_status(const char* text);

// The status texts and break polls of the record file's long operations.
class status_poll {
 public:
  status_poll() : last_(std::chrono::steady_clock::now()) {}

  // Calls the status handler with the text (or none) when more than half a
  // second has passed since the last call.
  void poll(const char* text = nullptr);
  // poll with a text that is only made when it is shown.
  template <class MakeText>
  void poll_with(MakeText make_text) {
    if (due()) show(make_text().c_str());
  }

 private:
  [[nodiscard]] bool due();
  void show(const char* text);

  std::chrono::steady_clock::time_point last_;
};

}  // namespace tamrix
