/*
 * Maps numbered kinds of TRAMO and SEATS result files to folders, names and descriptions, and
 * deletes those files, reads them into a series or loads the run listing into a text object. The
 * tables are indexed or keyed by kind; the shared SeasonalOutputFiles methods ask TramoOutput or
 * SeatsOutput for folder and name, and readData picks the number layout from the file extension.
 * Failures are reported through the thread error. The name, folder and description lookups return
 * empty text while an error is pending, so a caller has to deal with one before asking for the
 * next path.
 */
#include "analysis/seasonal/tramo_output.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "analysis/seasonal/tramo_text.h"
#include "data/series/series.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/text/text_object.h"
#include "platform/sys/file_access.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// One TRAMO result file. The folder is relative to the work folder and ends with '/', because the
// path is made by plain concatenation. A '*' in the file name stands for a family of files, and an
// empty folder marks an unused kind.
struct Kind {
  const char* folder;
  const char* file;
  const char* description;
};

// The position in the table is the kind, so inserting an entry shifts the kinds after it. The gaps
// sit at 3, 8 and 18, numbers that isReadableKind and clearOldFiles repeat and that must move with
// the table. Counting from 0, kind 14 is XLIN.T and kind 19 is the family REG*.T.
constexpr std::array<Kind, TramoOutput::kLastKind + 1> kTramoKinds{{
    {"TRAMO/OUTPUT/", "TXTRAMO.OUT", "TXTRAMO.OUT"},
    {"TRAMO/GRAPH/FORECAST/", "PRED.T6", "Forecast of series"},
    {"TRAMO/GRAPH/FORECAST/", "PREDL.T6", "Forecast of log series"},
    {"", "", ""},
    {"TRAMO/GRAPH/ACF/", "AUTO.T2", "AUTO.T2"},
    {"TRAMO/GRAPH/ACF/", "PAUTO.T2", "PAUTO.T2"},
    {"TRAMO/GRAPH/ACF/", "DAUTO.T2", "DAUTO.T2"},
    {"TRAMO/GRAPH/ACF/", "AUTOS.T2", "AUTOS.T2"},
    {"", "", ""},
    {"TRAMO/GRAPH/SERIES/", "XORIGT.T", "Original series"},
    {"TRAMO/GRAPH/SERIES/", "RESIDT.T", "White noise residuals"},
    {"TRAMO/GRAPH/SERIES/", "FRESID.T", "FRESID.T"},
    {"TRAMO/GRAPH/SERIES/", "SERCOR.T", "SERCOR.T"},
    {"TRAMO/GRAPH/SERIES/", "XINT.T", "Interpolated series"},
    {"TRAMO/GRAPH/SERIES/", "XLIN.T", "Linearized series"},
    {"TRAMO/GRAPH/SERIES/", "XCOUT.T", "Outlier corrected series"},
    {"TRAMO/GRAPH/SERIES/", "XCREG.T", "Regression effect corrected series"},
    {"TRAMO/GRAPH/SERIES/", "XCETD.T", "Easter and trading day corrected series"},
    {"", "", ""},
    {"TRAMO/GRAPH/REGOUTSE/", "REG*.T", "REG*.T"},
    {"TRAMO/GRAPH/REGOUTSE/", "TRAD*.T", "TRAD*.T"},
    {"TRAMO/GRAPH/REGOUTSE/", "OUTL*.T", "OUTL*.T"},
    {"TRAMO/GRAPH/REGOUTSE/", "EAST.T", "EAST.T"},
    {"TRAMO/GRAPH/REGOUTSE/", "OUTSUM.T", "OUTSUM.T"},
    {"TRAMO/GRAPH/REGOUTSE/", "TRADSUM.T", "TRADSUM.T"},
    {"TRAMO/GRAPH/REGOUTSE/", "ETDSUM.T", "ETDSUM.T"},
    {"TRAMO/GRAPH/REGOUTSE/", "REGSUM.T", "REGSUM.T"},
    {"TRAMO/GRAPH/REGOUTSE/", "TOTROSE.T", "TOTROSE.T"},
}};

