// READ and WRITE of groups and matrices: the arguments and options, the
// file name and kind, the dialog flow and the transfer itself.

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "import/legacy/foreign_file.h"
#include "import/legacy/foreign_file_kinds.h"
#include "import/legacy/foreign_target.h"
#include "import/legacy/foreign_text.h"
#include "import/services/foreign_file_options.h"
#include "lang/command/command_processor.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "platform/com/compound_file.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/files/file_names.h"
#include "runtime/missing_value.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Carries out READ and WRITE for a target: it splits the arguments, settles file name and kind,
// opens the file, runs any dialogs and lets a ForeignFile of the right kind do the transfer. All
// steps share one ForeignFileOptions, which each fills in further, so their order matters.
// Failures travel as the pending thread error, while a cancelled dialog ends the procedure early
// with no error and a true result. Symmetric matrices go through a square buffer that is copied
// back after a read.
constexpr int32_t kIncompleteFileDescription = 142;
constexpr int32_t kFileTypeNotRecognized = 616;

// Returns the extension with its dot, or nothing. A dot in a folder name does not count:
// "dir.v2/data" has its last dot before the last slash and gives an empty result.
std::string extensionOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

// Slots come as an array of fixed size or as null; zero for null lets the loops over them run
// without a test of their own.
int32_t slotCount(const ForeignFileOptions& options) {
  return options.optionSlots != nullptr ? kCommandOptionSlots : 0;
}

// The kind letters and T=; the first slot that decides wins.
void parseFileKindOptions(ForeignFileOptions& options) {
  for (int32_t i = 0; i < slotCount(options); ++i) {
    // Compared in upper case, so the options may be typed in either case.
    const std::string word = asciiUpperCopy(std::string(options.optionSlots[i].view()));
    if (word.empty()) continue;
    if (word == "O" || word == "C") {
      options.fileKind = foreignkind::kText;
      return;
    }
    if (word == "S" || word == "R") {
      options.fileKind = foreignkind::kText;
      // This function clears byObservation but does not set it, so letters for the by-line layout
      // leave the value already in the options.
      options.byObservation = 0;
      return;
    }
    const struct {
      const char* letter;
      int32_t kind;
      int32_t byObservation;
    } letters[] = {{"W", foreignkind::kLotus, 1},  {"X", foreignkind::kLotus, 0}, {"Y", foreignkind::kLotus3, 1},
                   {"Z", foreignkind::kLotus3, 0}, {"E", foreignkind::kExcel, 1}, {"F", foreignkind::kExcel, 0}};
    for (const auto& l : letters) {
      if (word == l.letter) {
        options.fileKind = l.kind;
        // The table's third column follows the same rule: 1 leaves the flag alone, and 0 clears
        // it.
        if (l.byObservation == 0) options.byObservation = 0;
        return;
      }
    }
    const size_t equals = word.find('=');
    if (equals == std::string::npos) continue;
    std::string key = word.substr(0, equals);
    // Blanks around the equals sign are dropped, so "T = WK1" is read as "T=WK1". If nothing but
    // blanks follows, the erase empties the value.
    std::string value = word.substr(equals + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    value.erase(0, value.find_first_not_of(' '));
    if (key != "T") continue;
    if (value == "WKS" || value == "WK1") options.fileKind = foreignkind::kLotus;
    else if (value == "WK3") options.fileKind = foreignkind::kLotus3;
    else if (value == "XLS") options.fileKind = foreignkind::kExcel;
    else if (value == "TXT" || value == "PRN" || value == "DAT" || value == "CSV") options.fileKind = foreignkind::kText;
    else continue;
    return;
  }
}

// T=CSV, or a file name ending in ".csv".
bool namesCsv(const ForeignFileOptions& options) {
  if (asciiUpperCopy(extensionOf(options.fileName)) == ".CSV") return true;
  for (int32_t i = 0; i < slotCount(options); ++i) {
    std::string word = asciiUpperCopy(std::string(options.optionSlots[i].view()));
    // All blanks are removed so that "T = CSV" matches the single comparison below.
    word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
    if (word == "T=CSV") return true;
  }
  return false;
}

// The extension of the kind unless the name has it; appended in lower case,
// as files of these kinds are named where names keep their case.
std::string addKindExtension(const std::string& name, int32_t kind) {
  // Another extension is kept and added to, not replaced: "sales.v2" as kLotus becomes
  // "sales.v2.wk1". A name that already fits is returned unchanged, so a second call adds nothing.
  const std::string ext = asciiUpperCopy(extensionOf(name));
  switch (kind) {
    case foreignkind::kLotus: return ext == ".WKS" || ext == ".WK1" ? name : name + ".wk1";
    case foreignkind::kLotus3: return ext == ".WK3" ? name : name + ".wk3";
    case foreignkind::kExcel:
    case foreignkind::kExcel5: return ext == ".XLS" ? name : name + ".xls";
    default: return name;
  }
}

bool isCompoundFile(const std::string& path) {
  platform::CompoundStatus status = platform::CompoundStatus::ok;
  int systemError = 0;
  (void)platform::CompoundFile::open(path, status, systemError);
  // A damaged container still counts as one, so such a file goes to the kExcel5 reader and not to
  // the one for the plain format.
  return status == platform::CompoundStatus::ok || status == platform::CompoundStatus::damaged;
}

// False when the procedure ends (an error pending, or a dialog cancelled).
bool resolveForeignFileName(ForeignFileOptions& options) {
  if (options.fileName.empty()) {
    // Without a name the dialog is the one way on; where prompting is not allowed, the missing
    // name is an error.
    if (!interactivePromptAllowed(options.optionSlots)) {
      threadErrorSet(kIncompleteFileDescription);
      return false;
    }
    ui::FileDialogRequest request;
    request.kind = options.isWrite != 0 ? kSheetFilesToWrite : kSheetFilesToRead;
    request.open = options.isWrite == 0;
    const ui::FileDialogAnswer answer = ui::runFileDialog(request);
    // Cancelling leaves no error pending, which readWriteForeign reports as success.
    if (answer.path.empty()) return false;
    options.fileName = answer.path;
  } else {
    // The kind option takes effect through the name: the extension added here is what
    // fileKindOfPath reads later. It has to come before the path is resolved and checked, so that
    // the file looked for is the one with the extension.
    options.fileName = addKindExtension(options.fileName, options.fileKind);
    options.fileName = std::string(resolveFilePath(vstring(options.fileName.c_str()), vstring()).view());
  }
  const vstring path(options.fileName.c_str());
  if (options.isWrite != 0) {
    // A refusal ends the procedure before anything is opened for writing.
    if (!confirmOverwrite(path)) return false;
  } else if (!fileExists(path)) {
    threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, path, vstring());
    return false;
  }
  return true;
}

