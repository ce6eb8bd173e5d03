// The sections of a workfile file: headers, object directories, entries and
// label texts (declared in work_io_file.h).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/object.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/record_bytes.h"
#include "runtime/records/record_objects.h"
#include "runtime/records/save_choices.h"
#include "runtime/records/string_records.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The limit itself passes, since pageRecordEntry refuses counts strictly above it.
constexpr int32_t kMaxPageObservations = 15000000;
constexpr int32_t kEntryIndexOutside = 504;
constexpr int32_t kNewerFile = 1094;

// Versions at which the file's layout changed.
constexpr int32_t kSingleObjectFlagFrom = 800015;
// Below this version the header's next-section field is not believed: readHeader sets it to 0, so
// such a file has one section.
constexpr int32_t kSectionsFrom = 800450;
// From here on the entry size in a directory's head counts; in older files each entry is taken as
// DirEntry::kBytes long, with no extension.
constexpr int32_t kExtensionsFrom = 800462;
constexpr int32_t kFlag35PlaceFrom = 800468;
constexpr int32_t kFlag35From = 800485;
constexpr int32_t kFlag35FiftyTwoFrom = 800600;
// The last number of major version 8, so flag 35 reads as 0 from 900000 on.
constexpr int32_t kFlag35IgnoredAbove = 899999;

// Where a single-object image keeps its entry in the header.
constexpr int32_t kImageRef = 48;
// The fields lie end to end: the 18-byte reference at 48 ends at 66, the code word at 96 ends at
// 98, the constant at 102, the reserved byte at 103, and the five display codes at 108.
constexpr int32_t kImageName = 66;
constexpr int32_t kImageCodeWord = 96;
constexpr int32_t kImageConstant = 98;
constexpr int32_t kImageReserved = 102;
constexpr int32_t kImageDisplayCodes = 103;
constexpr int32_t kImageAttributeRecord = 108;

// Object types whose flag 35 files of 800468 to 800484 kept at offset 71.
bool keptFlag35AtPlace(int16_t objectType) {
  return objectType == 3 || objectType == 9 || objectType == 10 || objectType == 12;
}

// The two group forms are stored as the plain group type, so a reader of the header does not see
// which form the object had in memory.
int16_t storedTopType(int32_t type) {
  return static_cast<int16_t>(
      type == typecode::kGroupWithData || type == typecode::kGroupVariant ? typecode::kGroup : type);
}

}  // namespace

// Runs twice for each section written: once to take up the header's place, and again from
// finishSection with the final contents. sectionPosition_ must still be the section's start both
// times.
void workIOFile::writeHeader() { writeAt(sectionPosition_, header_.bytes(), WorkfileHeader::kBytes); }

// Expects sectionPosition_ at the end of the file so far, where finishSection left it. The header
// goes out first so that the directory and the records land behind it.
void workIOFile::beginSection(int32_t lastIndex) {
  if (threadErrorPending()) return;
  directory_.reset();
  // A placeholder: the magic comes when the section is finished, so a file
  // cut short before that fails the magic check.
  std::memset(header_.bytes(), 0, 4);
  writeHeader();
  // Compression outranks the image magic: a single object saved with compression carries the
  // compressed magic too.
  if (currentSaveChoices().compression) {
    header_.setMagic(WorkfileHeader::kCompressedMagic);
  } else {
    header_.setMagic(singleObject_ ? WorkfileHeader::kImageMagic : WorkfileHeader::kWorkfileMagic);
  }
  header_.setByteOrder(0);
  header_.setVersion(kMajorVersion, kMinorVersion);
  directory_ = std::make_unique<NobTable>(1, lastIndex);
  // An image still has directory_ in memory, so addEntry works as usual; writeDirectory later
  // copies its entry into the header and no room in the file is needed.
  if (singleObject_) return;
  ObjRef ref;
  // The empty directory is written now to reserve its place. Its size depends on the index range
  // alone, so finishSection can overwrite it at the same position once the entries are filled.
  appendDirectory(*directory_, ref);
  header_.setDirectoryRef(ref);
}

