#pragma once
// The contract between the engine and database extensions: object-layer
// servers, found by their ProgID, that add database formats. An extension's
// manager object implements IDatabaseManager; each database it opens
// implements IDatabase. The engine calls both through their slots (early
// binding), so an extension lays its methods out in exactly the order
// declared here, after the seven operations of Dispatch. The library
// carries the same contract as its type library TamrixTdx
// (extension_type_library.h).
//
// Every method returns a result code. Besides the layer's own codes an
// extension may return ErrorCode values (0x80040200 + an engine error code)
// to report one of the engine's errors, and kComNotImplemented for a method
// it does not implement, which the engine reads as error 1613 and often
// answers with a simpler way. A failing call should leave error information
// (platform/com/error_info.h); its description becomes the message text.
//
// Ownership follows the layer's rules: in parameters belong to the caller;
// out parameters belong to the caller after the call (it frees strings and
// clears variants); in-out strings are replaced by the callee when it
// changes them, freeing the old one.

#include <cstdint>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

using VariantBool = int16_t;

enum class OpenCreateMode : int32_t { FileOpen = 0, FileCreate = 1, FileOpenCreate = 2, FileOverwrite = 3 };
enum class ReadWriteMode : int32_t { FileReadOnly = 0, FileReadWrite = 1 };
enum class WriteType : int32_t {
  WriteUpdate = 0,
  WriteOverwrite = 1,
  WriteMergePreferSource = 2,
  WriteMergePreferDestination = 3,
  WriteProtect = 4
};
// Format ids of the format table: the native database and the workfile format.
enum class DbFormat : int32_t { SameAsSelf = 0, TamrixDatabase = 1, TamrixWorkfile = 18 };
enum class MessageId : int32_t {
  Exit = 0,
  AddSelected = 1,
  CopySelected = 2,
  DragSelected = 3,
  Activate = 10
};

// The result code that reports engine error `code` (100 .. 65023).
inline constexpr uint32_t kExtensionErrorBase = 0x80040200u;
constexpr platform::ComResult extension_error_code(int32_t code) {
  return static_cast<platform::ComResult>(kExtensionErrorBase + static_cast<uint32_t>(code));
}
// The engine error an extension's result stands for: 1613 for
// kComNotImplemented, the code of an ErrorCode value, else 0 (which is also
// what ErrorCode value 0x80040200 itself gives).
constexpr int32_t engine_code_of_result(platform::ComResult result) {
  if (result == platform::kComNotImplemented) return kErrorNotImplemented;
  const auto r = static_cast<uint32_t>(result);
  if (r >= kExtensionErrorBase && r <= 0x8004FFFFu) return static_cast<int32_t>(r - kExtensionErrorBase);
  return 0;
}

// VARIANT_BOOL results are true only when they equal kVariantTrue, except
// the few that the contract reads as any non-zero value.
constexpr bool is_variant_true(VariantBool value) { return value == platform::kVariantTrue; }

inline constexpr platform::Guid kIidDatabaseManager =
    platform::guidOf("{8C44DA8C-179B-477C-9E97-DE35092DC7D5}");
inline constexpr platform::Guid kIidDatabase = platform::guidOf("{005FFA26-FD83-4468-A47D-A2293313F1F7}");
inline constexpr platform::Guid kIidDatabaseBrowser =
    platform::guidOf("{B9543127-1E4B-4044-92CB-A6FC816E42F2}");
inline constexpr platform::Guid kIidDatabaseBrowserEvents =
    platform::guidOf("{EFBA724E-4A84-4CCD-BA61-DA0BF372FF81}");

class IDatabase;

// The format's manager: describes the format, keeps its preferences, lists,
// opens and handles whole databases.
class IDatabaseManager : public platform::Dispatch {
 public:
  virtual platform::ComResult Close() = 0;
  virtual platform::ComResult GetAttributes(platform::Bstr clientInfo, platform::Variant* attr) = 0;
  virtual platform::ComResult SetPreferences(platform::Bstr prefs) = 0;
  virtual platform::ComResult ConfigurePreferences(platform::Bstr server, platform::Bstr username,
                                                   platform::Bstr password, platform::Bstr* prefs,
                                                   VariantBool* bSuccess) = 0;
  virtual platform::ComResult GetDatabaseIds(platform::Bstr server, platform::Bstr username,
                                             platform::Bstr password, platform::Variant* databaseIds) = 0;
  virtual platform::ComResult OpenDb(platform::Bstr databaseId, OpenCreateMode oc_mode, ReadWriteMode rw_mode,
                                     platform::Bstr server, platform::Bstr username, platform::Bstr password,
                                     IDatabase** ppApp) = 0;
  virtual platform::ComResult DeleteDb(platform::Bstr databaseId, platform::Bstr server,
                                       platform::Bstr username, platform::Bstr password,
                                       VariantBool* bSkipFileDelete) = 0;
  virtual platform::ComResult RenameDb(platform::Bstr srcDatabaseId, platform::Bstr destDatabaseId,
                                       platform::Bstr server, platform::Bstr username,
                                       platform::Bstr password, VariantBool* bSkipFileRename) = 0;
  virtual platform::ComResult CopyDb(platform::Bstr srcDatabaseId, platform::Bstr destDatabaseId,
                                     platform::Bstr server, platform::Bstr username, platform::Bstr password,
                                     VariantBool overwrite, VariantBool* bSkipFileCopy) = 0;
  virtual platform::ComResult ProposeName(platform::Bstr* objectId, DbFormat destFormat,
                                          platform::Bstr destFreqInfo, VariantBool* bRequiresPrompt) = 0;
  virtual platform::ComResult AdjustSearchNamePattern(platform::Bstr* objectIdPattern) = 0;

