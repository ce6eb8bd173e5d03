// The System's side of the System Estimation dialog: the record filled from
// the System's fields, option words and variance text, and written back.

#include "estimation/system/sys_estimation_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "estimation/equation/method_codes.h"
#include "estimation/system/arch/mv_arch_var_spec.h"
#include "estimation/system/system.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using archterm::kArch, archterm::kCcc, archterm::kConstant, archterm::kDiagBekk, archterm::kDiagVech,
    archterm::kExog, archterm::kGarch, archterm::kTarch;

// Stands in for an empty stored text and goes through the same parser as a written one, giving an
// INDEF constant and one ARCH and one GARCH term of lag 1.
constexpr const char* kDefaultArchText = "@DIAGVECH C(INDEF) ARCH(1,INDEF) GARCH(1,INDEF)";

// Shared by the whole process and null until a runner is installed; runSystemEstimationSheet then
// reports that it can't ask.
SystemEstimationSheetRunner theSheetRunner = nullptr;

// Upper-cased so that option names compare without regard to case: " coef = b" gives "COEF". A
// word without an equals sign gives an empty name.
std::string nameBeforeEquals(const std::string& word) {
  const size_t equals = word.find('=');
  return equals == std::string::npos
             ? std::string()
             : asciiUpperCopy(trimmedView(word.substr(0, equals), BlankSet::kSpaceTab));
}

// Keeps the case of the value, and splits at the first equals sign, so "x=a=b" gives "a=b".
std::string valueAfterEquals(const std::string& word) {
  const size_t equals = word.find('=');
  return equals == std::string::npos
             ? std::string()
             : std::string(trimmedView(std::string_view(word).substr(equals + 1), BlankSet::kSpaceTab));
}