// The order matters: label, type and time go into header_, then the directory, then the end of the
// file is taken, and the header is written last because it names that end.
void workIOFile::finishSection() {
  if (threadErrorPending()) return;
  if (topObject_ != nullptr) {
    header_.setLabelText(labelTextPosition_, labelTextLength_);
    header_.setTopObjectType(storedTopType(topObject_->typeCode()));
    RecordObjects* objects = recordObjects();
    header_.setTopObjectTime(objects == nullptr ? 0 : objects->changeTime(*topObject_));
  }
  // For an image this fills fields of header_ and ignores the position, so it has to come before
  // writeHeader.
  if (directory_ != nullptr) writeDirectory(header_.directoryRef().position, *directory_);
  // The target says where the file ends; the next section begins there.
  syncEndWithTarget();
  const int32_t end = endPosition();
  // A section starting at 0 and ending at 5000 stores 5000 here, and sectionPosition_ becomes 5000
  // for the next beginSection; the last section stores 0, which ends the chain.
  header_.setNextSection(lastSection_ ? 0 : end);
  writeHeader();
  if (threadErrorPending()) return;
  sectionPosition_ = end;
  // finished_ is set after the target's own closing step, so an error raised there also keeps the
  // new file from counting as complete.
  if (lastSection_) {
    if (topObject_ != nullptr) target_->afterWrite(true);
    finished_ = !threadErrorPending();
  }
}

// On success sectionPosition_ already points at the following section, not at the one just read.
// After the last section it is 0 again, so callers must look at isLastSection before asking for
// another header.
void workIOFile::readHeader() {
  if (threadErrorPending()) return;
  const int64_t available = fileSize() - sectionPosition_;
  if (heldBytes_ != nullptr && available >= WorkfileHeader::kBytes) {
    // A whole header that the source holds sets every byte in one copy.
    std::memcpy(header_.bytes(), heldBytes_ + sectionPosition_, WorkfileHeader::kBytes);
  } else if (!readHeaderBytes(available)) {
    return;
  }
  const WorkfileHeader::Magic magic = header_.magic();
  if (magic != WorkfileHeader::Magic::kAccepted) {
    threadErrorSet(magic == WorkfileHeader::Magic::kNewer ? kNewerFile : errorcode::kNotAWorkfile);
    close();
    return;
  }
  // Must come before the version and the next-section position are used, as both are numbers in
  // the file's byte order.
  if (header_.isBigEndian()) header_.fromBigEndian();
  const int32_t v = version();
  if (v < kSectionsFrom) header_.setNextSection(0);
  const int32_t next = header_.nextSection();
  // Each section must lie behind the one before, or a damaged chain could
  // send the reader round for ever.
  if (next < 0 || (next != 0 && next <= sectionPosition_)) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return;
  }
  sectionPosition_ = next;
  lastSection_ = next == 0;
  // Both conditions are needed: in files before 800015 the flag is ignored and the section is read
  // with a directory.
  if (header_.isSingleObject() && v >= kSingleObjectFlagFrom) {
    singleObject_ = true;
    return;
  }
  singleObject_ = false;
  // A directory already in memory is kept, which is why readNextHeader drops the old one first.
  if (directory_ == nullptr) directory_ = readDirectory(header_.directoryRef().position);
}

// With fewer bytes left than even the older header has, the full size is asked for, so the read
// fails and reports the short read.
bool workIOFile::readHeaderBytes(int64_t available) {
  // A section too short for the header of today may hold the older form.
  int32_t n = available < WorkfileHeader::kBytes && available >= WorkfileHeader::kOlderBytes
                  ? WorkfileHeader::kOlderBytes
                  : WorkfileHeader::kBytes;
  // The bytes not read stay cleared; a failed read leaves none.
  header_.clear();
  const bool read = readAt(static_cast<int32_t>(sectionPosition_), n, header_.bytes());
  if (!read) header_.clear();
  // The size of a database record may not show in advance that it is short, so a database error
  // leads to one more try with the older length. Its first error is cleared; if the second read
  // fails too, that error stays pending and the result is false.
  if (!read && currentThreadErrorCode() == errorcode::kDatabase) {
    // A database record holding the older header.
    threadErrorClear();
    n = WorkfileHeader::kOlderBytes;
    (void)readAt(static_cast<int32_t>(sectionPosition_), n, header_.bytes());
  }
  return !threadErrorPending();
}

void workIOFile::readNextHeader() {
  directory_.reset();
  readHeader();
}

