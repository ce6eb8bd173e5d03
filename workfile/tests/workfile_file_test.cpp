// Workfile files with their objects: directory entries written from and
// given back to objects, single-object images, the object factory and
// attribute chains, and damaged files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/series/series.h"
#include "objects/change_stamp.h"
#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/placeholder.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/object_directory.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/vstring.h"
#include "runtime/text/win_file_specification.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/directory_entries.h"
#include "workfile/object_factory.h"
#include "workfile/object_image.h"
#include "workfile/tests/probe_objects.h"

namespace tamrix {
namespace {

using testing::ProbeAttributes;
using testing::ProbeObject;
using testing::TestPage;

// A fixed moment in Unix seconds that lies well in the past, so a load must return it exactly;
// only a time ahead of the clock is clamped.
constexpr int32_t kLongAgo = 1000000000;

std::filesystem::path pathOf(const std::string& name) { return testing::testRunDirectory() / name; }
vstring textPath(const std::string& name) { return vstring(pathOf(name).c_str()); }
vstring dataPath(const std::string& name) {
  return vstring((std::string(TAMRIX_TEST_DATA_DIR) + "/" + name).c_str());
}

// Reads the raw bytes so that a test can check fixed offsets. A file that cannot be opened gives
// an empty vector rather than an error.
std::vector<uint8_t> fileBytes(const std::string& name) {
  std::ifstream in(pathOf(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WorkfileObjects : public testing::ThreadErrorFixture {
 protected:
  // A probe named into the active page, with labels and header bytes.
  static ProbeObject* addProbe(const char* name, int32_t value, int32_t seconds) {
    // Allocated with new because the active page owns the probe once it is named; a page must
    // therefore be active before this is called.
    auto* probe = new ProbeObject;
    probe->value = value;
    probe->text = vstring((std::string("text of ") + name).c_str());
    EXPECT_TRUE(probe->assignName(vstring(name), true, true));
    probe->labelRecord(true)->description = (std::string("about ") + name).c_str();
    ObjectHeader& h = *probe->header();
    // Keeps the value in the low byte, so each probe has its own code word: value 5 gives 0x0105,
    // which the image test finds again in the file's bytes.
    h.seriesSetting = static_cast<int16_t>(0x0100 + value);
    h.lastViewCode = 7;
    h.displayCodes[0] = 1;
    h.displayCodes[1] = 2;
    h.displayCodes[2] = 3;
    h.displayCodes[3] = 4;
    h.state = 9;
    // Set after the naming and the labels, so that the given time stands whatever those steps did
    // to the stamp.
    probe->setChangeTime(seconds);
    return probe;
  }

  // Keeps the probe readers registered for as long as the fixture lives; without a reader for its
  // record type, an entry cannot be turned back into an object.
  testing::ScopedProbeReaders readers_;
};

TEST_F(WorkfileObjects, ObjectsOfThreeSectionsComeBackWithTheirEntries) {
  {
    // The inner block ends the writing file and then its page before anything is read, so the
    // objects compared below can come only from the disk.
    TestPage source;
    workIOFile file(textPath("objects.wf1"), workIOFile::kWriteReplace, 6, nullptr, 0, nullptr, false);
    for (int32_t s = 0; s < 3; ++s) {
      // The constructor has already opened the first section, so only s = 1 and s = 2 begin one.
      if (s > 0) file.beginSection(6);
      // Must be set before finishSection ends the section. It is false for s = 0 and 1 and true
      // for 2, and the reading half expects the same from isLastSection.
      file.setLastSection(s == 2);
      ProbeObject* probe = addProbe(("P" + std::to_string(s)).c_str(), s, kLongAgo + s);
      // Entry numbers start again at 1 in each section, which is why all three writes return 1 and
      // the reading half loads entry 1 three times.
      EXPECT_EQ(probe->writeToDirectory(file), 1);
      const DirEntry entry = file.getEntry(1);
      EXPECT_EQ(entry.codeWord, 0x0100 + s) << "the code word is the series setting";
      EXPECT_EQ(entry.createdFlag, 1) << "byte 64 is the listed flag";
      EXPECT_EQ(entry.flag35, 7) << "byte 72 is the last view code";
      EXPECT_EQ(entry.oldFlag35Copy, 0) << "the old copy holds only 0 or 1";
      // The entry packs two header fields together: the four display codes 1 to 4, then the state
      // 9 as the fifth byte.
      EXPECT_EQ(entry.displayCodes, (std::array<uint8_t, 5>{1, 2, 3, 4, 9})) << "with the state byte";
      EXPECT_EQ(entry.objectType, typecode::kScalar);
      EXPECT_EQ(entry.changeTime, kLongAgo + s);
      EXPECT_EQ(entry.entryConstant, DirEntry::kEntryConstant);
      EXPECT_NE(entry.labelRef, 0);
      file.finishSection();
    }
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);

  TestPage target;
  workIOFile file(textPath("objects.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  for (int32_t s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    // Opening the file reads the first header, so the step to the next one is taken from the
    // second round on.
    if (s > 0) file.readNextHeader();
    // Held by a unique_ptr only until the cast is checked; released after that, as the page would
    // otherwise delete the same object a second time.
    std::unique_ptr<object> loaded(file.loadEntry(1));
    auto* probe = dynamic_cast<ProbeObject*>(loaded.get());
    ASSERT_NE(probe, nullptr);
    (void)loaded.release();  // the page owns named objects
    const std::string name = "P" + std::to_string(s);
    EXPECT_EQ(probe->name(), name);
    // Comparing pointers shows that the page lists this very object under the name, not merely one
    // that is named alike.
    EXPECT_EQ(target->findObject(vstring(name.c_str()), 0, false), probe);
    EXPECT_EQ(probe->value, s);
    EXPECT_EQ(probe->text.view(), "text of " + name);
    ASSERT_NE(probe->labelRecord(), nullptr);
    EXPECT_EQ(probe->labelRecord()->description.view(), "about " + name);
    const ObjectHeader& h = *probe->header();
    EXPECT_EQ(h.seriesSetting, 0x0100 + s);
    EXPECT_EQ(h.listed, 1);
    EXPECT_EQ(h.lastViewCode, 7);
    EXPECT_EQ(h.displayCodes[3], 4);
    EXPECT_EQ(h.state, 9);
    EXPECT_EQ(probe->stamp().seconds, kLongAgo + s) << "the older of the two change times";
    EXPECT_EQ(file.isLastSection(), s == 2);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The label text of an entry is read up to its first NUL, whatever bytes
// the record holds behind it, and each entry's text is its own whatever
// was read before it: a short text read right after a long one, NUL-padded
// texts, a text of blanks (no labels) and an entry without a text.
TEST_F(WorkfileObjects, EntriesKeepTheirOwnLabelTextsUpToTheFirstNul) {
  using namespace std::string_literals;
  // Must outlive the cases, since the first one points into it through c_str(). Its 5029
  // characters followed by the short texts would show any bytes left over from an earlier read.
  const std::string longText = "[Description] " + std::string(5000, 'w') + "\t[Remarks] last";
  struct Case {
    std::string stored;  // the string record's bytes; empty: no label text
    const char* wanted;  // the attribute text read back; null: no labels
  };
  // The s suffix keeps the NULs inside the literals; converted from a plain literal, "[Remarks]
  // a\0[Description] hidden" would end after the a and the hidden part would never reach the file.
  const Case cases[] = {
      {longText + '\0', longText.c_str()},
      {"[Description] short\0"s, "[Description] short"},
      {"[Description] padded\0\0\0\0\0\0"s, "[Description] padded"},
      {"[Remarks] a\0[Description] hidden\0"s, "[Remarks] a"},
      {" \t \0"s, nullptr},
      {"", nullptr},
      {"[Units] m\0"s, "[Units] m"},
  };
  const int32_t n = static_cast<int32_t>(std::size(cases));
  {
    workIOFile file(textPath("label_texts.wf1"), workIOFile::kWriteReplace, n, nullptr, 0, nullptr, false);
    for (int32_t i = 0; i < n; ++i) {
      // The probe stays unnamed and the entry is filled by hand, so the label bytes reach the file
      // exactly as the case gives them.
      ProbeObject probe;
      probe.value = i;
      DirEntry entry;
      probe.write(file, entry.ref);
      ASSERT_TRUE(entry.setName("L" + std::to_string(i)));
      entry.objectType = typecode::kScalar;
      entry.entryConstant = DirEntry::kEntryConstant;
      // With no stored text no string record is written and labelRef stays as DirEntry set it;
      // this differs from the text of blanks, which does have a record. Both must load without
      // labels.
      if (!cases[i].stored.empty()) {
        ObjRef text;
        (void)file.writeRecord(text, recordtype::kString, nullptr, 0, cases[i].stored.data(),
                               static_cast<int32_t>(cases[i].stored.size()));
        // The entry does not point at the text directly: the string record's reference is appended
        // to the file, and labelRef keeps what appendObjectRef returned for it.
        entry.labelRef = file.appendObjectRef(text);
      }
      (void)file.addEntry(entry);
    }
    file.finishSection();
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  TestPage target;
  workIOFile file(textPath("label_texts.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  for (int32_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    // Entries count from 1 and the cases from 0. The result is not deleted here, as the target
    // page owns named objects.
    auto* probe = dynamic_cast<ProbeObject*>(file.loadEntry(i + 1));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->value, i);
    // Called without the true that addProbe passes, so that asking for the labels does not create
    // them; the null check below depends on it.
    const LabelRecord* labels = probe->labelRecord();
    if (cases[i].wanted == nullptr) {
      EXPECT_EQ(labels, nullptr);
    } else {
      ASSERT_NE(labels, nullptr);
      EXPECT_EQ(labels->attributeText(true).view(), cases[i].wanted);
    }
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Named into a page's list, or under UnlistedEntryNames in their headers
// alone (a holder page's, where a legal name is taken as the entry holds
// it), as a fetch of many records names them: each name is checked alike,
// and each object keeps its entry's change time.
TEST_F(WorkfileObjects, ReservedAndIllegalNamesAreRenamed) {
  // The order matters: expected below is matched to this list by position, and the status texts
  // must come in the same order.
  const char* names[] = {"LOG", "1ABC", "FINE", "A$1", "_X9", "ABCDEFGHIJKLMNOPQRSTUVWX", "UNTITLED"};
  {
    const auto count = static_cast<int32_t>(std::size(names));
    workIOFile file(textPath("names.wf1"), workIOFile::kWriteReplace, count, nullptr, 0, nullptr, false);
    for (const char* name : names) {
      ProbeObject probe;
      DirEntry entry;
      probe.write(file, entry.ref);
      // setName takes reserved and illegal names as they are. The check falls to the load, which
      // is what this test is after.
      ASSERT_TRUE(entry.setName(name));
      entry.changeTime = kLongAgo;
      (void)file.addEntry(entry);
    }
    file.finishSection();
  }
  for (const bool unlisted : {false, true}) {
    SCOPED_TRACE(unlisted ? "in the headers alone" : "listed");
    // Made anew for each pass, so that the texts checked at the end come from this pass alone.
    testing::ScopedScriptedUi ui;
    // Optionals let one function body set up either page while the chosen objects live until the
    // pass ends. They go in reverse order: the file first, then the unlisted naming, then the
    // page.
    std::optional<TestPage> page;
    std::optional<testing::BarePage> holder;
    std::optional<UnlistedEntryNames> headersAlone;
    if (unlisted) {
      holder.emplace();
      headersAlone.emplace();
    } else {
      page.emplace();
    }
    workIOFile file(textPath("names.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    // A reserved name gains an X, as LOG becomes LOGX, while 1ABC, which starts with a digit, is
    // replaced by VAR01. The other four, one of them 24 characters long, must stay unchanged.
    const char* expected[] = {"LOGX", "VAR01", "FINE", "A$1", "_X9", "ABCDEFGHIJKLMNOPQRSTUVWX", "UNTITLEDX"};
    static_assert(std::size(expected) == std::size(names));
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(names)); ++k) {
      SCOPED_TRACE(names[k]);
      auto* loaded = dynamic_cast<nobject*>(file.loadEntry(k + 1));
      ASSERT_NE(loaded, nullptr);
      EXPECT_STREQ(loaded->name(), expected[k]);
      EXPECT_EQ(loaded->stamp().seconds, kLongAgo) << "the entry's change time";
      // No page lists the object in this pass, so the test has to free it: the name is cleared
      // first, then the object is deleted as unlisted.
      if (unlisted) {
        EXPECT_EQ((*holder)->objects().count(), 0);
        loaded->clearName();
        nobject::deleteUnlisted(loaded);
      }
    }
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // ElementsAre wants exactly these three texts in this order, so a message about one of the
    // four names that are kept would fail too.
    EXPECT_THAT(ui->statusTexts(), ::testing::ElementsAre("LOG is reserved - renamed to LOGX",
                                                          "1ABC is reserved - renamed to VAR01",
                                                          "UNTITLED is reserved - renamed to UNTITLEDX"));
  }
}

// A series read from its entry takes the entry's change time, a time of 0
// is a change now, and a time still to come is clamped to the present
// second; named into a page's list or into its header alone (as a fetch of
// many records names it, without the rename's touch).
TEST_F(WorkfileObjects, ASeriesReadFromItsEntryTakesTheEntrysChangeTime) {
  // Registers the readers for data objects, which loadEntry needs here to build a series.
  registerDataObjectRecords();
  // An hour ahead, so the time is still to come when the entries are loaded, however slowly the
  // test runs.
  const int32_t later = static_cast<int32_t>(currentUnixSeconds()) + 3600;
  const int32_t times[] = {kLongAgo, 0, later};
  {
    workIOFile file(textPath("times.wf1"), workIOFile::kWriteReplace, 3, nullptr, 0, nullptr, false);
    for (size_t k = 0; k < std::size(times); ++k) {
      series s(serieskind::kNumeric, series::ForRecord{4});
      DirEntry entry;
      s.write(file, entry.ref);
      ASSERT_TRUE(entry.setName(("S" + std::to_string(k)).c_str()));
      entry.changeTime = times[k];
      (void)file.addEntry(entry);
    }
    file.finishSection();
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (const bool unlisted : {false, true}) {
    SCOPED_TRACE(unlisted ? "in the header alone" : "listed");
    std::optional<TestPage> page;
    std::optional<testing::BarePage> holder;
    std::optional<UnlistedEntryNames> headerAlone;
    if (unlisted) {
      holder.emplace();
      headerAlone.emplace();
    } else {
      page.emplace();
    }
    workIOFile file(textPath("times.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    for (size_t k = 0; k < std::size(times); ++k) {
      SCOPED_TRACE(times[k]);
      // The clock may tick during the load, so times taken from it are checked against the range
      // from before to after and not for one exact second.
      const int32_t before = static_cast<int32_t>(currentUnixSeconds());
      auto* loaded = dynamic_cast<series*>(file.loadEntry(static_cast<int32_t>(k) + 1));
      const int32_t after = static_cast<int32_t>(currentUnixSeconds());
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(loaded->obsCount(), 4);
      const ChangeStamp stamp = loaded->stamp();
      EXPECT_TRUE(loaded->creationTime() >= before && loaded->creationTime() <= after);
      // A past time is kept whole with sequence 0: the stamp is exactly {kLongAgo, 0}, with
      // nothing of the moment of loading in it.
      if (times[k] == kLongAgo) {
        EXPECT_EQ(stamp, (ChangeStamp{kLongAgo, 0}));
      } else if (times[k] == later) {
        // Clamped to the present second, as a time from outside.
        EXPECT_EQ(stamp.sequence, 0u);
        // An unclamped time would lie about 3600 seconds beyond after and fail the upper bound.
        EXPECT_TRUE(stamp.seconds >= loaded->creationTime() && stamp.seconds <= after) << stamp.seconds;
      } else {
        // The sequence tells this case from the clamped one, as both carry the present second: a
        // change now has a real sequence number, neither 0 nor the owed mark.
        EXPECT_NE(stamp.sequence, 0u) << "a change now";
        EXPECT_NE(stamp.sequence, ChangeStamp::kOwedSequence);
        EXPECT_TRUE(stamp.seconds >= before && stamp.seconds <= after) << stamp.seconds;
      }
      if (unlisted) {
        EXPECT_EQ((*holder)->objects().count(), 0);
        loaded->clearName();
        nobject::deleteUnlisted(loaded);
      }
    }
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

// A name an object takes in its header alone binds none of the holder's
// placeholders and is not asked of them: the page it is placed into asks
// its own. Named into the holder's list, the series is refused the name a
// matrix is awaited by.
TEST_F(WorkfileObjects, ANameInAHeaderAloneLeavesTheHoldersPlaceholders) {
  registerDataObjectRecords();
  {
    workIOFile file(textPath("awaited.wf1"), workIOFile::kWriteReplace, 1, nullptr, 0, nullptr, false);
    series s(serieskind::kNumeric, series::ForRecord{4});
    DirEntry entry;
    s.write(file, entry.ref);
    ASSERT_TRUE(entry.setName("Z"));
    entry.changeTime = kLongAgo;
    (void)file.addEntry(entry);
    file.finishSection();
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (const bool unlisted : {false, true}) {
    SCOPED_TRACE(unlisted ? "in the header alone" : "listed");
    testing::BarePage holder;
    // The placeholder has to exist before the load. It awaits a matrix named Z and the entry holds
    // a series, so the type is what makes the name refused.
    phantomDep* awaited = holder->placeholderForName(vstring("Z"), nullptr, typecode::kMatrix);
    ASSERT_NE(awaited, nullptr);
    std::optional<UnlistedEntryNames> headerAlone;
    if (unlisted) headerAlone.emplace();
    workIOFile file(textPath("awaited.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    auto* loaded = dynamic_cast<series*>(file.loadEntry(1));
    // Holds in both passes: neither the refused name nor the one in the header alone may remove or
    // bind the placeholder.
    EXPECT_EQ(holder->findPlaceholder("Z"), awaited);
    if (!unlisted) {
      EXPECT_EQ(loaded, nullptr);
      EXPECT_NE(currentThreadErrorCode(), 0) << "the placeholder refuses the name";
      // The listed pass runs first and leaves an error on the thread; uncleared, it would make the
      // next pass fail its check for no error.
      threadErrorClear();
      continue;
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->name(), "Z");
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(holder->objects().count(), 0);
    loaded->clearName();
    nobject::deleteUnlisted(loaded);
  }
}

TEST_F(WorkfileObjects, ASingleObjectImageKeepsItsEntryInTheHeader) {
  int64_t measured = 0;
  {
    TestPage page;
    ProbeObject* probe = addProbe("IMAGED", 5, kLongAgo);
    // Measured before anything is stored, then compared with the real file size, so the counted
    // and the written bytes must agree.
    measured = probe->storedSize(true);
    ASSERT_TRUE(storeObjectImage(std::make_unique<WinFileSpecification>(textPath("image.wf1")), *probe));
  }
  const std::vector<uint8_t> b = fileBytes("image.wf1");
  EXPECT_EQ(measured, static_cast<int64_t>(b.size())) << "the counting target measures the image";
  // Building a string from the bare pointer stops at the first NUL, so this checks the text and
  // also that it is terminated. The name at offset 66 is read the same way.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "Tamrix File");
  EXPECT_EQ(b[33], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 66), "IMAGED");
  // The low byte comes first, and the shift binds tighter than the or: 0x05 | 0x01 << 8 is 0x0105,
  // from the probe's value 5.
  EXPECT_EQ(b[96] | b[97] << 8, 0x0105) << "the code word";
  EXPECT_EQ(b[103], 1);
  EXPECT_EQ(b[107], 9) << "the state byte";
  // Position and length of the label text are four bytes each, low byte first. The text is cut out
  // by its length and not by a NUL; here the length must be 26.
  const int32_t labelPosition = b[38] | b[39] << 8 | b[40] << 16 | b[41] << 24;
  const int32_t labelLength = b[42] | b[43] << 8 | b[44] << 16 | b[45] << 24;
  EXPECT_EQ(
      std::string(reinterpret_cast<const char*>(b.data()) + labelPosition, static_cast<size_t>(labelLength)),
      "[Description] about IMAGED");

  TestPage page;
  workIOFile file(textPath("image.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  ASSERT_TRUE(file.isSingleObject());
  EXPECT_EQ(file.directory(), nullptr) << "an image has no directory";
  // With no directory to go through, the name, labels and change time must all come from the
  // image's own header.
  auto* probe = dynamic_cast<ProbeObject*>(loadObjectImage(file));
  ASSERT_NE(probe, nullptr);
  EXPECT_STREQ(probe->name(), "IMAGED");
  EXPECT_EQ(probe->value, 5);
  EXPECT_EQ(probe->labelRecord()->description.view(), "about IMAGED");
  // addProbe set this to 7 and the state to 9; only the state survives an image, whereas a
  // directory entry brings back both.
  EXPECT_EQ(probe->header()->lastViewCode, 0) << "an image's flag 35 is not kept";
  EXPECT_EQ(probe->header()->state, 9);
  EXPECT_EQ(probe->stamp().seconds, kLongAgo);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Records written by hand into a file of bare records, for the factory.
class ObjectFactory : public testing::ThreadErrorFixture {
 protected:
  // The base fixture is set up first. The file must exist before a test calls the helpers below,
  // as each of them writes a record into it.
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    ASSERT_TRUE(file_.create(pathOf("factory.bin")));
  }
  // Writes a record of one 32-bit value. The link is put on the returned reference after the
  // record is finished, so a chain runs through the references and not the record bytes; 0 ends
  // it.
  ObjRef intRecord(int16_t type, int32_t value, int32_t link = 0) {
    ObjRef ref;
    diskBuffer record(file_, type, 4);
    record.writeInt32(value);
    record.finish(ref, nullptr, 0);
    ref.attributeLink = link;
    return ref;
  }
  // Stores a probe under whichever type code the test needs. The value 11 lets the test see that
  // the body was really read.
  ObjRef probeRecord(int16_t type, int32_t link) {
    ProbeObject probe;
    probe.recordType = type;
    probe.value = 11;
    ObjRef ref;
    probe.write(file_, ref);
    ref.attributeLink = link;
    return ref;
  }

  testing::ScopedProbeReaders readers_;
  workIOFile file_;
};

TEST_F(ObjectFactory, CodesNoRegisteredClassReadsCannotBeLoaded) {
  // A default reference has type 0, which gives null just like the refused codes below but leaves
  // no error pending.
  EXPECT_EQ(buildRecordObject(file_, ObjRef{}, nullptr), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "type 0 is no object and no error";
  // Unknown, refused and a string record.
  for (const int16_t code : {117, 2, -5, 55, 1, 4, 63, 3}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(buildRecordObject(file_, intRecord(code, 1), nullptr), nullptr);
    EXPECT_THAT(nullptr, HasPendingError(456));
    // Cleared in each round, so that the next code has to raise the error itself.
    threadErrorClear();
  }
  std::unique_ptr<object> built(buildRecordObject(file_, probeRecord(32, 0), nullptr));
  ASSERT_NE(dynamic_cast<ProbeObject*>(built.get()), nullptr);
  EXPECT_EQ(dynamic_cast<ProbeObject*>(built.get())->value, 11);
  std::unique_ptr<object> attributes(buildRecordObject(file_, intRecord(47, 3), nullptr));
  ASSERT_NE(dynamic_cast<ProbeAttributes*>(attributes.get()), nullptr);
  EXPECT_EQ(dynamic_cast<ProbeAttributes*>(attributes.get())->variant, 4)
      << "the variant of the older layout";
}

TEST_F(ObjectFactory, AChainOfGraphAttributesThenADataRecordAppliesBoth) {
  // Chains are built from the tail, as a link needs the appended reference it leads to. Reading
  // goes the other way: probe, graph attributes 3, data 99.
  const int32_t data = file_.appendObjectRef(intRecord(55, 99));
  const int32_t graph = file_.appendObjectRef(intRecord(78, 3, data));
  std::unique_ptr<object> built(buildRecordObject(file_, probeRecord(32, graph), nullptr));
  auto* probe = dynamic_cast<ProbeObject*>(built.get());
  ASSERT_NE(probe, nullptr);
  ASSERT_NE(dynamic_cast<ProbeAttributes*>(probe->graphAttributes()), nullptr);
  EXPECT_EQ(dynamic_cast<ProbeAttributes*>(probe->graphAttributes())->style, 3);
  EXPECT_EQ(probe->dataValue, 99);
  EXPECT_EQ(probe->dataReads, 1) << "each reference of the chain is applied once";
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(ObjectFactory, ChainsFollowTheVersionAndSkipWhatTheyCannotRead) {
  const int32_t data = file_.appendObjectRef(intRecord(55, 99));
  // The same code 117 that fails with error 456 when built on its own is passed over without an
  // error inside a chain.
  const int32_t unknown = file_.appendObjectRef(intRecord(117, 0, data));
  const int32_t graph = file_.appendObjectRef(intRecord(78, 3, unknown));
  // The records stay the same and only the version in the header changes: at 8.599 the graph
  // attributes are skipped, at 8.600 they are installed, and the data record behind them is read
  // both times.
  for (const auto& [minor, installed] : {std::pair<int16_t, bool>{599, false}, {600, true}}) {
    SCOPED_TRACE(minor);
    file_.header().setVersion(8, minor);
    std::unique_ptr<object> built(buildRecordObject(file_, probeRecord(32, graph), nullptr));
    auto* probe = dynamic_cast<ProbeObject*>(built.get());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->graphAttributes() != nullptr, installed);
    EXPECT_EQ(probe->dataValue, 99) << "an unknown record does not end the chain";
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  // At 8.40 the link is not followed at all, so even the data record, which both versions above
  // read, is left alone.
  file_.header().setVersion(8, 40);
  std::unique_ptr<object> old(buildRecordObject(file_, probeRecord(32, graph), nullptr));
  EXPECT_EQ(dynamic_cast<ProbeObject*>(old.get())->dataReads, 0) << "links of the oldest files mean nothing";
}

// A chain of 64 references (as long as a chain may be) is read whole; one
// more is damage.
TEST_F(ObjectFactory, ChainsOfMoreThanSixtyFourReferencesAreDamage) {
  for (const int32_t length : {1, 64, 65}) {
    SCOPED_TRACE(length);
    int32_t link = 0;
    // Each new reference becomes the head, so the chain is read from the highest value down: 64,
    // 63 and so on to 1. With 65 references the reads run from 65 to 2, and the tail with value 1
    // is not reached.
    for (int32_t i = 0; i < length; ++i) link = file_.appendObjectRef(intRecord(55, i + 1, link));
    std::unique_ptr<object> built(buildRecordObject(file_, probeRecord(32, link), nullptr));
    auto* probe = dynamic_cast<ProbeObject*>(built.get());
    ASSERT_NE(probe, nullptr);
    if (length <= 64) {
      EXPECT_EQ(currentThreadErrorCode(), 0);
      EXPECT_EQ(probe->dataReads, length);
      EXPECT_EQ(probe->dataValue, 1) << "the chain is read to its last reference";
    } else {
      // The object is still returned with what was read before the limit; the damage shows only in
      // the pending error, so a caller has to check both.
      EXPECT_THAT(nullptr, HasPendingError(51));
      EXPECT_EQ(probe->dataReads, 64) << "nothing is read beyond the 64th reference";
    }
    threadErrorClear();
  }
}

TEST_F(ObjectFactory, OwnersTakeTheChainAndStateSpaceRecordsHaveNone) {
  const int32_t data = file_.appendObjectRef(intRecord(55, 42));
  ProbeObject owner;
  // Given an owner, the factory applies the chain to it: the owner ends with 42 and the built
  // probe has read nothing.
  std::unique_ptr<object> built(buildRecordObject(file_, probeRecord(32, data), &owner));
  EXPECT_EQ(owner.dataValue, 42);
  EXPECT_EQ(dynamic_cast<ProbeObject*>(built.get())->dataReads, 0);
  // The body is an ordinary probe record and only the type 49 differs, so it is the type that
  // keeps the link from being followed.
  std::unique_ptr<object> stateSpace(buildRecordObject(file_, probeRecord(49, data), nullptr));
  ASSERT_NE(stateSpace, nullptr);
  EXPECT_EQ(dynamic_cast<ProbeObject*>(stateSpace.get())->dataReads, 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(ObjectFactory, ObjectsWrittenWithAttributesReadThemBack) {
  TestPage page;
  auto* probe = new ProbeObject;
  ASSERT_TRUE(probe->assignName(vstring("CARRIER"), true, true));
  probe->dataValue = 17;
  probe->setGraphAttributes(new ProbeAttributes(5));
  // The child has no name and no entry of its own. It is stored by way of its parent, so the
  // directory still gets a single entry.
  auto child = std::make_unique<ProbeObject>();
  child->value = 3;
  child->setGraphAttributes(new ProbeAttributes(8));
  probe->child = std::move(child);
  {
    workIOFile file(textPath("carrier.wf1"), workIOFile::kWriteReplace, 1, nullptr, 0, nullptr, false);
    EXPECT_EQ(probe->writeToDirectory(file), 1);
    file.finishSection();
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  TestPage target;
  workIOFile file(textPath("carrier.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  auto* loaded = dynamic_cast<ProbeObject*>(file.loadEntry(1));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->dataValue, 17);
  EXPECT_EQ(dynamic_cast<ProbeAttributes*>(loaded->graphAttributes())->style, 5);
  auto* nested = dynamic_cast<ProbeObject*>(loaded->child.get());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->value, 3);
  ASSERT_NE(nested->graphAttributes(), nullptr) << "a nested object's attributes travel in its reference";
  // The parent carries style 5 and the child 8, so attributes given to the wrong one of the two
  // would show.
  EXPECT_EQ(dynamic_cast<ProbeAttributes*>(nested->graphAttributes())->style, 8);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Loads every object of every section; the objects go to the active page.
void loadEverything(workIOFile& file) {
  // Eight sections at most, so the loop ends even if a file never marks a last section. A pending
  // error, also one left from opening the file, stops it before anything more is read.
  for (int32_t sections = 0; !threadErrorPending() && sections < 8; ++sections) {
    if (sections > 0) file.readNextHeader();
    const NobTable* directory = file.directory();
    // A single-object image has no directory, so the range becomes 1 to 1 and its object is loaded
    // as entry 1.
    const int32_t first = directory == nullptr ? 1 : directory->firstIndex();
    const int32_t last = directory == nullptr ? 1 : directory->lastIndex();
    for (int32_t k = first; k <= last && !threadErrorPending(); ++k) {
      // An image is tested for first, so that getEntry is asked only where there is a directory.
      // Free entries hold no object and are skipped.
      if (!file.isSingleObject() && file.getEntry(k).isFree()) continue;
      (void)file.loadEntry(k);
    }
    if (file.isLastSection()) break;
  }
}

// Files written by make_workfiles.py from the file format alone, as the
// fuzz target's sound seeds, load whole.
TEST(SoundWorkfiles, FilesWrittenFromTheFormatLoadWhole) {
  testing::ScopedProbeReaders readers;
  struct Case {
    const char* file;
    int32_t objects;
  };
  const Case cases[] = {
      {"simple.wf1", 2},          {"big_endian.wf1", 2},     {"version_800461.wf1", 2},
      {"version_800599.wf1", 1},  {"three_sections.wf1", 3}, {"single_object.wf1", 1},
      {"attribute_chain.wf1", 1}, {"fields.wf1", 1},         {"fields_big_endian.wf1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TestPage page;
    // A page already holds objects when it is made, so the count is taken before loading and
    // subtracted: three_sections.wf1 must add exactly 3.
    const int32_t builtIn = page->objects().count();
    workIOFile file(dataPath(std::string("../../fuzz/corpus/workfile_file/seed-") + c.file),
                    workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    loadEverything(file);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(page->objects().count() - builtIn, c.objects);
    // One file's error must not reach the next, where loadEverything would stop at once and a
    // sound file would seem to fail.
    threadErrorClear();
  }
}

// Damaged files, each named after its fault (make_workfiles.py), fail with
// their error when opened or when their object is loaded; none of them costs
// more memory than the file holds.
TEST(DamagedWorkfiles, EachFailsWithItsError) {
  testing::ScopedProbeReaders readers;
  struct Case {
    const char* file;
    int32_t error;
    // Zero unless a row says otherwise, so every file but section_loop.wf1 must leave the page as
    // it was.
    int32_t objectsKept = 0;
  };
  const Case cases[] = {
      {"zero_header.wf1", 51},
      {"newer_magic.wf1", 1094},
      {"lower_case_prefix.wf1", 51},
      {"header_cut_short.wf1", 2101},
      {"truncated_record.wf1", 2101},
      {"record_beyond_file.wf1", 2101},
      {"record_size_beyond_limit.wf1", 512},
      {"directory_count_beyond_file.wf1", 51},
      {"entry_size_below_entry.wf1", 51},
      {"section_loop.wf1", 51, 1},  // the section before the loop was read
      {"attribute_chain_loop.wf1", 51},
      {"nested_record_loop.wf1", 51},
      {"label_length_beyond_file.wf1", 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Cleared before the file is opened, because an error left over from the row before would stop
    // the loading and could be taken for this file's own.
    threadErrorClear();
    TestPage page;
    const int32_t builtIn = page->objects().count();
    workIOFile file(dataPath(c.file), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    loadEverything(file);
    // Whether the fault shows on opening or on loading, it ends here: loadEverything does nothing
    // more once an error is pending, so the first one is what is compared.
    EXPECT_THAT(nullptr, HasPendingError(c.error));
    EXPECT_EQ(page->objects().count() - builtIn, c.objectsKept)
        << "an object that failed to load is not kept";
  }
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
