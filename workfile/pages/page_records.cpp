// The page record (type 4) of a workfile file, saving a page or a whole
// workbook, and loading every page of a file into a workbook (declared in
// active_page.h and workbook.h).
//
// A page section holds one record per stored object, data objects (series,
// alpha series, links, value maps, scalars, strings, vectors) before the
// objects that refer to them, then the page record: the object count, the
// directory index of each object, and references to the range of the page
// sample, the file name, the workfile label, the page name, the page sample
// and the structure.

#include <algorithm>
#include <bit>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "objects/databases/database_links.h"
#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/object_directory.h"
#include "runtime/records/work_io_file.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"
#include "workfile/records/core_records.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

constexpr int32_t kFixedBytesBeyondIndexes = 112;
// Versions of the page record's fields.
constexpr int32_t kLabelAfter = 800008;
constexpr int32_t kPageNameFrom = 800450;
constexpr int32_t kStructureFrom = 800457;
constexpr int32_t kSampleBeforeStructureFrom = 800470;
constexpr int32_t kLabelInHeaderFrom = 800510;
constexpr int32_t kCalendarBlockFrom = 800600;
constexpr int32_t kActivePageAfter = 800612;
// "C" is kept at least this long after a load.
constexpr int32_t kMinCoefficientCount = 750;

// Data objects are written in the first pass: alpha series, value maps,
// scalars and every type above 41.
bool isDataObject(int32_t typeCode) {
  return typeCode == 15 || typeCode == 16 || typeCode == 35 || typeCode > 41;
}

void storeRangeBlock(uint8_t* out, const RangeRecord& range) {
  for (int k = 0; k < 3; ++k) {
    const auto w = static_cast<uint16_t>(range.words[static_cast<size_t>(k)]);
    out[2 * k] = static_cast<uint8_t>(w);
    out[2 * k + 1] = static_cast<uint8_t>(w >> 8);
  }
  for (int k = 0; k < 3; ++k) {
    const auto v = static_cast<uint32_t>(range.longs[static_cast<size_t>(k)]);
    for (int b = 0; b < 4; ++b) out[6 + 4 * k + b] = static_cast<uint8_t>(v >> (8 * b));
  }
}

RangeRecord loadRangeBlock(const uint8_t* in) {
  RangeRecord range;
  for (int k = 0; k < 3; ++k)
    range.words[static_cast<size_t>(k)] = static_cast<int16_t>(in[2 * k] | in[2 * k + 1] << 8);
  for (int k = 0; k < 3; ++k) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= uint32_t{in[6 + 4 * k + b]} << (8 * b);
    range.longs[static_cast<size_t>(k)] = static_cast<int32_t>(v);
  }
  return range;
}

void storeDescriptorBlock(uint8_t* out, const DateDescriptorRecord& d) {
  const auto bits = std::bit_cast<uint64_t>(d.value);
  for (int b = 0; b < 8; ++b) out[b] = static_cast<uint8_t>(bits >> (8 * b));
  for (int k = 0; k < 2; ++k) {
    const auto w = static_cast<uint16_t>(d.words[static_cast<size_t>(k)]);
    out[8 + 2 * k] = static_cast<uint8_t>(w);
    out[9 + 2 * k] = static_cast<uint8_t>(w >> 8);
  }
  for (int k = 0; k < 5; ++k) {
    const auto v = static_cast<uint32_t>(d.longs[static_cast<size_t>(k)]);
    for (int b = 0; b < 4; ++b) out[12 + 4 * k + b] = static_cast<uint8_t>(v >> (8 * b));
  }
}

DateDescriptorRecord loadDescriptorBlock(const uint8_t* in) {
  DateDescriptorRecord d;
  uint64_t bits = 0;
  for (int b = 0; b < 8; ++b) bits |= uint64_t{in[b]} << (8 * b);
  d.value = std::bit_cast<double>(bits);
  for (int k = 0; k < 2; ++k)
    d.words[static_cast<size_t>(k)] = static_cast<int16_t>(in[8 + 2 * k] | in[9 + 2 * k] << 8);
  for (int k = 0; k < 5; ++k) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= uint32_t{in[12 + 4 * k + b]} << (8 * b);
    d.longs[static_cast<size_t>(k)] = static_cast<int32_t>(v);
  }
  return d;
}

