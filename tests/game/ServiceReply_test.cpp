// The game service's reply reader and request builder on their own: replies as the service writes
// them (and as it must not), percent-encoding, and the two request shapes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/Service/Client.h"
#include "game/Service/Reply.h"
#include "runner/Base/Base_Strings.h"
#include "runner/Base/Base_Testing.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

using service::ParseReply;
using service::ReplyOutcome;

// The fields as one "key=value;" text in insertion order (reals written with a leading '#').
std::string FieldText(const ReplyOutcome& o) {
  std::string out;
  for (const auto& f : o.fields) {
    out += f.key + "=" + (f.isText ? f.text : "#" + std::to_string(static_cast<int>(f.real))) + ";";
  }
  return out;
}

TEST(ServiceReplyTest, KeypairAndDumpReplies) {
  struct Case {
    const char* what;
    double type;
    std::string body;
    double result;
    const char* fields;
    bool dropId, login;
  };
  const Case cases[] = {
      {"login accepted", 0, "success:\"true\"\r\n", 1, "", true, true},
      {"login refused", 0, "success:\"false\"\r\nmessage:\"No such user.\"\r\n", 0, "error=No such user.;", false,
       false},
      {"success value is case-sensitive", 2, "success:\"True\"\r\nmessage:\"m\"\r\n", 0, "error=m;", false, false},
      {"status only", 2, "success:\"true\"\r\nignored:\"x\"\r\n", 1, "", true, false},
      {"rows: success line only", 1, "success:\"true\"\r\n", 1, "fieldnum=#0;", true, false},
      {"rows: two records", 1, "success:\"true\"\r\nid:\"1\"\r\nname:\"a\"\r\nid:\"2\"\r\nname:\"b\"\r\n", 1,
       "0id=1;0name=a;1id=2;1name=b;fieldnum=#1;", true, false},
      {"rows: a repeated key opens row 1, the others fill it", 1,
       "success:\"true\"\r\nk:\"1\"\r\nk:\"2\"\r\nj:\"3\"\r\n", 1, "0k=1;1k=2;1j=3;fieldnum=#1;", true, false},
      {"escaped quote becomes two apostrophes", 1, "success:\"true\"\r\nt:\"say \\\"hi\\\"\"\r\n", 1,
       "0t=say ''hi'';fieldnum=#0;", true, false},
      {"scores: user and guest rows", 3,
       "success:\"true\"\r\nscore:\"9\"\r\nuser:\"ann\"\r\nguest:\"\"\r\nscore:\"5\"\r\nuser:\"\"\r\nguest:\"gus\"\r\n",
       1,
       "0score=9;0is_guest=#0;0display_name=ann;0user=ann;0guest=;1score=5;1is_guest=#1;1user=;1display_name=gus;"
       "1guest=gus;fieldnum=#1;",
       true, false},
      {"scores: the user's name wins over a guest's", 3, "success:\"true\"\r\nuser:\"ann\"\r\nguest:\"gus\"\r\n", 1,
       "0is_guest=#0;0display_name=ann;0user=ann;0guest=gus;fieldnum=#0;", true, false},
      {"an id without a type reads as a login", 0, "success:\"true\"\r\nid:\"7\"\r\n", 1, "", true, true},
      {"dump success", 4, "SUCCESS\r\nabc", 1, "0data=abc;", true, false},
      {"dump failure", 4, "FAILURE\r\nNo such key.", 0, "error=No such key.;", true, false},
      {"dump payload kept verbatim", 4, "SUCCESS\r\na:\"b\"\r\n\\\"", 1, "0data=a:\"b\"\r\n\\\";", true, false},
      {"dump with nothing after the line end", 4, "SUCCESS", 1, "0data=;", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReplyOutcome o = ParseReply(c.type, c.body);
    EXPECT_TRUE(o.hasResult);
    EXPECT_EQ(o.result, c.result);
    EXPECT_TRUE(o.clearInfo);
    EXPECT_EQ(FieldText(o), c.fields);
    EXPECT_EQ(o.dropId, c.dropId);
    EXPECT_EQ(o.login, c.login);
  }
}

TEST(ServiceReplyTest, UnrecognisedDumpGivesNoResultAndKeepsTheFields) {
  for (const char* body : {"success\r\nabc", "", "SUCCES", "<html>"}) {
    const ReplyOutcome o = ParseReply(4, body);
    EXPECT_FALSE(o.hasResult) << body;
    EXPECT_FALSE(o.clearInfo) << body;
    EXPECT_TRUE(o.fields.empty()) << body;
    EXPECT_TRUE(o.dropId) << body;
  }
}

// Characters, not bytes: the line end after a value is two characters, whatever their width, and
// the dump's head is seven characters.
TEST(ServiceReplyTest, CountsCharactersAsTheRunnerDoes) {
  // "é" as the first of the two line-end characters: one character of two bytes.
  EXPECT_EQ(FieldText(ParseReply(1, "success:\"true\"\r\na:\"\xc3\xa9\"\xc3\xa9\nb:\"2\"\r\n")),
            "0a=\xc3\xa9;0b=2;fieldnum=#0;");
  // A lead byte takes the next two bytes whatever they are, so a quote hidden behind one is no quote.
  EXPECT_EQ(FieldText(ParseReply(1, "success:\"true\"\r\na:\"x\xe0\"\"y\"\r\n")), "0a=x\xe0\"\"y;fieldnum=#0;");
  // Non-shortest forms compare by their decoded code: C0 A2 is a quote character.
  EXPECT_EQ(FieldText(ParseReply(1, "success:\"true\"\r\na:\"v\xc0\xa2\r\n")), "0a=v;fieldnum=#0;");
  EXPECT_EQ(FieldText(ParseReply(4, "SUCCESS\xc3\xa9\xc3\xa9tail")), "0data=tail;");
  // Text ends at a NUL, as in a text value.
  EXPECT_EQ(FieldText(ParseReply(1, std::string("success:\"true\"\r\na:\"1\"\r\n\0b:\"2\"\r\n", 31))),
            "0a=1;fieldnum=#0;");
}

// The steps of the keypair rows reply written with the runner's own string routines, the ones the
// string built-ins call: the reference the reader must agree with on any bytes.
std::string Take(char* block) {
  std::string text = block != nullptr ? block : "";
  MemoryManager_Free(block);
  return text;
}
std::string ReferenceRows(const std::string& body) {
  std::string text = Take(Base_StringReplace(body.c_str(), "\\\"", "''", true));
  auto copy = [](const std::string& t, int32_t count) {
    char* out = nullptr;
    Base_StringCopy(t.c_str(), 1, count, &out);
    return Take(out);
  };
  auto readLine = [&](std::string* key, std::string* value) {
    const int32_t p = Base_StringPos(":\"", text.c_str());
    *key = copy(text, p - 1);
    text = Take(Base_StringDelete(text.c_str(), 1, p + 1));
    const int32_t q = Base_StringPos("\"", text.c_str());
    *value = copy(text, q - 1);
    text = Take(Base_StringDelete(text.c_str(), 1, q + 2));
  };
  std::map<std::string, std::string> info;
  std::string out, key, value;
  auto add = [&](const std::string& k, const std::string& v) {
    if (info.emplace(k, v).second) out += k + "=" + v + ";";
  };
  readLine(&key, &value);
  if (value != "true") {
    readLine(&key, &value);
    add("error", value);
    return out;
  }
  int row = 0;
  while (!text.empty()) {
    readLine(&key, &value);
    if (info.count(std::to_string(row) + key)) ++row;
    add(std::to_string(row) + key, value);
  }
  return out + "fieldnum=#" + std::to_string(row) + ";";
}

TEST(ServiceReplyTest, AgreesWithTheRunnersStringRoutinesOnAnyBytes) {
  // Pieces that matter to the reader, with bytes that are not UTF-8 among them.
  const std::vector<std::string> pieces = {"success:\"true\"\r\n",
                                           "k:\"",
                                           "\"\r\n",
                                           "\\\"",
                                           ":",
                                           "\"",
                                           "\\",
                                           "a",
                                           "\xc3\xa9",
                                           "\xe2\x82\xac",
                                           "\xc0\xa2",
                                           "\xc1\x9c",
                                           "\xe0",
                                           "\xf0\x9f\x98\x80",
                                           "\xff",
                                           "\x80",
                                           "\r\n"};
  uint32_t seed = 12345;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 3000; ++round) {
    std::string body = round % 4 == 0 ? "" : pieces[0];
    const int n = static_cast<int>(next() >> 16) % 24;
    for (int i = 0; i < n; ++i) body += pieces[(next() >> 16) % pieces.size()];
    EXPECT_EQ(FieldText(ParseReply(1, body)), ReferenceRows(body)) << testing::PrintToString(body);
    if (HasFailure()) break;
  }
}

