// The runner's thread wrapper and named lock: a thread started with a pointer to its wrapper, a stop
// request the thread function polls, and the running flag the owner reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// A lock with a name (a label for logs: two locks of one name are still two locks).
class Mutex {
 public:
  explicit Mutex(const char* name) : m_name(name != nullptr ? name : "") {}
  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }
  const char* Name() const { return m_name.c_str(); }

 private:
  std::mutex m_lock;
  std::string m_name;
};

class CThread {
 public:
  using ThreadFunction = uint32_t (*)(CThread* thread);

  CThread();
  // Waits for a thread still running: a wrapper is never freed under its thread.
  ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // False (running clear, the error kept) when the thread could not be made. A wrapper starts once.
  bool Start(ThreadFunction function, void* data);
  // Waits without a time limit for the thread's end; nothing when it was never started.
  void Wait();

  // The stop request, read and written under the wrapper's lock.
  void RequestStop();
  bool StopRequested();

  bool Running() const { return m_running.load(); }
  void* Data() const { return m_data; }
  int32_t LastError() const { return m_lastError; }
  uint32_t ExitCode() const { return m_exitCode; }
  Mutex* Lock() { return &m_mutex; }

 private:
  std::thread m_thread;
  int32_t m_lastError = 0;
  bool m_stop = false;
  std::atomic<bool> m_running{false};
  void* m_data = nullptr;
  ThreadFunction m_function = nullptr;
  uint32_t m_exitCode = 0;
  bool m_started = false;
  Mutex m_mutex;
};

void Thread_Sleep(int32_t milliseconds);