// The file name without directory.
vstring baseNameOf(const vstring& path) {
  const std::string text(path.view());
  const size_t cut = text.find_last_of("/\\:");
  return vstring((cut == std::string::npos ? text : text.substr(cut + 1)).c_str());
}

// A file name as a page name: without extension, first letter upper case,
// the rest lower case; "Untitled" when that is no legal page name.
vstring pageNameFromFileName(const vstring& fileName) {
  std::string base(baseNameOf(fileName).view());
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.resize(dot);
  for (size_t i = 0; i < base.size(); ++i) {
    const auto c = static_cast<unsigned char>(base[i]);
    base[i] = static_cast<char>(i == 0 ? textchars::asciiUpperByte(c) : textchars::asciiLowerByte(c));
  }
  const vstring name(base.c_str());
  if (isIllegalPageName(name, false)) return vstring("Untitled");
  return name;
}

// Objects in list order, each once.
std::vector<nobject*> storedObjects(const objectList& list) {
  std::vector<nobject*> out;
  for (int32_t i = 0; i < list.count(); ++i) {
    if (auto* o = dynamic_cast<nobject*>(list.at(i))) out.push_back(o);
  }
  return out;
}

}  // namespace

void workfile::writePageRecord(workIOFile& file) {
  if (threadErrorPending()) return;
  workfile& page = storagePage();
  WorkfileHeader& header = file.header();
  const vsample& pageRange = page.range();
  storeRangeBlock(header.pageRangeBytes(), pageRange.rangeRecord());
  storeDescriptorBlock(header.dateDescriptorBytes(), pageRange.descriptorRecord());
  header.setObservationCount(pageRange.obsCount());
  workbook* book = page.workbookOf();
  header.setActivePage(book == nullptr || book == &page ? 0 : static_cast<uint8_t>(book->activePageIndex()));

  // Only the objects with the storage flag are written: placeholders and
  // other unlisted objects stay out of the file.
  std::vector<nobject*> objects = storedObjects(page.objects());
  std::erase_if(objects, [](const nobject* o) { return !o->isListed(); });
  const auto n = static_cast<int32_t>(objects.size());
  diskBuffer record(file, recordtype::kPageRecord, 4 * n + kFixedBytesBeyondIndexes);
  record.writeInt32(n);
  for (const bool dataPass : {true, false}) {
    for (nobject* o : objects) {
      if (isDataObject(o->typeCode()) != dataPass) continue;
      record.writeInt32(o->writeToDirectory(file));
      if (threadErrorPending()) return;
    }
  }
  ObjRef ref;
  auto* pageSample = dynamic_cast<sample*>(page.currentSample());
  if (pageSample != nullptr) {
    pageSample->writeRange(file, ref);
  } else {
    const_cast<vsample&>(pageRange).write(file, ref);
  }
  record.writeObjectRef(ref);
  record.writeNestedString(ref, baseNameOf(page.path()), recordtype::kString);
  // The workbook's label; the header names its text for readers that take
  // it without the page record.
  const LabelRecord* labels = book == nullptr ? nullptr : book->labelRecord();
  const vstring labelText(labels == nullptr ? vstring() : labels->attributeText(true));
  record.writeNestedString(ref, labelText, recordtype::kString);
  file.setSectionLabel(ref);
  record.writeNestedString(ref, vstring(page.name() == nullptr ? "" : page.name()), recordtype::kString);
  record.writeNestedObject(ref, pageSample, false);
  record.writeNestedObject(ref, &page.structure(), false);
  ObjRef pageRef;
  (void)record.finish(pageRef, nullptr, 0);
  if (threadErrorPending()) return;
  DirEntry entry;
  entry.ref = pageRef;
  header.setPageRecordIndex(file.addEntry(entry));
  header.setDateFormat(static_cast<uint8_t>(globalSettings().dateOrderHint()));
}

