#include "import/services/foreign_data_transfer.h"

#include <string>
#include <utility>

#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorWriting = 48;

// The first token of a text, its quotes removed: the file a source names.
std::string fileOf(const vstring& text) {
  command tokens(text);
  vstring name(tokens.nextToken());
  name.stripQuotes();
  return std::string(name.view());
}

void refuse(int32_t code, const std::string& file, const char* verb) {
  if (threadErrorPending()) return;
  threadErrorSetWithTexts(code, vstring(),
                          vstring((" " + file + " - files of this type cannot be " + verb + " yet").c_str()));
}

// Until the import subsystem installs its transfer, no foreign file is read or written.
class NoTransferInstalled final : public ForeignDataTransfer {
 public:
  bool transferForeignDataset(const vstring& sourceText, std::span<const vstring> /*rawOptions*/,
                              workbook* /*target*/, ForeignDestination /*destination*/) override {
    refuse(errorcode::kReadingFile, fileOf(sourceText), "read");
    return false;
  }
  bool transferGroup(series_list& /*group*/, const vstring& arguments, std::span<const vstring> /*options*/,
                     bool write) override {
    refuse(write ? kErrorWriting : errorcode::kReadingFile, fileOf(arguments), write ? "written" : "read");
    return false;
  }
};

std::unique_ptr<ForeignDataTransfer>& installedTransfer() {
  static std::unique_ptr<ForeignDataTransfer> transfer;
  return transfer;
}

}  // namespace

ForeignDataTransfer& foreignDataTransfer() {
  static NoTransferInstalled fallback;
  return installedTransfer() != nullptr ? *installedTransfer() : fallback;
}

std::unique_ptr<ForeignDataTransfer> installForeignDataTransfer(
    std::unique_ptr<ForeignDataTransfer> transfer) {
  return std::exchange(installedTransfer(), std::move(transfer));
}

}  // namespace tamrix