// On failure `ref` stays cleared, so the caller does not get a reference to a directory that was
// not written.
void workIOFile::appendDirectory(const NobTable& directory, ObjRef& ref) {
  ref.clear();
  const int32_t position = endPosition();
  writeDirectory(position, directory);
  if (threadErrorPending()) return;
  ref.type = recordtype::kDirectory;
  ref.size = directory.byteSize();
  ref.position = position;
}

void workIOFile::writeDirectory(int32_t position, const NobTable& directory) {
  if (threadErrorPending()) return;
  if (singleObject_) {
    // With no entry the image fields of the header are left as they are.
    if (directory.count() == 0) return;
    const DirEntry& entry = directory.at(directory.firstIndex());
    uint8_t bytes[DirEntry::kBytes];
    uint8_t extension[DirEntry::kExtensionBytes];
    // The entry is encoded first and pieces are copied from that form, so the image fields hold
    // the same bytes as a directory would: code word at 48, constant at 60, four display codes at
    // 66. The fifth display code is byte 0 of the extension and the attribute record is at its
    // byte 8.
    entry.encode(bytes);
    entry.encodeExtension(extension);
    entry.ref.toBytes(header_.imageField(kImageRef));
    std::memcpy(header_.imageField(kImageName), entry.nameBytes.data(), DirEntry::kNameBytes);
    std::memcpy(header_.imageField(kImageCodeWord), bytes + 48, 2);
    std::memcpy(header_.imageField(kImageConstant), bytes + 60, 4);
    *header_.imageField(kImageReserved) = 0;
    std::memcpy(header_.imageField(kImageDisplayCodes), bytes + 66, 4);
    *header_.imageField(kImageDisplayCodes + 4) = extension[0];
    std::memcpy(header_.imageField(kImageAttributeRecord), extension + 8, 4);
    return;
  }
  const int32_t n = directory.count();
  std::vector<uint8_t> bytes(static_cast<size_t>(NobTable::kHeadBytes) +
                             static_cast<size_t>(n) * NobTable::kWrittenEntrySize);
  records::storeI32(bytes.data(), directory.firstIndex());
  records::storeI32(bytes.data() + 4, directory.lastIndex());
  records::storeI16(bytes.data() + 8, NobTable::kWrittenEntrySize);
  // The reserved word and the reference stay cleared.
  uint8_t* entries = bytes.data() + NobTable::kHeadBytes;
  // Entries and extensions are two separate runs, not pairs: three entries are stored as E1 E2 E3
  // X1 X2 X3. readDirectory relies on this layout.
  uint8_t* extensions = entries + static_cast<size_t>(n) * DirEntry::kBytes;
  for (int32_t k = 0; k < n; ++k) {
    const DirEntry& entry = directory.at(directory.firstIndex() + k);
    entry.encode(entries + static_cast<size_t>(k) * DirEntry::kBytes);
    entry.encodeExtension(extensions + static_cast<size_t>(k) * DirEntry::kExtensionBytes);
  }
  writeAt(position, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Reads the fixed head, checks the index range and entry size it gives against the file, and then
// reads all entries in one piece. Null comes back with the error pending.
std::unique_ptr<NobTable> workIOFile::readDirectory(int32_t position) {
  if (threadErrorPending()) return nullptr;
  uint8_t head[NobTable::kHeadBytes];
  if (!readAt(position, NobTable::kHeadBytes, head)) return nullptr;
  const bool big = isBigEndian();
  const int32_t first = records::loadI32(head, big);
  const int32_t last = records::loadI32(head + 4, big);
  const int16_t entrySize = records::loadI16(head + 8, big);
  const int16_t reserved = records::loadI16(head + 10, big);
  const ObjRef ref = ObjRef::fromBytes(head + 12, big);

  const bool hasExtensions = version() >= kExtensionsFrom && entrySize > DirEntry::kBytes;
  // Computed in 64 bits because both indexes come from the file: 1 to 10 gives 10, and even the
  // widest 32-bit range gives 2^32 without overflow.
  const int64_t count = int64_t{last} - first + 1;
  const int64_t storedExtension = hasExtensions ? entrySize - DirEntry::kBytes : 0;
  const int64_t bytesNeeded = count * (DirEntry::kBytes + storedExtension);
  // The counts must describe entries that the file holds, before any are made.
  const int64_t entriesAt = int64_t{position} + NobTable::kHeadBytes;
  if (last < first || (version() >= kExtensionsFrom && entrySize < DirEntry::kBytes) ||
      entriesAt + bytesNeeded > INT32_MAX || !holds(entriesAt, bytesNeeded)) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return nullptr;
  }
  auto directory = std::make_unique<NobTable>(first, last);
  directory->setEntrySize(entrySize);
  directory->setReservedWord(reserved);
  directory->setReference(ref);

  const auto n = static_cast<int32_t>(count);
  std::vector<uint8_t> bytes(static_cast<size_t>(bytesNeeded));
  if (!readAt(position + NobTable::kHeadBytes, static_cast<int32_t>(bytesNeeded), bytes.data()))
    return nullptr;
  for (int32_t k = 0; k < n; ++k) {
    directory->at(first + k).decode(bytes.data() + static_cast<size_t>(k) * DirEntry::kBytes, big);
  }
  if (hasExtensions) {
    // Each extension keeps at most the bytes this version knows; the rest is skipped.
    const uint8_t* extensions = bytes.data() + static_cast<size_t>(n) * DirEntry::kBytes;
    // The step between extensions stays the stored size while the decoder gets the smaller of the
    // two sizes. Longer extensions from a later minor version are thus stepped over correctly, and
    // shorter ones are not read past their end.
    const auto used = static_cast<int32_t>(std::min<int64_t>(storedExtension, DirEntry::kExtensionBytes));
    for (int32_t k = 0; k < n; ++k) {
      directory->at(first + k).decodeExtension(extensions + static_cast<size_t>(k) * storedExtension, used);
    }
  }
  return directory;
}

DirEntry workIOFile::getEntry(int32_t index) {
  DirEntry entry;
  if (threadErrorPending()) return entry;
  // An image has one object, so the index is not looked at and the entry is put together from
  // header fields.
  if (singleObject_) {
    entry.ref = header_.objectRef();
    std::memcpy(entry.nameBytes.data(), header_.imageField(kImageName), DirEntry::kNameBytes);
    // The name comes from the file and may fill all its bytes, so the terminator is forced.
    entry.nameBytes.back() = '\0';
    entry.codeWord = records::loadI16(header_.imageField(kImageCodeWord));
    entry.entryConstant = records::loadI32(header_.imageField(kImageConstant));
    std::memcpy(entry.displayCodes.data(), header_.imageField(kImageDisplayCodes), 4);
    // Older images have no extension fields, so the fifth display code and the attribute record
    // keep the entry's defaults.
    if (version() >= kExtensionsFrom) {
      entry.displayCodes[4] = *header_.imageField(kImageDisplayCodes + 4);
      entry.attributeRecordRef = records::loadI32(header_.imageField(kImageAttributeRecord));
    }
    entry.objectType = header_.topObjectType();
    entry.changeTime = header_.topObjectTime();
    entry.flag35 = 0;
    entry.createdFlag = 1;
    entry.labelRef = 0;
    return entry;
  }
  if (directory_ == nullptr || !directory_->hasIndex(index)) {
    threadErrorSet(kEntryIndexOutside);
    return entry;
  }
  entry = directory_->at(index);
  if (version() > kFlag35IgnoredAbove) entry.flag35 = 0;
  return entry;
}

// Answers 0 with an error pending, or without a directory, which is reported as a full one.
int32_t workIOFile::addEntry(const DirEntry& entry) {
  if (threadErrorPending()) return 0;
  if (directory_ == nullptr) {
    threadErrorSet(errorcode::kDirectoryFull);
    return 0;
  }
  return directory_->add(entry);
}

DirEntry workIOFile::pageRecordEntry() {
  if (threadErrorPending()) return DirEntry{};
  const int32_t index = header_.pageRecordIndex();
  if (index == 0) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return DirEntry{};
  }
  if (header_.observationCount() > kMaxPageObservations) {
    threadErrorSet(errorcode::kWorkfileTooLarge);
    return DirEntry{};
  }
  DirEntry entry = getEntry(index);
  // An error from getEntry is left as it is; the type is compared only when the entry was really
  // found.
  if (!threadErrorPending() && entry.ref.type != recordtype::kPageRecord) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return DirEntry{};
  }
  return entry;
}

