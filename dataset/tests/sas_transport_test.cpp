// Transport libraries through the dataset library's exports, as the host
// reads and writes them: a library that haven wrote (data/sas, with its
// script), libraries we write read back by pandas, and members appended,
// replaced and deleted compared with a member list walked by Python.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/api/dataset_exports.h"
#include "dataset/core/float_formats.h"

namespace {

namespace fs = std::filesystem;

// Format code that each transport test hands to DsOpenDataset; the SAS data file tests further
// down pass kSasData instead.
constexpr int kXport = 103;
// Day number that the exports give 1960-01-01, the day SAS counts from. Adding it turns a SAS day
// into ours: SAS day 1 becomes 715510, and 14610 becomes 730119, which is 2000-01-01.
constexpr int32_t kSasDays = 715509;
// The same moment in seconds: 715509 days times 86400 is 61819977600. The two constants must
// change together, or dates and timestamps would shift by different amounts.
constexpr double kSasSeconds = 61819977600.0;

std::string dataFile(const std::string& name) { return std::string(TAMRIX_TEST_DATA_DIR) + "/sas/" + name; }

// Each call makes a new folder from the process id and a counter, so parallel runs and repeated
// names do not collide. A test may also rely on its file being alone in the folder, as the failed
// write test does when it counts entries.
fs::path scratch(const std::string& name) {
  static int counter = 0;
  const fs::path folder =
      fs::temp_directory_path() / ("xport" + std::to_string(getpid()) + "_" + std::to_string(++counter));
  fs::create_directories(folder);
  return folder / name;
}

std::vector<uint8_t> fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the code before clearing it, because clearing would lose it. The clearing lets the next
// refusal in a test be checked by its own code and not by one left from an earlier call.
int lastError() {
  const int code = DsGetErrno();
  DsClearError();
  return code;
}

// Runs a program and returns what it printed. Errors are folded into the output, so a Python
// traceback shows up in the failing comparison, and a non-zero exit puts "failed: " in front,
// which keeps a crash from matching an expected text.
std::string python(const std::string& program) {
  const fs::path script = scratch("check.py");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the interpreter opens the script.
  std::ofstream(script) << program;
  std::string out;
  FILE* p = popen(("/usr/bin/python3 " + script.string() + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  if (pclose(p) != 0) return "failed: " + out;
  return out;
}

// The output must match exactly: a failed import gives a text starting with "failed: ", and a
// missing interpreter gives no "yes" either, so both count as no pandas.
bool hasPandas() { return python("import pandas\nprint('yes')\n") == "yes\n"; }

// The members of a library as a walk over its 80-byte records finds them.
std::string memberList(const fs::path& p) {
  // The name sits 168 bytes after a member header: two header records of 80 bytes, then 8 bytes
  // into the third record. It is blank padded to 8 bytes, hence the strip. The walk shares no code
  // with the library, so it can contradict it.
  return python("b = open('" + p.string() +
                "', 'rb').read()\n"
                "names = [b[i + 168:i + 176].decode().strip() for i in range(0, len(b), 80)\n"
                "         if b[i:i + 48] == b'HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!']\n"
                "print(' '.join(names))\n");
}

// ---- writing ------------------------------------------------------------

// Copies a library we wrote into the folder TAMRIX_KEEP_WRITTEN_FILES names,
// for check_written_files.sh to read with other programs.
void keepWrittenFile(const fs::path& from) {
  const char* folder = std::getenv("TAMRIX_KEEP_WRITTEN_FILES");
  // An unset or empty variable means no copy is wanted, which is the ordinary test run.
  if (folder == nullptr || *folder == '\0') return;
  // The running number keeps copies apart when one test keeps the same file twice, as the members
  // test does before and after its changes.
  static int kept = 0;
  fs::copy_file(from, fs::path(folder) / ("xport_" + std::to_string(++kept) + "_" + from.filename().string()),
                fs::copy_options::overwrite_existing);
}

// A variable as passed to DsSetVar. The type codes used here are 1 for text, 9 for a two-byte
// number, 20 for a double, 26 for a day number and 31 for seconds; width is in bytes.
struct Column {
  const char* name;
  int type;
  int width;
  const char* label = "";
};

// A row's cells as text: numbers for numeric columns, day numbers for 26,
// seconds for 31; "." is missing.
using Row = std::vector<std::string>;

// Converts one text cell to the C type that the record describes and writes it. The record tells
// the type of the value handed over, which may differ from the column's: a type 9 column is given
// a double and the library converts it. The function returns void because the ASSERT macros need
// that.
void writeCell(Dataset* d, int c, const Column& col, const std::string& cell) {
  int result = 0;
  // State 9 marks a missing number, day or time, and the value passed with it is a plain 0. Text
  // is written with state 0 whatever it holds, so a text cell of "." is stored as a dot.
  const int state = cell == "." ? 9 : 0;
  DsVarRecord given{};
  if (col.type == 1 || col.type == 2) {
    given.type = 2;
    // The width is the cell's own length, not the column's, so an empty cell is handed over with
    // width 0.
    given.width = static_cast<int>(cell.size());
    ASSERT_EQ(DsWriteElem(d, &result, c, &given, cell.c_str(), 0), 0);
  } else if (col.type == 26) {
    given.type = 26;
    given.width = 4;
    const int32_t day = state == 0 ? std::stoi(cell) : 0;
    ASSERT_EQ(DsWriteElem(d, &result, c, &given, &day, state), 0);
  } else {
    given.type = col.type == 31 ? 31 : 20;
    given.width = 8;
    const double x = state == 0 ? std::stod(cell) : 0;
    ASSERT_EQ(DsWriteElem(d, &result, c, &given, &x, state), 0);
  }
}

// Follows the order the exports need: open the table, fix the number of variables, describe each
// one, then write rows and close. Mode 1 adds a new member and mode 3 replaces one of the same
// name. Every row must have at least as many cells as there are columns, since the cells are
// indexed without a check.
void writeMember(Dataset* d, const char* name, int mode, const std::vector<Column>& columns,
                 const std::vector<Row>& rows) {
  ASSERT_EQ(DsOpenTable(d, name, 0, mode), 0) << DsGetErrno();
  ASSERT_EQ(DsSetVarCount(d, static_cast<int>(columns.size())), 0);
  for (size_t c = 0; c < columns.size(); ++c) {
    DsVarRecord r{};
    r.type = columns[c].type;
    r.width = columns[c].width;
    ASSERT_EQ(DsSetVar(d, static_cast<int>(c), columns[c].name, columns[c].label, "", &r), 0) << DsGetErrno();
  }
  for (const Row& row : rows) {
    for (size_t c = 0; c < columns.size(); ++c) writeCell(d, static_cast<int>(c), columns[c], row[c]);
    ASSERT_EQ(DsWriteRow(d), 0) << DsGetErrno();
  }
  ASSERT_EQ(DsCloseTable(d), 0) << DsGetErrno();
}

struct Member {
  const char* name;
  std::vector<Column> columns;
  std::vector<Row> rows;
};

// Builds a whole library in one session. Disposition 1 creates the file, while tests that change
// an existing one open it themselves with disposition 2. The copy for other programs is taken
// after DsCloseDataset, when the library is complete.
void writeLibrary(const fs::path& path, int disposition, const std::vector<Member>& members) {
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, kXport, path.c_str(), disposition, 1, "", "", "", 0, 0, 0), 0) << DsGetErrno();
  for (const Member& m : members) writeMember(d, m.name, 1, m.columns, m.rows);
  ASSERT_EQ(DsCloseDataset(d), 0) << DsGetErrno();
  keepWrittenFile(path);
}

// ---- reading ------------------------------------------------------------

struct Table {
  std::vector<std::string> names, labels;
  std::vector<int> types, widths;
  std::vector<Row> rows;
  // Starts at -1 so that a table that could not be opened is not mistaken for one with no rows.
  int rowCount = -1;
};

// Reads one cell of the current row as text in the notation of Row, so tables from different
// sources compare as strings. The column's type decides which type is asked of the library;
// whatever is not a day, a time or a number is read as text.
std::string cellText(Dataset* d, int column, int type) {
  int result = 0;
  int state = 0;
  DsVarRecord want{};
  if (type == 26) {
    want.type = 26;
    want.width = 4;
    int32_t day = 0;
    EXPECT_EQ(DsReadElem(d, &result, column, &want, &day, &state), 0);
    return state != 0 ? "." : std::to_string(day);
  }
  if (type == 31 || type == 23 || type == 20) {
    // An IBM value keeps its special missing letter: asked for as IBM.
    if (type == 23) {
      want.type = 23;
      want.width = 8;
      uint64_t ibm = 0;
      EXPECT_EQ(DsReadElem(d, &result, column, &want, &ibm, &state), 0);
      // A special missing value has its letter in the top byte and zeros in the other seven. So
      // 0x4100000000000000 comes back as "A", while 0x4110000000000000, which is 1.0, has a bit
      // set below and goes on to the read as a double. A true zero fails the test on the top byte.
      if (state == 0 && (ibm >> 56) != 0 && (ibm & 0x00FFFFFFFFFFFFFFull) == 0 &&
          ((ibm >> 56) == '.' || (ibm >> 56) == '_' || ((ibm >> 56) >= 'A' && (ibm >> 56) <= 'Z')))
        return (ibm >> 56) == '.' ? "." : std::string(1, static_cast<char>(ibm >> 56));
    }
    // Times are asked for as seconds; IBM and native doubles are both asked for as type 20, so the
    // library does the conversion from IBM.
    want.type = type == 31 ? 31 : 20;
    want.width = 8;
    double x = 0;
    EXPECT_EQ(DsReadElem(d, &result, column, &want, &x, &state), 0);
    if (state != 0 || std::isnan(x)) return ".";
    char text[64];
    // Fifteen digits hide the last-bit noise of conversions yet keep half seconds in a value such
    // as 61819977601.5. The expected cells are formatted the same way, so the strings can match.
    std::snprintf(text, sizeof text, "%.15g", x);
    return text;
  }
  want.type = 2;
  want.width = 300;
  // One byte longer than the width asked for and zeroed, so the text ends in a null even if all
  // 300 bytes are filled.
  char text[301] = {};
  EXPECT_EQ(DsReadElem(d, &result, column, &want, text, &state), 0);
  if (state != 0) return ".";
  // Trailing blanks are dropped because fixed-width text is blank padded; a cell of blanks becomes
  // an empty string, which differs from the "." of a missing one.
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A table read whole through the exports: its columns and every row's
// cells as text. With checkPastLast, a read past the last row must leave the
// row as it was.
Table readTableOf(int format, const std::string& path, const char* name, bool checkPastLast) {
  Table t;
  Dataset* d = nullptr;
  // Disposition 0 with access 0 opens for reading. On failure the empty Table goes back with its
  // row count of -1, so the caller's own checks fail too and nothing is read through a null
  // handle.
  if (DsOpenDataset(&d, format, path.c_str(), 0, 0, "", "", "", 0, 0, 0) != 0) {
    ADD_FAILURE() << path << ": " << lastError();
    return t;
  }
  EXPECT_EQ(DsOpenTable(d, name, 0, 0), 0) << DsGetErrno();
  int columns = 0;
  EXPECT_EQ(DsGetVarCount(d, &columns), 0);
  EXPECT_EQ(DsGetRowCount(d, &t.rowCount), 0);
  for (int c = 0; c < columns; ++c) {
    char varName[128], label[128], labels[128];
    DsVarRecord r{};
    EXPECT_EQ(DsGetVar(d, c, varName, 128, label, 128, labels, 128, &r), 0);
    t.names.emplace_back(varName);
    t.labels.emplace_back(label);
    t.types.push_back(r.type);
    t.widths.push_back(r.width);
  }
  int more = 1;
  // The loop ends on an error as well as at the end of the data; more is 0 only in the second
  // case. After an error the rows are fewer than rowCount, which the callers' comparisons show.
  while (DsReadRow(d, &more) == 0 && more != 0) {
    Row row;
    for (int c = 0; c < columns; ++c) row.push_back(cellText(d, c, t.types[static_cast<size_t>(c)]));
    t.rows.push_back(row);
  }
  if (checkPastLast) {
    // Past the last row the row stays as it was.
    EXPECT_EQ(more, 0);
    if (!t.rows.empty()) {
      EXPECT_EQ(cellText(d, 0, t.types[0]), t.rows.back()[0]);
    }
  }
  EXPECT_EQ(DsCloseTable(d), 0);
  EXPECT_EQ(DsCloseDataset(d), 0);
  return t;
}

Table readMember(const std::string& path, const char* member) { return readTableOf(kXport, path, member, false); }

// Parses a reference file: a heading line, which is skipped, then one row per line with cells
// parted by bars.
std::vector<Row> expectedRows(const std::string& path) {
  std::ifstream in(path);
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    Row row;
    std::stringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '|')) row.push_back(cell);
    // getline yields no cell after a final bar, so "a|b|" would give two cells. The empty third
    // one is added here to keep the row as long as the table is wide.
    if (!line.empty() && line.back() == '|') row.emplace_back();
    rows.push_back(row);
  }
  return rows;
}

