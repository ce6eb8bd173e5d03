#pragma once
// The SAS informats that record programs read fields with: character
// informats, binary, packed and zoned integers and decimals, floating
// point, numbers written as text, and dates, times and datetimes by date
// picture.

#include <cstdint>

namespace tamrix::dataset {

// SAS counts days and seconds from 1960-01-01; the row values from 0001-01-01.
inline constexpr int32_t kDaysToSasOrigin = 715509;
inline constexpr double kSecondsToSasOrigin = kDaysToSasOrigin * 86400.0;

// Converts a field of n bytes by an informat (its code in the name table,
// width w, decimals d) into the destination: character values fill its
// `width` bytes; numbers are one IEEE double, dates SAS values (days from
// 1960-01-01, seconds from 1960-01-01 00:00:00, seconds of the day). False
// when an integer or decimal informat refuses the bytes. Codes it cannot
// apply raise 1920.
[[nodiscard]] bool readInformat(uint8_t* destination, int32_t width, int32_t code, int32_t w, int32_t d,
                                const char* field, int32_t n);

// Whether an informat reads dates, times or datetimes.
[[nodiscard]] constexpr bool isDateInformat(int32_t code) { return code >= 64 && code <= 147; }

// The reader the record programs of SAS program files use: readInformat
// into a row value's storage, text values keeping their final NUL, and
// dates, times and datetimes moved to the seconds from 0001-01-01 of the
// columns they are declared as.
bool readInformatIntoColumn(uint8_t* storage, int32_t storageSize, int32_t code, int32_t w, int32_t d,
                            const char* field, int32_t n);

}  // namespace tamrix::dataset
