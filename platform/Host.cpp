#include "platform/Host.h"

#include <cstdlib>

#include "platform/null/NullHost.h"

namespace platform {
namespace {
NullHost g_defaultHost;
IHost* g_host = &g_defaultHost;
}  // namespace

IHost& Host() { return *g_host; }

IHost* Host_Set(IHost* host) {
  IHost* previous = g_host;
  g_host = host ? host : &g_defaultHost;
  return previous;
}

void Host_Fatal(const char* caption, const char* text) {
  g_host->ShowMessage(caption, text);
  g_host->Exit(-1);
  // A host's Exit never returns; should one misbehave, end the process rather than run on.
  std::abort();
}

namespace {
int g_openDialogs = 0;
}  // namespace

bool Host_DialogOpen() { return g_openDialogs > 0; }
HostDialogScope::HostDialogScope() { ++g_openDialogs; }
HostDialogScope::~HostDialogScope() { --g_openDialogs; }

}  // namespace platform
