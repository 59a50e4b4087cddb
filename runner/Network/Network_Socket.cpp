#include "runner/Network/Network_Socket.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Network/Network_State.h"

namespace {

platform::ISockets& Net() { return platform::Sockets(); }

void SocketPutU32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

int64_t SocketNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A block of the packet header and the payload.
std::vector<uint8_t> Framed(const void* bytes, int32_t length) {
  std::vector<uint8_t> block(kNetPacketHeaderSize + static_cast<size_t>(length));
  SocketPutU32(block.data(), kNetPacketMagic);
  SocketPutU32(block.data() + 4, kNetPacketHeaderSize);
  SocketPutU32(block.data() + 8, static_cast<uint32_t>(length));
  if (length > 0) std::memcpy(block.data() + kNetPacketHeaderSize, bytes, static_cast<size_t>(length));
  return block;
}

}  // namespace

qvSocket::qvSocket(int32_t socketType) : type(socketType) {}

qvSocket::qvSocket(platform::SocketHandle handle, int32_t socketType) : type(socketType), m_handle(handle) {}

qvSocket::~qvSocket() { Close(); }

bool qvSocket::Create() {
  m_handle = Net().Open(type == kNetUdp ? platform::SocketType::Datagram : platform::SocketType::Stream);
  if (m_handle < 0) {
    m_handle = -1;
    DebugConsole.Output("Error: Can't create socket\n");
    return false;
  }
  if (type == kNetTcp) {
    if (const int32_t error = Net().SetOption(m_handle, platform::SocketOption::NoDelay, 1); error != 0) {
      DebugConsole.Output("Error (0x%8x): Could not set socket option\n", -error);
      Close();
      return false;
    }
    if (const int32_t error = Net().SetOption(m_handle, platform::SocketOption::LingerOff, 1); error != 0) {
      DebugConsole.Output("Error (0x%08x): Could not set socket option\n", -error);
      Close();
      return false;
    }
    // A restarted runner can listen on its port again at once.
    Net().SetOption(m_handle, platform::SocketOption::ReuseAddress, 1);
  }
  return true;
}

int32_t qvSocket::Bind(const char* address, int32_t port) {
  platform::SocketAddress where{0, static_cast<uint16_t>(port)};
  if (address != nullptr && !Net().ParseAddress(address, &where.ip)) return -1;
  if (const int32_t error = Net().Bind(m_handle, where); error != 0) {
    DebugConsole.Output("Error (0x%8x): Can't bind port\n", -error);
    return -1;
  }
  return 0;
}

int32_t qvSocket::Listen(int32_t backlog) {
  if (Net().Listen(m_handle, backlog) != 0) {
    DebugConsole.Output("Error: Can't listen to socket\n");
    return -1;
  }
  return 0;
}

platform::SocketHandle qvSocket::Accept(char peer[16], int32_t* peerPortOut) {
  platform::SocketAddress from;
  const platform::SocketHandle handle = Net().Accept(m_handle, &from);
  if (handle < 0) {
    if (handle != -EAGAIN) Network_LogLastError(handle);
    return -1;
  }
  Net().SetOption(handle, platform::SocketOption::NoDelay, 1);
  Network_FormatAddress(from.ip, peer);
  *peerPortOut = from.port;
  return handle;
}

int32_t qvSocket::Send(const void* bytes, int32_t length) {
  if (m_handle < 0 || length < 0) return -1;
  if (type == kNetUdp) {
    const int64_t n = Net().Send(m_handle, bytes, static_cast<size_t>(length));
    return n == length ? length : -1;
  }
  return Queue(bytes, length, Network_State().sendQueueCap) ? length : -1;
}