int32_t fileKindOfPath(const std::string& path) {
  const std::string ext = asciiUpperCopy(extensionOf(path));
  if (ext == ".WK3") return foreignkind::kLotus3;
  if (ext == ".WK1" || ext == ".WKS") return foreignkind::kLotus;
  // The same extension covers two formats, so the file itself is looked at to choose between them.
  if (ext == ".XLS" || ext == ".XLW") return isCompoundFile(path) ? foreignkind::kExcel5 : foreignkind::kExcel;
  return foreignkind::kText;
}

// Prepares the options and opens the file; null when the procedure ends.
std::unique_ptr<FileSpecification> openForeignFile(ForeignFileOptions& options, ForeignTarget& target) {
  if (threadErrorPending()) return nullptr;
  parseFileKindOptions(options);
  if (!resolveForeignFileName(options)) return nullptr;
  // Replaces the kind from the options with the one the final name implies. A name picked in the
  // dialog has not been through addKindExtension, so its extension alone decides here.
  options.fileKind = fileKindOfPath(options.fileName);
  // These assignments are defaults, which is why they stand before applyForeignOptionKeywords: the
  // user's keywords are applied over them. The target then adds its own defaults to the result.
  if (options.fileKind != foreignkind::kText) {
    options.isSpreadsheet = 1;
    options.namesInFile = 1;
    if (options.isWrite != 0) options.writeDates = 1;
  } else if (options.isWrite == 0) {
    sniffTextFile(options);
  } else {
    // A file named or typed CSV is written with commas, as its readers
    // expect; other text files with tabs.
    if (namesCsv(options))
      options.textFormat.commaDelim = 1;
    else
      options.textFormat.tabDelim = 1;
    options.namesInFile = 1;
  }
  applyForeignOptionKeywords(options);
  if (threadErrorPending()) return nullptr;
  target.defaultForeignOptions(options);
  auto file = std::make_unique<FileSpecification>();
  const vstring path(options.fileName.c_str());
  // A text file being written is the one case that is not binary; text is read in binary too.
  const bool binary = options.isWrite == 0 || options.isSpreadsheet != 0;
  const bool opened = options.isWrite != 0 ? file->openNamedForWrite(path, binary, true)
                                           : file->openNamed(path, FileSpecification::kReadBinary);
  if (!opened) {
    // An error already set by the open call is kept, as it may say more than the general one.
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kUnableToOpen, path, vstring());
    return nullptr;
  }
  return file;
}

