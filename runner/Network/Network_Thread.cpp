#include "runner/Network/Network_Thread.h"

#include <chrono>
#include <system_error>

CThread::CThread() : m_mutex("TermMutex") {}

CThread::~CThread() { Wait(); }

bool CThread::Start(ThreadFunction function, void* data) {
  if (m_started || function == nullptr) return false;
  m_started = true;
  m_function = function;
  m_data = data;
  m_running = true;
  try {
    m_thread = std::thread([this] {
      m_exitCode = m_function(this);
      m_running = false;
    });
  } catch (const std::system_error& e) {
    m_lastError = e.code().value();
    m_running = false;
    return false;
  }
  return true;
}

void CThread::Wait() {
  if (m_thread.joinable()) m_thread.join();
}

void CThread::RequestStop() {
  m_mutex.Lock();
  m_stop = true;
  m_mutex.Unlock();
}

bool CThread::StopRequested() {
  m_mutex.Lock();
  const bool stop = m_stop;
  m_mutex.Unlock();
  return stop;
}

void Thread_Sleep(int32_t milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
