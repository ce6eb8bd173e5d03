#pragma once
// The settings of the RESAMPLE procedure of series and groups: how draws
// are made (with or without replacement, in blocks, by weight), what NAs
// do, which observations are drawn from and which are filled, and how the
// output series are named; read from the option words and written back as
// the option text of the history line.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class vstring;

namespace resamplena {
inline constexpr int32_t kWithNA = 0;
inline constexpr int32_t kDropNA = 1;
inline constexpr int32_t kFixNA = 2;
}  // namespace resamplena

struct ResampleOptions {
  // The facts of the active page, then the defaults, then the words.
  void init(std::span<const vstring> options);
  // Draws with replacement, NAs drawn, blocks of 1, the page's current
  // sample for both samples, names "*_B".
  void reset();
  // Words matched whole without case: "permute" / "shuffle", "dropna",
  // "fixna", "withna", "nopanel" (panel pages), "block=", "weight=",
  // "outsmpl=", "insmpl=", "suffix=" (else "output="), "name=", and
  // "PROMPT", which sets prompt.
  void parse(std::span<const vstring> options);
  // The options of the history line, joined by "," without blanks.
  std::string optionText() const;
  // "resample" with the option text in parentheses when there is one.
  std::string commandText() const;
  // The block text evaluated as an integer; 0 when it does not evaluate.
  int32_t blockLength() const;
  // After the dialog: a block length below 1 is 703 (checking goes on); an
  // empty sample or name pattern is refilled with its default and is 1912
  // naming the field. In dialog mode the sentences go to `message`.
  [[nodiscard]] int32_t validate(bool commandMode, std::string& message);

  bool withoutReplacement = false;
  int32_t naMode = resamplena::kWithNA;
  bool acrossCrossSections = false;
  std::string inputSample;
  std::string outputSample;
  std::string blockText = "1";
  std::string weightName;
  std::string namePattern = "*_B";
  std::string groupName;
  bool hasPage = false;
  bool isPanel = false;
  bool prompt = false;

 private:
  std::string pageSampleText() const;
};

}  // namespace tamrix
