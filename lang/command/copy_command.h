#pragma once
// COPY: objects within a workfile page, between pages (by date with
// frequency conversion, or by a match merge on identifier series), and the
// routes that involve databases. A destination name that already exists is
// settled by storeNamedCopy: overwritten, merged observation by observation,
// kept, or asked about ("DB_OverwriteMerge").

#include <cstdint>
#include <string>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class CommandProcessor;
class nobject;
class workfile;

// Errors of the copy.
inline constexpr int32_t kCopyExtraArgumentError = 1766;
inline constexpr int32_t kUndatedCopyError = 1764;
inline constexpr int32_t kUndatedDateIdError = 1742;

// The answers of the overwrite question and the copy modes' standing answers.
inline constexpr int32_t kCopyAsk = 6;
inline constexpr int32_t kCopyOverwriteAll = 160;
inline constexpr int32_t kCopyMergeAll = 161;
inline constexpr int32_t kCopyProtect = 164;
inline constexpr int32_t kCopyMerge = 165;
inline constexpr int32_t kCopySkip = 7;
inline constexpr int32_t kCopyCancelAll = 2;

// Copy modes of the options: 0 none, 1 overwrite, 2 merge, 3 protect
// (protect wins over merge, merge over overwrite).
int32_t copyModeOf(const CommandProcessor& p);

// The answer that applies to the remaining objects of one copy.
extern int32_t copyOverwriteMode;
// The overwrite question offers its "All" buttons.
extern bool copyAskAll;
// NOERR of the running copy: errors of single objects are cleared.
extern bool copyNoErrors;
void setCopyOverwriteMode(int32_t mode);
void resetCopyOverwriteMode();

// 1 when the name may be a copy's destination: no wildcards after "::"
// (error 480, "in Copy destination.") and a valid object name (or empty).
int32_t checkCopyDestinationName(const vstring& name);

// Names the copy (unnamed, made in the active page from `source`) into the
// active page. Returns the copy, the existing object it was merged into or
// that took its values, or null (the copy destroyed) when it was skipped or
// failed. With copyNoErrors the error is cleared (a user break stays).
nobject* storeNamedCopy(const nobject& source, nobject* copy, const vstring& name);

// The copy within the active page.
void copyWithinPage(CommandProcessor& p, const vstring& sourcePattern, const vstring& destinationPattern,
                    int32_t mode);
// The copy from one page to another; the identifier lists are the argument
// tokens after the two specifications.
void copyBetweenPages(CommandProcessor& p, const vstring& sourcePattern, const vstring& destinationPattern,
                      workfile* sourcePage, workfile* destinationPage, int32_t mode);

// The "Object Copy" dialog ("OBJ_COPY"): edits the source and destination
// texts (fields 920 and 921, 127 characters each). False when cancelled.
bool runObCopyDialog(const CommandProcessor& p, std::string& source, std::string& destination);

// The COPY command.
void copyObjects(CommandProcessor& p);
// Puts the handler beside COPY.
void registerCopyCommand();

}  // namespace tamrix