// SEATS files by kind; an empty name marks the gaps between folder ranges.
constexpr std::array<const char*, SeatsOutput::kLastKind + 1> kSeatsFiles{
    "TXTRAMO.OUT", "NOSERIE.OUT",
    // Series.
    "SERIE.T", "TSERIE.T", "RSERIE.T", "DIFFER.T", "SEASADJO.T", "SEASADJT.T", "SARATE.T", "SEASFAC.T",
    "SEAS.T", "TRENDO.T", "TRENDT.T", "TRATE.T", "CYCLEFAC.T", "CYCLE.T", "IRREGFAC.T", "IRREG.T", "RESID.T",
    "PISA.T", "PITREND.T", "PISEAS.T", "PICYCLE.T", "XORIG.T", "PREADF.T", "PAOTRF.T", "PAOIRF.T", "PAEASF.T",
    "PATDF.T", "SREGF.T", "TREGF.T", "IREGF.T", "CYREGF.T", "SAREGF.T", "SPREGF.T", "PREADC.T", "PAOTRC.T",
    "PAOIRC.T", "PAEASC.T", "PATDC.T", "SREGC.T", "TREGC.T", "IREGC.T", "CYREGC.T", "SAREGC.T", "SPREGC.T",
    "SAFIN.T", "TRFIN.T", "IRFIN.T", "SFIN.T", "CFIN.T", "",
    // Autocorrelations.
    "DAUTO.T2", "AUTORES.T2", "AUTOSRES.T2", "ACFTSADJ.T2", "ACFTSEAS.T2", "ACFTTRE.T2", "ACFTCYC.T2",
    "ACFRADJ.T2", "ACFRSEAS.T2", "ACFRTRE.T2", "ACFRCYC.T2", "ACFRIR.T2", "ACFESADJ.T2", "ACFESEAS.T2",
    "ACFETRE.T2", "ACFECYC.T2", "ACFEIR.T2", "",
    // Spectra.
    "SPECT.T3", "SPECTSA.T3", "SPECTS.T3", "SPECTT.T3", "SPECTC.T3", "SPECTESA.T3", "SPECTES.T3",
    "SPECTET.T3", "SPECTEC.T3", "SPECTEI.T3", "",
    // Filters.
    "FILTADJ.T4", "FILTFADJ.T4F", "FILTS.T4", "FILTFS.T4F", "FILTT.T4", "FILTFT.T4F", "FILTC.T4",
    "FILTFC.T4F", "FILTI.T4", "FILTFI.T4F", "PSISA.T4", "PSISEAS.T4", "PSITRE.T4", "PSICYC.T4", "",
    // Forecasts.
    "FORX.T5", "FORLX.T5", "FORSF.T5", "FORSC.T5", "FORT.T5", "FORTC.T5", "FORCF.T5", "FORCC.T5", "FDETF.T5",
    "FREG.T5", "FUNORIG.T5", "FSAFIN.T5", "FTRFIN.T5", "FIRFIN.T5", "FSFIN.T5", "FCYCFIN.T5"};

// A readable text for a SEATS kind. The list is sparse: a kind without an entry is described by
// its file name.
struct SeatsDescription {
  int32_t kind;
  const char* text;
};

// Each key is an index into kSeatsFiles, for example 46 for SAFIN.T and 106 for FUNORIG.T5. Texts
// may repeat, as for 25 and 36, so a description does not identify a kind.
constexpr SeatsDescription kSeatsDescriptions[] = {
    {2, "Linearized series from TRAMO"},
    {3, "Transformed series (logs)"},
    {4, "Rate of growth of series"},
    {5, "Differenced series"},
    {6, "Seasonally adjusted series"},
    {7, "Seasonally adjusted series (logs)"},
    {8, "Rate of growth Seasonally adjusted series"},
    {9, "Seasonal factors (levels)"},
    {10, "Seasonal component (logs)"},
    {11, "Trend (level)"},
    {12, "Trend component (logs)"},
    {13, "Rate of growth of trend"},
    {14, "Cyclical factors (levels)"},
    {15, "Cyclical component (logs)"},
    {16, "Irregular factors (levels)"},
    {17, "Irregular component (logs)"},
    {18, "ARIMA residuals"},
    {19, "Pseudo-innovations in seasonally adjusted series"},
    {20, "Pseudo-innovations in trend"},
    {21, "Pseudo-innovations in seasonal"},
    {22, "Pseudo-innovations in cycle"},
    {23, "Original series"},
    {24, "Aggregrate preadjustment factor"},
    {25, "Level shifts from TRAMO"},
    {26, "Transitory outliers from TRAMO"},
    {27, "Easter effect from TRAMO"},
    {28, "Trading day effect from TRAMO"},
    {29, "Regression effect allocated to seasonal factor"},
    {30, "Regression effect allocated to trend"},
    {31, "Regression effect allocated to irregular"},
    {32, "Regression effect allocated to cycle"},
    {33, "Regression effect allocated to seasonally adjusted series"},
    {34, "Regression effect factor"},
    {35, "Aggregrate preadjustment component"},
    {36, "Level shifts from TRAMO"},
    {37, "Transitory outliers from TRAMO"},
    {38, "Easter effect from TRAMO"},
    {39, "Trading day effect from TRAMO"},
    {40, "Regression effect allocated to seasonal component"},
    {41, "Regression effect allocated to trend"},
    {42, "Regression effect allocated to irregular"},
    {43, "Regression effect allocated to cycle"},
    {44, "Regression effect allocated to seasonally adjusted series"},
    {45, "Regression effect component"},
    {46, "Final seasonally adjusted series"},
    {47, "Final trend-cycle"},
    {48, "Final irregular component/factor"},
    {49, "Final seasonal component/factor"},
    {50, "Final transitory component/factor"},
    {106, "Forecast of original (uncorrected) series"},
};

