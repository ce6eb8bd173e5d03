// The help viewer's host link against fake hosts in a scratch runtime
// folder: the texts sent, a host that refuses the registration, no host at
// all, the goodbye only after a registration; and the help folder's pages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/help_host.h"
#include "platform/crypto/code_signature.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_paths.h"
#include "platform/testing/dde_test_server.h"
#include "platform/testing/signing_key.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

using ::testing::ElementsAre;
namespace dde = platform::dde;

class HelpHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tamrix-help-host-XXXXXX";
    runtimeFolder_ = mkdtemp(pattern);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    oldRuntime_ = old != nullptr ? old : "";
    setenv("XDG_RUNTIME_DIR", runtimeFolder_.c_str(), 1);
  }
  void TearDown() override {
    if (oldRuntime_.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    }
    std::filesystem::remove_all(runtimeFolder_);
  }

  // A help host that records the first field of every message and answers
  // each with one data message holding the reply. Clients reach it only
  // after it is returned, so the cell is set before the first message.
  static std::unique_ptr<testing::DdeTestServer> recordingHost(const std::string& reply) {
    auto self = std::make_shared<testing::DdeTestServer*>(nullptr);
    auto host = std::make_unique<testing::DdeTestServer>(
        std::string(kHelpHostService), [self, reply](dde::Channel& client, const dde::Message& message) {
          (*self)->record(message.fields.empty() ? std::string() : message.fields[0]);
          (void)client.send(dde::Message{dde::MessageType::kData, {reply}});
        });
    *self = host.get();
    return host;
  }

  static std::vector<std::string> waitForLog(testing::DdeTestServer& host, size_t count) {
    for (int i = 0; i < 200 && host.log().size() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return host.log();
  }

  std::string runtimeFolder_;
  std::string oldRuntime_;
};

std::string pid(const char* prefix) { return prefix + std::to_string(::getpid()); }

TEST_F(HelpHostTest, TopicsGoToAHostThatTakesTheRegistration) {
  std::unique_ptr<testing::DdeTestServer> host = recordingHost("1234");
  ASSERT_TRUE(host->listening());
  // Never registered: the goodbye sends nothing.
  quitHelpHost();
  EXPECT_EQ(showHelpTopic(20001), 1);
  EXPECT_EQ(showHelpTopic(0), 1);
  quitHelpHost();
  EXPECT_THAT(waitForLog(*host, 5),
              ElementsAre(pid("REGISTER_"), "CONTEXT_20001", pid("REGISTER_"), "TOP", pid("QUIT_")));
}

TEST_F(HelpHostTest, ARefusedRegistrationOrNoHostLeavesTheFallback) {
  EXPECT_EQ(showHelpTopic(20001), 0) << "no host";
  EXPECT_FALSE(registerWithHelpHost());
  std::unique_ptr<testing::DdeTestServer> host = recordingHost("1235");
  ASSERT_TRUE(host->listening());
  EXPECT_EQ(showHelpTopic(20001), 0);
  quitHelpHost();
  EXPECT_THAT(waitForLog(*host, 1), ElementsAre(pid("REGISTER_"))) << "no topic and no goodbye after a refusal";
}

TEST(HelpPages, TopicPagesTheContentsAndNoHelp) {
  const auto folder = testing::freshTestPath("help_pages_engine");
  std::filesystem::create_directories(folder / "Tamrix7Help");
  std::ofstream(folder / "Tamrix7Help" / "index.html") << "<html></html>\n";
  std::ofstream(folder / "Tamrix7Help" / "20001.html") << "<html></html>\n";
  std::filesystem::create_directories(folder / "Tamrix7Help" / "30000.html");  // a folder is no page
  const std::string pages = (folder / "Tamrix7Help").string();
  EXPECT_EQ(helpPagePath(folder.string(), 20001), pages + "/20001.html");
  EXPECT_EQ(helpPagePath(folder.string(), 30000), pages + "/index.html");
  EXPECT_EQ(helpPagePath(folder.string(), 0), pages + "/index.html");
  EXPECT_EQ(helpPagePath((folder / "none").string(), 0), "");

  const std::string savedProgram = globalSettings().programFolder;
  globalSettings().programFolder = folder.string();
  EXPECT_FALSE(helpViewerPresent());
  globalSettings().programFolder = savedProgram;
}

// With no host, a viewer in the program folder is started only when its
// signature verifies; it gets this process's id and the topic.
TEST_F(HelpHostTest, OnlyASignedViewerIsStartedWithTheProcessAndTopic) {
  const auto folder = testing::freshTestPath("help_viewer_start");
  std::filesystem::create_directories(folder);
  const std::string savedProgram = globalSettings().programFolder;
  globalSettings().programFolder = folder.string();
  const std::filesystem::path viewer = folder / "TamrixHelp";
  const std::filesystem::path said = folder / "arguments.txt";
  // Written beside and renamed, so the test never reads a half-written line.
  std::ofstream(viewer) << "#!/bin/sh\necho \"$@\" > '" << said.string() << ".part' && mv '" << said.string()
                        << ".part' '" << said.string() << "'\n";
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  EXPECT_TRUE(helpViewerPresent());

  testing::SigningKey key;
  ASSERT_TRUE(platform::regWriteString(platform::kProductKeyPath, platform::kUpdatePublicKeySetting,
                                       key.publicLine()));
  EXPECT_FALSE(helpViewerTrusted()) << "no signature beside it";
  EXPECT_EQ(showHelpTopic(20001), 0);
  key.signFile(viewer.string());
  EXPECT_TRUE(helpViewerTrusted());
  EXPECT_EQ(showHelpTopic(20001), 1);
  for (int i = 0; i < 2000 && !std::filesystem::exists(said); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::ifstream in(said);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, std::to_string(::getpid()) + " 20001");
  // A started viewer counts as a registration: the goodbye goes to the host
  // it has become, and none is owed after it.
  std::unique_ptr<testing::DdeTestServer> host = recordingHost("1234");
  ASSERT_TRUE(host->listening());
  quitHelpHost();
  quitHelpHost();
  EXPECT_THAT(waitForLog(*host, 1), ElementsAre(pid("QUIT_")));
  (void)platform::regWriteString(platform::kProductKeyPath, platform::kUpdatePublicKeySetting, "");
  globalSettings().programFolder = savedProgram;
}

}  // namespace
}  // namespace tamrix
