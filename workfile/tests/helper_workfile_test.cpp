// Helper workfiles: the earlier product's ".DB" series files, one object
// loaded by name from a workfile file or copied from an open workfile,
// object images read as fetched sources, the transfer into the active page,
// and the names fetched objects take.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/data_records.h"
#include "data/series/series.h"
#include "objects/label_record.h"
#include "platform/testing/test_support.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/workfile_header.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/win_file_specification.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/directory_entries.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/object_image.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/records/core_records.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

vstring pathText(const fs::path& p) { return vstring(p.c_str()); }

class HelperFiles : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerCoreRecordReaders();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
    fetchNameAnswer() = 0;
    folder_ = testing::testRunDirectory() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (previousUi_) (void)ui::installUiBackend(std::move(previousUi_));
    fetchNameAnswer() = 0;
    threadErrorClear();
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }

  void useUi(std::unique_ptr<ui::UiBackend> backend) {
    auto replaced = ui::installUiBackend(std::move(backend));
    if (!previousUi_) previousUi_ = std::move(replaced);
  }

  fs::path write(const char* name, const std::string& content) {
    const fs::path p = folder_ / name;
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }

  static series* seriesOf(workfile& page, const char* name) {
    return dynamic_cast<series*>(page.findObject(vstring(name), 44, false));
  }

  static workbook* page(const char* spec) {
    return createPageFromSpec(nullptr, vstring(spec), vstring(), vstring(), false, 0, nullptr);
  }

  static series* addSeries(workfile& target, const char* name, const std::vector<double>& values) {
    ActivePageScope scope(&target);
    series* s = series::constructNamed(vstring(name), false, true, serieskind::kNumeric);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
    return s;
  }

  fs::path folder_;
  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
  std::unique_ptr<ui::UiBackend> previousUi_;
};

TEST_F(HelperFiles, DbSeriesFilesByFrequency) {
  // Quarterly from 1990.1, with remarks, a name line and a change time.
  write("Prices.DB",
        "; Consumer prices\n; Last updated 3/15/1995 10:30\nNAME: "
        "cpi\n-4\n1990.1\n1991.2\n1\n2.5\n3\n4\n5\n6\n");
  std::unique_ptr<HelperWF> quarterly = readDbSeriesFile(pathText(folder_ / "Prices"));
  ASSERT_NE(quarterly, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(quarterly->range().frequency(), 12);
  EXPECT_EQ(quarterly->obsCount(), 6);
  EXPECT_TRUE(quarterly->isDated());
  series* prices = seriesOf(*quarterly, "PRICES");
  ASSERT_NE(prices, nullptr) << "named by the file, whose case the path keeps";
  EXPECT_EQ(prices->valueAt(1), 2.5);
  EXPECT_EQ(prices->valueAt(5), 6);
  EXPECT_EQ(std::string(prices->labelRecord()->description.view()), "Consumer prices");
  EXPECT_EQ(prices->stamp().seconds, 795263400) << "1995-03-15 10:30 UTC";

  // Undated from observation 5 to 8: the first four are NA.
  write("u.db", "5\n8\n10\n20\n30\n40\n");
  std::unique_ptr<HelperWF> undated = readDbSeriesFile(pathText(folder_ / "u.db"));
  ASSERT_NE(undated, nullptr);
  EXPECT_FALSE(undated->isDated());
  ASSERT_EQ(undated->obsCount(), 8);
  series* u = seriesOf(*undated, "U");
  ASSERT_NE(u, nullptr);
  for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(isNA(u->valueAt(i)));
  EXPECT_EQ(u->valueAt(4), 10);
  EXPECT_EQ(u->valueAt(7), 40);

  // A base name that is no object name gives way to the header's name.
  write("1st.db", "NAME: first\n-1\n2000\n2002\n1\n2\n3\n");
  std::unique_ptr<HelperWF> annual = readDbSeriesFile(pathText(folder_ / "1st.db"));
  ASSERT_NE(annual, nullptr);
  EXPECT_EQ(annual->range().frequency(), 10);
  EXPECT_NE(seriesOf(*annual, "FIRST"), nullptr);

  struct Bad {
    const char* name;
    const char* content;
    int32_t error;
  };
  const Bad bad[] = {
      {"zero.db", "0\n1990.1\n1990.4\n1\n", kWrongFrequencyError},
      {"odd.db", "-3\n1990.1\n1990.4\n1\n", kWrongFrequencyError},
      {"word.db", "-1\n1990\n1992\n1\nabc\n3\n", 47},
      {"short.db", "; only remarks\n", 47},
  };
  workfile* current = activePage();
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    write(b.name, b.content);
    EXPECT_EQ(readDbSeriesFile(pathText(folder_ / b.name)), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), b.error);
    EXPECT_EQ(activePage(), current);
    threadErrorClear();
  }
  EXPECT_EQ(readDbSeriesFile(pathText(folder_ / "absent")), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 9);
}

