#include "runner/Network/Network_Packet.h"

#include <algorithm>

#include "runner/Base/Base_Numeric.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Network/Network_Socket.h"
#include "runner/Network/Network_State.h"

namespace {

uint32_t PacketU32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// A message of the debugger's form {0xBE11C0DE, 44, total length}: its header stays part of it.
bool IsDebuggerHeader(const uint8_t* bytes, size_t length) {
  return length >= kNetPacketHeaderSize && PacketU32(bytes) == kDebugPacketMagic &&
         PacketU32(bytes + 4) == kDebugPacketWord;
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

void NetPacketAssembler::Clear() {
  Network_State().heldBytes -= std::min(Network_State().heldBytes, m_pending.size());
  m_pending.clear();
  m_pending.shrink_to_fit();
  m_expected = 0;
  m_whole = false;
  m_waiting = false;
}

bool NetPacketAssembler::Feed(const uint8_t* bytes, size_t length, const NetDeliverFn& deliver, int32_t* budget) {
  if (length > 0) {
    size_t& held = Network_State().heldBytes;
    if (length > kNetMaxHeldBytes - std::min(held, kNetMaxHeldBytes)) {
      m_refusal = Base_FormatString("received bytes the game holds would pass %zu MiB", kNetMaxHeldBytes >> 20);
      Clear();
      return false;
    }
    m_pending.insert(m_pending.end(), bytes, bytes + length);
    held += length;
    m_lastBytesUs = Timing_GetTime();
  }
  size_t at = 0;
  bool ok = true;
  m_waiting = false;
  for (;;) {
    const size_t left = m_pending.size() - at;
    const uint8_t* p = m_pending.data() + at;
    if (m_expected == 0) {
      if (left == 0) break;
      if (left < kNetPacketHeaderSize && m_framed) break;  // the rest of the header is on its way
      const bool whole = IsDebuggerHeader(p, left);
      if (!whole && !Network_IsPacketHeader(p, left)) {
        if (budget != nullptr && *budget <= 0) {
          m_waiting = true;
          break;
        }
        deliver(p, left);  // unframed: the burst as it came
        if (budget != nullptr) --*budget;
        at += left;
        break;
      }
      m_expected = whole ? std::max<int64_t>(PacketU32(p + 8), kNetPacketHeaderSize)
                         : int64_t{kNetPacketHeaderSize} + PacketU32(p + 8);
      m_whole = whole;
      if (m_expected > m_cap) {
        m_refusal = "packet over the size limit";
        ok = false;
        break;
      }
    }
    if (static_cast<int64_t>(left) < m_expected) break;
    if (budget != nullptr && *budget <= 0) {
      m_waiting = true;
      break;
    }
    const size_t skip = m_whole ? 0 : kNetPacketHeaderSize;
    deliver(p + skip, static_cast<size_t>(m_expected) - skip);
    if (budget != nullptr) --*budget;
    at += static_cast<size_t>(m_expected);
    m_expected = 0;
  }
  if (!ok) {
    Clear();
    return false;
  }
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
  Network_State().heldBytes -= std::min(Network_State().heldBytes, at);
  if (m_pending.empty() && m_pending.capacity() > kNetMaxHeldBytes / 64) m_pending.shrink_to_fit();
  return true;
}
