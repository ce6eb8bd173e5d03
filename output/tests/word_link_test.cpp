// The word-processor link: without a "Winword" service every call answers 0;
// against a small stand-in service the conversation goes as the link
// expects (topics requested, the document found without regard to case, the
// end of the document reached, the data poked in its format).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "output/spool/word_link.h"
#include "platform/dde/dde_link.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using platform::dde::Message;
using platform::dde::MessageType;
using platform::dde::Receive;

// A service named "Winword" that lists fixed topics and logs what it is sent.
class StandInWordProcessor {
 public:
  explicit StandInWordProcessor(std::string topics)
      : topics_(std::move(topics)), listener_(platform::dde::Listener::listen("Winword")) {
    if (listener_) thread_ = std::thread([this] { serve(); });
  }
  ~StandInWordProcessor() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    for (std::thread& client : clients_) client.join();
  }
  bool listening() const { return listener_ != nullptr; }
  std::vector<std::string> log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }

 private:
  void record(std::string entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(std::move(entry));
  }
  void serve() {
    while (!done_) {
      std::unique_ptr<platform::dde::Channel> client = listener_->accept(20);
      if (client) clients_.emplace_back([this, channel = std::move(client)] { converse(*channel); });
    }
  }
  void converse(platform::dde::Channel& client) {
    Message message;
    while (!done_) {
      const Receive received = client.receive(message, 20);
      if (received == Receive::kTimedOut) continue;
      if (received == Receive::kClosed || message.type == MessageType::kTerminate) return;
      const auto& f = message.fields;
      switch (message.type) {
        case MessageType::kConnect:
          record("connect " + f.at(0));
          client.send({MessageType::kAck, {}});
          break;
        case MessageType::kRequest:
          record("request " + f.at(0) + " " + f.at(1));
          client.send({MessageType::kData, {topics_}});
          break;
        case MessageType::kExecute:
          record("execute " + std::string(f.at(0).c_str()));
          client.send({MessageType::kAck, {}});
          break;
        case MessageType::kPoke:
          record("poke " + f.at(0) + " " + f.at(1) + " " + std::string(f.at(2).c_str()));
          client.send({MessageType::kAck, {}});
          break;
        default: client.send({MessageType::kNack, {}});
      }
    }
  }

  std::string topics_;
  std::unique_ptr<platform::dde::Listener> listener_;
  std::thread thread_;
  std::vector<std::thread> clients_;
  std::atomic<bool> done_{false};
  std::mutex mutex_;
  std::vector<std::string> log_;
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
  StandInWordProcessor word("System\t/Data/Report.RTF\t/data/other.doc");
  ASSERT_TRUE(word.listening());
  const vstring document("/data/report.rtf");
  EXPECT_EQ(sendTextToWordDocument(document, kWordIsOpenItem, "", kWordTextFormat), 1)
      << "the path differs from the topic only in case";
  EXPECT_EQ(sendTextToWordDocument(document, kWordEndOfDocumentItem, "{\\rtf1 x}", kWordRtfFormat), 1);
  const std::vector<std::string> log = word.log();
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
  for (const std::string& entry : word.log()) {
    EXPECT_EQ(entry.rfind("poke", 0), std::string::npos) << entry;
    EXPECT_EQ(entry.rfind("execute", 0), std::string::npos) << entry;
  }
}

}  // namespace
}  // namespace tamrix