// ---- tests --------------------------------------------------------------

TEST(SasTransportFile, ReadsWhatHavenWrites) {
  // The member is asked for in small letters here and in capitals in the copy test; the lookup
  // ignores case.
  const Table t = readMember(dataFile("haven_mixed.xpt"), "mixed");
  EXPECT_EQ(t.names, (std::vector<std::string>{"ID", "NAME", "WEIGHT", "BORN", "STAMP", "CODE"}));
  EXPECT_EQ(t.labels[1], "Given name");
  EXPECT_EQ(t.labels[2], "Weight in kilograms");
  // Plain numbers are reported as IBM doubles, type 23, the form they have in the file. The date
  // and the timestamp are told apart from them and come as 26 and 31.
  EXPECT_EQ(t.types, (std::vector<int>{23, 1, 23, 26, 31, 23}));
  EXPECT_EQ(t.widths[1], 12);
  ASSERT_EQ(t.rowCount, 4);
  // The reference counts days and seconds from 1960-01-01: shift to ours.
  std::vector<Row> expected = expectedRows(dataFile("haven_mixed.expected"));
  // Stops the test on a mismatch, because the loop below indexes t.rows by the reference's row
  // number.
  ASSERT_EQ(t.rows.size(), expected.size());
  for (Row& row : expected) {
    if (row[3] != ".") row[3] = std::to_string(std::stol(row[3]) + kSasDays);
    if (row[4] != ".") {
      char text[64];
      std::snprintf(text, sizeof text, "%.15g", std::stod(row[4]) + kSasSeconds);
      row[4] = text;
    }
  }
  for (size_t r = 0; r < expected.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(t.rows[r], expected[r]);
  }
}

