// Shared libraries a service opens on its first use rather than at the program's start, so a program
// that never makes an HTTP request or opens an audio device never maps those libraries and the dozens
// they pull in (the dynamic loader's relocations dominate an empty program's start). A library absent
// from the machine makes its service report itself unavailable, never a crash.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The tables of symbols and the libraries below are built at compile time, so that the program's
// start runs no code for them and writes none of their pages.
struct LibrarySymbol {
  const char* name;
  void* address;  // the function pointer to fill in, whatever its type
};

// Opens `file` (a soname such as "libcurl.so.4") and fills in the address of every symbol. False, with
// `error` telling which library or symbol was missing, when any is; the library is then closed and
// the addresses left null. A library opened stays open for the process.
bool SharedLibrary_Bind(const char* file, const LibrarySymbol* symbols, size_t count, std::string* error);

// The path of `file` in the folder of the running program, where the program's own modules lie.
std::string SharedLibrary_BesideProgram(const char* file);

// A symbol bound straight into a function pointer of its own type.
template <typename Function>
constexpr LibrarySymbol SharedLibrary_Symbol(const char* name, Function* slot) {
  return {name, static_cast<void*>(slot)};
}
// The function `prefix` + `member` bound into that member of `table`.
#define SHARED_LIBRARY_SYMBOL(table, prefix, member) ::platform::SharedLibrary_Symbol(prefix #member, &(table).member)

// One library and the symbols a service calls in it, bound by the first Ready from any thread; later
// calls see that first outcome.
class SharedLibrary {
 public:
  constexpr SharedLibrary(const char* file, const LibrarySymbol* symbols, size_t count)
      : m_file(file), m_symbols(symbols), m_count(count) {}

  bool Ready(std::string* error = nullptr) {
    std::call_once(m_once, [this] {
      std::string why;
      m_ready = SharedLibrary_Bind(m_file, m_symbols, m_count, &why);
      if (!m_ready) m_error = std::make_unique<std::string>(std::move(why));
    });
    if (!m_ready && error != nullptr) *error = m_error != nullptr ? *m_error : std::string();
    return m_ready;
  }

 private:
  const char* m_file;
  const LibrarySymbol* m_symbols;
  size_t m_count;
  std::once_flag m_once;
  bool m_ready = false;
  // Made only when binding fails: a string member would need code at start to build it.
  std::unique_ptr<std::string> m_error;
};

}  // namespace platform
