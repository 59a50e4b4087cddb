#include "runner/Network/Network_Packet.h"

#include <algorithm>

#include "runner/Network/Network_Socket.h"

namespace {

uint32_t PacketU32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

}  // namespace

bool Network_IsPacketHeader(const uint8_t* bytes, size_t length) {
  return length >= kNetPacketHeaderSize && PacketU32(bytes) == kNetPacketMagic &&
         PacketU32(bytes + 4) == kNetPacketHeaderSize;
}

void Network_DatagramMessage(const uint8_t* bytes, size_t length, const uint8_t** message, size_t* messageLength) {
  if (!Network_IsPacketHeader(bytes, length)) {
    *message = bytes;
    *messageLength = length;
    return;
  }
  const size_t declared = PacketU32(bytes + 8);
  *message = bytes + kNetPacketHeaderSize;
  *messageLength = std::min(declared, length - kNetPacketHeaderSize);
}

bool NetPacketAssembler::Feed(const uint8_t* bytes, size_t length, const NetDeliverFn& deliver, int32_t* budget) {
  if (length > 0) m_pending.insert(m_pending.end(), bytes, bytes + length);
  size_t at = 0;
  bool ok = true;
  m_waiting = false;
  for (;;) {
    const size_t left = m_pending.size() - at;
    const uint8_t* p = m_pending.data() + at;
    if (m_expected == 0) {
      if (left == 0) break;
      if (left < kNetPacketHeaderSize && m_framed) break;  // the rest of the header is on its way
      if (!Network_IsPacketHeader(p, left)) {
        if (budget != nullptr && *budget <= 0) {
          m_waiting = true;
          break;
        }
        deliver(p, left);  // unframed: the burst as it came
        if (budget != nullptr) --*budget;
        at += left;
        break;
      }
      m_expected = int64_t{kNetPacketHeaderSize} + PacketU32(p + 8);
      if (m_expected > m_cap) {
        ok = false;
        break;
      }
    }
    if (static_cast<int64_t>(left) < m_expected) break;
    if (budget != nullptr && *budget <= 0) {
      m_waiting = true;
      break;
    }
    deliver(p + kNetPacketHeaderSize, static_cast<size_t>(m_expected) - kNetPacketHeaderSize);
    if (budget != nullptr) --*budget;
    at += static_cast<size_t>(m_expected);
    m_expected = 0;
  }
  if (!ok) {
    Clear();
    return false;
  }
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}
