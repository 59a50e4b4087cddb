// A server socket polled once per step: it accepts clients up to a limit, greets them and checks their
// login answer, assembles their packets and notices disconnections. A debugger server treats its
// clients as debugger clients: their login must carry the run's token, and their requests (header
// {0xBE11C0DE, 44, total length}) go to the listener whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/Network/Network_Socket.h"

// The greeting and the login words (fixed for this system, the same in every client and server).
inline constexpr char kNetGreeting[] = "CV:Vexlor-Connect";  // sent with its NUL: 18 bytes
inline constexpr int32_t kNetGreetingSize = 18;
inline constexpr uint32_t kNetLoginWord1 = 0x43564C31;
inline constexpr uint32_t kNetLoginWord2 = 0x6E4C6F67;
inline constexpr uint32_t kNetReplyWord1 = 0x43565352;
inline constexpr uint32_t kNetReplyWord2 = 0x52706C79;
// A larger request is refused and its client dropped.
inline constexpr int32_t kDebugMaxRequest = 4 * 1024 * 1024;
// A client that leaves more reply bytes than this unread is dropped.
inline constexpr size_t kDebugMaxQueuedReply = 64u * 1024 * 1024;
// A connection that has not logged in by then is closed; at most this many wait to log in at once.
inline constexpr int64_t kNetLoginTimeoutMs = 5000;
inline constexpr int32_t kNetMaxPendingLogins = 8;

class IServerListener {
 public:
  virtual ~IServerListener() = default;
  virtual void OnDebuggerLogin(qvSocket* client) = 0;
  // One whole request, its header included.
  virtual void OnDebuggerPacket(qvSocket* client, const uint8_t* packet, int32_t length) = 0;
  virtual void OnDebuggerDisconnect(qvSocket* client) = 0;
};

// What a script server tells the socket table and the scripts.
class IScriptServerEvents {
 public:
  virtual ~IScriptServerEvents() = default;
  // The table id of a new client, or -1 when the table has no entry to spare (the client is then dropped).
  virtual int32_t Admit(qvSocket* client) = 0;
  virtual void Connected(qvSocket* client) = 0;
  // One whole message of a connected client, its header removed.
  virtual void Data(qvSocket* client, const uint8_t* bytes, size_t length) = 0;
  // The client is going (closed, refused at login, or its stream broke): its entry is to be freed,
  // with the disconnect event only when it had connected.
  virtual void Disconnected(qvSocket* client, bool wasConnected) = 0;
  // One datagram that reached a UDP server, from peer:port.
  virtual void Datagram(const char* peer, int32_t port, const uint8_t* bytes, size_t length) = 0;
};

class qvServer {
 public:
  explicit qvServer(bool raw);
  ~qvServer();
  qvServer(const qvServer&) = delete;
  qvServer& operator=(const qvServer&) = delete;

  // 0, or negative when the socket could not be made, bound or put to listen. `bindAddress` null listens
  // on every local address; port 0 takes any free port (see Port).
  int32_t Start(int32_t type, int32_t port, int32_t limit, bool debugger, const char* bindAddress);
  void SetListener(IServerListener* listener) { m_listener = listener; }
  // A script server's events; its clients get table ids from it.
  void SetScriptEvents(IScriptServerEvents* events) { m_events = events; }
  // Hands the clients over (the server is being destroyed; they live on as sockets of their own).
  std::vector<std::unique_ptr<qvSocket>> ReleaseClients();
  // Closes and destroys one client; false when it is not this server's.
  bool DestroyClient(qvSocket* client);
  bool HasClient(const qvSocket* client) const;
  int32_t Type() const { return m_type; }
  qvSocket* Socket() const { return m_socket.get(); }
  // What a debugger client's login must carry after the four login words.
  void SetLoginToken(const std::string& token) { m_token = token; }
  // One pass, waiting at most 100 microseconds; a pass already running (a request handler that ends up
  // polling) makes this one do nothing.
  void Poll();
  void Destroy();

  int32_t Port() const { return m_port; }
  // Connections, and those of them that have logged in (only these count against the limit).
  int32_t ClientCount() const { return static_cast<int32_t>(m_clients.size()); }
  int32_t LoggedInCount() const;
  bool Started() const { return m_socket != nullptr; }

 private:
  void Accept();
  // False when the client is to be dropped.
  bool ReadClient(qvSocket* client);
  bool HandleLogin(qvSocket* client);
  bool HandleRequests(qvSocket* client);
  void Drop(qvSocket* client, bool notify);
  bool DeliverScript(qvSocket* client);
  void PollUdp();

  std::unique_ptr<qvSocket> m_socket;
  std::vector<std::unique_ptr<qvSocket>> m_clients;
  IServerListener* m_listener = nullptr;
  IScriptServerEvents* m_events = nullptr;
  std::string m_token;
  int32_t m_type = kNetTcp;
  int32_t m_port = 0;
  int32_t m_limit = 118;
  bool m_raw;
  bool m_debugger = false;
  bool m_polling = false;
  size_t m_turn = 0;  // the client a pass starts with, counted on
};