bool qvSocket::Queue(const void* bytes, int32_t length, size_t limit) {
  if (m_handle < 0 || length < 0) return false;
  if (m_broken) return false;
  const auto* at = static_cast<const uint8_t*>(bytes);
  auto size = static_cast<size_t>(length);
  // With nothing waiting, what the peer takes now goes straight from the caller's bytes.
  while (!HasQueued() && size > 0) {
    const int64_t n = Net().Send(m_handle, at, size);
    if (n == -EAGAIN) break;
    if (n <= 0) {
      m_broken = true;
      return false;
    }
    at += n;
    size -= static_cast<size_t>(n);
  }
  if (size == 0) return true;
  if (m_queued.size() - m_queuedAt + size > limit) {
    m_broken = true;
    return false;
  }
  m_queued.insert(m_queued.end(), at, at + size);
  return FlushQueued();
}

bool qvSocket::FlushQueued() {
  if (m_broken || m_handle < 0) {
    m_broken = true;
    return false;
  }
  while (m_queuedAt < m_queued.size()) {
    const int64_t n = Net().Send(m_handle, m_queued.data() + m_queuedAt, m_queued.size() - m_queuedAt);
    if (n == -EAGAIN) break;
    if (n <= 0) {
      m_broken = true;
      return false;
    }
    m_queuedAt += static_cast<size_t>(n);
  }
  // Sent bytes are let go once they are a large part of the queue, so it does not creep.
  if (m_queuedAt == m_queued.size()) {
    m_queued.clear();
    m_queuedAt = 0;
  } else if (m_queuedAt > (1u << 20) && m_queuedAt > m_queued.size() / 2) {
    m_queued.erase(m_queued.begin(), m_queued.begin() + static_cast<std::ptrdiff_t>(m_queuedAt));
    m_queuedAt = 0;
  }
  return true;
}

int32_t qvSocket::SendPacket(const void* bytes, int32_t length) {
  if (length < 0) return -1;
  if (Core_State().launch.networkDebug) {
    DebugConsole.Output("WRI : ");
    Network_HexDump(bytes, length);
  }
  const std::vector<uint8_t> block = Framed(bytes, length);
  return Send(block.data(), static_cast<int32_t>(block.size()));
}

int32_t qvSocket::SendUdp(const char* host, int32_t port, const void* bytes, int32_t length, bool framed) {
  if (length < 0) return -2;
  std::vector<uint8_t> block;
  if (framed) {
    block = Framed(bytes, length);
  } else {
    const auto* at = static_cast<const uint8_t*>(bytes);
    block.assign(at, at + length);
  }
  const auto total = static_cast<int32_t>(block.size());
  platform::SocketAddress to;
  if (!Network_ResolveAddress(host, port, &to)) return total;
  const int64_t n = Net().SendTo(m_handle, block.data(), block.size(), to);
  if (n < 0) return -2;
  return n < total ? -3 : total;
}

int32_t qvSocket::Available() const {
  return m_handle < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(Net().Available(m_handle), INT32_MAX));
}

int32_t qvSocket::Receive(void* into, int32_t capacity) {
  if (m_handle < 0) return -2;
  const int64_t n = Net().Receive(m_handle, into, static_cast<size_t>(capacity));
  if (n >= 0) return static_cast<int32_t>(n);
  return n == -EAGAIN ? -1 : -2;
}

bool qvSocket::CreateRaw() {
  m_handle = Net().Open(type == kNetUdp ? platform::SocketType::Datagram : platform::SocketType::Stream);
  if (m_handle >= 0) return true;
  m_handle = -1;
  return false;
}

