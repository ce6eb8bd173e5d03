// The representations view of a System and the pieces of its estimation
// command that the text members read.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "estimation/equation/equation_texts.h"
#include "estimation/system/arch/arch_coefficient_row.h"
#include "estimation/system/system.h"
#include "output/text/text_object.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Rebuilds the estimation command from a System's stored settings and lays out the representations
// view: the command, the equations, the equations with coefficients put in, and for ARCH the
// variance equations. The settings are copied into a SystemCommandSettings, from which
// systemCommandPieces makes the method word, option text and ARCH text. representationText either
// hands those pieces out or goes on to the whole view, and estimationCommand joins them into one
// line. The method words are indexed by the method number, so their order must follow sysmethod.
constexpr const char* kMethodWords[] = {"LS", "WLS", "SUR", "TSLS", "WTSLS", "3SLS", "GMM", "FIML", "ARCH"};
constexpr const char* kRule = "=====================";

bool isWeightingMethod(int32_t method) {
  return method == sysmethod::kWLS || method == sysmethod::kSUR || method == sysmethod::kWTSLS ||
         method == sysmethod::k3SLS || method == sysmethod::kGMM;
}

bool isInstrumentMethod(int32_t method) {
  return method == sysmethod::kTSLS || method == sysmethod::kWTSLS || method == sysmethod::k3SLS ||
         method == sysmethod::kGMM;
}

// The option letters that the estimation's settings stand for, in the order
// the command shows them.
std::vector<std::string> settingLetters(const SystemCommandSettings& s) {
  std::vector<std::string> out;
  const bool gmm = s.method == sysmethod::kGMM;
  if (gmm && s.prewhiten != 0) out.emplace_back("N");
  // The bandwidth is shown only when bandwidthMethod is 0 and the number is positive. GMM with
  // prewhitening, a fixed bandwidth of 5, kernel 1 and iteration mode 1 gives N, B=5, Q, I.
  if (gmm && s.bandwidthMethod == 0 && s.fixedBandwidth > 0) out.push_back("B=" + std::to_string(s.fixedBandwidth));
  if (gmm && s.kernel == 1) out.emplace_back("Q");
  if (gmm && s.iterationMode == 4) out.emplace_back("E");
  // Iteration modes 1 to 3 have letters only for these methods, and mode 4 has one only for GMM.
  // Other combinations show nothing.
  if (isWeightingMethod(s.method)) {
    if (s.iterationMode == 1) out.emplace_back("I");
    if (s.iterationMode == 2) out.emplace_back("S");
    if (s.iterationMode == 3) out.emplace_back("C");
  }
  return out;
}

// Filters the stored option words. A word with a value is shown, apart from BACKCAST with exactly
// the text 0.7; a bare B or TDIST is shown only for the methods that use it; other words pass.
bool isShownOption(const std::string& option, int32_t method) {
  const size_t eq = option.find('=');
  if (eq != std::string::npos) {
    // The default backcast fraction is not worth showing.
    return !(asciiEqualsNoCase(trimmedView(option.substr(0, eq), BlankSet::kSpaceTab), "BACKCAST") &&
             option.substr(eq + 1) == "0.7");
  }
  if (asciiEqualsNoCase(option, "B")) return method == sysmethod::kFIML || method == sysmethod::kARCH;
  if (asciiEqualsNoCase(option, "TDIST")) return method == sysmethod::kARCH;
  return true;
}

// Diagonal BEKK terms are stored with the RANK1 restriction that the
// estimation uses; the command shows them as the user asks for them.
std::string shownArchSpec(const std::string& spec) {
  std::vector<std::string> words;
  for (size_t at = spec.find_first_not_of(" \t"); at != std::string::npos; at = spec.find_first_not_of(" \t", at)) {
    const size_t end = std::min(spec.find_first_of(" \t", at), spec.size());
    words.push_back(spec.substr(at, end - at));
    at = end;
  }
  // Only a specification that begins with @DIAGBEKK is rewritten. The leading blank in both
  // results separates it from the method word, since the caller appends it directly.
  if (words.empty() || !asciiEqualsNoCase(words.front(), "@DIAGBEKK")) return " " + spec;
  std::string out;
  for (std::string word : words) {
    if (asciiStartsWithNoCase(word, "ARCH") || asciiStartsWithNoCase(word, "GARCH") ||
        asciiStartsWithNoCase(word, "TARCH")) {
      // The search resumes 4 characters on, the length of DIAG, so it continues right after the
      // replacement. ARCH(1,RANK1) becomes ARCH(1,DIAG).
      for (size_t at = word.find("RANK1"); at != std::string::npos; at = word.find("RANK1", at + 4))
        word.replace(at, 5, "DIAG");
    }
    out += " " + word;
  }
  return out;
}

// An equation line as the representations show it: upper-cased outside
// quotes, and without an instrument part for methods that take none.
std::string shownEquationLine(std::string_view line, int32_t method) {
  std::string out = asciiUpperOutsideQuotes(line);
  if (!isInstrumentMethod(method)) {
    // An at sign followed by a blank starts the instrument part, so under LS the line
    // Y=C(1)+C(2)*X @ Z is cut before the at sign. An at sign directly followed by a name, as in a
    // function call, does not match.
    const size_t at = out.find("@ ");
    if (at != std::string::npos) out.erase(at);
  }
  return out;
}

void addLine(TextObject& text, std::string_view line) {
  text.appendLine(vstring(std::string(line).c_str()), true, false);
}

}  // namespace

