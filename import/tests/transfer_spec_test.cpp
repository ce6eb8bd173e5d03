// The transfer specification over command texts and options: formats from
// type words and names, table parts, clause texts, connection options and
// the parse errors; the capability queries of the format ids.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "import/transfer/transfer_spec.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Pins the global default data folder to "/data" for each test, so the full path a bare file name
// resolves to is the same on every machine. The base fixture is set up first and torn down last,
// so the folder change lies inside its lifetime.
class TransferSpecTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // The settings object is shared by the whole process. The old folder must be saved before it
    // is overwritten, or TearDown would have nothing to put back for later tests.
    folder_ = globalSettings().defaultDataFolder;
    globalSettings().defaultDataFolder = "/data";
  }
  void TearDown() override {
    globalSettings().defaultDataFolder = folder_;
    ThreadErrorFixture::TearDown();
  }
  // Parses the text with the options; false with the error left pending.
  static bool parse(TransferSpec& spec, const char* text, std::vector<const char*> options = {}) {
    // The parser takes a fixed row of 20 option slots, and those without an option stay default
    // vstrings. A caller may therefore pass at most 20 options; the longest list here has eleven.
    std::array<vstring, 20> slots;
    for (size_t i = 0; i < options.size(); ++i) slots[i] = vstring(options[i]);
    return spec.init(vstring(text), slots);
  }
  // Copies the pending message into a std::string, so the result does not depend on the thread
  // error staying as it is.
  static std::string messageNow() { return std::string(formatThreadErrorMessage(false).view()); }
  std::string folder_;
};

