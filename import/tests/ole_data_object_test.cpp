#include "import/services/ole_data_object.h"

#include <gtest/gtest.h>
#include <utime.h>

#include "import/services/dataset_formats.h"
#include "platform/testing/test_support.h"
#include "platform/ui/clipboard.h"
#include "runtime/files/file_format_lookups.h"

namespace tamrix {
namespace {

using Source = OleDataObject::Source;

std::shared_ptr<DropData> dropOf(std::initializer_list<std::pair<const std::string, std::string>> items) {
  auto data = std::make_shared<DropData>();
  for (const auto& [format, bytes] : items) data->items.emplace(format, bytes);
  return data;
}

// A drop registered for the test's length.
class LiveDrop {
 public:
  explicit LiveDrop(std::shared_ptr<DropData> data) : token_(dropDataTable().add(std::move(data))) {}
  ~LiveDrop() { dropDataTable().remove(token_); }
  uint32_t token() const { return token_; }
  std::string name() const { return dataObjectName(token_); }

 private:
  uint32_t token_;
};

std::string lowerCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(OleDataObject, NamesBindTheirSources) {
  testing::ScopedScriptedUi ui;
  const LiveDrop drop(dropOf({{"text/plain", "x"}}));
  uint32_t ended = 0;
  {
    const LiveDrop gone(dropOf({{"text/plain", "y"}}));
    ended = gone.token();
  }
  const std::string live = drop.name();
  const std::string file = testing::freshTestPath("bound.csv").string();
  testing::writeFileBytes(file, "a,b\n");
  struct Case {
    std::string name;
    Source expected;
  } cases[] = {
      {"<clipboard>", Source::Clipboard},
      {"<CLIPBOARD>", Source::Clipboard},
      {"<ClipBoard>", Source::Clipboard},
      {"<clipboard> ", Source::None},
      {live, Source::Drop},
      {"<DATAOBJECT:" + live.substr(12), Source::Drop},
      {"<DataObject:" + lowerCased(live.substr(12)), Source::Drop},
      // Six digits are no data-object name; as a path they name no file.
      {live.substr(0, 18) + ">", Source::None},
      // A token that no live drop holds: forged, or of a drop that ended.
      {dataObjectName(drop.token() ^ 0x00010000u), Source::None},
      {dataObjectName(ended), Source::None},
      {"<dataobject:0000000G>", Source::None},
      {file, Source::File},
      {file + ".missing", Source::None},
      {"", Source::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OleDataObject(c.name).source(), c.expected);
  }
}

TEST(OleDataObject, FormatNamesBecomeClipboardFormats) {
  const std::pair<const char*, const char*> cases[] = {
      {"Text", "text/plain"},          {"text", "text/plain"},        {"TEXT", "text/plain"},
      {"CSV", "text/csv"},             {"Biff8", "application/x-tamrix-Biff8"},
      {"Rich Text Format", "text/rtf"}, {"FileName", "application/x-tamrix-FileName"},
  };
  for (const auto& [name, format] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(clipboardFormatFromName(name), format);
  }
}

TEST(OleDataObject, AnswersFormatsAndDataOfTheBoundSource) {
  testing::ScopedScriptedUi ui;
  const ui::ClipboardItem copied[] = {{ui::kCsvFormat, "a,b\n1,2\n"}};
  ASSERT_TRUE(ui->clipboard().setContents(copied));
  const OleDataObject clipboard("<clipboard>");
  EXPECT_TRUE(clipboard.hasFormatNamed("CSV"));
  EXPECT_FALSE(clipboard.hasFormatNamed("text"));
  std::string data;
  double changed = 0;
  ASSERT_TRUE(clipboard.getDataNamed("CSV", data, &changed));
  EXPECT_EQ(data, "a,b\n1,2\n");
  EXPECT_EQ(changed, -1) << "a clipboard has no change time";

  const LiveDrop drop(dropOf({{"application/x-tamrix-Biff8", "\xD0\xCF"}}));
  const OleDataObject dropped(drop.name());
  EXPECT_TRUE(dropped.hasFormatNamed("Biff8"));
  EXPECT_FALSE(dropped.getDataNamed("Text", data));
  EXPECT_EQ(data, "");

  const OleDataObject nothing("<dataobject:00000000>");
  EXPECT_FALSE(nothing.hasFormatNamed("Text"));
  EXPECT_FALSE(nothing.getDataNamed("Text", data));
}

TEST(OleDataObject, AFilesChangeTimeIsItsLastWriteInLocalDays) {
  const std::string path = testing::freshTestPath("changed.txt").string();
  testing::writeFileBytes(path, "1\n");
  // 2020-06-15 12:00:00 UTC; 15 June 2020 is day 737590 counted from
  // 1 January of year 1 (Python's date(2020, 6, 15).toordinal() - 1).
  const utimbuf times{1592222400, 1592222400};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
  const std::pair<const char*, double> zones[] = {{"UTC", 737590.5}, {"Etc/GMT-2", 737590.5 + 2.0 / 24}};
  for (const auto& [zone, day] : zones) {
    SCOPED_TRACE(zone);
    const testing::ScopedTimeZone inZone(zone);
    const OleDataObject file(path);
    std::string name;
    double changed = 0;
    ASSERT_TRUE(file.getDataNamed("FileName", name, &changed));
    EXPECT_EQ(name, path);
    EXPECT_NEAR(changed, day, 1e-9);
  }
}

TEST(OleDataObject, DroppedFileNamesPreferTheWideName) {
  const OleDataObject wide(dropOf({{"application/x-tamrix-FileNameW", "/data/caf\xC3\xA9.csv"},
                                   {"application/x-tamrix-FileName", "/data/other.csv"}}));
  std::string name;
  ASSERT_TRUE(wide.droppedFileName(name));
  EXPECT_EQ(name, "/data/caf\xE9.csv") << "the code page's byte for e acute";
  ASSERT_TRUE(wide.droppedFileName(name, 6));
  EXPECT_EQ(name, "/data");

  const OleDataObject unmappable(dropOf({{"application/x-tamrix-FileNameW", "/data/\xE2\x82\xAC\xE4\xB8\x80.csv"}}));
  EXPECT_FALSE(unmappable.droppedFileName(name)) << "a character the code page lacks";
  EXPECT_EQ(name, "");

  const OleDataObject narrow(dropOf({{"application/x-tamrix-FileName", std::string("/data/a.csv\0junk", 16)}}));
  ASSERT_TRUE(narrow.droppedFileName(name));
  EXPECT_EQ(name, "/data/a.csv");

  EXPECT_FALSE(OleDataObject(dropOf({{"text/plain", "/data/a.csv"}})).droppedFileName(name));
}

class OneRowFormats final : public DatasetFormatTable {
 public:
  explicit OneRowFormats(std::string names) : names_(std::move(names)) {}
  int32_t formatFromFilename(std::string_view) const override { return -1; }
  std::optional<DatasetFormatRow> formatRow(int32_t id) const override {
    if (id != 7) return std::nullopt;
    DatasetFormatRow row;
    row.id = id;
    row.clipboardFormats = names_;
    return row;
  }

