/*
 * Checks that processorCount() reports the pool's size once a pool exists and counts processors
 * before that, and that configuredPoolSize() uses a setting in range as it stands.
 */
#include "app/shell/processor_count.h"
#include "runtime/settings/settings.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sys/processor_topology.h"
#include "runtime/thread_pool.h"

namespace tamrix {
namespace {

TEST(ProcessorCount, WithoutPoolItCountsUsableProcessors) {
  ASSERT_EQ(threadPool(), nullptr);
  const int32_t usable = platform::logicalProcessorCount();
  const int32_t count = processorCount();
  EXPECT_GE(count, 1);
  if (platform::isGenuineIntel()) {
    EXPECT_LE(count, usable) << "physical cores never outnumber logical processors";
  } else {
    EXPECT_EQ(count, usable);
  }
}

TEST(ProcessorCount, OncePoolExistsItIsThePoolSize) {
  (void)installThreadPool(std::make_unique<ThreadPool>(3, false));
  EXPECT_EQ(processorCount(), 3);
  // A pool left installed would change what processorCount() returns in the tests that follow.
  stopThreadPool();
}

TEST(ThreadCountSetting, FixesThePoolSizeWhenInRange) {
  Settings& settings = globalSettings();
  settings.threadCountSetting = 5;
  EXPECT_EQ(configuredPoolSize(), 5);
  settings.threadCountSetting = 0;
  EXPECT_EQ(configuredPoolSize(), poolSizeFor(0, processorCount())) << "automatic";
  settings.threadCountSetting = 12;
  // 12 is out of range, so the size is the processor count capped at 8: 4 processors give 4, 16
  // give 8.
  EXPECT_EQ(configuredPoolSize(), std::min(processorCount(), 8));
  settings.threadCountSetting = 0;
}

}  // namespace
}  // namespace tamrix
