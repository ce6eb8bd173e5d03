#pragma once
// Where line-oriented text output goes: a text object that is then shown, or
// a plain list of lines that a caller reads back.

#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class TextSink {
 public:
  TextSink() = default;
  virtual ~TextSink();
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  // One line of Windows-1252 text, without its line break.
  virtual void appendLine(std::string_view line) = 0;
};

// Keeps the lines in order.
class TextLineList final : public TextSink {
 public:
  void appendLine(std::string_view line) override;
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace tamrix
