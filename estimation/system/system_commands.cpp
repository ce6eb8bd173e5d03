// The SYSTEM declaration, the System's estimation procedures and text
// lines, and the readers of its records.

#include <string>
#include <vector>

#include "estimation/system/sys_handler.h"
#include "estimation/system/system.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "objects/page.h"
#include "output/table/table.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kWrongTypeError = 83;
constexpr int32_t kFirstEstimateCode = 200;
constexpr int32_t kLastEstimateCode = 208;
constexpr int32_t kAppendCode = 212;

void declareSystem(CommandProcessor& p, const DeclarationRequest& request) {
  if (threadErrorPending()) return;
  if (request.name.isEmpty()) return;
  Page* page = currentPage();
  if (page == nullptr) return;
  nobject* existing = page->findObjectOfType(request.name, 0, false);
  threadErrorClear();
  if (existing != nullptr) {
    if (dynamic_cast<System*>(existing) == nullptr) threadErrorSetWithTexts(kWrongTypeError, request.name, vstring());
    return;
  }
  auto* made = new System();
  if (!made->rename(request.name, true, true) || threadErrorPending()) delete made;
  (void)p;
}

object* readSystem(diskBuffer& buffer, int32_t variant) { return System::constructFromRecord(buffer, variant); }

}  // namespace

viewObject* System::runProc(int32_t code, std::span<const vstring> procOptions, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code >= kFirstEstimateCode && code <= kLastEstimateCode) {
    method = code - kFirstEstimateCode;
    estimate(std::string(arguments.view()), procOptions);
    return nullptr;
  }
  if (code == kAppendCode) {
    (void)confirmTextChanges();
    appendLine(arguments, true, false);
    markChanged();
    return nullptr;
  }
  return RPNModel::runProc(code, procOptions, arguments);
}

viewObject* System::runView(int32_t code, int32_t flags) {
  if (threadErrorPending()) return nullptr;
  if (code == 13 || code == 14) return derivativeView(code == 13);
  return RPNModel::runView(code, flags);
}

void registerSystemCommands() {
  (void)installDeclarationCreator(decltype_::kSystem, declareSystem);
  installLeastSquaresEngine();
  (void)recordtype::registerRecordReader(System::kRecordType, readSystem);
  (void)recordtype::registerRecordReader(System::kArchRecordType, readSystem);
}

}  // namespace tamrix
