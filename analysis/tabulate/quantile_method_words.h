#pragma once
// The six plotting-position methods of empirical quantiles as the option
// "q=" names them and as footnotes name them; the statistics views read
// them here, below the graph layers that show the same choice.

#include <cstdint>

namespace tamrix::quantilewords {

inline constexpr int32_t kCount = 6;
inline constexpr const char* kKeys[kCount] = {"R", "O", "V", "B", "T", "G"};
inline constexpr const char* kNames[kCount] = {"Rankit (Cleveland)", "Ordinary", "Van der Waerden",
                                               "Blom",               "Tukey",    "Gumbel"};

// The dialog that chooses one of the first five ("STAT_QuantOptions"):
// its radios are kDialogFirst to kDialogFirst + 4, exchanged as one group.
inline constexpr const char* kDialogTemplate = "STAT_QuantOptions";
inline constexpr int32_t kDialogFirst = 6790;
inline constexpr int32_t kDialogChoices = 5;

}  // namespace tamrix::quantilewords
