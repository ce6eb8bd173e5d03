// Sessions, commands and rowsets taken in by an outer object: the outer
// object holds the inner unknown, questions about any interface reach the
// inner object through it, every interface of the inner object counts its
// references on the outer one and answers for the outer identity, and the
// inner object goes with the outer one. Over the quarterly database of the
// suite program provider_fixtures.prg.
#include <gtest/gtest.h>

#include <functional>

#include "oledb/prov_session.h"
#include "oledb/provider_module.h"
#include "oledb/tests/provider_test_support.h"

namespace tamrix::oledb {
namespace {

using platform::ComResult;
using platform::ObjectPtr;

using testing::kIidOuterOwn;
using testing::Outer;

// One way to make an aggregated object: with the outer unknown and the
// interface asked for.
using Maker = std::function<ComResult(Unknown* outer, const Guid& iid, void** object)>;

struct AggregationCase {
  const char* what;
  // An interface of the inner object that its outer one then answers.
  Guid innerInterface;
};

class Aggregation : public testing::QuarterlySession {
 protected:
  void SetUp() override {
    QuarterlySession::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(session_->createCommand(nullptr, kIidCommandText, command_.putVoid()), platform::kComOk);
    ASSERT_EQ(command_->setCommandText(kDbGuidDefault, "gdp"), platform::kComOk);
  }
  Maker maker(const std::string& what) {
    if (what == "session") {
      ObjectPtr<DbCreateSession> create = init_.query<DbCreateSession>(kIidDbCreateSession);
      return [create](Unknown* outer, const Guid& iid, void** object) {
        return create->createSession(outer, iid, object);
      };
    }
    if (what == "command") {
      return [this](Unknown* outer, const Guid& iid, void** object) {
        return session_->createCommand(outer, iid, object);
      };
    }
    if (what == "command rowset") {
      return [this](Unknown* outer, const Guid& iid, void** object) {
        return command_->execute(outer, iid, nullptr, object);
      };
    }
    if (what == "table opened by name") {
      ObjectPtr<OpenRowset> open = session_.query<OpenRowset>(kIidOpenRowset);
      return [open](Unknown* outer, const Guid& iid, void** object) {
        return open->openRowset(outer, "cons", {}, iid, object);
      };
    }
    ObjectPtr<DbSchemaRowset> schemas = session_.query<DbSchemaRowset>(kIidDbSchemaRowset);
    return [schemas](Unknown* outer, const Guid& iid, void** object) {
      return schemas->getRowset(outer, kSchemaCatalogs, {}, {}, iid, object);
    };
  }

