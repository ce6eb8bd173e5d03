// The files of other programs through the dataset library's exports, as
// the host reads and writes them: dBASE, GAUSS, Stata, SPSS system and
// portable files. Fixtures are made byte by byte from the formats' layout
// tables, by pspp from a committed syntax file, or by our own writer; files
// are read back with pandas and dbfread where the machine has them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/api/dataset_exports.h"
#include "dataset/spss/base30_number.h"
#include "dataset/spss/portable_file.h"
#include "dataset/spss/spss_names.h"

namespace {

namespace fs = std::filesystem;

std::string dataFile(const std::string& name) { return std::string(TAMRIX_TEST_DATA_DIR) + "/" + name; }

// Makes a new folder on each call, so two calls with the same name give two different paths. A
// test that needs a file beside another must build it from parent_path() of the first, as the
// GAUSS description test does. The process number keeps test programs that run at the same time
// apart, and the counter separates calls within one process.
fs::path scratch(const std::string& name) {
  static int counter = 0;
  const fs::path folder =
      fs::temp_directory_path() / ("foreign" + std::to_string(getpid()) + "_" + std::to_string(++counter));
  fs::create_directories(folder);
  return folder / name;
}

// Builds a file image by appending. The adding methods return the object itself, so a layout can
// be written as one chain in file order. It is a plain aggregate, which lets a test wrap a ready
// vector as Bytes{c.bytes} just to save it.
struct Bytes {
  std::vector<uint8_t> b;
  // Takes an int so that letters, counts and codes can be passed alike; the low eight bits are
  // kept, so 0xFF and -1 give the same byte.
  Bytes& u8(int v) {
    b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  // Appends the low n bytes of v, least significant first: le(0x1234, 2) gives 34 12. n may be at
  // most 8, since a shift by 64 bits is undefined.
  Bytes& le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // The mirror of le: be(0x1234, 2) gives 12 34. The index must be signed, as the loop ends when
  // it falls below zero.
  Bytes& be(uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Takes the bit pattern of the double and writes it by shifts, so the byte order in the file
  // depends on the `big` argument and not on the machine that runs the test.
  Bytes& f64(double x, bool big = false) {
    uint64_t u;
    std::memcpy(&u, &x, 8);
    return big ? be(u, 8) : le(u, 8);
  }
  // Writes exactly n bytes: a shorter text is filled with zero bytes, a longer one is cut.
  // text("GDP", 8) gives three letters and five zeros. A field that must be padded with blanks
  // needs them in the string itself.
  Bytes& text(const std::string& s, size_t n) {
    for (size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    return *this;
  }
  Bytes& fill(int c, size_t n) {
    b.insert(b.end(), n, static_cast<uint8_t>(c));
    return *this;
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are handed to
  // the file before a test opens it through the library.
  void save(const fs::path& p) const {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

// A file that does not exist gives an empty vector, so tests that index into the result check its
// size first or compare it whole.
std::vector<uint8_t> fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the pending error and clears it, so that a later check cannot pass on the code left by
// an earlier call. Anything else wanted about the error, such as its message, has to be fetched
// before this is called.
int lastError() {
  const int code = DsGetErrno();
  DsClearError();
  return code;
}

// A table read whole: column names and types, and each cell as text ("." for missing).
struct Table {
  std::vector<std::string> names;
  std::vector<int> types;
  std::vector<std::vector<std::string>> rows;
  // Stays -1 when the dataset could not be opened, which tells that case from a table of zero
  // rows.
  int rowCount = -1;
};

// Fetches one cell of the row last read. The column's type is decoded to a kind, and the kind
// picks the form asked for: kind 2 as a double, kind 3 as a day number with a leading "d", the
// rest as text. Integers, floats and doubles thus come out in one notation, and tests check the
// stored type separately through Table::types.
std::string cellText(Dataset* d, int column, int type) {
  int kind = 0;
  int width = 0;
  DsVarRecord r{};
  r.type = type;
  (void)DsDecodeVarFormat(&kind, &width, &r);
  int result = 0;
  int state = 0;
  if (kind == 2) {
    DsVarRecord want{};
    // Type 20 with width 8 asks for a double whatever number type the column has, so the library's
    // conversion is exercised along with the read.
    want.type = 20;
    want.width = 8;
    double x = 0;
    EXPECT_EQ(DsReadElem(d, &result, column, &want, &x, &state), 0);
    if (state != 0) return ".";
    char text[64];
    // Ten significant digits show 1234.5678 whole and hide the noise of the last binary digits;
    // 1e100 prints as 1e+100, the form the expected rows use.
    std::snprintf(text, sizeof text, "%.10g", x);
    return text;
  }
  if (kind == 3) {
    DsVarRecord want{};
    want.type = 30;
    want.width = 8;
    double x = 0;
    EXPECT_EQ(DsReadElem(d, &result, column, &want, &x, &state), 0);
    if (state != 0) return ".";
    char text[64];
    // Six digits hold the day numbers used here and drop the time of day: 719162.5, noon of
    // 1970-01-01, prints as d719162 because the tie goes to the even digit. Tests that care about
    // the time read the double themselves.
    std::snprintf(text, sizeof text, "d%.6g", x);
    return text;
  }
  DsVarRecord want{};
  want.type = 2;
  want.width = 300;
  // One byte more than the width asked for, and zeroed, so a text of the full 300 bytes still ends
  // in a zero byte.
  char text[301] = {};
  EXPECT_EQ(DsReadElem(d, &result, column, &want, text, &state), 0);
  if (state != 0) return ".";
  // Trailing blanks are dropped, because fixed-width formats pad with them and the expected rows
  // are written without padding.
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Opens a file for reading, opens one of its tables and collects it whole. Kind 0 with the default
// name is the data; kind 1 with a name is a value-label table. As it returns a value, it cannot
// use the ASSERT macros: a failed open is recorded as a test failure and the empty Table goes back
// to the caller.
Table readTable(const std::string& path, int format, const char* table = "<data table>", int kind = 0) {
  Table t;
  Dataset* d = nullptr;
  // The two numbers after the path set the access: 0, 0 reads, 0, 1 opens an existing file for
  // writing, and 3, 1 starts a new file, as the tests below use them.
  if (DsOpenDataset(&d, format, path.c_str(), 0, 0, "", "", "", 0, 0, 0) != 0) {
    ADD_FAILURE() << path << ": " << DsGetErrno();
    return t;
  }
  EXPECT_EQ(DsOpenTable(d, table, kind, 0), 0) << DsGetErrno();
  int columns = 0;
  EXPECT_EQ(DsGetVarCount(d, &columns), 0);
  EXPECT_EQ(DsGetRowCount(d, &t.rowCount), 0);
  for (int c = 0; c < columns; ++c) {
    // The buffer named format hides the parameter of that name inside the loop; the format number
    // is no longer needed once the dataset is open.
    char name[128], label[128], format[128];
    DsVarRecord r{};
    EXPECT_EQ(DsGetVar(d, c, name, 128, label, 128, format, 128, &r), 0);
    t.names.emplace_back(name);
    t.types.push_back(r.type);
  }
  int more = 1;
  // The loop ends at the end of the table and also at a failed read, so a read error shows up in
  // the tests as too few rows.
  while (DsReadRow(d, &more) == 0 && more != 0) {
    std::vector<std::string> row;
    for (int c = 0; c < columns; ++c) row.push_back(cellText(d, c, t.types[static_cast<size_t>(c)]));
    t.rows.push_back(row);
  }
  EXPECT_EQ(DsCloseTable(d), 0);
  EXPECT_EQ(DsCloseDataset(d), 0);
  return t;
}

// Gives 0 for a file that opens, else the library's error code. No table is opened and no row is
// read, so the damage tests that use it demand that a bad file is found out at the open.
int openError(const std::string& path, int format) {
  Dataset* d = nullptr;
  const int failed = DsOpenDataset(&d, format, path.c_str(), 0, 0, "", "", "", 0, 0, 0);
  (void)DsCloseDataset(d);
  return failed != 0 ? lastError() : 0;
}

// Runs a Python program with Debian's python3; empty when it is missing
// or fails (the caller then skips).
std::string python(const std::string& program) {
  const fs::path script = scratch("check.py");
  // The temporary stream closes with the statement, so the script is complete on disk before the
  // interpreter is started on it.
  std::ofstream(script) << program;
  std::string out;
  FILE* p = popen(("/usr/bin/python3 " + script.string() + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  (void)pclose(p);
  return out;
}

bool hasPythonModule(const char* module) {
  return !python(std::string("import ") + module + "\nprint('yes')\n").empty();
}

// ---- writing through the exports -------------------------------------------

struct Column {
  const char* name;
  int type;
  int width;
  // Names the value-label table that belongs to the column; empty when there is none. The table
  // itself is passed to writeFile apart from the columns.
  const char* valueLabels = "";
  // A date column's picture: the finest unit its values carry.
  const char* format = "";
};

using Cell = std::pair<bool, std::string>;  // present, value text (numbers as %g text)

// Hands one value to the library in one of three forms: text, a 32-bit day number, or a double.
// Integer and float columns are given doubles too, which leaves the conversion to the library. The
// last argument of DsWriteElem is 0 for a present value and 9 for a missing one. A failed ASSERT
// leaves this helper and not the test that called it.
void writeElement(Dataset* d, int c, const Column& col, const Cell& cell) {
  int result = 0;
  DsVarRecord given{};
  if (col.type == 1 || col.type == 2) {
    given.type = 2;
    given.width = static_cast<int>(cell.second.size());
    ASSERT_EQ(DsWriteElem(d, &result, c, &given, cell.second.c_str(), cell.first ? 0 : 9), 0);
    return;
  }
  // Type 26 stays a whole day in four bytes and type 30 a date with a fraction in eight; any other
  // type is given as a double. A column of type 7 holding "-300" would thus be offered -300.0 and
  // not a cut byte.
  given.type = col.type == 26 ? 26 : col.type == 30 ? 30 : 20;
  given.width = given.type == 26 ? 4 : 8;
  if (given.type == 26) {
    // Missing cells carry an empty string, on which std::stoi would throw, so the text is parsed
    // just for cells that are present.
    const int32_t day = cell.first ? std::stoi(cell.second) : 0;
    ASSERT_EQ(DsWriteElem(d, &result, c, &given, &day, cell.first ? 0 : 9), 0);
  } else {
    const double x = cell.first ? std::stod(cell.second) : 0;
    ASSERT_EQ(DsWriteElem(d, &result, c, &given, &x, cell.first ? 0 : 9), 0);
  }
}

// One value-label table as a test wants it written. The entries keep the order given here, which
// need not be the order they are read back in: the Stata test writes 2 before 1 and reads 1 before
// 2.
struct LabelTable {
  const char* name;
  std::vector<std::pair<double, std::string>> entries;
};

// Copies a file we wrote into the folder that TAMRIX_KEEP_WRITTEN_FILES
// names, when it names one, for check_written_files.sh to read with other
// programs: a file's name gets a running number, as tests reuse names.
void keepWrittenFile(const std::string& path) {
  const char* folder = std::getenv("TAMRIX_KEEP_WRITTEN_FILES");
  if (folder == nullptr || *folder == '\0') return;
  // Counts over the whole process, not by name: if each103.dta is the first file kept and
  // each104.dta the second, they become each103_01.dta and each104_02.dta.
  static int kept = 0;
  const fs::path from(path);
  char number[16];
  std::snprintf(number, sizeof number, "_%02d", ++kept);
  // The folder must exist already, as copy_file makes none and throws on failure. Files of an
  // earlier run with the same number are replaced.
  fs::copy_file(from, fs::path(folder) / (from.stem().string() + number + from.extension().string()),
                fs::copy_options::overwrite_existing);
}

// Writes a new file of the columns and rows, value-label tables first where
// the format wants them so (`labelsFirst`), else after the data.
void writeFile(const std::string& path, int format, const char* option, const std::vector<Column>& columns,
               const std::vector<std::vector<Cell>>& rows, const std::vector<LabelTable>& labels,
               bool labelsFirst) {
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, format, path.c_str(), 3, 1, option, "", "", 0, 0, 0), 0) << DsGetErrno();
  // Writes each label table as a table of kind 1 with two columns, the value in column 0 and its
  // text in column 1, one row for each entry. An ASSERT that fails in here ends the lambda alone;
  // writeFile then goes on to its next step.
  auto writeLabels = [&] {
    for (const LabelTable& t : labels) {
      ASSERT_EQ(DsOpenTable(d, t.name, 1, 1), 0) << DsGetErrno();
      for (const auto& [value, text] : t.entries) {
        int result = 0;
        DsVarRecord number{};
        number.type = 20;
        number.width = 8;
        ASSERT_EQ(DsWriteElem(d, &result, 0, &number, &value, 0), 0);
        DsVarRecord label{};
        label.type = 2;
        label.width = static_cast<int>(text.size());
        ASSERT_EQ(DsWriteElem(d, &result, 1, &label, text.c_str(), 0), 0);
        ASSERT_EQ(DsWriteRow(d), 0);
      }
      ASSERT_EQ(DsCloseTable(d), 0);
    }
  };
  // Label tables and the data table are opened one after the other, never together: the dBASE test
  // shows that a second open is refused while a table is still open.
  if (labelsFirst) writeLabels();
  ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 1), 0) << DsGetErrno();
  // The header calls have an order: first the number of columns, then each column by index, then
  // the commit, and after that the rows. Rows must have a cell for each column, as row[c] is not
  // checked against the row's length.
  ASSERT_EQ(DsSetVarCount(d, static_cast<int>(columns.size())), 0);
  for (size_t c = 0; c < columns.size(); ++c) {
    DsVarRecord r{};
    r.type = columns[c].type;
    r.width = columns[c].width;
    // Copies the picture into the fixed-size field; snprintf cuts what is too long and still ends
    // the text with a zero byte.
    std::snprintf(r.format, sizeof r.format, "%s", columns[c].format);
    ASSERT_EQ(DsSetVar(d, static_cast<int>(c), columns[c].name, "", columns[c].valueLabels, &r), 0)
        << DsGetErrno();
  }
  ASSERT_EQ(DsCommitHeader(d), 0) << DsGetErrno();
  for (const auto& row : rows) {
    for (size_t c = 0; c < columns.size(); ++c) writeElement(d, static_cast<int>(c), columns[c], row[c]);
    ASSERT_EQ(DsWriteRow(d), 0) << DsGetErrno();
  }
  ASSERT_EQ(DsCloseTable(d), 0);
  if (!labelsFirst) writeLabels();
  ASSERT_EQ(DsCloseDataset(d), 0) << DsGetErrno();
  // The copy is taken after the dataset is closed, since a new file appears under its name at the
  // close; the GAUSS writing test checks that nothing is there earlier.
  keepWrittenFile(path);
}

// ---- dBASE ------------------------------------------------------------------

Bytes dbaseHeader(int version, uint32_t records,
                  const std::vector<std::tuple<std::string, char, int>>& fields, int extra = 0) {
  // Starts at 1 for the deletion flag in front of each record. The six fields of sales.dbf give 1
  // + 6 + 8 + 8 + 1 + 4 + 10 = 38 bytes.
  int recordLength = 1;
  for (const auto& f : fields) recordLength += std::get<2>(f);
  // The fixed part of 32 bytes, 32 for each field, the end mark, and whatever the variant adds
  // after it. Six fields and no extra give 225, the offset of the first record.
  const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1 + extra;
  // The fixed part is the version, the date of the last change (124 is 2024, counted from 1900),
  // the record count, the two lengths and 20 zero bytes, 32 in all. The lengths are two bytes
  // each, so a fixture must stay below 65536 in both.
  Bytes b;
  b.u8(version)
      .u8(124)
      .u8(1)
      .u8(2)
      .le(records, 4)
      .le(static_cast<uint64_t>(headerLength), 2)
      .le(static_cast<uint64_t>(recordLength), 2)
      .fill(0, 20);
  // Each descriptor takes 11 + 1 + 4 + 1 + 1 + 14 = 32 bytes. Numeric fields of letter N are
  // declared with two decimals, the others with none.
  for (const auto& [name, letter, length] : fields)
    b.text(name, 11).u8(letter).fill(0, 4).u8(length).u8(letter == 'N' ? 2 : 0).fill(0, 14);
  b.u8(0x0D).fill(0, static_cast<size_t>(extra));
  return b;
}

// Four records are declared and stored, one of them flagged as deleted, so the row count must be 3
// and not the header's 4. The memo field names a block of a memo file that does not exist beside
// the table, and its cells must read as missing without failing the file.
TEST(DbaseFile, ReadsEveryKindOfFieldAndSkipsDeletedRecords) {
  const fs::path path = scratch("sales.dbf");
  Bytes b = dbaseHeader(3, 4,
                        {{"NAME", 'C', 6},
                         {"AMOUNT", 'N', 8},
                         {"DAY", 'D', 8},
                         {"PAID", 'L', 1},
                         {"COUNT", 'I', 4},
                         {"NOTE", 'M', 10}});
  // Appends one record in the order of the fields. Names may be at most six bytes, since 6 -
  // name.size() is unsigned; amount and day have to be eight characters long, or zero bytes take
  // the place of the blanks.
  auto record = [&](char flag, const std::string& name, const std::string& amount, const std::string& day,
                    char paid, uint32_t count) {
    b.u8(flag)
        .text(name + std::string(6 - name.size(), ' '), 6)
        .text(amount, 8)
        .text(day, 8)
        .u8(paid)
        .le(count, 4)
        .text("         1", 10);
  };
  record(' ', "apple", "   12.50", "20240131", 'T', 7);
  record('*', "gone", "    1.00", "20000101", 'F', 1);
  // Blank number and date fields read as missing. The logical '?' reads as 0 here, though dbfread
  // gives None for it, and 0xFFFFFFFF is -1 as a signed 32-bit count.
  record(' ', "pear", "        ", "        ", '?', 0xFFFFFFFF);
  record(' ', "fig", "   -3.25", "19991231", 'y', 42);
  // The end-of-file mark after the last record; it must not be taken for the start of another one.
  b.u8(0x1A);
  b.save(path);

  const Table t = readTable(path.string(), 120);
  EXPECT_EQ(t.rowCount, 3);
  EXPECT_EQ(t.names, (std::vector<std::string>{"NAME", "AMOUNT", "DAY", "PAID", "COUNT", "NOTE"}));
  EXPECT_EQ(t.types, (std::vector<int>{1, 20, 26, 6, 11, 1}));
  ASSERT_EQ(t.rows.size(), 3u);
  // Day numbers from 0001-01-01: 2024-01-31 is 738915, 1999-12-31 is 730118.
  EXPECT_EQ(t.rows[0], (std::vector<std::string>{"apple", "12.5", "d738915", "1", "7", "."}));
  EXPECT_EQ(t.rows[1], (std::vector<std::string>{"pear", ".", ".", "0", "-1", "."}));
  EXPECT_EQ(t.rows[2], (std::vector<std::string>{"fig", "-3.25", "d730118", "1", "42", "."}));

  if (!hasPythonModule("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
  // dbfread is told to ignore the absent memo file, as it would otherwise refuse the table. Its
  // output is the second opinion on the same bytes: the deleted record is gone there too.
  const std::string out =
      python("import dbfread, sys\nsys.stderr = sys.stdout\nfor r in dbfread.DBF('" + path.string() +
             "', load=True, ignore_missing_memofile=True):\n  print(r['NAME'].strip(), r['AMOUNT'], "
             "r['PAID'], r['COUNT'])\n");
  EXPECT_EQ(out, "apple 12.5 True 7\npear None None -1\nfig -3.25 True 42\n");
}

TEST(DbaseFile, ReadsWhatLibreOfficeWrites) {
  const Table t = readTable(dataFile("libreoffice_sales.dbf"), 120);
  EXPECT_EQ(t.names, (std::vector<std::string>{"NAME", "AMOUNT", "DAY", "PAID"}));
  // PAID is a character column in this file, so its values are the words TRUE and FALSE, where the
  // fixture of the test before has a true logical field of type 6.
  EXPECT_EQ(t.types, (std::vector<int>{1, 20, 26, 1}));
  std::string ours;
  for (const auto& row : t.rows) {
    // The leading "d" of a date is cut off so that the same string can be compared with what the
    // Python program prints further down.
    ours += row[0] + "|" + row[1] + "|" + (row[2] == "." ? "." : row[2].substr(1)) + "|" + row[3] + "\n";
  }
  // Day numbers count from 0001-01-01, one less than Python's ordinals.
  EXPECT_EQ(ours, "apple|12.5|738915|TRUE\npear|0|730118|FALSE\nfig|-3.25|.|TRUE\n");
  if (!hasPythonModule("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
  // Prints the rows in the very form of `ours`. Python counts 0001-01-01 as day 1, so one is taken
  // off toordinal() to match the library's day numbers.
  EXPECT_EQ(python("import dbfread\nfor r in dbfread.DBF('" + dataFile("libreoffice_sales.dbf") +
                   "'):\n  print('%s|%g|%s|%s' % (r['NAME'], r['AMOUNT'], "
                   "r['DAY'].toordinal() - 1 if r['DAY'] else '.', r['PAID']))\n"),
            ours);
}

TEST(DbaseFile, ReadsDbase2AndTheDoubleFieldOfTheVariant) {
  const fs::path old = scratch("old.dbf");
  Bytes b;
  // The older header is eight bytes: version, a two-byte record count, the date, and the record
  // length of 1 + 4 + 3 = 8. Its descriptors take 16 bytes, 11 for the name and 5 for the letter,
  // length and the rest.
  b.u8(2).le(2, 2).u8(1).u8(2).u8(3).le(1 + 4 + 3, 2);
  b.text("CODE", 11).u8('C').u8(4).le(0, 2).u8(0);
  b.text("QTY", 11).u8('N').u8(3).le(0, 2).u8(0);
  b.u8(0x0D);
  // Records start at byte 521 however few fields there are: 8 bytes of header, room for 32
  // descriptors of 16 bytes, and the end mark. With two fields 41 bytes are written so far, so 480
  // zeros follow.
  b.fill(0, 521 - b.b.size());
  // Each record has seven characters here, the flag, four for CODE and two for QTY; text() adds a
  // zero byte as the eighth, so the number has to be read from a field that ends in zero.
  b.text(" AB1 12", 8).text(" CD2 -4", 8);
  b.save(old);
  const Table t = readTable(old.string(), 120);
  EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"AB1", "12"}, {"CD2", "-4"}}));

  const fs::path variant = scratch("fox.dbf");
  // This variant has 263 more header bytes after the end mark, so the header is 32 + 64 + 1 + 263
  // = 360 bytes long. The field letter B is an eight-byte double here, and T is a day and a count
  // of milliseconds, four bytes each.
  Bytes v = dbaseHeader(0x30, 1, {{"PRICE", 'B', 8}, {"WHEN", 'T', 8}}, 263);
  // 2440588 is the Julian day of 1970-01-01 (day 719162); 43200000 ms is noon.
  v.u8(' ').f64(2.75).le(2440588, 4).le(43200000, 4);
  v.save(variant);
  const Table u = readTable(variant.string(), 120);
  EXPECT_EQ(u.types, (std::vector<int>{20, 30}));
  EXPECT_EQ(u.rows, (std::vector<std::vector<std::string>>{{"2.75", "d719162"}}));
}

TEST(DbaseFile, ReadsTheBinaryAndMemoLetters) {
  const fs::path path = scratch("binary.dbf");
  // The letters beyond the plain ones: F is a number as text, Y, 8, 2 and 4 are binary numbers, G
  // points into a memo file, and 0 holds flag bits. The last two become text columns whose cells
  // are missing.
  Bytes b = dbaseHeader(0x31, 1,
                        {{"RATE", 'F', 8},
                         {"CASH", 'Y', 8},
                         {"X", '8', 8},
                         {"S", '2', 2},
                         {"L", '4', 4},
                         {"PIC", 'G', 10},
                         {"NUL", '0', 1}},
                        263);
  // Currency is a 64-bit count of ten-thousandths: 12345678 is 1234.5678.
  b.u8(' ')
      .text("  -1.5e3", 8)
      .le(12345678, 8)
      .f64(-0.125)
      .le(0xFFFE, 2)
      .le(100000, 4)
      .text("         7", 10)
      .u8(0);
  b.save(path);
  const Table t = readTable(path.string(), 120);
  EXPECT_EQ(t.types, (std::vector<int>{20, 20, 20, 9, 11, 1, 1}));
  EXPECT_EQ(
      t.rows,
      (std::vector<std::vector<std::string>>{{"-1500", "1234.5678", "-0.125", "-2", "100000", ".", "."}}));

  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, 120, path.string().c_str(), 0, 0, "", "", "", 0, 0, 0), 0);
  // A row cannot be read before a table is open: 1905. Below, opening a second table while one is
  // open gives 1904. Each code is fetched with lastError(), which leaves no error for the next
  // check.
  int more = 0;
  EXPECT_EQ(DsReadRow(d, &more), 1);
  EXPECT_EQ(lastError(), 1905);
  char name[64], description[64];
  int kind = 0;
  // Tables are counted from 0, and index 0 is the data; index 1 must fail because a dBASE file has
  // no label tables.
  EXPECT_NE(DsGetTableInfo(d, name, 64, description, 64, &kind, 1), 0) << "one table only";
  DsClearError();
  ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 0), 0);
  EXPECT_EQ(DsOpenTable(d, "<data table>", 0, 0), 1);
  EXPECT_EQ(lastError(), 1904);
  // The data table is still open at this point, and closing the dataset must succeed all the same.
  EXPECT_EQ(DsCloseDataset(d), 0);
}

TEST(DbaseFile, DamagedFilesAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int error;
  };
  // A sound file of 70 bytes, a header of 65 and one record of 5, from which the damaged ones are
  // made. Two kinds of damage are told apart: a file that ends too early gives 1515, a record
  // length that contradicts the rest gives 1500.
  Bytes good = dbaseHeader(3, 1, {{"A", 'C', 4}});
  good.text(" abcd", 5);
  std::vector<uint8_t> shortRecord = good.b;
  // The record length lies at offset 10, after the version, the date, the record count and the
  // header length: 1 + 3 + 4 + 2.
  shortRecord[10] = 3;  // a record length below the fields' 5 bytes
  std::vector<uint8_t> hugeRecord = good.b;
  hugeRecord[10] = 0xFF;
  hugeRecord[11] = 0xFF;
  const Case cases[] = {
      {"header_cut_short.dbf", std::vector<uint8_t>(good.b.begin(), good.b.begin() + 20), 1515},
      {"descriptor_cut_short.dbf", std::vector<uint8_t>(good.b.begin(), good.b.begin() + 40), 1515},
      {"record_cut_short.dbf", std::vector<uint8_t>(good.b.begin(), good.b.end() - 2), 1515},
      {"record_shorter_than_fields.dbf", shortRecord, 1500},
      {"record_longer_than_file.dbf", hugeRecord, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = scratch(c.name);
    Bytes{c.bytes}.save(p);
    EXPECT_EQ(openError(p.string(), 120), c.error);
  }
}

// ---- GAUSS ------------------------------------------------------------------

Bytes gaussHeader(bool big, uint32_t kind, uint32_t version, uint32_t type, uint32_t size, uint32_t complex,
                  uint32_t rows, const std::vector<std::pair<std::string, int>>& columns) {
  Bytes b;
  // A signature of 20 bytes comes first, then 17 words of four bytes, so word i lies at 20 + 4i.
  // Tests reach the element type (word 6) at offset 44, the row count (word 15) at 80 and the
  // column count (word 16) at 84.
  const uint8_t sig[20] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,    0,    0xFF, 0xFF,
                           0xFF, 0xFF, 0,    0,    0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  b.b.assign(sig, sig + 20);
  const uint32_t n = static_cast<uint32_t>(columns.size());
  // Word 13 is the offset of the data: 128 bytes of header plus 33 for each column, a name of 32
  // and a type byte, rounded up to a multiple of 8. Three columns need 99 bytes, rounded to 104,
  // so the data start at 232.
  const uint32_t words[] = {
      big ? 1u : 0u, 0, kind, version, 0, 1, type, size, complex, 1, 2, 1, 0, 128 + (33 * n + 7) / 8 * 8, 0,
      rows,          n};
  // The byte order applies to the words, and the caller must pass the same choice to f64 for the
  // data. Names and character elements are plain bytes and the same in both orders.
  for (const uint32_t w : words) big ? b.be(w, 4) : b.le(w, 4);
  b.fill(0, 40);
  for (const auto& c : columns) b.text(c.first, 32);
  for (const auto& c : columns) b.u8(c.second);
  // Fills the names and types up to the rounded size that word 13 promises; without it the data
  // would not lie at their stated offset.
  b.fill(0, (33 * n + 7) / 8 * 8 - 33 * n);
  return b;
}

TEST(GaussDataset, ReadsTheSelfDescribingFileInEitherByteOrder) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    // Type byte 1 makes a number column and 0 a character column, whose eight-byte element holds
    // the text itself, filled with zeros. A NaN element reads as missing.
    Bytes b = gaussHeader(big, 0xABCDEF02u, 1, 1008, 8, 0, 2, {{"GDP", 1}, {"country", 0}, {"rate", 1}});
    b.f64(1.5, big).text("Peru", 8).f64(-2, big);
    b.f64(std::nan(""), big).text("Chile", 8).f64(1e300, big);
    const fs::path p = scratch(big ? "big.dat" : "little.dat");
    b.save(p);
    int id = 0;
    // The ending .dat is shared by more than one format: this file is told as 104, while a .dat
    // with no signature and no description beside it comes out as 113 in the next test.
    EXPECT_EQ(DsFormatFromFilename(&id, p.string().c_str()), 1);
    EXPECT_EQ(id, 104);
    const Table t = readTable(p.string(), 104);
    EXPECT_EQ(t.names, (std::vector<std::string>{"GDP", "country", "rate"}));
    EXPECT_EQ(t.types, (std::vector<int>{20, 1, 20}));
    EXPECT_EQ(t.rows,
              (std::vector<std::vector<std::string>>{{"1.5", "Peru", "-2"}, {".", "Chile", "1e+300"}}));
  }
}

