/*
 * Turns option words into resampling settings, checks them after the dialog and writes them back
 * as the text of the history line. The page facts are stored first, because parsing accepts
 * NOPANEL only on a panel page, and the defaults come before the words that override them. The
 * block length is kept as text and evaluated anew whenever it is needed. Evaluation reports
 * failure through the thread error, so each evaluation is followed by a check or a clearing of
 * that error.
 */
#include "analysis/resample/resample_options.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/filters/filter_support.h"
#include "lang/rpn/rpn_drivers.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "sets/samples/sample.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// One pair of enclosing quotes is removed, and blanks inside the quotes stay. The size test keeps
// a lone quote from counting as both ends.
std::string unquoted(std::string s) {
  s = trimmedText(s, BlankSet::kSpaceTab);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

std::string ResampleOptions::pageSampleText() const {
  if (currentPage() == nullptr) return std::string();
  std::unique_ptr<sample> current = currentSampleCopy();
  threadErrorClear();
  if (current == nullptr) return std::string();
  return std::string(current->describeForOutput(false, vstring(), true).view());
}

void ResampleOptions::init(std::span<const vstring> options) {
  Page* page = currentPage();
  hasPage = page != nullptr;
  isPanel = page != nullptr && page->isPanel();
  reset();
  parse(options);
}

void ResampleOptions::reset() {
  withoutReplacement = false;
  naMode = resamplena::kWithNA;
  acrossCrossSections = false;
  inputSample = outputSample = pageSampleText();
  blockText = "1";
  weightName.clear();
  namePattern = "*_B";
  groupName.clear();
  prompt = false;
}

void ResampleOptions::parse(std::span<const vstring> options) {
  bool dropna = false;
  bool fixna = false;
  std::string suffix;
  std::string output;
  for (const vstring& option : options) {
    // The first empty option ends the list; words behind it are not read.
    if (option.isEmpty()) break;
    const std::string text(option.view());
    const size_t eq = text.find('=');
    const std::string name = asciiUpperCopy(trimmedText(text.substr(0, eq), BlankSet::kSpaceTab));
    const std::string value = eq == std::string::npos ? std::string() : unquoted(text.substr(eq + 1));
    if (name == "PERMUTE" || name == "SHUFFLE") withoutReplacement = true;
    if (name == "DROPNA") dropna = true;
    if (name == "FIXNA") fixna = true;
    if (name == "NOPANEL" && isPanel) acrossCrossSections = true;
    // A length that fails to evaluate or is below 1 leaves the block text as it was, so after
    // reset "block=0" still means "1". The error of the evaluation is cleared, unless it is a
    // break.
    if (name == "BLOCK") {
      vstring v(value.c_str());
      v.upperCaseOutsideQuotes();
      const int32_t b = evaluateTextInteger(v);
      clearThreadErrorUnlessBreak();
      if (b > 0) blockText = std::to_string(b);
    }
    if (name == "WEIGHT") weightName = value;
    if (name == "OUTSMPL") outputSample = value;
    if (name == "INSMPL") inputSample = value;
    if (name == "SUFFIX") suffix = value;
    if (name == "OUTPUT") output = value;
    if (name == "NAME") groupName = value;
    if (name == "PROMPT") prompt = true;
  }
  // The order of the words does not matter: dropna wins over fixna, and withna needs no branch
  // because it is what remains without either. In the same way a suffix wins over an output
  // pattern below.
  naMode = dropna ? resamplena::kDropNA : fixna ? resamplena::kFixNA : resamplena::kWithNA;
  if (!suffix.empty()) {
    namePattern = suffix;
  } else if (!output.empty()) {
    namePattern = output;
  }
}

std::string ResampleOptions::optionText() const {
  std::vector<std::string> items;
  if (hasPage) {
    items.push_back("outsmpl=\"" + outputSample + "\"");
    items.push_back("insmpl=\"" + inputSample + "\"");
    if (isPanel && acrossCrossSections) items.emplace_back("nopanel");
  }
  static const char* const kNaWords[] = {"withna", "dropna", "fixna"};
  // The position in the table is the NA mode, so the words must keep the order of the resamplena
  // constants.
  items.emplace_back(kNaWords[naMode >= 0 && naMode <= 2 ? naMode : 0]);
  if (withoutReplacement) items.emplace_back("permute");
  if (blockLength() > 1) items.push_back(optionSettingText("block", blockText));
  if (!weightName.empty()) items.push_back(optionSettingText("weight", weightName));
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

std::string ResampleOptions::commandText() const {
  const std::string options = optionText();
  return options.empty() ? std::string("resample") : "resample(" + options + ")";
}

int32_t ResampleOptions::blockLength() const {
  // An error that is already pending must not be taken for one of this evaluation and cleared, so
  // it stays and the answer is 0.
  if (threadErrorPending()) return 0;
  const int32_t b = evaluateTextInteger(vstring(blockText.c_str()));
  if (threadErrorPending()) {
    clearThreadErrorUnlessBreak();
    return 0;
  }
  return b;
}

// A result of 1 means that no field had to be refilled. A block length below 1 does not change the
// result; it shows only in the pending error or in the message.
int32_t ResampleOptions::validate(bool commandMode, std::string& message) {
  message.clear();
  if (blockLength() < 1) {
    if (commandMode) {
      threadErrorSetWithTexts(errorcode::kNonPositiveNumber, vstring(),
                              vstring("of observations for the block length."));
    } else {
      message = "Please enter a positive number of observations for the block length";
    }
  }
  // Puts the default back before reporting, so the dialog shows a usable value when it opens
  // again. It answers 0 for the caller to return, so the first empty field ends the check.
  const auto refill = [&](std::string& field, const std::string& fallback, const char* detail) {
    field = fallback;
    if (commandMode) {
      threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(), vstring(detail));
    } else {
      message = std::string("Please enter a valid specification ") + detail;
    }
    return 0;
  };
  if (trimmedText(outputSample, BlankSet::kSpaceTab).empty()) return refill(outputSample, pageSampleText(), "for the output sample.");
  if (trimmedText(inputSample, BlankSet::kSpaceTab).empty()) return refill(inputSample, pageSampleText(), "for the input sample.");
  if (trimmedText(namePattern, BlankSet::kSpaceTab).empty()) return refill(namePattern, "*_B", "for the output series names.");
  return 1;
}

}  // namespace tamrix