TEST(SasTransportFile, AMemberCopiedElementByElementKeepsEverything) {
  // Haven's member read and written again through the exports, each column
  // in the type getVar gives: values, labels, dates and missing letters stay.
  const std::string from = dataFile("haven_mixed.xpt");
  const fs::path to = scratch("copy.xpt");
  Dataset* in = nullptr;
  Dataset* out = nullptr;
  ASSERT_EQ(DsOpenDataset(&in, kXport, from.c_str(), 0, 0, "", "", "", 0, 0, 0), 0);
  ASSERT_EQ(DsOpenDataset(&out, kXport, to.c_str(), 1, 1, "", "", "", 0, 0, 0), 0);
  ASSERT_EQ(DsOpenTable(in, "MIXED", 0, 0), 0);
  ASSERT_EQ(DsOpenTable(out, "COPY", 0, 1), 0);
  int columns = 0;
  ASSERT_EQ(DsGetVarCount(in, &columns), 0);
  ASSERT_EQ(DsSetVarCount(out, columns), 0);
  std::vector<DsVarRecord> records(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    char name[64], label[64], labels[64];
    ASSERT_EQ(DsGetVar(in, c, name, 64, label, 64, labels, 64, &records[static_cast<size_t>(c)]), 0);
    ASSERT_EQ(DsSetVar(out, c, name, label, "", &records[static_cast<size_t>(c)]), 0) << DsGetErrno();
  }
  int more = 1;
  while (DsReadRow(in, &more) == 0 && more != 0) {
    for (int c = 0; c < columns; ++c) {
      uint8_t value[300] = {};
      int result = 0, state = 0;
      DsVarRecord& r = records[static_cast<size_t>(c)];
      // The record from DsGetVar serves both calls, so a value passes through in its own type, and
      // the state read is handed on unchanged to keep missing values missing.
      ASSERT_EQ(DsReadElem(in, &result, c, &r, value, &state), 0);
      ASSERT_EQ(DsWriteElem(out, &result, c, &r, value, state), 0);
    }
    ASSERT_EQ(DsWriteRow(out), 0);
  }
  // Neither table is closed first: closing the dataset must finish the member still open. Both
  // closes come before the copy is read back.
  ASSERT_EQ(DsCloseDataset(in), 0);
  ASSERT_EQ(DsCloseDataset(out), 0) << DsGetErrno();
  const Table original = readMember(from, "MIXED");
  const Table copy = readMember(to.string(), "COPY");
  EXPECT_EQ(copy.names, original.names);
  EXPECT_EQ(copy.labels, original.labels);
  EXPECT_EQ(copy.types, original.types);
  EXPECT_EQ(copy.rows, original.rows);
}