int32_t qvSocket::Connect(const char* host, int32_t port, int32_t timeoutMs, bool nonBlocking) {
  platform::SocketAddress to;
  if (!Network_ResolveAddress(host, port, &to)) return -2;
  Shutdown();
  m_connecting = false;
  m_broken = false;
  m_queued.clear();
  m_queuedAt = 0;
  Network_FormatAddress(to.ip, peerAddress);
  peerPort = port;
  m_handle = Net().Open(platform::SocketType::Stream);
  if (m_handle < 0) {
    m_handle = -1;
    return -3;
  }
  Net().SetOption(m_handle, platform::SocketOption::NoDelay, 1);
  if (const int32_t started = Net().Connect(m_handle, to); started != 0 && started != -EINPROGRESS) {
    Network_LogLastError(started);
    Shutdown();
    return -3;
  }
  if (nonBlocking) {
    m_connecting = true;
    m_connectStartMs = SocketNowMs();
    return 0;
  }
  platform::SocketWait wait{m_handle, false, true};
  if (Net().Wait(&wait, 1, timeoutMs) <= 0) {
    DebugConsole.Output("Socket timeout connecting\n");
    Shutdown();
    return -4;
  }
  if (Net().PendingError(m_handle) != 0) {
    Shutdown();
    return -3;
  }
  return 0;  // a client keeps state 0: only a server's clients go through the greeting states
}

int32_t qvSocket::CheckConnect(int32_t timeoutMs) {
  if (!m_connecting) return 0;
  platform::SocketWait wait{m_handle, false, true};
  // A socket that reports an error goes on waiting: the failure comes with the time-out.
  if (Net().Wait(&wait, 1, 0) > 0 && wait.writable && !wait.failed && Net().PendingError(m_handle) == 0) {
    m_connecting = false;
    return 1;
  }
  if (SocketNowMs() - m_connectStartMs <= timeoutMs) return 0;
  m_connecting = false;
  Shutdown();
  return -1;
}

int32_t qvSocket::ReadBurst(std::vector<uint8_t>* into, int32_t limit) {
  uint8_t chunk[65536];
  int32_t total = 0;
  while (total < limit) {
    const int32_t asked = std::min<int32_t>(static_cast<int32_t>(sizeof chunk), limit - total);
    const int32_t n = Receive(chunk, asked);
    if (n == -1) return total > 0 ? total : -1;
    if (n <= 0) return total > 0 ? total : 0;
    into->insert(into->end(), chunk, chunk + n);
    total += n;
    if (n < asked) break;
  }
  return total;
}

bool qvSocket::ReceiveDatagram(std::vector<uint8_t>* into, char peer[16], int32_t* peerPortOut) {
  if (m_handle < 0) return false;
  // The whole datagram's length first, so a large one is never cut.
  const int64_t size = Net().NextDatagramSize(m_handle);
  if (size < 0) return false;
  into->resize(static_cast<size_t>(std::max<int64_t>(size, 1)));
  platform::SocketAddress from;
  const int64_t n = Net().ReceiveFrom(m_handle, into->data(), into->size(), &from);
  if (n < 0) return false;
  into->resize(std::min(static_cast<size_t>(n), into->size()));
  Network_FormatAddress(from.ip, peer);
  *peerPortOut = from.port;
  return true;
}

int32_t qvSocket::SendBroadcast(int32_t port, const void* bytes, int32_t length) {
  if (m_broadcast < 0) {
    m_broadcast = Net().Open(platform::SocketType::Datagram);
    if (m_broadcast < 0 || Net().SetOption(m_broadcast, platform::SocketOption::Broadcast, 1) != 0) {
      if (m_broadcast >= 0) Net().Close(m_broadcast);
      m_broadcast = -1;
      return -1;
    }
  }
  platform::SocketAddress to{0, static_cast<uint16_t>(port)};
  if (!Net().ParseAddress(Network_State().broadcastAddress.c_str(), &to.ip)) return -2;
  const int64_t n = Net().SendTo(m_broadcast, bytes, static_cast<size_t>(std::max(length, 0)), to);
  if (n < 0) return -2;
  return n < length ? -3 : 0;
}

