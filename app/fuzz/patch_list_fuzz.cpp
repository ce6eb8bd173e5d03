// Any bytes read as the update site's patch list: a line chosen is newer
// than the build, and a file name the download would keep is a plain name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/update/update_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::time_t reference = 1300000000;
  for (const bool manual : {false, true}) {
    const PatchChoice choice = readPatchList(text, reference, manual);
    if (!choice.found) continue;
    if (choice.date <= reference || choice.file.size() > 399) std::abort();
    (void)staggeringKeepsOffer(choice, reference, 9);
    const UpdateTransfer transfer = updateTransferFor(choice.file, "http://site/Tamrix7/Tamrix7/");
    if (transfer.valid && (transfer.fileName.find('/') != std::string::npos || transfer.fileName == ".." ||
                           transfer.fileName.empty() || transfer.fileName.front() == '-'))
      std::abort();
  }
  (void)parseUpdateDate(text.substr(0, 64));
  return 0;
}
