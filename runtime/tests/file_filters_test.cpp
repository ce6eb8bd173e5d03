// The file dialogs' filters: the fixed texts by kind, the data-file filter
// built from the format tables (expected texts worked out by hand from the
// merge rules), the mappings between its entries and file types, and the
// name rules of a type change and of the chosen type.

#include "runtime/files/file_filters.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "runtime/files/file_format_lookups.h"
#include "runtime/files/file_types.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// A dataset table held in memory, in the order given. It recognizes no file by its name, so a test
// reaches its rows by id or by index alone.
class TableOfDatasets final : public DatasetFormatTable {
 public:
  explicit TableOfDatasets(std::vector<DatasetFormatRow> rows) : rows_(std::move(rows)) {}
  int32_t formatFromFilename(std::string_view) const override { return -1; }
  std::optional<DatasetFormatRow> formatRow(int32_t id) const override {
    // The first row with the id wins, should a list hold the id twice.
    for (const DatasetFormatRow& row : rows_) {
      if (row.id == id) return row;
    }
    return std::nullopt;
  }
  int32_t formatCount() const override { return static_cast<int32_t>(rows_.size()); }
  std::optional<DatasetFormatRow> formatAt(int32_t index) const override {
    if (index < 0 || index >= formatCount()) return std::nullopt;
    return rows_[static_cast<size_t>(index)];
  }

 private:
  std::vector<DatasetFormatRow> rows_;
};

// A database registry whose entries and order are given apart, so the order that the filters
// follow is set by the test and not by the sequence of the entries.
class TableOfDatabases final : public DatabaseFormatRegistry {
 public:
  TableOfDatabases(std::vector<DatabaseFormatEntry> entries, std::vector<int32_t> order)
      : entries_(std::move(entries)), order_(std::move(order)) {}
  std::optional<DatabaseFormatEntry> formatEntry(int32_t id) const override {
    for (const DatabaseFormatEntry& entry : entries_) {
      if (entry.id == id) return entry;
    }
    return std::nullopt;
  }
  // An index outside the order gives 0, an id that no entry here carries.
  int32_t formatIdAt(int32_t index) const override {
    return index >= 0 && static_cast<size_t>(index) < order_.size() ? order_[static_cast<size_t>(index)] : 0;
  }

 private:
  std::vector<DatabaseFormatEntry> entries_;
  std::vector<int32_t> order_;
};

// Dataset formats in table order (sorted by description they read: archive
// reader, Connection, Excel workbook, Text file, Zeta hidden) and four of the
// five merged database formats (8 is unknown) in merge order 4, 7, 5, 6.
class FileFilters : public ::testing::Test {
 protected:
  // The installed pointers lead to members of this fixture. The previous tables are kept so that
  // TearDown can put them back before the members are destroyed; either may be null.
  void SetUp() override {
    previousDatasets_ = installDatasetFormatTable(&datasets_);
    previousDatabases_ = installDatabaseFormatRegistry(&databases_);
  }
  void TearDown() override {
    (void)installDatasetFormatTable(previousDatasets_);
    (void)installDatabaseFormatRegistry(previousDatabases_);
  }

  // Formats 13 and 14 must stay out of the filters: the one is flagged as not shown in dialogs,
  // the other is not a file. Format 12 may appear for opening only.
  TableOfDatasets datasets_{{
      {10, kDatasetFormatIsFile, "txt", "*.txt;*.csv", "Text file", ""},
      {11, kDatasetFormatIsFile, "xls", "*.xls", "Excel workbook", ""},
      {12, kDatasetFormatIsFile | kDatasetFormatReadOnly, "arc", "*.arc", "archive reader", ""},
      {13, kDatasetFormatIsFile | kDatasetFormatNotInDialogs, "zh", "*.zh", "Zeta hidden", ""},
      {14, 0, "", "", "Connection", ""},
  }};
  // Kappa and Alpha share the extension kap, which tests how duplicates are treated. Alpha comes
  // last of the four merged formats though its name sorts first, and Bare, without an extension,
  // shows up in none of the expected texts.
  TableOfDatabases databases_{
      {
          {4, "Delta Bank", "dlb", "", "Delta bank file", kDatabaseFormatWritable},
          {7, "Omega Store", "oms", "oms,omx", "Omega store", kDatabaseFormatWriteOnly},
          {5, "Kappa", "kap", "kap,kpx", "Kappa data", 0},
          {6, "Alpha", "kap", "", "Alpha data", 0},
          {9, "Bare", "", "", "No extension", kDatabaseFormatWritable},
      },
      {4, 7, 5, 6, 9}};
  const DatasetFormatTable* previousDatasets_ = nullptr;
  const DatabaseFormatRegistry* previousDatabases_ = nullptr;
};

