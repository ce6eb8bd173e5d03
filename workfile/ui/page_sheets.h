#pragma once
// The sheets of the page commands in their windows: "Workfile Append",
// "Workfile Copy By Link" / "By Value" with the page destination, the
// contract prompt, "Workfile Stack" and "Workfile Unstack". Each page moves
// values between its controls and the command's record and applies the
// enabling rules as the user clicks; installPageSheets makes the commands
// ask for them.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

struct AppendRequest;
struct ExtractRequest;
struct StackDialogValues;
struct UnstackDialogValues;

namespace pagesheet {

inline constexpr std::string_view kAppendTitle = "Workfile Append";
inline constexpr std::string_view kCopyByLinkTitle = "Workfile Copy By Link";
inline constexpr std::string_view kCopyByValueTitle = "Workfile Copy By Value";
inline constexpr std::string_view kStackTitle = "Workfile Stack";
inline constexpr std::string_view kUnstackTitle = "Workfile Unstack";
inline constexpr std::string_view kContractTemplate = "WF_Contract";

// "WF_APPEND".
inline constexpr int32_t kAppendPageList = 1266;
inline constexpr int32_t kAppendWorkfileList = 1267;
inline constexpr int32_t kAppendSample = 4001;
inline constexpr int32_t kObjectModeFirst = 4002;  // all, series, series in both, listed (4005)
inline constexpr int32_t kObjectListed = 4005;
inline constexpr int32_t kObjectNames = 4006;
inline constexpr int32_t kMergeSeries = 4008;
inline constexpr int32_t kMergeAlpha = 4009;
inline constexpr int32_t kSuffix = 4010;
inline constexpr int32_t kObsIdName = 4011;
inline constexpr int32_t kWorkfileIdName = 4012;
inline constexpr int32_t kAppendDestination = 4013;

// "WF_EXTRACT0" / "WF_EXTRACT1"; the object choice and names as above
// (4002 all, 4005 listed, 4006 names).
inline constexpr int32_t kExtractSample = 2540;
inline constexpr int32_t kRandomMode = 2544;
inline constexpr int32_t kRandomUnit = 2545;
inline constexpr int32_t kRandomSize = 2546;
inline constexpr int32_t kCopySeries = 1140;
inline constexpr int32_t kCopyLinks = 1161;
inline constexpr int32_t kCopyEstimation = 1141;
inline constexpr int32_t kCopyOthers = 1164;

// "WF_DESTINATION".
inline constexpr int32_t kCurrentWorkfile = 1266;
inline constexpr int32_t kNewWorkfile = 1267;
inline constexpr int32_t kDestinationPage = 1268;
inline constexpr int32_t kDestinationWorkfile = 1269;

// "WF_STACK".
inline constexpr int32_t kStackIds = 4020;
inline constexpr int32_t kStackSeries = 4021;
inline constexpr int32_t kStacked = 4022;
inline constexpr int32_t kInterleaved = 4023;
inline constexpr int32_t kStackDeleteOriginals = 4024;
inline constexpr int32_t kStackSource = 4025;
inline constexpr int32_t kReplacement = 4033;

// "WF_UNSTACK".
inline constexpr int32_t kUnstackId = 4030;
inline constexpr int32_t kUnstackObsIds = 4031;
inline constexpr int32_t kUnstackSeries = 4032;
inline constexpr int32_t kNamePattern = 4033;
inline constexpr int32_t kUnstackDeleteOriginals = 4034;
inline constexpr int32_t kUnstackSource = 4035;

}  // namespace pagesheet

// Each runs its sheet modally over the record; true on OK, with the
// record holding what the sheet showed when it closed.
bool runAppendSheet(AppendRequest& request);
bool runExtractSheet(ExtractRequest& request);
bool runContractPrompt(std::string& text);
bool runStackSheet(StackDialogValues& values);
bool runUnstackSheet(UnstackDialogValues& values);

// Makes the page commands show these sheets where they ask the user.
void installPageSheets();

}  // namespace tamrix
