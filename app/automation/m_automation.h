#pragma once
// The MATLAB link: XOPEN(type=m), XRUN and XCLOSE over the automation
// server of MATLAB's ProgID, reached through its dispatch methods
// "Execute", "GetWorkspaceData" and "PutWorkspaceData". No MATLAB exists on
// this platform: the program serves that ProgID itself over GNU Octave
// (octave_server.cpp).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/automation/x_automation.h"
#include "platform/com/com_runtime.h"
#include "platform/com/unknown.h"

namespace tamrix {

inline constexpr std::string_view kMatlabProgId = "MATLAB.Application";

class MAutomation final : public IXAutomation {
 public:
  MAutomation();
  ~MAutomation() override;

  std::string typeName() override { return "m"; }
  void open(XOptionParser& parser) override;
  void runCommand(XOptionParser& parser) override;
  void getObjects(XOptionParser& parser) override;
  void putObjects(XOptionParser& parser) override;
  void close(XOptionParser& parser) override;
  std::string outputTitle() override { return "MATLAB Output"; }
  void writeVersionHeader() override;
  void writeVersionHeaderAfterClear() override { writeVersionHeader(); }
  void logMessage(std::string_view text) override { logOutput(text, true); }
  bool objectExists(std::string_view name) override;
  bool ObjectNameIsValid(std::string_view name) override {
    bool exists = false;
    return ObjectNameIsValid(name, exists);
  }
  bool isAlive() override;

  bool requireOpen(bool report);
  platform::ComResult execute(std::string_view command, std::string& output);
  platform::ComResult getWorkspaceData(std::string_view name, std::string_view workspace, platform::Variant& result);
  platform::ComResult putWorkspaceData(std::string_view name, std::string_view workspace, platform::Variant& value);
  platform::ComResult querySize(std::string_view expression, int32_t& rows, int32_t& columns);
  void clearVariables(std::vector<std::string>& names);
  bool ObjectNameIsValid(std::string_view name, bool& exists);
  void echoCommand(std::string_view text);
  void logOutput(std::string_view text, bool flag);
  void logOutputTrimmed(std::string_view text, bool flag);
  void logFailure(std::string_view command, std::string_view output);

 private:
  void release();

  platform::Dispatch* server_ = nullptr;
  int32_t executeId_ = -1;
  int32_t putWorkspaceDataId_ = -1;
  int32_t getWorkspaceDataId_ = -1;
};

// Registers the MATLAB link's maker and the program's own server of
// MATLAB's ProgID.
void installMLink();
void registerOctaveServer();

}  // namespace tamrix