TEST_F(HelperFiles, ObservationDatesFromTheRangeOrADateSeries) {
  write("q.db", "-4\n1990.1\n1990.4\n1\n2\n3\n4\n");
  std::unique_ptr<HelperWF> helper = readDbSeriesFile(pathText(folder_ / "q.db"));
  ASSERT_NE(helper, nullptr);
  const FrequencyCalendar& calendar = helper->range().calendar();
  for (int32_t i : {0, 3, 5}) EXPECT_EQ(helper->observationDate(i), helper->range().obsToDate(i));
  // Dates 10, 20 and 40 days after day 700000; past the end the calendar
  // steps on from the last one.
  series* dates = addSeries(*helper, "DATES", {700010, 700020, 700040, 700040});
  helper->setDateSeries(dates);
  EXPECT_EQ(helper->observationDate(1).day, 700020);
  const DatePair last{700040, 0};
  EXPECT_EQ(helper->observationDate(5), calendar.indexToDate(calendar.dateToIndex(last, false) + 2, false));
  // The lag test keeps observations inside the page.
  EXPECT_TRUE(helper->isValidLag(3, -3));
  EXPECT_FALSE(helper->isValidLag(3, 1));
}

TEST_F(HelperFiles, LoadNamedObjectFromAWorkfileFile) {
  workbook* book = page("a 2001 2005");
  ASSERT_NE(book, nullptr);
  (void)addSeries(*book->currentPage(), "X", {1, 2, 3, 4, 5});
  (void)addSeries(*book->currentPage(), "Y", {5, 4, 3, 2, 1});
  const fs::path file = folder_ / "Source.wf1";
  book->saveToFile(pathText(file));
  ASSERT_EQ(currentThreadErrorCode(), 0);

  HelperWF helper(vsample(1), 1, 1);
  nobject* y = helper.loadNamedObject(pathText(folder_ / "Source"), vstring("Y"));
  ASSERT_NE(y, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(helper.range().frequency(), 10) << "the page's range comes along";
  EXPECT_EQ(helper.obsCount(), 5);
  EXPECT_EQ(dynamic_cast<series*>(y)->valueAt(0), 5);
  EXPECT_EQ(seriesOf(helper, "X"), nullptr) << "only the named object";

  // A group comes with its members, which it refers to in the helper.
  {
    ActivePageScope scope(book->currentPage());
    auto* g = new series_list(0);
    ASSERT_TRUE(g->assignName(vstring("G"), true, true));
    (void)g->addSpecList(vstring("X Y(-1)"), false, true, 1, false, false);
  }
  const fs::path withGroup = folder_ / "Group.wf1";
  book->saveToFile(pathText(withGroup));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  HelperWF grouped(vsample(1), 1, 1);
  auto* g = dynamic_cast<series_list*>(grouped.loadNamedObject(pathText(withGroup), vstring("G")));
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  ASSERT_EQ(g->count(), 2);
  EXPECT_EQ(g->memberAt(0), grouped.findObject(vstring("X"), 44, false));
  EXPECT_EQ(g->memberAt(1), grouped.findObject(vstring("Y"), 44, false));
  EXPECT_NE(g->memberAt(1), nullptr);
  EXPECT_EQ(g->memberLag(1), -1);

  // Transferred, the series come in first and the group, built again from
  // its members, refers to them.
  workbook* target = page("a 2001 2005");
  ASSERT_NE(target, nullptr);
  {
    ActivePageScope scope(target);
    grouped.transferToActivePage(0, vstring());
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  workfile& into = *target->currentPage();
  auto* moved = dynamic_cast<series_list*>(into.findObject(vstring("G"), 0, false));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->memberAt(0), into.findObject(vstring("X"), 44, false));
  EXPECT_EQ(moved->memberAt(1), into.findObject(vstring("Y"), 44, false));
  EXPECT_NE(moved->memberAt(1), nullptr);
  EXPECT_NE(moved, grouped.findObject(vstring("G"), 0, false)) << "built anew in the page";

  HelperWF other(vsample(1), 1, 1);
  EXPECT_EQ(other.loadNamedObject(pathText(file), vstring("y")), nullptr) << "names match exactly";
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotFound);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "y");
}

