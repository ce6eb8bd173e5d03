#pragma once
// The page's current sample set to a text for a scope, as the factor
// estimation and scores read their data.

#include <string>

#include "objects/page.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {

// Sets the page's current sample to a text for a scope and puts the former
// one back after it (keeping a pending error).
class CurrentSampleScope {
 public:
  explicit CurrentSampleScope(const std::string& text) {
    Page* page = currentPage();
    current_ = page != nullptr ? dynamic_cast<sample*>(page->currentSample()) : nullptr;
    const std::string wanted = trimmedText(text, BlankSet::kCSpace);
    if (current_ == nullptr || wanted.empty()) return;
    saved_ = std::string(current_->text(false).view());
    if (asciiUpperCopy(trimmedText(saved_, BlankSet::kCSpace)) == asciiUpperCopy(wanted)) return;
    current_->setFromTypedText(vstring(wanted.c_str()), 0, true);
    changed_ = true;
  }
  ~CurrentSampleScope() {
    if (!changed_) return;
    ThreadErrorScope keep;
    current_->setFromTypedText(vstring(saved_.c_str()), 0, true);
  }
  CurrentSampleScope(const CurrentSampleScope&) = delete;
  CurrentSampleScope& operator=(const CurrentSampleScope&) = delete;

  [[nodiscard]] sample* current() const { return current_; }

 private:
  sample* current_ = nullptr;
  std::string saved_;
  bool changed_ = false;
};

}  // namespace tamrix
