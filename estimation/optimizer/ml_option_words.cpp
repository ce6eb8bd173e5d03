/*
 * Normalises option words when they are stored and renders them back as text; mlCommandText wraps
 * the list that optionWordsText builds.
 */
#include "estimation/optimizer/ml_option_words.h"

#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"

namespace tamrix {

// Order and duplicates are kept; a word of only blanks and tabs trims to nothing and is dropped.
std::vector<std::string> storedOptionWords(std::span<const vstring> words) {
  std::vector<std::string> out;
  for (const vstring& w : words) {
    const std::string word(trimmedView(asciiUpperCopy(std::string(w.view())), BlankSet::kSpaceTab));
    if (!word.empty()) out.push_back(word);
  }
  return out;
}

std::string optionWordsText(const std::vector<std::string>& words) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) text += (i == 0 ? "" : ", ") + asciiLowerCopy(words[i]);
  return text;
}

// An empty list gives a bare "ml", without parentheses.
std::string mlCommandText(const std::vector<std::string>& words) {
  return words.empty() ? std::string("ml") : "ml(" + optionWordsText(words) + ")";
}

// Pairs stop at the shorter list, so with no values only the heading remains.
std::string initialValuesLine(const std::vector<std::string>& names, const std::vector<double>& values) {
  std::string line = "Initial Values:";
  for (size_t i = 0; i < names.size() && i < values.size(); ++i)
    line += (i == 0 ? " " : ", ") + names[i] + "=" + std::string(formatWithDisplayFormat(values[i], "g.8").view());
  return line;
}

}  // namespace tamrix
