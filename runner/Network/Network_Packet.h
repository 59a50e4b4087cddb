// Assembly of received bytes into messages. A framed stream (one that went through the handshake)
// carries only packets {0xDEADC0DE, 12, payload length} + payload: a header split over reads waits for
// its rest. A raw stream is framed where a read burst starts with a packet header, and otherwise each
// burst is one message as it came. Lengths from the peer are bounded: a packet over the cap ends the
// connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

using NetDeliverFn = std::function<void(const uint8_t* bytes, size_t length)>;

class NetPacketAssembler {
 public:
  void SetFramed(bool framed) { m_framed = framed; }
  bool Framed() const { return m_framed; }
  void SetCap(int64_t cap) { m_cap = cap; }
  // One read burst: every message it completes goes to `deliver`, header removed. With a budget, each
  // message takes one from it and, once it is spent, the rest wait here (Waiting) for a later call,
  // which may bring no bytes. False when a header claims a packet over the cap (nothing more is
  // delivered from this stream).
  bool Feed(const uint8_t* bytes, size_t length, const NetDeliverFn& deliver, int32_t* budget = nullptr);
  size_t Pending() const { return m_pending.size(); }
  // Whether messages already received wait for a budget: no more should be read until they are out.
  bool Waiting() const { return m_waiting; }
  void Clear() {
    m_pending.clear();
    m_expected = 0;
    m_waiting = false;
  }

 private:
  std::vector<uint8_t> m_pending;
  int64_t m_expected = 0;  // the packet's whole length with its header; 0 between packets
  int64_t m_cap = int64_t{16} << 20;
  bool m_framed = false;
  bool m_waiting = false;
};

// The message a datagram carries: behind a packet header its payload, never longer than what arrived;
// otherwise the whole datagram.
void Network_DatagramMessage(const uint8_t* bytes, size_t length, const uint8_t** message, size_t* messageLength);