// Database formats keep their own order and each goes in before the next dataset format that sorts
// after it, ignoring case. Delta Bank thus precedes Excel workbook; Omega Store precedes Text
// file, and Kappa and Alpha follow Omega Store there, although Alpha would sort first in a full
// sort.
TEST_F(FileFilters, DataFilesToOpenMergeDatabaseFormatsIntoTheSortedDatasetFormats) {
  const DataFileFilter filter = buildDataFileFilter(true, true);
  EXPECT_EQ(filter.text,
            "All files (*.*)|*.*|Tamrix Workfile (*.wf1)|*.wf1|archive reader (*.arc)|*.arc|"
            "Brenlock Workfile (*.wf)|*.wf|Brenlock Mac Workfile (*.*?)|*.*?|"
            "Delta Bank - as workfile (*.dlb)|*.dlb|Excel workbook (*.xls)|*.xls|"
            "Omega Store - as workfile (*.oms)|*.oms|Kappa - as workfile (*.kap; *.kpx)|*.kap; *.kpx|"
            "Alpha - as workfile (*.kap)|*.kap|Text file (*.txt;*.csv)|*.txt;*.csv|ODBC Database...||");
  // One code for each entry, in the same order: 32000 for all files, 3000 to 3002 for workfiles,
  // 2000 plus the id of a dataset format, 1000 plus the id of a database format, and 0 for ODBC.
  // Format 12 therefore shows as 2012 and database format 4 as 1004.
  EXPECT_EQ(filter.codes,
            (std::vector<int16_t>{32000, 3000, 2012, 3001, 3002, 1004, 2011, 1007, 1005, 1006, 2010, 0}));
  // The ODBC entry has an empty pattern field but still counts, which makes twelve entries for
  // twelve codes.
  EXPECT_EQ(splitFilterText(filter.text).size(), filter.codes.size());
  EXPECT_EQ(filterTextForKind(kDataFilesToOpen, true), filter.text);
}

TEST_F(FileFilters, ExportListsNeitherAllFilesNorWorkfilesNorReadOnlyFormats) {
  // Starts at a value other than the expected 6, so the test fails if the call leaves it alone.
  int32_t initialIndex = 1;
  const std::optional<std::string> text = filterTextForKind(kDataFilesToExport, false, &initialIndex);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "Delta Bank (*.dlb)|*.dlb|Excel workbook (*.xls)|*.xls|Omega Store (*.oms)|*.oms|"
            "Kappa (*.kap; *.kpx)|*.kap; *.kpx|Alpha (*.kap)|*.kap|Text file (*.txt;*.csv)|*.txt;*.csv|"
            "ODBC Database...||");
  EXPECT_EQ(initialIndex, 6) << "the Text file entry is proposed";
  EXPECT_EQ(dataFileCodes(kDataFilesToExport), (std::vector<int16_t>{1004, 2011, 1007, 1005, 1006, 2010, 0}));

  // Saving differs from exporting in that the three workfile entries come back. The read-only
  // format 12 and the entry for all files stay out, and the Mac workfile gets a real extension in
  // place of the pattern used for opening.
  const DataFileFilter save = buildDataFileFilter(false, true);
  EXPECT_EQ(save.codes, (std::vector<int16_t>{3000, 3001, 3002, 1004, 2011, 1007, 1005, 1006, 2010, 0}));
  EXPECT_NE(save.text.find("Brenlock Mac Workfile (*.mac)|*.mac|"), std::string::npos);
}