void workfile::readPageRecord(workIOFile& file, workbook* book) {
  if (threadErrorPending()) return;
  const DirEntry pageEntry = file.pageRecordEntry();
  if (threadErrorPending()) return;
  const int32_t version = file.version();
  diskBuffer record(file);
  record.openRecord(pageEntry.ref);
  const int32_t n = record.readInt32();
  if (threadErrorPending()) return;
  // The indexes must lie inside the record before anything is sized by n.
  if (n < 0 || int64_t{n} * 4 + 4 > pageEntry.ref.fixedSize()) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return;
  }
  std::vector<int32_t> indexes(static_cast<size_t>(n));
  for (int32_t& index : indexes) index = record.readInt32();
  if (threadErrorPending()) return;

  setWorkbook(book);
  setBeingRead(true);
  const WorkfileReading reading(false);
  ActivePageScope scope(this);
  WorkfileHeader& header = file.header();
  // A provisional range from the header until the page sample is read.
  vsample provisional;
  provisional.setFromRangeRecord(loadRangeBlock(header.pageRangeBytes()));
  if (version >= kCalendarBlockFrom)
    (void)provisional.setFromDescriptorRecord(loadDescriptorBlock(header.dateDescriptorBytes()));
  (void)provisional.setCount(std::max(header.observationCount(), 0));
  provisional.setRange(0, provisional.obsCount() - 1);
  setRange(provisional);

  bool partial = false;
  {
    // The entries' large values are queued as the entries load and read
    // side by side once they all have; nothing uses them before.
    ElementReadBatch values;
    for (const int32_t index : indexes) {
      object* loaded = file.loadEntry(index);
      // A named object went to the page, which deletes it; nothing holds an
      // object whose entry gave it no name.
      const auto* named = dynamic_cast<const nobject*>(loaded);
      if (named == nullptr || !named->hasName()) delete loaded;
      if (currentThreadErrorCode() == errorcode::kCannotBeLoaded) {
        partial = true;
        threadErrorClear();
      }
      if (threadErrorPending()) break;
    }
    (void)values.finish();
  }
  // The page's observation count is the header's, which sized every series
  // read above: a range or sample record that claims another is damaged,
  // and nothing may be sized by its count.
  const int32_t pageObs = provisional.obsCount();
  const auto fitsPage = [pageObs](const vsample* s) {
    if (s == nullptr || s->obsCount() == pageObs) return true;
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  };
  if (!threadErrorPending()) {
    // Only the range of the page's first sample is kept. A bare range, as
    // saves write it, is read as one: made into a sample over all of it, it
    // would take a flag an observation, set and counted, only to be dropped.
    // It gives the page the range that sample would (the range's dates and
    // its count, every observation in it).
    const ObjRef ref = record.readObjectRef();
    if (ref.type == recordtype::kSampleRange && ref.attributeLink == 0 && !threadErrorPending()) {
      const NestedRecordScope nested(file);
      diskBuffer buffer(file);
      if (nested.entered()) buffer.openRecord(ref);
      vsample range;
      if (nested.entered() && !threadErrorPending() && readBareRange(buffer, range) && fitsPage(&range))
        setRange(range);
    } else if (!threadErrorPending()) {
      std::unique_ptr<object> firstSample(file.buildObject(ref, nullptr));
      if (auto* s = dynamic_cast<const vsample*>(firstSample.get()); s != nullptr && fitsPage(s)) setRange(vsample(*s));
    }
  }
  // The caller gives the page the path it was loaded from, as given.
  const vstring fileName = record.readString();
  if (version > kLabelAfter) (void)record.readObjectRef();
  vstring pageName = version >= kPageNameFrom ? record.readString() : pageNameFromFileName(fileName);
  if (!threadErrorPending()) {
    if (book != nullptr) {
      book->setUniquePageName(this, pageName);
    } else {
      (void)setName(pageName, false);
    }
  }
  std::unique_ptr<object> pageSample;
  if (version >= kSampleBeforeStructureFrom) {
    pageSample.reset(record.readNestedObject());
    std::unique_ptr<object> structure(record.readNestedObject());
    if (auto* s = dynamic_cast<WFStructure*>(structure.get()); s != nullptr && !threadErrorPending()) {
      (void)structure.release();
      setStructure(std::unique_ptr<WFStructure>(s));
    }
  } else if (version >= kStructureFrom) {
    std::unique_ptr<object> structure(record.readNestedObject());
    pageSample.reset(record.readNestedObject());
    if (auto* s = dynamic_cast<WFStructure*>(structure.get()); s != nullptr && !threadErrorPending()) {
      (void)structure.release();
      setStructure(std::unique_ptr<WFStructure>(s));
    }
  } else if (!threadErrorPending()) {
    setStructure(std::make_unique<WFStructure>(this));
  }
  if (!threadErrorPending()) (void)fitsPage(dynamic_cast<const vsample*>(pageSample.get()));
  for (nobject* o : storedObjects(objects())) {
    if (threadErrorPending()) break;
    if (o->typeCode() == 1) (void)fitsPage(dynamic_cast<const vsample*>(o));
  }
  if (!threadErrorPending()) (void)structure().finishLoading(version);
  if (!threadErrorPending()) {
    if (auto* s = dynamic_cast<sample*>(pageSample.get())) {
      const vstring text(s->text());
      adoptPageSample(std::unique_ptr<nobject>(static_cast<sample*>(pageSample.release())), text);
    }
  }
  // Samples read their texts again in the page, which compiles their
  // conditions; one that cannot be applied is dropped, a page sample that
  // cannot becomes "@ALL".
  if (!threadErrorPending()) {
    for (nobject* o : storedObjects(objects())) {
      auto* s = o->typeCode() == 1 ? dynamic_cast<sample*>(o) : nullptr;
      if (s == nullptr) continue;
      s->bindToPage(this);
      const vstring text(s->text());
      s->setFromText(text, 0, false);
      if (!threadErrorPending()) continue;
      threadErrorClear();
      const vstring name(s->name());
      (void)deleteObjectByName(name, 1, false);
      threadErrorClear();
      partial = true;
    }
    if (auto* s = dynamic_cast<sample*>(ownPageSample_.get())) {
      s->bindToPage(this);
      const vstring text(s->text());
      s->setFromText(text, 0, false);
      if (threadErrorPending()) {
        threadErrorClear();
        s->setAllText();
        partial = true;
      }
    }
  }
  if (!threadErrorPending()) {
    // The constant series is made when first read, not with the page.
    nobject* const constant = storagePage().content_.constant;
    if (auto* c = dynamic_cast<Vector*>(findObject(vstring(kCoefficientsName), 43, false))) {
      if (c->rows() < kMinCoefficientCount) (void)c->resizeFill(1, kMinCoefficientCount, 0.0, true);
      setBuiltInObjects(c, findObject(vstring(kResidualsName), 44, false), constant);
    } else {
      setBuiltInObjects(nullptr, findObject(vstring(kResidualsName), 44, false), constant);
    }
    threadErrorClear();
  }
  setBeingRead(false);
  if (file.takePassedOver()) partial = true;
  if (!threadErrorPending() && partial) threadErrorSet(errorcode::kCannotBeLoaded);
  loadedPartially_ = partial;
}

