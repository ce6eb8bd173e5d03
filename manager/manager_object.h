#pragma once
// The manager object: the door through which an automation client reaches
// the main program. It hands out the Application of the running program,
// of a newly started one, or of the program running in a given process,
// finding running programs through the user's running-object table and
// starting new ones through the Application class's local server.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/aggregation.h"
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

namespace tamrix::manager {

// The module's lock count: live managers, a held factory, server locks.
std::atomic<int32_t>& moduleLockCount();

// The messages of the manager's error reports.
inline constexpr uint32_t kInvalidArgumentMessage = 0xC00003E9u;
inline constexpr uint32_t kCannotCreateMessage = 0xC00003EAu;
// The message text with "Tamrix" as %1 and `texts` as %2 to %5; empty for
// an unknown message.
std::string managerMessage(uint32_t id, const std::string (&texts)[4]);
// Writes the error event and the error information; returns `result`.
platform::ComResult reportManagerError(platform::ComResult result, uint32_t messageId, std::string_view text2 = {},
                                       std::string_view text3 = {}, std::string_view text4 = {},
                                       std::string_view text5 = {});

enum CreateType : int32_t { kNewInstance = 0, kExistingOrNew = 1, kExistingOnly = 2 };

class CManager final : public platform::Dispatch, public platform::SupportErrorInfo, public platform::Aggregatable {
 public:
  // `outer`: the object that aggregates this one (it then answers for
  // IUnknown); null for none.
  explicit CManager(platform::Unknown* outer = nullptr);
  ~CManager() override;

  platform::ComResult queryInterface(const platform::Guid& iid, void** object) override {
    return controllingQueryInterface(iid, object);
  }
  uint32_t addRef() override { return controllingAddRef(); }
  uint32_t release() override { return controllingRelease(); }

  platform::ComResult getTypeInfoCount(uint32_t* count) override;
  platform::ComResult getTypeInfo(uint32_t index, uint32_t locale, const platform::InterfaceDescription** info) override;
  platform::ComResult getIdsOfNames(const platform::Guid& iid, const char16_t* const* names, uint32_t count,
                                    uint32_t locale, int32_t* dispids) override;
  platform::ComResult invoke(int32_t dispid, const platform::Guid& iid, uint32_t locale, uint16_t flags,
                             platform::DispatchArguments& arguments, platform::Variant* result) override;
  platform::ComResult interfaceSupportsErrorInfo(const platform::Guid& iid) override;

  // The members. `showLog` counts only as exactly VARIANT_TRUE (-1).
  platform::ComResult getApplication(int32_t createType, int16_t showLog, platform::Dispatch** application);
  platform::ComResult getApplicationByProcess(int32_t pid, platform::Dispatch** application);
  // The user's temporary folder and "TamrixMgrLog.out"; not on the interface.
  platform::ComResult getLogPath(platform::Bstr* path);

 private:
  void* findInterface(const platform::Guid& iid) override;
};

}  // namespace tamrix::manager
