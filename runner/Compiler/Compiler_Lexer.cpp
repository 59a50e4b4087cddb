#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runner/Base/Base_NameHash.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Compiler/Compiler_Internal.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Compiler/Compiler_State.h"
#include "runner/Compiler/Compiler_Tree.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

struct Keyword {
  std::string_view word;  // its length known without a walk, for every name the lexer meets
  int32_t kind;
};

constexpr Keyword kKeywords[] = {
    {"var", TOKEN_VAR},         {"if", TOKEN_IF},
    {"end", TOKEN_END},         {"else", TOKEN_ELSE},
    {"while", TOKEN_WHILE},     {"do", TOKEN_DO},
    {"for", TOKEN_FOR},         {"begin", TOKEN_BEGIN},
    {"then", TOKEN_THEN},       {"with", TOKEN_WITH},
    {"until", TOKEN_UNTIL},     {"repeat", TOKEN_REPEAT},
    {"exit", TOKEN_EXIT},       {"return", TOKEN_RETURN},
    {"break", TOKEN_BREAK},     {"continue", TOKEN_CONTINUE},
    {"switch", TOKEN_SWITCH},   {"case", TOKEN_CASE},
    {"default", TOKEN_DEFAULT}, {"and", TOKEN_AND},
    {"or", TOKEN_OR},           {"not", TOKEN_NOT},
    {"div", TOKEN_DIV},         {"mod", TOKEN_MOD},
    {"xor", TOKEN_XOR},         {"globalvar", TOKEN_GLOBALVAR},
};

struct Operator {
  const char* text;
  int32_t kind;
};

constexpr Operator kPairs[] = {
    {"!=", TOKEN_NOT_EQUAL},     {"&&", TOKEN_AND},         {"&=", TOKEN_ASSIGN_AND},
    {"*=", TOKEN_ASSIGN_TIMES},  {"+=", TOKEN_ASSIGN_PLUS}, {"-=", TOKEN_ASSIGN_MINUS},
    {"/=", TOKEN_ASSIGN_DIVIDE}, {":=", TOKEN_ASSIGN},      {"<=", TOKEN_LESS_EQUAL},
    {"<>", TOKEN_NOT_EQUAL},     {"<<", TOKEN_SHIFT_LEFT},  {"==", TOKEN_EQUAL},
    {">=", TOKEN_GREATER_EQUAL}, {">>", TOKEN_SHIFT_RIGHT}, {"^=", TOKEN_ASSIGN_XOR},
    {"^^", TOKEN_XOR},           {"||", TOKEN_OR},          {"|=", TOKEN_ASSIGN_OR},
};

constexpr Operator kSingles[] = {
    {"!", TOKEN_NOT},          {"%", TOKEN_MOD},           {"&", TOKEN_BIT_AND}, {"(", TOKEN_OPEN},
    {")", TOKEN_CLOSE},        {"*", TOKEN_TIMES},         {"+", TOKEN_PLUS},    {",", TOKEN_COMMA},
    {"-", TOKEN_MINUS},        {".", TOKEN_DOT},           {"/", TOKEN_DIVIDE},  {":", TOKEN_COLON},
    {";", TOKEN_SEMICOLON},    {"<", TOKEN_LESS},          {"=", TOKEN_ASSIGN},  {">", TOKEN_GREATER},
    {"[", TOKEN_OPEN_BRACKET}, {"]", TOKEN_CLOSE_BRACKET}, {"^", TOKEN_BIT_XOR}, {"{", TOKEN_BEGIN},
    {"|", TOKEN_BIT_OR},       {"}", TOKEN_END},           {"~", TOKEN_BIT_NOT},
};

// By first byte: whether a pair may start with it, and its single operator's kind. Every operator of
// a text is looked up here.
struct OperatorStarts {
  std::array<bool, 256> pair{};
  std::array<int32_t, 256> single{};
};

constexpr OperatorStarts kOperatorStarts = [] {
  OperatorStarts starts;
  starts.single.fill(TOKEN_UNEXPECTED);
  for (const Operator& pair : kPairs) starts.pair[static_cast<uint8_t>(pair.text[0])] = true;
  for (const Operator& single : kSingles) starts.single[static_cast<uint8_t>(single.text[0])] = single.kind;
  return starts;
}();

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

char* CopyText(const char* start, size_t length) {
  // Not cleared first: every byte is written.
  char* text = static_cast<char*>(MemoryManager_Alloc(length + 1, __FILE__, __LINE__, /*clear=*/false));
  std::memcpy(text, start, length);
  text[length] = '\0';
  return text;
}