void writePageRangeToHeader(workIOFile& file, const vsample& range) {
  WorkfileHeader& header = file.header();
  storeRangeBlock(header.pageRangeBytes(), range.rangeRecord());
  storeDescriptorBlock(header.dateDescriptorBytes(), range.descriptorRecord());
  header.setObservationCount(range.obsCount());
}

vsample pageRangeFromHeader(workIOFile& file) {
  WorkfileHeader& header = file.header();
  vsample range;
  range.setFromRangeRecord(loadRangeBlock(header.pageRangeBytes()));
  if (file.version() >= kCalendarBlockFrom)
    (void)range.setFromDescriptorRecord(loadDescriptorBlock(header.dateDescriptorBytes()));
  (void)range.setCount(std::max(header.observationCount(), 0));
  range.setRange(0, range.obsCount() - 1);
  return range;
}

namespace {

// The entries a saved page's directory has room for: one for each object,
// the hidden constant series counted whether it has been made or not (a page
// saves to the same bytes either way), and five more.
int32_t directorySlots(workfile& page) {
  const bool made = page.findObject(vstring(kConstantSeriesName), 0, false) != nullptr;
  return page.objects().count() + (made ? 0 : 1) + 5;
}

}  // namespace

void workfile::saveToFile(const vstring& path) {
  if (threadErrorPending()) return;
  workfile& page = storagePage();
  page.setPath(path);
  workIOFile file(path, workIOFile::kWriteReplace, directorySlots(page), nullptr, 0, &page, false);
  page.writePageRecord(file);
  file.writeHeader();
  file.finishSection();
}