TEST(GaussDataset, ReadsBareDataByTheDescriptionBesideIt) {
  // Variant A and variant B headers, each with a numeric GDP and a
  // character country, over 8-byte elements; the data file has a spare
  // half row that the row count leaves out.
  for (const int variant : {0, 1}) {
    SCOPED_TRACE(variant == 0 ? "variant A" : "variant B");
    const fs::path data = scratch("DATA.DAT");
    // Two rows of 16 bytes and 8 bytes more, so the file's size alone would suggest two and a half
    // rows; the description's count of 2 has to decide.
    Bytes rows;
    rows.f64(3.25).text("Peru", 8).f64(4.5).text("Chile", 8).fill(0, 8);
    rows.save(data);
    Bytes d;
    if (variant == 0)
      d.u8(0xDA).u8(0xDA).fill(0, 4).le(2, 2).le(0, 2).le(0, 2).le(8, 2).fill(0, 8).le(0, 2).fill(0, 104);
    else
      d.u8(0xEE).u8(0xDA).le(8, 2).le(2, 4).le(0, 4).fill(0, 8).le(0, 2).fill(0, 98);
    d.text("GDP", 8).text("country", 8);
    // The description must lie in the data file's folder under the same stem, so the path is taken
    // from the data file; another call of scratch would give another folder. Its ending is in
    // small letters although the data file's is in capitals.
    d.save(data.parent_path() / "DATA.dht");
    int id = 0;
    EXPECT_EQ(DsFormatFromFilename(&id, data.string().c_str()), 1);
    EXPECT_EQ(id, 104);
    const Table t = readTable(data.string(), 104);
    EXPECT_EQ(t.rowCount, 2);
    EXPECT_EQ(t.types, (std::vector<int>{20, 1}));
    EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"3.25", "Peru"}, {"4.5", "Chile"}}));
  }
  const fs::path lone = scratch("lone.dat");
  Bytes{}.fill(1, 16).save(lone);
  int id = 0;
  EXPECT_EQ(DsFormatFromFilename(&id, lone.string().c_str()), 1);
  EXPECT_EQ(id, 113);
}