TEST(SasTransportFile, WrittenMembersReadInPandas) {
  if (!hasPandas()) GTEST_SKIP() << "python3-pandas is not installed";
  const fs::path path = scratch("written.xpt");
  writeLibrary(path, 1,
               {{"first",
                 {{"x", 20, 8, "a double"}, {"n", 9, 2}, {"s", 1, 6}, {"day", 26, 4}, {"at", 31, 8}},
                 {{"1.5", "1", "ab", "715510", "61819977610"},
                  {"-2.25e-3", "-300", "longer", "730119", "61819977601.5"},
                  {".", ".", "", ".", "."}}}});
  // A value unequal to itself is NaN, which the script prints as a dot. The empty text prints as
  // nothing, giving the two bars side by side in the last row.
  const std::string out = python(
      "import pandas\n"
      "d = pandas.read_sas('" + path.string() + "', format='xport', encoding='ascii')\n"
      "print(list(d.columns))\n"
      "for r in d.itertuples(index=False): print(*['.' if v != v else v for v in r], sep='|')\n");
  // This reader takes the first member only. Dates stay numbers of days and seconds from 1960-01-01 to this reader.
  EXPECT_EQ(out,
            "['X', 'N', 'S', 'DAY', 'AT']\n"
            "1.5|1.0|ab|1.0|10.0\n"
            "-0.00225|-300.0|longer|14610.0|1.5\n"
            ".|.||.|.\n");
  // The two-byte column keeps four bytes of the IBM double: 1.0 is 41 10 00 00.
  const std::vector<uint8_t> bytes = fileBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  const size_t obs = text.find("HEADER RECORD*******OBS");
  ASSERT_NE(obs, std::string::npos);
  // 88 is the 80 bytes of the observation header plus the 8 bytes of x, so these are the first
  // bytes of n in the first row.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + obs + 88, bytes.begin() + obs + 92),
            (std::vector<uint8_t>{0x41, 0x10, 0x00, 0x00}));
}