// Picks the place by version. Before 800468 the old copy is used if it is 0 or 1; from 800468 to
// 800484 the old place is used for four object types if it is below 2; otherwise the entry's own
// field stands. In version 800470 an entry of type 9 with 1 in the old place gives 1, while type 4
// gives its own field.
uint8_t workIOFile::flag35Of(const DirEntry& entry) const {
  if (singleObject_) return 0;
  const int32_t v = version();
  if (v > kFlag35IgnoredAbove) return 0;
  uint8_t flag = entry.flag35;
  if (v < kFlag35PlaceFrom) {
    if (entry.oldFlag35Copy <= 1) flag = entry.oldFlag35Copy;
  } else if (v < kFlag35From) {
    if (keptFlag35AtPlace(entry.objectType) && entry.oldFlag35Place < 2) flag = entry.oldFlag35Place;
  }
  // Applied last, so a 52 from the entry's own field is dropped for every version before 800600.
  if (v < kFlag35FiftyTwoFrom && flag == 52) flag = 0;
  return flag;
}

// Also remembers the string's position and length for finishSection, which puts them in the header
// when there is a top object. An empty text resets both to "no label".
int32_t workIOFile::writeLabelText(const vstring& text) {
  labelTextPosition_ = 0;
  labelTextLength_ = -1;
  if (threadErrorPending() || text.isEmpty()) return 0;
  diskBuffer record(*this, recordtype::kString, ObjRef::kBytes);
  ObjRef stringRef;
  record.writeNestedString(stringRef, text, recordtype::kString);
  if (threadErrorPending()) return 0;
  labelTextPosition_ = stringRef.position;
  // The stored size includes the closing NUL, so a text of 11 bytes has size 12 and length 11.
  labelTextLength_ = stringRef.size - 1;
  if (singleObject_) return stringRef.position;
  ObjRef holder;
  record.finish(holder, nullptr, 0);
  return threadErrorPending() ? 0 : holder.position;
}

