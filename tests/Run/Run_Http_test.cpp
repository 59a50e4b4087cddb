#include "runner/Run/Run_Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_Testing.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/GameLink/GameLink_Calls.h"
#include "runner/Network/Network_State.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Each map made, its pairs in order (numbers as integers), and the maps destroyed.
struct RecordingMaps : IAsyncMaps {
  int32_t nextId = 500;
  std::map<int32_t, Pairs> made;
  std::vector<int32_t> order;  // maps in the order they were made
  std::vector<int32_t> destroyed;
  int32_t Create() override {
    made[nextId];
    order.push_back(nextId);
    return nextId++;
  }
  void AddReal(int32_t m, const char* key, double v) override {
    made[m].emplace_back(key, std::to_string(static_cast<int64_t>(v)));
  }
  void AddText(int32_t m, const char* key, const char* v) override { made[m].emplace_back(key, v); }
  void Destroy(int32_t m) override { destroyed.push_back(m); }
};

std::string Get(const Pairs& pairs, const std::string& key) {
  for (const auto& [k, v] : pairs) {
    if (k == key) return v;
  }
  return "<absent>";
}

std::vector<std::string> Keys(const Pairs& pairs) {
  std::vector<std::string> keys;
  for (const auto& p : pairs) keys.push_back(p.first);
  return keys;
}

