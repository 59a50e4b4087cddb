#include "runner/Code/Code_CompiledGameLink.h"

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Memory/Memory_Manager.h"

// Defined below, used before.
int32_t Code_GameCodeCount();

namespace {

int32_t SaneCount(intptr_t count) { return count > 0 && count <= INT32_MAX ? static_cast<int32_t>(count) : 0; }

}  // namespace

CompiledGameFillFn Code_GameSetProvider(CompiledGameFillFn fill) {
  SGameLinkState& game = Code_State().gameLink;
  const CompiledGameFillFn previous = game.provider;
  game.provider = fill;
  return previous;
}

CompiledGameLink* Code_GameCreateLink() {
  SGameLinkState& game = Code_State().gameLink;
  MEM_FREE(game.link);
  game.link = static_cast<CompiledGameLink*>(MEM_ALLOC(sizeof(CompiledGameLink)));
  if (game.provider != nullptr) game.provider(game.link);
  Code_SetCompiledTable(game.link->codeTable, Code_GameCodeCount());
  return game.link;
}

CompiledGameLink* Code_GameLink() { return Code_State().gameLink.link; }

int32_t Code_GameCodeCount() {
  SGameLinkState& game = Code_State().gameLink;
  return game.link != nullptr && game.link->codeTable != nullptr ? SaneCount(game.link->codeCount) : 0;
}

int32_t Code_GameInstanceSlotCount() {
  SGameLinkState& game = Code_State().gameLink;
  return game.link != nullptr ? SaneCount(game.link->instanceSlotCount) : 0;
}

void Code_GameCreateGlobals() {
  SGameLinkState& game = Code_State().gameLink;
  if (game.globals != nullptr || game.link == nullptr) return;
  const int32_t count = SaneCount(game.link->globalCount);
  if (count == 0) return;
  // Zero bytes are a real 0 in every slot.
  game.globals = static_cast<SValue*>(MEM_ALLOC(sizeof(SValue) * static_cast<size_t>(count)));
  game.globalCount = count;
}

SValue* Code_GameGlobals() { return Code_State().gameLink.globals; }

int32_t Code_GameGlobalCount() { return Code_State().gameLink.globalCount; }

void Code_GameResolveNames() {
  SGameLinkState& game = Code_State().gameLink;
  if (game.link == nullptr) return;
  if (game.link->variableRefs != nullptr) {
    for (CompiledNameRef* const* ref = game.link->variableRefs; *ref != nullptr; ++ref) {
      (*ref)->id = (*ref)->name != nullptr ? Code_Variable_Find((*ref)->name) : -1;
    }
  }
  if (game.link->builtinRefs != nullptr) {
    for (CompiledNameRef* const* ref = game.link->builtinRefs; *ref != nullptr; ++ref) {
      int32_t id = -1;
      Function_Find((*ref)->name, &id);
      (*ref)->id = id;
    }
  }
}

void Code_GameFinalize() {
  SGameLinkState& game = Code_State().gameLink;
  for (int32_t i = 0; i < game.globalCount; ++i) Value_Free(&game.globals[i]);
  MEM_FREE(game.globals);
  game.globals = nullptr;
  game.globalCount = 0;
  MEM_FREE(game.link);
  game.link = nullptr;
}

int64_t Code_GameSetHttpReplyLimit(int64_t bytes) {
  int64_t& held = Code_State().gameLink.httpReplyLimit;
  const int64_t previous = held;
  held = bytes > 0 ? bytes : 0;
  return previous;
}

int64_t Code_GameHttpReplyLimit() { return Code_State().gameLink.httpReplyLimit; }
