#pragma once
// The option words of a maximum-likelihood run as the likelihood and
// state-space objects keep and show them: upper case and trimmed as
// stored, lower case and comma-separated in @OPTIONS and @COMMAND
// ("ml(b, m=100)"), and the SHOWOPTS line of the start values.

#include <span>
#include <string>
#include <vector>

namespace tamrix {

class vstring;

// The words trimmed and upper-cased; empty ones dropped.
[[nodiscard]] std::vector<std::string> storedOptionWords(std::span<const vstring> words);
// "b, m=100".
[[nodiscard]] std::string optionWordsText(const std::vector<std::string>& words);
// "ml" or "ml(b, m=100)".
[[nodiscard]] std::string mlCommandText(const std::vector<std::string>& words);
// "Initial Values: C(1)=0, C(2)=1".
[[nodiscard]] std::string initialValuesLine(const std::vector<std::string>& names, const std::vector<double>& values);

}  // namespace tamrix