TEST_F(HelperFiles, ObjectsFromAnOpenWorkfileOrItsFile) {
  workbook* book = page("a 2001 2005");
  ASSERT_NE(book, nullptr);
  book->setBookName(vstring("Src"));
  (void)addSeries(*book->currentPage(), "X", {1, 2, 3, 4, 5});
  std::unique_ptr<HelperWF> copied =
      loadObjectIntoHelper(vstring("c:\\data\\x"), vstring("y"), vstring("SRC"));
  ASSERT_NE(copied, nullptr) << currentThreadErrorCode();
  series* y = seriesOf(*copied, "Y");
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->valueAt(4), 5);
  EXPECT_NE(seriesOf(*book->currentPage(), "X"), nullptr) << "the source keeps its object";

  // A group brings its plain series along under their own names.
  (void)addSeries(*book->currentPage(), "W", {5, 4, 3, 2, 1});
  {
    ActivePageScope scope(book->currentPage());
    auto* g = new series_list(0);
    ASSERT_TRUE(g->assignName(vstring("G"), true, true));
    (void)g->addSpecList(vstring("X W"), false, true, 1, false, false);
  }
  std::unique_ptr<HelperWF> group = loadObjectIntoHelper(vstring("G"), vstring("G2"), vstring("SRC"));
  ASSERT_NE(group, nullptr) << currentThreadErrorCode();
  auto* g2 = dynamic_cast<series_list*>(group->findObject(vstring("G2"), 0, false));
  ASSERT_NE(g2, nullptr);
  ASSERT_EQ(g2->count(), 2);
  EXPECT_EQ(g2->memberAt(1), group->findObject(vstring("W"), 44, false));
  EXPECT_NE(g2->memberAt(1), nullptr);

  EXPECT_EQ(loadObjectIntoHelper(vstring("Z"), vstring(), vstring("SRC")), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotFound);
  threadErrorClear();

  const fs::path file = folder_ / "Saved.wf1";
  book->saveToFile(pathText(file));
  std::unique_ptr<HelperWF> loaded = loadObjectIntoHelper(vstring("X"), vstring(), pathText(file));
  ASSERT_NE(loaded, nullptr) << currentThreadErrorCode();
  ASSERT_NE(seriesOf(*loaded, "X"), nullptr);
  EXPECT_EQ(seriesOf(*loaded, "X")->valueAt(2), 3);
}