class HttpTest : public test::MemoryFileFixture {
 protected:
  static void SetUpTestSuite() { server = new test::PeerProcess({test::kPeerDir + "http_replies.py"}); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  HttpTest() { RunAsync_SetMaps(&maps); }
  ~HttpTest() override {
    RunAsync_FreeAll();
    RunAsync_SetMaps(nullptr);
    Buffer_ResetState();
    DS_ResetState();
    Network_ResetState();
  }

  static std::string Url(const std::string& path) { return "http://127.0.0.1:" + server->First() + path; }
  // The bytes of body the server says a hostile reply at `path` handed over before the client hung up;
  // -1 when it said nothing within 20 s.
  static int64_t Taken(const std::string& path) {
    for (std::string line; !(line = server->ReadLine(20000)).empty();) {
      if (line.rfind(path + " ", 0) == 0) return std::stoll(line.substr(path.size() + 1));
    }
    return -1;
  }

  // The final result map of a request (the one with "http_status"), pumping steps until it comes.
  const Pairs* Final(int32_t id) {
    const Pairs* found = nullptr;
    test::WaitFor([&] {
      for (const auto& [map, pairs] : maps.made) {
        if (Get(pairs, "id") == std::to_string(id) && Get(pairs, "http_status") != "<absent>") found = &pairs;
      }
      if (found == nullptr) Async_ProcessAll();
      return found != nullptr;
    });
    return found;
  }
  std::vector<const Pairs*> Progress(int32_t id) const {
    std::vector<const Pairs*> found;
    for (int32_t map : maps.order) {
      const Pairs& pairs = maps.made.at(map);
      if (Get(pairs, "id") == std::to_string(id) && Get(pairs, "status") == "1") found.push_back(&pairs);
    }
    return found;
  }

  static test::PeerProcess* server;
  RecordingMaps maps;
};

test::PeerProcess* HttpTest::server = nullptr;

TEST_F(HttpTest, RepliesFromTheServerArriveAsStringResults) {
  ASSERT_GT(server->Port(), 0);
  struct Case {
    const char* path;
    const char* post;  // null: a GET
    const char* result;
    const char* httpStatus;
    const char* status;
  } cases[] = {
      {"/echo", nullptr, "GET|/echo|Corvalen HTTP||0|", "200", "0"},
      {"/echo?q=1", "a=1&b=2", "POST|/echo?q=1|Corvalen HTTP|application/x-www-form-urlencoded|7|", "200", "0"},
      {"/status/204", nullptr, "", "204", "-1"},  // nothing received is a failure for the scripts
      {"/status/404", nullptr, "nope", "404", "0"},
      {"/status/500", "x", "nope", "500", "0"},
      {"/chunked", nullptr, "alpha-beta-gamma", "200", "0"},
      {"/close", nullptr, "until the end", "200", "0"},
      {"/redirect", nullptr, "GET|/echo/after|Corvalen HTTP||0|", "200", "0"},
      // A redirect may lead only to http or https.
      {"/redirect-file", nullptr, "", "302", "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int32_t id =
        c.post != nullptr ? RunHttp_PostString(Url(c.path).c_str(), c.post) : RunHttp_Get(Url(c.path).c_str());
    ASSERT_GE(id, 0);
    const Pairs* result = Final(id);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Keys(*result),
              (std::vector<std::string>{"id", "url", "result", "http_status", "response_headers", "status"}));
    EXPECT_EQ(Get(*result, "url"), Url(c.path));
    EXPECT_EQ(Get(*result, "result"), c.result);
    EXPECT_EQ(Get(*result, "http_status"), c.httpStatus);
    EXPECT_EQ(Get(*result, "status"), c.status);
  }
  EXPECT_EQ(RunAsync_PendingHead(), nullptr);
}

TEST_F(HttpTest, LargeBodiesTravelWhole) {
  std::string body(300 * 1024, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  const int32_t post = RunHttp_PostString(Url("/body").c_str(), body.c_str());
  const int32_t big = RunHttp_Get(Url("/big").c_str());
  const Pairs* echoed = Final(post);
  ASSERT_NE(echoed, nullptr);
  EXPECT_EQ(Get(*echoed, "result"), body);

  // 500,000 bytes of 1..251 (no zero byte, so the text result holds them all).
  const Pairs* got = Final(big);
  ASSERT_NE(got, nullptr);
  const std::string text = Get(*got, "result");
  ASSERT_EQ(text.size(), 500000u);
  for (size_t i : {size_t{0}, size_t{1}, size_t{250}, size_t{499999}}) {
    EXPECT_EQ(static_cast<uint8_t>(text[i]), (i * 7) % 251 + 1) << i;
  }
}

TEST_F(HttpTest, HeaderMapKeepsTheFirstOfTwoAndLivesOnlyForTheEvent) {
  const int32_t id = RunHttp_Get(Url("/dup").c_str());
  const Pairs* result = Final(id);
  ASSERT_NE(result, nullptr);
  const int32_t headers = std::stoi(Get(*result, "response_headers"));
  ASSERT_GE(headers, 0);
  const Pairs& h = maps.made.at(headers);
  EXPECT_EQ(Get(h, "X-Dup"), "first");
  EXPECT_EQ(Get(h, "x-dup"), "lower");  // names keep their case
  EXPECT_EQ(Get(h, "Content-Length"), "3");
  EXPECT_EQ(Get(h, "HTTP/1.1 200 OK"), "<absent>");
  EXPECT_NE(std::find(maps.destroyed.begin(), maps.destroyed.end(), headers), maps.destroyed.end());
}

TEST_F(HttpTest, ProgressEventsGrowWhileTheBodyTrickles) {
  const int32_t id = RunHttp_Get(Url("/trickle").c_str());
  // The server sends each further part of the body once told: every part is seen on its own.
  for (int part = 1; part < 5; ++part) {
    ASSERT_TRUE(test::WaitFor([&] {
      Async_ProcessAll();
      const auto progress = Progress(id);
      return !progress.empty() && Get(*progress.back(), "sizeDownloaded") == std::to_string(1000 * part);
    })) << part;
    server->WriteLine("more");
  }
  const Pairs* result = Final(id);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Get(*result, "result"), std::string(5000, 't'));
  const auto progress = Progress(id);
  ASSERT_GE(progress.size(), 2u);
  int64_t last = -1;
  bool grew = false;
  for (const Pairs* p : progress) {
    EXPECT_EQ(Keys(*p), (std::vector<std::string>{"id", "status", "url", "contentLength", "sizeDownloaded"}));
    EXPECT_EQ(Get(*p, "contentLength"), "5000");
    const int64_t size = std::stoll(Get(*p, "sizeDownloaded"));
    EXPECT_GE(size, last);
    grew = grew || (last >= 0 && size > last);
    last = size;
  }
  EXPECT_TRUE(grew);
}

TEST_F(HttpTest, NinthRequestWaitsForAWorkerAndKeepsItsMethod) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(RunHttp_Get(Url("/slow").c_str()));
  const int32_t map = DsMap_Create();
  DsMap_Get(map)->AddPair("X-Token", 0, "t0ken");
  SValue body{};
  CodeValue_SetString(&body, "abc");
  ids.push_back(RunHttp_Request(Url("/echo").c_str(), "PUT", map, body));
  Value_Free(&body);
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[0] + static_cast<int32_t>(i));
  EXPECT_EQ(Run_State().http.workers.size(), 8u);
  EXPECT_EQ(RunAsync_PendingHead()->id, ids[8]);
  EXPECT_EQ(RunAsync_PendingHead()->state, kHttpWaiting);

  const Pairs* waited = Final(ids[8]);
  ASSERT_NE(waited, nullptr);
  EXPECT_EQ(Get(*waited, "result"), "PUT|/echo|Corvalen HTTP||3|t0ken");
  for (int i = 0; i < 8; ++i) EXPECT_NE(Final(ids[i]), nullptr);
}