TEST_F(FileFilters, DatabaseFormatsAfterTheLastDatasetFormatTrail) {
  // With no dataset formats to merge into, the database formats follow the workfiles in their own
  // order, and their suffix is spelled "as Workfile" with a capital. The table is local to this
  // test, so datasets_ is installed again before it goes out of scope.
  TableOfDatasets none{{}};
  (void)installDatasetFormatTable(&none);
  EXPECT_EQ(buildDataFileFilter(true, true).text,
            "All files (*.*)|*.*|Tamrix Workfile (*.wf1)|*.wf1|Brenlock Workfile (*.wf)|*.wf|"
            "Brenlock Mac Workfile (*.*?)|*.*?|Delta Bank - as Workfile (*.dlb)|*.dlb|"
            "Omega Store - as Workfile (*.oms)|*.oms|Kappa - as Workfile (*.kap; *.kpx)|*.kap; *.kpx|"
            "Alpha - as Workfile (*.kap)|*.kap|ODBC Database...||");
  (void)installDatasetFormatTable(&datasets_);
}

// Reading leaves out the write-only Omega, and writing leaves out Kappa and Alpha, which have no
// write flag. When reading, kap is listed once, under Kappa, which comes before Alpha in the
// order.
TEST_F(FileFilters, DatabaseFiltersListEachExtensionOnceByDirection) {
  EXPECT_EQ(filterTextForKind(kAllDatabases, true),
            "All Databases|*.dlb;*.kap|Delta bank file (*.dlb)|*.dlb|Kappa data (*.kap)|*.kap|");
  EXPECT_EQ(filterTextForKind(kAllDatabases, false),
            "All Databases|*.dlb;*.oms|Delta bank file (*.dlb)|*.dlb|Omega store (*.oms)|*.oms|");
  EXPECT_EQ(filterTextForKind(kDatabasesAndLinks, true), "All Databases|*.kap|Kappa data (*.kap)|*.kap|")
      << "kind 818 leaves out formats described as files";
}