// The ranges must agree with the order of kSeatsFiles: its empty names at 51, 69, 80 and 95 are
// the numbers that fall through to the empty folder here. Kind 68 (ACFEIR.T2) is the last in ACF
// and 70 (SPECT.T3) the first in SPECTRA. Neither end is checked, so the caller tests the kind
// against 0 and kLastKind first.
const char* seatsFolderOf(int32_t kind) {
  if (kind <= 1) return "SEATS/OUTPUT/";
  if (kind <= 50) return "SEATS/GRAPH/SERIES/";
  if (kind >= 52 && kind <= 68) return "SEATS/GRAPH/ACF/";
  if (kind >= 70 && kind <= 79) return "SEATS/GRAPH/SPECTRA/";
  if (kind >= 81 && kind <= 94) return "SEATS/GRAPH/FILTERS/";
  if (kind >= 96) return "SEATS/GRAPH/FORECAST/";
  return "";
}

void internalError(const char* text) {
  threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring(text));
}

void internalError(const std::string& text) { internalError(text.c_str()); }

// The extension of a file name with its dot, upper-cased for the layout test.
std::string extensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A name without a dot gives an empty text, which readData rejects as an unknown extension.
  return dot == std::string_view::npos ? std::string() : asciiUpperCopy(name.substr(dot));
}

// The bytes of a result file read as header lines and then numbers.
class ResultFile {
 public:
  explicit ResultFile(std::string bytes) : bytes_(std::move(bytes)) {}

