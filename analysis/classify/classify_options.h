#pragma once
// The settings of the series CLASSIFY procedure: the bin specification that
// histogram-style bin options share (by step, number of bins, quantiles or
// limit values) and what classification adds to it (the encoding, NAs as a
// category, the range error and the output names); read from the command's
// options and arguments and written back as option and argument texts that
// read into the same settings.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class vstring;

namespace binmethod {
inline constexpr int32_t kStep = 0;
inline constexpr int32_t kBins = 1;
inline constexpr int32_t kQuantiles = 2;
inline constexpr int32_t kLimits = 3;
}  // namespace binmethod

class HistogramOptTrans {
 public:
  virtual ~HistogramOptTrans() = default;

  // "method=" step, bins, quants (or quant) or limits; "rightclosed"; the
  // quantile method ("q=") for quantile bins. The arguments are the limits
  // for limit values, else the count (step, bins or quantiles), the start
  // and the end.
  virtual void parse(std::span<const vstring> options, const std::string& arguments);
  // The first failed check: in command mode error 713 with its detail; in
  // dialog mode its sentence in `message`. True when every check passes.
  [[nodiscard]] virtual bool validate(bool commandMode, std::string& message) const;
  virtual std::string optionText() const;
  virtual std::string argumentText() const;

  // Numbers of the texts: evaluated, NA (or 0) when they do not evaluate;
  // an empty text or "NA" is NA.
  double startValue() const;
  double endValue() const;
  double stepValue() const;
  int32_t countInteger() const;

  int32_t method = binmethod::kStep;
  std::string sampleText;
  bool rightClosed = false;
  std::string startText;
  std::string endText;
  int32_t quantileMethod = 0;
  std::string limitsText;
  std::string countText;
};

class ClassifyOptTrans : public HistogramOptTrans {
 public:
  // Output names default to the source name cut to 21 characters with
  // "_CT" and "_MP".
  explicit ClassifyOptTrans(const std::string& sourceName);

  // The bin specification from the text before " @ ", then "rangeerror",
  // "encode=" index, left, right or mid, "keepna" / "dropna" for the index;
  // after " @ " the output series and value map names.
  void parse(std::span<const vstring> options, const std::string& arguments) override;
  // The bin checks, then an output series name is required.
  [[nodiscard]] bool validate(bool commandMode, std::string& message) const override;
  std::string optionText() const override;
  std::string argumentText() const override;

  // What the settings come to: NAs are a category only for quantiles or
  // the index; quantiles never raise the range error and always code by
  // index; a value map only for quantiles or the index, when named.
  bool effectiveKeepNA() const;
  bool effectiveRangeError() const;
  int32_t encodingUsed() const;
  bool valueMapWanted() const;

  int32_t encoding = 0;
  bool keepNA = false;
  bool rangeError = false;
  std::string outputName;
  std::string valMapName;
};

}  // namespace tamrix
