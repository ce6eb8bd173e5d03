// The workfile records of named objects: directory entries, attribute
// chains and stored sizes (declared in nobject.h).

#include <algorithm>
#include <array>

#include "objects/graph_attributes.h"
#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "runtime/records/object_directory.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Graph attributes in attribute chains are read from this version on.
constexpr int32_t kGraphAttributesFrom = 800600;
// Chains the system writes hold one reference; far longer ones are damage.
constexpr size_t kMaxChainLength = 64;

bool isGraphAttributesRecord(int16_t type) {
  return type == recordtype::kGraphAttributesOlder || type == recordtype::kGraphAttributes;
}

}  // namespace

int32_t nobject::writeToDirectory(workIOFile& file) {
  if (threadErrorPending()) return 0;
  DirEntry entry;
  write(file, entry.ref);
  if (threadErrorPending() || entry.ref.size == 0) return 0;
  entry.ref.attributeLink = writeAttributeBlock(file);
  entry.attributeRecordRef = writeAttributeRecord(file);
  file.fillEntry(entry, *this);
  return file.addEntry(entry);
}

int32_t nobject::writeAttributeBlock(workIOFile& file) {
  GraphAttributes* attributes = graphAttributes();
  if (threadErrorPending() || attributes == nullptr) return 0;
  ObjRef ref;
  attributes->write(file, ref);
  if (threadErrorPending()) return 0;
  ref.attributeLink = 0;
  return file.appendObjectRef(ref);
}

int32_t nobject::writeAttributeRecord(workIOFile& file) {
  if (threadErrorPending()) return 0;
  ObjRef ref;
  writeDataRecord(file, ref);
  if (threadErrorPending() || ref.type == 0 || ref.size == 0) return 0;
  return file.appendObjectRef(ref);
}

void nobject::readAttributeChain(workIOFile& file, int32_t position) {
  if (position == 0 || threadErrorPending()) return;
  const NestedRecordScope nested(file);
  if (!nested.entered()) return;
  std::array<int32_t, kMaxChainLength> seen;  // the first `links` of them hold the chain so far
  size_t links = 0;
  while (position != 0 && !threadErrorPending()) {
    if (std::find(seen.begin(), seen.begin() + links, position) != seen.begin() + links ||
        links == kMaxChainLength) {
      threadErrorSet(errorcode::kNotAWorkfile);
      return;
    }
    seen[links++] = position;
    const ObjRef ref = file.readObjectRefAt(position);
    if (threadErrorPending()) return;
    if (isGraphAttributesRecord(ref.type)) {
      if (file.version() >= kGraphAttributesFrom) {
        // The chain goes on from here, once: the attributes' own link is
        // not followed a second time by the factory.
        ObjRef record = ref;
        record.attributeLink = 0;
        object* built = file.buildObject(record, this);
        auto* attributes = dynamic_cast<GraphAttributes*>(built);
        const int32_t code = currentThreadErrorCode();
        if (attributes != nullptr && (code == 0 || code == errorcode::kCannotBeLoaded)) {
          setGraphAttributes(attributes);
        } else {
          delete built;
        }
      }
    } else if (ref.type == recordtype::kDataAttributes) {
      readDataRecord(file, ref);
    }
    // An attribute this version cannot read is passed over.
    if (threadErrorPending() && currentThreadErrorCode() == errorcode::kCannotBeLoaded) threadErrorClear();
    position = ref.attributeLink;
  }
}

int64_t nobject::storedSize(bool singleObject) {
  if (threadErrorPending()) return 0;
  workIOFile counter(vstring(), workIOFile::kWriteReplace, 1, kSizeCounterName, 0, this, singleObject);
  writeToDirectory(counter);
  if (threadErrorPending() || counter.target() == nullptr) return 0;
  return counter.target()->length();
}

}  // namespace tamrix