TEST(ServiceReplyTest, MalformedBodiesEndTheParse) {
  const std::vector<std::string> bodies = {
      "",
      "success:\"true\"",
      "success:\"true\"\r\nno separator here\r\n",
      "success:\"true\"\r\nkey:\"never closed",
      "success:\"true\"\r\n:\":\":\"\"\"\"\r\n",
      std::string("success:\"true\"\r\n") + std::string(5000, '"'),
      std::string("success:\"true\"\r\n") + "\xff\xfe\xc3\xe2\x82\xf0\x9f\x98",
  };
  for (const std::string& body : bodies) {
    for (double type : {0.0, 1.0, 2.0, 3.0}) {
      const ReplyOutcome o = ParseReply(type, body);
      EXPECT_TRUE(o.hasResult);
      EXPECT_TRUE(o.result == 0 || o.result == 1);
    }
  }
  // A body without the success line fails with the second line's value, here empty.
  EXPECT_EQ(FieldText(ParseReply(1, "garbage")), "error=;");
  // Missing separators still drop characters: a key-less line and an empty value.
  EXPECT_EQ(FieldText(ParseReply(1, "success:\"true\"\r\nab")), "0=;fieldnum=#0;");
}

TEST(ServiceReplyTest, BodiesOverSixtyFourKibibytesAreNotRead) {
  std::string fits = "success:\"true\"\r\n";
  while (fits.size() < service::kReplyLimit) fits += "k:\"v\"\r\n";
  fits.resize(service::kReplyLimit);
  const ReplyOutcome read = ParseReply(1, fits);
  EXPECT_EQ(read.result, 1);
  EXPECT_TRUE(read.clearInfo);
  const ReplyOutcome refused = ParseReply(1, fits + "x");
  EXPECT_EQ(refused.result, -1);
  EXPECT_FALSE(refused.clearInfo);
  EXPECT_FALSE(refused.dropId);
  EXPECT_TRUE(refused.fields.empty());
  EXPECT_EQ(ParseReply(4, "SUCCESS\r\n" + std::string(service::kReplyLimit, 'd')).result, -1);
}

