#include "platform/null/NullAudio.h"

#include <algorithm>

namespace platform::audio {

void NullAudioDevice::GenSources(int32_t count, SourceId* out) { std::fill_n(out, std::max(count, 0), 0u); }
void NullAudioDevice::UnqueueBuffers(SourceId, int32_t count, BufferId* out) {
  std::fill_n(out, std::max(count, 0), 0u);
}
void NullAudioDevice::GenBuffers(int32_t count, BufferId* out) { std::fill_n(out, std::max(count, 0), 0u); }

}  // namespace platform::audio
