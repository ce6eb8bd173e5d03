/*
 * Checks the dataset library's format table by direct lookup, by the extensions that open as a
 * workfile, and by what lies on the clipboard. The first two tests need no set-up. The clipboard
 * test installs a scripted user interface before its first lookup, because the name "<clipboard>"
 * is answered from that interface's contents.
 */
#include "import/services/dataset_formats.h"

#include <gtest/gtest.h>

#include "platform/testing/test_support.h"
#include "platform/ui/clipboard.h"
#include "runtime/files/file_format_lookups.h"

namespace tamrix {
namespace {

TEST(DatasetLibraryFormats, AnswerThroughTheLibrarysTable) {
  const DatasetFormatTable& formats = datasetLibraryFormats();
  EXPECT_EQ(formats.formatCount(), 22);
  EXPECT_EQ(formats.formatFromFilename("ledger.DBF"), 120);
  EXPECT_EQ(formats.formatFromFilename("book.xlsm"), 121);
  EXPECT_EQ(formats.formatFromFilename("picture.png"), -1) << "a name that tells no format";
  const std::optional<DatasetFormatRow> text = formats.formatRow(113);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->description, "Text file");
  EXPECT_EQ(text->extension, "txt");
  EXPECT_EQ(text->filter, "*.txt; *.csv; *.prn; *.dat");
  EXPECT_EQ(text->attributes, 0x21001u);
  // Ids have gaps: 119 lies between the known 113 and 120 yet has no row, so an id less 100 is no
  // position.
  EXPECT_FALSE(formats.formatRow(119).has_value());
  const std::optional<DatasetFormatRow> first = formats.formatAt(0);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->id, 100);
  // Positions run from 0 to 21 for the 22 formats, so 22 is the first past the end.
  EXPECT_FALSE(formats.formatAt(22).has_value());
}

// The recent-file list keeps a foreign file the program opens as a workfile:
// an extension of one of the library's filters, whole and with its dot.
TEST(DatasetLibraryFormats, TellWhichExtensionsOpenAsAWorkfile) {
  // Near misses matter most here: ".XL" is only the start of ".XLSM", and "DTA" lacks the dot.
  const struct {
    const char* extension;
    bool opens;
  } cases[] = {{".DTA", true},  {".SAS7BDAT", true}, {".XLSM", true}, {".WK3", true}, {".CSV", true},
               {".DOC", false}, {".XL", false},      {".XLSXX", false}, {"DTA", false}, {".", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(isDatasetFileExtension(c.extension), c.opens) << c.extension;
}

// The library sees the program's clipboard as its data object "<clipboard>".
TEST(DatasetLibraryFormats, TheClipboardTellsTheFormatOfWhatWasCopied) {
  const DatasetFormatTable& formats = datasetLibraryFormats();
  testing::ScopedScriptedUi ui;
  EXPECT_EQ(formats.formatFromFilename("<clipboard>"), -1) << "an empty clipboard offers nothing";
  const ui::ClipboardItem csv[] = {{ui::kCsvFormat, "a,b\n1,2\n"}};
  ASSERT_TRUE(ui->clipboard().setContents(csv));
  EXPECT_EQ(formats.formatFromFilename("<CLIPBOARD>"), 113);
  // The MIME type is what clipboardFormatFromName makes of the name "Biff8". This copy takes over
  // from the CSV one, moving the answer from 113 to 115.
  const ui::ClipboardItem workbook[] = {{"application/x-tamrix-Biff8", "\xD0\xCF\x11\xE0"}};
  ASSERT_TRUE(ui->clipboard().setContents(workbook));
  EXPECT_EQ(formats.formatFromFilename("<clipboard>"), 115);
  EXPECT_EQ(formats.formatFromFilename("<dataobject:0000ABCD>"), -1)
      << "the program registers no other data objects";
}

}  // namespace
}  // namespace tamrix
