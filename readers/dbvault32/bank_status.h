#pragma once
// The status words of the bank library: one table for every layer, returned
// as the last argument of each export (0 is success). The frequency, period
// and stamp functions use their own small codes (frequency.h).

#include <cstdint>

namespace tamrix::bank {

inline constexpr int32_t kStatusOk = 0;
inline constexpr int32_t kStatusNoMemory = 1;  // slot record, frequency handle
inline constexpr int32_t kStatusFileNotFound = 5;
inline constexpr int32_t kStatusFileExists = 6;      // create-new mode
inline constexpr int32_t kStatusReadOnlyDenied = 7;  // access denied, read-only open
inline constexpr int32_t kStatusAccessDenied = 8;    // access denied, other modes
inline constexpr int32_t kStatusNotABank = 13;
inline constexpr int32_t kStatusChainBroken = 14;
inline constexpr int32_t kStatusChainEnd = 15;
inline constexpr int32_t kStatusShortBlock = 16;
inline constexpr int32_t kStatusNotANode = 18;
inline constexpr int32_t kStatusTooManyKeys = 19;
inline constexpr int32_t kStatusShortNode = 20;
inline constexpr int32_t kStatusOpenFailed = 24;
inline constexpr int32_t kStatusSeekFailed = 25;
inline constexpr int32_t kStatusReadFailed = 26;
inline constexpr int32_t kStatusWriteFailed = 27;
inline constexpr int32_t kStatusShareWithCreate = 257;
inline constexpr int32_t kStatusStateNoMemory = 1025;  // library state, node buffer
inline constexpr int32_t kStatusSlotInUse = 1281;
inline constexpr int32_t kStatusNoFreeSlot = 1282;
inline constexpr int32_t kStatusKeyNotFound = 1300;
inline constexpr int32_t kStatusDirectoryEnd = 1301;
inline constexpr int32_t kStatusTooDeep = 1302;
inline constexpr int32_t kStatusEmptyDirectory = 1303;
inline constexpr int32_t kStatusWouldGrowTooDeep = 1304;
inline constexpr int32_t kStatusFormatTooNew = 1310;
inline constexpr int32_t kStatusContextNoMemory = 2049;
inline constexpr int32_t kStatusBankNotOpen = 2065;
inline constexpr int32_t kStatusBankPositionOutOfRange = 2066;
inline constexpr int32_t kStatusBankAlreadyOpen = 2305;
inline constexpr int32_t kStatusSearchPositionOutOfRange = 2306;
inline constexpr int32_t kStatusFoundBeforeWant = 2309;
inline constexpr int32_t kStatusWantTwice = 2310;
inline constexpr int32_t kStatusWantWhileSearching = 2311;
inline constexpr int32_t kStatusNoMoreObjects = 2312;
inline constexpr int32_t kStatusObjectNotFound = 2313;
inline constexpr int32_t kStatusWindowOtherFrequency = 2317;
inline constexpr int32_t kStatusEmptyWindow = 2318;
inline constexpr int32_t kStatusBlockOutsideMatrix = 2319;
inline constexpr int32_t kStatusSeriesWithoutObservations = 2327;
inline constexpr int32_t kStatusMatrixWithoutValues = 2328;
inline constexpr int32_t kStatusMatrixBlockNotAtOrigin = 2329;
inline constexpr int32_t kStatusListWithoutText = 2330;
inline constexpr int32_t kStatusRecordWithoutFieldCount = 2331;

}  // namespace tamrix::bank