// Accepts one optional sign and at least one digit: "+12" passes, while "", "-" and "1.5" fail.
// Blanks fail too, so the caller trims first.
bool isSignedDigits(std::string_view text) {
  size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// The type word of a term written without one.
const char* defaultTypeWord(int32_t model, const std::string& name) {
  const bool lagTerm = name == "ARCH" || name == "GARCH" || name == "THR" || name == "TARCH";
  if (model == kCcc) return name == "EXOG" ? "INDIV" : "SCALAR";
  if (model == kDiagBekk) return lagTerm ? "DIAG" : "INDEF";
  return "INDEF";
}

// Adds the grid rows for one word of the variance text. grid.model must be set before the call,
// since the default types depend on it, and the word must already be upper case for the bare
// constant to match.
void addTermFromWord(SysArchTerms& grid, const vstring& token) {
  const int32_t model = grid.model;
  if (token.findChar('(') < 0) {
    const std::string word(token.view());
    if (word == "CONST" || word == "C")
      grid.addTerm(kConstant, vstring(model == kCcc ? "SCALAR" : "INDEF"), 1, 0, nullptr);
    return;
  }
  vstring name(token);
  vstring args[20];
  name.splitArguments(args, 20);
  if (threadErrorPending()) return;
  const std::string head = asciiUpperCopy(name.view());
  // The first argument is either a lag or a word: ARCH(1,INDEF) gives lag 1 and empty text,
  // C(INDEF) gives lag 0 and the text INDEF.
  const bool numericLag = !args[0].isEmpty() && args[0].isNumericText();
  const int32_t lag = numericLag ? args[0].toInt() : 0;
  const vstring text = numericLag ? vstring() : args[0];
  vstring type = args[1].isEmpty() ? vstring(defaultTypeWord(model, head)) : args[1];
  const vstring bekkLag("RANK1");
  // Orders stop at 9, in the dialog as in the estimation: a larger lag is
  // the estimation's error and fills no grid.
  const bool lagTerm = head == "ARCH" || head == "GARCH" || head == "THR" || head == "TARCH";
  if (lagTerm && lag > 9) {
    threadErrorSetWithTexts(kArchBadOrder, vstring(head.c_str()), vstring());
    return;
  }
  if (head == "ARCH") {
    // Under diagonal BEKK the lag terms take RANK1 whatever type the word names; the other models
    // keep the written or default type.
    grid.addTerm(kArch, model == kDiagBekk ? bekkLag : type, lag, 0, nullptr);
  } else if (head == "GARCH") {
    grid.addTerm(kGarch, model == kDiagBekk ? bekkLag : type, lag, 0, nullptr);
  } else if (head == "THR" || head == "TARCH") {
    grid.addTerm(kTarch, model == kDiagBekk ? bekkLag : type, lag, 0, nullptr);
  } else if (head == "CONST" || head == "C") {
    // A constant has no lag, so its type is the first argument, not the second. A numeric or empty
    // first argument falls back to the model's default.
    grid.addTerm(kConstant, text.isEmpty() ? vstring(defaultTypeWord(model, head)) : text, 0, 0, nullptr);
  } else if (head == "EXOG") {
    // An exogenous term has no lag: its first argument is the regressor
    // list, one grid row for each name, as the rows follow exogText's names.
    for (const std::string& each : SysArchTerms::exogNamesOf(args[0])) {
      if (threadErrorPending()) return;
      const vstring regressor(each.c_str());
      grid.addTerm(kExog, type, 0, 0, &regressor);
    }
  }
}

// Turns the variance text into the dialog's model choice, grid rows and order fields. On a thread
// error it stops with the grid partly filled, and the caller must check for that.
void readArchText(const std::string& stored, SysEstimationDialogData& r) {
  vstring text(stored.empty() ? kDefaultArchText : stored.c_str());
  // The keyword comparisons below are case sensitive; quoted names keep their case.
  text.upperCaseOutsideQuotes();
  command reader(text);
  const std::string first(reader.nextToken().view());
  // The first word is consumed as the model. One other than @CCC or @DIAGBEKK selects diagonal
  // VECH.
  r.archModel = first == "@CCC" ? kCcc : first == "@DIAGBEKK" ? kDiagBekk : kDiagVech;
  SysArchTerms& grid = r.archTerms;
  grid.model = r.archModel;
  // A model word alone still needs terms to show: an INDEF constant and RANK1 terms of lag 1. The
  // loop below then ends at its first, empty token.
  if (reader.atEnd()) {
    grid.addTerm(kConstant, vstring("INDEF"), 0, 0, nullptr);
    grid.addTerm(kArch, vstring("RANK1"), 1, 0, nullptr);
    grid.addTerm(kGarch, vstring("RANK1"), 1, 0, nullptr);
  }
  while (!threadErrorPending()) {
    const vstring token(reader.nextToken());
    if (token.isEmpty()) break;
    addTermFromWord(grid, token);
  }
  if (threadErrorPending()) return;
  // Runs once all terms are in, because they may come in any order, and before the orders are
  // turned into text.
  grid.fillMissingLags();
  // A specification without a constant gets an explicit NONE row, so the grid shows its absence as
  // a choice.
  if (grid.hasConstant == 0) grid.addTerm(kConstant, vstring("NONE"), 0, 0, nullptr);
  r.archOrderText = leadingText(std::to_string(grid.archOrder), sysdialog::kOrderChars);
  r.garchOrderText = leadingText(std::to_string(grid.garchOrder), sysdialog::kOrderChars);
  r.tarchOrderText = leadingText(std::to_string(grid.tarchOrder), sysdialog::kOrderChars);
  r.varianceRegressorsText = leadingText(std::string(grid.exogText.view()), sysdialog::kRegressorChars);
}

// Sets the defaults first, so a setting with no word shows its default instead of what the record
// held before.
void readArchOptions(const std::array<std::string, kCommandOptionSlots>& words, SysEstimationDialogData& r) {
  r.tDistribution = 0;
  r.startingCoefs = 0;
  r.robustSE = 0;
  r.presampleChoice = sysdialog::kDefaultPresample;
  r.coefName = "C";
  r.storedBackcastWord.clear();
  for (const std::string& raw : words) {
    // Stored words are packed from the front, so the first empty slot ends them.
    if (raw.empty()) break;
    const std::string word = asciiUpperCopy(trimmedView(raw, BlankSet::kSpaceTab));
    if (raw.find('=') != std::string::npos) {
      const std::string name = nameBeforeEquals(raw);
      const std::string value = valueAfterEquals(raw);
      // A BACKCAST value that isn't a number is passed over and the default choice stays. The raw
      // word is kept because the dialog holds only a choice, and dialogToOptions can then write
      // the same value back.
      if (name == "BACKCAST" && vstring(value.c_str()).isNumericText()) {
        r.presampleChoice = presampleChoiceFromValue(vstring(value.c_str()).toDouble());
        r.storedBackcastWord = raw;
      } else if (name == "COEF") {
        r.coefName = leadingText(value, sysdialog::kCoefNameChars);
      }
    } else if (word == "S") {
      // S and FLEXM share one field, so the later of the two words wins.
      r.startingCoefs = 1;
    } else if (word == "FLEXM") {
      r.startingCoefs = 2;
    } else if (word == "H") {
      r.robustSE = 1;
    } else if (word == "TDIST") {
      r.tDistribution = 1;
    }
  }
  // TDIST overrides H in whichever order they were written, so this waits until all words are
  // read. dialogToOptions keeps the same precedence.
  if (r.tDistribution != 0) r.robustSE = 0;
  // Remembered so that dialogToOptions can tell whether the user moved the choice.
  r.storedPresampleChoice = r.presampleChoice;
}

}  // namespace

