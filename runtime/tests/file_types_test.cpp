/*
 * Checks how a file's type is decided from a keyword, a name, a command's options or a file
 * dialog, and how the command is rewritten with the full path. The later tests go through
 * detect(), which hands its arguments to detectFileType and gathers what that wrote. A test that
 * needs known datasets and databases holds a ScopedLookups, which swaps the shared lookup tables
 * for its own lifetime. Dialog answers are queued on a scripted UI before the call that consumes
 * them. Failures are read from the thread's error record.
 */
#include "runtime/files/file_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/files/file_filters.h"
#include "runtime/files/file_format_lookups.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

ui::FileDialogAnswer dialogAnswer(const char* path, int32_t filterCode = 0, int32_t datasetFormat = -1) {
  ui::FileDialogAnswer answer;
  answer.path = path;
  answer.filterCode = filterCode;
  answer.datasetFormat = datasetFormat;
  return answer;
}

using testing::textOf;

std::vector<vstring> optionsOf(std::initializer_list<const char*> texts) {
  std::vector<vstring> options;
  for (const char* text : texts) options.emplace_back(text);
  return options;
}

// Lookups that know a few names, installed for one test in place of the
// program's own.
class KnownKeywords final : public FileTypeKeywordTable {
 public:
  // The comparison is exact and in lower case, so the 16 expected for type=Stata also shows that
  // the text is lowered before it gets here. Code 4 then becomes type 11 and code 100 type 16, as
  // in KeywordCodesMapToFileTypes.
  std::optional<int32_t> fileTypeKeywordCode(std::string_view keyword) const override {
    if (keyword == "stata") return 100;
    if (keyword == "tsd") return 4;
    if (keyword == "odbc") return kDatasetFormatOdbcSource;
    return std::nullopt;
  }
};

class KnownDatasets final : public DatasetFormatTable {
 public:
  int32_t formatFromFilename(std::string_view name) const override {
    if (name == "table" || name.ends_with(".csv")) return 130;
    if (name == "sheet") return 115;
    if (name == "multi") return 116;
    if (name == "conn") return 140;
    return -1;
  }
  // The rows differ in what decides a default extension: 130 has a single pattern, 115 carries the
  // flag that withholds the default when saving, 116 has two patterns, and 140 lacks the file
  // flag, so its name is not treated as a path.
  std::optional<DatasetFormatRow> formatRow(int32_t id) const override {
    switch (id) {
      case 130: return DatasetFormatRow{130, kDatasetFormatIsFile, "csv", "*.csv", "", ""};
      case 115:
        return DatasetFormatRow{115, kDatasetFormatIsFile | kDatasetFormatNoSecondVariantDefault, "xls",
                                "*.xls", "", ""};
      case 116: return DatasetFormatRow{116, kDatasetFormatIsFile, "xlsx", "*.xls;*.xlsx", "", ""};
      case 140: return DatasetFormatRow{140, 0, "", "", "", ""};
      default: return std::nullopt;
    }
  }
};

class KnownDatabases final : public DatabaseFormatLookup {
 public:
  // The second field reappears as the registry result of fileTypeFromName: true for fred and mine,
  // false for remote.srv. The native format gives type 8, the other two give 14, and names not
  // listed get a default-made answer.
  DatabaseFormatOfName databaseFormatOf(std::string_view name) const override {
    if (name == "fred") return {22, true};
    if (name == "mine") return {kNativeDatabaseFormat, true};
    if (name == "remote.srv") return {9, false};
    return {};
  }
};

// Each install call returns the table it replaces, kept here without ownership. Members are
// initialised in declaration order, so the three tables must stay above the pointers, whose
// initialisers already pass the tables' addresses on.
class ScopedLookups {
 public:
  ScopedLookups()
      : keywords_(installFileTypeKeywordTable(&knownKeywords_)),
        datasets_(installDatasetFormatTable(&knownDatasets_)),
        databases_(installDatabaseFormatLookup(&knownDatabases_)) {}
  // This body runs before the members are destroyed, so the tables are uninstalled while they
  // still exist.
  ~ScopedLookups() {
    installFileTypeKeywordTable(keywords_);
    installDatasetFormatTable(datasets_);
    installDatabaseFormatLookup(databases_);
  }