TEST_F(HttpTest, OfRequestsFinishedInOneStepTheNewestIsDeliveredFirst) {
  const int32_t first = RunHttp_Get(Url("/echo/1").c_str());
  const int32_t second = RunHttp_Get(Url("/echo/2").c_str());
  ASSERT_TRUE(test::WaitFor([] {
    return std::all_of(Run_State().http.workers.begin(), Run_State().http.workers.end(),
                       [](auto* r) { return r->transfer->done.load(); });
  }));
  Async_ProcessAll();
  std::vector<std::string> delivered;
  for (int32_t m : maps.order) {
    if (Get(maps.made[m], "http_status") != "<absent>") delivered.push_back(Get(maps.made[m], "id"));
  }
  EXPECT_EQ(delivered, (std::vector<std::string>{std::to_string(second), std::to_string(first)}));
}

TEST_F(HttpTest, RefusedRequestsStartNothing) {
  const int32_t next = RunAsync_NextRequestId();
  const int32_t crlf = DsMap_Create();
  DsMap_Get(crlf)->AddPair("X-A", 0, "1\r\nX-Injected: 2");
  const int32_t emptyName = DsMap_Create();
  DsMap_Get(emptyName)->AddPair("", 0, "v");
  SValue text{};
  CodeValue_SetString(&text, "b");
  EXPECT_EQ(RunHttp_Get("HTTP://127.0.0.1/"), -1);  // the scheme is compared with case
  EXPECT_EQ(RunHttp_Get("ftp://127.0.0.1/"), -1);
  EXPECT_EQ(RunHttp_Get("file:///etc/hostname"), -1);
  EXPECT_EQ(RunHttp_PostString("htt://x", "b"), -1);
  EXPECT_EQ(RunHttp_Request(Url("/echo").c_str(), "GET", crlf, text), -1);
  EXPECT_EQ(RunHttp_Request(Url("/echo").c_str(), "GET", emptyName, text), -1);
  EXPECT_EQ(RunHttp_Request(Url("/echo").c_str(), "GET /x HTTP/1.1\r\nA:", -1, text), -1);
  Value_Free(&text);
  EXPECT_EQ(RunAsync_NextRequestId(), next);
  EXPECT_EQ(RunAsync_PendingHead(), nullptr);
}

// No response came, so the status stays the 200 a request is made with.
TEST_F(HttpTest, RefusedConnectionFailsKeepingStatus200AndNoUrlInTheLog) {
  // A port that was just free: nothing listens there.
  test::PeerProcess closed({"-c",
                            "import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); "
                            "print(s.getsockname()[1], flush=True)"});
  const std::string url = "http://127.0.0.1:" + closed.First() + "/secret?user_token=abc";
  const int32_t id = RunHttp_Get(url.c_str());
  const Pairs* result = Final(id);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Get(*result, "status"), "-1");
  EXPECT_EQ(Get(*result, "http_status"), "200");
  EXPECT_EQ(Get(*result, "result"), "");
  EXPECT_EQ(Get(*result, "response_headers"), "-1");
  EXPECT_NE(console.text.find("HttpError:"), std::string::npos);
  EXPECT_EQ(console.text.find("user_token"), std::string::npos);
}

