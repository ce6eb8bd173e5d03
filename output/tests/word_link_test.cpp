// The word-processor link: without a "Winword" service every call answers 0;
// against a small stand-in service the conversation goes as the link
// expects (topics requested, the document found without regard to case, the
// end of the document reached, the data poked in its format).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "output/spool/word_link.h"
#include "platform/dde/dde_link.h"
#include "platform/testing/dde_test_server.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using platform::dde::Message;
using platform::dde::MessageType;

// A service named "Winword" that lists fixed topics and logs what it is sent.
class StandInWordProcessor {
 public:
  // The handler captures this and reads topics_, so topics_ has to be built before the server that
  // may call it; members are built in the order of their declaration, which puts server_ after it.
  explicit StandInWordProcessor(std::string topics)
      : topics_(std::move(topics)),
        server_("Winword",
                [this](platform::dde::Channel& client, const Message& message) { answer(client, message); }) {
  }
  bool listening() const { return server_.listening(); }
  std::vector<std::string> log() { return server_.log(); }

 private:
  // The four known message types are logged before their reply is sent, so once the link has its
  // answer the entry is already there for the test to read. Other types get a kNack and leave no
  // entry. f.at throws when a message has too few fields.
  void answer(platform::dde::Channel& client, const Message& message) {
    const auto& f = message.fields;
    switch (message.type) {
      case MessageType::kConnect:
        server_.record("connect " + f.at(0));
        client.send({MessageType::kAck, {}});
        break;
      case MessageType::kRequest:
        server_.record("request " + f.at(0) + " " + f.at(1));
        // The same topic list answers whatever item is requested.
        client.send({MessageType::kData, {topics_}});
        break;
      case MessageType::kExecute:
        // Going through c_str() ends the text at its first zero byte, so a terminator sent along
        // with the data does not show up in the log.
        server_.record("execute " + std::string(f.at(0).c_str()));
        client.send({MessageType::kAck, {}});
        break;
      case MessageType::kPoke:
        server_.record("poke " + f.at(0) + " " + f.at(1) + " " + std::string(f.at(2).c_str()));
        client.send({MessageType::kAck, {}});
        break;
      default: client.send({MessageType::kNack, {}});
    }
  }

  std::string topics_;
  testing::DdeTestServer server_;  // last, so it stops before the topics go
};

class WordLink : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    setenv("XDG_RUNTIME_DIR", testing::testRunDirectory().c_str(), 1);
  }
};

TEST_F(WordLink, WithoutTheWordProcessorEveryCallAnswersZero) {
  const vstring document("/nowhere/report.rtf");
  EXPECT_EQ(sendTextToWordDocument(document, kWordIsOpenItem, "", kWordTextFormat), 0);
  EXPECT_EQ(sendTextToWordDocument(document, kWordEndOfDocumentItem, "text", kWordTextFormat), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the link reports no error of its own";
}

TEST_F(WordLink, AnOpenDocumentTakesTheTextAtItsEnd) {
  // The topics are separated by tabs; the second one matches the document below when case is
  // ignored.
  StandInWordProcessor word("System\t/Data/Report.RTF\t/data/other.doc");
  ASSERT_TRUE(word.listening());
  const vstring document("/data/report.rtf");
  EXPECT_EQ(sendTextToWordDocument(document, kWordIsOpenItem, "", kWordTextFormat), 1)
      << "the path differs from the topic only in case";
  EXPECT_EQ(sendTextToWordDocument(document, kWordEndOfDocumentItem, "{\\rtf1 x}", kWordRtfFormat), 1);
  const std::vector<std::string> log = word.log();
  // The open check accounts for the first pair of entries. Sending the text asks for the topics
  // again, then connects to the document under the caller's spelling in quotes, moves to the end
  // and pokes, which makes seven entries in this order.
  const std::vector<std::string> expected = {
      "connect System",
      "request Topics TEXT",
      "connect System",
      "request Topics TEXT",
      "connect \"/data/report.rtf\"",
      "execute [EditGoTo Destination:=\"\\EndofDoc\"][InsertPara]",
      "poke \\EndofDoc Rich Text Format {\\rtf1 x}",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(WordLink, ADocumentThatIsNotOpenIsSentNothing) {
  StandInWordProcessor word("System\t/data/other.doc");
  ASSERT_TRUE(word.listening());
  const vstring document("/data/report.rtf");
  EXPECT_EQ(sendTextToWordDocument(document, kWordIsOpenItem, "", kWordTextFormat), 0);
  EXPECT_EQ(sendTextToWordDocument(document, kWordEndOfDocumentItem, "text", kWordTextFormat), 0);
  // With a start position of 0, rfind can match only at the beginning of the entry, so this is a
  // test for a prefix. Connect and request entries may appear, since the link has to ask before it
  // knows that the document is missing.
  for (const std::string& entry : word.log()) {
    EXPECT_EQ(entry.rfind("poke", 0), std::string::npos) << entry;
    EXPECT_EQ(entry.rfind("execute", 0), std::string::npos) << entry;
  }
}

}  // namespace
}  // namespace tamrix
