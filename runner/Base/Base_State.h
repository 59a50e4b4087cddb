// The base area's mutable state: the random-number generator, and the locales the number and case
// functions use.
#pragma once

#include <locale.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Random: a WELL512 generator's words, its position and the seed it was made from.
struct Well512 {
  uint32_t state[16];
  uint32_t index;
  int32_t seed;
};

// The generator as seeded with `seed`. Here rather than in Base_Random.cpp so the state object can be
// constant-initialised with it.
constexpr Well512 BaseRandom_Seeded(int32_t seed) {
  Well512 w{};
  w.seed = seed;
  // Each word is the 15-bit output of the step, and that output (not the full product) feeds the
  // next step. Unsigned arithmetic gives the 32-bit wrap; the mask makes the shift kind irrelevant.
  uint32_t x = static_cast<uint32_t>(seed);
  for (uint32_t& word : w.state) {
    x = ((x * 214013u + 2531011u) >> 16) & 0x7fffu;
    word = x;
  }
  w.index = 0;
  return w;
}

struct SBaseState {
  // Random: constant-initialised, so code that runs before main (or other static initialisers)
  // already sees the seed-0 state.
  Well512 random = BaseRandom_Seeded(0);
  // Numeric: a C locale made once and switched to around each call, so a library that calls setlocale
  // can never change how the runner prints or reads numbers. Made on first use by whichever thread
  // formats a number first (the consoles print on the debugger's poll thread too): the first one
  // stored wins, a loser frees its own; never freed after that.
  std::atomic<locale_t> cLocale{nullptr};
  // Case mapping: the user's default locale as the environment names it, one made per name seen and
  // kept (another thread may be mapping with an earlier one), so the process locale is never switched.
  struct SCaseLocale {
    SCaseLocale() = default;
    SCaseLocale(const SCaseLocale&) = delete;
    SCaseLocale& operator=(const SCaseLocale&) = delete;
    ~SCaseLocale() {
      if (locale != static_cast<locale_t>(0)) freelocale(locale);
    }
    std::string name;
    locale_t locale = static_cast<locale_t>(0);
    bool asciiPlain = true;  // maps A-Z and a-z to each other and nothing else of ASCII
  };
  std::mutex caseLocalesLock;
  std::vector<std::unique_ptr<SCaseLocale>> caseLocales;
  std::atomic<const SCaseLocale*> userCaseLocale{nullptr};  // the one the environment named when last read
};

namespace detail {
extern SBaseState baseState;
}  // namespace detail
inline SBaseState& Base_State() { return detail::baseState; }
// The generator back to its seed-0 state. The locales are kept: each never changes once made, and
// another thread may be using it.
void Base_ResetState();
