#include "runner/Network/Network_Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runner/Core/Console.h"
#include "runner/Network/Network_State.h"

namespace {

bool SetNonBlocking(int handle) {
  const int flags = fcntl(handle, F_GETFL, 0);
  return flags >= 0 && fcntl(handle, F_SETFL, flags | O_NONBLOCK) == 0;
}

void PutU32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

qvSocket::qvSocket(int32_t socketType) : type(socketType) {}

qvSocket::qvSocket(int handle, int32_t socketType) : type(socketType), m_handle(handle) {}

qvSocket::~qvSocket() {
  Close();
}

bool qvSocket::Create() {
  m_handle = socket(AF_INET, type == kNetUdp ? SOCK_DGRAM : SOCK_STREAM, 0);
  if (m_handle < 0) {
    DebugConsole.Output("Error: Can't create socket\n");
    return false;
  }
  if (type == kNetTcp) {
    const int one = 1;
    if (setsockopt(m_handle, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) {
      DebugConsole.Output("Error (0x%8x): Could not set socket option\n", errno);
      Close();
      return false;
    }
    const linger off{0, 0};
    if (setsockopt(m_handle, SOL_SOCKET, SO_LINGER, &off, sizeof off) != 0) {
      DebugConsole.Output("Error (0x%08x): Could not set socket option\n", errno);
      Close();
      return false;
    }
    // A restarted runner can listen on its port again at once.
    setsockopt(m_handle, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  }
  if (!SetNonBlocking(m_handle)) DebugConsole.Output("Error: Can't put socket into ASYNC mode\n");
  return true;
}

int32_t qvSocket::Bind(const char* address, int32_t port) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<uint16_t>(port));
  where.sin_addr.s_addr = htonl(INADDR_ANY);
  if (address != nullptr && inet_pton(AF_INET, address, &where.sin_addr) != 1) return -1;
  if (bind(m_handle, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
    DebugConsole.Output("Error (0x%8x): Can't bind port\n", errno);
    return -1;
  }
  return 0;
}

int32_t qvSocket::Listen(int32_t backlog) {
  if (listen(m_handle, backlog) != 0) {
    DebugConsole.Output("Error: Can't listen to socket\n");
    return -1;
  }
  return 0;
}

int qvSocket::Accept(char peer[16], int32_t* peerPortOut) {
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const int handle = accept(m_handle, reinterpret_cast<sockaddr*>(&from), &size);
  if (handle < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) Network_LogLastError(errno);
    return -1;
  }
  SetNonBlocking(handle);
  const int one = 1;
  setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const uint32_t a = ntohl(from.sin_addr.s_addr);
  std::snprintf(peer, 16, "%d.%d.%d.%d", static_cast<int>(a >> 24), static_cast<int>((a >> 16) & 255),
                static_cast<int>((a >> 8) & 255), static_cast<int>(a & 255));
  *peerPortOut = ntohs(from.sin_port);
  return handle;
}

int32_t qvSocket::Send(const void* bytes, int32_t length) {
  if (m_handle < 0 || length < 0) return -1;
  const auto* at = static_cast<const uint8_t*>(bytes);
  int32_t sent = 0;
  while (sent < length) {
    const ssize_t n = send(m_handle, at + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<int32_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait{m_handle, POLLOUT, 0};
      if (poll(&wait, 1, sendTimeoutMs) > 0 && (wait.revents & POLLOUT) != 0) continue;
    }
    return -1;
  }
  return sent;
}

bool qvSocket::Queue(const void* bytes, int32_t length, size_t limit) {
  if (m_broken || m_handle < 0 || length < 0) {
    m_broken = true;
    return false;
  }
  if (m_queued.size() - m_queuedAt + static_cast<size_t>(length) > limit) {
    m_broken = true;
    return false;
  }
  if (m_queuedAt == m_queued.size()) {
    m_queued.clear();
    m_queuedAt = 0;
  }
  const auto* at = static_cast<const uint8_t*>(bytes);
  m_queued.insert(m_queued.end(), at, at + length);
  return FlushQueued();
}

bool qvSocket::FlushQueued() {
  if (m_broken || m_handle < 0) {
    m_broken = true;
    return false;
  }
  while (m_queuedAt < m_queued.size()) {
    const ssize_t n = send(m_handle, m_queued.data() + m_queuedAt, m_queued.size() - m_queuedAt,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      m_queuedAt += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    m_broken = true;
    return false;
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
  std::vector<uint8_t> block(kNetPacketHeaderSize + static_cast<size_t>(length));
  PutU32(block.data(), kNetPacketMagic);
  PutU32(block.data() + 4, kNetPacketHeaderSize);
  PutU32(block.data() + 8, static_cast<uint32_t>(length));
  if (length > 0) std::memcpy(block.data() + kNetPacketHeaderSize, bytes, static_cast<size_t>(length));
  return Send(block.data(), static_cast<int32_t>(block.size()));
}

int32_t qvSocket::SendUdp(const char* host, int32_t port, const void* bytes, int32_t length, bool framed) {
  if (length < 0) return -2;
  const size_t header = framed ? kNetPacketHeaderSize : 0;
  std::vector<uint8_t> block(header + static_cast<size_t>(length));
  if (framed) {
    PutU32(block.data(), kNetPacketMagic);
    PutU32(block.data() + 4, kNetPacketHeaderSize);
    PutU32(block.data() + 8, static_cast<uint32_t>(length));
  }
  if (length > 0) std::memcpy(block.data() + header, bytes, static_cast<size_t>(length));
  const auto total = static_cast<int32_t>(block.size());
  sockaddr_in to{};
  if (!Network_ResolveAddress(host, port, &to)) return total;
  const ssize_t n =
      sendto(m_handle, block.data(), block.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
  if (n < 0) return -2;
  return n < total ? -3 : total;
}

int32_t qvSocket::Available() const {
  int waiting = 0;
  if (m_handle < 0 || ioctl(m_handle, FIONREAD, &waiting) != 0) return 0;
  return waiting;
}

int32_t qvSocket::Receive(void* into, int32_t capacity) {
  if (m_handle < 0) return -2;
  for (;;) {
    const ssize_t n = recv(m_handle, into, static_cast<size_t>(capacity), 0);
    if (n >= 0) return static_cast<int32_t>(n);
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : -2;
  }
}

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool SocketError(int handle) {
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0;
}

}  // namespace

bool qvSocket::CreateRaw() {
  m_handle = socket(AF_INET, type == kNetUdp ? SOCK_DGRAM : SOCK_STREAM, 0);
  if (m_handle < 0) return false;
  SetNonBlocking(m_handle);
  return true;
}

int32_t qvSocket::Connect(const char* host, int32_t port, int32_t timeoutMs, bool nonBlocking) {
  sockaddr_in to{};
  if (!Network_ResolveAddress(host, port, &to)) return -2;
  Shutdown();
  m_connecting = false;
  const uint32_t a = ntohl(to.sin_addr.s_addr);
  std::snprintf(peerAddress, sizeof peerAddress, "%d.%d.%d.%d", static_cast<int>(a >> 24),
                static_cast<int>((a >> 16) & 255), static_cast<int>((a >> 8) & 255), static_cast<int>(a & 255));
  peerPort = port;
  m_handle = socket(AF_INET, SOCK_STREAM, 0);
  if (m_handle < 0) return -3;
  const int one = 1;
  setsockopt(m_handle, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (!SetNonBlocking(m_handle)) DebugConsole.Output("ioctlsocket failed with error: %ld\n", static_cast<long>(errno));
  if (connect(m_handle, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
    Network_LogLastError(errno);
    Shutdown();
    return -3;
  }
  if (nonBlocking) {
    m_connecting = true;
    m_connectStartMs = NowMs();
    return 0;
  }
  pollfd wait{m_handle, POLLOUT, 0};
  if (poll(&wait, 1, timeoutMs) <= 0) {
    DebugConsole.Output("Socket timeout connecting\n");
    Shutdown();
    return -4;
  }
  if (SocketError(m_handle)) {
    Shutdown();
    return -3;
  }
  state = kSocketConnected;
  return 0;
}

int32_t qvSocket::CheckConnect(int32_t timeoutMs) {
  if (!m_connecting) return 0;
  pollfd wait{m_handle, POLLOUT, 0};
  if (poll(&wait, 1, 0) > 0) {
    if (!SocketError(m_handle)) {
      m_connecting = false;
      state = kSocketConnected;
      return 1;
    }
    // A refused connect reports its error at once: waiting longer would not mend it.
    m_connecting = false;
    Shutdown();
    return -1;
  }
  if (NowMs() - m_connectStartMs <= timeoutMs) return 0;
  m_connecting = false;
  Shutdown();
  return -1;
}

int32_t qvSocket::ReadBurst(std::vector<uint8_t>* into) {
  uint8_t chunk[65536];
  int32_t total = 0;
  for (;;) {
    const int32_t n = Receive(chunk, sizeof chunk);
    if (n == -1) return total > 0 ? total : -1;
    if (n <= 0) return total > 0 ? total : 0;
    into->insert(into->end(), chunk, chunk + n);
    total += n;
    if (n < static_cast<int32_t>(sizeof chunk)) return total;
  }
}

bool qvSocket::ReceiveDatagram(std::vector<uint8_t>* into, char peer[16], int32_t* peerPortOut) {
  if (m_handle < 0) return false;
  // The whole datagram's length first, so a large one is never cut.
  uint8_t probe = 0;
  const ssize_t size = recv(m_handle, &probe, 1, MSG_PEEK | MSG_TRUNC);
  if (size < 0) return false;
  into->resize(static_cast<size_t>(std::max<ssize_t>(size, 1)));
  sockaddr_in from{};
  socklen_t fromSize = sizeof from;
  const ssize_t n = recvfrom(m_handle, into->data(), into->size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
  if (n < 0) return false;
  into->resize(static_cast<size_t>(n));
  const uint32_t a = ntohl(from.sin_addr.s_addr);
  std::snprintf(peer, 16, "%d.%d.%d.%d", static_cast<int>(a >> 24), static_cast<int>((a >> 16) & 255),
                static_cast<int>((a >> 8) & 255), static_cast<int>(a & 255));
  *peerPortOut = ntohs(from.sin_port);
  return true;
}

int32_t qvSocket::SendBroadcast(int32_t port, const void* bytes, int32_t length) {
  if (m_broadcast < 0) {
    m_broadcast = socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    if (m_broadcast < 0 || setsockopt(m_broadcast, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0) {
      if (m_broadcast >= 0) close(m_broadcast);
      m_broadcast = -1;
      return -1;
    }
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, Network_State().broadcastAddress.c_str(), &to.sin_addr) != 1) return -2;
  const ssize_t n = sendto(m_broadcast, bytes, static_cast<size_t>(std::max(length, 0)), MSG_NOSIGNAL,
                           reinterpret_cast<sockaddr*>(&to), sizeof to);
  if (n < 0) return -2;
  return n < length ? -3 : 0;
}

int32_t qvSocket::SetTimeouts(int32_t receiveMs, int32_t sendMs) {
  receiveTimeoutMs = receiveMs;
  sendTimeoutMs = sendMs;
  if (m_handle < 0) return 0;
  const timeval receive{receiveMs / 1000, (receiveMs % 1000) * 1000};
  const timeval send{sendMs / 1000, (sendMs % 1000) * 1000};
  if (receiveMs < 0 || sendMs < 0) return -1;
  if (setsockopt(m_handle, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) != 0) return -1;
  if (setsockopt(m_handle, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) != 0) return -1;
  return 0;
}

void qvSocket::Shutdown() {
  if (m_handle < 0) return;
  shutdown(m_handle, SHUT_RDWR);
  close(m_handle);
  m_handle = -1;
}

void qvSocket::Close() {
  Shutdown();
  if (m_broadcast >= 0) close(m_broadcast);
  m_broadcast = -1;
  received.clear();
  received.shrink_to_fit();
  m_queued.clear();
  m_queued.shrink_to_fit();
  m_queuedAt = 0;
}

int32_t qvSocket::LocalPort() const {
  sockaddr_in where{};
  socklen_t size = sizeof where;
  if (m_handle < 0 || getsockname(m_handle, reinterpret_cast<sockaddr*>(&where), &size) != 0) return 0;
  return ntohs(where.sin_port);
}

bool Network_ResolveAddress(const char* host, int32_t port, sockaddr_in* out) {
  if (host == nullptr) return false;
  *out = sockaddr_in{};
  out->sin_family = AF_INET;
  out->sin_port = htons(static_cast<uint16_t>(port));
  const char* name = std::strcmp(host, "localhost") == 0 ? "127.0.0.1" : host;
  if (inet_pton(AF_INET, name, &out->sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  out->sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

void Network_LogLastError(int error) {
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
