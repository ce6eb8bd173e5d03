/*
 * Keeps one process-wide slot for the foreign writer and hands out whatever is installed there, or
 * a refusing fallback while the slot is empty.
 */
#include "import/foreign_data_writer.h"

#include <string>
#include <utility>

#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorWriting = 48;

// Until the dataset library's writer is installed no foreign file is written.
class RefusingWriter final : public ForeignDataWriter {
 public:
  bool writeForeignData(const vstring& path, workfile& /*page*/,
                        std::span<const vstring> /*options*/) override {
    // An error already pending is kept, so the first cause is what gets reported.
    if (!threadErrorPending()) {
      threadErrorSetWithTexts(
          kErrorWriting, vstring(),
          vstring((std::string(path.view()) + " - files of this type cannot be written yet").c_str()));
    }
    return false;
  }
};

std::unique_ptr<ForeignDataWriter>& installed() {
  static std::unique_ptr<ForeignDataWriter> writer;
  return writer;
}

}  // namespace

ForeignDataWriter& foreignDataWriter() {
  static RefusingWriter fallback;
  return installed() != nullptr ? *installed() : fallback;
}

std::unique_ptr<ForeignDataWriter> installForeignDataWriter(std::unique_ptr<ForeignDataWriter> writer) {
  // The old writer passes to the caller, so references taken earlier live only as long as the
  // caller keeps it; installing null brings the fallback back.
  return std::exchange(installed(), std::move(writer));
}

}  // namespace tamrix
