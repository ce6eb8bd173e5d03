// One part of a small xlsx package replaced by any bytes (the first byte
// picks the part), the package written as an archive and opened as a
// workbook, and every cell of every sheet read. Oracles: the sanitizers,
// that every failure is the library's own error, and that the package
// folder is gone once the file is.

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "dataset/sheet/spreadsheet_file.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

// Put before the built-in parts only; the replacing bytes go in bare, so an input must bring its
// own declaration if it wants one.
constexpr std::string_view kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// These are macros, not constants, because the parts are built by joining adjacent string
// literals, which the preprocessor's output allows and a variable would not.
#define SML "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
#define ODR "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

// The name is the path inside the archive; the text leaves out the XML declaration, which is added
// when the entry is written.
struct Part {
  const char* name;
  const char* text;
};

// The package as the seeds spell it (make_xlsx_corpus.py writes the same).
const Part kParts[] = {
    {"xl/worksheets/sheet1.xml",
     "<worksheet xmlns=\"" SML "\"><dimension ref=\"A1:C3\"/><sheetData>"
     "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>45000</v></c>"
     "<c r=\"C1\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
     "<row r=\"3\"><c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"C3\" t=\"e\"><v>#N/A</v></c></row>"
     "</sheetData></worksheet>"},
    {"xl/sharedStrings.xml",
     "<sst xmlns=\"" SML "\" uniqueCount=\"2\"><si><t>a</t></si><si><r><t>b</t></r><r><t>c</t></r></si></sst>"},
    {"xl/styles.xml",
     "<styleSheet xmlns=\"" SML "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
     "<cellStyleXfs><xf numFmtId=\"0\"/></cellStyleXfs><cellXfs><xf numFmtId=\"0\" xfId=\"0\"/>"
     "<xf numFmtId=\"164\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>"},
    {"xl/workbook.xml",
     "<workbook xmlns=\"" SML "\" xmlns:r=\"" ODR "\"><workbookPr/><bookViews><workbookView activeTab=\"1\"/>"
     "</bookViews><sheets><sheet name=\"One\" r:id=\"rId1\"/><sheet name=\"Two\" r:id=\"rId2\"/></sheets>"
     "<definedNames><definedName name=\"N\">One!$A$1:$B$2</definedName></definedNames></workbook>"},
    {"xl/_rels/workbook.xml.rels",
     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
     "<Relationship Id=\"rId1\" Type=\"" ODR "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
     "<Relationship Id=\"rId2\" Type=\"" ODR "/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
     "<Relationship Id=\"rId3\" Type=\"" ODR "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
     "<Relationship Id=\"rId4\" Type=\"" ODR "/styles\" Target=\"styles.xml\"/></Relationships>"},
    {"[Content_Types].xml",
     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
     "<Override PartName=\"/xl/workbook.xml\" "
     "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
    {"_rels/.rels",
     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
     "<Relationship Id=\"rId1\" Type=\"" ODR "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
    {"xl/worksheets/sheet2.xml",
     "<worksheet xmlns=\"" SML "\"><dimension ref=\"B2\"/><sheetData><row r=\"2\"><c r=\"B2\"><v>1</v></c></row>"
     "</sheetData></worksheet>"},
};
// The first input byte modulo this count picks the part to replace. With eight parts, byte 10
// gives index 2, the styles. Reordering or adding parts therefore changes what stored inputs mean.
constexpr size_t kPartCount = sizeof kParts / sizeof kParts[0];

// Writes one whole entry, stored without compression (method 0). minizip keeps a single entry open
// at a time, so each is closed before the next begins. A failure here belongs to the set-up, not
// to the reader under test, and aborts.
void addEntry(zipFile archive, const char* name, std::string_view bytes) {
  if (zipOpenNewFileInZip(archive, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0) != ZIP_OK) std::abort();
  if (zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK) std::abort();
  if (zipCloseFileInZip(archive) != ZIP_OK) std::abort();
}

// Looks only at the direct entries of the folder and matches by prefix, since the rest of a
// package folder's name is not known here. The folder must exist, or the iterator throws.
bool hasPackageFolder(const std::filesystem::path& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().starts_with("txxlsx")) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte is the choice of part, so an empty input has nothing to say.
  if (size < 1) return 0;
  tamrix::fuzzing::beginInput();
  const std::filesystem::path root = tamrix::fuzzing::scratchFolder() / "xlsx";
  // Clears what an earlier input may have left; otherwise its package folder would be found by the
  // check at the end and blamed on this input.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  const std::string input = (root / "input.xlsx").string();
  // The package folder is made under the temporary folder: this one.
  const std::filesystem::path temp = root / "tmp";
  std::filesystem::create_directories(temp);
  // The temporary folder is put back on the way out: other readers share
  // the process.
  const char* const before = std::getenv("TMPDIR");
  // A copy is needed: the pointer from getenv may no longer hold the old value once setenv has
  // changed the variable.
  const std::string previous = before != nullptr ? before : "";
  struct RestoreTemp {
    const std::string& previous;
    // As a destructor this runs on a normal return and also when an exception leaves the function.
    // The string it refers to is declared earlier and so is destroyed later.
    ~RestoreTemp() { setenv("TMPDIR", previous.c_str(), 1); }
  } restore{previous};
  setenv("TMPDIR", temp.c_str(), 1);
  const size_t replaced = data[0] % kPartCount;
  // With a single input byte this view is empty, and the chosen part becomes an entry of zero
  // length.
  const std::string_view given(reinterpret_cast<const char*>(data + 1), size - 1);
  zipFile archive = zipOpen(input.c_str(), APPEND_STATUS_CREATE);
  if (archive == nullptr) std::abort();
  // Every part is written, and just the chosen one has its text swapped. The declaration and text
  // are joined in a temporary string that the view passed to addEntry refers to; it lives until
  // that call is over, which is long enough as the bytes are written inside it.
  for (size_t i = 0; i < kPartCount; ++i)
    addEntry(archive, kParts[i].name, i == replaced ? given : std::string(kDecl) + kParts[i].text);
  // Closing writes the archive's central directory, without which the file cannot be opened as a
  // zip, so it must happen before openFile.
  if (zipClose(archive, nullptr) != ZIP_OK) std::abort();
  try {
    // The file is owned inside the try block, so it is destroyed when the block ends, by an error
    // or not. The check for a left-over package folder relies on this.
    auto file = tamrix::dataset::SpreadsheetFile::openFile(tamrix::counted_string(std::string_view(input)), 0, false);
    if (file == nullptr) std::abort();
    for (int32_t s = 0; s < file->sheetCount; ++s) {
      if (!file->selectSheet(s)) continue;
      (void)file->setWindow(file->usedFirstRow, file->usedFirstColumn, file->usedEndRow - 1, file->usedEndColumn - 1);
      // usedEndRow is one past the last row, hence the - 1 for the window above. The caps of 64
      // rows and 64 cells a row keep a sheet that claims a huge range from taking too long.
      for (int32_t row = file->usedFirstRow; row < file->usedEndRow && row < file->usedFirstRow + 64; ++row) {
        int32_t kind = 0, length = 0, column = 0;
        const void* value = nullptr;
        for (int guard = 0; guard < 64 && file->readCell(kind, value, length, column, row); ++guard) {
          if (kind == tamrix::dataset::kCellWideText && (length < 0 || length > 32767)) std::abort();
        }
      }
    }
  } catch (const tamrix::db_exception&) {
  }
  // Reached after a clean read as well as after a library error, so a failed open must remove its
  // folder too.
  if (hasPackageFolder(temp)) std::abort();
  return 0;
}