TEST_F(HttpTest, FileDownloadGoesIntoTheSaveArea) {
  const int32_t id = RunHttp_GetFile(Url("/chunked").c_str(), "downloads/new/part.txt");
  EXPECT_EQ(platform::FileSystem().Kind((test::kSave + "downloads/new").c_str()), platform::FileKind::Folder);
  const Pairs* result = Final(id);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Keys(*result),
            (std::vector<std::string>{"id", "url", "result", "http_status", "response_headers", "status"}));
  EXPECT_EQ(Get(*result, "result"), test::kSave + "downloads/new/part.txt");
  EXPECT_EQ(Get(*result, "status"), "0");
  EXPECT_EQ(fs.Contents(test::kSave + "downloads/new/part.txt"), "alpha-beta-gamma");
  // A name outside the save area is refused by the resolver, not by the call: the reply comes, naming no
  // file, and nothing is written.
  const int32_t outside = RunHttp_GetFile(Url("/chunked").c_str(), "../../../../etc/passwd");
  ASSERT_GE(outside, 0);
  EXPECT_NE(console.text.find("Error! not allowing save with filename '/etc/passwd'"), std::string::npos);
  const Pairs* refused = Final(outside);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(Get(*refused, "result"), "");
  EXPECT_EQ(Get(*refused, "status"), "-1");
  EXPECT_FALSE(fs.Contents("/etc/passwd").has_value());
  // An empty reply still writes the file.
  const Pairs* empty = Final(RunHttp_GetFile(Url("/status/204").c_str(), "empty.txt"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(fs.Contents(test::kSave + "empty.txt"), "");
}

TEST_F(HttpTest, RequestWithABufferSendsItsTextOrReceivesIntoIt) {
  // Position 0: the reply is written at the position and the buffer is left after it.
  const int32_t into = Buffer_Create(4, eBuffer_Grow, 1);
  const Pairs* received = Final(RunHttp_Request(Url("/close").c_str(), "GET", -1, [&] {
    SValue v{};
    CodeValue_SetReal(&v, into);
    return v;
  }()));
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(Keys(*received), (std::vector<std::string>{"id", "url", "result", "http_status", "response_headers",
                                                       "contentLength", "sizeDownloaded", "status"}));
  EXPECT_EQ(Get(*received, "result"), "13");
  EXPECT_EQ(Get(*received, "sizeDownloaded"), "13");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_GetByIndex(into)->GetDataPtr()), 13), "until the end");

  // Past position 0: the text up to its first zero byte is the body, and it is never read past its end.
  const int32_t from = Buffer_Create(6, eBuffer_Fixed, 1);
  std::memcpy(Buffer_GetByIndex(from)->GetDataPtr(), "abcdef", 6);
  Buffer_GetByIndex(from)->Seek(0, 2);
  SValue id{};
  CodeValue_SetReal(&id, from);
  const Pairs* sent = Final(RunHttp_Request(Url("/body").c_str(), "POST", -1, id));
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(Get(*sent, "result"), "abcdef");

  // A buffer deleted while its request runs: the result still comes, nothing is written.
  const int32_t gone = Buffer_Create(4, eBuffer_Grow, 1);
  CodeValue_SetReal(&id, gone);
  const int32_t request = RunHttp_Request(Url("/slow").c_str(), "GET", -1, id);
  Buffer_Delete(gone);
  const Pairs* late = Final(request);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(Get(*late, "result"), "0");
  EXPECT_EQ(Get(*late, "status"), "0");
}