TEST(SasTransportFile, MembersAreAppendedReplacedAndDeleted) {
  const fs::path path = scratch("members.xpt");
  const std::vector<Column> numbers{{"v", 20, 8}};
  writeLibrary(path, 1, {{"A", numbers, {{"1"}}}, {"B", numbers, {{"2"}, {"3"}}}, {"C", {{"t", 1, 3}}, {{"cee"}}}});
  ASSERT_EQ(memberList(path), "A B C\n");
  // Taken before any change, to compare the moved member byte for byte at the end.
  const std::vector<uint8_t> original = fileBytes(path);

  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, kXport, path.c_str(), 2, 1, "", "", "", 0, 0, 0), 0);
  // Mode 3 finds B under the name "b" and replaces it. The new version goes to the end of the
  // library, so the order becomes A C B and not A B C.
  writeMember(d, "b", 3, numbers, {{"20"}, {"30"}, {"40"}});
  ASSERT_EQ(DsCloseDataset(d), 0) << DsGetErrno();
  EXPECT_EQ(memberList(path), "A C B\n");

  ASSERT_EQ(DsOpenDataset(&d, kXport, path.c_str(), 2, 1, "", "", "", 0, 0, 0), 0);
  // A deletion and an addition in one session: A goes, C and B move up, and D is appended.
  ASSERT_EQ(DsDeleteTable(d, "a", 0), 0) << DsGetErrno();
  writeMember(d, "D", 1, numbers, {{"5"}});
  ASSERT_EQ(DsCloseDataset(d), 0) << DsGetErrno();
  EXPECT_EQ(memberList(path), "C B D\n");
  keepWrittenFile(path);

  // Members that were moved keep their bytes.
  const std::vector<uint8_t> now = fileBytes(path);
  const std::string before(original.begin(), original.end()), after(now.begin(), now.end());
  // Cuts out member k, counted from 0, from its header up to the next member's header or the end
  // of the file. The library must hold more than k members.
  const auto member = [](const std::string& text, int k) {
    size_t at = 0;
    for (int i = 0; i <= k; ++i) at = text.find("HEADER RECORD*******MEMBER", i == 0 ? 0 : at + 1);
    const size_t end = text.find("HEADER RECORD*******MEMBER", at + 1);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  };
  // C was third and last before and is first now, so its records, padding included, must be the
  // same in both places.
  EXPECT_EQ(member(after, 0), member(before, 2));
  EXPECT_EQ(readMember(path.string(), "B").rows, (std::vector<Row>{{"20"}, {"30"}, {"40"}}));
  EXPECT_EQ(readMember(path.string(), "C").rows, (std::vector<Row>{{"cee"}}));
  EXPECT_EQ(readMember(path.string(), "D").rows, (std::vector<Row>{{"5"}}));

  Dataset* r = nullptr;
  ASSERT_EQ(DsOpenDataset(&r, kXport, path.c_str(), 0, 0, "", "", "", 0, 0, 0), 0);
  int count = 0;
  EXPECT_EQ(DsGetTableCount(r, &count), 0);
  EXPECT_EQ(count, 3);
  // The name is not in the library, which gives the same code as opening an unknown member.
  EXPECT_NE(DsDeleteTable(r, "zz", 0), 0);
  EXPECT_EQ(lastError(), 1902);
  EXPECT_EQ(DsCloseDataset(r), 0);
}

