// SeasInput as the engine calls it: the routines on hand-written input
// files, through their exported names.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"

extern "C" {
// The name's length is passed by value right after the text, so the name needs no null;
// GETSERIENAME and GETMOUT take their character arguments the same way.
void OPENINF(const char*, int32_t, int32_t*);
void closeinf_();
void GETSERIENAME(char*, int32_t, int32_t*, int32_t*, int32_t*, void*, int32_t*);
void GETSERIE(double*, int32_t*, int32_t*);
// The 83 items of INPUT in the order of kNames, then the series length, a pointer the tests leave
// null, the mode and the status.
void NMLST(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
           void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
           void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
           void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
           void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
           void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
           int32_t*, void*, int32_t*, int32_t*);
void nmlstr_(double*, double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
             int32_t*);
void getpair_(int32_t*, int32_t*, void*, int32_t*, int32_t*);
void GETMOUT(int32_t*, char*, int32_t, void*, int32_t*, int32_t*);
void GETMSER(double*, int32_t*, int32_t*, int32_t*);
void GETMFILE(double*, int32_t*, int32_t*, int32_t*, int32_t*);
void REAMFILE(int32_t*);
}

namespace {

namespace fs = std::filesystem;
using tamrix::testing::freshTestPath;
using tamrix::testing::readFileBytes;
using tamrix::testing::writeFileBytes;

// The names and element kinds of INPUT in argument order: i 32-bit
// integer, d double, D 64 doubles, h 64 16-bit integers.
constexpr const char* kNames[83] = {
    "LAM",    "IMEAN",  "D",     "BD",    "P",      "BP",      "Q",       "BQ",       "PG",     "MQ",
    "INIT",   "IREG",   "ITRAD", "IEAST", "IDUR",   "M",       "INCON",   "NBACK",    "NPRED",  "INTERP",
    "SEATS",  "TH",     "BTH",   "PHI",   "BPHI",   "VA",      "IFILT",   "RG",       "IDENSC", "IROOT",
    "IQM",    "IGRBAR", "INIC",  "TOL",   "ICONCE", "ICDET",   "IATIP",   "IMVX",     "IDIF",   "JPR",
    "JPS",    "JQR",    "JQS",   "ITER",  "UB1",    "UB2",     "UBP",     "PC",       "FCT",    "CANCEL",
    "AIO",    "XL",     "UR",    "OUT",   "NBAL",   "FULL",    "INT1",    "INT2",     "RSA",    "QMAX",
    "TSIG",   "IFAL",   "DVA",   "LOGN",  "PCR",    "ISTDV",   "DELTATC", "NOADMISS", "BIAS",   "HS",
    "CRMEAN", "EPSPHI", "SMTR",  "THTR",  "RMOD",   "MAXBIAS", "INTD1",   "INTD2",    "TERROR", "K1",
    "K2",     "SENS",   "SIMUL"};
// One letter for each entry of kNames at the same position. The two tables must change together,
// since InputSet sizes an argument's storage by its letter.
constexpr const char kKinds[] =
    "iiiiiiiiiiiiiiiiiiiiiDDDDdiDiiiiidiiiiihhhhiddddddiddiiiiiiididididiidididddiiiddii";
// 83 letters and the closing null.
static_assert(sizeof(kKinds) == 84);

// The 83 arguments of NMLST, each in storage of its own size.
class InputSet {
 public:
  // The storage is filled with 0x5a rather than zero, so an item NMLST leaves alone differs from
  // one it sets to zero. The sizes are 64 doubles for D (512 bytes) and 64 shorts for h (128
  // bytes).
  InputSet() {
    for (int i = 0; i < 83; ++i) {
      const size_t bytes = kKinds[i] == 'D' ? 512 : kKinds[i] == 'h' ? 128 : kKinds[i] == 'd' ? 8 : 4;
      storage_[i].assign(bytes, 0x5a);
      index_[kNames[i]] = i;
    }
  }
  // These accessors trust the caller to pick the one that fits the item's letter in kKinds; an
  // unknown name throws from the map lookup.
  int32_t& integer(const char* name) { return *reinterpret_cast<int32_t*>(at(name)); }
  // Elements count from 1 as in the namelist text, so real("TH", 2) is TH(2).
  double& real(const char* name, int element = 1) { return reinterpret_cast<double*>(at(name))[element - 1]; }
  int16_t& shortAt(const char* name, int element) {
    return reinterpret_cast<int16_t*>(at(name))[element - 1];
  }
  // All items joined in argument order, so that one comparison shows whether any byte of the set
  // changed.
  std::vector<unsigned char> bytes() const {
    std::vector<unsigned char> all;
    for (const auto& s : storage_) all.insert(all.end(), s.begin(), s.end());
    return all;
  }
  // Runs NMLST on the set. As the tests use it, mode 0 fills in the defaults, 1 reads the next
  // INPUT group from unit 5, 2 saves the set, 4 brings the saved set back and 3 changes nothing.
  // The status starts at -7, so a routine that never sets it shows up.
  int32_t call(int32_t mode, int32_t nz = 100) {
    void* p[83];
    for (int i = 0; i < 83; ++i) p[i] = storage_[i].data();
    int32_t status = -7;
    NMLST(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13], p[14],
          p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22], p[23], p[24], p[25], p[26], p[27], p[28],
          p[29], p[30], p[31], p[32], p[33], p[34], p[35], p[36], p[37], p[38], p[39], p[40], p[41], p[42],
          p[43], p[44], p[45], p[46], p[47], p[48], p[49], p[50], p[51], p[52], p[53], p[54], p[55], p[56],
          p[57], p[58], p[59], p[60], p[61], p[62], p[63], p[64], p[65], p[66], p[67], p[68], p[69], p[70],
          p[71], p[72], p[73], p[74], p[75], p[76], p[77], p[78], p[79], p[80], p[81], p[82], &nz, nullptr,
          &mode, &status);
    return status;
  }

 private:
  unsigned char* at(const char* name) { return storage_[index_.at(name)].data(); }
  std::vector<unsigned char> storage_[83];
  std::map<std::string, int> index_;
};

