// Sockets for tests, installed for the object's lifetime: nothing reaches a network. Each handle keeps
// what was sent on it and hands out what a test put in its way, or an endless supply; a handle's peer
// may take only so many more bytes (0: a peer that stopped reading). Connections are made at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Sockets.h"

namespace platform {

class RecordingSockets final : public ISockets {
 public:
  struct Handle {
    SocketType type = SocketType::Stream;
    bool open = true;
    SocketAddress bound;
    SocketAddress peer;
    std::string sent;                  // every byte a send took, datagrams one after another
    std::deque<std::string> arriving;  // stream pieces or datagrams, in order
    bool endless = false;              // reads never run dry: 'e' bytes, or one-byte datagrams
    size_t room = SIZE_MAX;            // bytes the peer still takes (SIZE_MAX: no end)
  };

  RecordingSockets();
  ~RecordingSockets() override;
  RecordingSockets(const RecordingSockets&) = delete;
  RecordingSockets& operator=(const RecordingSockets&) = delete;

  SocketHandle Open(SocketType type) override;
  void Close(SocketHandle handle) override;
  int32_t SetOption(SocketHandle, SocketOption, int32_t) override { return 0; }
  int32_t Bind(SocketHandle handle, const SocketAddress& where) override;
  int32_t Listen(SocketHandle, int32_t) override { return 0; }
  SocketHandle Accept(SocketHandle handle, SocketAddress* peer) override;  // nobody ever calls
  int32_t Connect(SocketHandle handle, const SocketAddress& to) override;
  int32_t PendingError(SocketHandle) override { return 0; }
  int64_t Send(SocketHandle handle, const void* bytes, size_t length) override;
  int64_t Receive(SocketHandle handle, void* into, size_t capacity) override;
  int64_t SendTo(SocketHandle handle, const void* bytes, size_t length, const SocketAddress& to) override;
  int64_t ReceiveFrom(SocketHandle handle, void* into, size_t capacity, SocketAddress* from) override;
  int64_t NextDatagramSize(SocketHandle handle) override;
  int64_t Available(SocketHandle handle) override;
  bool LocalAddress(SocketHandle handle, SocketAddress* where) override;
  int32_t Wait(SocketWait* waits, size_t count, int32_t ms) override;
  bool ParseAddress(const char* text, uint32_t* ip) override;
  bool LookUp(const char*, uint32_t*) override { return false; }

  // The handle's record (null for a number never handed out).
  Handle* At(SocketHandle handle);
  std::vector<Handle> handles;  // by handle number

 private:
  ISockets* m_previous;
};

}  // namespace platform