TEST(SasTransportFile, AFailedWriteLeavesTheLibraryAsItWas) {
  const fs::path path = scratch("kept.xpt");
  writeLibrary(path, 1, {{"A", {{"v", 20, 8}}, {{"1"}}}, {"B", {{"v", 20, 8}}, {{"2"}}}});
  const std::vector<uint8_t> original = fileBytes(path);
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, kXport, path.c_str(), 2, 1, "", "", "", 0, 0, 0), 0);
  ASSERT_EQ(DsDeleteTable(d, "A", 0), 0);
  ASSERT_EQ(DsOpenTable(d, "C", 0, 1), 0);
  // Two variables are announced but only the first is described, so the row cannot be written.
  ASSERT_EQ(DsSetVarCount(d, 2), 0);
  DsVarRecord r{};
  r.type = 20;
  r.width = 8;
  ASSERT_EQ(DsSetVar(d, 0, "v", "", "", &r), 0);
  EXPECT_NE(DsWriteRow(d), 0);
  EXPECT_EQ(lastError(), 1911);
  // The error code was cleared just above, yet closing reports 1911 again: the failure sticks to
  // the dataset. Neither the unfinished C nor the deletion of A may reach the file.
  EXPECT_NE(DsCloseDataset(d), 0);
  EXPECT_EQ(lastError(), 1911);
  EXPECT_EQ(fileBytes(path), original);
  // Nothing is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path.parent_path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST(SasTransportFile, RowCountsComeFromTheObservationArea) {
  const fs::path path = scratch("counts.xpt");
  // A row is three doubles, 24 bytes. Ten rows fill 240 bytes, exactly three records. Nine rows
  // take 216 and are padded by 24, one whole row's worth, so both areas have the same size and the
  // reader must tell padding from a row. The missing third cell checks that it is not taken for
  // padding.
  std::vector<Row> ten, nine;
  for (int i = 0; i < 10; ++i) ten.push_back({std::to_string(i), std::to_string(2 * i), "."});
  nine.assign(ten.begin(), ten.begin() + 9);
  const std::vector<Column> three{{"a", 20, 8}, {"b", 20, 8}, {"c", 20, 8}};
  writeLibrary(path, 1,
               {{"TEN", three, ten},
                {"NINE", three, nine},
                // Text only: the last record's padding is no row of blanks.
                {"TEXT", {{"t", 1, 5}}, {{"one"}, {""}, {"three"}}},
                {"EMPTY", {}, {}}});
  struct Case {
    const char* member;
    int rows;
  };
  for (const Case& c : {Case{"TEN", 10}, Case{"NINE", 9}, Case{"TEXT", 3}, Case{"EMPTY", 0}}) {
    SCOPED_TRACE(c.member);
    const Table t = readMember(path.string(), c.member);
    EXPECT_EQ(t.rowCount, c.rows);
    EXPECT_EQ(static_cast<int>(t.rows.size()), c.rows);
  }
  // The last real row, just before the padding, must come back whole.
  EXPECT_EQ(readMember(path.string(), "NINE").rows[8], (Row{"8", "16", "."}));
  // A member of no variables is its four headers and two member records.
  const std::vector<uint8_t> bytes = fileBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  // EMPTY was written last, so the last member header is its own and the rest of the file belongs
  // to it.
  const size_t empty = text.rfind("HEADER RECORD*******MEMBER");
  EXPECT_EQ(text.size() - empty, 6u * 80u);
  EXPECT_EQ(text.substr(empty + 4 * 80, 80),
            "HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000000000000000000000000000  ");
  EXPECT_EQ(text.substr(empty + 5 * 80, 20), "HEADER RECORD*******");
}