TEST(GaussDataset, HeadersItCannotReadAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    int error;
  };
  // Declares 1000 rows and holds none. Such counts have to be checked against the file's size
  // before they are used to reserve memory or to find an offset.
  Bytes rowsBeyond = gaussHeader(false, 0xABCDEF02u, 1, 1008, 8, 0, 1000, {{"A", 1}});
  Bytes columnsBeyond = gaussHeader(false, 0xABCDEF02u, 1, 1008, 8, 0, 0, {});
  // Sets three of the four bytes of the column count at offset 84, which makes it 16777215, far
  // more than a file of 128 bytes can describe.
  columnsBeyond.b[84] = 0xFF;
  columnsBeyond.b[85] = 0xFF;
  columnsBeyond.b[86] = 0xFF;
  // The codes separate the reasons: 1500 for a file that is no data set or does not fit its own
  // counts, 1501 for another version, 1502 for elements of a kind that is not read. The last case
  // has no signature and no description beside it.
  const Case cases[] = {
      {"matrix.dat", gaussHeader(false, 0xABCDEF01u, 1, 1008, 8, 0, 0, {}), 1500},
      {"version_two.dat", gaussHeader(false, 0xABCDEF02u, 2, 1008, 8, 0, 0, {}), 1501},
      {"complex.dat", gaussHeader(false, 0xABCDEF02u, 1, 1008, 8, 1, 0, {}), 1502},
      {"odd_element_type.dat", gaussHeader(false, 0xABCDEF02u, 1, 1009, 8, 0, 0, {}), 1502},
      {"rows_beyond_file.dat", rowsBeyond, 1500},
      {"columns_beyond_file.dat", columnsBeyond, 1500},
      {"no_description.dat", Bytes{}.fill(7, 24), 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = scratch(c.name);
    c.bytes.save(p);
    EXPECT_EQ(openError(p.string(), 104), c.error);
  }
}