// Maps the method to the dialog's single list, where GMM takes two entries, split by its
// weighting. An unknown method raises an internal error and leaves choice as it was.
bool methodChoiceOf(int32_t method, int32_t gmmCrossSection, int32_t& choice) {
  if (method >= sysmethod::kLS && method <= sysmethod::k3SLS) {
    // The codes from kLS to k3SLS serve directly as choices, and methodOfChoice takes 0 to 5
    // straight back, so the two ranges must stay in step.
    choice = method;
  } else if (method == sysmethod::kGMM) {
    choice = gmmCrossSection == 1 ? sysdialog::kChoiceGmmCross : sysdialog::kChoiceGmmTime;
  } else if (method == sysmethod::kFIML) {
    choice = 6;
  } else if (method == sysmethod::kARCH) {
    choice = sysdialog::kChoiceArch;
  } else {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  return true;
}

// The inverse of methodChoiceOf. gmmCrossSection is written just for the two GMM choices, so
// callers pass in the current value to keep it for the other methods.
bool methodOfChoice(int32_t choice, int32_t& method, int32_t& gmmCrossSection) {
  if (choice >= 0 && choice <= 5) {
    method = choice;
  } else if (choice == 6) {
    method = sysmethod::kFIML;
  } else if (choice == sysdialog::kChoiceGmmCross || choice == sysdialog::kChoiceGmmTime) {
    method = sysmethod::kGMM;
    gmmCrossSection = choice == sysdialog::kChoiceGmmCross ? 1 : 0;
  } else if (choice == sysdialog::kChoiceArch) {
    method = sysmethod::kARCH;
  } else {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  return true;
}

// Returns the runner it replaces, so that a caller can put it back later.
SystemEstimationSheetRunner installSystemEstimationSheetRunner(SystemEstimationSheetRunner runner) {
  const SystemEstimationSheetRunner previous = theSheetRunner;
  theSheetRunner = runner;
  return previous;
}

// Gives 2 when an error is already pending and 0 when nobody can be asked; otherwise the runner's
// own result. estimationDialog takes 1 alone as confirmed.
int32_t runSystemEstimationSheet(System& system, SysEstimationDialogData& record,
                                 const ui::NativeWindow* owner) {
  if (threadErrorPending()) return 2;
  if (theSheetRunner == nullptr || !ui::canAskUser()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return 0;
  }
  return theSheetRunner(system, record, owner);
}

// Fills the record without changing the System. Several steps can stop early and leave it half
// filled, so the thread error must be checked before the record is shown.
void System::optionsToDialog(SysEstimationDialogData* record) const {
  if (record == nullptr || threadErrorPending()) return;
  SysEstimationDialogData& r = *record;
  if (!methodChoiceOf(method, gmmCrossSection, r.methodChoice)) return;
  r.sampleText =
      leadingText(std::string(normaliseSampleText(vstring(sampleText.c_str())).view()), sysdialog::kSampleChars);
  // Mode 4 has no case in the switch below, so it shows as identity weighting together with the
  // default iterateCoefs.
  r.identityWeighting = iterationMode == 4 ? 1 : 0;
  r.prewhiten = prewhiten;
  r.kernelBartlett = kernel == 0 ? 1 : 0;
  r.kernelQuadratic = kernel == 1 ? 1 : 0;
  r.bandwidthFixed = bandwidthMethod == 0 ? 1 : 0;
  r.bandwidthAndrews = bandwidthMethod == 1 ? 1 : 0;
  r.bandwidthVariableNW = bandwidthMethod == 2 ? 1 : 0;
  // A negative bandwidth means automatic and shows as NW; dialogToOptions turns text that isn't a
  // whole number back into -1.
  r.bandwidthText = fixedBandwidth < 0 ? std::string("NW")
                                       : leadingText(std::to_string(fixedBandwidth), sysdialog::kBandwidthChars);
  r.iterateCoefs = r.simultaneous = r.sequential = r.coefsOnce = 0;
  switch (iterationMode) {
    case 1: r.simultaneous = 1; break;
    case 2: r.sequential = 1; break;
    case 3: r.coefsOnce = 1; break;
    default: r.iterateCoefs = 1; break;
  }
  EquationOptions words{};
  // Parsed from an upper-case copy, leaving the stored words, and the case of names in them, as
  // they are.
  for (int32_t i = 0; i < kCommandOptionSlots; ++i)
    words[static_cast<size_t>(i)] = asciiUpperCopy(options[static_cast<size_t>(i)]);
  r.controlOptions.init();
  r.controlOptions.parse(&words);
  if (threadErrorPending()) return;
  r.addLaggedInstruments = 1;
  for (const std::string& w : words)
    if (trimmedView(w, BlankSet::kSpaceTab) == "NOEXINST") r.addLaggedInstruments = 0;
  // Identity weighting belongs to GMM: another method shows the default
  // iteration, and the System takes it only when the dialog is confirmed.
  if (method != sysmethod::kGMM && iterationMode == 4) {
    r.iterateCoefs = 1;
    r.identityWeighting = 0;
  }
  // The ARCH fields are filled for every method, so they are ready if the user switches to ARCH in
  // the dialog.
  readArchText(archSpecText, r);
  if (threadErrorPending()) return;
  readArchOptions(options, r);
}

// Writes a confirmed record back to the System. The sample, method and settings are replaced in
// place, so a caller that may need the old values must save them beforehand.
void System::dialogToOptions(SysEstimationDialogData* record) {
  if (record == nullptr || threadErrorPending()) return;
  SysEstimationDialogData& r = *record;
  // The choice is converted into locals first, so an invalid one leaves the System unchanged.
  int32_t newMethod = method;
  int32_t cross = gmmCrossSection;
  if (!methodOfChoice(r.methodChoice, newMethod, cross)) return;
  method = newMethod;
  gmmCrossSection = cross;
  sampleText = r.sampleText;
  prewhiten = r.prewhiten;
  kernel = r.kernelQuadratic;
  bandwidthMethod = r.bandwidthAndrews != 0 ? 1 : r.bandwidthVariableNW != 0 ? 2 : 0;
  const std::string_view bandwidth = trimmedView(r.bandwidthText, BlankSet::kSpaceTab);
  // Clamps to 0 through 9999: "12" gives 12, "-5" gives 0 and "20000" gives 9999, while "NW" or
  // "1.5" gives -1. A number too long for strtol saturates, so it is clamped as well.
  if (isSignedDigits(bandwidth)) {
    const long value = std::strtol(std::string(bandwidth).c_str(), nullptr, 10);
    fixedBandwidth = value < 0 ? 0 : static_cast<int32_t>(std::min<long>(value, 9999));
  } else {
    fixedBandwidth = -1;
  }
  // The first flag set in this order wins; with none set the previous mode stays.
  if (r.simultaneous != 0)
    iterationMode = 1;
  else if (r.sequential != 0)
    iterationMode = 2;
  else if (r.coefsOnce != 0)
    iterationMode = 3;
  else if (r.iterateCoefs != 0)
    iterationMode = 0;
  // Must follow the chain above, which would otherwise overwrite mode 4, and needs the new method
  // already stored.
  if (r.identityWeighting != 0 && method == sysmethod::kGMM) iterationMode = 4;

  EquationOptions words{};
  // The control options take the first slots, and entry is the next free one for the words put
  // below.
  int32_t entry = r.controlOptions.writeControlOptions(&words, 0);
  // Appends without gaps, which matters because readArchOptions and buildArchSpec stop at the
  // first empty word. A word beyond the last slot is not stored.
  auto put = [&](std::string word) {
    if (entry < kCommandOptionSlots) words[static_cast<size_t>(entry)] = std::move(word);
    ++entry;
  };
  if (r.controlOptions.bhhh != 0) put("B");
  if (r.addLaggedInstruments == 0) put("NOEXINST");
  // Other methods leave archSpecText alone, so the variance specification is still there when ARCH
  // is chosen again.
  if (method == sysmethod::kARCH) {
    // The user may have changed the model in the dialog, so the grid takes it over before it
    // writes its text.
    r.archTerms.model = r.archModel;
    archSpecText = std::string(r.archTerms.specText().view());
    // An untouched choice writes the stored word back exactly. Otherwise the value comes from the
    // choice: 0 gives BACKCAST=1 and 3 gives BACKCAST=0.7.
    if (!r.storedBackcastWord.empty() && r.presampleChoice == r.storedPresampleChoice)
      put(r.storedBackcastWord);
    else
      put(r.presampleChoice == 0 ? std::string("BACKCAST=1")
                                 : "BACKCAST=0." + std::to_string(10 - r.presampleChoice));
    // C is the name readArchOptions assumes when no word is given, so it needs none.
    if (!r.coefName.empty() && asciiUpperCopy(r.coefName) != "C") put(optionSettingText("COEF", r.coefName));
    if (r.startingCoefs == 1) put("S");
    if (r.startingCoefs == 2) put("FLEXM");
    if (r.tDistribution != 0)
      put("TDIST");
    else if (r.robustSE != 0)
      put("H");
  }
  // Every slot is copied, the empty ones too, so no earlier word outlives the new list.
  for (int32_t i = 0; i < kCommandOptionSlots; ++i)
    options[static_cast<size_t>(i)] = words[static_cast<size_t>(i)];
  touch();
}

// Returns 1 only when the sheet was confirmed and the record written back without error. On any
// other result runProc restores the fields it saved.
int32_t System::estimationDialog(const ui::NativeWindow* owner) {
  if (threadErrorPending()) return 0;
  SysEstimationDialogData record;
  optionsToDialog(&record);
  if (threadErrorPending()) return 0;
  if (runSystemEstimationSheet(*this, record, owner) != 1) return 0;
  dialogToOptions(&record);
  return threadErrorPending() ? 0 : 1;
}

}  // namespace tamrix