// Opens a hand-written input file as unit 5; the status.
int32_t openInput(const std::string& bytes) {
  // Callers close the unit again with closeinf_ before the next file is opened.
  const fs::path path = freshTestPath("serie");
  writeFileBytes(path, bytes);
  int32_t status = -1;
  const std::string name = path.string();
  OPENINF(name.c_str(), static_cast<int32_t>(name.size()), &status);
  return status;
}

TEST(SeasInputFiles, OpenTakesTheFirstEightyCharactersWithoutTrailingBlanks) {
  const fs::path folder = freshTestPath("open");
  fs::create_directories(folder);
  const std::string previous = fs::current_path().string();
  fs::current_path(folder);
  // The file's name is exactly 80 characters, so the longer name ending in "tail" must open the
  // same file; "short" with 75 blanks fills the 80 and must open the plain one.
  const std::string eighty(80, 'n');
  writeFileBytes(folder / eighty, "t\n");
  writeFileBytes(folder / "short", "t\n");
  // The significant part is cut at 80 characters and loses its trailing blanks.
  for (const std::string& name : {eighty + "tail", "short" + std::string(75, ' ')}) {
    SCOPED_TRACE(name.substr(0, 8));
    int32_t status = -1;
    OPENINF(name.c_str(), static_cast<int32_t>(name.size()), &status);
    EXPECT_EQ(status, 0);
    closeinf_();
  }
  int32_t status = -1;
  OPENINF("nosuch", 6, &status);
  // A file that does not exist gives status 2.
  EXPECT_EQ(status, 2);
  fs::current_path(previous);
}