// The stalled reply ends only with the server: waiting for it would take a minute.
TEST_F(HttpTest, ShutDownStopsRunningTransfers) {
  RunHttp_Get(Url("/slow").c_str());
  RunHttp_Get(Url("/stall").c_str());
  const auto start = std::chrono::steady_clock::now();
  RunAsync_FreeAll();
  EXPECT_TRUE(Run_State().http.workers.empty());
  EXPECT_EQ(RunAsync_PendingHead(), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// A reply longer than the cap fails its request with nothing kept, and the transfer stops taking it:
// the server sees the client hang up long before an endless body ends. A reply that declares more
// than the cap is refused before its body.
TEST_F(HttpTest, RepliesOverTheCapFailAndAreNotReadOn) {
  const int64_t general = Network_State().httpResponseCap;
  EXPECT_LE(general, int64_t{64} << 20);
  const struct {
    const char* path;
    int64_t cap;
    bool whole;
  } cases[] = {
      {"/big", 500000, true},  // exactly the cap
      {"/big", 499999, false},      {"/endless", 65536, false},
      {"/endless", general, false}, {"/declared/2147483648", 65536, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " over " + std::to_string(c.cap));
    Network_State().httpResponseCap = c.cap;
    const Pairs* result = Final(RunHttp_Get(Url(c.path).c_str()));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Get(*result, "http_status"), "200");
    EXPECT_EQ(Get(*result, "status"), c.whole ? "0" : "-1");
    EXPECT_EQ(Get(*result, "result").size(), c.whole ? 500000u : 0u);
    if (c.whole) continue;
    EXPECT_NE(console.text.find("HttpError:InternetReadFile: the response is larger than the limit"),
              std::string::npos);
    if (std::string(c.path) == "/big") continue;
    // What the server could hand over: the cap, and what the system buffers of both sides hold.
    const int64_t taken = Taken(c.path);
    EXPECT_GE(taken, 0);
    EXPECT_LT(taken, c.cap + (int64_t{32} << 20));
  }
}

// Compiled code sets the limit of the requests it starts, and puts the one before back.
TEST_F(HttpTest, ACallersLimitHoldsForTheRequestsStartedUnderIt) {
  const int64_t before = Code_GameSetHttpReplyLimit(499999);
  const int32_t limited = RunHttp_Get(Url("/big").c_str());
  EXPECT_EQ(Code_GameSetHttpReplyLimit(before), 499999);
  const int32_t general = RunHttp_Get(Url("/big").c_str());
  const Pairs* cut = Final(limited);
  const Pairs* whole = Final(general);
  ASSERT_NE(cut, nullptr);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(Get(*cut, "status"), "-1");
  EXPECT_EQ(Get(*whole, "status"), "0");
  EXPECT_EQ(Get(*whole, "result").size(), 500000u);
}

// A server that never answers, or answers too slowly, gives its worker back: eight of them hold the
// eight workers only until their deadline, and a ninth request then runs.
TEST_F(HttpTest, StalledAndEndlessTransfersEndAtTheirDeadlines) {
  const struct {
    const char* path;
    int32_t stallBytesPerSecond;  // the drip sends about 20 bytes a second
  } cases[] = {
      {"/silent", 1024},  // no byte at all: the stall rule
      {"/drip", 1},       // steady but endless: the whole transfer's deadline
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Network_State().httpStallSeconds = 1;
    Network_State().httpStallBytesPerSecond = c.stallBytesPerSecond;
    Network_State().httpDeadlineSeconds = 2;
    std::vector<int32_t> held;
    for (int i = 0; i < kHttpWorkers; ++i) held.push_back(RunHttp_Get(Url(c.path).c_str()));
    const int32_t ninth = RunHttp_Get(Url("/echo").c_str());
    EXPECT_EQ(RunAsync_PendingHead()->state, kHttpWaiting);
    const Pairs* healthy = Final(ninth);
    ASSERT_NE(healthy, nullptr);
    EXPECT_EQ(Get(*healthy, "result"), "GET|/echo|Corvalen HTTP||0|");
    for (int32_t id : held) {
      const Pairs* ended = Final(id);
      ASSERT_NE(ended, nullptr);
      EXPECT_EQ(Get(*ended, "status"), "-1");
      EXPECT_EQ(Get(*ended, "result"), "");
    }
    EXPECT_NE(console.text.find("Timeout was reached"), std::string::npos);
  }
}

// A reply whose size no memory can hold fails its request; the process goes on. (The address
// sanitizer's allocator ends the process on such a size by design, so only the normal build asks.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HTTP_TEST_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define HTTP_TEST_ASAN 1
#endif
#ifndef HTTP_TEST_ASAN
TEST_F(HttpTest, AReplyNoMemoryCanHoldFailsTheRequestOnly) {
  Network_State().httpResponseCap = int64_t{1} << 60;
  const Pairs* result = Final(RunHttp_Get(Url("/declared/1125899906842624").c_str()));  // 1 PiB
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Get(*result, "status"), "-1");
  EXPECT_EQ(Get(*result, "result"), "");
  EXPECT_NE(console.text.find("HttpError:InternetReadFile: out of memory"), std::string::npos);
  EXPECT_GE(Taken("/declared/1125899906842624"), 0);
}
#endif

