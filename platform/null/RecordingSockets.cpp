#include "platform/null/RecordingSockets.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

RecordingSockets::RecordingSockets() : m_previous(Sockets_Set(this)) {}

RecordingSockets::~RecordingSockets() { Sockets_Set(m_previous); }

RecordingSockets::Handle* RecordingSockets::At(SocketHandle handle) {
  return handle >= 0 && static_cast<size_t>(handle) < handles.size() ? &handles[handle] : nullptr;
}

SocketHandle RecordingSockets::Open(SocketType type) {
  handles.push_back({});
  handles.back().type = type;
  return static_cast<SocketHandle>(handles.size() - 1);
}

void RecordingSockets::Close(SocketHandle handle) {
  if (Handle* h = At(handle)) h->open = false;
}

int32_t RecordingSockets::Bind(SocketHandle handle, const SocketAddress& where) {
  Handle* h = At(handle);
  if (h == nullptr) return -EBADF;
  h->bound = where;
  if (h->bound.port == 0) h->bound.port = static_cast<uint16_t>(40000 + handle);
  return 0;
}

SocketHandle RecordingSockets::Accept(SocketHandle, SocketAddress*) { return -EAGAIN; }

int32_t RecordingSockets::Connect(SocketHandle handle, const SocketAddress& to) {
  Handle* h = At(handle);
  if (h == nullptr) return -EBADF;
  h->peer = to;
  return 0;
}

int64_t RecordingSockets::Send(SocketHandle handle, const void* bytes, size_t length) {
  Handle* h = At(handle);
  if (h == nullptr || !h->open) return -EBADF;
  const size_t n = std::min(length, h->room);
  if (n == 0 && length > 0) return -EAGAIN;
  if (h->room != SIZE_MAX) h->room -= n;
  h->sent.append(static_cast<const char*>(bytes), n);
  return static_cast<int64_t>(n);
}

int64_t RecordingSockets::Receive(SocketHandle handle, void* into, size_t capacity) {
  Handle* h = At(handle);
  if (h == nullptr || !h->open) return -EBADF;
  if (h->endless) {
    std::memset(into, 'e', capacity);
    return static_cast<int64_t>(capacity);
  }
  if (h->arriving.empty()) return -EAGAIN;
  std::string& front = h->arriving.front();
  const size_t n = std::min(capacity, front.size());
  std::memcpy(into, front.data(), n);
  front.erase(0, n);
  if (front.empty()) h->arriving.pop_front();
  return static_cast<int64_t>(n);
}

int64_t RecordingSockets::SendTo(SocketHandle handle, const void* bytes, size_t length, const SocketAddress&) {
  Handle* h = At(handle);
  if (h == nullptr || !h->open) return -EBADF;
  h->sent.append(static_cast<const char*>(bytes), length);
  return static_cast<int64_t>(length);
}

int64_t RecordingSockets::ReceiveFrom(SocketHandle handle, void* into, size_t capacity, SocketAddress* from) {
  const int64_t size = NextDatagramSize(handle);
  if (size < 0) return size;
  Handle* h = At(handle);
  if (from != nullptr) *from = {0x7F000001, 9};
  if (h->endless) {
    if (capacity > 0) static_cast<char*>(into)[0] = 'e';
    return 1;
  }
  std::memcpy(into, h->arriving.front().data(), std::min(capacity, h->arriving.front().size()));
  h->arriving.pop_front();
  return size;
}

int64_t RecordingSockets::NextDatagramSize(SocketHandle handle) {
  Handle* h = At(handle);
  if (h == nullptr || !h->open) return -EBADF;
  if (h->endless) return 1;
  return h->arriving.empty() ? -EAGAIN : static_cast<int64_t>(h->arriving.front().size());
}

int64_t RecordingSockets::Available(SocketHandle handle) {
  Handle* h = At(handle);
  if (h == nullptr || !h->open || h->arriving.empty()) return h != nullptr && h->endless ? 65536 : 0;
  return static_cast<int64_t>(h->arriving.front().size());
}

bool RecordingSockets::LocalAddress(SocketHandle handle, SocketAddress* where) {
  Handle* h = At(handle);
  if (h == nullptr || !h->open) return false;
  *where = h->bound;
  return true;
}

int32_t RecordingSockets::Wait(SocketWait* waits, size_t count, int32_t) {
  int32_t ready = 0;
  for (size_t i = 0; i < count; ++i) {
    Handle* h = At(waits[i].handle);
    SocketWait& w = waits[i];
    w.readable = w.read && h != nullptr && (h->endless || !h->arriving.empty());
    w.writable = w.write && h != nullptr && h->room > 0;
    w.failed = h == nullptr || !h->open;
    ready += w.readable || w.writable || w.failed ? 1 : 0;
  }
  return ready;
}

bool RecordingSockets::ParseAddress(const char* text, uint32_t* ip) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  char end = 0;
  if (text == nullptr || std::sscanf(text, "%u.%u.%u.%u%c", &a, &b, &c, &d, &end) != 4) return false;
  if (a > 255 || b > 255 || c > 255 || d > 255) return false;
  *ip = a << 24 | b << 16 | c << 8 | d;
  return true;
}

}  // namespace platform