// Sets the same two fields as writeLabelText, and the last call before finishSection decides what
// the header names. The section's own label must therefore be set after the label texts of its
// objects.
void workIOFile::setSectionLabel(const ObjRef& stringRef) {
  const bool none = stringRef.type == 0 || stringRef.size <= 0;
  labelTextPosition_ = none ? 0 : stringRef.position;
  labelTextLength_ = none ? -1 : stringRef.size - 1;
}

vstring workIOFile::sectionLabel() {
  if (threadErrorPending()) return vstring();
  const int32_t length = header_.labelTextLength();
  const int32_t position = header_.labelTextPosition();
  // Writers store -1 for no label; 0 and any other negative length are treated the same way,
  // without an error.
  if (length <= 0) return vstring();
  // The text and the NUL after it.
  if (position <= 0 || length >= diskBuffer::kMaxRecordSize || !holds(position, int64_t{length} + 1)) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return vstring();
  }
  ObjRef ref;
  ref.type = recordtype::kString;
  ref.size = length + 1;
  ref.trailingSize = length + 1;
  ref.position = position;
  return readStringRecord(*this, ref);
}

// An image's text is found through the header. Otherwise there are two steps: labelRef gives the
// position of the holder record that writeLabelText answered, and the reference in it leads to the
// string.
std::string_view workIOFile::readLabelText(const DirEntry& entry, std::string& buffer) {
  buffer.clear();
  if (threadErrorPending()) return {};
  ObjRef ref;
  if (singleObject_ && header_.labelTextLength() > 0) {
    const int32_t length = header_.labelTextLength();
    const int32_t position = header_.labelTextPosition();
    if (!holds(position, length)) {
      threadErrorSet(errorcode::kNotAWorkfile);
      return {};
    }
    ref.type = recordtype::kString;
    ref.size = length;
    ref.trailingSize = length;
    ref.position = position;
  } else {
    // Also reached for an image whose header names no label; getEntry gives such an entry labelRef
    // 0, so the result is empty.
    if (entry.labelRef == 0) return {};
    ref = readObjectRefAt(entry.labelRef);
    if (threadErrorPending() || ref.size <= 0) return {};
  }
  // Empty when it cannot be read, the error pending.
  return readStringRecord(*this, ref, buffer);
}

}  // namespace tamrix
