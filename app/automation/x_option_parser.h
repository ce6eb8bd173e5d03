#pragma once
// The option and @-keyword reader of the commands that drive an outside
// program (XOPEN, XRUN, XGET, ...). The options are the command's raw option
// texts, "name=value" or a bare word; the @-keywords split the argument text
// into the plain text and one value per keyword ("x y @smpl 1990 2000").
// As a command, the parser hands out its plain text token by token.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/text/command.h"
#include "runtime/text/command_options.h"

namespace tamrix {

class XOptionParser : public command {
 public:
  using OptionTexts = std::array<std::string, kCommandOptionSlots>;

  XOptionParser(std::string_view commandText, std::string_view argumentText, const OptionTexts& optionTexts,
                std::string_view optionWords, std::string_view keywordWords);

  // Reads the option texts again against the words (all accepted when there
  // are none); with resetAllowed the words replace the accepted list, else
  // they join it.
  void parseOptions(std::string_view words, bool resetAllowed);
  void parseKeywords(std::string_view words);

  // The name trimmed, lower-cased and unquoted; with allowEmpty an option
  // without value counts.
  bool hasOption(std::string_view name, bool allowEmpty) const;
  // Callers pass lower-case names; empty when not given.
  std::string optionValue(std::string_view name) const;
  // "@smpl" and the like, with the "@".
  std::string keywordValue(std::string_view keyword) const;
  std::string unrecognizedOptionsText() const;
  bool isKeyword(std::string_view token) const;
  bool isAllowedOption(std::string_view name) const;

  const std::vector<std::string>& keywordsFound() const { return keywordsFound_; }
  const std::vector<std::pair<std::string, std::string>>& recognizedOptions() const { return recognized_; }
  const std::vector<std::pair<std::string, std::string>>& unrecognizedOptions() const { return unrecognized_; }
  const command& commandText() const { return commandText_; }

 private:
  std::vector<std::string> keywordsFound_;
  std::vector<std::string> allowedKeywords_;
  std::vector<std::pair<std::string, std::string>> keywordValues_;
  OptionTexts optionTexts_;
  std::vector<std::string> allowedOptions_;
  std::vector<std::pair<std::string, std::string>> recognized_;
  std::vector<std::pair<std::string, std::string>> unrecognized_;
  command commandText_;
};

// Trimmed, with one pair of enclosing double quotes removed.
std::string unquotedOptionText(std::string_view text);

}  // namespace tamrix
