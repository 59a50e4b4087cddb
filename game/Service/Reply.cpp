#include "game/Service/Reply.h"

#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace service {
namespace {

// The text as the runner's strings see it: one entry per character with its decoded code and the
// bytes it covers. A lead byte takes its followers without looking at them (only the end stops it),
// and four-byte forms read as three-byte ones, as the runner decodes.
class Chars {
 public:
  Chars(std::string_view body, bool unescapeQuotes) {
    body = body.substr(0, body.find('\0'));
    const auto byte = [&](size_t i) -> uint32_t { return i < body.size() ? static_cast<uint8_t>(body[i]) : 0; };
    m_bytes.reserve(body.size());
    m_code.reserve(body.size());
    m_start.reserve(body.size() + 1);
    bool pendingBackslash = false;
    for (size_t i = 0; i < body.size();) {
      const uint32_t lead = byte(i), second = byte(i + 1), third = byte(i + 2);
      size_t length = 1;
      uint32_t code = lead;
      if (lead >= 0x80) {
        if ((lead & 0x20) == 0) {
          length = second == 0 ? 1 : 2;
          code = ((lead & 0x1f) << 6) + (second & 0x3f);
        } else if (second == 0) {
          code = (lead << 12) & 0xffff;
        } else {
          length = third == 0 ? 2 : 3;
          code = ((lead << 12) + ((second & 0x3f) << 6) + (third & 0x3f)) & 0xffff;
        }
      }
      // A backslash and a quote (as characters, whatever their bytes) become two apostrophes.
      if (unescapeQuotes && pendingBackslash && code == '"') {
        m_bytes.resize(m_start.back());
        m_bytes.push_back('\'');
        m_code.back() = '\'';
        Push("'", '\'');
        pendingBackslash = false;
      } else {
        Push(body.substr(i, length), code);
        pendingBackslash = code == '\\';
      }
      i += length;
    }
    m_start.push_back(m_bytes.size());
  }

  size_t Size() const { return m_code.size(); }
  uint32_t Code(size_t i) const { return m_code[i]; }
  // Characters [from, to) as bytes.
  std::string Text(size_t from, size_t to) const { return m_bytes.substr(m_start[from], m_start[to] - m_start[from]); }

 private:
  void Push(std::string_view bytes, uint32_t code) {
    m_start.push_back(m_bytes.size());
    m_bytes.append(bytes);
    m_code.push_back(code);
  }
  std::string m_bytes;
  std::vector<uint32_t> m_code;
  std::vector<size_t> m_start;
};

// Reads the lines of a keypair reply from the front, as string_pos, string_copy and string_delete
// would: a missing separator or closing quote gives an empty part and still drops characters.
class LineReader {
 public:
  explicit LineReader(const Chars& chars) : m_chars(chars) {}
  bool Empty() const { return m_pos >= m_chars.Size(); }
  void Read(std::string* key, std::string* value) {
    const size_t p = Find(':', '"');
    *key = p != kNone ? m_chars.Text(m_pos, p) : std::string();
    Drop(p != kNone ? p - m_pos + 2 : 1);
    const size_t q = Find('"', 0);
    *value = q != kNone ? m_chars.Text(m_pos, q) : std::string();
    Drop(q != kNone ? q - m_pos + 3 : 2);
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t Find(uint32_t first, uint32_t second) const {
    for (size_t i = m_pos; i < m_chars.Size(); ++i) {
      if (m_chars.Code(i) != first) continue;
      if (second == 0) return i;
      if (i + 1 < m_chars.Size() && m_chars.Code(i + 1) == second) return i;
    }
    return kNone;
  }
  void Drop(size_t n) { m_pos = n >= m_chars.Size() - m_pos ? m_chars.Size() : m_pos + n; }

  const Chars& m_chars;
  size_t m_pos = 0;
};

// The info map being filled: a key already there keeps its first value, as ds_map_add does.
class Fields {
 public:
  explicit Fields(std::vector<ReplyField>* out) : m_out(out) {}
  bool Has(const std::string& key) const { return m_keys.count(key) != 0; }
  void AddText(std::string key, std::string text) {
    if (m_keys.insert(key).second) m_out->push_back(ReplyField{std::move(key), std::move(text), true, 0});
  }
  void AddReal(std::string key, double real) {
    if (m_keys.insert(key).second) m_out->push_back(ReplyField{std::move(key), {}, false, real});
  }

 private:
  std::vector<ReplyField>* m_out;
  std::unordered_set<std::string> m_keys;
};

void ReadRows(LineReader& lines, Fields& fields, bool scores) {
  int64_t row = 0;
  std::string prefix = "0", key, value;
  while (!lines.Empty()) {
    lines.Read(&key, &value);
    if (fields.Has(prefix + key)) prefix = std::to_string(++row);
    if (scores) {
      if (key == "user") {
        fields.AddReal(prefix + "is_guest", value.empty() ? 1 : 0);
        if (!value.empty()) fields.AddText(prefix + "display_name", value);
      }
      if (key == "guest" && !value.empty()) fields.AddText(prefix + "display_name", value);
    }
    fields.AddText(prefix + key, value);
  }
  fields.AddReal("fieldnum", static_cast<double>(row));
}

}  // namespace

ReplyOutcome ParseReply(double type, std::string_view body) {
  ReplyOutcome out;
  const std::string_view text = body.substr(0, body.find('\0'));
  if (text.size() > kReplyLimit) {
    out.result = -1;
    return out;
  }
  // The type map holds whole numbers; anything else (a missing entry reads as 0) goes by its whole part.
  const int kind = std::isfinite(type) && std::fabs(type) < 1e9 ? static_cast<int>(type) : 0;
  Fields fields(&out.fields);
  if (kind == kDump) {
    const Chars chars(text, false);
    out.dropId = true;
    const std::string head = chars.Text(0, chars.Size() < 7 ? chars.Size() : 7);
    if (head != "SUCCESS" && head != "FAILURE") {
      out.hasResult = false;
      return out;
    }
    out.clearInfo = true;
    const std::string rest = chars.Size() > 9 ? chars.Text(9, chars.Size()) : std::string();
    const bool success = head == "SUCCESS";
    fields.AddText(success ? "0data" : "error", rest);
    out.result = success ? 1 : 0;
    return out;
  }
  out.clearInfo = true;
  const Chars chars(text, true);
  LineReader lines(chars);
  std::string key, value;
  lines.Read(&key, &value);
  if (value != "true") {
    lines.Read(&key, &value);
    fields.AddText("error", value);
    out.result = 0;
    return out;
  }
  if (kind == kScoreRows || kind == kRows) {
    ReadRows(lines, fields, kind == kScoreRows);
  } else if (kind == kLogin) {
    out.login = true;
  }
  out.dropId = true;
  out.result = 1;
  return out;
}

}  // namespace service
