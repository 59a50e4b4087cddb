// The headless window's own key queue: pushed keys wait for the next pump, which hands them to the
// input sink in order, as the SDL window's queue does.
#include "platform/null/NullWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"

namespace {

TEST(NullWindow, PushedKeysArriveAtTheNextPump) {
  struct Keys : platform::IInputSink {
    std::vector<std::string> seen;
    void KeyDown(int32_t vk, bool) override { seen.push_back("down " + std::to_string(vk)); }
    void KeyUp(int32_t vk) override { seen.push_back("up " + std::to_string(vk)); }
  } keys;
  platform::NullWindow window;
  EXPECT_FALSE(window.PushKey(13, true)) << "no window, no queue";
  ASSERT_TRUE(window.Create(8, 8, "keys"));
  platform::IInputSink* previous = platform::InputSink_Set(&keys);
  ASSERT_TRUE(window.PushKey(13, true));
  ASSERT_TRUE(window.PushKey(65, true));
  ASSERT_TRUE(window.PushKey(13, false));
  EXPECT_TRUE(keys.seen.empty());
  EXPECT_FALSE(window.KeyDownNow(65));
  window.ProcessMessages();
  EXPECT_EQ(keys.seen, (std::vector<std::string>{"down 13", "down 65", "up 13"}));
  EXPECT_TRUE(window.KeyDownNow(65));
  EXPECT_FALSE(window.KeyDownNow(13));
  window.ProcessMessages();
  EXPECT_EQ(keys.seen.size(), 3u) << "each key once";
  EXPECT_FALSE(window.PushKey(0, true)) << "a code no key has";
  EXPECT_FALSE(window.PushKey(256, true));
  platform::InputSink_Set(previous);
}

}  // namespace
