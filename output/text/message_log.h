#pragma once
// The log of an object's runs (a model's solves): a text object with a name
// of its own, whose lines are cut to a limit and marked " ..." when cut.

#include <cstdint>
#include <string_view>

#include "output/text/text_object.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class MessageLog : public TextObject {
 public:
  static constexpr int32_t kLineLimit = 128;

  MessageLog() = default;
  ~MessageLog() override;

  const char* name() const override { return name_.text(); }
  vstring& nameTempString() const override;
  // Stored upper-cased.
  void setLogName(const vstring& name);

  // Clears the log for a new run.
  void beginRun();
  void endRun() {}
  // Appends one line; a line longer than limit keeps limit - 4 characters
  // and ends with " ...".
  void addLine(std::string_view line, int32_t limit = kLineLimit);

 private:
  vstring name_;
};

}  // namespace tamrix
