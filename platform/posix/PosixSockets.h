// The system's IPv4 sockets through the BSD calls. Handles are made non-blocking and close-on-exec, so
// a program the runner starts inherits none of its connections.
#pragma once

#include "platform/Sockets.h"

namespace platform {

class PosixSockets final : public ISockets {
 public:
  SocketHandle Open(SocketType type) override;
  void Close(SocketHandle handle) override;
  int32_t SetOption(SocketHandle handle, SocketOption option, int32_t value) override;
  int32_t Bind(SocketHandle handle, const SocketAddress& where) override;
  int32_t Listen(SocketHandle handle, int32_t backlog) override;
  SocketHandle Accept(SocketHandle handle, SocketAddress* peer) override;
  int32_t Connect(SocketHandle handle, const SocketAddress& to) override;
  int32_t PendingError(SocketHandle handle) override;
  int64_t Send(SocketHandle handle, const void* bytes, size_t length) override;
  int64_t Receive(SocketHandle handle, void* into, size_t capacity) override;
  int64_t SendTo(SocketHandle handle, const void* bytes, size_t length, const SocketAddress& to) override;
  int64_t ReceiveFrom(SocketHandle handle, void* into, size_t capacity, SocketAddress* from) override;
  int64_t NextDatagramSize(SocketHandle handle) override;
  int64_t Available(SocketHandle handle) override;
  bool LocalAddress(SocketHandle handle, SocketAddress* where) override;
  int32_t Wait(SocketWait* waits, size_t count, int32_t ms) override;
  bool ParseAddress(const char* text, uint32_t* ip) override;
  bool LookUp(const char* name, uint32_t* ip) override;
};

}  // namespace platform