TEST(GaussDataset, WritesLittleEndianDoublesWithTheMissingPattern) {
  const fs::path p = scratch("written.dat");
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, 104, p.string().c_str(), 3, 1, "", "", "", 0, 0, 0), 0);
  ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 1), 0);
  ASSERT_EQ(DsSetVarCount(d, 2), 0);
  DsVarRecord r{};
  r.type = 9;
  // A name may not start with a digit, nor be longer than the 32 bytes of its field. A refused
  // column leaves the dataset usable: the same index is set again below and succeeds.
  EXPECT_EQ(DsSetVar(d, 0, "1abc", "", "", &r), 1);
  EXPECT_EQ(lastError(), 1908);
  EXPECT_EQ(DsSetVar(d, 0, std::string(33, 'a').c_str(), "", "", &r), 1);
  EXPECT_EQ(lastError(), 1908);
  ASSERT_EQ(DsSetVar(d, 0, "small", "", "", &r), 0);
  r.type = 20;
  ASSERT_EQ(DsSetVar(d, 1, "_big", "", "", &r), 0);
  for (int i = 0; i < 3; ++i) {
    int result = 0;
    DsVarRecord given{};
    given.type = 20;
    const double x = i + 0.5;
    ASSERT_EQ(DsWriteElem(d, &result, 0, &given, &x, 0), 0);
    // The second row's value in this column is marked missing by the state 9; the x passed with it
    // must not reach the file.
    ASSERT_EQ(DsWriteElem(d, &result, 1, &given, &x, i == 1 ? 9 : 0), 0);
    ASSERT_EQ(DsWriteRow(d), 0);
  }
  EXPECT_FALSE(fs::exists(p)) << "nothing is in place before the close";
  // The dataset is closed without closing the table or committing the header first; both have to
  // be finished by this call.
  ASSERT_EQ(DsCloseDataset(d), 0);
  const std::vector<uint8_t> bytes = fileBytes(p);
  // 128 bytes of header, 72 for two columns (66 rounded up to a multiple of 8) and three rows of
  // two doubles make 248.
  ASSERT_EQ(bytes.size(), 128u + 72u + 3 * 16u);
  EXPECT_EQ(bytes[44], 0xF0);  // element type 1008
  EXPECT_EQ(bytes[45], 0x03);
  EXPECT_EQ(bytes[80], 3);  // rows
  // The second column of the second row: 00 00 00 00 FF FF FF 7F.
  const uint8_t missing[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  // The data start at 200; one row of 16 bytes and one element of 8 lead to offset 224. As a
  // little-endian double the pattern is a NaN, which is why it reads as missing.
  EXPECT_EQ(std::memcmp(&bytes[200 + 16 + 8], missing, 8), 0);
  const Table t = readTable(p.string(), 104);
  // The 16-bit column is held as a double, the file's element type.
  EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"0.5", "0.5"}, {"1.5", "."}, {"2.5", "2.5"}}));

  // Opened again for writing, the file keeps its columns; a row written after
  // the last one read raises the count that the header is given at the close.
  ASSERT_EQ(DsOpenDataset(&d, 104, p.string().c_str(), 0, 1, "", "", "", 0, 0, 0), 0);
  ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 1), 0);
  int more = 1;
  // Reading the three rows moves the position behind the last one. The write below therefore adds
  // a fourth row; without these reads it would start at the first, as the Stata test of a file
  // written into again shows.
  for (int row = 0; row < 3; ++row) ASSERT_EQ(DsReadRow(d, &more), 0);
  for (int c = 0; c < 2; ++c) {
    int result = 0;
    DsVarRecord given{};
    given.type = 20;
    const double x = -4;
    ASSERT_EQ(DsWriteElem(d, &result, c, &given, &x, 0), 0);
  }
  ASSERT_EQ(DsWriteRow(d), 0);
  ASSERT_EQ(DsCloseDataset(d), 0);
  EXPECT_EQ(fileBytes(p)[80], 4);
  EXPECT_EQ(
      readTable(p.string(), 104).rows,
      (std::vector<std::vector<std::string>>{{"0.5", "0.5"}, {"1.5", "."}, {"2.5", "2.5"}, {"-4", "-4"}}));
}

// ---- Stata ------------------------------------------------------------------

const std::vector<Column> kStataColumns = {{"b", 7, 1, "yesno"}, {"i", 9, 2}, {"l", 11, 4},  {"f", 19, 4},
                                           {"d", 20, 8},         {"s", 2, 5}, {"day", 26, 4}};
// One row of values that need their types (-300 is too small for a byte, 70000 too large for 16
// bits, 1e100 for a float), one with each cell missing, and one more of ordinary values. Day
// 715509 is 1960-01-01, from which Stata counts, so that date is a stored zero and must not be
// mistaken for missing.
const std::vector<std::vector<Cell>> kStataRows = {
    {{true, "1"},
     {true, "-300"},
     {true, "70000"},
     {true, "0.5"},
     {true, "1e100"},
     {true, "abc"},
     {true, "730119"}},
    {{false, ""}, {false, ""}, {false, ""}, {false, ""}, {false, ""}, {false, ""}, {false, ""}},
    {{true, "2"},
     {true, "32000"},
     {true, "-5"},
     {true, "-1.25"},
     {true, "-3.5"},
     {true, "hello"},
     {true, "715509"}},
};
const std::vector<std::vector<std::string>> kStataExpected = {
    {"1", "-300", "70000", "0.5", "1e+100", "abc", "d730119"},
    {".", ".", ".", ".", ".", ".", "."},
    {"2", "32000", "-5", "-1.25", "-3.5", "hello", "d715509"},
};

// Writes the same table in each version the options can name, checks the bytes that differ between
// versions, reads it back, and leaves pandas to read the versions it knows. The options also show
// that case, blanks around them and the ending /SE do not matter, and that an empty option means
// version 110.
TEST(StataFile, EachVersionIsWrittenAndReadBack) {
  struct Case {
    const char* option;
    int version;
  };
  const Case cases[] = {{"V2", 103},      {"v3", 104}, {"V5", 105},    {"V6", 108},  {"", 110},
                        {" v7/se ", 111}, {"V8", 113}, {"V9/SE", 113}, {"V10", 114}, {"v11", 114}};
  const bool pandas = hasPythonModule("pandas");
  // The files pandas reads, by version, read by one run of it at the end.
  std::string pandasFiles;
  std::string pandasExpected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const fs::path p = scratch("each" + std::to_string(c.version) + ".dta");
    // The labels are given as 2 before 1 and are expected in order of value when read back.
    writeFile(p.string(), 100, c.option, kStataColumns, kStataRows, {{"yesno", {{2, "no"}, {1, "yes"}}}},
              false);
    const std::vector<uint8_t> bytes = fileBytes(p);
    ASSERT_GT(bytes.size(), 4u);
    // The first byte is the version and the second the byte order, where 2 stands for least
    // significant byte first.
    EXPECT_EQ(bytes[0], c.version);
    EXPECT_EQ(bytes[1], 2);
    // The type list: letters (text 127 + n) up to version 110, 251 to 255
    // (text n) from 111 on.
    const size_t types = 10 + (c.version <= 107 ? 32 : 81) + (c.version >= 105 ? 18 : 0);
    ASSERT_GT(bytes.size(), types + 7);
    // The text of width 5 is 132 in the older code, 127 + 5, and plain 5 in the newer. The day
    // column is stored as a double, so it has the same code as column d and is read back as type
    // 30 and not 26.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + types, bytes.begin() + types + 7),
              c.version <= 110 ? (std::vector<uint8_t>{'b', 'i', 'l', 'f', 'd', 132, 'd'})
                               : (std::vector<uint8_t>{251, 252, 253, 254, 255, 5, 255}));
    const Table t = readTable(p.string(), 100);
    EXPECT_EQ(t.rowCount, 3);
    EXPECT_EQ(t.types, (std::vector<int>{7, 9, 11, 19, 20, 2, 30}));
    EXPECT_EQ(t.rows, kStataExpected);
    const Table labels = readTable(p.string(), 100, "yesno", 1);
    EXPECT_EQ(labels.rows, (std::vector<std::vector<std::string>>{{"1", "yes"}, {"2", "no"}}));
    // This pandas reads versions 105, 108 and from 111 on.
    if (!pandas || c.version < 105 || c.version == 110) continue;
    // Adds a Python tuple to the list that the single run goes through. The expected text grows in
    // step with it, and the closing == line with the version shows which file a difference belongs
    // to.
    pandasFiles += "(" + std::to_string(c.version) + ", '" + p.string() + "'), ";
    pandasExpected +=
        "1|-300|70000|0.5|1e+100|abc|2000-01-01 00:00:00\n.|.|.|.|.|.|.\n"
        "2|32000|-5|-1.25|-3.5|hello|1960-01-01 00:00:00\n[(1, 'yes'), (2, 'no')]\n== " +
        std::to_string(c.version) + "\n";
  }
  if (pandasFiles.empty()) return;
  // Missing numbers, dates and empty texts all print as a dot here. Label tables are asked of
  // pandas from version 111 on; below that the program prints the expected pair itself, so the
  // older versions' labels are checked by our own reader alone.
  const std::string out = python("import pandas\nfor version, path in [" + pandasFiles +
                                 "]:\n  r = pandas.io.stata.StataReader(path, convert_categoricals=False)\n"
                                 "  df = r.read()\n  for row in df.itertuples(index=False):\n"
                                 "    print('|'.join('.' if pandas.isna(v) or v == '' else ('%g' % v if "
                                 "isinstance(v, float) else str(v)) for v in row))\n"
                                 "  print(sorted(r.value_labels()['yesno'].items()) if r.format_version >= "
                                 "111 else [(1, 'yes'), (2, 'no')])\n"
                                 "  print('==', version)\n");
  EXPECT_EQ(out, pandasExpected);
}

