// Any bytes as an add-in package: opened, listed, its table of contents
// read and the whole unpacked into a scratch folder, after which nothing
// may exist outside that folder's own tree and no link may stand inside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/addins/addin_package.h"
#include "runtime/thread_error.h"

namespace {

namespace fs = std::filesystem;

// The scratch folder of the run, removed when the run ends.
struct Scratch {
  fs::path root;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "addin-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

const fs::path& scratch() {
  static const Scratch made;
  return made.root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  const fs::path package = scratch() / "in.aipz";
  const fs::path target = scratch() / "out" / "target";
  {
    std::ofstream out(package, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::string> folders;
  std::vector<std::string> files;
  (void)listPackageRoot(package.string(), folders, files);
  (void)readPackageEntry(package.string(), "toc.ini", 64 * 1024);
  (void)findPackageEntry(package.string(), "setup.prg");
  (void)extractPackage(package.string(), target.string());
  threadErrorClear();
  // Beside the target there is nothing; inside it, no link. A package
  // refused before anything was unpacked leaves no folder at all.
  std::error_code ec;
  for (auto it = fs::directory_iterator(scratch() / "out", ec); it != fs::directory_iterator(); ++it) {
    if (it->path() != target) std::abort();
  }
  for (auto it = fs::recursive_directory_iterator(target, ec); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_symlink()) std::abort();
  }
  fs::remove_all(scratch() / "out", ec);
  return 0;
}