// False when the procedure ends.
bool runForeignDialogs(ForeignFileOptions& options, ForeignTarget& target, bool promptAllowed) {
  // With a name given and no PROMPT, options that validate go straight through without a dialog.
  // If they fail, the code falls through to asking the user, which in batch becomes an error.
  if (!promptAllowed && target.validateForeignOptions(options, true)) return true;
  if (!interactivePromptAllowed(options.optionSlots) || !ui::uiBackend().canAskUser()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return false;
  }
  // The dialog comes back until the target accepts the options, and the target's defaults are
  // filled in again before each round. Cancelling is the way out of the loop.
  do {
    target.defaultForeignOptions(options);
    if (!runForeignOptionsDialog(options)) return false;
    ui::clearStatusText();
  } while (!target.validateForeignOptions(options, true));
  return true;
}

// Also true when an error is pending, so a chain of steps guarded by it stops after the first
// failure as well as after a user break.
bool isBreak() { return pumpMessagesAndCheckBreak() != 0 || threadErrorPending(); }

}  // namespace

// The object returned works on the given options, file and target, so the caller keeps all three
// alive until it is gone. An unknown kind gives null with an error pending.
std::unique_ptr<ForeignFile> createForeignFile(ForeignFileOptions& options, FileSpecification& file,
                                               ForeignTarget& target) {
  switch (options.fileKind) {
    case foreignkind::kText: return makeAsciiFile(options, file, target);
    case foreignkind::kLotus: return makeLotusFile(options, file, target);
    case foreignkind::kLotus3: return makeLotus3File(options, file, target);
    case foreignkind::kExcel: return makeExcelFile(options, file, target);
    case foreignkind::kExcel5: return makeExcel5File(options, file, target);
    default: threadErrorSet(kFileTypeNotRecognized); return nullptr;
  }
}

// Returns false just when an error is pending; a cancelled dialog returns true although nothing
// was transferred, so callers cannot take true as proof that data moved.
bool readWriteForeign(ForeignTarget& target, bool isWrite, const vstring& arguments, const vstring* optionSlots,
                      int32_t /*optionCount*/) {
  if (threadErrorPending()) return false;
  ForeignFileOptions options;
  options.reset();
  options.isWrite = isWrite ? 1 : 0;
  command text(arguments);
  vstring first(text.nextToken());
  first.stripQuotes();
  options.fileName = std::string(first.view());
  // The first token is the file name and the remainder the series list: "data.wk1 x y" gives
  // "data.wk1" and "x y". The position is capped at the text's length because substr throws when
  // it starts beyond the end.
  std::string rest(arguments.view().substr(static_cast<size_t>(std::min(text.readPosition(), arguments.length()))));
  rest.erase(0, rest.find_first_not_of(' '));
  options.seriesSpec = rest;
  options.optionSlots = optionSlots;
  options.targetType = target.typeCode();
  if (Page* page = currentPage()) {
    if (const auto* current = dynamic_cast<const sample*>(page->currentSample())) {
      options.sampleSpec = std::string(current->text(true).view());
    }
  }
  // Without a page, a current sample or a text for it, the transfer covers the whole range.
  if (options.sampleSpec.empty()) options.sampleSpec = "@ALL";
  options.textFormat.sniffPending = 1;

  // Worked out before openForeignFile, which fills in the name from the file dialog; afterwards an
  // empty name could no longer be told from a given one.
  const bool promptAllowed =
      options.fileName.empty() ||
      hasOptionWord(optionSlots, optionSlots != nullptr ? kCommandOptionSlots : 0, "PROMPT"_option);
  std::unique_ptr<FileSpecification> file = openForeignFile(options, target);
  if (file == nullptr) return !threadErrorPending();
  if (options.fileKind == foreignkind::kText && options.isWrite == 0) {
    // The prescan takes over the open file, so it has to be opened again for the real read. The
    // second call of openForeignFile goes through the options once more; the name already has its
    // full form by then.
    options.namesInFile = prescanNames(std::move(file), options);
    if (threadErrorPending() || options.fileName.empty()) return !threadErrorPending();
    file = openForeignFile(options, target);
    if (file == nullptr) return !threadErrorPending();
  }
  if (!runForeignDialogs(options, target, promptAllowed)) {
    (void)file->close();
    return !threadErrorPending();
  }
  ui::setStatusText(std::string("Setting up series for ") + (isWrite ? "export..." : "import..."));
  std::unique_ptr<ForeignFile> foreign;
  // Each step asks isBreak again, since the one before may have failed or taken long enough for
  // the user to stop it. The target must be prepared before the file object is created on it.
  if (!isBreak()) target.prepareForeignIO(options);
  if (!isBreak()) foreign = createForeignFile(options, *file, target);
  if (foreign != nullptr && !isBreak()) {
    if (isWrite) foreign->writeFile();
    else foreign->readFile();
  }
  // The series made for a count that met no cells go before they take names.
  const bool nothingForCount = foreign != nullptr && foreign->noDataForCount();
  if (nothingForCount) target.discardEmptyForeignRead();
  if (!isWrite && !threadErrorPending()) target.finishForeignRead();
  // The report belongs to the file object, so it is shown before the reset below.
  if (foreign != nullptr && foreign->report() != nullptr) showReadReport(*foreign);
  // The object was built on *file, so it is released before that file is discarded or closed.
  foreign.reset();
  if (threadErrorPending()) {
    // A failed write never replaces the file it was to write.
    if (isWrite) file->discard();
    else (void)file->close();
    return false;
  }
  (void)file->close();
  // Asked again after closing, so that an error raised by the close makes the procedure fail.
  return !threadErrorPending();
}