SystemCommandPieces systemCommandPieces(const SystemCommandSettings& settings) {
  SystemCommandPieces pieces;
  // The range test guards the array index; a method number outside the table sets no word.
  if (settings.method >= 0 && settings.method <= sysmethod::kARCH) pieces.methodWord = kMethodWords[settings.method];
  std::vector<std::string> shown = settingLetters(settings);
  for (const std::string& option : settings.options) {
    if (option.empty() || !isShownOption(option, settings.method)) continue;
    // The letters the settings already show are stored among the words too.
    bool repeated = false;
    // The comparison ignores case and runs over everything collected so far, so a word stored
    // twice is also shown once.
    for (const std::string& s : shown) repeated = repeated || asciiEqualsNoCase(s, option);
    if (!repeated) shown.push_back(option);
  }
  for (const std::string& s : shown) pieces.optionText += (pieces.optionText.empty() ? "" : ", ") + s;
  pieces.archSpecText = settings.archSpecText;
  return pieces;
}

std::string joinedSystemCommand(const SystemCommandPieces& pieces) {
  std::string out = pieces.methodWord;
  if (!pieces.optionText.empty()) out += "(" + pieces.optionText + ")";
  return out + " " + pieces.archSpecText;
}

// Works in two modes. If at least one pointer is given, only those strings are filled and null is
// returned, which is not an error; if none is given, the complete view is returned. A null from
// that second mode means that an error is pending.
TextObject* System::representationText(std::string* optionText, std::string* archText, std::string* methodWord) {
  if (threadErrorPending()) return nullptr;
  const bool piecesOnly = optionText != nullptr || archText != nullptr || methodWord != nullptr;
  if (estimated == 0) {
    // The strings are emptied so that a caller does not go on with old contents.
    if (optionText != nullptr) optionText->clear();
    if (archText != nullptr) archText->clear();
    if (methodWord != nullptr) methodWord->clear();
    if (piecesOnly) return nullptr;
    TextObject* text = TextObject::constructWithCapacity(50);
    addLine(*text, "System does not have estimates");
    addLine(*text, "");
    return text;
  }
  SystemCommandSettings settings;
  settings.method = method;
  settings.iterationMode = iterationMode;
  settings.prewhiten = prewhiten;
  settings.bandwidthMethod = bandwidthMethod;
  settings.kernel = kernel;
  settings.fixedBandwidth = fixedBandwidth;
  settings.options = options;
  settings.archSpecText = archSpecText;
  const SystemCommandPieces pieces = systemCommandPieces(settings);
  if (optionText != nullptr) *optionText = pieces.optionText;
  if (archText != nullptr) *archText = pieces.archSpecText;
  if (methodWord != nullptr) *methodWord = pieces.methodWord;
  // Leaving here keeps requests for pieces free of the work below, which builds the ARCH
  // specification and loads coefficients.
  if (piecesOnly) return nullptr;

  // ARCH: the full representation of the variance equations.
  std::vector<std::string> variance;
  if (method == sysmethod::kARCH) {
    buildArchSpec();
    std::vector<ArchCoefficientRow> rows;
    std::vector<std::string> labels;
    variance = archCoefficientReport(rows, labels, false, nullptr);
    // Released before the error test, so that both paths give the specification up.
    releaseArchSpec();
    if (threadErrorPending()) return nullptr;
  }
  std::string command = pieces.methodWord;
  if (!pieces.optionText.empty()) command += "(" + pieces.optionText + ")";
  // The view shows the reworded specification, while the pieces keep the stored one. For a
  // diagonal BEKK estimate the view therefore says DIAG where estimationCommand says RANK1.
  if (method == sysmethod::kARCH) command += shownArchSpec(archSpecText);

  std::vector<std::string> lines;
  for (vstring* line = firstEquationLine(); line != nullptr; line = nextEquationLine())
    lines.push_back(shownEquationLine(line->view(), method));

  // Paired with restoreCoefficients at the end. Nothing returns between the two; an early exit
  // added here would have to restore first.
  loadCoefficients(true);
  const std::vector<CoefficientReference> references = substitutionReferences();
  TextObject* text = TextObject::constructWithCapacity(5000);
  addLine(*text, "Estimation Command:");
  addLine(*text, kRule);
  addLine(*text, command);
  addLine(*text, "");
  addLine(*text, "Estimated Equations:");
  addLine(*text, kRule);
  for (const std::string& line : lines) {
    addLine(*text, line);
    addLine(*text, "");
  }
  addLine(*text, "Substituted Coefficients:");
  addLine(*text, kRule);
  for (const std::string& line : lines) {
    const std::string substituted = buildSubstitutedSpecText(line, references, false);
    const size_t first = substituted.find_first_not_of(" \t");
    // Leading blanks left by the substitution are dropped, and a line of blanks alone becomes an
    // empty line.
    addLine(*text, first == std::string::npos ? std::string() : substituted.substr(first));
    addLine(*text, "");
  }
  // The list is empty unless the method is ARCH, so other methods end with the substituted
  // equations.
  for (const std::string& line : variance) addLine(*text, line);
  text->terminateText();
  restoreCoefficients();
  return text;
}

// Gives the same form as joinedSystemCommand, with the ARCH text as stored. Without estimates all
// three pieces are empty and the result is a single blank.
std::string System::estimationCommand() {
  std::string optionText;
  std::string archText;
  std::string word;
  (void)representationText(&optionText, &archText, &word);
  if (!optionText.empty()) word += "(" + optionText + ")";
  return word + " " + archText;
}

}  // namespace tamrix