void AddToken(int32_t kind, char* text, int32_t position) {
  SLexerState& x = Compiler_State().lexer;
  if (x.tokenCount == x.tokenCapacity) {
    // Geometric growth: long texts would otherwise copy the array once per few tokens.
    x.tokenCapacity = x.tokenCapacity < 3 ? 3 : x.tokenCapacity * 2;
    x.tokens = static_cast<SToken*>(MEM_REALLOC(x.tokens, sizeof(SToken) * static_cast<size_t>(x.tokenCapacity)));
  }
  x.tokens[x.tokenCount++] = SToken{kind, text, position};
}

int32_t KeywordKind(const char* name, size_t length) {
  if (length < 2 || length > 9) return TOKEN_NAME;
  for (const Keyword& keyword : kKeywords) {
    if (keyword.word.size() == length && std::memcmp(keyword.word.data(), name, length) == 0) {
      return keyword.kind;
    }
  }
  return TOKEN_NAME;
}

// Spaces, control characters, bytes of 0x80 and above, and comments.
size_t SkipBlanks(const char* text, size_t length, size_t at) {
  while (at < length) {
    const char c = text[at];
    if (static_cast<signed char>(c) <= ' ') {
      ++at;
    } else if (c == '/' && at + 1 < length && text[at + 1] == '/') {
      at += 2;
      while (at < length && text[at] != '\r' && text[at] != '\n') ++at;
      if (at < length) ++at;
    } else if (c == '/' && at + 1 < length && text[at + 1] == '*') {
      at += 2;
      while (at < length && !(text[at] == '*' && at + 1 < length && text[at + 1] == '/')) ++at;
      at = at < length ? at + 2 : length;
    } else {
      break;
    }
  }
  return at;
}

// The value of a number token's text, accumulated digit by digit (so 0.3 is not the nearest double).
double NumberValue(const char* text) {
  double value = 0.0;
  if (text[0] == '$') {
    for (const char* p = text + 1; *p != '\0'; ++p) {
      const char c = *p;
      const int digit = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
      value = value * 16.0 + digit;
    }
    return value;
  }
  bool fraction = false;
  double factor = 1.0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '.') {
      fraction = true;
    } else if (!fraction) {
      value = value * 10.0 + (*p - '0');
    } else {
      factor /= 10.0;
      value += (*p - '0') * factor;
    }
  }
  return value;
}

}  // namespace

int32_t Compiler_TokenCount() { return Compiler_State().lexer.tokenCount; }
const SToken* Compiler_Tokens() { return Compiler_State().lexer.tokens; }
int32_t Compiler_SymbolCount() { return Compiler_State().lexer.symbolCount; }
const SSymbol* Compiler_Symbols() { return Compiler_State().lexer.symbols; }

void Compiler_FreeTokens() {
  SLexerState& x = Compiler_State().lexer;
  for (int32_t i = 0; i < x.tokenCount; ++i) MEM_FREE(x.tokens[i].text);
  MEM_FREE(x.tokens);
  x.tokens = nullptr;
  x.tokenCount = 0;
  x.tokenCapacity = 0;
}

void Compiler_FreeSymbols() {
  SLexerState& x = Compiler_State().lexer;
  for (int32_t i = 0; i < x.symbolCount; ++i) Value_Free(&x.symbols[i].constant);
  MEM_FREE(x.symbols);
  x.symbols = nullptr;
  x.symbolCount = 0;
}