// A column of date-times is written as milliseconds since 1960 (%tc) where
// the version has that type (114), else as days whose fraction holds the
// time; a version the library does not write is refused, not written as
// another.
TEST(StataFile, DateTimesByTheVersionAndVersionsNotWritten) {
  const double stamp = 737483 + 49556.5 / 86400;  // 2020-02-29 13:45:56.5
  for (const auto& [option, format] : {std::pair{"V10", "%tc"}, std::pair{"V8", "%d"}}) {
    SCOPED_TRACE(option);
    const fs::path p = scratch(std::string("stamps") + option + ".dta");
    // The fraction .5735706019 is 49556.5 seconds of 86400, that is 13:45:56.5. The picture with
    // milliseconds tells the library how fine the values are.
    writeFile(p.string(), 100, option, {{"stamp", 30, 8, "", "YYYY-MM-DD HH:MI:SS.SSS"}},
              {{{true, "737483.5735706019"}}}, {}, false);
    const std::vector<uint8_t> bytes = fileBytes(p);
    const std::string text(bytes.begin(), bytes.end());
    // The zero byte after %d makes sure that the whole format is matched and not the start of a
    // longer one.
    EXPECT_NE(text.find(std::string(format) + (std::strcmp(format, "%d") == 0 ? std::string(1, '\0') : "")),
              std::string::npos);
    Dataset* d = nullptr;
    ASSERT_EQ(DsOpenDataset(&d, 100, p.string().c_str(), 0, 0, "", "", "", 0, 0, 0), 0);
    ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 0), 0);
    int more = 0;
    ASSERT_EQ(DsReadRow(d, &more), 0);
    DsVarRecord want{};
    want.type = 30;
    want.width = 8;
    double x = 0;
    int result = 0;
    int state = 0;
    ASSERT_EQ(DsReadElem(d, &result, 0, &want, &x, &state), 0);
    // One millisecond is about 1.2e-8 of a day. A double near 737483 steps by about 1.2e-10, some
    // ten microseconds, so the tolerance can be met by a day with a fraction too.
    EXPECT_NEAR(x, stamp, 1e-3 / 86400) << "to the millisecond";
    (void)DsCloseTable(d);
    (void)DsCloseDataset(d);
  }
  // The last of these is a version that is written, but without its V, and must be refused just
  // the same and not be guessed at.
  for (const char* option : {"V12", "V13", "11"}) {
    SCOPED_TRACE(option);
    Dataset* d = nullptr;
    EXPECT_NE(DsOpenDataset(&d, 100, scratch("refused.dta").string().c_str(), 3, 1, option, "", "", 0, 0, 0),
              0);
    char message[256] = {};
    int length = 0;
    (void)DsGetErrMsg(message, sizeof message, &length);
    // The message has to be fetched first, because lastError() below clears the error.
    EXPECT_NE(std::string(message).find("(V2 to V11 are written)"), std::string::npos) << message;
    EXPECT_EQ(lastError(), 1920);
    (void)DsCloseDataset(d);
  }
}

TEST(StataFile, ReadsBigEndianOldFilesAndRefusesOthers) {
  // A version 104 file, most significant byte first: an int and a double.
  Bytes b;
  // The oldest layout read here has no time after the label and no expansion fields. The counts
  // are two and four bytes, and the second byte is 1 for most significant byte first.
  b.u8(104).u8(1).u8(1).u8(0).be(2, 2).be(2, 4).text("old data", 32);
  // The sort list has one entry more than there are variables, a zero that ends it; with two
  // variables that makes three entries.
  b.u8('i').u8('d').text("n", 9).text("x", 9).be(2, 2).be(0, 2).be(0, 2);
  b.text("%8.0g", 7).text("%10.0g", 7).text("", 9).text("", 9).text("count", 32).text("", 32);
  // The second row holds the missing values of this version, 32767 for the 16-bit integer and 2 to
  // the 1023rd for the double. Read in the wrong byte order neither would be recognised.
  b.be(7, 2).f64(0.25, true).be(32767, 2).f64(std::ldexp(1.0, 1023), true);
  const fs::path p = scratch("old.dta");
  b.save(p);
  const Table t = readTable(p.string(), 100);
  EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"7", "0.25"}, {".", "."}}));

  struct Case {
    const char* name;
    Bytes bytes;
    int error;
  };
  Bytes manyVariables;
  // Declares 30000 variables and ends after the 109 bytes of the fixed header, so the file is over
  // before the first type.
  manyVariables.u8(114).u8(2).u8(1).u8(0).le(30000, 2).le(0, 4).text("", 81).text("", 18);
  Bytes manyRows;
  // A complete dictionary for one double variable, closed by an empty expansion field, that
  // promises a million rows and stores none.
  manyRows.u8(114)
      .u8(2)
      .u8(1)
      .u8(0)
      .le(1, 2)
      .le(1000000, 4)
      .text("", 81)
      .text("", 18)
      .u8(255)
      .text("x", 33)
      .le(0, 2)
      .le(0, 2)
      .text("%9.0g", 49)
      .text("", 33)
      .text("", 81)
      .u8(0)
      .le(0, 4);
  Bytes longExpansion = manyRows;
  // Cuts off the five bytes of the empty expansion field and puts one in their place that claims a
  // length of 2147483647. Adding such a length to a position in 32 bits would overflow.
  longExpansion.b.resize(longExpansion.b.size() - 5);
  longExpansion.u8(1).le(0x7FFFFFFF, 4);
  const Case cases[] = {
      // The tagged formats of Stata 13 on: refused naming the formats read.
      {"version_117.dta", Bytes{}.text("<stata_dta><header>", 19), 1920},
      // A header, data or expansion field that runs past the end: the file
      // was cut short (1515 "ends unexpectedly").
      {"variables_beyond_file.dta", manyVariables, 1515},
      {"rows_beyond_file.dta", manyRows, 1515},
      {"expansion_beyond_file.dta", longExpansion, 1515},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path q = scratch(c.name);
    c.bytes.save(q);
    EXPECT_EQ(openError(q.string(), 100), c.error);
  }
}

TEST(StataFile, AFileWrittenIntoAgainKeepsItsLayoutAndLabels) {
  const fs::path p = scratch("again.dta");
  // The file starts with a single row and a label table with the single entry 1, so that both what
  // is replaced and what is kept can be seen afterwards.
  writeFile(p.string(), 100, "V10", kStataColumns, {kStataRows[0]}, {{"yesno", {{1, "yes"}}}}, false);
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, 100, p.string().c_str(), 0, 1, "", "", "", 0, 0, 0), 0);
  ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 1), 0);
  EXPECT_EQ(DsSetVarCount(d, 3), 1) << "the variables of a written file are its layout";
  EXPECT_EQ(lastError(), 1907);
  // No row is read first, so writing starts at the first row and the old one is replaced: the file
  // has three rows at the end and not four.
  for (const auto& row : kStataRows) {
    for (size_t c = 0; c < kStataColumns.size(); ++c)
      writeElement(d, static_cast<int>(c), kStataColumns[c], row[c]);
    ASSERT_EQ(DsWriteRow(d), 0);
  }
  ASSERT_EQ(DsCloseTable(d), 0);
  ASSERT_EQ(DsCloseDataset(d), 0);
  const Table t = readTable(p.string(), 100);
  EXPECT_EQ(t.rows, kStataExpected);
  // The label table was not written again and still has its one entry, so it was carried over from
  // the old file. It is found as YESNO too, as table names are matched without regard to case.
  const Table labels = readTable(p.string(), 100, "YESNO", 1);
  EXPECT_EQ(labels.rows, (std::vector<std::vector<std::string>>{{"1", "yes"}}));
  if (!hasPythonModule("pandas")) GTEST_SKIP() << "python3-pandas is not installed";
  EXPECT_EQ(python("import pandas\nprint(len(pandas.read_stata('" + p.string() + "')))\n"), "3\n");
}

TEST(StataFile, ReadsWhatPandasWrites) {
  if (!hasPythonModule("pandas")) GTEST_SKIP() << "python3-pandas is not installed";
  const fs::path p = scratch("pandas.dta");
  const std::string out = python(
      "import pandas, datetime\n"
      "df = pandas.DataFrame({'code': pandas.Series([1, 2, 1], dtype='int8'),\n"
      "  'x': [1.5, float('nan'), -2.0], 'name': ['ab', 'c', 'def'],\n"
      "  'when': [datetime.datetime(2000, 1, 1), datetime.datetime(1960, 1, 2), datetime.datetime(1999, 12, "
      "31)]})\n"
      "df.to_stata('" +
      p.string() +
      "', write_index=False, convert_dates={'when': 'td'},\n"
      "  value_labels={'code': {1: 'one', 2: 'two'}})\nprint('ok')\n");
  if (out.empty()) GTEST_SKIP() << "this pandas cannot write value labels";
  const Table t = readTable(p.string(), 100);
  EXPECT_EQ(t.names, (std::vector<std::string>{"code", "x", "name", "when"}));
  EXPECT_EQ(t.rows,
            (std::vector<std::vector<std::string>>{
                {"1", "1.5", "ab", "d730119"}, {"2", ".", "c", "d715510"}, {"1", "-2", "def", "d730118"}}));
  const Table labels = readTable(p.string(), 100, "code", 1);
  EXPECT_EQ(labels.rows, (std::vector<std::vector<std::string>>{{"1", "one"}, {"2", "two"}}));
}

