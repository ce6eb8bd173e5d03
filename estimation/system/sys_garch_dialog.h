#pragma once
// The conditional covariance dialog of an ARCH System ("SYS_GARCH") as the
// engine asks for it: its control ids and the record's values moved to the
// controls and back.

#include <cstdint>

namespace tamrix {

struct MakeGarchOptions;

namespace ui {
class DialogValues;
}

namespace sysgarchdlg {
inline constexpr const char* kTemplate = "SYS_GARCH";
inline constexpr int32_t kDisplay = 6928;
// The output radio group, exchanged as the index of the checked button
// under the first id: 0 graphs (group), 1 matrices (matrix), 2 list.
inline constexpr int32_t kGraphs = 6920, kMatrices = 6923, kList = 6921;
inline constexpr int32_t kFormGroup = kGraphs;
inline constexpr int32_t kGroupVariances = 6927, kGroupVariancesOff = 6930;
inline constexpr int32_t kVariables = 6922, kSample = 6925;
// The date radio group: 0 the date, 1 the presample.
inline constexpr int32_t kDate = 6907, kPresample = 6908, kDateText = 6926;
inline constexpr int32_t kDateGroup = kDate;
inline constexpr int32_t kIncludePresample = 6924, kIncludePresampleOff = 6912;
inline constexpr int32_t kBaseNameLabel = 6919, kBaseName = 6929;
inline constexpr int32_t kDisplayBox = 6931, kSampleBox = 6932;
inline constexpr int32_t kVariablesChars = 8192, kSampleChars = 256, kDateChars = 256, kBaseNameChars = 25;
// Not a control: 1 for the make form of the procedure.
inline constexpr int32_t kGenerateMode = 6918;
}  // namespace sysgarchdlg

// The display choice sets the elements and scale: covariance (0, 0),
// correlation (1, 2), variance only (2, 0), standard deviation only (2, 1).
void setGarchDisplayKind(MakeGarchOptions& options, int32_t kind);
void writeGarchDialogValues(const MakeGarchOptions& options, ui::DialogValues& values);
// False with error 713 for a text too long for its field.
[[nodiscard]] bool readGarchDialogValues(const ui::DialogValues& values, MakeGarchOptions& options);

}  // namespace tamrix