// Of ten values, six near zero refuse the series with status 2 while five pass. The small positive
// 5e-9 counts as near zero and -5e-9 does not. Status 1 is a file that ends before n values are
// read.
TEST(SeasInputFiles, SeriesCountsNearZeroValuesFromMinusOneNanoOnward) {
  struct Case {
    const char* values;
    int32_t status;
  } cases[] = {
      {"0 0 0 0 0 0 1 2 3 4", 2},
      {"0 0 0 0 0 1 2 3 4 5", 0},
      {"0 0 0 0 0 5e-9 1 2 3 4", 2},
      {"0 0 0 0 0 -5e-9 1 2 3 4", 0},
      {"1 2 3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    ASSERT_EQ(openInput(std::string(c.values) + "\n"), 0);
    double x[10] = {};
    int32_t n = 10;
    int32_t status = -1;
    GETSERIE(x, &n, &status);
    EXPECT_EQ(status, c.status);
    closeinf_();
  }
}

// A whole input file as an engine reads it: the title and dimensions, the
// series over two records, pairs, outliers, the REG namelist, a matrix
// column and the number-of-series line.
TEST(SeasInputFiles, AnInputFileReadRoutineByRoutine) {
  const fs::path matrixFile = freshTestPath("many.dat");
  writeFileBytes(matrixFile, " 1 10\n 2 20\n 3 30\n");
  // Each routine reads on from where the one before it stopped, so the calls below must keep the
  // order of these records. The words after the numbers on the second and fourth records must be
  // skipped.
  ASSERT_EQ(openInput("my series title\n4 1990 3 12 extra values\n1.5 2\n3.25D0 4 ignored\n"
                      "1,2 3, 4\n5 ls 7 'Ls' 9 ao\n$REG iuser=-1, nser=1, ilong=50, regeff=1$\n"
                      "7 8 9\n" +
                      matrixFile.string() + "\n  3 series\n"),
            0);
  // The title comes back padded with blanks and without a null: 15 characters of text and 57
  // blanks make 72.
  char title[72];
  int32_t nz = 0, nyer = 0, nper = 0, status = -1;
  GETSERIENAME(title, 72, &nz, &nyer, &nper, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::string(title, 72), "my series title" + std::string(57, ' '));
  EXPECT_EQ(nz, 4);
  EXPECT_EQ(nyer, 1990);
  EXPECT_EQ(nper, 3);

  double x[4] = {};
  GETSERIE(x, &nz, &status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(x[0], 1.5);
  // The third value sits on the series' second record and is written with a Fortran D exponent.
  EXPECT_DOUBLE_EQ(x[2], 3.25);
  EXPECT_DOUBLE_EQ(x[3], 4);

  // The record "1,2 3, 4" mixes commas and blanks and gives the pairs (1,2) and (3,4), so ia holds
  // 1 and 3, ib holds 2 and 4.
  int32_t ia[2] = {}, ib[2] = {}, pairs = 2;
  getpair_(ia, ib, nullptr, &pairs, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ia[1], 3);
  EXPECT_EQ(ib[1], 4);

  int32_t ipos[3] = {};
  char types[6];
  int32_t outliers = 3;
  GETMOUT(ipos, types, 2, nullptr, &outliers, &status);
  EXPECT_EQ(status, 0);
  // Each type fills two characters with no null between them. The bare ls and ao come back in
  // capitals, while the quoted 'Ls' keeps its case.
  EXPECT_EQ(std::string(types, 6), "LSLsAO");
  EXPECT_EQ(ipos[2], 9);

  // The values set here differ from those in the file, so the checks can tell an item that was
  // read from one that kept the caller's value.
  double delta = 0.5, deltas = 0.25;
  int32_t id1ds = 4, iuser = 0, iseq = 6, ilong = 0, nser = 0, regeff = 0, mode = 1;
  nmlstr_(&delta, &deltas, &id1ds, &iuser, &iseq, &ilong, &nser, &regeff, &mode, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(iuser, -1);
  EXPECT_EQ(ilong, 50);
  EXPECT_EQ(regeff, 1);
  EXPECT_EQ(iseq, 6);  // left out: the caller's value stands
  EXPECT_DOUBLE_EQ(delta, 0.5);

  // Stored by column with 689 rows each, so series k starts at 689*(k-1). Reading k=2 puts the
  // third value, 9, at 689+2.
  std::vector<double> matrix(689 * 3, 0.0);
  int32_t k = 2, n = 3;
  GETMSER(matrix.data(), &k, &n, &status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(matrix[689 + 2], 9);
  // The next record names the matrix file. Its rows are observations and its columns series, so
  // with k=1 the two series fill columns 1 and 2, and the 9 read before is replaced by 30.
  int32_t series = 2, obs = 3;
  k = 1;
  GETMFILE(matrix.data(), &k, &series, &obs, &status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(matrix[2], 3);
  EXPECT_DOUBLE_EQ(matrix[689 + 2], 30);
  // A column has 689 rows: more would overwrite the next series.
  n = 690;
  GETMSER(matrix.data(), &k, &n, &status);
  EXPECT_EQ(status, 1);

  const fs::path folder = freshTestPath("unit7");
  fs::create_directories(folder);
  // The output unit stays connected for the life of the process, as a
  // Fortran unit does, so a child process connects it: each round of a
  // repeated run starts with it unconnected. The child's exit code is ten
  // times the first status plus the second: the line is written, then the
  // end of the file.
  EXPECT_EXIT(
      {
        fs::current_path(folder);
        int32_t first = -1;
        int32_t second = -1;
        REAMFILE(&first);
        REAMFILE(&second);
        std::_Exit(10 * first + second);
      },
      ::testing::ExitedWithCode(1), "");
  // A blank ahead of the 50-character text: 30 of its own, then the line in 20.
  EXPECT_EQ(readFileBytes(folder / "fort.7"),
            std::string(" ") + " THE NUMBER OF SERIES IN FILE " + "  3 series" + std::string(10, ' ') + "\n");
  // Unit 5 stays open until here because the child process still has to read the last record
  // through it.
  closeinf_();
}

// VA is 3.0 at 50 observations, 3.5 at 51, 3.8 at 500 and 4.0 at 501, so the lengths sit on both
// sides of the steps after 50 and after 500. INT2 takes the length itself, and ITER is not given a
// default: the 77 survives.
TEST(SeasInputNamelist, DefaultsFollowTheSeriesLength) {
  struct Case {
    int32_t nz;
    double va;
  } cases[] = {{50, 3.0}, {51, 3.5}, {500, 3.8}, {501, 4.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nz);
    InputSet in;
    in.integer("ITER") = 77;
    EXPECT_EQ(in.call(0, c.nz), 0);
    EXPECT_DOUBLE_EQ(in.real("VA"), c.va);
    EXPECT_EQ(in.integer("INT2"), c.nz);
    EXPECT_EQ(in.integer("ITER"), 77);
    EXPECT_EQ(in.integer("INIC"), 9999);
    EXPECT_EQ(in.integer("INTD2"), -1);
    EXPECT_DOUBLE_EQ(in.real("TH", 64), -0.1);
    EXPECT_DOUBLE_EQ(in.real("RG", 1), 0.1);
    EXPECT_DOUBLE_EQ(in.real("FCT"), 1.0126582278481011);
    EXPECT_EQ(in.shortAt("JQS", 64), 0);
  }
}

TEST(SeasInputNamelist, ReadingChangesOnlyTheItemsNamed) {
  // Two groups in the two accepted spellings, $INPUT ... $ and &input ... /. Each call with mode 1
  // reads one group, and the first passes over the title line by itself.
  ASSERT_EQ(openInput("title\n$INPUT lam=1, th(2)=0.5, bth=3*0.25, smtr=2.9 $\n"
                      "&input SMTR=-2.9, JPR(3)=7 /\n"),
            0);
  InputSet in;
  EXPECT_EQ(in.call(0, 120), 0);
  // The defaults leave ITER at its fill pattern, so it is set by hand, here and in the reference
  // set below.
  in.integer("ITER") = 1;
  const std::vector<unsigned char> before = in.bytes();
  EXPECT_EQ(in.call(1), 0);
  EXPECT_EQ(in.integer("LAM"), 1);
  EXPECT_DOUBLE_EQ(in.real("TH", 1), -0.1);
  EXPECT_DOUBLE_EQ(in.real("TH", 2), 0.5);
  // The repeat count in 3*0.25 fills BTH(1) to BTH(3); BTH(4) keeps its default.
  EXPECT_DOUBLE_EQ(in.real("BTH", 3), 0.25);
  EXPECT_DOUBLE_EQ(in.real("BTH", 4), -0.1);
  // A real number given to an integer item is cut toward zero: 2.9 becomes 2 and, in the second
  // group, -2.9 becomes -2.
  EXPECT_EQ(in.integer("SMTR"), 2);
  // Everything else is as it was: put back the items read and compare all.
  InputSet reference;
  EXPECT_EQ(reference.call(0, 120), 0);
  reference.integer("ITER") = 1;
  reference.integer("LAM") = 1;
  reference.real("TH", 2) = 0.5;
  for (int e = 1; e <= 3; ++e) reference.real("BTH", e) = 0.25;
  reference.integer("SMTR") = 2;
  EXPECT_EQ(in.bytes(), reference.bytes());
  EXPECT_NE(before, in.bytes());

  EXPECT_EQ(in.call(1), 0);
  EXPECT_EQ(in.integer("SMTR"), -2);
  EXPECT_EQ(in.shortAt("JPR", 3), 7);
  closeinf_();
}

// The end of the file gives status 1 when ITER is 1 and status 2 when it is 0; a group cut off
// before its closing mark counts as the end of the file. A bad value, an unknown name, a subscript
// past 64 or a second value for a single item gives 2.
TEST(SeasInputNamelist, EndOfFileAndDamageComeBackAsStatus) {
  struct Case {
    const char* file;
    int32_t iter;
    int32_t status;
  } cases[] = {
      {"title\n", 1, 1},
      {"title\n", 0, 2},
      {"title\n$INPUT lam=1", 1, 1},
      {"title\n$INPUT lam=abc $\n", 1, 2},
      {"title\n$INPUT nosuch=1 $\n", 1, 2},
      {"title\n$INPUT th(65)=1 $\n", 0, 2},
      {"title\n$INPUT lam=1 2 $\n", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(openInput(c.file), 0);
    InputSet in;
    EXPECT_EQ(in.call(0), 0);
    in.integer("ITER") = c.iter;
    const std::vector<unsigned char> before = in.bytes();
    EXPECT_EQ(in.call(1), c.status);
    // A failed read must leave the whole set alone, even where lam=1 had been read before the
    // failure.
    EXPECT_EQ(in.bytes(), before);
    closeinf_();
  }
}

TEST(SeasInputNamelist, ASavedSetComesBackAndOtherModesDoNothing) {
  InputSet in;
  EXPECT_EQ(in.call(0), 0);
  in.integer("LAM") = -1;
  // Values that need the full precision of a double, since the saved set is compared byte by byte.
  in.real("PHI", 7) = 0.123456789012345678;
  in.real("VA") = 2.0 / 3.0;
  in.integer("SMTR") = -5;
  in.shortAt("JQR", 64) = -3;
  in.integer("ITER") = 2;
  const std::vector<unsigned char> saved = in.bytes();
  EXPECT_EQ(in.call(2), 0);
  EXPECT_EQ(in.call(0), 0);
  // Shows that the defaults really replaced the saved values, so the match after mode 4 comes from
  // restoring them.
  EXPECT_NE(in.bytes(), saved);
  EXPECT_EQ(in.call(4), 0);
  EXPECT_EQ(in.bytes(), saved);
  EXPECT_EQ(in.call(3), 0);
  EXPECT_EQ(in.bytes(), saved);
}

}  // namespace