 protected:
  ~IDatabaseManager() = default;
};

// One open database of the format.
class IDatabase : public platform::Dispatch {
 public:
  virtual platform::ComResult Close() = 0;
  virtual platform::ComResult GetAttributes(platform::Variant* attr) = 0;
  virtual platform::ComResult SetAttributes(const platform::Variant& attr) = 0;
  virtual platform::ComResult SearchByBrowser(const platform::Variant& browserArgs, platform::Bstr* attrNames,
                                              platform::Variant* ppBrowser) = 0;
  virtual platform::ComResult SearchByAttributes(platform::Bstr searchExpression,
                                                 platform::Bstr attrNames) = 0;
  virtual platform::ComResult SearchNext(platform::Bstr* objectId, platform::Variant* attr,
                                         VariantBool* objectFound) = 0;
  virtual platform::ComResult SearchAbort() = 0;
  virtual platform::ComResult ReadObjectAttributes(platform::Bstr objectId, platform::Bstr destFreqInfo,
                                                   platform::Variant* attr) = 0;
  virtual platform::ComResult ReadObject(platform::Bstr objectId, platform::Bstr destFreqInfo,
                                         platform::Variant* attr, platform::Variant* vals,
                                         platform::Variant* ids) = 0;
  virtual platform::ComResult ReadObjects(const platform::Variant& objectIds,
                                          const platform::Variant& destFreqInfo, platform::Variant* attr,
                                          platform::Variant* vals, platform::Variant* ids) = 0;
  virtual platform::ComResult WriteObject(platform::Bstr* objectId, const platform::Variant& attr,
                                          const platform::Variant& vals, const platform::Variant& ids,
                                          WriteType overwriteMode) = 0;
  virtual platform::ComResult WriteObjects(platform::Variant* errors, platform::Variant* objectIds,
                                           const platform::Variant& attr, const platform::Variant& vals,
                                           const platform::Variant& ids, WriteType overwriteMode) = 0;
  virtual platform::ComResult DeleteObject(platform::Bstr objectId) = 0;
  // `overwrite` is optional for late-bound callers, false by default.
  virtual platform::ComResult CopyObject(platform::Bstr srcObjectId, platform::Bstr* destObjectId,
                                         VariantBool overwrite) = 0;
  virtual platform::ComResult RenameObject(platform::Bstr srcObjectId, platform::Bstr destObjectId) = 0;
  virtual platform::ComResult ListObjectAttributes(platform::Bstr* attributeList, platform::Bstr delim,
                                                   VariantBool* scanForCustom) = 0;
  virtual platform::ComResult BeginWrite(platform::Bstr label) = 0;
  virtual platform::ComResult EndWrite(int32_t reserved) = 0;
  virtual platform::ComResult GetCommandIds(platform::Variant* commandIds) = 0;
  virtual platform::ComResult DoCommand(platform::Bstr commandId, const platform::Variant& args,
                                        platform::Variant* retval) = 0;

 protected:
  ~IDatabase() = default;
};

// The interactive search object that SearchByBrowser returns; the host
// program talks to it, the engine only passes it on.
class IDatabaseBrowser : public platform::Dispatch {
 public:
  virtual platform::ComResult TamrixEvent(MessageId id, const platform::Variant& commandArgs,
                                          platform::Variant* result) = 0;

 protected:
  ~IDatabaseBrowser() = default;
};

// Implemented by the host that shows a browser.
class IDatabaseBrowserEvents : public platform::Unknown {
 public:
  virtual platform::ComResult BrowserEvent(MessageId id, const platform::Variant& commandArgs,
                                           platform::Variant* result) = 0;

 protected:
  ~IDatabaseBrowserEvents() = default;
};

// The client description sent with GetAttributes: "Tamrix7", a blank and the
// library's build date as YYYY-MM-DD (both left out when the date cannot be
// read or written), then " (pid=" and the process id ")".
std::string client_info_string();
// The same for a given build date text ("mon dd yyyy") and process id.
std::string client_info_string_for(const char* build_date, int64_t process_id);

}  // namespace tamrix