  ObjectPtr<CommandText> command_;
};

TEST_F(Aggregation, TheOuterObjectAnswersForTheInnerOneAndCountsItsReferences) {
  const AggregationCase cases[] = {
      {"session", kIidDbCreateCommand},
      {"command", kIidCommandText},
      {"command rowset", kIidRowsetInfo},
      {"table opened by name", kIidRowset},
      {"schema rowset", kIidRowsetAccessor},
  };
  for (const AggregationCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Maker make = maker(c.what);
    const int32_t locksBefore = moduleLockCount();
    Outer* outer = Outer::make();

    void* refused = reinterpret_cast<void*>(1);
    EXPECT_EQ(make(outer, c.innerInterface, &refused), kDbNoAggregation) << "only IUnknown while aggregated";
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(moduleLockCount(), locksBefore) << "nothing made";

    ASSERT_EQ(make(outer, platform::kIidUnknown, outer->innerSlot()), platform::kComOk);
    ASSERT_NE(outer->inner(), nullptr);
    EXPECT_NE(outer->inner(), static_cast<Unknown*>(outer)) << "the inner unknown is the inner object's own";
    EXPECT_EQ(outer->references(), 1u) << "the inner object holds no reference on its outer one";

    // The outer object reaches the inner one's interface; that interface
    // counts on the outer object and answers for it.
    Unknown* reached = nullptr;
    ASSERT_EQ(outer->queryInterface(c.innerInterface, reinterpret_cast<void**>(&reached)), platform::kComOk);
    EXPECT_EQ(outer->references(), 2u);
    EXPECT_EQ(reached->addRef(), 3u);
    EXPECT_EQ(reached->release(), 2u);
    Unknown* identity = nullptr;
    ASSERT_EQ(reached->queryInterface(platform::kIidUnknown, reinterpret_cast<void**>(&identity)), platform::kComOk);
    EXPECT_EQ(identity, static_cast<Unknown*>(outer));
    identity->release();
    Unknown* own = nullptr;
    EXPECT_EQ(reached->queryInterface(kIidOuterOwn, reinterpret_cast<void**>(&own)), platform::kComOk)
        << "the outer object's own interface through the inner one's";
    own->release();
    // The inner unknown itself answers the inner interfaces, counted on the
    // outer object, and its own identity for IUnknown.
    Unknown* again = nullptr;
    ASSERT_EQ(outer->inner()->queryInterface(c.innerInterface, reinterpret_cast<void**>(&again)), platform::kComOk);
    EXPECT_EQ(again, reached);
    EXPECT_EQ(outer->references(), 3u);
    again->release();
    Unknown* innerIdentity = nullptr;
    ASSERT_EQ(outer->inner()->queryInterface(platform::kIidUnknown, reinterpret_cast<void**>(&innerIdentity)),
              platform::kComOk);
    EXPECT_EQ(innerIdentity, outer->inner());
    EXPECT_EQ(outer->references(), 2u) << "the inner identity counts on itself";
    innerIdentity->release();
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(outer->queryInterface(kIidPersistPropertyBag, &none), platform::kComNoInterface);
    EXPECT_EQ(none, nullptr);

    EXPECT_EQ(reached->release(), 1u);
    EXPECT_GT(moduleLockCount(), locksBefore) << "the inner object lives";
    outer->release();
    EXPECT_EQ(moduleLockCount(), locksBefore) << "the inner object went with its outer one";
  }
}

TEST_F(Aggregation, AnAggregatedObjectStillDoesItsWork) {
  // A session and a command, both aggregated, execute into an aggregated
  // rowset whose cells read as those of a plain one.
  ObjectPtr<DbCreateSession> create = init_.query<DbCreateSession>(kIidDbCreateSession);
  Outer* sessionOuter = Outer::make();
  ASSERT_EQ(create->createSession(sessionOuter, platform::kIidUnknown, sessionOuter->innerSlot()), platform::kComOk);
  ObjectPtr<DbCreateCommand> session =
      ObjectPtr<Unknown>::adopt(sessionOuter).query<DbCreateCommand>(kIidDbCreateCommand);
  ASSERT_TRUE(session);
  Outer* commandOuter = Outer::make();
  ASSERT_EQ(session->createCommand(commandOuter, platform::kIidUnknown, commandOuter->innerSlot()), platform::kComOk);
  ObjectPtr<CommandText> command = ObjectPtr<Unknown>::adopt(commandOuter).query<CommandText>(kIidCommandText);
  ASSERT_TRUE(command);
  ASSERT_EQ(command->setCommandText(kDbGuidDefault, "gdp"), platform::kComOk);
  Outer* rowsetOuter = Outer::make();
  ASSERT_EQ(command->execute(rowsetOuter, platform::kIidUnknown, nullptr, rowsetOuter->innerSlot()), platform::kComOk);
  ObjectPtr<Rowset> rowset = ObjectPtr<Unknown>::adopt(rowsetOuter).query<Rowset>(kIidRowset);
  ASSERT_TRUE(rowset);
  EXPECT_EQ(command->setCommandText(kDbGuidDefault, "cons"), kDbObjectOpen) << "the aggregated rowset is open";
  int64_t rows = 0;
  ASSERT_EQ(rowset->getRowCount(rows), platform::kComOk);
  EXPECT_EQ(rows, 12);
  Cell cell;
  ASSERT_EQ(rowset->getCell(11, 1, cell), platform::kComOk);
  EXPECT_EQ(cell.number, 111.0) << "GDP of 1992Q4 is 100 + 11";
  ObjectPtr<CommandText> specification;
  ObjectPtr<RowsetInfo> info = rowset.query<RowsetInfo>(kIidRowsetInfo);
  ASSERT_TRUE(info);
  ASSERT_EQ(info->getSpecification(kIidCommandText, specification.putVoid()), platform::kComOk);
  EXPECT_EQ(static_cast<void*>(specification.get()), static_cast<void*>(command.get()));
  info.reset();
  rowset.reset();
  EXPECT_EQ(command->setCommandText(kDbGuidDefault, "cons"), platform::kComOk) << "released with its outer object";
}

}  // namespace
}  // namespace tamrix::oledb