// Indexes count from 1, and 0 stands for no chosen entry. Index 3 has code 2012, so it gives the
// dataset type together with format 12; index 6 has code 1004 and gives a type alone. Index 12 is
// the ODBC entry and 13 lies past the end, and both give 0.
TEST_F(FileFilters, EntriesMapToFileTypesAndBack) {
  const struct {
    int32_t index;
    int32_t type;
    int32_t datasetFormat;
  } cases[] = {
      {0, filetype::kDatasetFromDialog, -1},
      {1, filetype::kDataset, -1},
      {2, filetype::kWorkfile, -1},
      {3, filetype::kDataset, 12},
      {4, filetype::kOldWorkfile, -1},
      {5, filetype::kMacintoshWorkfile, -1},
      {6, filetype::kTsd, -1},
      {8, filetype::kGiveWin, -1},
      {9, filetype::kRats, -1},
      {10, filetype::kRatsPortable, -1},
      {12, 0, -1},
      {13, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // A value the call would not give, which shows that -1 is written even when the type is 0.
    int32_t format = 99;
    EXPECT_EQ(filterIndexToFileType(kDataFilesToOpen, c.index, &format), c.type);
    EXPECT_EQ(format, c.datasetFormat);
  }
  EXPECT_EQ(filterIndexToFileType(800, 1, nullptr), 0) << "only data-file kinds map";

  // The way back goes by option letters: M and D lead to the Mac and the old workfile entries, P
  // to the workfile entry, and E or no option to all files.
  const struct {
    std::vector<vstring> options;
    int32_t index;
  } options[] = {
      {{}, 1}, {{vstring("M")}, 5}, {{vstring("D")}, 4}, {{vstring("P")}, 2}, {{vstring("E")}, 1},
  };
  for (const auto& c : options) {
    SCOPED_TRACE(c.options.empty() ? "none" : c.options[0].text());
    EXPECT_EQ(fileTypeToFilterIndex(kDataFilesToOpen, c.options), c.index);
  }
}

TEST(FileFilterKinds, FixedTextsComeFromTheResourceTable) {
  EXPECT_EQ(filterTextForKind(800, true),
            "Workfile (*.wf1)|*.wf1|Database (*.tdb)|*.tdb|Program (*.prg)|*.prg|Text-ASCII (*.*)|*.*|");
  EXPECT_EQ(filterTextForKind(839, false), "All Files (*.*)|*.*|");
  // 799 and 840 lie just outside the fixed kinds 800 and 839 tested above, the others between
  // them; a kind without a text gives no value rather than an empty string.
  for (const int32_t kind : {799, 823, 830, 831, 840}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(filterTextForKind(kind, true), std::nullopt);
  }
  const std::vector<FilterEntry> pictures = splitFilterText(*filterTextForKind(832, false));
  ASSERT_EQ(pictures.size(), 7u);
  EXPECT_EQ(pictures[0].description, "Bitmap (*.bmp)");
  EXPECT_EQ(pictures[5].patterns, "*.jpg;*.jpeg");
  EXPECT_EQ(filterPatternAt(*filterTextForKind(815, true), 2), "*.wk?");
  // A bar must close the pattern field too. "A|a|B|" ends after the description B, whereas "ODBC
  // Database...||" closes an empty pattern and is an entry.
  EXPECT_EQ(filterPatternAt("A|a|B|", 2), "") << "a field without its partner is no entry";
}

// Each case names an entry, counted from 1, whose pattern tells the kind from its neighbors;
// reading and writing sheets, for example, differ in "*.wk?" against "*.wk1".
TEST(FileFilterKinds, EachNamedKindListsTheFilesItsNameSays) {
  struct Case {
    int32_t kind;
    int32_t entry;
    const char* patterns;
  };
  const Case cases[] = {
      {kOpenableFiles, 3, "*.prg"},
      {kSeriesBankFiles, 1, "*.db"},
      {kMatrixBankFiles, 1, "*.dbm"},
      {kGraphBankFiles, 1, "*.dbg"},
      {kEquationBankFiles, 1, "*.dbe"},
      {kSystemBankFiles, 1, "*.dbs"},
      {kModelBankFiles, 1, "*.dbl"},
      {kTextFiles, 1, "*.*"},
      {kTableBankFiles, 1, "*.dbt"},
      {kGroupBankFiles, 1, "*.dbr"},
      {kVarBankFiles, 1, "*.dbv"},
      {kSheetFilesToRead, 2, "*.wk?"},
      {kSheetFilesToWrite, 2, "*.wk1"},
      {kTsdFiles, 1, "*.tsd"},
      {kStateSpaceBankFiles, 1, "*.dbp"},
      {kProgramFiles, 1, "*.prg"},
      {kTextFilesToOpen, 1, "*.*"},
      {kDatabaseFiles, 2, "*.tdb"},
      {kAnyFiles, 1, "*.*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::optional<std::string> text = filterTextForKind(c.kind, true);
    // Stops the test here, since the text is dereferenced next.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(filterPatternAt(*text, c.entry), c.patterns);
  }
  // Its pattern "*.*" also occurs in longer lists, so the number of entries is checked as well.
  EXPECT_EQ(splitFilterText(*filterTextForKind(kTextFiles, true)).size(), 1u) << "text files alone";
}

// An extension that fits the previous type is replaced, ignoring case; otherwise the new one is
// appended. Under "*.*" a short extension such as .txt is replaced, while .html and the whole of
// .profile are kept. A new type of "*.*" changes nothing, an empty name stays empty, a list of
// patterns gives its first extension, and a trailing dot is not doubled.
TEST(FileFilterNames, TypeChangeReplacesOrAppendsTheExtension) {
  const struct {
    const char* name;
    const char* previous;
    const char* next;
    const char* adjusted;
  } cases[] = {
      {"sales.xls", "*.xls", "*.csv", "sales.csv"},
      {"sales", "*.xls", "*.csv", "sales.csv"},
      {"data.wf1", "*.wf1", "*.xls", "data.xls"},
      {"data.WF1", "*.wf1", "*.xls", "data.xls"},
      {"data", "*.wf1", "*.xls", "data.xls"},
      {"report.txt", "*.*", "*.csv", "report.csv"},
      {"report.html", "*.*", "*.csv", "report.html.csv"},
      {"archive.tar.gz", "*.*", "*.csv", "archive.tar.csv"},
      {"report", "*.*", "*.csv", "report.csv"},
      {".profile", "*.*", "*.csv", ".profile.csv"},
      {"anything.xls", "*.xls", "*.*", "anything.xls"},
      {"", "*.xls", "*.csv", ""},
      {"x", "*.*", "*.csv", "x.csv"},
      {"book.wk1", "*.wk?", "*.xls", "book.wk1.xls"},
      {"page", "*.htm*", "*.csv", "page.csv"},
      {"page.htm", "*.htm*", "*.jpg;*.jpeg", "page.jpg"},
      {"trailing.", "", "*.csv", "trailing.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(adjustNameToFilter(c.name, c.previous, c.next), c.adjusted);
  }
}

// The extension is returned in capitals with its dot but appended to the path in small letters,
// even when the pattern is "*.WF1". A fixed pattern accepts another extension the name already
// has, so gdp.xls stays, while "*.wk?" turns book.txt into book.txt.wk1. Patterns with a star in
// the extension add nothing, and a list of patterns is returned as it stands with the path
// unchanged.
TEST(FileFilterNames, ChosenTypeGivesTheDefaultExtension) {
  const struct {
    const char* path;
    const char* patterns;
    const char* extension;
    const char* after;
  } cases[] = {
      {"book", "*.wk?", ".WK1", "book.wk1"},
      {"book.wk3", "*.wk?", ".WK3", "book.wk3"},
      {"book.WKS", "*.wk?", ".WKS", "book.WKS"},
      {"book.wk1", "*.wk?", ".WK1", "book.wk1"},
      {"book.txt", "*.wk?", ".WK1", "book.txt.wk1"},
      {"notes", "*.*", "", "notes"},
      {"notes.abc", "*.*", "", "notes.abc"},
      {"bank", "*.db*", "", "bank"},
      {"gdp", "*.wf1", ".WF1", "gdp.wf1"},
      {"day7", "*.WF1", ".WF1", "day7.wf1"},
      {"gdp.xls", "*.wf1", ".XLS", "gdp.xls"},
      {"/data/run 1/gdp", "*.wf1", ".WF1", "/data/run 1/gdp.wf1"},
      {"photo", "*.jpg;*.jpeg", "*.jpg;*.jpeg", "photo"},
      {"odbc", "", "", "odbc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A copy, because the call changes the path in place.
    std::string path = c.path;
    EXPECT_EQ(applyChosenExtension(path, c.patterns), c.extension);
    EXPECT_EQ(path, c.after);
  }
}

TEST(FileDialogEnd, SpecialEntriesCancelsAndOneFileTakesItsTypesExtension) {
  // Kind 800 has four entries, so the appended ODBC entry is the fifth. With a special value of 1,
  // choosing it gives an empty path and the index negated, -5.
  const std::string odbc = *filterTextForKind(800, true) + "ODBC Database...||";
  const struct {
    const char* what;
    int32_t typeIndex;
    int32_t special;
    // When several files are allowed, names are quoted and get no extension. A single name stands
    // alone in its quotes, and with two or more a space precedes each.
    bool multi;
    std::vector<std::string> chosen;
    const char* path;
    int32_t index;
    const char* extension;
  } cases[] = {
      {"workfile type appends .wf1", 1, 1, false, {"/home/a/gdp"}, "/home/a/gdp.wf1", 1, ".WF1"},
      {"own extension is kept", 1, 1, false, {"/home/a/gdp.txt"}, "/home/a/gdp.txt", 1, ".TXT"},
      {"all files leave the name", 4, 1, false, {"/home/a/notes"}, "/home/a/notes", 4, ""},
      {"the ODBC entry answers nothing", 5, 1, false, {"/home/a/x"}, "", -5, ""},
      {"cancelled", 2, 1, false, {}, "", 2, ""},
      {"several files, quoted",
       3,
       1,
       true,
       {"/d/a.prg", "/d/b c.prg"},
       " \"/d/a.prg\" \"/d/b c.prg\"",
       3,
       ""},
      {"one of several allowed", 3, 1, true, {"/d/my prog.prg"}, "\"/d/my prog.prg\"", 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FileDialogOutcome outcome = finishFileDialog(odbc, c.typeIndex, c.special, c.multi, c.chosen);
    EXPECT_EQ(outcome.path, c.path);
    EXPECT_EQ(outcome.chosenIndex, c.index);
    EXPECT_EQ(outcome.extension, c.extension);
    // The folder keeps its closing slash and is empty after a cancel or the ODBC entry. A name
    // without a slash would also give an empty folder, as npos + 1 wraps to 0.
    const std::string folder =
        c.chosen.empty() || c.index < 0 ? "" : c.chosen.front().substr(0, c.chosen.front().rfind('/') + 1);
    EXPECT_EQ(outcome.directory, folder) << "the folder of the first file";
  }
}

}  // namespace
}  // namespace tamrix
