/*
 * Sorts a command's option texts and argument text into lists that can be asked by name. The
 * constructor keeps a copy of the option texts, splits them into recognized and unrecognized ones,
 * then cuts the argument text at its keywords. What stands before the first keyword becomes the
 * parser's own command text. Names are lower-cased when stored. Both parse methods drop their
 * earlier results first; parseOptions rereads the kept texts, while parseKeywords works on the
 * current command text.
 */
#include "app/automation/x_option_parser.h"

#include <algorithm>

#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

// Keeps one entry per key: a repeated key takes the later value but holds its first place, so a=1,
// b=2, a=3 ends as a=3, b=2.
void putValue(std::vector<std::pair<std::string, std::string>>& map, const std::string& key, std::string value) {
  for (auto& entry : map) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  map.emplace_back(key, std::move(value));
}

// A missing key and a key stored without a value both give empty text; for options, hasOption
// tells the two apart.
std::string valueOf(const std::vector<std::pair<std::string, std::string>>& map, std::string_view key) {
  for (const auto& entry : map)
    if (entry.first == key) return entry.second;
  return {};
}

std::vector<std::string> lowerTokens(std::string_view words) {
  std::vector<std::string> out;
  for (const std::string& token : commandTokens(asciiLowerCopy(trimmedText(words, BlankSet::kTextBlank)))) {
    std::string word = asciiLowerCopy(trimmedText(token, BlankSet::kTextBlank));
    if (!word.empty()) out.push_back(std::move(word));
  }
  return out;
}

}  // namespace

std::string unquotedOptionText(std::string_view text) {
  std::string out = trimmedText(text, BlankSet::kTextBlank);
  // The length test leaves a lone quote, which is first and last character at once, as text.
  // Blanks inside the quotes survive, as the trim came before.
  if (out.size() >= 2 && out.front() == '"' && out.back() == '"') out = out.substr(1, out.size() - 2);
  return out;
}

XOptionParser::XOptionParser(std::string_view commandText, std::string_view argumentText,
                             const OptionTexts& optionTexts, std::string_view optionWords,
                             std::string_view keywordWords)
    : command(vstring(std::string(argumentText).c_str())), optionTexts_(optionTexts) {
  commandText_.setText(vstring(std::string(commandText).c_str()));
  parseOptions(optionWords, true);
  parseKeywords(keywordWords);
}

void XOptionParser::parseOptions(std::string_view words, bool resetAllowed) {
  if (resetAllowed) allowedOptions_.clear();
  recognized_.clear();
  unrecognized_.clear();
  for (std::string& word : lowerTokens(words)) {
    if (std::find(allowedOptions_.begin(), allowedOptions_.end(), word) == allowedOptions_.end())
      allowedOptions_.push_back(std::move(word));
  }
  for (const std::string& text : optionTexts_) {
    // The first empty slot ends the list; texts behind it are not read.
    if (text.empty()) break;
    std::string name;
    std::string value;
    const size_t equals = text.find('=');
    // Only the first equals sign splits: Type=A=b gives the name type and the value A=b, its case
    // kept.
    if (equals != std::string::npos) {
      name = asciiLowerCopy(unquotedOptionText(text.substr(0, equals)));
      value = unquotedOptionText(text.substr(equals + 1));
    } else {
      // A bare word is its own value: NoLog is stored as nolog with the value NoLog, so hasOption
      // finds it even when allowEmpty is false.
      value = unquotedOptionText(text);
      name = asciiLowerCopy(value);
    }
    putValue(isAllowedOption(name) ? recognized_ : unrecognized_, name, std::move(value));
  }
}

void XOptionParser::parseKeywords(std::string_view words) {
  allowedKeywords_.clear();
  keywordValues_.clear();
  keywordsFound_.clear();
  for (const std::string& word : lowerTokens(words)) allowedKeywords_.push_back("@" + word);

  // Without keywords the text stays as typed: XRUN hands it to the outside
  // program, where blanks inside its own quotes matter.
  if (allowedKeywords_.empty()) {
    rewind();
    return;
  }
  std::string plain;
  std::string pending;
  std::string pendingValue;
  bool hasPending = false;
  rewind();
  for (const std::string& token : commandTokens(std::string(view()))) {
    const std::string lower = asciiLowerCopy(trimmedText(token, BlankSet::kTextBlank));
    if (isKeyword(lower)) {
      // A new keyword stores the one before it. If @smpl comes twice, keywordsFound_ holds it
      // twice, but its later value replaces the earlier one.
      if (hasPending) putValue(keywordValues_, pending, pendingValue);
      pending = lower;
      pendingValue.clear();
      hasPending = true;
      keywordsFound_.push_back(lower);
    } else if (hasPending) {
      if (!pendingValue.empty()) pendingValue += ' ';
      // Value tokens are lower-cased and joined by one blank; plain tokens keep their case.
      pendingValue += lower;
    } else {
      if (!plain.empty()) plain += ' ';
      plain += token;
    }
  }
  // The last keyword has no follower to store it, so it is stored here.
  if (hasPending) putValue(keywordValues_, pending, pendingValue);
  setText(vstring(plain.c_str()));
}

bool XOptionParser::hasOption(std::string_view name, bool allowEmpty) const {
  const std::string key = asciiLowerCopy(unquotedOptionText(name));
  for (const auto& entry : recognized_)
    if (entry.first == key) return allowEmpty || !entry.second.empty();
  return false;
}

std::string XOptionParser::optionValue(std::string_view name) const { return valueOf(recognized_, name); }

std::string XOptionParser::keywordValue(std::string_view keyword) const { return valueOf(keywordValues_, keyword); }

std::string XOptionParser::unrecognizedOptionsText() const {
  std::string out;
  for (const auto& entry : unrecognized_) {
    if (!out.empty()) out += ' ';
    // Names only, lower-cased and without values: Foo=1 and bar give "foo bar".
    out += entry.first;
  }
  return out;
}

bool XOptionParser::isKeyword(std::string_view token) const {
  const std::string lower = asciiLowerCopy(trimmedText(token, BlankSet::kTextBlank));
  return std::find(allowedKeywords_.begin(), allowedKeywords_.end(), lower) != allowedKeywords_.end();
}

bool XOptionParser::isAllowedOption(std::string_view name) const {
  return allowedOptions_.empty() ||
         std::find(allowedOptions_.begin(), allowedOptions_.end(), name) != allowedOptions_.end();
}

}  // namespace tamrix