TEST_F(TransferSpecTest, FormatTableAndClausesFollowTheSource) {
  struct Case {
    const char* text;
    const char* type;  // a TYPE= option, or null
    int32_t format;
    const char* table;
    const char* keep;
    const char* drop;
  };
  // Clause words come back in upper case with one blank after them, so "a b" gives "A B ". A
  // quoted @keep argument loses its quotes and is upper-cased too. Without @keep the keep list is
  // "*", also when @drop is given. The table is "<data table>" where a format with tables got no
  // name, and empty where the format has none.
  const Case cases[] = {
      {"survey.xyz", nullptr, 113, "<data table>", "*", ""},  // unknown extension: text, which has tables
      {"survey.csv", "stata", 100, "", "*", ""},              // the type word wins over the name
      {"survey.dta", "SAS", 106, "<data table>", "*", ""},    // the first of the two SAS rows, with tables
      {"book.xls Sheet 2 @keep a*", nullptr, 115, "Sheet 2", "A* ", ""},
      {"panel.dta @drop x", nullptr, 100, "", "*", "X "},
      {"notes.csv sheet1 @keep a b", nullptr, 113, "sheet1", "A B ", ""},
      {"\"my data.dta\" @keep \"x y\"", nullptr, 100, "", "X Y ", ""},
      {"old.wf1 second @keep z", nullptr, 204, "second", "Z ", ""},
      {"prog.prg", nullptr, 206, "", "*", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TransferSpec spec;
    std::vector<const char*> options;
    // Declared outside the if because the options hold only its c_str() pointer; the string has to
    // live until parse has returned.
    std::string type = c.type != nullptr ? std::string("TYPE=") + c.type : "";
    if (c.type != nullptr) options.push_back(type.c_str());
    ASSERT_TRUE(parse(spec, c.text, options)) << currentThreadErrorCode();
    EXPECT_EQ(spec.formatId, c.format);
    EXPECT_EQ(spec.table, c.table);
    EXPECT_EQ(spec.keep, c.keep);
    EXPECT_EQ(spec.drop, c.drop);
    // No row has a @smpl clause, so each must fall back to the full sample.
    EXPECT_EQ(spec.sampleText, "@all");
  }
}

TEST_F(TransferSpecTest, ClausesKeepTheirArgumentsUpperCasedOutsideQuotes) {
  TransferSpec spec;
  // One text carries nearly all clauses, so a clause that swallows its neighbour shows up as a
  // wrong string in one of the two.
  ASSERT_TRUE(parse(spec,
                    "/in/q.dta @id @date qdate @destid @date @freq q 2001 @rename a* b* @genr y=\"lower\" "
                    "@selectif x(-1)>0 @smpl 1 5 @append"));
  EXPECT_EQ(spec.name, "/in/q.dta") << "a name with a folder keeps it";
  // Right after @id or @destid, the word @date is an argument and not the start of a clause. Here
  // @id takes "@DATE QDATE " and ends only at @destid.
  EXPECT_EQ(spec.id, "@DATE QDATE ");
  EXPECT_EQ(spec.destId, "@DATE ");
  EXPECT_EQ(spec.freq, "Q 2001 ");
  EXPECT_EQ(spec.rename, "A* B* ");
  // Upper-casing stops inside the quotes: y becomes Y, while "lower" keeps both its case and its
  // quotes.
  EXPECT_EQ(spec.genr, "Y=\"lower\" ");
  EXPECT_EQ(spec.selectIf, "X(-1)>0 ");
  EXPECT_EQ(spec.sampleText, "1 5 ");
  EXPECT_TRUE(spec.idGiven && spec.sampleGiven && spec.appendGiven && spec.anyClause);

  // A second spec shows that the flags are set by the clauses themselves: without any, all four
  // stay false.
  TransferSpec plain;
  ASSERT_TRUE(parse(plain, "q.dta"));
  EXPECT_EQ(plain.name, "/data/q.dta") << "a bare file name starts in the default folder";
  EXPECT_FALSE(plain.anyClause || plain.idGiven || plain.sampleGiven || plain.appendGiven);
}

TEST_F(TransferSpecTest, OptionsFillTheConnectionAndTheWriteChoices) {
  TransferSpec spec;
  // The list mixes name=value options with bare words such as "noid". The unknown "other=1" must
  // not make the parse fail. Option values keep their case, unlike clause arguments.
  ASSERT_TRUE(parse(spec, "out.dta",
                    {"mode=create", "s=V8", "u=ann", "password=\"se cret\"", "timeout=2+3", "wf=\"my wf\"",
                     "page=first", "maptype=2", "noid", "nomapval", "other=1"}));
  EXPECT_EQ(spec.overwriteAll, 0);
  EXPECT_EQ(spec.server, "V8");
  EXPECT_EQ(spec.user, "ann");
  // The password is stored without its quotes, whereas the workfile name below keeps them. Code
  // that uses these fields has to allow for the difference.
  EXPECT_EQ(spec.password, "se cret");
  // The value is evaluated as an expression, so 2+3 gives 5, and one TIMEOUT option fills both
  // timeouts. Without it they differ, 10 and 30, as the defaults below show.
  EXPECT_EQ(spec.timeoutA, 5);
  EXPECT_EQ(spec.timeoutB, 5);
  EXPECT_EQ(spec.wfName, "\"my wf\"");
  EXPECT_EQ(spec.pageName, "first");
  EXPECT_EQ(spec.mapType, 0) << "MAPTYPE is accepted and changes nothing";
  EXPECT_FALSE(spec.writeIds);
  EXPECT_EQ(spec.mapValues, 0);

  TransferSpec defaults;
  ASSERT_TRUE(parse(defaults, "out.dta", {"mode=update"}));
  // Tells the two modes apart: "mode=create" gave 0 above and "mode=update" gives 1.
  EXPECT_EQ(defaults.overwriteAll, 1);
  EXPECT_EQ(defaults.timeoutA, 10);
  EXPECT_EQ(defaults.timeoutB, 30);
  EXPECT_TRUE(defaults.writeIds);
  EXPECT_EQ(defaults.mapValues, 1);
}

TEST_F(TransferSpecTest, ParseErrorsNameTheOffendingToken) {
  struct Case {
    const char* text;
    const char* detail;
  };
  const Case cases[] = {
      {"q.dta sheet1", ": 'sheet1' is not a valid @-keyword"},  // Stata has no table part
      {"q.dta @selectif x>0 @selectif y>0", ": expression contains multiple @SELECTIF statements"},
  };
  // Both rows must fail with the same code, 14, so only the detail text tells which rule refused
  // the text. It is searched for as a part of the message, since other words stand before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TransferSpec spec;
    EXPECT_FALSE(parse(spec, c.text));
    EXPECT_EQ(currentThreadErrorCode(), 14);
    EXPECT_NE(messageNow().find(c.detail), std::string::npos) << messageNow();
    // The failed parse leaves its error pending; it is cleared so that the next row cannot pass on
    // the error of this one.
    threadErrorClear();
  }
  // checkSourceName is called without a parse, on a spec that has a format but still an empty
  // name. Its outcome is read from the pending thread error.
  TransferSpec empty;
  empty.formatId = 100;
  empty.checkSourceName();
  EXPECT_EQ(currentThreadErrorCode(), 46);
  EXPECT_EQ(messageNow(), "Unable to open file with illegal name ''.");
}

