// A database extension for the registry tests: a server library of the
// object layer whose manager describes a small file format, counts its
// live managers and the attribute sets it gave, and answers the
// whole-database calls as the tests need.
#include <atomic>

#include "dbengine/server/extension_interface.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/testing/com_probe_library.h"

namespace {

using namespace tamrix::platform;
using tamrix::DbFormat;
using tamrix::IDatabase;
using tamrix::IDatabaseManager;
using tamrix::OpenCreateMode;
using tamrix::ReadWriteMode;
using tamrix::VariantBool;

constexpr Guid kClsidProbe = guidOf("{6E2B7C1A-8F34-4D5E-9A61-3C0F2B8D7E45}");

std::atomic<int32_t> liveManagers{0};
std::atomic<int32_t> attributeCalls{0};
std::atomic<int32_t> closeCalls{0};

class Manager final : public IDatabaseManager, public SupportErrorInfo {
 public:
  Manager() { ++liveManagers; }
  ComResult queryInterface(const Guid& iid, void** object) override {
    return tamrix::testing::probeQueryInterface<IDatabaseManager>(
        this, iid, {kIidDispatch, tamrix::kIidDatabaseManager}, object);
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  ComResult interfaceSupportsErrorInfo(const Guid&) override { return kComOk; }
  ComResult getTypeInfoCount(uint32_t* count) override {
    *count = 0;
    return kComOk;
  }
  ComResult getTypeInfo(uint32_t, uint32_t, const InterfaceDescription** info) override {
    *info = nullptr;
    return kComNotImplemented;
  }
  ComResult getIdsOfNames(const Guid&, const char16_t* const*, uint32_t count, uint32_t,
                          int32_t* ids) override {
    for (uint32_t i = 0; i < count; ++i) ids[i] = -1;
    return kComUnknownName;
  }
  ComResult invoke(int32_t, const Guid&, uint32_t, uint16_t, DispatchArguments&, Variant*) override {
    return kComMemberNotFound;
  }

  ComResult Close() override {
    ++closeCalls;
    return kComOk;
  }
  ComResult GetAttributes(Bstr, Variant* attr) override {
    ++attributeCalls;
    *attr = variantOfText("NAME=Probe,DESCRIPTION=Probe Database,EXT=PRB,LOGIN=user|pass,DBIDS");
    return kComOk;
  }
  ComResult SetPreferences(Bstr) override { return kComOk; }
  ComResult ConfigurePreferences(Bstr, Bstr, Bstr, Bstr*, VariantBool*) override {
    return kComNotImplemented;
  }
  ComResult GetDatabaseIds(Bstr, Bstr, Bstr, Variant* ids) override {
    *ids = variantOfText("first\tFirst one\nsecond\tSecond one");
    return kComOk;
  }
  ComResult OpenDb(Bstr, OpenCreateMode, ReadWriteMode, Bstr, Bstr, Bstr, IDatabase** db) override {
    *db = nullptr;
    return kComNotImplemented;
  }
  // The files are the engine's to delete.
  ComResult DeleteDb(Bstr, Bstr, Bstr, Bstr, VariantBool* skip) override {
    *skip = kVariantFalse;
    return kComOk;
  }
  ComResult RenameDb(Bstr, Bstr, Bstr, Bstr, Bstr, VariantBool*) override {
    comSetErrorInfo("no such database", "Probe", tamrix::kIidDatabaseManager);
    return tamrix::extension_error_code(104);
  }
  ComResult CopyDb(Bstr, Bstr, Bstr, Bstr, Bstr, VariantBool, VariantBool* skip) override {
    *skip = kVariantTrue;
    return kComOk;
  }
  ComResult ProposeName(Bstr*, DbFormat, Bstr, VariantBool*) override { return kComNotImplemented; }
  ComResult AdjustSearchNamePattern(Bstr*) override { return kComNotImplemented; }

 private:
  ~Manager() { --liveManagers; }
  std::atomic<uint32_t> references_{0};
};

tamrix::testing::ProbeFactory<Manager> factory;

}  // namespace

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

TAMRIX_PROBE_LIBRARY_EXPORTS(factory, kClsidProbe)

PROBE_EXPORT int32_t probe_live_managers() { return liveManagers.load(); }
PROBE_EXPORT int32_t probe_attribute_calls() { return attributeCalls.load(); }
PROBE_EXPORT int32_t probe_close_calls() { return closeCalls.load(); }