// A file of one variable "v" in the given version, least significant byte
// first: its type byte, the data records as given, and a sort list of
// 1-based entries (none when empty).
Bytes stataFile(int version, int type, int rows, const Bytes& data, int variables = 1,
                const std::vector<int>& sort = {}) {
  // The field widths grow with the version: names from 9 to 33 bytes, formats from 7 over 12 to
  // 49, labels from 32 to 81. Each includes the zero byte that ends the text, which text()
  // provides by filling.
  const size_t names = version <= 108 ? 9 : 33;
  const size_t formats = version <= 104 ? 7 : version <= 113 ? 12 : 49;
  const size_t labels = version <= 107 ? 32 : 81;
  Bytes b;
  b.u8(version)
      .u8(2)
      .u8(1)
      .u8(0)
      .le(static_cast<uint64_t>(variables), 2)
      .le(static_cast<uint64_t>(rows), 4)
      .text("", labels);
  if (version >= 105) b.text("01 Jan 2024 10:00", 18);
  for (int i = 0; i < variables; ++i) b.u8(type);
  for (int i = 0; i < variables; ++i) b.text(i == 0 ? "v" : "w", names);
  // Writes one entry more than there are variables. Entries beyond the given list are zero, so {2,
  // 1} for two variables becomes 2, 1, 0 and an empty list becomes zeros throughout.
  for (int i = 0; i <= variables; ++i)
    b.le(static_cast<uint64_t>(i < static_cast<int>(sort.size()) ? sort[static_cast<size_t>(i)] : 0), 2);
  for (int i = 0; i < variables; ++i) b.text("%9.0g", formats);
  for (int i = 0; i < variables; ++i) b.text("", names);
  for (int i = 0; i < variables; ++i) b.text("", labels);
  // The empty field that ends the expansion fields: a type byte of 0 and a length, four bytes wide
  // from version 110 on and two before. Versions below 105 have none.
  if (version >= 105) b.u8(0).le(0, version >= 110 ? 4 : 2);
  b.b.insert(b.b.end(), data.b.begin(), data.b.end());
  return b;
}

TEST(StataFile, MissingValuesFollowTheVersion) {
  // The largest values that are not missing: bytes 126 and 100, ints 32766
  // and 32740, longs 2147483646 and 2147483620 up to version 112 and from
  // 113 on; doubles from 2^1023 (above it too from 113 on), floats from 2^127.
  const double big = std::ldexp(1.5, 1023);
  struct Case {
    int version;
    int type;
    Bytes value;
    const char* read;
  };
  // The type must be in the code of its version: letters up to 110, 251 to 255 from 111 on.
  // Several values appear on both sides of the change: 101 is a number in version 110 and missing
  // in 113, and so is 1.5 times 2 to the 1023rd.
  const Case cases[] = {
      {110, 'b', Bytes{}.u8(101), "101"},
      {110, 'b', Bytes{}.u8(127), "."},
      {113, 251, Bytes{}.u8(100), "100"},
      {113, 251, Bytes{}.u8(101), "."},
      {108, 'i', Bytes{}.le(32766, 2), "32766"},
      {114, 252, Bytes{}.le(32741, 2), "."},
      {108, 'l', Bytes{}.le(2147483646, 4), "2147483646"},
      {113, 253, Bytes{}.le(2147483621, 4), "."},
      {113, 253, Bytes{}.le(2147483620, 4), "2147483620"},
      {110, 'd', Bytes{}.f64(std::ldexp(1.0, 1023)), "."},
      {110, 'd', Bytes{}.f64(big), "1.348269851e+308"},
      {113, 255, Bytes{}.f64(big), "."},
      {111, 254, Bytes{}.le(0x7F000000, 4), "."},             // the float 2^127
      {105, 'f', Bytes{}.le(0x7E800000, 4), "8.507059e+37"},  // 2^126, to a float's precision
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + c.read);
    const fs::path p = scratch("missing.dta");
    stataFile(c.version, c.type, 1, c.value).save(p);
    EXPECT_EQ(readTable(p.string(), 100).rows, (std::vector<std::vector<std::string>>{{c.read}}));
  }
}

// The library is given the smallest and largest value as whole numbers with a power of ten, and
// whether some are missing, and has to choose the smallest type that cannot be read as missing in
// that version.
TEST(StataFile, TheIntegerTypeFitsTheVersionsRange) {
  struct Case {
    const char* option;
    bool hasMissing;
    int least;
    int greatest;
    int exponent;
    int type;
  };
  // The cases sit on the borders: 100 is the largest byte in V8, so 101 takes 16 bits, while V7
  // still has 126 as a byte. -13 with exponent 1 is -130, below a byte's -128. 214748364 with
  // exponent 1 is 2147483640, past the 32-bit limit of 2147483620, and becomes a double. An
  // exponent of 9 gives a double even for the value 1.
  const Case cases[] = {
      {"V8", false, -128, 100, 0, 7},      {"V8", false, -5, 101, 0, 9},
      {"V7", false, 0, 126, 0, 7},         {"V8", true, -128, 5, 0, 9},
      {"V8", false, 0, 32740, 0, 9},       {"V8", false, 0, 32741, 0, 11},
      {"V7", false, -32768, 32766, 0, 9},  {"V8", false, -13, 10, 1, 9},
      {"V8", false, 0, 2147483620, 0, 11}, {"V8", false, 0, 2147483621, 0, 20},
      {"V8", false, 0, 214748364, 1, 20},  {"V8", false, 0, 1, 9, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.least) + ".." + std::to_string(c.greatest) +
                 "e" + std::to_string(c.exponent));
    const fs::path p = scratch("types.dta");
    Dataset* d = nullptr;
    ASSERT_EQ(DsOpenDataset(&d, 100, p.string().c_str(), 3, 1, c.option, "", "", 0, 0, 0), 0);
    DsVarRecord r{};
    EXPECT_EQ(DsSelectNumberFormat(d, c.hasMissing, c.least, c.greatest, c.exponent, &r), 0);
    EXPECT_EQ(r.type, c.type);
    (void)DsCloseDataset(d);
    // The dataset was closed without ever getting a data table; whatever error that leaves must
    // not reach the next case.
    DsClearError();
  }
}

TEST(StataFile, NamesAndTypesAreCheckedByTheVersion) {
  struct Case {
    const char* option;
    const char* name;
    int type;
    int width;
    int error;
  };
  // Version 108 has names of up to 8 characters, later ones longer names. Words that Stata keeps
  // for itself, such as _N and if, are refused, while _n2 is merely similar to one. Type 3 has no
  // counterpart in the file and gets 1909, apart from the 1908 of a bad name.
  const Case cases[] = {
      {"V6", "abcdefghi", 20, 8, 1908}, {"V7", "abcdefghi", 20, 8, 0}, {"V8", "_N", 20, 8, 1908},
      {"V8", "if", 20, 8, 1908},        {"V8", "_n2", 20, 8, 0},       {"V8", "1abc", 20, 8, 1908},
      {"V8", "money", 3, 8, 1909},      {"V7", "note", 2, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.name);
    const fs::path p = scratch("names.dta");
    Dataset* d = nullptr;
    ASSERT_EQ(DsOpenDataset(&d, 100, p.string().c_str(), 3, 1, c.option, "", "", 0, 0, 0), 0);
    ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 1), 0);
    ASSERT_EQ(DsSetVarCount(d, 1), 0);
    DsVarRecord r{};
    r.type = c.type;
    r.width = c.width;
    EXPECT_EQ(DsSetVar(d, 0, c.name, "", "", &r), c.error == 0 ? 0 : 1);
    EXPECT_EQ(lastError(), c.error);
    if (c.error != 0) {
      (void)DsCloseDataset(d);
      DsClearError();
      continue;
    }
    // No row is written and the header is not committed by the test; closing must still give a
    // valid file with one variable and no rows.
    ASSERT_EQ(DsCloseTable(d), 0);
    ASSERT_EQ(DsCloseDataset(d), 0);
    // Text up to version 110 is at most 80 bytes wide: type byte 127 + 80.
    if (c.type == 2) {
      // The first type byte lies after 10 bytes of counts, 81 of label and 18 of time. The column
      // was declared 100 wide and must come out as 207, that is 127 + 80.
      EXPECT_EQ(fileBytes(p)[10 + 81 + 18], 207);
    }
  }
}

TEST(StataFile, AValueTheFileWouldReadAsMissingIsRefusedWithItsRow) {
  const fs::path p = scratch("refused.dta");
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, 100, p.string().c_str(), 3, 1, "V8", "", "", 0, 0, 0), 0);
  ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 1), 0);
  ASSERT_EQ(DsSetVarCount(d, 2), 0);
  DsVarRecord r{};
  r.type = 20;
  r.width = 8;
  ASSERT_EQ(DsSetVar(d, 0, "d", "", "", &r), 0);
  r.type = 7;
  r.width = 1;
  ASSERT_EQ(DsSetVar(d, 1, "b", "", "", &r), 0);
  const std::vector<Column> columns = {{"d", 20, 8}, {"b", 7, 1}};
  // The second row has 101 in a byte column of version 113, where the largest value is 100 and 101
  // would be read back as missing.
  const std::vector<std::vector<Cell>> rows = {
      {{true, "1.5"}, {true, "5"}}, {{true, "2.5"}, {true, "101"}}, {{true, "3.5"}, {true, "-7"}}};
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t c = 0; c < columns.size(); ++c) writeElement(d, static_cast<int>(c), columns[c], rows[i][c]);
    // The element itself is accepted and the refusal comes when the row is written. The row is
    // then dropped whole, its good 2.5 included, and the next row takes its place, so the file
    // ends up with two rows.
    if (i == 1) {
      EXPECT_EQ(DsWriteRow(d), 1);
      EXPECT_EQ(lastError(), 1514);
    } else {
      EXPECT_EQ(DsWriteRow(d), 0);
    }
  }
  ASSERT_EQ(DsCloseTable(d), 0);
  ASSERT_EQ(DsCloseDataset(d), 0);
  const Table t = readTable(p.string(), 100);
  EXPECT_EQ(t.rowCount, 2);
  EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"1.5", "5"}, {"3.5", "-7"}}));
}