void workbook::saveToFile(const vstring& path) {
  if (threadErrorPending() || pages_.count() == 0) return;
  std::unique_ptr<workIOFile> file;
  for (int32_t i = 0; i < pages_.count() && !threadErrorPending(); ++i) {
    workfile* page = pages_.pageAt(i);
    page->setPath(path);
    const int32_t entries = directorySlots(*page);
    if (i == 0) {
      file = std::make_unique<workIOFile>(path, workIOFile::kWriteReplace, entries, nullptr, 0, page, false);
    } else {
      file->beginSection(entries);
    }
    file->setLastSection(i == pages_.count() - 1);
    ActivePageScope scope(page);
    page->writePageRecord(*file);
    file->writeHeader();
    file->finishSection();
  }
}

int32_t workbook::loadFromFile(const vstring& path, bool withOptions, bool addToRecent) {
  (void)withOptions;
  (void)addToRecent;
  if (threadErrorPending()) return -1;
  const int32_t before = pages_.count();
  int32_t storedActive = -1;
  bool partial = false;
  const DatabaseLinkLoad linkLoad;
  {
    workIOFile file(path, workIOFile::kRead, 100, nullptr, 0, nullptr, false);
    for (int32_t section = 0; !threadErrorPending(); ++section) {
      if (section > 0) file.readNextHeader();
      if (threadErrorPending()) break;
      auto page = std::make_unique<workfile>(this);
      page->readPageRecord(file, this);
      if (currentThreadErrorCode() == errorcode::kCannotBeLoaded) {
        threadErrorClear();
        partial = true;
      }
      if (threadErrorPending()) break;
      page->setPath(path);
      addPage(page.release());
      if (pages_.count() == 1) restoreLabelFromFile(file);
      file.freeDirectory();
      if (file.version() > kActivePageAfter) storedActive = file.header().activePage();
      if (file.isLastSection()) break;
    }
  }
  // Formula and linked series computed or fetched again; the links that
  // could not be fetched are named by error 1788.
  clearFailedDatabaseLinks();
  for (int32_t i = before; i < pages_.count() && !threadErrorPending(); ++i) {
    workfile* page = pages_.pageAt(i);
    ActivePageScope scope(page);
    for (nobject* o : storedObjects(page->objects())) {
      if (auto* s = dynamic_cast<series*>(o)) {
        (void)s->refreshLinkOnLoad();
        threadErrorClear();
      }
    }
  }
  vstring failed;
  for (const vstring& link : failedDatabaseLinks())
    failed = failed.isEmpty() ? link : failed.concatChar(' ').concat(link);
  clearFailedDatabaseLinks();
  if (threadErrorPending()) return -1;
  if (!failed.isEmpty()) {
    // The message ends in a colon: the links follow it, lower-cased.
    failed.lowerCaseAll();
    threadErrorSetWithTexts(errorcode::kLinkRefreshFailed, vstring(), failed);
    return -1;
  }
  if (storedActive >= 0 && before + storedActive < pages_.count())
    activatePage(pages_.pageAt(before + storedActive));
  if (partial) threadErrorSet(errorcode::kCannotBeLoaded);
  return storedActive;
}

void workbook::restoreLabelFromFile(workIOFile& file) {
  if (threadErrorPending() || file.version() < kLabelInHeaderFrom) return;
  const vstring text = file.sectionLabel();
  if (threadErrorPending()) return;
  setLabelsFromAttributeText(text);
}

void workfile::ensurePageSample() {
  workfile& page = storagePage();
  if (page.currentSample() != nullptr) return;
  ActivePageScope scope(&page);
  auto smpl = std::make_unique<sample>(&page, -1, nullptr);
  smpl->setAllText();
  const vstring text(smpl->text());
  page.adoptPageSample(std::move(smpl), text);
}

void workfile::adoptPageSample(std::unique_ptr<nobject> pageSample, const vstring& text) {
  workfile& page = storagePage();
  page.ownPageSample_ = std::move(pageSample);
  setCurrentSample(page.ownPageSample_.get(), text);
}

}  // namespace tamrix