TEST(ServiceRequestTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"bob&trophy_id=1", "bob%26trophy_id%3D1"},
      {"a b+c%d/e?f#g", "a%20b%2Bc%25d%2Fe%3Ff%23g"},
      {"\xc3\xa9\xe2\x82\xac", "%C3%A9%E2%82%AC"},
      {std::string("\0\x7f\xff", 3), "%00%7F%FF"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(service::PercentEncode(in), out);
}

TEST(ServiceRequestTest, GetSignsItsWholeQueryAndPostOnlyItsAddress) {
  using service::Method;
  const auto get = service::BuildRequest("https://h", Method::Get, "/api/game/v1/sessions/ping/?game_id=", "47302",
                                         {{"username", "a&b"}, {"user_token", ""}, {"status", "active"}});
  EXPECT_EQ(get.url, "https://h/api/game/v1/sessions/ping/?game_id=47302&username=a%26b&user_token=&status=active");
  EXPECT_EQ(get.signedText, get.url);
  EXPECT_EQ(get.body, "");
  const auto post = service::BuildRequest("https://h", Method::Post, "/api/game/v1/data-store/set/", "47302",
                                          {{"key", "k"}, {"data", "1+1=2"}});
  EXPECT_EQ(post.url, "https://h/api/game/v1/data-store/set/");
  EXPECT_EQ(post.signedText, post.url);
  EXPECT_EQ(post.body, "game_id=47302&key=k&data=1%2B1%3D2");
}

}  // namespace