TEST(StataFile, ARewrittenFileKeepsItsSortList) {
  // Two int variables, sorted by the second and then the first.
  const fs::path p = scratch("sorted.dta");
  stataFile(114, 252, 1, Bytes{}.le(1, 2).le(2, 2), 2, {2, 1}).save(p);
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, 100, p.string().c_str(), 0, 1, "", "", "", 0, 0, 0), 0);
  ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 1), 0);
  const Column column{"v", 9, 2};
  // The first cell is set twice before the row is written; the later value must win, so the row
  // reads 4 and not 3.
  for (const char* x : {"3", "4"}) writeElement(d, 0, column, {true, x});
  writeElement(d, 1, column, {true, "5"});
  ASSERT_EQ(DsWriteRow(d), 0);
  ASSERT_EQ(DsCloseTable(d), 0);
  ASSERT_EQ(DsCloseDataset(d), 0);
  const std::vector<uint8_t> bytes = fileBytes(p);
  // The offset after the fixed header of 109 bytes, two type bytes and two names of 33: 177. The
  // list is then 2, 1 and the closing 0 as 16-bit numbers.
  const size_t sortList = 4 + 2 + 4 + 81 + 18 + 2 + 2 * 33;
  ASSERT_GT(bytes.size(), sortList + 6);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + sortList, bytes.begin() + sortList + 6),
            (std::vector<uint8_t>{2, 0, 1, 0, 0, 0}));
  EXPECT_EQ(readTable(p.string(), 100).rows, (std::vector<std::vector<std::string>>{{"4", "5"}}));
}

// ---- SPSS portable files ------------------------------------------------------

TEST(PortableFile, Base30NumbersMatchTheReferenceTable) {
  std::ifstream in(dataFile("base30_numbers.tsv"));
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Each line holds, with tabs between, the bits of the double in hexadecimal, a readable value,
    // the text with ten digits, the text with twelve, and whether the ten digits are close enough.
    std::istringstream fields(line);
    std::string bits, value, text, twelve, withinQuarter;
    std::getline(fields, bits, '\t');
    std::getline(fields, value, '\t');
    std::getline(fields, text, '\t');
    std::getline(fields, twelve, '\t');
    std::getline(fields, withinQuarter, '\t');
    SCOPED_TRACE(value);
    // The double is rebuilt from its bits, so the test does not depend on how a decimal text would
    // be rounded.
    const uint64_t u = std::stoull(bits, nullptr, 16);
    double x = 0;
    std::memcpy(&x, &u, 8);
    char out[32];
    int32_t n = tamrix::dataset::formatBase30Number(out, x, 10);
    // The formatter returns the length, and the string is built from that length instead of
    // relying on a closing zero byte. The parser returns how many characters it used, which must
    // be the whole text.
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), text);
    double back = 0;
    EXPECT_EQ(tamrix::dataset::parseBase30Number(text.c_str(), static_cast<int32_t>(text.size()), &back),
              static_cast<int32_t>(text.size()));
    // The writer takes the ten digits only where their exact value is
    // within a quarter unit of the double, which the table works out with
    // exact fractions; a value of the other sign never is.
    EXPECT_EQ(tamrix::dataset::base30TextRoundsTo(text.c_str(), static_cast<int32_t>(text.size()), x),
              withinQuarter == "1");
    if (x != 0) {
      // Turns the sign of the text around. Zero is left out, as it has no other sign to be wrong
      // about.
      const std::string negated = text[0] == '-' ? text.substr(1) : "-" + text;
      EXPECT_FALSE(
          tamrix::dataset::base30TextRoundsTo(negated.c_str(), static_cast<int32_t>(negated.size()), x));
    }
    // Ten digits round the largest double up, past the range.
    if (std::fabs(x) < 1e308) {
      EXPECT_NEAR(back, x, std::fabs(x) * 1e-14);
    }
    // Twelve digits, as files are written: the very double comes back.
    n = tamrix::dataset::formatBase30Number(out, x, 12);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), twelve);
    (void)tamrix::dataset::parseBase30Number(twelve.c_str(), static_cast<int32_t>(twelve.size()), &back);
    EXPECT_EQ(back, x);
    ++checked;
  }
  // If the table were not found, the loop would not run and nothing would be compared; this check
  // makes that a failure.
  EXPECT_GT(checked, 30);
}

TEST(PortableFile, ReadsWhatPsppWrites) {
  const Table t = readTable(dataFile("spss_reference.por"), 102);
  EXPECT_EQ(t.rowCount, 3);
  EXPECT_EQ(t.names, (std::vector<std::string>{"X", "NAME", "BORN", "GRADE"}));
  // The name is of type 2 in the portable file, while the system file made from the same data
  // gives type 1; dates come as whole days in both.
  EXPECT_EQ(t.types, (std::vector<int>{20, 2, 26, 20}));
  // pspp-convert: 1.5,abc,01/01/2000,1 / -2.25,de,03/15/1999,2 / ,xyz,12/31/1969,1.
  EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"1.5", "abc", "d730119", "1"},
                                                           {"-2.25", "de", "d729827", "2"},
                                                           {".", "xyz", "d719161", "1"}}));
  const Table grades = readTable(dataFile("spss_reference.por"), 102, "label02", 1);
  EXPECT_EQ(grades.rows, (std::vector<std::vector<std::string>>{{"1", "low"}, {"2", "high"}}));
}

TEST(PortableFile, WritesAFileThatReadsBack) {
  const fs::path p = scratch("written.por");
  // Day 577734 is 1582-10-14, from which SPSS counts its dates, so the first row tests a stored
  // zero. The bar in the second name has to survive the file's own character table. Label tables
  // go first here.
  writeFile(p.string(), 102, "", {{"x", 20, 8, "lab"}, {"name", 2, 8}, {"born", 26, 4}},
            {{{true, "31.5"}, {true, "abc"}, {true, "577734"}},
             {{false, ""}, {true, "with|bar"}, {true, "730119"}}},
            {{"lab", {{31.5, "thirty-one and a half"}}}}, true);
  const std::vector<uint8_t> bytes = fileBytes(p);
  const std::string text(bytes.begin(), bytes.end());
  // The searches look for pieces of the raw file, which has a line end after each 80 characters.
  // Changed columns or names may push a piece across a line end, where it would no longer be
  // found.
  EXPECT_NE(text.find("SPSSPORTA"), std::string::npos);
  EXPECT_NE(text.find("70/1/x5/I/6/5/I/6/"), std::string::npos) << "x: width 0, format 5 18 6";
  EXPECT_NE(text.find("11.F/"), std::string::npos);
  EXPECT_NE(text.find("70/4/bornK/F/0/K/F/0/"), std::string::npos) << "born: the date format 20 15 0";
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  const Table t = readTable(p.string(), 102);
  EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"31.5", "abc", "d577734"},
                                                           {".", "with|bar", "d730119"}}));
  // The name "lab" is not kept: label tables come back as numbered names, here label01.
  const Table labels = readTable(p.string(), 102, "label01", 1);
  EXPECT_EQ(labels.rows, (std::vector<std::vector<std::string>>{{"31.5", "thirty-one and a half"}}));
}

TEST(PortableFile, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = fileBytes(dataFile("spss_reference.por"));
  // Gives a copy of the sound file with one byte exchanged. The position counts bytes of the file,
  // line ends included, so a place in the character stream has to go through `at` first.
  auto changed = [&](size_t at, char c) {
    std::vector<uint8_t> b = good;
    b[at] = static_cast<uint8_t>(c);
    return b;
  };
  // Character i of the stream lies at i plus two for each line end before
  // it; the translation table follows the 200-character splash.
  auto at = [](size_t i) { return i + 2 * (i / 80); };
  std::string lfOnly;
  for (const uint8_t c : good)
    if (c != '\r') lfOnly.push_back(static_cast<char>(c));
  std::vector<uint8_t> shortLine(lfOnly.begin(), lfOnly.end());
  // Takes one character out of the first line, which leaves 79 and moves nothing in the lines
  // after it.
  shortLine.erase(shortLine.begin() + 5);
  // The stream with `from` replaced by `to`, cut again into lines of 80.
  auto edited = [&](const std::string& from, const std::string& to) {
    // The line ends are taken out first, because the text looked for might otherwise be split by
    // one, and because a longer replacement would leave a line of the wrong length and hide the
    // fault that is meant to be tested.
    std::string stream;
    for (const uint8_t c : good)
      if (c != '\r' && c != '\n') stream.push_back(static_cast<char>(c));
    const size_t where = stream.find(from);
    EXPECT_NE(where, std::string::npos) << from;
    if (where != std::string::npos) stream.replace(where, from.size(), to);
    std::vector<uint8_t> b;
    for (size_t i = 0; i < stream.size(); i += 80) {
      b.insert(b.end(), stream.begin() + static_cast<std::ptrdiff_t>(i),
               stream.begin() + static_cast<std::ptrdiff_t>(std::min(i + 80, stream.size())));
      b.push_back('\r');
      b.push_back('\n');
    }
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int error;
  };
  // The first case replaces a piece by itself: it shows that cutting the lines anew does no harm,
  // so the refusals after it come from the edits. TTTTT is 24299999 in base 30 and T0000 is
  // 23490000, counts that the small file cannot hold. The character table may differ at place 130
  // but not at 65, and the tag follows the 256 places of the table.
  const Case cases[] = {
      {"rewrapped.por", edited("44/", "44/"), 0},
      {"variable_count_of_ten_digits.por", edited("44/", "41234567890/"), 1500},
      {"variable_count_beyond_file.por", edited("44/", "4TTTTT/"), 1500},
      {"negative_name_length.por", edited("75/4/NAME", "75/-4/NAME"), 1500},
      {"label_count_beyond_file.por", edited("D1/5/GRADE2/", "D1/5/GRADET0000/"), 1500},
      {"table_differs_at_130.por", changed(at(200 + 130), '!'), 0},
      {"table_differs_at_65.por", changed(at(200 + 65), '!'), 1500},
      {"lines_end_in_lf.por", std::vector<uint8_t>(lfOnly.begin(), lfOnly.end()), 0},
      {"line_of_79.por", shortLine, 1500},
      {"tag_misspelt.por", changed(at(200 + 256), 'Q'), 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = scratch(c.name);
    Bytes{c.bytes}.save(p);
    const int error = openError(p.string(), 102);
    EXPECT_EQ(error, c.error);
    // Files that should open are read to the end as well, so a change that is tolerated must not
    // cost rows either. The second condition avoids a further failure when the open already went
    // wrong.
    if (c.error == 0 && error == 0) {
      EXPECT_EQ(readTable(p.string(), 102).rows.size(), 3u);
    }
  }
}

// ---- SPSS system files --------------------------------------------------------

// The print formats of the SPSS files: numbers with the decimals their
// values carry (six when they carry no fixed count), wide enough for the
// largest; date columns DATE, DATETIME or DATETIME with milliseconds by the
// finest unit their picture names.
TEST(SpssFormats, NumbersKeepTheirDecimalsAndDatesTheirUnit) {
  using namespace tamrix::dataset;
  struct Case {
    int32_t type, width, scale;
    const char* picture;
    SpssNumberFormat want;
  };
  // The widths follow from the longest value: -32768 takes 6 characters, -9.99 for a decimal of 3
  // digits with 2 after the point takes 5, and an unsigned decimal of 6 digits needs no place for
  // a sign. A date column without a picture is taken as one with a time, so that none is lost.
  const Case cases[] = {
      {DsTypeInt16, 2, 0, "", {5, 6, 0, 0}},
      {DsTypeDecimal, 3, 2, "", {5, 5, 2, 0}},
      {DsTypeUDecimal, 6, 0, "", {5, 6, 0, 0}},
      {DsTypeDouble, 8, 0, "", {5, 18, 6, 0}},
      {DsTypeDateDays, 8, 0, "YYYY-MM-DD", {20, 11, 0, 1}},
      {DsTypeDateDays, 8, 0, "YYYY-MM-DD HH:MI", {22, 20, 0, 3}},
      {DsTypeDateDays, 8, 0, "YYYY-MM-DD HH:MI:SS.SSS", {22, 24, 3, 3}},
      {DsTypeDateDays, 8, 0, "", {22, 20, 0, 3}},
      {DsTypeDayNumber, 4, 0, "", {20, 15, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.picture);
    DsFieldDescriptor column;
    column.type = c.type;
    column.width = c.width;
    column.scale = c.scale;
    column.setFormat(c.picture);
    SpssNumberFormat f;
    ASSERT_TRUE(spssNumberFormatOf(column, f));
    EXPECT_EQ(std::vector<int32_t>({f.type, f.width, f.decimals, f.dateKind}),
              std::vector<int32_t>({c.want.type, c.want.width, c.want.decimals, c.want.dateKind}));
  }
  // -1.25 to 0.05 with a missing value: a double of two decimals, F5.2.
  DsFieldDescriptor chosen;
  // The bounds are whole numbers with a power of ten: -125 and 5 with -2 mean -1.25 and 0.05. The
  // longer of them, -1.25, sets the width of 5.
  selectSpssNumberFormat(chosen, true, -125, 5, -2);
  SpssNumberFormat f;
  ASSERT_TRUE(spssNumberFormatOf(chosen, f));
  EXPECT_EQ(chosen.type, DsTypeDouble);
  EXPECT_EQ(std::vector<int32_t>({f.type, f.width, f.decimals}), std::vector<int32_t>({5, 5, 2}));
}

TEST(SpssFile, ReadsWhatPsppWrites) {
  const Table t = readTable(dataFile("spss_reference.sav"), 101);
  EXPECT_EQ(t.rowCount, 3);
  EXPECT_EQ(t.names, (std::vector<std::string>{"x", "name", "born", "grade"}));
  EXPECT_EQ(t.types, (std::vector<int>{20, 1, 26, 20}));
  EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"1.5", "abc", "d730119", "1"},
                                                           {"-2.25", "de", "d729827", "2"},
                                                           {".", "xyz", "d719161", "1"}}));
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, 101, dataFile("spss_reference.sav").c_str(), 0, 0, "", "", "", 0, 0, 0), 0);
  int tables = 0;
  ASSERT_EQ(DsGetTableCount(d, &tables), 0);
  EXPECT_EQ(tables, 3);
  char name[64], description[256];
  int kind = 0;
  // Index 0 is the data and the label tables follow. The description names the variable that uses
  // the table, since the file has no names for label sets of its own.
  ASSERT_EQ(DsGetTableInfo(d, name, 64, description, 256, &kind, 2), 0);
  EXPECT_STREQ(name, "label02");
  EXPECT_STREQ(description, "Labels for grade");
  EXPECT_EQ(DsCloseDataset(d), 0);
}

