/*
 * Opens, locks and closes one file descriptor and passes positioned reads, writes and syncs to the
 * platform calls. The access mode decides what follows the opening: readers return before the
 * lock, while writers take it before the file's length is tested or cut.
 */
#include "readers/serstore/page_file.h"

#include "platform/sys/file_access.h"

namespace tamrix::serstore {

std::unique_ptr<DescriptorPageFile> DescriptorPageFile::open(std::string_view path, Access access) {
  int descriptor = -1;
  switch (access) {
    case Access::ReadExisting: descriptor = platform::openDescriptorForRead(path); break;
    case Access::UpdateExisting: descriptor = platform::openDescriptorForUpdate(path); break;
    case Access::CreateNew:
    case Access::CreateOrTruncate: descriptor = platform::openOrCreateDescriptor(path); break;
  }
  if (descriptor < 0) return nullptr;
  // The object owns the descriptor from here on, so each null return below also closes it.
  std::unique_ptr<DescriptorPageFile> file(new DescriptorPageFile(descriptor));
  if (access == Access::ReadExisting) return file;
  if (!platform::lockDescriptorExclusive(descriptor)) return nullptr;
  if (access == Access::CreateOrTruncate && !platform::truncateDescriptor(descriptor, 0)) return nullptr;
  // A length that cannot be told is not 0 either, so it refuses the file as well.
  if (access == Access::CreateNew && platform::descriptorSize(descriptor) != 0) return nullptr;
  return file;
}

DescriptorPageFile::~DescriptorPageFile() { (void)platform::closeDescriptor(descriptor_); }

int64_t DescriptorPageFile::read(uint64_t position, void* buffer, uint32_t n) {
  return platform::readAt(descriptor_, buffer, n, static_cast<int64_t>(position));
}

bool DescriptorPageFile::write(uint64_t position, const void* data, uint32_t n) {
  return platform::writeAt(descriptor_, data, n, static_cast<int64_t>(position)) == static_cast<int64_t>(n);
}

bool DescriptorPageFile::sync() { return platform::syncDescriptor(descriptor_); }

int64_t DescriptorPageFile::size() { return platform::descriptorSize(descriptor_); }

}  // namespace tamrix::serstore
