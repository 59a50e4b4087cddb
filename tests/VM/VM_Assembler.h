// A small hand assembler for interpreter tests: instruction words with their operands, labels for
// branches, and the finished block as a VMBuffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Main.h"
#include "runner/Memory/Memory_Manager.h"

namespace vmtest {

// A variable reference with the designator in the immediate (instance ids written relative to 100000).
inline uint32_t Ref(int32_t id, bool indexed = false) {
  return static_cast<uint32_t>(id) | VM_VARREF_IMMEDIATE | (indexed ? 0u : VM_VARREF_NO_INDEX);
}
// A variable reference whose designator comes from the stack.
inline uint32_t StackRef(int32_t id, bool indexed = false) {
  return static_cast<uint32_t>(id) | (indexed ? 0u : VM_VARREF_NO_INDEX);
}

class Assembler {
 public:
  Assembler& Word(uint32_t w) {
    m_words.push_back(w);
    return *this;
  }
  int32_t Here() const { return static_cast<int32_t>(m_words.size() * 4); }

  Assembler& PushE(int32_t immediate) { return Word(CodeBytecode_Word1(VM_PUSH, VMT_IMMEDIATE, immediate)); }
  Assembler& PushI(int32_t v) { return Word(CodeBytecode_Word1(VM_PUSH, VMT_INT)).Word(static_cast<uint32_t>(v)); }
  Assembler& PushB(bool v) { return Word(CodeBytecode_Word1(VM_PUSH, VMT_BOOL)).Word(v ? 1 : 0); }
  Assembler& PushF(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return Word(CodeBytecode_Word1(VM_PUSH, VMT_FLOAT)).Word(bits);
  }
  Assembler& PushD(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Word(CodeBytecode_Word1(VM_PUSH, VMT_DOUBLE))
        .Word(static_cast<uint32_t>(bits))
        .Word(static_cast<uint32_t>(bits >> 32));
  }
  Assembler& PushL(int64_t v) {
    const auto bits = static_cast<uint64_t>(v);
    return Word(CodeBytecode_Word1(VM_PUSH, VMT_LONG))
        .Word(static_cast<uint32_t>(bits))
        .Word(static_cast<uint32_t>(bits >> 32));
  }
  Assembler& PushS(int32_t index) {
    return Word(CodeBytecode_Word1(VM_PUSH, VMT_STRING)).Word(static_cast<uint32_t>(index));
  }
  Assembler& PushV(int32_t designator, uint32_t ref) {
    return Word(CodeBytecode_Word1(VM_PUSH, VMT_VARIABLE, designator)).Word(ref);
  }
  Assembler& Pop(uint32_t form, uint32_t type, int32_t designator, uint32_t ref) {
    return Word(CodeBytecode_Word2(VM_POP, form, type, designator)).Word(ref);
  }
  // pop.5.t with an immediate designator and no index.
  Assembler& Store(int32_t designator, int32_t id, uint32_t type = VMT_VARIABLE) {
    return Pop(VM_POP_FORM_VALUE_LAST, type, designator, Ref(id));
  }
  Assembler& Op(uint8_t op, uint32_t type1, uint32_t type2 = 0, int32_t immediate = 0) {
    return Word(CodeBytecode_Word2(op, type1, type2, immediate));
  }
  Assembler& Conv(uint32_t from, uint32_t to) { return Op(VM_CONV, from, to); }
  Assembler& Dup(uint32_t type, int32_t n) { return Word(CodeBytecode_Word1(VM_DUP, type, n)); }
  Assembler& Popz(uint32_t type) { return Word(CodeBytecode_Word1(VM_POPZ, type)); }
  Assembler& Ret(uint32_t type) { return Word(CodeBytecode_Word1(VM_RET, type)); }
  Assembler& Exit() { return Word(CodeBytecode_Word1(VM_EXIT, VMT_INT)); }
  Assembler& Break(int32_t immediate) { return Word(CodeBytecode_Word1(VM_BREAK, VMT_IMMEDIATE, immediate)); }
  Assembler& Call(int32_t id, int32_t argc) {
    return Word(CodeBytecode_Word1(VM_CALL, VMT_INT, argc)).Word(static_cast<uint32_t>(id));
  }
  Assembler& Branch(uint8_t op, const std::string& label) {
    m_fixups.emplace_back(m_words.size(), label);
    return Word(CodeBytecode_BranchWord(op, 0));
  }
  Assembler& PopEnvLeave() { return Word(VM_POPENV_LEAVE_WORD); }
  Assembler& Label(const std::string& name) {
    m_labels[name] = Here();
    return *this;
  }

  std::vector<uint32_t> Words() const {
    std::vector<uint32_t> words = m_words;
    for (const auto& [at, label] : m_fixups) {
      const int32_t offset = (m_labels.at(label) - static_cast<int32_t>(at * 4)) / 4;
      words[at] = CodeBytecode_BranchWord(CodeBytecode_WordOp(words[at]), offset);
    }
    return words;
  }

  // A new block the caller owns.
  VMBuffer* Build() const {
    const std::vector<uint32_t> words = Words();
    auto* buffer = new VMBuffer();
    buffer->size = static_cast<int32_t>(words.size() * 4);
    buffer->bytes = static_cast<uint8_t*>(MEM_ALLOC(words.size() * 4 + 4));
    if (!words.empty()) std::memcpy(buffer->bytes, words.data(), words.size() * 4);
    return buffer;
  }

 private:
  std::vector<uint32_t> m_words;
  std::map<std::string, int32_t> m_labels;
  std::vector<std::pair<size_t, std::string>> m_fixups;
};

}  // namespace vmtest
