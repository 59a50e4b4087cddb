// IPv4 sockets: TCP streams and UDP datagrams. The runner reaches the network only through this, so
// tests can swap in a backend that records what is sent and scripts what arrives. Every handle is
// non-blocking; only Wait waits, and never longer than it is told. Failures come back as negated
// error numbers of <cerrno> (-EAGAIN: nothing can move now), whatever the system's own codes are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using SocketHandle = int32_t;  // -1: none

enum class SocketType { Stream, Datagram };

enum class SocketOption {
  NoDelay,           // a stream sends small writes at once
  LingerOff,         // closing never waits for unsent bytes
  ReuseAddress,      // a port just given up can be bound again
  Broadcast,         // datagrams may go to a broadcast address
  ReceiveTimeoutMs,  // kept for a blocking use of the handle; nothing here blocks
  SendTimeoutMs,
};

struct SocketAddress {
  uint32_t ip = 0;  // host order: 127.0.0.1 is 0x7F000001
  uint16_t port = 0;
};

// One handle Wait looks at: what to wait for, and what it found.
struct SocketWait {
  SocketHandle handle = -1;
  bool read = false;
  bool write = false;
  bool readable = false;
  bool writable = false;
  bool failed = false;  // an error or a hang-up: a read will tell which
};

class ISockets {
 public:
  virtual ~ISockets() = default;

  // A new non-blocking handle, or a negated error.
  virtual SocketHandle Open(SocketType type) = 0;
  // Shuts the connection down both ways and lets the handle go.
  virtual void Close(SocketHandle handle) = 0;
  // 0, or a negated error. Time-outs take milliseconds; the flags take 0 or 1.
  virtual int32_t SetOption(SocketHandle handle, SocketOption option, int32_t value) = 0;
  virtual int32_t Bind(SocketHandle handle, const SocketAddress& where) = 0;
  virtual int32_t Listen(SocketHandle handle, int32_t backlog) = 0;
  // A new non-blocking handle for the next waiting connection, and its peer; a negated error
  // (-EAGAIN when none waits).
  virtual SocketHandle Accept(SocketHandle handle, SocketAddress* peer) = 0;
  // Starts a connection: 0 when made at once, -EINPROGRESS while it goes on (Wait for writing, then
  // PendingError tells), or another negated error.
  virtual int32_t Connect(SocketHandle handle, const SocketAddress& to) = 0;
  // The error a connection ended or failed with, negated; 0 when none.
  virtual int32_t PendingError(SocketHandle handle) = 0;

  // The bytes moved (0 from Receive: the peer closed), or a negated error. Sending never raises a
  // signal when the peer has gone.
  virtual int64_t Send(SocketHandle handle, const void* bytes, size_t length) = 0;
  virtual int64_t Receive(SocketHandle handle, void* into, size_t capacity) = 0;
  virtual int64_t SendTo(SocketHandle handle, const void* bytes, size_t length, const SocketAddress& to) = 0;
  // One datagram (cut to `capacity`) and its sender; the datagram's whole length.
  virtual int64_t ReceiveFrom(SocketHandle handle, void* into, size_t capacity, SocketAddress* from) = 0;
  // The whole length of the next datagram, without taking it; a negated error (-EAGAIN: none waits).
  virtual int64_t NextDatagramSize(SocketHandle handle) = 0;
  // Bytes waiting to be read (0 when none, or on an error).
  virtual int64_t Available(SocketHandle handle) = 0;
  // The address and port the handle is bound to; false when it has none.
  virtual bool LocalAddress(SocketHandle handle, SocketAddress* where) = 0;

  // Waits at most `ms` milliseconds (0: only a look) until one of the handles is ready as asked; the
  // number ready, 0 when the time ran out, or a negated error.
  virtual int32_t Wait(SocketWait* waits, size_t count, int32_t ms) = 0;

  // A dotted-decimal address ("a.b.c.d", each 0 to 255); false for anything else.
  virtual bool ParseAddress(const char* text, uint32_t* ip) = 0;
  // The first IPv4 address a host name has; false when it has none.
  virtual bool LookUp(const char* name, uint32_t* ip) = 0;
};

// The sockets in force: the system's until something installs others.
ISockets& Sockets();
// Installs a backend and returns the previous one; null restores the system's.
ISockets* Sockets_Set(ISockets* sockets);

}  // namespace platform
