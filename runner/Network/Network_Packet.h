// Assembly of received bytes into messages. A framed stream (one that went through the handshake)
// carries only packets {0xDEADC0DE, 12, payload length} + payload: a header split over reads waits for
// its rest. A raw stream is framed where a read burst starts with a packet header, and otherwise each
// burst is one message as it came. A message of the debugger's form {0xBE11C0DE, 44, total length} is
// assembled the same way on either stream and delivered with its header. Lengths from the peer are bounded: a packet over the cap ends the
// connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using NetDeliverFn = std::function<void(const uint8_t* bytes, size_t length)>;

// Received bytes every assembler holds together (unfinished packets, messages waiting for a step): a
// stream whose bytes would pass it is cut off, so peers that stop half-way cannot fill the memory.
inline constexpr size_t kNetMaxHeldBytes = size_t{64} << 20;
// An unfinished packet that gets no byte for this long ends its connection: a peer that stops
// half-way would otherwise hold its bytes and its connection for ever.
inline constexpr int64_t kNetUnfinishedPacketTimeoutUs = 10 * 1000 * 1000;

class NetPacketAssembler {
 public:
  NetPacketAssembler() = default;
  ~NetPacketAssembler() { Clear(); }
  NetPacketAssembler(const NetPacketAssembler&) = delete;
  NetPacketAssembler& operator=(const NetPacketAssembler&) = delete;
  void SetFramed(bool framed) { m_framed = framed; }
  bool Framed() const { return m_framed; }
  void SetCap(int64_t cap) { m_cap = cap; }
  // One read burst: every message it completes goes to `deliver`, header removed. With a budget, each
  // message takes one from it and, once it is spent, the rest wait here (Waiting) for a later call,
  // which may bring no bytes. False when a header claims a packet over the cap or the burst would take
  // the bytes held past kNetMaxHeldBytes (nothing more is delivered from this stream; Refusal says why).
  bool Feed(const uint8_t* bytes, size_t length, const NetDeliverFn& deliver, int32_t* budget = nullptr);
  size_t Pending() const { return m_pending.size(); }
  // Whether messages already received wait for a budget: no more should be read until they are out.
  bool Waiting() const { return m_waiting; }
  // Whether part of a packet came (`nowUs` on the runner's clock) and nothing more of it for
  // kNetUnfinishedPacketTimeoutUs.
  bool Stalled(int64_t nowUs) const {
    return !m_waiting && !m_pending.empty() && nowUs - m_lastBytesUs >= kNetUnfinishedPacketTimeoutUs;
  }
  // Why the last Feed refused, in words for the log.
  const std::string& Refusal() const { return m_refusal; }
  void Clear();

 private:
  std::vector<uint8_t> m_pending;
  int64_t m_expected = 0;  // the packet's whole length with its header; 0 between packets
  bool m_whole = false;    // the packet in assembly has the debugger's header, delivered with it
  int64_t m_cap = int64_t{16} << 20;
  bool m_framed = false;
  bool m_waiting = false;
  int64_t m_lastBytesUs = 0;
  std::string m_refusal;
};

// The message a datagram carries: behind a packet header its payload, never longer than what arrived;
// otherwise the whole datagram.
void Network_DatagramMessage(const uint8_t* bytes, size_t length, const uint8_t** message, size_t* messageLength);