// TLS against a certificate made for this run: trusted only through the CA-file setting.
TEST(HttpTlsTest, CertificateIsVerified) {
  test::TempDir dir;
  const std::string cert = dir.File("cert.pem");
  const std::string key = dir.File("key.pem");
  ASSERT_TRUE(test::MakeLoopbackCertificate(cert, key));
  test::PeerProcess tls({test::kPeerDir + "http_replies.py", "--tls", cert, key});
  ASSERT_GT(tls.Port(), 0);
  const std::string url = "https://127.0.0.1:" + tls.First() + "/echo";
  RecordingMaps maps;
  RunAsync_SetMaps(&maps);
  test::ScopedConsoleCapture console;
  auto run = [&](const std::string& url) {
    const int32_t id = RunHttp_Get(url.c_str());
    Pairs found;
    test::WaitFor([&] {
      Async_ProcessAll();
      for (const auto& [m, pairs] : maps.made) {
        if (Get(pairs, "id") == std::to_string(id) && Get(pairs, "http_status") != "<absent>") {
          found = pairs;
          return true;
        }
      }
      return false;
    });
    return found;
  };
  const Pairs untrusted = run(url);
  EXPECT_EQ(Get(untrusted, "status"), "-1");
  EXPECT_EQ(Get(untrusted, "http_status"), "200");  // no response: the status it was made with
  const std::string argv[] = {"prog", "-cafile", cert};
  const char* args[] = {argv[0].c_str(), argv[1].c_str(), argv[2].c_str()};
  CoreOptions_ParseArgv(3, args);
  const Pairs trusted = run(url);
  EXPECT_EQ(Get(trusted, "http_status"), "200");
  EXPECT_EQ(Get(trusted, "result"), "GET|/echo|Corvalen HTTP||0|");

  // A redirect stays on https where the request began on it: one to http is refused, never followed
  // (before, the plain server's echo came back).
  test::PeerProcess plain({test::kPeerDir + "http_replies.py"});
  ASSERT_GT(plain.Port(), 0);
  const std::string base = "https://127.0.0.1:" + tls.First();
  const Pairs downgraded = run(base + "/redirect-to/http://127.0.0.1:" + plain.First() + "/echo");
  EXPECT_EQ(Get(downgraded, "status"), "-1");
  EXPECT_EQ(Get(downgraded, "http_status"), "302");
  EXPECT_EQ(Get(downgraded, "result"), "");
  const Pairs secure = run(base + "/redirect-to/" + base + "/echo/after");
  EXPECT_EQ(Get(secure, "http_status"), "200");
  EXPECT_EQ(Get(secure, "result"), "GET|/echo/after|Corvalen HTTP||0|");
  CoreOptions_ResetFlags();
  RunAsync_FreeAll();
  RunAsync_SetMaps(nullptr);
  Network_ResetState();
}

}  // namespace