namespace {

// A symmetric matrix goes out as its full square and is read through one,
// of which the lower triangle is kept.
class SquareTarget final : public ForeignTarget {
 public:
  explicit SquareTarget(TriangularMatrix& matrix)
      : matrix_(matrix), n_(matrix.rows()), values_(static_cast<size_t>(n_) * static_cast<size_t>(n_), NA) {
    // The matrix is loaded for reads as well, so an element the file does not supply keeps its
    // value unless fillForeignSample has overwritten it. Positions without an element address stay
    // missing.
    for (int32_t j = 0; j < n_; ++j)
      for (int32_t i = 0; i < n_; ++i)
        if (const double* e = matrix_.elementAddress(j, i)) values_[index(i, j)] = *e;
  }
  int32_t typeCode() const override { return typecode::kSymmetricMatrix; }
  int32_t columnCount() const override { return n_; }
  int32_t rowCount() const override { return n_; }
  // The sample is ignored and the entire square filled, including the half that is not copied
  // back.
  void fillForeignSample(double value, FFsample* /*sample*/) override {
    std::fill(values_.begin(), values_.end(), value);
  }
  void storeForeignNumber(double value, const ForeignCell& cell) override {
    // Cells outside the square are dropped. This covers negative indexes, which arise for cells
    // above or left of the start cell.
    if (cell.obs >= 0 && cell.obs < n_ && cell.member >= 0 && cell.member < n_) values_[index(cell.obs, cell.member)] = value;
  }
  void writeForeignCell(const ForeignCell& cell, ForeignFile& file) override {
    // No range test here: obs and member must lie in 0 to n_ - 1, as rowCount and columnCount
    // announce.
    file.writeNumberCell(values_[index(cell.obs, cell.member)], cell);
  }
  // Nothing to announce yet, as values are still in the buffer; copyLowerTriangle notifies once
  // the matrix itself has changed.
  void notifyChanged() override {}
  // Takes row i from column j on down, diagonal included. For a 2 by 2 matrix the file's value at
  // row 0, column 1 is ignored and the one at row 1, column 0 is kept, so a file that is not
  // symmetric still gives a symmetric matrix.
  void copyLowerTriangle() {
    for (int32_t j = 0; j < n_; ++j)
      for (int32_t i = j; i < n_; ++i)
        if (double* e = matrix_.elementAddress(j, i)) *e = values_[index(i, j)];
    matrix_.notifyDependents(kUpdateValuesChanged, true);
  }

 private:
  // Column by column: with n_ = 3, row 1 of column 2 is at 1 + 2 * 3 = 7. Widening before the
  // multiplication avoids 32-bit overflow for large matrices.
  size_t index(int32_t row, int32_t column) const {
    return static_cast<size_t>(row) + static_cast<size_t>(column) * static_cast<size_t>(n_);
  }
  TriangularMatrix& matrix_;
  // Has to stay declared before values_, because members are initialized in this order and values_
  // takes its size from n_.
  int32_t n_;
  std::vector<double> values_;
};

}  // namespace

bool readWriteMatrixForeign(BaseMatrix& matrix, bool isWrite, const vstring& arguments, const vstring* options,
                            int32_t optionCount) {
  if (auto* symmetric = dynamic_cast<TriangularMatrix*>(&matrix)) {
    SquareTarget square(*symmetric);
    const bool ok = readWriteForeign(square, isWrite, arguments, options, optionCount);
    // The matrix is touched just here, so a failed read leaves it as it was. A cancelled read also
    // arrives here and puts back the values loaded at construction.
    if (ok && !isWrite && !threadErrorPending()) square.copyLowerTriangle();
    return ok;
  }
  std::unique_ptr<ForeignTarget> target = makeMatrixTarget(matrix);
  return readWriteForeign(*target, isWrite, arguments, options, optionCount);
}

}  // namespace tamrix
