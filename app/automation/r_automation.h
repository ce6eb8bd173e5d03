#pragma once
// The R link: XOPEN, XRUN, XGET, XPUT and XCLOSE over the statistics
// connector, and the console object through which the connector hands R's
// output to the link's log.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/automation/stat_connector.h"
#include "app/automation/x_automation.h"
#include "platform/com/variant.h"
#include "runtime/external_connection.h"

namespace tamrix {

class RConsole final : public IStatConnectorCharacterDevice {
 public:
  explicit RConsole(IStatConnector* connector) : connector_(connector) {}

  platform::ComResult queryInterface(const platform::Guid& iid, void** object) override;
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override;
  platform::ComResult getTypeInfoCount(uint32_t* count) override;
  platform::ComResult getTypeInfo(uint32_t index, uint32_t locale, const platform::InterfaceDescription** info) override;
  platform::ComResult getIdsOfNames(const platform::Guid& iid, const char16_t* const* names, uint32_t count,
                                    uint32_t locale, int32_t* dispids) override;
  platform::ComResult invoke(int32_t dispid, const platform::Guid& iid, uint32_t locale, uint16_t flags,
                             platform::DispatchArguments& arguments, platform::Variant* result) override;
  platform::ComResult writeString(const char16_t* text) override;
  platform::ComResult writeStringLevel(const char16_t* text, int32_t level) override;
  platform::ComResult clear() override;

  bool suppressed() const { return suppress_; }
  void setSuppressed(bool on) { suppress_ = on; }

 private:
  ~RConsole() = default;

  std::atomic<uint32_t> references_{0};
  IStatConnector* connector_;  // not held
  bool suppress_ = false;
};

class RAutomation final : public IXAutomation, public ExternalConnection {
 public:
  RAutomation();
  ~RAutomation() override;

  std::string typeName() override { return "r"; }
  void open(XOptionParser& parser) override;
  void runCommand(XOptionParser& parser) override;
  void getObjects(XOptionParser& parser) override;
  void putObjects(XOptionParser& parser) override;
  void close(XOptionParser& parser) override;
  std::string outputTitle() override { return "R Output"; }
  void writeVersionHeader() override;
  void writeVersionHeaderAfterClear() override { writeVersionHeader(); }
  void logMessage(std::string_view text) override { logOutput(text); }
  bool objectExists(std::string_view name) override { return !GetRClass(name).empty(); }
  bool ObjectNameIsValid(std::string_view name) override {
    bool exists = false;
    return ObjectNameIsValid(name, exists);
  }
  bool isAlive() override;

  // ExternalConnection: the names of R's objects.
  bool objectNames(std::string& out) override;

  bool requireOpen(bool report);
  // requireOpen, and an R that still answers (else error 2294).
  bool requireLive();
  bool evaluate(std::string_view expression, platform::Variant& result, std::string_view context, bool quiet,
                bool wrap);
  bool execute(std::string_view expression, std::string_view context, bool quiet);
  std::string errorText();
  void reportRError(std::string_view context);
  void CleanupTempObjects(std::vector<std::string>& names);
  bool ObjectNameIsValid(std::string_view name, bool& exists);
  void echoCommand(std::string_view text);
  void logOutput(std::string_view text);

  // The R inspection helpers; quiet, so they set no error.
  std::string GetRClass(std::string_view x);
  int32_t rLength(std::string_view x);
  bool isDataFrame(std::string_view x);
  bool isList(std::string_view x, bool allowDataFrame);
  bool rAttribute(std::string_view x, std::string_view a, platform::Variant& result);

  // The connector's assignment of a value to an R name; false on R's refusal.
  bool setSymbol(std::string_view name, const platform::Variant& value);
  // A symbol assignment with the steps that follow it (XPUT).
  bool assignSymbol(std::string_view name, const platform::Variant& value, bool isDate, bool unlist);
  static bool datesToText(platform::Variant& value);

  IStatConnector* connector() const { return connector_; }

 private:
  // Calls with the console quiet when asked.
  class QuietScope;

  IStatConnector* connector_ = nullptr;
  RConsole* console_ = nullptr;
};

// Registers the R link's maker and the program's connector server.
void installRLink();

}  // namespace tamrix