bool Compiler_Lex(CCode* code) {
  Code_Error_ClearSource();
  Compiler_FreeTokens();
  Compiler_FreeSymbols();
  const char* text = code->text != nullptr ? code->text : "";
  const size_t length = std::strlen(text);
  if (length >= kCodeMaxTextBytes) {
    const std::string message =
        "Script text too long: " + std::to_string(length) + " bytes, at most " + std::to_string(kCodeMaxTextBytes - 1);
    Code_Error_Compile(code, 0, message.c_str());
    return false;
  }
  size_t at = 0;
  for (;;) {
    at = SkipBlanks(text, length, at);
    const int32_t position = static_cast<int32_t>(at);
    if (at >= length) {
      AddToken(TOKEN_EOF, nullptr, position);
      return true;
    }
    const char c = text[at];
    if (c == '$') {
      size_t end = at + 1;
      while (end < length && IsHexDigit(text[end])) ++end;
      AddToken(TOKEN_NUMBER, CopyText(text + at, end - at), position);
      at = end;
    } else if (IsDigit(c) || (c == '.' && at + 1 < length && IsDigit(text[at + 1]))) {
      size_t end = at;
      bool point = false;
      while (end < length && (IsDigit(text[end]) || (text[end] == '.' && !point))) {
        if (text[end] == '.') point = true;
        ++end;
      }
      AddToken(TOKEN_NUMBER, CopyText(text + at, end - at), position);
      at = end;
    } else if (IsLetter(c)) {
      size_t end = at;
      while (end < length && (IsLetter(text[end]) || IsDigit(text[end]))) ++end;
      const size_t nameLength = end - at;
      if (nameLength >= static_cast<size_t>(kCodeMaxNameLength)) {
        Code_Error_Compile(code, position, "Unexpected symbol.");
        return false;
      }
      const int32_t kind = KeywordKind(text + at, nameLength);
      AddToken(kind, kind == TOKEN_NAME ? CopyText(text + at, nameLength) : nullptr, position);
      at = end;
    } else if (c == '"' || c == '\'') {
      const size_t start = at + 1;
      const char* close = static_cast<const char*>(std::memchr(text + start, c, length - start));
      const size_t end = close != nullptr ? static_cast<size_t>(close - text) : length;
      AddToken(TOKEN_STRING, CopyText(text + start, end - start), static_cast<int32_t>(start));
      at = close != nullptr ? end + 1 : length;
    } else {
      int32_t kind = TOKEN_UNEXPECTED;
      if (at + 1 < length && kOperatorStarts.pair[static_cast<uint8_t>(c)]) {
        for (const Operator& pair : kPairs) {
          if (pair.text[0] == c && pair.text[1] == text[at + 1]) {
            kind = pair.kind;
            at += 2;
            break;
          }
        }
      }
      if (kind == TOKEN_UNEXPECTED) {
        kind = kOperatorStarts.single[static_cast<uint8_t>(c)];
        if (kind != TOKEN_UNEXPECTED) at += 1;
      }
      if (kind == TOKEN_UNEXPECTED) {
        AddToken(TOKEN_UNEXPECTED, nullptr, position);
        Code_Error_Compile(code, position, "Unexpected symbol.");
        return false;
      }
      AddToken(kind, nullptr, position);
    }
  }
}

bool Compiler_MakeSymbols(CCode* code) {
  if (Code_State().codeErrorFlag) return false;
  Compiler_FreeSymbols();
  SLexerState& x = Compiler_State().lexer;
  if (x.tokenCount == 0) return true;
  // Not cleared first: each symbol is written before anything reads it.
  x.symbols = static_cast<SSymbol*>(
      MemoryManager_Alloc(sizeof(SSymbol) * static_cast<size_t>(x.tokenCount), __FILE__, __LINE__, /*clear=*/false));
  // A name that is not called means the same thing wherever it stands in one text (the constants, the
  // resources and the variable names do not change meanwhile): it is looked up once, in every kind of
  // resource, the constants and the variables, and its later tokens copy the first one's symbol.
  // Open-addressed on the token's position, at most half full.
  size_t seenSize = 16;
  while (seenSize < 2 * static_cast<size_t>(x.tokenCount)) seenSize *= 2;
  std::vector<int32_t> seen(seenSize, -1);
  const size_t seenMask = seenSize - 1;
  for (int32_t i = 0; i < x.tokenCount; ++i) {
    const SToken& token = x.tokens[i];
    SSymbol& symbol = x.symbols[x.symbolCount];
    symbol = SSymbol{token.kind, 0, CodeValue_Undefined(), token.position};
    ++x.symbolCount;
    switch (token.kind) {
      case TOKEN_NAME:
        if (i + 1 < x.tokenCount && x.tokens[i + 1].kind == TOKEN_OPEN) {
          int32_t id = -1;
          if (!Function_Find(token.text, &id)) {
            const std::string message = std::string("Unknown function or script: ") + token.text;
            Code_Error_Compile(code, token.position, message.c_str());
            return false;
          }
          symbol.kind = SYMBOL_FUNCTION;
          symbol.id = id;
        } else {
          size_t at = Base_NameHash(token.text) & seenMask;
          while (seen[at] >= 0 && std::strcmp(x.tokens[seen[at]].text, token.text) != 0) at = (at + 1) & seenMask;
          if (seen[at] >= 0) {
            const SSymbol& first = x.symbols[seen[at]];
            symbol.kind = first.kind;
            symbol.id = first.id;
            Value_CopyShared(&symbol.constant, &first.constant);
          } else {
            seen[at] = i;
            if (Code_Constant_Resolve(token.text, &symbol.constant)) {
              symbol.kind = SYMBOL_CONSTANT;
            } else {
              symbol.kind = SYMBOL_VARIABLE;
              symbol.id = Code_Variable_Find(token.text);
            }
          }
        }
        break;
      case TOKEN_NUMBER:
        symbol.kind = SYMBOL_CONSTANT;
        CodeValue_SetReal(&symbol.constant, NumberValue(token.text));
        break;
      case TOKEN_STRING:
        symbol.kind = SYMBOL_CONSTANT;
        CodeValue_SetString(&symbol.constant, token.text);
        break;
      default: break;
    }
  }
  return !Code_State().codeErrorFlag;
}
