#pragma once
// The text block of an open estimation sheet: one fixed block that every
// page of the sheet, the option records the dialog call builds and the
// dynamic panel wizard read and write while the call runs. Its layout is
// fixed (specification, sample, then the method area whose fields the
// method pages and the panel instrument list share), so a text never runs
// past its field: a text that does not fit is refused with error 1750.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

inline constexpr int32_t kDialogTextTooLongError = 1750;

class EstimationDialogText {
 public:
  static constexpr int32_t kSize = 61952;
  static constexpr int32_t kSpecificationOffset = 0;
  static constexpr int32_t kSpecificationSize = 32768;
  static constexpr int32_t kSampleOffset = 32768;
  static constexpr int32_t kSampleSize = 4096;
  static constexpr int32_t kMethodOffset = 36864;
  static constexpr int32_t kMethodSize = 25088;
  // The panel instrument list at the start of the method area.
  static constexpr int32_t kInstrumentSize = 24576;

  EstimationDialogText() { bytes_.fill(0); }

  std::string specification() const { return textAt(kSpecificationOffset, kSpecificationSize); }
  std::string sample() const { return textAt(kSampleOffset, kSampleSize); }
  std::string instruments() const { return methodText(0, kInstrumentSize); }
  // Each refuses a text that does not fit with error 1750 and keeps the
  // field as it was.
  [[nodiscard]] bool setSpecification(std::string_view text);
  [[nodiscard]] bool setSample(std::string_view text);
  [[nodiscard]] bool setInstruments(std::string_view text);

  // Method-area fields by offset from the method area's start: texts of a
  // given field size (NUL-terminated) and 32-bit little-endian indexes.
  std::string methodText(int32_t offset, int32_t size) const;
  [[nodiscard]] bool setMethodText(int32_t offset, int32_t size, std::string_view text);
  int32_t methodIndex(int32_t offset) const;
  void setMethodIndex(int32_t offset, int32_t value);
  void clearMethodArea(int32_t offset, int32_t count);

 private:
  std::string textAt(int32_t offset, int32_t size) const;
  [[nodiscard]] bool setTextAt(int32_t offset, int32_t size, std::string_view text);

  std::array<char, kSize> bytes_;
};

// The block of the dialog call that runs; null when none runs.
EstimationDialogText* estimationDialogText();
// Sets the process-wide pointer for the time of a dialog call.
class EstimationDialogTextScope {
 public:
  explicit EstimationDialogTextScope(EstimationDialogText& text);
  ~EstimationDialogTextScope();
  EstimationDialogTextScope(const EstimationDialogTextScope&) = delete;
  EstimationDialogTextScope& operator=(const EstimationDialogTextScope&) = delete;

 private:
  EstimationDialogText* previous_;
};

}  // namespace tamrix