// An object image (a database record kept in a file) read as a fetched
// source takes the file's name; a workfile file is no such source.
TEST_F(HelperFiles, ObjectImagesAsFetchedSources) {
  workbook* book = page("a 2001 2005");
  ASSERT_NE(book, nullptr);
  series* x = addSeries(*book->currentPage(), "X", {1, 2, 3, 4, 5});
  const fs::path image = folder_ / "Rates.img";
  ASSERT_TRUE(storeObjectImage(std::make_unique<WinFileSpecification>(pathText(image)), *x));
  std::unique_ptr<HelperWF> helper = loadHelperWorkfile(pathText(image), 0, vstring());
  ASSERT_NE(helper, nullptr) << currentThreadErrorCode();
  series* rates = seriesOf(*helper, "RATES");
  ASSERT_NE(rates, nullptr);
  EXPECT_EQ(rates->valueAt(3), 4);
  EXPECT_EQ(std::string(lastFetchedSource().view()), image.string());

  // A name given is taken in capitals, without its folder part; a name
  // that differs from the one given notes the given one in its history.
  const std::pair<const char*, const char*> names[] = {
      {"rates", "RATES"}, {"Gdp2", "GDP2"}, {"CPI", "CPI"}, {"bank\\m1", "M1"}, {"BANK\\M2", "M2"}};
  for (const auto& [given, taken] : names) {
    SCOPED_TRACE(given);
    std::unique_ptr<HelperWF> named = loadHelperWorkfile(pathText(image), 0, vstring(given));
    ASSERT_NE(named, nullptr) << currentThreadErrorCode();
    ASSERT_EQ(named->objects().count(), 1);
    series* one = seriesOf(*named, taken);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(std::string(one->name()), taken);
    const LabelRecord* labels = one->labelRecord();
    std::string last;
    if (labels != nullptr && labels->history.count() > 0)
      last = std::string(labels->history.at(labels->history.count() - 1)->view());
    EXPECT_EQ(last, std::string(given) == taken ? std::string() : "DB name: " + std::string(given));
  }

  const fs::path workfileFile = folder_ / "whole.wf1";
  book->saveToFile(pathText(workfileFile));
  EXPECT_EQ(loadHelperWorkfile(pathText(workfileFile), 0, vstring()), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), kNotADatabankError);
  EXPECT_NE(threadErrorRecord().subject.view().find("whole.wf1"), std::string_view::npos);
}

// A name asked for an image's object is judged after the read as it was
// judged before it: usable as asked, or made usable (here without a user to
// ask, by the database's proposal) before the object takes it, whether the
// object is listed in its helper or loaded without a place in its lists.
TEST_F(HelperFiles, ImageObjectsTakeTheNamesTheFetchRulesGive) {
  useUi(std::make_unique<ui::HeadlessUiBackend>());
  workbook* book = page("a 2001 2005");
  ASSERT_NE(book, nullptr);
  // A database may hold a record named as the page's residuals, as a store
  // of them writes it.
  const char* stored[] = {"S1", "RESID"};
  for (const char* name : stored) {
    series* s = addSeries(*book->currentPage(), (std::string(name) + "_KEPT").c_str(), {1, 2, 3, 4, 5});
    ASSERT_NE(s, nullptr) << name;
    s->setNameUnstamped(vstring(name));
    ASSERT_TRUE(storeObjectImage(std::make_unique<WinFileSpecification>(pathText(folder_ / name)), *s));
    s->setNameUnstamped(vstring((std::string(name) + "_KEPT").c_str()));
  }
  const std::pair<const char*, const char*> cases[] = {
      {"S1", "S1"},        {"S1", "s1"},      {"S1", "BANK\\S1"}, {"S1", "OTHER"},
      {"S1", "db\\Other"}, {"S1", "C"},       {"S1", "resid"},    {"S1", "MY-SERIES"},
      {"S1", "LOG"},       {"S1", "db\\LOG"}, {"RESID", "RESID"}, {"RESID", "R2"}};
  for (const bool unlisted : {false, true}) {
    for (const auto& [entry, asked] : cases) {
      SCOPED_TRACE(std::string(entry) + " asked as " + asked + (unlisted ? " unlisted" : " listed"));
      // The rule as a fetch applies it before anything is read.
      vstring expected(asciiUpperCopy(std::string(asked)).c_str());
      bool addAlias = false;
      const bool usable = isUsableFetchName(expected) || resolveFetchName(expected, 0, addAlias);
      const std::string_view whole = expected.view();
      const size_t cut = whole.rfind('\\');
      const std::string taken(whole.substr(cut == std::string_view::npos ? 0 : cut + 1));
      threadErrorClear();

      OpenedImage image(std::make_unique<WinFileSpecification>(pathText(folder_ / entry)),
                        vstring(pathText(folder_ / entry)));
      ASSERT_TRUE(image.isOpen());
      HelperWF holder(image.pageRange(), image.observationCount(), 1);
      nobject* loaded = nullptr;
      {
        std::optional<UnlistedEntryNames> names;
        if (unlisted) names.emplace();
        loaded = image.loadInto(holder, 0, vstring(asked));
      }
      EXPECT_EQ(loaded != nullptr, usable) << currentThreadErrorCode();
      threadErrorClear();
      if (loaded == nullptr) continue;
      EXPECT_EQ(std::string(loaded->name()), taken);
      EXPECT_EQ(holder.unlistedObject() == loaded, unlisted);
      const LabelRecord* labels = loaded->labelRecord();
      const std::string last = labels == nullptr || labels->history.count() == 0
                                   ? std::string()
                                   : std::string(labels->history.at(labels->history.count() - 1)->view());
      EXPECT_EQ(last, taken == entry || taken == asked ? std::string() : "DB name: " + std::string(asked));
    }
  }
}

