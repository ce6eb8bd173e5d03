#pragma once
// The table of dataset formats and the detection of a format from a file
// name or the name of a data object.

#include <cstdint>
#include <string>
#include <string_view>

#include "dataset/api/dataset_exports.h"

namespace tamrix::dataset {

inline constexpr int32_t kFormatRowCount = 22;

// Row by index in table order, and by id; null when there is none.
[[nodiscard]] const DsFormatInfo* formatRowAt(int32_t index);
[[nodiscard]] const DsFormatInfo* formatRowById(int32_t id);
// The description of a format, "???" for an id without a row.
[[nodiscard]] const char* formatDescription(int32_t id);
// The description and filter as error texts name a format: "dBASE
// file(*.dbf) ", the filter's ";" turned into ",".
[[nodiscard]] std::string formatNameForMessages(const DsFormatInfo& row);

// Blanks, then double quotes, trimmed from both ends of a name.
[[nodiscard]] std::string trimSourceName(std::string_view name);
// The format a name tells: a data object by the clipboard formats it
// offers, a file by its extension (a ".dat" file only when it is a GAUSS
// dataset). False, with 113 (text), when nothing tells one.
[[nodiscard]] bool detectFormat(std::string_view name, int32_t& id);

// Whether a file is a GAUSS dataset: its own header, or a companion ".dht"
// description. Any failure on the way means it is not.
[[nodiscard]] bool isGaussDataset(const std::string& path);

}  // namespace tamrix::dataset
