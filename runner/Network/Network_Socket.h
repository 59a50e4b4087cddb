// One network endpoint over the platform's sockets: a TCP or UDP handle, always non-blocking, with the
// bytes received so far for the packet being assembled and the bytes sent that the peer has not taken
// yet. Nothing here waits on a peer except a blocking connect and the handshake, each for its time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Sockets.h"
#include "runner/Network/Network_Packet.h"

// The packet header {magic, 12, payload length} and the debugger's request header {magic, 44, total
// length, command}, all 32-bit little-endian.
inline constexpr uint32_t kNetPacketMagic = 0xDEADC0DE;
inline constexpr uint32_t kNetPacketHeaderSize = 12;
inline constexpr uint32_t kDebugPacketMagic = 0xBE11C0DE;
inline constexpr uint32_t kDebugPacketWord = 44;
// What one step takes from a socket: bytes of a stream, datagrams of a UDP socket or server.
inline constexpr int32_t kNetMaxReadPerStep = 4 * 1024 * 1024;
inline constexpr int32_t kNetMaxDatagramsPerStep = 128;
// Messages one step delivers from every stream together: each costs a buffer, a map and an event on
// every instance, so a flood of empty packets would hold the step for seconds; the rest wait.
inline constexpr int32_t kNetMaxMessagesPerStep = 1024;

enum : int32_t { kNetTcp = 0, kNetUdp = 1 };
enum : int32_t { kSocketNew = 0, kSocketGreeted = 1, kSocketConnected = 2, kSocketClosed = 3 };

class qvSocket {
 public:
  explicit qvSocket(int32_t type);
  // An accepted connection.
  qvSocket(platform::SocketHandle handle, int32_t type);
  ~qvSocket();
  qvSocket(const qvSocket&) = delete;
  qvSocket& operator=(const qvSocket&) = delete;

  // Makes the handle: TCP without send delay and linger {off, 0}; non-blocking either way.
  bool Create();
  // Binds to `address` (dotted decimal; null for every local address) at `port` (0: any free one).
  int32_t Bind(const char* address, int32_t port);
  int32_t Listen(int32_t backlog);
  // A new non-blocking handle and the peer's address, or -1.
  platform::SocketHandle Accept(char peer[16], int32_t* peerPort);

  // A stream: the bytes go behind what waits for the peer (Queue, bounded by the network state's send
  // queue cap); the length, or -1 when the connection failed or the peer let the queue pass its bound
  // (the socket is then broken, to be dropped). A UDP socket sends one datagram on its connection.
  // Never waits.
  int32_t Send(const void* bytes, int32_t length);
  // The header {0xDEADC0DE, 12, length} and the payload as one Send; the bytes with the header.
  int32_t SendPacket(const void* bytes, int32_t length);
  // One datagram to host:port, behind the packet header when `framed`. The datagram's length (also when
  // the host did not resolve and nothing was sent), -2 when the send failed, -3 when it went out short.
  int32_t SendUdp(const char* host, int32_t port, const void* bytes, int32_t length, bool framed);

  // Sends what the peer takes now and queues the rest, never waiting. False when there is no
  // connection, and (the socket then marked broken, to be dropped) when the send failed or more than
  // `limit` bytes would wait: a peer that does not read must never hold the sender up, nor get a
  // stream with a hole in it.
  bool Queue(const void* bytes, int32_t length, size_t limit);
  // Sends what waits, as far as the peer takes it now; false (marked broken) when the send failed.
  bool FlushQueued();
  bool HasQueued() const { return m_queuedAt < m_queued.size(); }
  bool Broken() const { return m_broken; }

  // Bytes waiting on the handle (0 when none or on error).
  int32_t Available() const;
  // Reads at most `capacity` bytes: the count, 0 when the peer closed, -1 when nothing waits, -2 on error.
  int32_t Receive(void* into, int32_t capacity);

  // A TCP connection to host:port (made here): 0, or negative when the name does not resolve (-2),
  // the connect fails at once (-3) or does not finish within `timeoutMs` (-4, "Socket timeout
  // connecting"). Non-blocking, 0 at once: CheckConnect tells the outcome later.
  int32_t Connect(const char* host, int32_t port, int32_t timeoutMs, bool nonBlocking);
  // While a non-blocking connect runs: 1 when it succeeded, -1 when it failed or timed out (the handle
  // closed), 0 while it goes on; 0 when none runs.
  int32_t CheckConnect(int32_t timeoutMs);
  bool Connecting() const { return m_connecting; }
  // What waits, up to `limit` bytes, appended: the bytes read, 0 when the peer closed, -1 when
  // nothing waits.
  int32_t ReadBurst(std::vector<uint8_t>* into, int32_t limit = kNetMaxReadPerStep);
  // One whole datagram (the buffer sized to it) and its sender; false when none waits.
  bool ReceiveDatagram(std::vector<uint8_t>* into, char peer[16], int32_t* peerPort);
  // One datagram to the broadcast address at `port`, from a second socket allowed to broadcast: 0,
  // -1 (no such socket), -2 (send failed) or -3 (short).
  int32_t SendBroadcast(int32_t port, const void* bytes, int32_t length);
  // Receive and send time-outs in milliseconds, applied to the handle: 0, or -1 when applying failed.
  int32_t SetTimeouts(int32_t receiveMs, int32_t sendMs);
  // Makes the handle without options (a UDP socket of the scripts gets its handle at once).
  bool CreateRaw();

  void Shutdown();
  void Close();
  // The port the handle is bound to (0 when none).
  int32_t LocalPort() const;
  platform::SocketHandle Handle() const { return m_handle; }

  int32_t type;
  int32_t state = kSocketNew;
  bool debuggerClient = false;
  char peerAddress[16] = {};
  int32_t peerPort = 0;
  int32_t id = -1;
  int32_t sendTimeoutMs = 120;  // kept for the scripts; sends never wait
  // Bytes of the message being assembled.
  std::vector<uint8_t> received;
  // When the connection was accepted, in milliseconds of the steady clock (for the login deadline).
  int64_t acceptedAtMs = 0;
  // The messages of a script connection.
  NetPacketAssembler assembler;
  int32_t receiveTimeoutMs = 120;

 private:
  platform::SocketHandle m_handle = -1;
  std::vector<uint8_t> m_queued;
  size_t m_queuedAt = 0;  // bytes of m_queued already sent
  bool m_broken = false;
  platform::SocketHandle m_broadcast = -1;
  bool m_connecting = false;
  int64_t m_connectStartMs = 0;
};

// "localhost" is 127.0.0.1; a dotted address is used as it is; other names take their first IPv4
// address. False when the name does not resolve.
bool Network_ResolveAddress(const char* host, int32_t port, platform::SocketAddress* out);
// The address in dotted decimal (at most 15 characters and the NUL).
void Network_FormatAddress(uint32_t ip, char text[16]);
// Logs the line of the error table for an error number of <cerrno>, negated or not (nothing for codes
// outside it).
void Network_LogLastError(int error);
// The "-networkdebug" dump: 16 bytes a line, hex then characters.
void Network_HexDump(const void* bytes, int32_t length);