TEST_F(TransferSpecTest, TypeWordsAndCapabilities) {
  struct Case {
    const char* word;
    int32_t format;
    int32_t nativeType;
    bool importable, tablePart, manyTables, database;
  };
  // The capabilities are independent: excel and text have many tables but no table part, and odbc
  // alone answers yes to all four. The last row repeats stata in capitals to show that case does
  // not matter.
  const Case cases[] = {
      {"prg", 206, 6, false, false, false, false},  {"dos", 203, 3, true, false, false, false},
      {"mac", 205, 5, true, false, false, false},   {"txdb", 1, 8, false, false, false, false},
      {"stata", 100, 16, true, false, false, false}, {"excel", 115, 16, true, false, true, false},
      {"text", 113, 1, true, false, true, false},   {"odbc", 109, 17, true, true, true, true},
      {"STATA", 100, 16, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    TransferSpec spec;
    ASSERT_TRUE(formatFromTypeWord(spec, c.word));
    EXPECT_EQ(spec.formatId, c.format);
    EXPECT_EQ(spec.nativeFileType(), c.nativeType);
    EXPECT_EQ(spec.isImportable(), c.importable);
    EXPECT_EQ(spec.hasTablePart(), c.tablePart);
    EXPECT_EQ(spec.hasManyTables(), c.manyTables);
    EXPECT_EQ(spec.isDatabaseSource(), c.database);
  }
  TransferSpec none;
  EXPECT_FALSE(formatFromTypeWord(none, "nosuchformat"));
  // An unknown word leaves the format id at -1, and that id has file type 0.
  EXPECT_EQ(none.formatId, -1);
  EXPECT_EQ(none.nativeFileType(), 0);
}

// From 200 up the file type is the id less 200, so 204 gives 4 and 200 gives 0. From 100 to below
// 200 it is 16, apart from 109 and 113. Below 100 the ids without a type of their own give 14.
// Importability follows no such pattern: 12 has the common type 14 and can still be imported.
TEST_F(TransferSpecTest, EachFormatIdHasItsImportabilityAndFileType) {
  // The ids and file types as plain numbers, so that a name standing for
  // another number fails: the engine's formats below 100, the dataset
  // library's to 200, native files above.
  const struct {
    int32_t format;
    bool importable;
    int32_t nativeType;
  } cases[] = {
      {-2, false, 14},  {-1, false, 0},   {0, false, 14},   {1, false, 8},    {2, false, 14},
      {3, false, 14},   {4, true, 11},    {5, true, 9},     {6, false, 10},   {7, true, 13},
      {8, true, 12},    {9, false, 14},   {10, false, 14},  {11, false, 14},  {12, true, 14},
      {13, false, 14},  {18, false, 14},  {99, false, 14},  {100, true, 16},  {109, true, 17},
      {113, true, 1},   {150, true, 16},  {200, true, 0},   {201, false, 1},  {203, true, 3},
      {204, true, 4},   {205, true, 5},   {206, false, 6},  {207, false, 7},  {215, true, 15},
      {216, false, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    TransferSpec spec;
    // The id is set directly, without a parse, so the queries have to answer from the id alone.
    spec.formatId = c.format;
    EXPECT_EQ(spec.isImportable(), c.importable);
    EXPECT_EQ(spec.nativeFileType(), c.nativeType);
  }
}

// The ids as plain numbers from the dataset library's format table: text,
// binary, Excel 97-2003, HTML, Lotus and Excel files are divided by the
// wizard; their neighbours, the SAS program (116) and dBASE (120) among
// them, are not.
TEST_F(TransferSpecTest, OnlyTextBinarySpreadsheetAndHtmlSourcesAreDividedByTheWizard) {
  const struct {
    int32_t format;
    bool divided;
  } cases[] = {
      {-1, false},  {13, false}, {100, false}, {109, false}, {112, false}, {113, true},
      {114, true},  {115, true}, {116, false}, {117, true},  {118, true},  {119, false},
      {120, false}, {121, true}, {122, false}, {200, false}, {213, false}, {214, false},
  };
  // The rows rule out a plain range test: 116 lies between the divided ids 113 and 118 and is not
  // divided, and 121 is divided although 119 and 120 are not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    TransferSpec spec;
    spec.formatId = c.format;
    EXPECT_EQ(spec.isDividedByWizard(), c.divided);
  }
}

}  // namespace
}  // namespace tamrix