TEST(SasTransportFile, RefusalsNameWhatWasWrong) {
  const fs::path path = scratch("refused.xpt");
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, kXport, path.c_str(), 1, 1, "", "", "", 0, 0, 0), 0);
  char info[64];
  int stamp = 0;
  // No table is open yet at this point.
  EXPECT_NE(DsGetOpenTableInfo(d, info, 64, &stamp), 0);
  EXPECT_EQ(lastError(), 1905);
  EXPECT_NE(DsOpenTable(d, "<data table>", 0, 1), 0);
  EXPECT_EQ(lastError(), 1912);
  ASSERT_EQ(DsOpenTable(d, "T", 0, 1), 0);
  // The refused count leaves the table usable, since a count of 1 is accepted right after.
  EXPECT_NE(DsSetVarCount(d, 32768), 0);
  EXPECT_EQ(lastError(), 1906);
  ASSERT_EQ(DsSetVarCount(d, 1), 0);
  struct Case {
    const char* name;
    int type;
    int error;
  };
  // Names are refused for a leading digit, for nine characters and for a hyphen, and two types are
  // refused under good names. The last case must pass, which shows that the earlier refusals did
  // no lasting harm to the variable.
  for (const Case& c : {Case{"1abc", 20, 1908}, Case{"ninechars", 20, 1908}, Case{"a-b", 20, 1908},
                        Case{"bytes", 33, 1909}, Case{"reserved", 18, 1909}, Case{"_ok9", 20, 0}}) {
    SCOPED_TRACE(c.name);
    DsVarRecord r{};
    r.type = c.type;
    r.width = 8;
    const int failed = DsSetVar(d, 0, c.name, "", "", &r);
    EXPECT_EQ(failed != 0 ? lastError() : 0, c.error);
  }
  ASSERT_EQ(DsCloseTable(d), 0);
  // The member T was just closed in the same session, so adding "t" as a new one collides with it,
  // case aside.
  EXPECT_NE(DsOpenTable(d, "t", 0, 1), 0);
  EXPECT_EQ(lastError(), 1903);
  ASSERT_EQ(DsCloseDataset(d), 0);

  Dataset* r = nullptr;
  ASSERT_EQ(DsOpenDataset(&r, kXport, path.c_str(), 0, 0, "", "", "", 0, 0, 0), 0);
  EXPECT_NE(DsOpenTable(r, "other", 0, 0), 0);
  EXPECT_EQ(lastError(), 1902);
  ASSERT_EQ(DsCloseDataset(r), 0);

  // Damaged libraries: not one at all, and a variable count the file cannot hold.
  const fs::path text = scratch("text.xpt");
  std::ofstream(text) << std::string(400, 'x');
  EXPECT_NE(DsOpenDataset(&r, kXport, text.c_str(), 0, 0, "", "", "", 0, 0, 0), 0);
  EXPECT_EQ(lastError(), 1500);
  std::vector<uint8_t> bytes = fileBytes(path);
  const std::string image(bytes.begin(), bytes.end());
  // The header's fixed text takes 48 bytes and five zeros follow, so 53 is where the five bytes
  // ending in the variable count begin. Overwriting them claims 9999 variables in a file that
  // holds one.
  const size_t count = image.find("HEADER RECORD*******NAMESTR") + 53;
  std::memcpy(bytes.data() + count, "09999", 5);
  const fs::path damaged = scratch("damaged.xpt");
  std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The library itself still opens; the impossible count is refused when the member is opened.
  ASSERT_EQ(DsOpenDataset(&r, kXport, damaged.c_str(), 0, 0, "", "", "", 0, 0, 0), 0);
  EXPECT_NE(DsOpenTable(r, "T", 0, 0), 0);
  EXPECT_EQ(lastError(), 1500);
  ASSERT_EQ(DsCloseDataset(r), 0);
}

// ---- SAS data files ---------------------------------------------------------

constexpr int kSasData = 122;

// Reads with the past-the-end check turned on, unlike readMember.
Table readSasData(const std::string& path, const char* table) {
  return readTableOf(kSasData, path, table, true);
}