 private:
  std::string names_;
};

TEST(OleDataObject, DatasetFormatsAreOfferedByTheirClipboardNames) {
  const OleDataObject csv(dropOf({{"text/csv", "a\n"}}));
  const OleDataObject eleventh(dropOf({{"application/x-tamrix-K", "a\n"}}));
  struct Case {
    const char* names;
    const OleDataObject& source;
    int32_t id;
    bool offered;
  } cases[] = {
      {"Text;CSV", csv, 7, true},
      {"Biff8;Biff5", csv, 7, false},
      {"", csv, 7, false},
      {"Text;CSV", csv, 8, false},
      // Only the first ten names count.
      {"A;B;C;D;E;F;G;H;I;J;K", eleventh, 7, false},
      {"A;B;C;D;E;F;G;H;I;K", eleventh, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    EXPECT_EQ(c.source.hasDatasetFormat(OneRowFormats(c.names), c.id), c.offered);
  }
  // The library's text format lists "Text;CSV".
  EXPECT_TRUE(csv.hasDatasetFormat(datasetLibraryFormats(), 113));
}

// The dataset library reads a live drop by its name, and nothing by a name
// whose token no drop holds.
TEST(OleDataObject, TheDatasetLibraryReadsLiveDropsOnly) {
  const DatasetFormatTable& formats = datasetLibraryFormats();
  const LiveDrop drop(dropOf({{"application/x-tamrix-Biff8", "\xD0\xCF\x11\xE0"}}));
  EXPECT_EQ(formats.formatFromFilename(drop.name()), 115);
  EXPECT_EQ(formats.formatFromFilename(dataObjectName(drop.token() + 1)), -1);
}

}  // namespace
}  // namespace tamrix