int32_t qvSocket::SetTimeouts(int32_t receiveMs, int32_t sendMs) {
  receiveTimeoutMs = receiveMs;
  sendTimeoutMs = sendMs;
  if (m_handle < 0) return -1;  // nothing to apply them to: a TCP socket has its handle once it connects
  if (receiveMs < 0 || sendMs < 0) return -1;
  if (Net().SetOption(m_handle, platform::SocketOption::ReceiveTimeoutMs, receiveMs) != 0) return -1;
  if (Net().SetOption(m_handle, platform::SocketOption::SendTimeoutMs, sendMs) != 0) return -1;
  return 0;
}

void qvSocket::Shutdown() {
  if (m_handle < 0) return;
  Net().Close(m_handle);
  m_handle = -1;
}

void qvSocket::Close() {
  Shutdown();
  if (m_broadcast >= 0) Net().Close(m_broadcast);
  m_broadcast = -1;
  received.clear();
  received.shrink_to_fit();
  m_queued.clear();
  m_queued.shrink_to_fit();
  m_queuedAt = 0;
}

int32_t qvSocket::LocalPort() const {
  platform::SocketAddress where;
  return m_handle >= 0 && Net().LocalAddress(m_handle, &where) ? where.port : 0;
}

bool Network_ResolveAddress(const char* host, int32_t port, platform::SocketAddress* out) {
  if (host == nullptr) return false;
  *out = platform::SocketAddress{0, static_cast<uint16_t>(port)};
  const char* name = std::strcmp(host, "localhost") == 0 ? "127.0.0.1" : host;
  return Net().ParseAddress(name, &out->ip) || Net().LookUp(name, &out->ip);
}

void Network_FormatAddress(uint32_t ip, char text[16]) {
  std::snprintf(text, 16, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255, ip & 255);
}

void Network_LogLastError(int error) {
  if (error < 0) error = -error;
  struct Line {
    int error;
    const char* text;
  };
  static const Line kLines[] = {
      {EINTR, "Error (WSAEINTR): interrupted system call\n"},
      {EBADF, "Error (WSAEBADF): bad file number\n"},
      {EACCES, "Error (WSAEACCES): permission denied\n"},
      {EFAULT, "Error (WSAEFAULT): bad address\n"},
      {EINVAL, "Error (WSAEINVAL): invalid argument\n"},
      {EMFILE, "Error (WSAEMFILE): too many open files\n"},
      {EAGAIN, "Error (WSAEWOULDBLOCK): operation would block\n"},
      {EINPROGRESS, "Error (WSAEINPROGRESS): operation now in progress\n"},
      {EALREADY, "Error (WSAEALREADY): operation already in progress\n"},
      {ENOTSOCK, "Error (WSAENOTSOCK): socket operation on non-socket\n"},
      {EDESTADDRREQ, "Error (WSAEDESTADDRREQ): destination address required\n"},
      {EPROTOTYPE, "Error (WSAEPROTOTYPE): protocol wrong type for socket\n"},
      {EPROTONOSUPPORT, "Error (WSAEPROTONOSUPPORT): protocol not suppported\n"},
      {EOPNOTSUPP, "Error (WSAEOPNOTSUPP): operation not supported on socket\n"},
      {ETIMEDOUT, "Error (WSAETIMEDOUT): Connection timed out.\n"},
      {ECONNREFUSED, "Error (WSAECONNREFUSED): Connection refused.\n"},
  };
  for (const Line& line : kLines) {
    if (line.error == error) {
      DebugConsole.Output("%s", line.text);
      return;
    }
  }
}

void Network_HexDump(const void* bytes, int32_t length) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  for (int32_t line = 0; line < length; line += 16) {
    const int32_t end = line + 16 < length ? line + 16 : length;
    DebugConsole.Output("%08x :: ", static_cast<unsigned>(line));
    for (int32_t i = line; i < end; ++i) DebugConsole.Output(" %02x", at[i]);
    DebugConsole.Output("\t");
    for (int32_t i = line; i < end; ++i) DebugConsole.Output(" %c", std::isalnum(at[i]) != 0 ? at[i] : '.');
    DebugConsole.Output("\n");
  }
}