 private:
  KnownKeywords knownKeywords_;
  KnownDatasets knownDatasets_;
  KnownDatabases knownDatabases_;
  const FileTypeKeywordTable* keywords_;
  const DatasetFormatTable* datasets_;
  const DatabaseFormatLookup* databases_;
};

class FileTypes : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // Relative names resolve against this folder: gdp becomes /data/work/gdp.wf1. The settings_
    // member is constructed before SetUp runs, so the scope is already in place when the setting
    // changes.
    globalSettings().defaultDataFolder = "/data/work";
  }
  SettingsScope settings_;
};

TEST_F(FileTypes, KeywordCodesMapToFileTypes) {
  // Codes 100 and 199 both give 16, yet 109 and 113 between them give 17 and 1, so the range has
  // exceptions. The negative codes give 0, the same as 200.
  const std::map<int32_t, int32_t> expected = {
      {-1, 0},  {0, 14},   {1, 8},    {2, 14},  {4, 11},   {5, 9},   {6, 10},  {7, 13},   {8, 12},
      {99, 14}, {100, 16}, {109, 17}, {113, 1}, {199, 16}, {200, 0}, {204, 4}, {215, 15}, {-7, 0},
  };
  for (const auto& [code, type] : expected) EXPECT_EQ(mapTypeKeywordCode(code), type) << code;
}

