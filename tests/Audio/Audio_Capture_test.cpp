#include <gtest/gtest.h>

#include "runner/Audio/Audio_Capture.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "tests/Audio/Audio_TestSupport.h"

using namespace audiotest;

namespace {

// Capture devices whose samples the test supplies: each device counts 0, 1, 2, ... as it captures.
struct FakeDevice final : platform::audio::ICaptureDevice {
  int32_t* waiting;
  int16_t next = 0;
  bool* started;
  FakeDevice(int32_t* w, bool* s) : waiting(w), started(s) {}
  void Start() override { *started = true; }
  void Stop() override { *started = false; }
  int32_t Waiting() override { return *waiting; }
  void Take(int16_t* out, int32_t samples) override {
    for (int32_t i = 0; i < samples; ++i) out[i] = next++;
    *waiting -= samples;
  }
};
struct FakeSource final : platform::audio::ICaptureSource {
  std::vector<std::string> names{"mic one", "mic two"};
  int32_t waiting[2] = {0, 0};
  bool started[2] = {false, false};
  std::vector<std::string> opened;
  std::vector<std::string> DeviceNames() override { return names; }
  std::unique_ptr<platform::audio::ICaptureDevice> Open(const std::string& name, int32_t rate,
                                                        int32_t samples) override {
    if (name == "broken" || rate != 16000 || samples != 32000) return nullptr;
    opened.push_back(name);
    const size_t i = name == "mic one" ? 0 : 1;
    return std::make_unique<FakeDevice>(&waiting[i], &started[i]);
  }
};

struct Delivered {
  int32_t map, buffer, subtype;
};
std::vector<Delivered> g_delivered;

double MapReal(int32_t map, const char* name) {
  SValue key = CodeValue_Undefined();
  CodeValue_SetString(&key, name);
  const auto* entry = DsMap_Get(map)->Find(&key);
  const double v = entry != nullptr && entry->value.kind == VALUE_REAL ? entry->value.val : -99999.0;
  Value_Free(&key);
  return v;
}

class AudioCaptureTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    Buffer_ResetState();
    auto source = std::make_unique<FakeSource>();
    fake = source.get();
    Audio_State().captureSource = std::move(source);
    g_delivered.clear();
    SetAudioHook(&Audio_Hooks::postBufferEvent, [](int32_t map, int32_t buffer, int32_t subtype) {
      g_delivered.push_back({map, buffer, subtype});
    });
  }
  void TearDown() override {
    AudioFixture::TearDown();
    Audio_State().captureSource.reset();
    SetAudioHook(&Audio_Hooks::postBufferEvent, nullptr);
    Buffer_ResetState();
  }
  FakeSource* fake = nullptr;
};

TEST_F(AudioCaptureTest, DevicesAreListedAndDescribed) {
  EXPECT_EQ(Audio_EnumerateRecorders(), 2);
  const int32_t map = Audio_GetRecorderInfo(1);
  ASSERT_GE(map, 0);
  SValue key = CodeValue_Undefined();
  CodeValue_SetString(&key, "name");
  EXPECT_STREQ(DsMap_Get(map)->Find(&key)->value.str, "mic two");
  Value_Free(&key);
  EXPECT_EQ(MapReal(map, "index"), 1);
  EXPECT_EQ(MapReal(map, "data_format"), 4);
  EXPECT_EQ(MapReal(map, "sample_rate"), 16000);
  EXPECT_EQ(MapReal(map, "channels"), 0);
  test::ScopedConsoleCapture console;
  EXPECT_EQ(Audio_GetRecorderInfo(2), -1);
  EXPECT_EQ(Audio_GetRecorderInfo(-1), -1);
  EXPECT_NE(console.text.find("device 2 no longer attached"), std::string::npos);
  EXPECT_NE(console.text.find("device -1 not available"), std::string::npos);
}

TEST_F(AudioCaptureTest, RecordingDeliversOverATenthOfASecondInNewBuffers) {
  Audio_EnumerateRecorders();
  const int32_t recorder = Audio_StartRecording(1);
  EXPECT_EQ(recorder, 0);
  EXPECT_TRUE(fake->started[1]);
  fake->waiting[1] = 1600;  // exactly a tenth: not yet
  Audio_Tick();
  EXPECT_TRUE(g_delivered.empty());
  fake->waiting[1] = 1601;
  Audio_Tick();
  ASSERT_EQ(g_delivered.size(), 1u);
  const Delivered& d = g_delivered[0];
  EXPECT_EQ(d.subtype, kAudioRecordEvent);
  EXPECT_EQ(MapReal(d.map, "buffer_id"), d.buffer);
  EXPECT_EQ(MapReal(d.map, "channel_index"), recorder);
  EXPECT_EQ(MapReal(d.map, "data_len"), 3202);
  IBuffer* b = Buffer_GetByIndex(d.buffer);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Type(), eBuffer_Fast);
  EXPECT_EQ(b->GetUsedSize(), 3202);
  int16_t last = 0;
  std::memcpy(&last, b->GetDataPtr() + 3200, 2);
  EXPECT_EQ(last, 1600);
  EXPECT_EQ(fake->waiting[1], 0);
  Audio_Tick();
  EXPECT_EQ(g_delivered.size(), 1u);

  EXPECT_EQ(Audio_StopRecording(recorder), 0);
  EXPECT_FALSE(fake->started[1]);
  test::ScopedConsoleCapture console;
  EXPECT_EQ(Audio_StopRecording(recorder), -1);
  EXPECT_NE(console.text.find("recorder 0 is not currently recording"), std::string::npos);
}

TEST_F(AudioCaptureTest, StartRefusalsAndSlotsTakenAgain) {
  fake->names.push_back("broken");
  Audio_EnumerateRecorders();
  test::ScopedConsoleCapture console;
  EXPECT_EQ(Audio_StartRecording(0), 0);
  EXPECT_EQ(Audio_StartRecording(0), -1);
  EXPECT_NE(console.text.find("device 0 already recording"), std::string::npos);
  EXPECT_EQ(Audio_StartRecording(1), 1);
  EXPECT_EQ(Audio_StartRecording(2), -1);
  EXPECT_NE(console.text.find("Unable to open recording device 'broken'"), std::string::npos);
  EXPECT_EQ(Audio_StartRecording(3), -1);
  EXPECT_NE(console.text.find("device 3 not available"), std::string::npos);
  EXPECT_EQ(Audio_StartRecording(4), -1);
  EXPECT_NE(console.text.find("device 4 out of range"), std::string::npos);
  EXPECT_EQ(Audio_StopRecording(0), 0);
  EXPECT_EQ(Audio_StartRecording(1), -1) << "still recording";
  EXPECT_EQ(Audio_StartRecording(0), 0) << "the emptied slot is taken again";
  EXPECT_EQ(fake->opened, (std::vector<std::string>{"mic one", "mic two", "mic one"}));
}

}  // namespace
