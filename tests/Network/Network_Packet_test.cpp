#include "runner/Network/Network_Packet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Packet(const std::string& payload, uint32_t declared) {
  std::string p(12, '\0');
  const uint32_t words[3] = {0xDEADC0DE, 12, declared};
  for (int w = 0; w < 3; ++w) {
    for (int b = 0; b < 4; ++b) p[w * 4 + b] = static_cast<char>(words[w] >> (8 * b));
  }
  return p + payload;
}
std::string Packet(const std::string& payload) { return Packet(payload, static_cast<uint32_t>(payload.size())); }

// A message of the debugger's form: {0xBE11C0DE, 44, total length}, the rest of its 44-byte header, then
// its body.
std::string DebuggerMessage(const std::string& body) {
  std::string m(44, 'h');
  const uint32_t words[3] = {0xBE11C0DE, 44, static_cast<uint32_t>(44 + body.size())};
  for (int w = 0; w < 3; ++w) {
    for (int b = 0; b < 4; ++b) m[w * 4 + b] = static_cast<char>(words[w] >> (8 * b));
  }
  return m + body;
}

// Feeds the bursts and answers the messages delivered, or "refused" after a refusal.
std::vector<std::string> Feed(bool framed, const std::vector<std::string>& bursts, int64_t cap = 1 << 20) {
  NetPacketAssembler a;
  a.SetFramed(framed);
  a.SetCap(cap);
  std::vector<std::string> out;
  for (const std::string& burst : bursts) {
    const bool ok = a.Feed(reinterpret_cast<const uint8_t*>(burst.data()), burst.size(),
                           [&](const uint8_t* b, size_t n) { out.emplace_back(reinterpret_cast<const char*>(b), n); });
    if (!ok) out.push_back("refused");
  }
  return out;
}

TEST(NetPacketAssembler, FramedPacketSplitAtEveryOffsetArrivesOnce) {
  const std::string whole = Packet("hello-world");
  for (size_t k = 1; k < whole.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Feed(true, {whole.substr(0, k), whole.substr(k)}), std::vector<std::string>{"hello-world"});
  }
}

TEST(NetPacketAssembler, StreamsAssembleAsTheirKindSays) {
  const struct {
    const char* what;
    bool framed;
    std::vector<std::string> bursts;
    std::vector<std::string> messages;
  } cases[] = {
      {"two packets in one burst", true, {Packet("ab") + Packet("cde")}, {"ab", "cde"}},
      {"a packet and the start of the next",
       true,
       {Packet("ab") + Packet("cd").substr(0, 5), Packet("cd").substr(5)},
       {"ab", "cd"}},
      {"an empty payload", true, {Packet("")}, {""}},
      {"raw bytes: one message a burst", false, {"abc", "defg"}, {"abc", "defg"}},
      {"raw burst starting with a header is framed", false, {Packet("xy") + "tail"}, {"xy", "tail"}},
      {"raw: a short burst is data, not half a header",
       false,
       {Packet("xy").substr(0, 5)},
       {Packet("xy").substr(0, 5)}},
      {"framed: a header's start waits for its rest", true, {Packet("xy").substr(0, 5)}, {}},
      {"raw: a debugger message over two bursts arrives once, with its header",
       false,
       {DebuggerMessage("xyz").substr(0, 20), DebuggerMessage("xyz").substr(20)},
       {DebuggerMessage("xyz")}},
      {"framed: a debugger message and a packet in one burst",
       true,
       {DebuggerMessage("q") + Packet("ab")},
       {DebuggerMessage("q"), "ab"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Feed(c.framed, c.bursts), c.messages);
  }
}

TEST(NetPacketAssembler, HeaderOverTheCapIsRefused) {
  EXPECT_EQ(Feed(true, {Packet("abc", 0xFFFFFFF0u)}), std::vector<std::string>{"refused"});
  EXPECT_EQ(Feed(true, {Packet("abc", 100)}, 64), std::vector<std::string>{"refused"});
  EXPECT_EQ(Feed(true, {Packet(std::string(52, 'z'))}, 64), std::vector<std::string>{std::string(52, 'z')});
}

TEST(NetPacketAssembler, DatagramMessageNeverReachesPastWhatArrived) {
  const struct {
    std::string datagram;
    std::string message;
  } cases[] = {
      {Packet("abcde", 100), "abcde"},
      {Packet("abcde", 2), "ab"},
      {"plain", "plain"},
      {Packet("", 0), ""},
  };
  for (const auto& c : cases) {
    const uint8_t* m = nullptr;
    size_t n = 0;
    Network_DatagramMessage(reinterpret_cast<const uint8_t*>(c.datagram.data()), c.datagram.size(), &m, &n);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m), n), c.message);
  }
}

}  // namespace