  // The next line without its line end; false at the end of the bytes.
  bool readLine(std::string& line) {
    if (at_ >= bytes_.size()) return false;
    // A last line without '\n' still counts: find gives npos, and min turns that into the end of
    // the bytes.
    const size_t end = std::min(bytes_.find('\n', at_), bytes_.size());
    line.assign(bytes_, at_, end - at_);
    // The file is read in binary mode, so the CR of a CR LF line end is still there and has to be
    // dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Stepping past the '\n' means that a file ending in one yields no extra empty line.
    at_ = end < bytes_.size() ? end + 1 : end;
    return true;
  }
  // The next number; false at the end of the bytes or at text that is no number.
  bool readNumber(double& value) {
    while (at_ < bytes_.size() && std::isspace(static_cast<unsigned char>(bytes_[at_]))) ++at_;
    if (at_ >= bytes_.size()) return false;
    size_t end = at_;
    while (end < bytes_.size() && !std::isspace(static_cast<unsigned char>(bytes_[end]))) ++end;
    const std::string token = bytes_.substr(at_, end - at_);
    // The position moves past the token before it is checked, so a bad token is consumed too and
    // the next call starts after it.
    at_ = end;
    const char* stop = nullptr;
    value = scanCNumber(token.c_str(), &stop);
    // The whole token has to be a number: "12x" stops at the 'x' and fails, as does a token where
    // the scan does not advance at all.
    return stop != token.c_str() && *stop == '\0';
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

// Appends to whatever bytes already holds, so the caller passes an empty string. False means that
// the file could not be opened.
bool readWholeFile(const std::string& path, std::string& bytes) {
  std::FILE* f = platform::openFile(path, "rb");
  if (f == nullptr) return false;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return true;
}

// Both loadListing methods call this before they load, so a text whose load fails has these
// settings as well.
void markAsListing(TextObject& text) {
  text.setNoWrap(true);
  text.setFixedFont(true);
  text.clearModified();
}

}  // namespace

// Returns 0, or the errno of the last file that could not be deleted; one failure does not stop
// the rest. The folder must end with '/', since names are appended to it directly.
int32_t deleteMatchingFiles(const std::string& folder, std::string_view pattern) {
  std::vector<platform::DirectoryEntry> entries;
  if (!platform::listDirectory(folder, entries)) {
    // errno is copied at once, because the string building and calls below could change it.
    const int32_t code = errno;
    // A folder that does not exist holds nothing to delete, so this case returns its code without
    // setting a thread error; clearOldFiles then carries on with the next kind.
    if (code == ENOENT || code == ENOTDIR) return code;
    internalError("WARNING: failed FindFirstFile(" + folder + std::string(pattern) +
                  "); ecode = " + std::to_string(code));
    return code;
  }
  int32_t last = 0;
  for (const platform::DirectoryEntry& e : entries) {
    if (e.isDirectory || !wildcardMatch(e.name, pattern, true)) continue;
    if (!platform::deleteFile(folder + e.name)) last = errno;
  }
  return last;
}

// Empty when folder() refuses the kind or an error is pending. For a family kind the result still
// contains the '*', as in "REG*.T", and so is a pattern and not the path of one file.
std::string SeasonalOutputFiles::path(int32_t kind) const {
  bool multiple = false;
  const std::string f = folder(kind, multiple);
  if (f.empty()) return {};
  return f + fileName(kind);
}

bool SeasonalOutputFiles::resultFileExists(int32_t kind) const {
  // The scope is opened before path(), which sets a thread error for a gap such as TRAMO kind 3.
  // For such a kind the answer is simply false.
  const ThreadErrorScope keep;
  const std::string p = path(kind);
  return !p.empty() && platform::isFile(p);
}

// For SEATS the kind must be at least 2, because description() reports 0 and 1 as out of range.
void SeasonalOutputFiles::labelSeries(series& s, int32_t kind) const {
  const std::string source =
      std::string(isTramo() ? "TRAMO output file " : "SEATS output file ") + fileName(kind);
  s.setSourceLabel(vstring(source.c_str()));
  s.setDisplayName(vstring(description(kind).c_str()));
}

// Fills header with the file's leading lines and target with its numbers, then returns the
// thread's error code, or -1 when the request is refused before the file is opened. Plain ".T"
// values go to the observations of the current sample; forecasts go to the observations right
// after it. With notify set, success also informs the dependents and may relabel the series.
int32_t SeasonalOutputFiles::readData(int32_t kind, std::vector<std::string>& header, series* target,
                                      bool notify) const {
  // Starting without a pending error is what lets the code read at the end stand for this call
  // alone.
  if (threadErrorPending() || target == nullptr) return -1;
  if (!isReadableKind(kind)) {
    internalError("unknown output data file!");
    return -1;
  }
  bool multiple = false;
  const std::string file = folder(kind, multiple) + fileName(kind);
  // The TRAMO families, kinds 19 to 21, pass isReadableKind and are turned away here, since one
  // target cannot take several files.
  if (multiple) {
    internalError("cannot read multiple files!");
    return -1;
  }
  const std::string extension = extensionOf(fileName(kind));
  int32_t headerLines = 0;
  // The header length depends on the full extension: ".T4" has six lines but ".T4F" has five.
  if (extension == ".T" || extension == ".T2" || extension == ".T4" || extension == ".T5" ||
      extension == ".T6") {
    headerLines = 6;
  } else if (extension == ".T3" || extension == ".T4F") {
    headerLines = 5;
  } else {
    internalError("unknown data file extension in " + file);
    return -1;
  }
  std::string bytes;
  // This return comes before header is cleared, so header and target keep their contents.
  if (!platform::isFile(file) || !readWholeFile(file, bytes)) return currentThreadErrorCode();
  ResultFile in(std::move(bytes));
  const auto endOfFile = [&] { threadErrorSetWithTexts(errorcode::kUnexpectedEnd, vstring(file.c_str()), vstring()); };

  header.clear();
  for (int32_t i = 0; i < headerLines; ++i) {
    std::string line;
    if (!in.readLine(line)) {
      endOfFile();
      return currentThreadErrorCode();
    }
    header.push_back(line);
  }
  const Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return currentThreadErrorCode();
  }
  const vsample& sample = currentSampleOrRange(*page);
  // Observations count from 0, so a page of 120 observations ends at index 119. The forecast loops
  // stop there, and forecasts beyond the page are dropped.
  const int32_t pageEnd = page->range().obsCount() - 1;
  // A count of the header, held to 32 bits: no output file holds more
  // numbers, and the counts of numbers to skip made from it stay in range.
  const auto headerInteger = [&](size_t i) {
    // A header line that does not start with a number counts as 0.
    return std::clamp<int64_t>(std::strtol(header[i].c_str(), nullptr, 10), INT32_MIN, INT32_MAX);
  };
  double value = 0;
  // Besides moving forward, this leaves the last number read in value. The forecast branches rely
  // on that: skip(3) reads a row of three and keeps its third number. A count of zero or less
  // reads nothing and succeeds.
  const auto skip = [&](int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
      if (!in.readNumber(value)) return false;
    }
    return true;
  };

  if (extension == ".T") {
    // The first number belongs to the first observation of the sample, not of the page. A file
    // that is too short is an error, though the values stored up to that point remain; surplus
    // numbers are ignored.
    for (int32_t t = sample.first(); t <= sample.last(); ++t) {
      if (!in.readNumber(value)) {
        endOfFile();
        break;
      }
      (void)target->setValueAt(t, value);
    }
  } else if (extension == ".T6" && isTramo()) {
    const int64_t n = headerInteger(0);
    // Rows hold three numbers, and n + 1 of them come before the forecasts. With n = 8, 27 numbers
    // are passed over, and the 30th becomes the value of the first observation after the sample.
    if (!skip(3 * n + 3)) {
      endOfFile();
    } else {
      for (int64_t i = 0; i < n && sample.last() + 1 + i <= pageEnd; ++i) {
        if (!skip(3)) {
          endOfFile();
          break;
        }
        (void)target->setValueAt(static_cast<int32_t>(sample.last() + 1 + i), value);
      }
    }
  } else if (extension == ".T5" && !isTramo()) {
    const int64_t m = headerInteger(0);
    const int64_t s = headerInteger(2);
    // The first header line gives m = 2n + 1, so m = 17 means n = 8 forecasts.
    const int64_t n = (m - 1) / 2;
    // The third header line selects the row width: non-zero means three numbers per row, zero
    // means one. For n = 8 the part passed over is 27 numbers or 9.
    if (!skip(s != 0 ? 3 * (n + 1) : n + 1)) {
      endOfFile();
    } else {
      for (int64_t i = 0; i < n && sample.last() + 1 + i <= pageEnd; ++i) {
        if (!skip(s != 0 ? 3 : 1)) {
          endOfFile();
          break;
        }
        (void)target->setValueAt(static_cast<int32_t>(sample.last() + 1 + i), value);
      }
    }
  } else {
    internalError("not yet implemented!\n");
  }
  const int32_t code = currentThreadErrorCode();
  // After an error, values already stored in target stay, but the dependents are not notified and
  // the labels are left alone.
  if (code == 0 && notify) {
    target->notifyDependents(kUpdateChanged, true);
    if (globalSettings().autoLabel != 0) labelSeries(*target, kind);
  }
  return code;
}