// One image that reads records in turn through the source and reader it
// made for the first reads each as an image made for it alone: a reading
// before (one that failed among them) leaves nothing behind.
TEST_F(HelperFiles, OneImageReadsRecordsInTurnAsFreshImagesDo) {
  const auto bytesOf = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  workbook* annual = page("a 2001 2005");
  ASSERT_NE(annual, nullptr);
  series* x = addSeries(*annual->currentPage(), "X", {1, 2, 3, 4, 5});
  x->setDescriptionLabel(vstring("Rates of the first bank"));
  ASSERT_TRUE(storeObjectImage(std::make_unique<WinFileSpecification>(pathText(folder_ / "x.img")), *x));
  const fs::path whole = folder_ / "whole.wf1";
  annual->saveToFile(pathText(whole));
  workbook* quarterly = page("q 1990q1 1991q4");
  ASSERT_NE(quarterly, nullptr);
  series* y = addSeries(*quarterly->currentPage(), "Y", {8, 7, 6, 5, 4, 3, 2, 1});
  ASSERT_TRUE(storeObjectImage(std::make_unique<WinFileSpecification>(pathText(folder_ / "y.img")), *y));
  // Besides whole images, images cut short or damaged, each between whole
  // ones: a cut within the header (a short read, or the older header read
  // from a cut within today's), cuts within the records (the label text the
  // header names then lies beyond the end, or the series' own record), a
  // foreign magic and a label text named beyond the end.
  const std::vector<uint8_t> xImage = bytesOf(folder_ / "x.img");
  const std::vector<uint8_t> yImage = bytesOf(folder_ / "y.img");
  const auto cut = [](std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(n);
    return bytes;
  };
  std::vector<uint8_t> foreign = xImage;
  foreign[0] = 'X';
  std::vector<uint8_t> farLabel = xImage;
  std::fill_n(farLabel.begin() + 38, 4, uint8_t{0x7F});
  const struct {
    std::vector<uint8_t> bytes;
    const char* name;
    const char* shows;
  } images[] = {
      {xImage, "X", " values "},
      {yImage, "Y", " values "},
      {bytesOf(whole), "WHOLE", "491 open 0 naming BANK::WHOLE"},
      {yImage, "Y", " values "},
      {cut(xImage, 100), "X", "2101 open 0"},
      {xImage, "X", " values "},
      {cut(xImage, 179), "X", "load failed 2101"},
      {yImage, "Y", " values "},
      {cut(xImage, xImage.size() - 8), "X", "load failed 51"},
      {yImage, "Y", " values "},
      {cut(xImage, WorkfileHeader::kBytes + 20), "X", "load failed 2101"},
      {xImage, "X", " values "},
      {foreign, "X", "491 open 0 naming BANK::X"},
      {yImage, "Y", " values "},
      {farLabel, "X", "load failed 51"},
      {xImage, "X", " values "},
  };

  const auto describe = [](OpenedImage& image, const char* name) {
    std::string text = std::to_string(currentThreadErrorCode()) + " open " + std::to_string(image.isOpen());
    if (threadErrorPending()) text += " naming " + std::string(threadErrorRecord().subject.view());
    threadErrorClear();
    if (!image.isOpen()) return text;
    const OpenedImage::RangeBytes range = image.rangeBytes();
    text += " type " + std::to_string(image.objectRecordType()) + " single " +
            std::to_string(image.isSingleObject()) + " obs " + std::to_string(image.observationCount()) +
            " range " + std::string(range.begin(), range.end()) + " frequency " +
            std::to_string(image.pageRange().frequency());
    std::unique_ptr<HelperWF> helper = image.load(0, vstring(name));
    if (helper == nullptr) {
      text += " load failed " + std::to_string(currentThreadErrorCode());
      threadErrorClear();
      return text;
    }
    const auto* loaded = dynamic_cast<series*>(helper->findObject(vstring(name), 44, false));
    if (loaded == nullptr) return text + " no series";
    text += " named " + std::string(loaded->name()) + " values";
    for (int32_t i = 0; i < helper->obsCount(); ++i) text += " " + std::to_string(loaded->valueAt(i));
    const LabelRecord* labels = loaded->labelRecord();
    return text + " description " +
           (labels == nullptr ? std::string() : std::string(labels->description.view()));
  };

  // The reused image names each record by its source and the record's
  // name, as the fresh image's path names it; so does the source read last.
  auto source = std::make_unique<vstring>("BANK");
  auto reused = std::make_unique<OpenedImage>(*source);
  EXPECT_FALSE(reused->isOpen());
  for (size_t k = 0; k < std::size(images); ++k) {
    const char* name = images[k].name;
    SCOPED_TRACE(std::to_string(k) + " " + name);
    const std::vector<uint8_t>& bytes = images[k].bytes;
    const vstring path(("BANK::" + std::string(name)).c_str());
    OpenedImage fresh(std::make_unique<HeldBytesSpec>(bytes.data(), static_cast<int64_t>(bytes.size()),
                                                      vstring(name), true),
                      path);
    const std::string expected = describe(fresh, name);
    EXPECT_EQ(reused->openHeld(bytes.data(), static_cast<int64_t>(bytes.size()), name), fresh.isOpen());
    EXPECT_EQ(std::string(reused->heldName().view()), name);
    EXPECT_EQ(std::string(reused->path().view()), std::string(path.view()));
    EXPECT_EQ(std::string(lastFetchedSource().view()), std::string(path.view()));
    EXPECT_EQ(describe(*reused, name), expected);
    EXPECT_NE(expected.find(images[k].shows), std::string::npos) << expected;
  }
  // A record refused while an error is pending is not read: the source
  // read last stays the one before, after the image and its source are gone.
  threadErrorSet(errorcode::kInternal);
  EXPECT_FALSE(reused->openHeld(yImage.data(), static_cast<int64_t>(yImage.size()), "Y"));
  threadErrorClear();
  EXPECT_EQ(std::string(lastFetchedSource().view()), "BANK::X");
  reused->close();
  EXPECT_FALSE(reused->isOpen());
  EXPECT_EQ(reused->objectRecordType(), 0);
  EXPECT_EQ(std::string(lastFetchedSource().view()), "BANK::X");
  reused.reset();
  source.reset();
  EXPECT_EQ(std::string(lastFetchedSource().view()), "BANK::X");
}

