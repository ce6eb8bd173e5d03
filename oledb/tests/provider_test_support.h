#pragma once
// What the provider's tests share: the plug-in file, the class registry file
// read as sections of entries, and DBINIT values to set.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "oledb/provider_interfaces.h"
#include "platform/com/variant.h"

namespace tamrix::oledb::testing {

inline std::string providerLibraryPath() {
  return std::string(TAMRIX_PROVIDER_LIBRARY_DIR) + "/libTamrixOleDbProvider.so";
}

// The folder where the program suite's provider_fixtures.prg, run by the
// real program, wrote its workfile prov.wf1 and its databases provdb and
// provq; empty when the run failed.
std::string programFixtures();

using Entries = std::map<std::string, std::map<std::string, std::string>>;
// Every section of an ini file with its entries; sections without entries
// are listed with none.
Entries iniEntries(const std::string& path);

// A data source made in process with "Path" and the other DBINIT values
// given, initialised; empty (with a test failure) when it does not
// initialise.
platform::ObjectPtr<DbInitialize> initialisedSource(const std::string& path, std::vector<Property> more = {});
// A session of the data source, asked for `iid`.
template <class T>
platform::ObjectPtr<T> sessionOf(DbInitialize& source, const Guid& iid) {
  platform::ObjectPtr<DbCreateSession> create;
  platform::ObjectPtr<T> session;
  if (source.queryInterface(kIidDbCreateSession, create.putVoid()) == platform::kComOk)
    (void)create->createSession(nullptr, iid, session.putVoid());
  return session;
}
// The description that the last failure on this thread left ("<none>").
std::string lastErrorDescription();
// An empty native database made by the test in its run folder.
std::string emptyDatabase(const std::string& name);

// A test over the quarterly database provq.tdb of the suite program: an
// initialised data source and a session of it.
class QuarterlySession : public ::testing::Test {
 protected:
  void SetUp() override;

  platform::ObjectPtr<DbInitialize> init_;
  platform::ObjectPtr<DbCreateCommand> session_;
};

// The interface only the outer object answers.
inline constexpr Guid kIidOuterOwn = platform::guidOf("{0B1D6F3E-2C44-4E59-9A1B-5E7C3D2A9F01}");

// An outer object aggregating one inner object: it answers IUnknown and
// its own interface and passes every other question to the inner unknown,
// which it releases when it goes.
class Outer final : public platform::Unknown {
 public:
  static Outer* make() { return new Outer; }
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid == platform::kIidUnknown || iid == kIidOuterOwn) {
      *object = static_cast<Unknown*>(this);
      addRef();
      return platform::kComOk;
    }
    if (inner_ == nullptr) {
      *object = nullptr;
      return platform::kComNoInterface;
    }
    return inner_->queryInterface(iid, object);
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    const uint32_t left = --references_;
    if (left == 0) {
      if (inner_ != nullptr) inner_->release();
      delete this;
    }
    return left;
  }
  // The inner unknown's slot, for the object that makes the inner object.
  void** innerSlot() { return reinterpret_cast<void**>(&inner_); }
  platform::Unknown* inner() const { return inner_; }
  uint32_t references() const { return references_; }

 private:
  Outer() = default;
  ~Outer() = default;
  platform::Unknown* inner_ = nullptr;
  uint32_t references_ = 1;
};

// A DBINIT property to set: text, unsigned or boolean.
Property textProperty(uint32_t id, std::string_view text);
Property unsignedProperty(uint32_t id, uint32_t value);

}  // namespace tamrix::oledb::testing