// A gap kind is in range and yields an empty name without an error; folder() is the method that
// refuses it.
std::string TramoOutput::fileName(int32_t kind) const {
  if (threadErrorPending()) return {};
  if (kind < 0 || kind > kLastKind) {
    internalError("idx out of range!");
    return {};
  }
  return kTramoKinds[static_cast<size_t>(kind)].file;
}

std::string TramoOutput::description(int32_t kind) const {
  if (threadErrorPending()) return {};
  if (kind < 0 || kind > kLastKind) {
    internalError("idx out of range!");
    return {};
  }
  return kTramoKinds[static_cast<size_t>(kind)].description;
}

std::string TramoOutput::folder(int32_t kind, bool& multiple) const {
  multiple = false;
  if (threadErrorPending()) return {};
  // The range test has to come first, as it guards the table access that looks for a gap.
  if (kind < 0 || kind > kLastKind || kTramoKinds[static_cast<size_t>(kind)].folder[0] == '\0') {
    internalError("unknown output file!");
    return {};
  }
  const Kind& k = kTramoKinds[static_cast<size_t>(kind)];
  // A '*' in the name tells the caller to match a pattern in the folder instead of opening one
  // file.
  multiple = std::strchr(k.file, '*') != nullptr;
  return workFolder() + k.folder;
}

// Kind 0 is the listing, which loadListing handles; 3, 8 and 18 are the gaps in kTramoKinds.
bool TramoOutput::isReadableKind(int32_t kind) const {
  return kind >= 1 && kind <= kLastKind && kind != 3 && kind != 8 && kind != 18;
}