// The batch's question whether an image has the page range of the holder
// made for another answers as a comparison of the two images' range bytes:
// images written from one page range and version share them, images of
// another range, frequency or version do not, and a closed image has none.
TEST_F(HelperFiles, ImagesShareRangeBytesOfOnePageRangeAndVersion) {
  const auto imageOf = [&](const char* spec, const char* name) {
    workbook* book = page(spec);
    EXPECT_NE(book, nullptr);
    if (book == nullptr) return std::vector<uint8_t>();
    series* s = addSeries(*book->currentPage(), name, {1, 2, 3, 4, 5});
    const fs::path file = folder_ / (std::string(name) + ".img");
    EXPECT_TRUE(storeObjectImage(std::make_unique<WinFileSpecification>(pathText(file)), *s));
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::vector<uint8_t> a = imageOf("a 2001 2005", "A");
  const std::vector<uint8_t> b = imageOf("a 2001 2005", "B");
  const std::vector<uint8_t> longer = imageOf("a 2001 2006", "L");
  const std::vector<uint8_t> quarterly = imageOf("q 2001q1 2002q1", "Q");
  std::vector<uint8_t> older = a;
  older[36] = static_cast<uint8_t>(older[36] - 1);  // the minor version one lower
  const struct {
    const std::vector<uint8_t>* first;
    const std::vector<uint8_t>* second;
    bool shared;
  } cases[] = {{&a, &a, true},       {&a, &b, true},          {&a, &longer, false},
               {&a, &quarterly, false}, {&a, &older, false}, {&quarterly, &longer, false}};
  const vstring source("BANK");
  for (const auto& c : cases) {
    OpenedImage first(source);
    OpenedImage second(source);
    ASSERT_TRUE(first.openHeld(c.first->data(), static_cast<int64_t>(c.first->size()), "FIRST"));
    ASSERT_TRUE(second.openHeld(c.second->data(), static_cast<int64_t>(c.second->size()), "SECOND"));
    const OpenedImage::RangeBytes range = first.rangeBytes();
    EXPECT_EQ(second.rangeBytes() == range, c.shared);
    EXPECT_EQ(second.hasRangeBytes(range), c.shared);
    EXPECT_TRUE(second.hasRangeBytes(second.rangeBytes()));
    second.close();
    EXPECT_FALSE(second.hasRangeBytes(range));
    EXPECT_TRUE(second.hasRangeBytes(OpenedImage::RangeBytes{}));
  }
}

TEST_F(HelperFiles, TransferBringsDataObjectsIntoTheActivePage) {
  write("cpi.db", "-4\n1990.1\n1991.4\n1\n2\n3\n4\n5\n6\n7\n8\n");
  std::unique_ptr<HelperWF> helper = readDbSeriesFile(pathText(folder_ / "cpi.db"));
  ASSERT_NE(helper, nullptr);
  workbook* target = page("q 1990 1991");
  ASSERT_NE(target, nullptr);
  ActivePageScope scope(target);
  helper->transferToActivePage(3, vstring("MACRO"));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  series* cpi = seriesOf(*target->currentPage(), "CPI");
  ASSERT_NE(cpi, nullptr);
  EXPECT_EQ(cpi->valueAt(7), 8);
  EXPECT_EQ(seriesOf(*helper, "CPI"), nullptr) << "moved, not copied";
  EXPECT_EQ(helper->databaseHandle(), 3);

  // Another frequency converts by the default methods (constant-match
  // average upwards: each quarter holds its year's value).
  write("ann.db", "-1\n1990\n1995\n1\n2\n3\n4\n5\n6\n");
  std::unique_ptr<HelperWF> annual = readDbSeriesFile(pathText(folder_ / "ann.db"));
  ASSERT_NE(annual, nullptr);
  annual->transferToActivePage(0, vstring());
  EXPECT_EQ(currentThreadErrorCode(), 0);
  series* ann = seriesOf(*target->currentPage(), "ANN");
  ASSERT_NE(ann, nullptr);
  EXPECT_EQ(ann->valueAt(3), 1);
  EXPECT_EQ(ann->valueAt(4), 2);
}

TEST_F(HelperFiles, FetchedNamesThatCannotBeUsed) {
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend& dialogs = *scripted;
  useUi(std::move(scripted));

  // A name is judged by its part after the folder, which must be a legal
  // name of its own; an error already pending stays.
  threadErrorSetWithTexts(errorcode::kNotFound, vstring("KEPT"), vstring());
  for (const auto& [name, usable] : std::initializer_list<std::pair<const char*, bool>>{
           {"GDP", true}, {"db\\GDP", true}, {"\\GDP", true}, {"a\\b\\GDP_2", true}, {"RESID", false},
           {"db\\RESID", false}, {"db\\resid", false}, {"MY-SERIES", false}, {"db\\MY-SERIES", false},
           {"LOG", false}, {"db\\LOG", false}, {"GDP\\", false}, {"db\\", false}}) {
    EXPECT_EQ(isUsableFetchName(vstring(name)), usable) << name;
  }
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotFound);
  threadErrorClear();

  // "RESID" asks; the name entered is taken upper-cased, the alias box read.
  ui::DialogValues entered;
  entered.setText(1810, "resid2");
  entered.setNumber(1812, 1);
  dialogs.expectDialog("DB_BadFetchName", ui::kAnswerOk, entered);
  vstring name("RESID");
  bool addAlias = false;
  EXPECT_TRUE(resolveFetchName(name, 0, addAlias));
  EXPECT_EQ(std::string(name.view()), "RESID2");
  EXPECT_TRUE(addAlias);
  ASSERT_EQ(dialogs.dialogRequests().size(), 1U);
  const ui::DialogRequest& shown = dialogs.dialogRequests()[0];
  EXPECT_EQ(shown.caption, "Tamrix Name");
  EXPECT_EQ(shown.values.text(1811),
            "RESID is an illegal or reserved object name.  Enter a name to be used in Tamrix.");
  EXPECT_EQ(shown.values.text(1810), "resid");

  // "Ok to All": later names whose proposals can be used take them unasked;
  // the directory part stays.
  ui::DialogValues accepted;
  accepted.setText(1810, "my_series");
  dialogs.expectDialog("DB_BadFetchName", 6, accepted);
  name = vstring("MY-SERIES");
  EXPECT_TRUE(resolveFetchName(name, 0, addAlias));
  EXPECT_EQ(std::string(name.view()), "MY_SERIES");
  name = vstring("db\\OTHER-ONE");
  EXPECT_TRUE(resolveFetchName(name, 0, addAlias));
  EXPECT_EQ(std::string(name.view()), "db\\OTHER_ONE");
  EXPECT_EQ(dialogs.dialogRequests().size(), 2U) << "no dialog after Ok to All";

  // Cancel keeps the name; Cancel All is error 999.
  fetchNameAnswer() = 0;
  dialogs.expectDialog("DB_BadFetchName", ui::kAnswerCancel);
  name = vstring("C");
  EXPECT_FALSE(resolveFetchName(name, 0, addAlias));
  EXPECT_EQ(std::string(name.view()), "C");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  dialogs.expectDialog("DB_BadFetchName", 7);
  EXPECT_FALSE(resolveFetchName(name, 0, addAlias));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kSilentStop);
  threadErrorClear();

  // Nobody can answer: the proposal is taken.
  useUi(std::make_unique<ui::HeadlessUiBackend>());
  fetchNameAnswer() = 0;
  name = vstring("GDP-REAL");
  EXPECT_TRUE(resolveFetchName(name, 0, addAlias));
  EXPECT_EQ(std::string(name.view()), "GDP_REAL");
}

}  // namespace
}  // namespace tamrix