// Four columns use the same labels under three spellings and two tables. B names the table in
// capitals, and E has a table of its own whose labels differ in case alone, while D has the same
// two words on the other values and must stay apart.
TEST(SpssFile, SharedLabelSetsBecomeOneTable) {
  const fs::path p = scratch("shared.sav");
  writeFile(
      p.string(), 101, "",
      {{"A", 20, 8, "yn"},
       {"B", 20, 8, "YN"},
       {"C", 20, 8, "yn"},
       {"D", 20, 8, "ny"},
       {"s", 2, 4},
       {"when", 26, 4},
       {"E", 20, 8, "yn2"}},
      {{{true, "1"}, {true, "2"}, {false, ""}, {true, "1"}, {true, "abc"}, {true, "577735"}, {true, "2"}}},
      {{"yn", {{1, "yes"}, {2, "no"}}}, {"ny", {{1, "no"}, {2, "yes"}}}, {"yn2", {{1, "YES"}, {2, "No"}}}},
      true);
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, 101, p.string().c_str(), 0, 0, "", "", "", 0, 0, 0), 0);
  int tables = 0;
  ASSERT_EQ(DsGetTableCount(d, &tables), 0);
  // The data table and two label sets, although three label tables were written.
  EXPECT_EQ(tables, 3);
  char name[64], description[256];
  int kind = 0;
  ASSERT_EQ(DsGetTableInfo(d, name, 64, description, 256, &kind, 1), 0);
  // Label sets that differ only in the case of their labels are one set.
  EXPECT_STREQ(description, "Labels for A, B, C and E");
  ASSERT_EQ(DsGetTableInfo(d, name, 64, description, 256, &kind, 2), 0);
  EXPECT_STREQ(description, "Labels for D");
  // The third name must not exist any more, which shows that the sets were joined and not merely
  // listed once.
  EXPECT_EQ(DsOpenTable(d, "label03", 1, 0), 1);
  EXPECT_EQ(lastError(), 1902);
  EXPECT_EQ(DsCloseDataset(d), 0);
  const Table t = readTable(p.string(), 101);
  EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"1", "2", ".", "1", "abc", "d577735", "2"}}));
  const Table labels = readTable(p.string(), 101, "LABEL02", 1);
  EXPECT_EQ(labels.rows, (std::vector<std::vector<std::string>>{{"1", "no"}, {"2", "yes"}}));
  // The labels of the joined set keep the spelling of the first table, yes and no, and not the YES
  // and No of the last.
  EXPECT_EQ(readTable(p.string(), 101, "label01", 1).rows,
            (std::vector<std::vector<std::string>>{{"1", "yes"}, {"2", "no"}}));
}

TEST(SpssFile, MissingAndDamagedFiles) {
  // The folder exists and the file does not, which gives a code of its own, apart from the 1500
  // for a file that is there and cannot be understood.
  EXPECT_EQ(openError(scratch("absent.sav").string(), 101), 104);
  const fs::path junk = scratch("junk.sav");
  // The first four characters are those of a real system file, so the refusal must come from the
  // header that follows and not from the start alone.
  Bytes{}.text("$FL2 not really a system file", 64).save(junk);
  EXPECT_EQ(openError(junk.string(), 101), 1500);

  // Names that differ only in case are one name to the file: the
  // dictionary is refused where it is committed, and no file is written.
  const fs::path twice = scratch("twice.sav");
  Dataset* d = nullptr;
  ASSERT_EQ(DsOpenDataset(&d, 101, twice.string().c_str(), 3, 1, "", "", "", 0, 0, 0), 0);
  ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 1), 0);
  ASSERT_EQ(DsSetVarCount(d, 2), 0);
  DsVarRecord r{};
  r.type = 20;
  r.width = 8;
  ASSERT_EQ(DsSetVar(d, 0, "income", "", "", &r), 0);
  ASSERT_EQ(DsSetVar(d, 1, "INCOME", "", "", &r), 0);
  EXPECT_EQ(DsCommitHeader(d), 1);
  EXPECT_EQ(lastError(), 103);
  // The refused dictionary stays in force: a row written after it fails with the same code instead
  // of going into a file without a header.
  EXPECT_EQ(DsWriteRow(d), 1);
  EXPECT_EQ(lastError(), 103);
  (void)DsCloseTable(d);
  (void)DsCloseDataset(d);
  DsClearError();
  EXPECT_FALSE(fs::exists(twice));
}

// ---- replacing files ------------------------------------------------------------

// Makes a folder refuse new entries, even to the superuser; false when the
// file system cannot.
bool makeFolderUnwritable(const fs::path& folder, bool on) {
  // An ordinary user is stopped by the folder's permissions. The superuser is not, so for that
  // case the folder gets the file system's immutable flag. Whoever turns this on must turn it off
  // again, or the folder can be neither changed nor removed.
  if (geteuid() != 0) {
    fs::permissions(folder, on ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
    return true;
  }
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  // The present flags are read first and just the one bit is changed, so others set on the folder
  // stay as they are.
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}

TEST(DatasetFiles, AFailedWriteLeavesTheOldFileAsItWas) {
  const fs::path p = scratch("kept.dta");
  // The old file must be a good one, written in full, as its bytes are the measure for both
  // failures that follow.
  writeFile(p.string(), 100, "V8", kStataColumns, kStataRows, {}, false);
  const std::vector<uint8_t> before = fileBytes(p);
  {
    // A dataset that fails at its close puts nothing in place.
    Dataset* d = nullptr;
    ASSERT_EQ(DsOpenDataset(&d, 100, p.string().c_str(), 3, 1, "", "", "", 0, 0, 0), 0);
    ASSERT_EQ(DsOpenTable(d, "<data table>", 0, 1), 0);
    // Two columns are announced and none is described, so the header cannot be made and the close
    // has to fail with 1911 instead of replacing the old file.
    ASSERT_EQ(DsSetVarCount(d, 2), 0);
    EXPECT_EQ(DsCloseDataset(d), 1);
    EXPECT_EQ(lastError(), 1911);
    EXPECT_EQ(fileBytes(p), before);
  }
  if (!makeFolderUnwritable(p.parent_path(), true))
    GTEST_SKIP() << "this file system keeps no folder unwritable";
  Dataset* d = nullptr;
  // The library may notice at the open or at the close that it cannot write in the folder. Both
  // are accepted, and the close is tried just when the open went through.
  const int failed = DsOpenDataset(&d, 100, p.string().c_str(), 3, 1, "", "", "", 0, 0, 0);
  int closed = 0;
  if (failed == 0) closed = DsCloseDataset(d);
  (void)makeFolderUnwritable(p.parent_path(), false);
  // The folder has been made writable again before any check, so a failing one does not leave it
  // locked.
  EXPECT_TRUE(failed != 0 || closed != 0);
  EXPECT_EQ(lastError(), 101);
  EXPECT_EQ(fileBytes(p), before);
  std::vector<std::string> left;
  // Lists the folder to make sure that no half-written helper file is left beside the old one.
  for (const auto& entry : fs::directory_iterator(p.parent_path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"kept.dta"});
}

}  // namespace
