// SeasInput: the input routines that the outside TRAMO engine calls while
// it adjusts a series. Every argument comes by address; a text comes with
// its length after it, as a 4-byte value. Each routine is exported under
// its own name and as a Fortran compiler on Linux spells it (lower case,
// and with a trailing underscore).
//
// Units: 5 the engine's input file (OPENINF to CLOSEINF), 2 a file of many
// series (inside GETMFILE), 7 the engine's output ("fort.7" in the working
// folder when nothing connected it), 32 a scratch file keeping one saved
// parameter set of INPUT. Every failure of a read comes back in the
// routine's status; nothing here stops the process.

#include <sys/stat.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "seasbridge/input/fortran_units.h"

namespace tamrix::seasinput {
namespace {

// Moves series, parameters and option lists from the records of unit 5 into storage the caller
// passes by address. OPENINF fills that unit and the reading routines take its records one after
// another, so calls have to follow the order of the data in the file. NMLST is driven by the table
// kInput, which ties each argument position to a name, a kind and a default. Its values pass
// through one static set of variables between the caller's arguments and the namelist reader or
// writer, and unit 32 holds a saved set between calls. Each routine sets its status to 0 first and
// changes it only on a failure or a special finding.
constexpr int32_t kNameLength = 80;
constexpr int32_t kTitleLength = 72;
constexpr int32_t kTypeLength = 2;
constexpr int32_t kFileLineLength = 120;
constexpr int32_t kSeriesLineLength = 20;
// Distance in doubles between two columns of the caller's matrix as well as the most rows one
// column takes. It has to equal the row count the caller declared, or GETMSER and GETMFILE store
// into the wrong cells.
constexpr int32_t kMatrixRows = 689;
// Elements in each array parameter. copyIn and copyOut move all 64 whatever the model uses, so the
// caller's arrays must be at least this long: 512 bytes for a real array, 128 for a short one.
constexpr int32_t kArrayLength = 64;
constexpr int32_t kParameterCount = 83;
// One-based place of ITER in kInput; NMLST subtracts 1 to index its arguments. Inserting or
// removing a table row ahead of ITER means changing this too.
constexpr int32_t kIterPosition = 44;

// A kind settles both the storage of a parameter (elementKind, elementCount) and how setDefaults
// fills it. kVa, kIter, kSeriesLength and kSmtr are single values set apart because their default
// is computed or left out, or because the caller's type differs from the stored one.
enum class ParameterKind { kInt, kReal, kRealArray, kShortArray, kVa, kIter, kSeriesLength, kSmtr };

struct Parameter {
  const char* name;
  ParameterKind kind;
  // Used for kInt, kReal, kRealArray and kSmtr only, and cut to a whole number for kInt and kSmtr.
  // The other kinds ignore it, so changing the 0 beside VA, INT2, ITER or JPR has no effect.
  double defaultValue;
};

// The namelist INPUT: position = place in the group = argument of NMLST.
constexpr Parameter kInput[kParameterCount] = {
    {"LAM", ParameterKind::kInt, 0},
    {"IMEAN", ParameterKind::kInt, 1},
    {"D", ParameterKind::kInt, 1},
    {"BD", ParameterKind::kInt, 1},
    {"P", ParameterKind::kInt, 0},
    {"BP", ParameterKind::kInt, 0},
    {"Q", ParameterKind::kInt, 1},
    {"BQ", ParameterKind::kInt, 1},
    {"PG", ParameterKind::kInt, 0},
    {"MQ", ParameterKind::kInt, 12},
    {"INIT", ParameterKind::kInt, 0},
    {"IREG", ParameterKind::kInt, 0},
    {"ITRAD", ParameterKind::kInt, 0},
    {"IEAST", ParameterKind::kInt, 0},
    {"IDUR", ParameterKind::kInt, 0},
    {"M", ParameterKind::kInt, 36},
    {"INCON", ParameterKind::kInt, 0},
    {"NBACK", ParameterKind::kInt, 0},
    {"NPRED", ParameterKind::kInt, 0},
    {"INTERP", ParameterKind::kInt, 2},
    {"SEATS", ParameterKind::kInt, 0},
    {"TH", ParameterKind::kRealArray, -0.1},
    {"BTH", ParameterKind::kRealArray, -0.1},
    {"PHI", ParameterKind::kRealArray, -0.1},
    {"BPHI", ParameterKind::kRealArray, -0.1},
    {"VA", ParameterKind::kVa, 0},
    {"IFILT", ParameterKind::kInt, 2},
    {"RG", ParameterKind::kRealArray, 0.1},
    {"IDENSC", ParameterKind::kInt, 1},
    {"IROOT", ParameterKind::kInt, 2},
    {"IQM", ParameterKind::kInt, 24},
    {"IGRBAR", ParameterKind::kInt, 0},
    {"INIC", ParameterKind::kInt, 9999},
    {"TOL", ParameterKind::kReal, 0.0001},
    {"ICONCE", ParameterKind::kInt, 1},
    {"ICDET", ParameterKind::kInt, 1},
    {"IATIP", ParameterKind::kInt, 0},
    {"IMVX", ParameterKind::kInt, 0},
    {"IDIF", ParameterKind::kInt, 0},
    {"JPR", ParameterKind::kShortArray, 0},
    {"JPS", ParameterKind::kShortArray, 0},
    {"JQR", ParameterKind::kShortArray, 0},
    {"JQS", ParameterKind::kShortArray, 0},
    {"ITER", ParameterKind::kIter, 0},
    {"UB1", ParameterKind::kReal, 0.97},
    {"UB2", ParameterKind::kReal, 0.88},
    {"UBP", ParameterKind::kReal, 0.96},
    {"PC", ParameterKind::kReal, 0.14286},
    {"FCT", ParameterKind::kReal, 1.0126582278481011},
    {"CANCEL", ParameterKind::kReal, 0.1},
    {"AIO", ParameterKind::kInt, 2},
    {"XL", ParameterKind::kReal, 0.98},
    {"UR", ParameterKind::kReal, 1.0},
    {"OUT", ParameterKind::kInt, 0},
    {"NBAL", ParameterKind::kInt, 1},
    {"FULL", ParameterKind::kInt, 0},
    {"INT1", ParameterKind::kInt, 1},
    {"INT2", ParameterKind::kSeriesLength, 0},
    {"RSA", ParameterKind::kInt, 0},
    {"QMAX", ParameterKind::kInt, 50},
    {"TSIG", ParameterKind::kReal, 1.0},
    {"IFAL", ParameterKind::kInt, 0},
    {"DVA", ParameterKind::kReal, 0.0},
    {"LOGN", ParameterKind::kInt, 1},
    {"PCR", ParameterKind::kReal, 0.95},
    {"ISTDV", ParameterKind::kInt, 0},
    {"DELTATC", ParameterKind::kReal, 0.7},
    {"NOADMISS", ParameterKind::kInt, 1},
    {"BIAS", ParameterKind::kInt, 1},
    {"HS", ParameterKind::kReal, 1.5},
    {"CRMEAN", ParameterKind::kInt, 0},
    {"EPSPHI", ParameterKind::kReal, 2.0},
    {"SMTR", ParameterKind::kSmtr, 0},
    {"THTR", ParameterKind::kReal, -0.4},
    {"RMOD", ParameterKind::kReal, 0.5},
    {"MAXBIAS", ParameterKind::kReal, 0.5},
    {"INTD1", ParameterKind::kInt, 1},
    {"INTD2", ParameterKind::kInt, -1},
    {"TERROR", ParameterKind::kInt, 0},
    {"K1", ParameterKind::kReal, 3.3},
    {"K2", ParameterKind::kReal, 4.42},
    {"SENS", ParameterKind::kInt, 1},
    {"SIMUL", ParameterKind::kInt, 0},
};

// Gives the type held in the namelist storage, which for SMTR is a double although the caller's
// argument is a 32-bit integer. kInt, kIter and kSeriesLength fall to the default branch, as would
// a new kind that is not listed here.
Target::Kind elementKind(ParameterKind k) {
  switch (k) {
    case ParameterKind::kReal:
    case ParameterKind::kRealArray:
    case ParameterKind::kVa:
    case ParameterKind::kSmtr: return Target::Kind::kDouble;
    case ParameterKind::kShortArray: return Target::Kind::kInt16;
    default: return Target::Kind::kInt32;
  }
}

int32_t elementCount(ParameterKind k) {
  return k == ParameterKind::kRealArray || k == ParameterKind::kShortArray ? kArrayLength : 1;
}

size_t elementBytes(Target::Kind k) {
  return k == Target::Kind::kDouble ? 8 : k == Target::Kind::kInt16 ? 2 : 4;
}

// The namelists' variables: static storage of the process, as the engine's
// run time would keep them.
struct InputVariables {
  // Sizes every buffer once, zero-filled, and hands its address to the matching namelist item. The
  // items keep raw pointers, so the buffers must not be resized afterwards and the struct must not
  // be copied: a copy's items would still point into the first object.
  InputVariables() {
    for (int32_t i = 0; i < kParameterCount; ++i) {
      const Parameter& p = kInput[i];
      storage[i].assign(elementBytes(elementKind(p.kind)) * static_cast<size_t>(elementCount(p.kind)), 0);
      items.push_back({p.name, elementKind(p.kind), elementCount(p.kind), storage[i].data()});
    }
  }
  std::vector<unsigned char> storage[kParameterCount];
  std::vector<NamelistItem> items;
};

// Built on the first call and kept until the process ends, so values left by one NMLST call are
// still there in the next. That shows when an argument is null, because copyIn then leaves the old
// value in place.
InputVariables& inputVariables() {
  static InputVariables v;
  return v;
}

// SMTR is a whole number to the caller and a real in the namelist.
int32_t truncated(double v) {
  // NaN is the one value unequal to itself. It and the out-of-range values have to be caught
  // before the cast, which is undefined for a double that does not fit. Otherwise the fraction is
  // dropped toward zero: 1.9 gives 1 and -1.9 gives -1.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value has
  // no direct int literal.
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(std::trunc(v));
}

// Loads the caller's values into the namelist variables before a read or a write. Before a read
// this is what makes an item the namelist omits come back unchanged from copyOut.
void copyIn(void* const* args) {
  InputVariables& vars = inputVariables();
  for (int32_t i = 0; i < kParameterCount; ++i) {
    if (args[i] == nullptr) continue;
    // The caller's SMTR is 4 bytes and its storage 8, so a plain copy of the storage size would
    // read past the argument. Widening a 32-bit integer to a double loses nothing.
    if (kInput[i].kind == ParameterKind::kSmtr) {
      int32_t v = 0;
      std::memcpy(&v, args[i], sizeof v);
      const double d = v;
      std::memcpy(vars.storage[i].data(), &d, sizeof d);
    } else {
      std::memcpy(vars.storage[i].data(), args[i], vars.storage[i].size());
    }
  }
}

// The reverse of copyIn, called only after a successful read. A failed read may have changed some
// of the namelist variables, but the caller's arguments then keep what they held.
void copyOut(void* const* args) {
  InputVariables& vars = inputVariables();
  for (int32_t i = 0; i < kParameterCount; ++i) {
    if (args[i] == nullptr) continue;
    if (kInput[i].kind == ParameterKind::kSmtr) {
      double d = 0;
      std::memcpy(&d, vars.storage[i].data(), sizeof d);
      // The namelist may give SMTR a fraction or a huge value; 2.7 reaches the caller as 2, and
      // 1e12 as 2147483647.
      const int32_t v = truncated(d);
      std::memcpy(args[i], &v, sizeof v);
    } else {
      std::memcpy(args[i], vars.storage[i].data(), vars.storage[i].size());
    }
  }
}

// Each limit belongs to the lower step: 50 observations give 3.0, 51 give 3.5, 250 still 3.5, 251
// give 3.8 and 501 give 4.0.
double defaultVa(int32_t nz) {
  if (nz <= 50) return 3.0;
  if (nz <= 250) return 3.5;
  if (nz <= 500) return 3.8;
  return 4.0;
}

// Writes straight to the caller's arguments and leaves the namelist variables alone; they pick the
// defaults up through copyIn when a later call passes the same arguments. Null arguments are
// skipped.
void setDefaults(void* const* args, int32_t nz) {
  for (int32_t i = 0; i < kParameterCount; ++i) {
    void* a = args[i];
    if (a == nullptr) continue;
    const Parameter& p = kInput[i];
    switch (p.kind) {
      case ParameterKind::kInt:
      // SMTR shares the integer case because its argument is a whole number; only the namelist
      // side holds it as a real.
      case ParameterKind::kSmtr: {
        const auto v = static_cast<int32_t>(p.defaultValue);
        std::memcpy(a, &v, sizeof v);
        break;
      }
      case ParameterKind::kReal: std::memcpy(a, &p.defaultValue, sizeof(double)); break;
      case ParameterKind::kRealArray:
        for (int32_t k = 0; k < kArrayLength; ++k)
          std::memcpy(static_cast<double*>(a) + k, &p.defaultValue, 8);
        break;
      case ParameterKind::kShortArray: std::memset(a, 0, sizeof(int16_t) * kArrayLength); break;
      case ParameterKind::kVa: {
        const double v = defaultVa(nz);
        std::memcpy(a, &v, sizeof v);
        break;
      }
      // INT2 defaults to the series length itself, so nz = 120 stores 120.
      case ParameterKind::kSeriesLength: std::memcpy(a, &nz, sizeof nz); break;
      // ITER is left as the caller set it, which matters because mode 1 of NMLST reads it to
      // choose its status.
      case ParameterKind::kIter: break;
    }
  }
}

// Lets a routine report without testing the pointer itself; a null status simply drops the report.
void setStatus(int32_t* status, int32_t value) {
  if (status != nullptr) *status = value;
}

// The significant part of a text argument: at most `declared` characters,
// never more than the caller passed, trailing blanks removed.
std::string significantText(const char* text, int32_t passed, int32_t declared) {
  if (text == nullptr) return {};
  // A length of zero or less means the caller gave none, so the text is measured up to its NUL.
  // strnlen stops at the declared length, which keeps a text without a NUL from being read beyond
  // it.
  const int32_t n = passed > 0 ? std::min(passed, declared) : static_cast<int32_t>(strnlen(text, declared));
  std::string s(text, static_cast<size_t>(n));
  const size_t end = s.find_last_not_of(' ');
  s.resize(end == std::string::npos ? 0 : end + 1);
  const size_t nul = s.find('\0');
  // Ends the text at the first NUL, so bytes after the terminator of a C string do not become part
  // of a path.
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

// A record read whole into a field of the routine's own length.
std::string fixedLength(const std::string& record, int32_t length) {
  // Cuts a long record and pads a short one with blanks, so callers can copy exactly `length`
  // bytes from the result. An empty record gives a field of blanks.
  std::string s = record.substr(0, static_cast<size_t>(length));
  s.resize(static_cast<size_t>(length), ' ');
  return s;
}

// Tells a missing file from one that fails to open, which OPENINF reports as 2 and 1. A directory
// counts as missing; a symbolic link is followed to its target.
bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace
}  // namespace tamrix::seasinput

using namespace tamrix::seasinput;

extern "C" {

void OPENINF(const char* name, int32_t nameLength, int32_t* status) {
  setStatus(status, 0);
  const std::string path = significantText(name, nameLength, kNameLength);
  if (!fileExists(path)) {
    setStatus(status, 2);
    return;
  }
  if (!unit(5).openForReading(path)) setStatus(status, 1);
}

void CLOSEINF() { unit(5).close(); }

// Takes a title record whole, then three integers from the records after it. When the integers
// fail, the title has already been stored and its record used up, while the three numbers stay as
// they were.
void GETSERIENAME(char* title, int32_t titleLength, int32_t* nz, int32_t* nyer, int32_t* nper,
                  void* /*unused*/, int32_t* status) {
  setStatus(status, 0);
  std::string record;
  if (unit(5).readRecord(record) != ReadStatus::kOk) {
    setStatus(status, 1);
    return;
  }
  if (title != nullptr) {
    const std::string field = fixedLength(record, kTitleLength);
    // At most 72 bytes are written: a length of 80 leaves the last 8 bytes of the caller's text
    // untouched, and 40 cuts the title. With no length given, the buffer must hold all 72.
    const int32_t n = titleLength > 0 ? std::min(titleLength, kTitleLength) : kTitleLength;
    std::memcpy(title, field.data(), static_cast<size_t>(n));
  }
  // Starts from the caller's values because a list-directed read leaves an item alone where the
  // input has a null value, such as two commas in a row. The local array also lets any of the
  // three arguments be null.
  int32_t values[3] = {nz != nullptr ? *nz : 0, nyer != nullptr ? *nyer : 0, nper != nullptr ? *nper : 0};
  const std::vector<Target> targets{{Target::Kind::kInt32, &values[0]},
                                    {Target::Kind::kInt32, &values[1]},
                                    {Target::Kind::kInt32, &values[2]}};
  if (readListDirected(unit(5), targets) != ReadStatus::kOk) {
    setStatus(status, 1);
    return;
  }
  if (nz != nullptr) *nz = values[0];
  if (nyer != nullptr) *nyer = values[1];
  if (nper != nullptr) *nper = values[2];
}

// The targets point into x itself, so a value stored before a failure is not undone here. x must
// have room for *n doubles; a null n counts as 0.
void GETSERIE(double* x, int32_t* n, int32_t* status) {
  setStatus(status, 0);
  const int32_t count = n != nullptr ? *n : 0;
  std::vector<Target> targets;
  for (int32_t i = 0; i < count; ++i) targets.push_back({Target::Kind::kDouble, x + i});
  if (readListDirected(unit(5), targets) != ReadStatus::kOk) {
    setStatus(status, 1);
    return;
  }
  int32_t nearZero = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Counts values from -1e-9 to 1e-8 with both ends included, so 5e-9 counts as near zero and
    // -5e-9 does not.
    if (x[i] >= -1e-9 && x[i] <= 1e-8) ++nearZero;
  }
  // Status 2 means the read succeeded but more than half of the series is near zero, and x keeps
  // the data. The half is a whole-number division: 3 of 5 sets it, 2 of 4 does not.
  if (nearZero > count / 2) setStatus(status, 2);
}

// The 83 parameters come in the order of kInput, and *mode picks the action: 0 sets defaults, 1
// reads the group from the input file, 2 saves the arguments to unit 32, 4 reads them back. Any
// other mode, or a null one, returns with status 0 and changes nothing else.
void NMLST(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9,
           void* a10, void* a11, void* a12, void* a13, void* a14, void* a15, void* a16, void* a17, void* a18,
           void* a19, void* a20, void* a21, void* a22, void* a23, void* a24, void* a25, void* a26, void* a27,
           void* a28, void* a29, void* a30, void* a31, void* a32, void* a33, void* a34, void* a35, void* a36,
           void* a37, void* a38, void* a39, void* a40, void* a41, void* a42, void* a43, void* a44, void* a45,
           void* a46, void* a47, void* a48, void* a49, void* a50, void* a51, void* a52, void* a53, void* a54,
           void* a55, void* a56, void* a57, void* a58, void* a59, void* a60, void* a61, void* a62, void* a63,
           void* a64, void* a65, void* a66, void* a67, void* a68, void* a69, void* a70, void* a71, void* a72,
           void* a73, void* a74, void* a75, void* a76, void* a77, void* a78, void* a79, void* a80, void* a81,
           void* a82, void* a83, int32_t* nz, void* /*unused*/, int32_t* mode, int32_t* status) {
  setStatus(status, 0);
  // Index i here and row i of kInput describe the same parameter, and each pointer is untyped. A
  // swapped pair would compile and then copy the wrong number of bytes.
  void* const args[kParameterCount] = {
      a1,  a2,  a3,  a4,  a5,  a6,  a7,  a8,  a9,  a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21,
      a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42,
      a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55, a56, a57, a58, a59, a60, a61, a62, a63,
      a64, a65, a66, a67, a68, a69, a70, a71, a72, a73, a74, a75, a76, a77, a78, a79, a80, a81, a82, a83};
  const int32_t m = mode != nullptr ? *mode : -1;
  InputVariables& vars = inputVariables();
  switch (m) {
    // Only this mode uses nz, for VA and INT2. A null nz counts as 0, giving VA = 3.0 and INT2 =
    // 0.
    case 0: setDefaults(args, nz != nullptr ? *nz : 0); return;
    case 1: {
      int32_t iter = 0;
      // Taken from the caller's argument, since the read may give the stored ITER another value
      // and the status below depends on the one passed in.
      if (args[kIterPosition - 1] != nullptr) std::memcpy(&iter, args[kIterPosition - 1], sizeof iter);
      copyIn(args);
      const ReadStatus read = readNamelist(unit(5), "INPUT", vars.items);
      if (read == ReadStatus::kOk) {
        copyOut(args);
      } else {
        // Running out of records while ITER is 1 gives status 1, apart from the real failures. The
        // same end with another ITER, or a read error with any ITER, gives 2.
        setStatus(status, iter == 1 && read == ReadStatus::kEnd ? 1 : 2);
      }
      return;
    }
    case 2: {
      Unit& scratch = unit(32);
      copyIn(args);
      // Each save opens a new scratch file, so unit 32 holds just the latest set. All 83 items are
      // written, including stored values whose argument is null.
      if (!scratch.openScratch() || !writeNamelist(scratch, "INPUT", vars.items)) setStatus(status, 2);
      return;
    }
    case 4: {
      Unit& scratch = unit(32);
      // Returns to the first record so that one saved set can be restored more than once. This
      // mode depends on an earlier call with mode 2.
      scratch.rewind();
      copyIn(args);
      if (readNamelist(scratch, "INPUT", vars.items) == ReadStatus::kOk) {
        copyOut(args);
      } else {
        setStatus(status, 2);
      }
      return;
    }
    default: return;
  }
}

void NMLSTR(double* delta, double* deltas, int32_t* id1ds, int32_t* iuser, int32_t* iseq, int32_t* ilong,
            int32_t* nser, int32_t* regeff, int32_t* mode, int32_t* status) {
  setStatus(status, 0);
  // Any mode but 1 leaves the input file and the arguments alone and reports 0.
  if (mode == nullptr || *mode != 1) return;
  // The group's variables start from the caller's values: an item the
  // namelist leaves out keeps them.
  static double reals[2];
  static int32_t ints[6];
  double* const realArgs[2] = {delta, deltas};
  int32_t* const intArgs[6] = {id1ds, iuser, iseq, ilong, nser, regeff};
  // Refilled on every call, so the static variables carry nothing over from the last one. A null
  // argument starts at 0, and whatever the namelist gives for it is dropped at the end.
  for (int32_t i = 0; i < 2; ++i) reals[i] = realArgs[i] != nullptr ? *realArgs[i] : 0.0;
  for (int32_t i = 0; i < 6; ++i) ints[i] = intArgs[i] != nullptr ? *intArgs[i] : 0;
  const std::vector<NamelistItem> items{
      {"DELTA", Target::Kind::kDouble, 1, &reals[0]}, {"DELTAS", Target::Kind::kDouble, 1, &reals[1]},
      {"ID1DS", Target::Kind::kInt32, 1, &ints[0]},   {"IUSER", Target::Kind::kInt32, 1, &ints[1]},
      {"ISEQ", Target::Kind::kInt32, 1, &ints[2]},    {"ILONG", Target::Kind::kInt32, 1, &ints[3]},
      {"NSER", Target::Kind::kInt32, 1, &ints[4]},    {"REGEFF", Target::Kind::kInt32, 1, &ints[5]}};
  // The end of the file and a malformed group both give status 1, and the return skips the copying
  // below, so the arguments keep their values.
  if (readNamelist(unit(5), "REG", items) != ReadStatus::kOk) {
    setStatus(status, 1);
    return;
  }
  for (int32_t i = 0; i < 2; ++i) {
    if (realArgs[i] != nullptr) *realArgs[i] = reals[i];
  }
  for (int32_t i = 0; i < 6; ++i) {
    if (intArgs[i] != nullptr) *intArgs[i] = ints[i];
  }
}

// Reads n pairs in one list-directed read, which lets them run over several records. The targets
// alternate between the two arrays: with n = 2, the input 1 2 3 4 gives ia = 1, 3 and ib = 2, 4.
void GETPAIR(int32_t* ia, int32_t* ib, void* /*unused*/, int32_t* n, int32_t* status) {
  setStatus(status, 0);
  const int32_t count = n != nullptr ? *n : 0;
  std::vector<Target> targets;
  for (int32_t i = 0; i < count; ++i) {
    targets.push_back({Target::Kind::kInt32, ia + i});
    targets.push_back({Target::Kind::kInt32, ib + i});
  }
  if (readListDirected(unit(5), targets) != ReadStatus::kOk) setStatus(status, 1);
}

void GETMOUT(int32_t* ipos, char* type, int32_t /*typeLength*/, void* /*unused*/, int32_t* n,
             int32_t* status) {
  setStatus(status, 0);
  const int32_t count = n != nullptr ? *n : 0;
  std::vector<Target> targets;
  for (int32_t i = 0; i < count; ++i) {
    targets.push_back({Target::Kind::kInt32, ipos + i});
    // The codes lie packed, two characters each with no NUL between them, so entry 3 (counted from
    // 0) starts at byte 6. The caller's text needs 2 * n bytes.
    targets.push_back({Target::Kind::kText, type + static_cast<ptrdiff_t>(i) * kTypeLength, kTypeLength});
  }
  if (readListDirected(unit(5), targets) != ReadStatus::kOk) {
    setStatus(status, 1);
    return;
  }
  static constexpr const char* kLower[] = {"ao", "tc", "ls", "io"};
  static constexpr const char* kUpper[] = {"AO", "TC", "LS", "IO"};
  for (int32_t i = 0; i < count; ++i) {
    char* t = type + static_cast<ptrdiff_t>(i) * kTypeLength;
    for (int32_t k = 0; k < 4; ++k) {
      // Only a code wholly in lower case is changed: "ao" becomes "AO", while "Ao" and unknown
      // codes stay as read. The comparison takes exactly two bytes because the codes have no
      // terminator.
      if (std::memcmp(t, kLower[k], 2) == 0) std::memcpy(t, kUpper[k], 2);
    }
  }
}

// Fills one column of the caller's matrix, counted from 1, and leaves the rows after *n untouched.
// Only the lower bound of the column is checked, so the caller must make sure that the matrix has
// that many columns.
void GETMSER(double* x, int32_t* k, int32_t* n, int32_t* status) {
  setStatus(status, 0);
  const int32_t column = k != nullptr ? *k : 0;
  const int32_t count = n != nullptr ? *n : 0;
  // A column holds 689 rows: more would run into the next series.
  if (column < 1 || count > kMatrixRows) {
    setStatus(status, 1);
    return;
  }
  // Columns lie one after another, as Fortran stores a matrix: column 3 starts at x + 2 * 689 = x
  // + 1378.
  double* start = x + static_cast<ptrdiff_t>(column - 1) * kMatrixRows;
  std::vector<Target> targets;
  for (int32_t i = 0; i < count; ++i) targets.push_back({Target::Kind::kDouble, start + i});
  if (readListDirected(unit(5), targets) != ReadStatus::kOk) setStatus(status, 1);
}

// Takes a file name from the next record of unit 5, then reads that file through unit 2, one row
// of the matrix at a time. The name's record is used up even when the column or row check
// afterwards fails.
void GETMFILE(double* x, int32_t* k, int32_t* n, int32_t* nobs, int32_t* status) {
  setStatus(status, 0);
  std::string record;
  if (unit(5).readRecord(record) != ReadStatus::kOk) {
    setStatus(status, 1);
    return;
  }
  const std::string line = fixedLength(record, kFileLineLength);
  // The path is the first 80 characters of the line, less its trailing blanks; blanks inside it
  // stay. Text further along the record is ignored.
  const std::string path = significantText(line.data(), kNameLength, kNameLength);
  const int32_t column = k != nullptr ? *k : 0;
  const int32_t series = n != nullptr ? *n : 0;
  const int32_t observations = nobs != nullptr ? *nobs : 0;
  if (column < 1 || observations > kMatrixRows) {
    setStatus(status, 1);
    return;
  }
  Unit& data = unit(2);
  if (!data.openForReading(path)) {
    setStatus(status, 1);
    return;
  }
  data.rewind();
  // Every read starts at a new record, so an observation takes at least one record and extra
  // values at its end are skipped. Asking for all values in one read would instead let them run on
  // across those boundaries.
  for (int32_t i = 0; i < observations; ++i) {
    std::vector<Target> targets;
    for (int32_t j = 0; j < series; ++j) {
      // Row i goes across the columns: with column = 2, j = 1 and i = 4 the cell is x + 2 * 689 +
      // 4 = x + 1382.
      targets.push_back(
          {Target::Kind::kDouble, x + static_cast<ptrdiff_t>(column - 1 + j) * kMatrixRows + i});
    }
    if (readListDirected(data, targets) != ReadStatus::kOk) {
      setStatus(status, 1);
      // Leaves the loop rather than the routine, so unit 2 is closed on a failure as well. Rows
      // read before it stay in x.
      break;
    }
  }
  data.close();
}

// Copies the next input record, cut or padded to 20 characters, into a message line on unit 7.
void REAMFILE(int32_t* status) {
  setStatus(status, 0);
  std::string record;
  if (unit(5).readRecord(record) != ReadStatus::kOk) {
    setStatus(status, 1);
    return;
  }
  Unit& out = unit(7);
  // Opening for writing empties the file, so it happens only while the unit is closed. The unit is
  // left open here, and later calls add their lines after the earlier ones.
  if (!out.isOpen() && !out.openForWriting("fort.7")) {
    setStatus(status, 1);
    return;
  }
  // One blank of carriage control ahead of the text.
  if (!out.writeRecord(" " + std::string(" THE NUMBER OF SERIES IN FILE ") +
                       fixedLength(record, kSeriesLineLength))) {
    setStatus(status, 1);
  }
}

// The same routines as a Fortran compiler on Linux names them.
void openinf(const char*, int32_t, int32_t*) __attribute__((alias("OPENINF")));
// An alias is a second symbol for the same code, with no wrapper between. Its target must be
// defined in this source file under an unmangled name, hence the extern "C" block, and a change to
// a routine's parameters has to be repeated in both of its spellings.
void openinf_(const char*, int32_t, int32_t*) __attribute__((alias("OPENINF")));
void closeinf() __attribute__((alias("CLOSEINF")));
void closeinf_() __attribute__((alias("CLOSEINF")));
void getseriename(char*, int32_t, int32_t*, int32_t*, int32_t*, void*, int32_t*)
    __attribute__((alias("GETSERIENAME")));
void getseriename_(char*, int32_t, int32_t*, int32_t*, int32_t*, void*, int32_t*)
    __attribute__((alias("GETSERIENAME")));
void getserie(double*, int32_t*, int32_t*) __attribute__((alias("GETSERIE")));
void getserie_(double*, int32_t*, int32_t*) __attribute__((alias("GETSERIE")));
void nmlstr(double*, double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*)
    __attribute__((alias("NMLSTR")));
void nmlstr_(double*, double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*)
    __attribute__((alias("NMLSTR")));
void getpair(int32_t*, int32_t*, void*, int32_t*, int32_t*) __attribute__((alias("GETPAIR")));
void getpair_(int32_t*, int32_t*, void*, int32_t*, int32_t*) __attribute__((alias("GETPAIR")));
void getmout(int32_t*, char*, int32_t, void*, int32_t*, int32_t*) __attribute__((alias("GETMOUT")));
void getmout_(int32_t*, char*, int32_t, void*, int32_t*, int32_t*) __attribute__((alias("GETMOUT")));
void getmser(double*, int32_t*, int32_t*, int32_t*) __attribute__((alias("GETMSER")));
void getmser_(double*, int32_t*, int32_t*, int32_t*) __attribute__((alias("GETMSER")));
void getmfile(double*, int32_t*, int32_t*, int32_t*, int32_t*) __attribute__((alias("GETMFILE")));
void getmfile_(double*, int32_t*, int32_t*, int32_t*, int32_t*) __attribute__((alias("GETMFILE")));
void reamfile(int32_t*) __attribute__((alias("REAMFILE")));
void reamfile_(int32_t*) __attribute__((alias("REAMFILE")));
// The full list of 83 addresses and four trailing arguments has to match NMLST, because the alias
// enters that code directly with whatever the caller laid out.
void nmlst(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9,
           void* a10, void* a11, void* a12, void* a13, void* a14, void* a15, void* a16, void* a17, void* a18,
           void* a19, void* a20, void* a21, void* a22, void* a23, void* a24, void* a25, void* a26, void* a27,
           void* a28, void* a29, void* a30, void* a31, void* a32, void* a33, void* a34, void* a35, void* a36,
           void* a37, void* a38, void* a39, void* a40, void* a41, void* a42, void* a43, void* a44, void* a45,
           void* a46, void* a47, void* a48, void* a49, void* a50, void* a51, void* a52, void* a53, void* a54,
           void* a55, void* a56, void* a57, void* a58, void* a59, void* a60, void* a61, void* a62, void* a63,
           void* a64, void* a65, void* a66, void* a67, void* a68, void* a69, void* a70, void* a71, void* a72,
           void* a73, void* a74, void* a75, void* a76, void* a77, void* a78, void* a79, void* a80, void* a81,
           void* a82, void* a83, int32_t*, void*, int32_t*, int32_t*) __attribute__((alias("NMLST")));
void nmlst_(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9,
            void* a10, void* a11, void* a12, void* a13, void* a14, void* a15, void* a16, void* a17, void* a18,
            void* a19, void* a20, void* a21, void* a22, void* a23, void* a24, void* a25, void* a26, void* a27,
            void* a28, void* a29, void* a30, void* a31, void* a32, void* a33, void* a34, void* a35, void* a36,
            void* a37, void* a38, void* a39, void* a40, void* a41, void* a42, void* a43, void* a44, void* a45,
            void* a46, void* a47, void* a48, void* a49, void* a50, void* a51, void* a52, void* a53, void* a54,
            void* a55, void* a56, void* a57, void* a58, void* a59, void* a60, void* a61, void* a62, void* a63,
            void* a64, void* a65, void* a66, void* a67, void* a68, void* a69, void* a70, void* a71, void* a72,
            void* a73, void* a74, void* a75, void* a76, void* a77, void* a78, void* a79, void* a80, void* a81,
            void* a82, void* a83, int32_t*, void*, int32_t*, int32_t*) __attribute__((alias("NMLST")));

}  // extern "C"