TEST_F(FileTypes, TypeFromOptionsOrName) {
  struct Case {
    const char* name;
    std::vector<vstring> options;
    bool forWorkfile;
    int32_t type;
    int32_t datasetFormat;
  };
  // A type option outranks the extension: x.wf1 with t=trl gives 10, not 4, while an option that
  // names no type, such as quiet, leaves the 4. With forWorkfile set, text becomes 16 instead of
  // 1. M followed by D gives 5, although d alone gives 3.
  const Case cases[] = {
      {"gdp.WF1", {}, false, 4, -1},
      {"old.wf", {}, false, 3, -1},
      {"two.wf2", {}, true, 15, -1},
      {"a.mac", {}, false, 5, -1},
      {"fileMACW", {}, false, 5, -1},
      {"p.PRG", {}, true, 6, -1},
      {"notes.txt", {}, false, 1, -1},
      {"base.tdb", {}, false, 8, -1},
      {"r.rat", {}, false, 9, -1},
      {"r.trl", {}, false, 10, -1},
      {"t.tsd", {}, false, 11, -1},
      {"t.tsp", {}, false, 12, -1},
      {"g.in7", {}, false, 13, -1},
      {"g.BN7", {}, false, 13, -1},
      {"", {}, false, 0, -1},
      {"gdp", {}, false, 0, -1},
      {"data.xyz", {}, false, 0, -1},
      {"data.csv", {}, false, 16, 113},  // the dataset library's text format
      {"x.wf1", optionsOf({"type=RAW"}), false, 16, 113},
      {"x.wf1", optionsOf({"t=trl"}), false, 10, -1},
      {"x.wf1", optionsOf({"t=txt"}), true, 16, -1},
      {"x.wf1", optionsOf({"type=txt"}), false, 1, -1},
      {"x.wf1", optionsOf({"quiet", "a"}), false, 6, -1},
      {"x.wf1", optionsOf({"t"}), true, 16, -1},
      {"x.wf1", optionsOf({"t"}), false, 1, -1},
      {"x.wf1", optionsOf({"M", "D"}), false, 5, -1},
      {"x.wf1", optionsOf({"d"}), false, 3, -1},
      {"x.wf1", optionsOf({"e"}), false, 8, -1},
      {"x.wf1", optionsOf({"quiet"}), false, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(c.options.empty() ? "" : " with options"));
    // Both results start at values the expectations reject, so a path that forgets to write them
    // fails.
    int32_t format = 0;
    bool registry = true;
    EXPECT_EQ(fileTypeFromName(&format, c.name, c.forWorkfile, c.options, &registry), c.type);
    EXPECT_EQ(format, c.datasetFormat);
    EXPECT_FALSE(registry);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(FileTypes, UnknownTypeOptionIsAnError) {
  const std::vector<vstring> options = optionsOf({"type=Nosuchformat"});
  EXPECT_EQ(fileTypeOf("x.dta", false, options), 0);
  // The constant 0 carries no outcome; the matcher has to look at the thread's error state. The
  // detail keeps the capital letter the user typed.
  EXPECT_THAT(0, HasPendingError(1660));
  EXPECT_EQ(textOf(threadErrorRecord().detail), "Nosuchformat");
}

TEST_F(FileTypes, LookupsOfOtherSubsystemsDecideUnknownNames) {
  ScopedLookups lookups;
  EXPECT_EQ(fileTypeOf("x", false, optionsOf({"type=Stata"})), 16);
  EXPECT_EQ(fileTypeOf("x", false, optionsOf({"t=tsd"})), 11);
  struct Case {
    const char* name;
    bool forWorkfile;
    int32_t type;
    int32_t datasetFormat;
    bool registry;
  };
  // The same name can differ by purpose: fred is a database of type 14 in general, but gives 0
  // when a workfile is wanted, whereas sales.csv gives 16 with format 130 both ways.
  const Case cases[] = {
      {"fred", false, 14, -1, true},        {"mine", false, 8, -1, true},
      {"remote.srv", false, 14, -1, false}, {"fred", true, 0, -1, false},
      {"sales.csv", false, 16, 130, false}, {"sales.csv", true, 16, 130, false},
      {"gdp.wf1", false, 4, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t format = 0;
    bool registry = false;
    EXPECT_EQ(fileTypeFromName(&format, c.name, c.forWorkfile, {}, &registry), c.type);
    EXPECT_EQ(format, c.datasetFormat);
    EXPECT_EQ(registry, c.registry);
  }
}

// The starting values -1 and -2 are not expected as results here, so an output left unwritten can
// be told from a real answer. commandText goes in as the command and comes back rewritten.
struct TypeDetection {
  bool ok;
  vstring name;
  int32_t type = -1;
  bool resolve = false;
  int32_t dialogFormat = -2;
  vstring commandText;
};

// The options are taken by reference because detection may edit them, which
// NoNameAsksTheFileDialog checks. The name start.wf1 is the one a dialog is opened with.
TypeDetection detect(const char* commandText, int32_t dialogKind, std::vector<vstring>& options) {
  TypeDetection d;
  d.commandText = commandText;
  d.ok = detectFileType(d.name, d.type, d.resolve, "start.wf1", dialogKind, &d.dialogFormat, d.commandText,
                        options);
  return d;
}

TypeDetection detect(const char* commandText, int32_t dialogKind) {
  std::vector<vstring> none;
  return detect(commandText, dialogKind, none);
}

TEST_F(FileTypes, DetectsTheFileOfACommand) {
  // Only the first word is the file name; it gains the extension and folder, and page=one stays
  // behind it in the command.
  TypeDetection bare = detect("gdp page=one", kDataFilesToOpen);
  ASSERT_TRUE(bare.ok);
  EXPECT_EQ(textOf(bare.name), "/data/work/gdp.wf1");
  EXPECT_EQ(bare.type, 4);
  EXPECT_TRUE(bare.resolve);
  EXPECT_EQ(textOf(bare.commandText), "/data/work/gdp.wf1 page=one");

  // The .. is folded, turning /data/work/../My Data into /data/My Data, and the quotes are kept
  // because the path has a blank that would otherwise split it.
  TypeDetection blanks = detect("\"../My Data/Old\"", 0);
  ASSERT_TRUE(blanks.ok);
  EXPECT_EQ(textOf(blanks.name), "\"/data/My Data/Old.wf1\"");
  EXPECT_EQ(textOf(blanks.commandText), "\"/data/My Data/Old.wf1\"");

  TypeDetection text = detect("Notes.TXT", 0);
  EXPECT_EQ(text.type, 1);
  EXPECT_EQ(textOf(text.name), "/data/work/Notes.TXT");

  TypeDetection unknown = detect("data.xyz", 0);
  EXPECT_EQ(unknown.type, 0);
  EXPECT_EQ(textOf(unknown.name), "/data/work/data.xyz") << "a name with an extension gets no default";

  // The history option suppresses the .wf1 that a bare name such as Old received above.
  std::vector<vstring> history = optionsOf({"history"});
  EXPECT_EQ(textOf(detect("log", 0, history).name), "/data/work/log");

  TypeDetection addIn = detect("<ADDINS>\\tool.prg", 0);
  EXPECT_EQ(addIn.type, 6);
  EXPECT_FALSE(addIn.resolve) << "names in angle brackets are not paths";
  EXPECT_EQ(textOf(addIn.name), "<ADDINS>\\tool.prg");
}

TEST_F(FileTypes, WorkfileOpensRefuseProgramsAndDatabases) {
  for (const char* name : {"run.prg", "base.tdb"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(detect(name, kDataFilesToOpen).ok);
    EXPECT_THAT(0, HasPendingError(1711));
    // Without this the second round could pass on the error left by the first.
    threadErrorClear();
  }
  // The refusal depends on the dialog kind, not on the name: kind 0 accepts the same program.
  TypeDetection program = detect("run.prg", 0);
  EXPECT_TRUE(program.ok);
  EXPECT_EQ(program.type, 6);
}

TEST_F(FileTypes, DatasetsAndRegistryAliases) {
  ScopedLookups lookups;
  TypeDetection alias = detect("fred", 0);
  ASSERT_TRUE(alias.ok);
  EXPECT_EQ(alias.type, 14);
  EXPECT_FALSE(alias.resolve);
  EXPECT_EQ(textOf(alias.name), "fred");

  TypeDetection csv = detect("sales.csv", kDataFilesToOpen);
  EXPECT_EQ(csv.type, 16);
  EXPECT_TRUE(csv.resolve);
  EXPECT_EQ(textOf(csv.name), "/data/work/sales.csv");

  EXPECT_EQ(textOf(detect("table", 0).name), "/data/work/table.csv") << "the format's one extension";
  EXPECT_EQ(textOf(detect("sheet", kDataFilesToOpen).name), "/data/work/sheet.xls");
  EXPECT_EQ(textOf(detect("sheet", kDataFilesToSave).name), "/data/work/sheet")
      << "the second variant offers no default for a format marked so";
  EXPECT_EQ(textOf(detect("multi", 0).name), "/data/work/multi") << "a filter of several patterns gives none";
  TypeDetection connection = detect("conn", 0);
  EXPECT_EQ(connection.type, 16);
  EXPECT_FALSE(connection.resolve) << "a format that is not a file is not a path";
  EXPECT_EQ(textOf(connection.name), "conn");
}

TEST_F(FileTypes, NoNameAsksTheFileDialog) {
  testing::ScopedScriptedUi ui;
  ui->expectFileDialog(dialogAnswer("/home/ann/Chosen File.wf1"));
  // Of these three only page=2 survives. It moves to the front and the next entry is blanked, so
  // callers must expect empty strings among the options afterwards. The type 4 comes from the
  // chosen path, not from type=stata.
  std::vector<vstring> options = optionsOf({"type=stata", "page=2", "t=x"});
  TypeDetection chosen = detect("@keep rest", kDataFilesToOpen, options);
  ASSERT_TRUE(chosen.ok);
  EXPECT_EQ(chosen.type, 4);
  EXPECT_EQ(textOf(chosen.commandText), "\"/home/ann/Chosen File.wf1\" @keep rest");
  ASSERT_EQ(ui->fileDialogs().size(), 1u);
  EXPECT_EQ(ui->fileDialogs()[0].initialName, "start.wf1");
  EXPECT_EQ(ui->fileDialogs()[0].initialIndex, 1) << "a dataset of no format the tables list shows every file";
  EXPECT_EQ(textOf(options[0]), "page=2") << "the format options are passed to the dialog and dropped";
  EXPECT_EQ(textOf(options[1]), "");

  ui->expectFileDialog(dialogAnswer("/p/tool"));
  TypeDetection program = detect("", kProgramFiles);
  EXPECT_EQ(program.type, 6);
  EXPECT_EQ(textOf(program.name), "/p/tool.prg");

  // An empty path is not always a cancel: with this filter code it means a dataset without a file,
  // and the format 140 comes back through dialogFormat. The default answer below, with no such
  // code, is the cancel.
  ui->expectFileDialog(dialogAnswer("", ui::kFilterDatasetWithoutFile, 140));
  TypeDetection dataset = detect("", kDataFilesToOpen);
  EXPECT_TRUE(dataset.ok);
  EXPECT_EQ(dataset.type, 16);
  EXPECT_EQ(dataset.dialogFormat, 140);

  ui->expectFileDialog({});
  EXPECT_FALSE(detect("", kDataFilesToOpen).ok);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "a cancelled dialog is no error";
}

// The pattern of the 1-based entry of the open dialog's filter.
std::string openFilterPattern(int32_t index) {
  const std::string filter = filterTextForKind(kDataFilesToOpen, true).value_or("");
  size_t at = 0;
  // Labels and patterns alternate between bars, so the pattern of entry n is field 2n and 2n - 1
  // bars must be passed: one for entry 1, three for entry 2. Index 0 would return the first label,
  // so callers start at 1.
  for (int32_t field = 1; field < 2 * index && at != std::string::npos; ++field) {
    at = filter.find('|', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return {};
  // For the last pattern find returns npos; the count is then still larger than what remains, and
  // substr stops at the end of the text.
  return filter.substr(at, filter.find('|', at) - at);
}

TEST_F(FileTypes, TheOptionsChooseTheTypeTheDialogShowsFirst) {
  testing::ScopedScriptedUi ui;
  const struct {
    std::vector<vstring> options;
    const char* pattern;
  } cases[] = {
      {optionsOf({"page=2"}), "*.wf1"},             // the workfile
      {optionsOf({"foreign", "page=2"}), "*.*"},    // FOREIGN: every file
      {optionsOf({"t=tsd"}), "*.tsd"},              // the format named
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    ui->expectFileDialog(dialogAnswer("/x/picked.wf1"));
    // The cases are const and detect edits its options, so it gets a copy.
    std::vector<vstring> options = c.options;
    ASSERT_TRUE(detect("", kDataFilesToOpen, options).ok);
    ASSERT_FALSE(ui->fileDialogs().empty());
    // The recorded dialogs pile up over the rounds, so the newest one is at the back.
    EXPECT_EQ(openFilterPattern(ui->fileDialogs().back().initialIndex), c.pattern);
  }

  // A dataset read without a file (a connection) shows no dialog at all.
  std::vector<vstring> connection = optionsOf({"type=odbc"});
  const size_t shown = ui->fileDialogs().size();
  TypeDetection dataset = detect("", kDataFilesToOpen, connection);
  EXPECT_TRUE(dataset.ok);
  EXPECT_EQ(dataset.type, 16);
  EXPECT_EQ(ui->fileDialogs().size(), shown);
}

TEST_F(FileTypes, ProgramsGetNoDialogUnlessTheyAskForOne) {
  testing::ScopedScriptedUi ui;
  // This flag is shared state and is reset by hand below. The checks in between are EXPECTs, which
  // do not leave the function, so the reset is reached even when one fails.
  commandProcessorState().programRunning = true;
  EXPECT_FALSE(detect("", kDataFilesToOpen).ok);
  EXPECT_THAT(0, HasPendingError(465));
  threadErrorClear();
  ui->expectFileDialog(dialogAnswer("/x/picked.wf1"));
  // The prompt option forces the dialog although the command names a file, and although a program
  // is running.
  std::vector<vstring> prompt = optionsOf({"prompt"});
  EXPECT_TRUE(detect("ignored.wf1", kDataFilesToOpen, prompt).ok);
  commandProcessorState().programRunning = false;
  EXPECT_EQ(ui->fileDialogs().size(), 1u);
}

}  // namespace
}  // namespace tamrix
