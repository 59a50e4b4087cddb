#include "platform/posix/PosixSockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

sockaddr_in ToSystem(const SocketAddress& a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_port = htons(a.port);
  s.sin_addr.s_addr = htonl(a.ip);
  return s;
}

SocketAddress FromSystem(const sockaddr_in& s) { return {ntohl(s.sin_addr.s_addr), ntohs(s.sin_port)}; }

// A call's result: the count, or the negated error of a failure. EWOULDBLOCK is EAGAIN's other name.
int64_t Result(ssize_t n) {
  if (n >= 0) return n;
  return errno == EWOULDBLOCK ? -EAGAIN : -errno;
}

int32_t Status(int r) { return r == 0 ? 0 : -errno; }

}  // namespace

SocketHandle PosixSockets::Open(SocketType type) {
  const int kind = type == SocketType::Datagram ? SOCK_DGRAM : SOCK_STREAM;
  const int handle = socket(AF_INET, kind | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  return handle >= 0 ? handle : -errno;
}

void PosixSockets::Close(SocketHandle handle) {
  if (handle < 0) return;
  shutdown(handle, SHUT_RDWR);
  close(handle);
}

int32_t PosixSockets::SetOption(SocketHandle handle, SocketOption option, int32_t value) {
  const int flag = value != 0 ? 1 : 0;
  switch (option) {
    case SocketOption::NoDelay: return Status(setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &flag, sizeof flag));
    case SocketOption::ReuseAddress: return Status(setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &flag, sizeof flag));
    case SocketOption::Broadcast: return Status(setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &flag, sizeof flag));
    case SocketOption::LingerOff: {
      const linger off{0, 0};
      return Status(setsockopt(handle, SOL_SOCKET, SO_LINGER, &off, sizeof off));
    }
    case SocketOption::ReceiveTimeoutMs:
    case SocketOption::SendTimeoutMs: {
      if (value < 0) return -EINVAL;
      const timeval limit{value / 1000, (value % 1000) * 1000};
      const int name = option == SocketOption::ReceiveTimeoutMs ? SO_RCVTIMEO : SO_SNDTIMEO;
      return Status(setsockopt(handle, SOL_SOCKET, name, &limit, sizeof limit));
    }
  }
  return -EINVAL;
}

int32_t PosixSockets::Bind(SocketHandle handle, const SocketAddress& where) {
  const sockaddr_in s = ToSystem(where);
  return Status(bind(handle, reinterpret_cast<const sockaddr*>(&s), sizeof s));
}

int32_t PosixSockets::Listen(SocketHandle handle, int32_t backlog) { return Status(listen(handle, backlog)); }

SocketHandle PosixSockets::Accept(SocketHandle handle, SocketAddress* peer) {
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const int accepted = accept4(handle, reinterpret_cast<sockaddr*>(&from), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (accepted < 0) return static_cast<SocketHandle>(Result(-1));
  if (peer != nullptr) *peer = FromSystem(from);
  return accepted;
}

int32_t PosixSockets::Connect(SocketHandle handle, const SocketAddress& to) {
  const sockaddr_in s = ToSystem(to);
  return Status(connect(handle, reinterpret_cast<const sockaddr*>(&s), sizeof s));
}

int32_t PosixSockets::PendingError(SocketHandle handle) {
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return -errno;
  return -error;
}

int64_t PosixSockets::Send(SocketHandle handle, const void* bytes, size_t length) {
  for (;;) {
    const ssize_t n = send(handle, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0 || errno != EINTR) return Result(n);
  }
}

int64_t PosixSockets::Receive(SocketHandle handle, void* into, size_t capacity) {
  for (;;) {
    const ssize_t n = recv(handle, into, capacity, MSG_DONTWAIT);
    if (n >= 0 || errno != EINTR) return Result(n);
  }
}

int64_t PosixSockets::SendTo(SocketHandle handle, const void* bytes, size_t length, const SocketAddress& to) {
  const sockaddr_in s = ToSystem(to);
  return Result(
      sendto(handle, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&s), sizeof s));
}

int64_t PosixSockets::ReceiveFrom(SocketHandle handle, void* into, size_t capacity, SocketAddress* from) {
  sockaddr_in s{};
  socklen_t size = sizeof s;
  const ssize_t n = recvfrom(handle, into, capacity, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&s), &size);
  if (n >= 0 && from != nullptr) *from = FromSystem(s);
  return Result(n);
}

int64_t PosixSockets::NextDatagramSize(SocketHandle handle) {
  uint8_t probe = 0;
  return Result(recv(handle, &probe, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT));
}

int64_t PosixSockets::Available(SocketHandle handle) {
  int waiting = 0;
  return handle >= 0 && ioctl(handle, FIONREAD, &waiting) == 0 ? waiting : 0;
}

bool PosixSockets::LocalAddress(SocketHandle handle, SocketAddress* where) {
  sockaddr_in s{};
  socklen_t size = sizeof s;
  if (handle < 0 || getsockname(handle, reinterpret_cast<sockaddr*>(&s), &size) != 0) return false;
  *where = FromSystem(s);
  return true;
}

int32_t PosixSockets::Wait(SocketWait* waits, size_t count, int32_t ms) {
  std::vector<pollfd> handles(count);
  for (size_t i = 0; i < count; ++i) {
    handles[i] = {waits[i].handle, static_cast<short>((waits[i].read ? POLLIN : 0) | (waits[i].write ? POLLOUT : 0)),
                  0};
  }
  const int ready = poll(handles.data(), handles.size(), ms < 0 ? 0 : ms);
  if (ready < 0) return -errno;
  for (size_t i = 0; i < count; ++i) {
    waits[i].readable = (handles[i].revents & POLLIN) != 0;
    waits[i].writable = (handles[i].revents & POLLOUT) != 0;
    waits[i].failed = (handles[i].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }
  return ready;
}

bool PosixSockets::ParseAddress(const char* text, uint32_t* ip) {
  in_addr a{};
  if (text == nullptr || inet_pton(AF_INET, text, &a) != 1) return false;
  *ip = ntohl(a.s_addr);
  return true;
}

bool PosixSockets::LookUp(const char* name, uint32_t* ip) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (name == nullptr || getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  *ip = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

namespace {
PosixSockets g_systemSockets;
ISockets* g_sockets = &g_systemSockets;
}  // namespace

ISockets& Sockets() { return *g_sockets; }

ISockets* Sockets_Set(ISockets* sockets) {
  ISockets* previous = g_sockets;
  g_sockets = sockets != nullptr ? sockets : &g_systemSockets;
  return previous;
}

}  // namespace platform