TEST(SasDataFile, ReadsWhatHavenWritesAsPandasDoes) {
  // The file is found in its folder by base name, case aside.
  const fs::path path = scratch("Survey.sas7bdat");
  // Copied under a capital letter and asked for without it, so on a file system that respects case
  // the path has to be matched by the library.
  fs::copy_file(dataFile("haven_mixed.sas7bdat"), path);
  const std::string asked = (path.parent_path() / "survey.sas7bdat").string();
  const Table t = readSasData(asked, "<data table>");
  EXPECT_EQ(t.names, (std::vector<std::string>{"ID", "NAME", "WEIGHT", "BORN", "STAMP", "CODE"}));
  EXPECT_EQ(t.labels[1], "Given name");
  EXPECT_EQ(t.labels[2], "Weight in kilograms");
  // Numbers come as native doubles, type 20, where the transport file gave IBM ones.
  EXPECT_EQ(t.types, (std::vector<int>{20, 1, 20, 26, 31, 20}));
  ASSERT_EQ(t.rowCount, 4);
  ASSERT_EQ(t.rows.size(), 4u);
  // R's values, days and seconds shifted to ours; this writer keeps no
  // special missing letters, and an empty text is SAS's missing text.
  std::vector<Row> expected = expectedRows(dataFile("haven_mixed.expected"));
  for (Row& row : expected) {
    if (row[1].empty()) row[1] = ".";
    if (row[3] != ".") row[3] = std::to_string(std::stol(row[3]) + kSasDays);
    if (row[4] != ".") {
      char text[64];
      std::snprintf(text, sizeof text, "%.15g", std::stod(row[4]) + kSasSeconds);
      row[4] = text;
    }
    // The numeric CODE in the reference is 7; whatever else stands there, letters included, is
    // plain missing in this file.
    if (row[5] != "7") row[5] = ".";
  }
  for (size_t r = 0; r < expected.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(t.rows[r], expected[r]);
  }
  // The skip comes after the comparison with the reference, so that part runs without pandas as
  // well.
  if (!hasPandas()) GTEST_SKIP() << "python3-pandas is not installed";
  const std::string out = python(
      "import pandas\n"
      "d = pandas.read_sas('" + path.string() + "', encoding='latin-1')\n"
      "for r in d.itertuples(index=False):\n"
      "  print(*['.' if v != v or v is None else ('%.15g' % v if isinstance(v, float) else v) for v in r], sep='|')\n");
  std::string ours;
  for (const Row& row : t.rows) {
    Row shown = row;
    // Takes the shift off again, since pandas' numbers count from 1960-01-01: our 715510 is its 1.
    if (shown[3] != ".") shown[3] = std::to_string(std::stol(shown[3]) - kSasDays);
    if (shown[4] != ".") {
      char text[64];
      std::snprintf(text, sizeof text, "%.15g", std::stod(shown[4]) - kSasSeconds);
      shown[4] = text;
    }
    for (size_t c = 0; c < shown.size(); ++c) ours += (c > 0 ? "|" : "") + shown[c];
    ours += "\n";
  }
  EXPECT_EQ(out, ours);
}

TEST(SasDataFile, RefusalsNameWhatWasWrong) {
  const fs::path path = scratch("kept.sas7bdat");
  fs::copy_file(dataFile("haven_mixed.sas7bdat"), path);
  std::ofstream(path.parent_path() / "old.SD2") << "x";
  std::ofstream(path.parent_path() / "text.sas7bdat") << std::string(2000, 'x');
  struct Case {
    std::string name;
    int disposition;
    int access;
    int error;
  };
  const std::string folder = path.parent_path().string() + "/";
  // Write access and a disposition other than 0 are both refused with 1900. A folder that does not
  // exist and a bare name without one give 105, an SD2 file gives 1501, and a file that is absent
  // or holds no SAS data gives 1500.
  for (const Case& c : {Case{path.string(), 0, 1, 1900}, Case{path.string(), 3, 0, 1900},
                        Case{folder + "none/kept.sas7bdat", 0, 0, 105}, Case{"kept.sas7bdat", 0, 0, 105},
                        Case{folder + "old.SD2", 0, 0, 1501}, Case{folder + "other.sas7bdat", 0, 0, 1500},
                        Case{folder + "text.sas7bdat", 0, 0, 1500}}) {
    SCOPED_TRACE(c.name);
    Dataset* d = nullptr;
    EXPECT_NE(DsOpenDataset(&d, kSasData, c.name.c_str(), c.disposition, c.access, "", "", "", 0, 0, 0), 0);
    EXPECT_EQ(lastError(), c.error);
    // A refused open must leave the caller's pointer null, so there is nothing to close.
    EXPECT_EQ(d, nullptr);
  }
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, kSasData, path.c_str(), 0, 0, "", "", "", 0, 0, 0), 0);
  int count = 0;
  EXPECT_EQ(DsGetTableCount(d, &count), 0);
  EXPECT_EQ(count, 1);
  // The dataset is open but no table is, and variables belong to a table.
  EXPECT_NE(DsGetVarCount(d, &count), 0);
  EXPECT_EQ(lastError(), 1905);
  EXPECT_NE(DsOpenTable(d, "other", 0, 0), 0);
  EXPECT_EQ(lastError(), 1902);
  // The table goes by the file's base name, case aside: this is a copy of haven_mixed, and it
  // answers to KEPT because the copy is called kept.sas7bdat.
  ASSERT_EQ(DsOpenTable(d, "KEPT", 0, 0), 0);
  // A second open is refused while the first is in force, even for the same table. Closing the
  // dataset below then also ends the table left open.
  EXPECT_NE(DsOpenTable(d, "KEPT", 0, 0), 0);
  EXPECT_EQ(lastError(), 1904);
  EXPECT_EQ(DsCloseDataset(d), 0);
}

}  // namespace
