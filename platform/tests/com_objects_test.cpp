/*
 * Exercises the object layer inside one process: identifier texts, reference counting across two
 * interfaces, creation through a registered factory, and creation from a server library. The
 * factory passes each new Counter a tally owned by the test, which the constructor raises and the
 * destructor lowers, so the tests can tell when an object is freed. Tests that expect
 * createInstance to work run in the ComThread fixture, because a thread that has not initialised
 * the layer is refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/tests/probe/com_probe.h"

namespace tamrix::platform {
namespace {

constexpr Guid kIidCounter = guidOf("{2F6B1D0A-93C4-4E57-8A1B-C0D3E4F50617}");
constexpr Guid kIidNamed = guidOf("{7A8B9C0D-1E2F-4A3B-8C4D-5E6F708192A3}");
constexpr Guid kClsidCounter = guidOf("{11223344-5566-4788-99AA-BBCCDDEEFF00}");

class ICounter : public Unknown {
 public:
  virtual int32_t next() = 0;

 protected:
  // Protected, so code that holds an ICounter pointer cannot delete the object and has to give its
  // reference back through release.
  ~ICounter() = default;
};

class INamed : public Unknown {
 public:
  virtual const char* name() = 0;

 protected:
  ~INamed() = default;
};

// An object with two interfaces that counts the objects alive.
class Counter final : public ICounter, public INamed {
 public:
  // The object starts with no references. Whoever creates it must take the first one, as
  // ObjectPtr's share does; a release before that would wrap the unsigned count.
  explicit Counter(int32_t& alive) : alive_(alive) { ++alive_; }
  ComResult queryInterface(const Guid& iid, void** object) override {
    // Both bases bring their own Unknown part, so a direct cast to Unknown would be ambiguous. The
    // identity question is answered with the ICounter side whichever interface it is asked
    // through, so the pointer is the same each time.
    if (iid == kIidUnknown || iid == kIidCounter) {
      *object = static_cast<ICounter*>(this);
    } else if (iid == kIidNamed) {
      *object = static_cast<INamed*>(this);
    } else {
      *object = nullptr;
      return kComNoInterface;
    }
    // A successful query hands out a counted reference that the caller must release. The refusal
    // above returns earlier, with a null pointer and the count unchanged.
    addRef();
    return kComOk;
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    // The count is copied first, because references_ no longer exists once the object has deleted
    // itself.
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  int32_t next() override { return ++value_; }
  const char* name() override { return "counter"; }

 private:
  ~Counter() { --alive_; }
  // Refers to the test's own variable, which has to outlive every Counter because the destructor
  // writes to it.
  int32_t& alive_;
  uint32_t references_ = 0;
  int32_t value_ = 0;
};

// Lives on the test's stack, so release counts down and deletes nothing. The count is public so
// that a test can check that the registry gave back what it took.
class CounterFactory final : public ClassFactory {
 public:
  explicit CounterFactory(int32_t& alive) : alive_(alive) {}
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid == kIidUnknown || iid == kIidClassFactory) {
      *object = static_cast<ClassFactory*>(this);
      addRef();
      return kComOk;
    }
    *object = nullptr;
    return kComNoInterface;
  }
  uint32_t addRef() override { return ++references; }
  uint32_t release() override { return --references; }
  ComResult createInstance(Unknown* outer, const Guid& iid, void** object) override {
    if (outer != nullptr) return kComNoAggregation;
    // The pointer holds one reference during the query. If the interface is refused, that one goes
    // at return and the Counter is freed; if it is granted, the count goes from 1 to 2 and the
    // caller is left with 1.
    ObjectPtr<ICounter> counter = ObjectPtr<ICounter>::share(new Counter(alive_));
    return counter->queryInterface(iid, object);
  }
  ComResult lockServer(bool) override { return kComOk; }
  uint32_t references = 0;

 private:
  int32_t& alive_;
};

// The calling thread initialised for the test.
class ComThread : public ::testing::Test {
 protected:
  void SetUp() override { (void)comInitialise(); }
  void TearDown() override { comUninitialise(); }
};

std::string probeLibrary() { return std::string(TAMRIX_PROBE_LIBRARY_DIR) + "/libtxcomprobe.so"; }

TEST(Guids, TextFormsReadBackAndBadTextsAreRefused) {
  constexpr Guid g = guidOf("{8c44da8c-179b-477c-9e97-de35092dc7d5}");
  // The last two groups are kept as eight single bytes in written order: 9e begins data4 and d5
  // ends it. The assertion also shows that the text is parsed at compile time.
  static_assert(g.data1 == 0x8C44DA8Cu && g.data2 == 0x179B && g.data4[0] == 0x9E && g.data4[7] == 0xD5);
  EXPECT_EQ(guidText(g), "{8C44DA8C-179B-477C-9E97-DE35092DC7D5}");
  EXPECT_EQ(parseGuid(guidText(g)), g);
  for (const char* bad :
       {"", "8C44DA8C-179B-477C-9E97-DE35092DC7D5", "{8C44DA8C-179B-477C-9E97-DE35092DC7D}",
        "{8C44DA8C-179B-477C-9E97_DE35092DC7D5}", "{8C44DA8C-179B-477C-9E97-DE35092DC7DG}"}) {
    EXPECT_FALSE(parseGuid(bad).has_value()) << bad;
  }
}

TEST(ObjectReferences, InterfacesShareOneCountAndTheLastReleaseFreesTheObject) {
  int32_t alive = 0;
  {
    ObjectPtr<ICounter> counter = ObjectPtr<ICounter>::share(new Counter(alive));
    EXPECT_EQ(counter->next(), 1);
    ObjectPtr<INamed> named = counter.query<INamed>(kIidNamed);
    ASSERT_TRUE(named);
    EXPECT_STREQ(named->name(), "counter");
    // Back from the other interface to the same object.
    ObjectPtr<ICounter> again = named.query<ICounter>(kIidCounter);
    EXPECT_EQ(again->next(), 2);
    // Starts as a non-null value, so the check below shows that the refusal itself wrote the null.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(counter->queryInterface(kIidClassFactory, &none), kComNoInterface);
    EXPECT_EQ(none, nullptr);
    // The references in named and again still hold the object, so it must outlive this one and end
    // with the block.
    counter.reset();
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST_F(ComThread, ClassesRegisteredInTheProcessAreMadeByTheirFactory) {
  int32_t alive = 0;
  CounterFactory factory(alive);
  uint32_t cookie = 0;
  ASSERT_EQ(registerClassObject(kClsidCounter, &factory, cookie), kComOk);
  {
    ObjectPtr<INamed> named;
    ASSERT_EQ(createInstance(kClsidCounter, nullptr, kIidNamed, named.putVoid()), kComOk);
    EXPECT_STREQ(named->name(), "counter");
    EXPECT_EQ(alive, 1);
    ObjectPtr<ICounter> aggregated;
    EXPECT_EQ(createInstance(kClsidCounter, named.get(), kIidCounter, aggregated.putVoid()),
              kComNoAggregation);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(revokeClassObject(cookie), kComOk);
  // Zero shows that the registration and each creation released the references they took on the
  // factory.
  EXPECT_EQ(factory.references, 0u);
  ObjectPtr<ICounter> gone;
  EXPECT_EQ(createInstance(kClsidCounter, nullptr, kIidCounter, gone.putVoid()), kComClassNotRegistered);
  // A cookie is good for one revocation; the second use is an error.
  EXPECT_EQ(revokeClassObject(cookie), kComInvalidArgument);
}

TEST(ObjectCreation, AThreadThatHasNotInitialisedTheLayerMakesNoObjects) {
  ASSERT_FALSE(comInitialised());
  ObjectPtr<ICounter> counter;
  EXPECT_EQ(createInstance(kClsidCounter, nullptr, kIidCounter, counter.putVoid()), kComNotInitialised);
}

TEST_F(ComThread, ServerLibrariesAreFoundByProgIdThroughTheRegistryFile) {
  ASSERT_TRUE(registerServerLibrary(probe::kClsidComProbe, "Tamrix.ComProbe", probeLibrary()));
  Guid clsid;
  // ProgIDs are matched without regard to case; a braced text is a class identifier.
  ASSERT_EQ(clsidFromProgId("tamrix.comprobe", clsid), kComOk);
  EXPECT_EQ(clsid, probe::kClsidComProbe);
  ASSERT_EQ(clsidFromProgId(guidText(probe::kClsidComProbe), clsid), kComOk);
  EXPECT_EQ(clsid, probe::kClsidComProbe);

  ObjectPtr<probe::IComProbe> object;
  ASSERT_EQ(createInstance(clsid, nullptr, probe::kIidComProbe, object.putVoid()), kComOk);
  int32_t sum = 0;
  EXPECT_EQ(object->Add(40, 2, &sum), kComOk);
  EXPECT_EQ(sum, 42);
  int32_t live = 0;
  ASSERT_EQ(object->LiveObjects(&live), kComOk);
  EXPECT_EQ(live, 1);

  // What the library leaves as error information reaches this copy of the layer.
  ObjectPtr<SupportErrorInfo> support = object.query<SupportErrorInfo>(kIidSupportErrorInfo);
  ASSERT_TRUE(support);
  EXPECT_EQ(support->interfaceSupportsErrorInfo(probe::kIidComProbe), kComOk);
  Variant description = variantOfText("database \"x\" is locked");
  EXPECT_EQ(object->Fail(description.bstr), kComFailed);
  // The text stays the caller's after the call, so it is freed here.
  variantClear(description);
  const std::optional<ErrorInfoRecord> info = comTakeErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, "database \"x\" is locked");
  EXPECT_EQ(info->source, "ComProbe");
  // Taking the record also removes it, so a second take finds nothing.
  EXPECT_FALSE(comTakeErrorInfo().has_value());

  ObjectPtr<probe::IComProbe> second;
  ASSERT_EQ(createInstance(clsid, nullptr, probe::kIidComProbe, second.putVoid()), kComOk);
  // This is a second reference to the first object. Unless both it and object are dropped, that
  // object stays alive and the count below is 2 instead of 1.
  support.reset();
  object.reset();
  ASSERT_EQ(second->LiveObjects(&live), kComOk);
  EXPECT_EQ(live, 1);

  ASSERT_TRUE(unregisterServerLibrary(probe::kClsidComProbe));
  EXPECT_EQ(clsidFromProgId("Tamrix.ComProbe", clsid), kComInvalidClassString);
  ObjectPtr<probe::IComProbe> none;
  EXPECT_EQ(createInstance(probe::kClsidComProbe, nullptr, probe::kIidComProbe, none.putVoid()),
            kComClassNotRegistered);
}

TEST_F(ComThread, NamesThatNameNoClassAndLibrariesThatCannotServeAreReported) {
  Guid clsid;
  for (const char* text : {"No.Such.Class", "{not-a-guid}", "", "Bad]Name"}) {
    EXPECT_EQ(clsidFromProgId(text, clsid), kComInvalidClassString) << text;
  }
  EXPECT_FALSE(registerServerLibrary(kClsidCounter, "Bad]Name", probeLibrary()));

  const Guid missing = guidOf("{99999999-8888-4777-8666-555544443333}");
  ASSERT_TRUE(registerServerLibrary(missing, "Tamrix.Missing", probeLibrary() + ".gone"));
  ObjectPtr<Unknown> object;
  // Registration succeeded although the path leads nowhere: a missing library shows when an object
  // is first asked for.
  EXPECT_EQ(createInstance(missing, nullptr, kIidUnknown, object.putVoid()), kComCannotLoadLibrary);
  // The library loads but does not serve this class.
  ASSERT_TRUE(registerServerLibrary(missing, "Tamrix.Missing", probeLibrary()));
  // Registering the class again replaced the path, so the failure moves from loading the library
  // to finding the class in it.
  EXPECT_EQ(createInstance(missing, nullptr, kIidUnknown, object.putVoid()), kComClassNotRegistered);
}

}  // namespace
}  // namespace tamrix::platform
