#pragma once
// The rotation procedure of a factor object, its output table and the
// loadings and structure views, with the two labelled block writers that
// the factor views share.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class RotationOptions;
class Table;
namespace ui {
class DialogValues;
}

inline constexpr int32_t kFactorNoRotationError = 1316;
inline constexpr char kFactRotateTemplate[] = "FACT_ROTATE";

// The r x c column-major matrix with its title and labels from (column, row);
// the row after the block.
int32_t writeMatrixBlock(Table& table, int32_t row, const std::vector<double>& values, int32_t rows,
                         int32_t columns, const std::string& columnLabels, const std::string& rowLabels,
                         const std::string& title, bool extraRow, int32_t column);
// The lower triangle of the packed symmetric matrix of order n.
int32_t writeSymmetricBlock(Table& table, int32_t row, const std::vector<double>& packed, int32_t n,
                            const std::string& labels, const std::string& title, bool extraRow, int32_t column);

// The rotation dialog's controls as the engine exchanges them.
namespace factrotate {
inline constexpr int32_t kType = 8002, kMethod = 8003, kParameter = 8005, kPreParameter = 8017, kTarget = 8007,
                         kRowWeight = 8008, kTolerance = 7097, kMaxIterations = 7095, kShowSettings = 1714,
                         kStartKind = 8009, kStartMatrix = 8012, kStartCount = 8011, kRandomType = 8010,
                         kGenerator = 6876, kSeed = 6861, kClear = 6862;
// Hidden values the dialog needs to apply the record's rules itself.
inline constexpr int32_t kFactorCount = 90001, kVariableCount = 90002, kPreviousAllowed = 90003;
}  // namespace factrotate

// Runs "FACT_ROTATE" over the record; false when it was not confirmed.
bool runFactRotateDialog(RotationOptions& options);
// The record's fields as the dialog's control values, and back.
ui::DialogValues rotationDialogValues(const RotationOptions& options);
void readRotationDialogValues(RotationOptions& options, const ui::DialogValues& values);

// Installs the rotation, loadings and structure views and the rotate
// procedure into the factor object's table.
void installFactorRotationViews();

}  // namespace tamrix
