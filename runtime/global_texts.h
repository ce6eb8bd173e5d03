#pragma once
// Texts that several subsystems share, defined once so that every user reads
// the same words.

#include <string_view>

#include "platform/settings/registry.h"

namespace tamrix {

// The coefficient vector that every page owns and that specifications name
// by default.
inline constexpr char kCoefName[] = "COEF";
// The residual series that every page owns.
inline constexpr char kResidName[] = "RESID";
// The hidden constant series of a page, every value 1.0 and read-only, under
// a name no user can type; the doubled ampersand shows as one in menus and
// dialogs.
inline constexpr char kConstantSeriesName[] = "&&Const";
// The label line that introduces an object's display name when it is stored
// to a database.
inline constexpr char kDisplayNamePrefix[] = "Display Name: ";
// The placeholder text of a new value map's entries.
inline constexpr char kValueMapPlaceholder[] = "XXXXXXXX";
// The separator between quoted fields in a value map's record: quote, comma,
// quote.
inline constexpr char kQuotedFieldSeparator[] = "\",\"";
// The note added to specification tests of equations with MA backcasts.
inline constexpr char kMaBackcastWarning[] =
    "WARNING: the MA backcasts differ for the original and test equation. Under the null hypothesis, the "
    "impact of this difference vanishes asymptotically.";
// Shown in place of the text of a line of an encrypted program.
inline constexpr char kEncryptedLineText[] = "Encrypted program line";
// The product's per-user key of the registry (kept in registry.ini of the
// settings folder on this platform).
inline constexpr std::string_view kProductRegistryKey = platform::kProductKeyPath;

}  // namespace tamrix
