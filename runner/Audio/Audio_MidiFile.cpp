#include "runner/Audio/Audio_MidiFile.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

uint32_t Be(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

// A variable-length number of at most four bytes.
bool ReadNumber(const uint8_t*& p, const uint8_t* end, uint32_t* value) {
  *value = 0;
  for (int i = 0; i < 4 && p < end; ++i) {
    const uint8_t b = *p++;
    *value = *value << 7 | (b & 0x7Fu);
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

struct Track {
  std::vector<uint64_t> ticks;  // each event's tick, rising
};

// One track's events; tempo changes go to `tempos` as {tick, microseconds per quarter note}.
bool ReadTrack(const uint8_t* p, const uint8_t* end, size_t* events, Track* track,
               std::vector<std::pair<uint64_t, uint32_t>>* tempos, std::string* error) {
  uint64_t tick = 0;
  uint8_t running = 0;
  while (p < end) {
    uint32_t delta = 0;
    if (!ReadNumber(p, end, &delta) || p >= end) break;
    tick += delta;
    uint8_t status = *p;
    if ((status & 0x80) != 0) {
      ++p;
    } else if (running == 0) {
      *error = "an event has no status byte";
      return false;
    } else {
      status = running;
    }
    if (++*events > kAudioMidiEventLimit) {
      *error = "the piece has too many events";
      return false;
    }
    track->ticks.push_back(tick);
    uint32_t length = 0;
    if (status == 0xFF) {
      if (p >= end) break;
      const uint8_t type = *p++;
      if (!ReadNumber(p, end, &length) || length > static_cast<size_t>(end - p)) break;
      if (type == 0x2F) return true;
      if (type == 0x51 && length == 3) tempos->emplace_back(tick, std::max<uint32_t>(Be(p, 3), 1));
      p += length;
    } else if (status == 0xF0 || status == 0xF7) {
      if (!ReadNumber(p, end, &length) || length > static_cast<size_t>(end - p)) break;
      p += length;
      running = 0;
    } else if (status > 0xF0) {
      *error = "an event has no status byte";
      return false;
    } else {
      running = status;
      const size_t data = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change and channel pressure: one
      if (data > static_cast<size_t>(end - p)) break;
      p += data;
    }
  }
  *error = "a track has no end";
  return false;
}

// The most events of all tracks that fall within any 10 ms, an upper bound from each track's own most.
size_t Burst(const std::vector<Track>& tracks, std::vector<std::pair<uint64_t, uint32_t>> tempos, uint32_t division) {
  std::stable_sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t sum = 0;
  std::vector<double> times;
  for (const Track& track : tracks) {
    times.clear();
    size_t next = 0;
    double segmentStart = 0;  // microseconds at segmentTick
    uint64_t segmentTick = 0;
    double perTick = 500000.0 / division;
    for (const uint64_t tick : track.ticks) {
      while (next < tempos.size() && tempos[next].first <= tick) {
        segmentStart += static_cast<double>(tempos[next].first - segmentTick) * perTick;
        segmentTick = tempos[next].first;
        perTick = static_cast<double>(tempos[next].second) / division;
        ++next;
      }
      times.push_back(segmentStart + static_cast<double>(tick - segmentTick) * perTick);
    }
    size_t most = 0;
    for (size_t first = 0, last = 0; last < times.size(); ++last) {
      while (times[last] - times[first] >= 10000.0) ++first;
      most = std::max(most, last - first + 1);
    }
    sum += most;
  }
  return sum;
}

}  // namespace

bool Audio_MidiFileCheck(const uint8_t* bytes, size_t size, std::string* error) {
  if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0 || Be(bytes + 4, 4) < 6 || Be(bytes + 4, 4) > size - 8) {
    *error = "not a MIDI file";
    return false;
  }
  const uint32_t count = Be(bytes + 10, 2);
  const uint32_t division = Be(bytes + 12, 2);
  if ((division & 0x8000) != 0 || division == 0) {
    *error = "the piece's time division is not in ticks per quarter note";
    return false;
  }
  if (count == 0 || count > kAudioMidiTrackLimit) {
    *error = "the piece has no tracks or too many";
    return false;
  }
  std::vector<Track> tracks;
  std::vector<std::pair<uint64_t, uint32_t>> tempos;
  size_t events = 0;
  size_t at = 8 + Be(bytes + 4, 4);
  while (tracks.size() < count && size - at >= 8) {
    const uint32_t length = Be(bytes + at + 4, 4);
    if (length > size - at - 8) break;
    const uint8_t* data = bytes + at + 8;
    // Chunks of other kinds are skipped, as the format asks.
    if (std::memcmp(bytes + at, "MTrk", 4) == 0) {
      tracks.emplace_back();
      if (!ReadTrack(data, data + length, &events, &tracks.back(), &tempos, error)) return false;
    }
    at += 8 + static_cast<size_t>(length);
  }
  if (tracks.size() < count) {
    *error = "a track is missing or runs past the file's end";
    return false;
  }
  if (Burst(tracks, std::move(tempos), division) > kAudioMidiBurstLimit) {
    *error = "the piece has too many events at once";
    return false;
  }
  return true;
}
