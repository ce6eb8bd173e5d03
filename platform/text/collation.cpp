/*
 * Orders two Windows-1252 texts by converting both to UTF-8 and comparing them with the calling
 * thread's ICU collator, falling back to plain string comparison when the collator could not be
 * opened or the comparison fails.
 */
#include "platform/text/collation.h"

#include <string>

#include <unicode/ucol.h>

#include "platform/text/code_page.h"

namespace tamrix::platform {
namespace {

// One collator per thread: sorts run on the pool's workers at once.
class ThreadCollator {
 public:
  ThreadCollator() {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open("en_US", &status);
    if (U_FAILURE(status)) {
      if (collator_ != nullptr) ucol_close(collator_);
      collator_ = nullptr;
    }
  }
  ~ThreadCollator() {
    if (collator_ != nullptr) ucol_close(collator_);
  }
  ThreadCollator(const ThreadCollator&) = delete;
  ThreadCollator& operator=(const ThreadCollator&) = delete;

  UCollator* get() const { return collator_; }

 private:
  UCollator* collator_ = nullptr;
};

int sign(int x) { return (x > 0) - (x < 0); }

}  // namespace

int compareUserText(std::string_view a, std::string_view b) {
  // Opened at a thread's first comparison and closed when that thread ends, so comparing takes no
  // lock.
  thread_local const ThreadCollator collator;
  const std::string ua = cp1252ToUtf8(a);
  const std::string ub = cp1252ToUtf8(b);
  if (collator.get() != nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(collator.get(), ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                         static_cast<int32_t>(ub.size()), &status);
    if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
  }
  // Without locale data the code points still give a fixed order.
  return sign(ua.compare(ub));
}

}  // namespace tamrix::platform