// Deletes the result files of all TRAMO kinds; a file left behind would still satisfy
// resultFileExists. Returns 0, or -1 as soon as a thread error is pending.
int32_t TramoOutput::clearOldFiles() const {
  // With an empty work folder the paths would be relative to the current directory, and files
  // there would be deleted.
  if (workFolder().empty() || threadErrorPending()) return -1;
  for (int32_t kind = 0; kind <= kLastKind; ++kind) {
    // folder() raises an internal error for a gap, which would end the loop with -1 at kind 3.
    if (kind == 3 || kind == 8 || kind == 18) continue;
    bool multiple = false;
    const std::string f = folder(kind, multiple);
    if (multiple) {
      (void)deleteMatchingFiles(f, fileName(kind));
    } else {
      (void)deleteFileNamed(vstring((f + fileName(kind)).c_str()));
    }
    if (threadErrorPending()) return -1;
  }
  return 0;
}

int32_t TramoOutput::loadListing(TextObject& text) const {
  if (threadErrorPending()) return -1;
  markAsListing(text);
  const std::string p = path(0);
  // Anything but 1 from the load counts as failure and falls through to the error below.
  if (platform::isFile(p) && text.loadFromFile(vstring(p.c_str()), false, false, false) == 1) return 0;
  // An error already set by the load is kept; the general message is used when there is none.
  if (!threadErrorPending()) {
    threadErrorSetWithTexts(
        errorcode::kUnableToOpen, vstring(),
        vstring((p + ". Check the TRAMO input file serie for possible input error.").c_str()));
  }
  return -1;
}

std::string SeatsOutput::fileName(int32_t kind) const {
  if (threadErrorPending()) return {};
  if (kind < 0 || kind > kLastKind) {
    internalError("idx out of range!");
    return {};
  }
  return kSeatsFiles[static_cast<size_t>(kind)];
}

std::string SeatsOutput::description(int32_t kind) const {
  if (threadErrorPending()) return {};
  // Unlike fileName(), this starts at 2, because kinds 0 and 1 are listings and not data.
  if (kind <= 1 || kind > kLastKind) {
    internalError("idx out of range!");
    return {};
  }
  for (const SeatsDescription& d : kSeatsDescriptions) {
    if (d.kind == kind) return d.text;
  }
  // Kind 96 has no entry, so its description is "FORX.T5".
  return kSeatsFiles[static_cast<size_t>(kind)];
}

// None of the SEATS names contains a '*', so multiple stays false and path() names a single file.
std::string SeatsOutput::folder(int32_t kind, bool& multiple) const {
  multiple = false;
  if (threadErrorPending()) return {};
  if (kind < 0 || kind > kLastKind || kSeatsFiles[static_cast<size_t>(kind)][0] == '\0') {
    internalError("unknown output file!");
    return {};
  }
  return workFolder() + seatsFolderOf(kind);
}

// The gaps come from the empty names in the table itself, so a change to the table needs no change
// here.
bool SeatsOutput::isReadableKind(int32_t kind) const {
  return kind >= 1 && kind <= kLastKind && kSeatsFiles[static_cast<size_t>(kind)][0] != '\0';
}

int32_t SeatsOutput::clearOldFiles() const {
  if (workFolder().empty() || threadErrorPending()) return -1;
  for (int32_t kind = 0; kind <= kLastKind; ++kind) {
    // path() would set a thread error for a gap, and the loop would then stop early.
    if (kSeatsFiles[static_cast<size_t>(kind)][0] == '\0') continue;
    (void)deleteFileNamed(vstring(path(kind).c_str()));
    if (threadErrorPending()) return -1;
  }
  return 0;
}

int32_t SeatsOutput::loadListing(TextObject& text) const {
  if (threadErrorPending()) return -1;
  markAsListing(text);
  const std::string first = path(0);
  const std::string second = path(1);
  // TXTRAMO.OUT takes precedence, and NOSERIE.OUT is the fallback. If neither is a file, the test
  // below fails and the error names both paths.
  const std::string& chosen = platform::isFile(first) ? first : second;
  if (platform::isFile(chosen)) {
    return text.loadFromFile(vstring(chosen.c_str()), false, false, true) == 1 ? 0 : -1;
  }
  threadErrorSetWithTexts(
      errorcode::kUnableToOpen, vstring(),
      vstring((first + " nor " + second + ". Check the SEATS input file serie2 for possible input error.")
                  .c_str()));
  return -1;
}

}  // namespace tamrix
