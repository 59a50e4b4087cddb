#include "platform/posix/PortalFileChooser.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "platform/SharedLibrary.h"

namespace platform {

// Declared for the tests in PortalFileChooser_Testing.h.
std::string PortalFileChooser_PathOfUri(const std::string& uri);

namespace {

// Each member is the library's function of the same name.
struct SdBusApi {
  decltype(&::sd_bus_open_user) sd_bus_open_user;
  decltype(&::sd_bus_flush_close_unref) sd_bus_flush_close_unref;
  decltype(&::sd_bus_get_unique_name) sd_bus_get_unique_name;
  decltype(&::sd_bus_call_method) sd_bus_call_method;
  decltype(&::sd_bus_message_new_method_call) sd_bus_message_new_method_call;
  decltype(&::sd_bus_message_append) sd_bus_message_append;
  decltype(&::sd_bus_message_append_array) sd_bus_message_append_array;
  decltype(&::sd_bus_message_open_container) sd_bus_message_open_container;
  decltype(&::sd_bus_message_close_container) sd_bus_message_close_container;
  decltype(&::sd_bus_call) sd_bus_call;
  decltype(&::sd_bus_message_read) sd_bus_message_read;
  decltype(&::sd_bus_message_enter_container) sd_bus_message_enter_container;
  decltype(&::sd_bus_message_exit_container) sd_bus_message_exit_container;
  decltype(&::sd_bus_message_skip) sd_bus_message_skip;
  decltype(&::sd_bus_message_unref) sd_bus_message_unref;
  decltype(&::sd_bus_match_signal) sd_bus_match_signal;
  decltype(&::sd_bus_add_match) sd_bus_add_match;
  decltype(&::sd_bus_slot_unref) sd_bus_slot_unref;
  decltype(&::sd_bus_process) sd_bus_process;
  decltype(&::sd_bus_wait) sd_bus_wait;
  decltype(&::sd_bus_error_free) sd_bus_error_free;
};

SdBusApi g_sdBus{};

#define SD_BUS_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_sdBus, "", member)
const LibrarySymbol kSdBusSymbols[] = {
    SD_BUS_SYMBOL(sd_bus_open_user),
    SD_BUS_SYMBOL(sd_bus_flush_close_unref),
    SD_BUS_SYMBOL(sd_bus_get_unique_name),
    SD_BUS_SYMBOL(sd_bus_call_method),
    SD_BUS_SYMBOL(sd_bus_message_new_method_call),
    SD_BUS_SYMBOL(sd_bus_message_append),
    SD_BUS_SYMBOL(sd_bus_message_append_array),
    SD_BUS_SYMBOL(sd_bus_message_open_container),
    SD_BUS_SYMBOL(sd_bus_message_close_container),
    SD_BUS_SYMBOL(sd_bus_call),
    SD_BUS_SYMBOL(sd_bus_message_read),
    SD_BUS_SYMBOL(sd_bus_message_enter_container),
    SD_BUS_SYMBOL(sd_bus_message_exit_container),
    SD_BUS_SYMBOL(sd_bus_message_skip),
    SD_BUS_SYMBOL(sd_bus_message_unref),
    SD_BUS_SYMBOL(sd_bus_match_signal),
    SD_BUS_SYMBOL(sd_bus_add_match),
    SD_BUS_SYMBOL(sd_bus_slot_unref),
    SD_BUS_SYMBOL(sd_bus_process),
    SD_BUS_SYMBOL(sd_bus_wait),
    SD_BUS_SYMBOL(sd_bus_error_free),
};
#undef SD_BUS_SYMBOL

constinit SharedLibrary g_sdBusLibrary("libsystemd.so.0", kSdBusSymbols, std::size(kSdBusSymbols));

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// Starting the portal by activation may take a moment; a broken one must not hold the game for long.
constexpr uint64_t kStartMicroseconds = 10'000'000;

// Owned handles, released in reverse order whichever way the choice ends.
struct BusHandle {
  sd_bus* bus = nullptr;
  ~BusHandle() {
    if (bus != nullptr) g_sdBus.sd_bus_flush_close_unref(bus);
  }
};
struct BusMessage {
  sd_bus_message* m = nullptr;
  ~BusMessage() {
    if (m != nullptr) g_sdBus.sd_bus_message_unref(m);
  }
};
struct BusSlot {
  sd_bus_slot* slot = nullptr;
  ~BusSlot() {
    if (slot != nullptr) g_sdBus.sd_bus_slot_unref(slot);
  }
};
struct BusError {
  sd_bus_error e = SD_BUS_ERROR_NULL;
  ~BusError() { g_sdBus.sd_bus_error_free(&e); }
};

// What the wait for the portal's answer has seen.
struct PortalAnswer {
  bool done = false;
  FileChoice choice{FileChoiceOutcome::Cancelled, "", ""};
};

// The "uris" entry of a Response's results: its first URI, or "".
std::string PortalFirstUri(sd_bus_message* m) {
  std::string first;
  if (g_sdBus.sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return first;
  while (g_sdBus.sd_bus_message_enter_container(m, 'e', "sv") > 0) {
    const char* key = nullptr;
    if (g_sdBus.sd_bus_message_read(m, "s", &key) < 0) return first;
    if (std::string(key) == "uris" && g_sdBus.sd_bus_message_enter_container(m, 'v', "as") > 0) {
      if (g_sdBus.sd_bus_message_enter_container(m, 'a', "s") > 0) {
        const char* uri = nullptr;
        if (g_sdBus.sd_bus_message_read(m, "s", &uri) > 0 && first.empty()) first = uri;
        g_sdBus.sd_bus_message_skip(m, nullptr);
        g_sdBus.sd_bus_message_exit_container(m);
      }
      g_sdBus.sd_bus_message_exit_container(m);
    } else if (g_sdBus.sd_bus_message_skip(m, "v") < 0) {
      return first;
    }
    g_sdBus.sd_bus_message_exit_container(m);
  }
  return first;
}

int OnPortalResponse(sd_bus_message* m, void* user, sd_bus_error*) {
  auto* answer = static_cast<PortalAnswer*>(user);
  uint32_t response = 2;
  if (g_sdBus.sd_bus_message_read(m, "u", &response) < 0) response = 2;
  answer->done = true;
  // 0: chosen; 1: cancelled by the player; 2: ended some other way (closed with its window).
  if (response != 0) return 0;
  const std::string path = PortalFileChooser_PathOfUri(PortalFirstUri(m));
  if (!path.empty()) answer->choice = {FileChoiceOutcome::Chosen, path, ""};
  return 0;
}

// The portal leaving the bus ends the wait: no answer will come.
int OnPortalOwnerChanged(sd_bus_message* m, void* user, sd_bus_error*) {
  const char *name = nullptr, *before = nullptr, *after = nullptr;
  if (g_sdBus.sd_bus_message_read(m, "sss", &name, &before, &after) < 0) return 0;
  if (after == nullptr || *after == '\0') static_cast<PortalAnswer*>(user)->done = true;
  return 0;
}

int AppendPortalFilter(sd_bus_message* m, const FileFilter& filter) {
  int r = g_sdBus.sd_bus_message_open_container(m, 'r', "sa(us)");
  if (r >= 0) r = g_sdBus.sd_bus_message_append(m, "s", filter.name.c_str());
  if (r >= 0) r = g_sdBus.sd_bus_message_open_container(m, 'a', "(us)");
  // Kind 0: a shell pattern.
  for (const std::string& pattern : filter.patterns) {
    if (r >= 0) r = g_sdBus.sd_bus_message_append(m, "(us)", 0u, pattern.c_str());
  }
  if (filter.patterns.empty() && r >= 0) r = g_sdBus.sd_bus_message_append(m, "(us)", 0u, "*");
  if (r >= 0) r = g_sdBus.sd_bus_message_close_container(m);
  if (r >= 0) r = g_sdBus.sd_bus_message_close_container(m);
  return r;
}

// The options of OpenFile or SaveFile, an a{sv}.
int AppendPortalOptions(sd_bus_message* m, const FileRequest& request, const std::string& token) {
  int r = g_sdBus.sd_bus_message_open_container(m, 'a', "{sv}");
  if (r >= 0) r = g_sdBus.sd_bus_message_append(m, "{sv}", "handle_token", "s", token.c_str());
  if (r >= 0) r = g_sdBus.sd_bus_message_append(m, "{sv}", "modal", "b", 1);
  if (!request.filters.empty()) {
    if (r >= 0) r = g_sdBus.sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = g_sdBus.sd_bus_message_append(m, "s", "filters");
    if (r >= 0) r = g_sdBus.sd_bus_message_open_container(m, 'v', "a(sa(us))");
    if (r >= 0) r = g_sdBus.sd_bus_message_open_container(m, 'a', "(sa(us))");
    for (const FileFilter& filter : request.filters) {
      if (r >= 0) r = AppendPortalFilter(m, filter);
    }
    if (r >= 0) r = g_sdBus.sd_bus_message_close_container(m);
    if (r >= 0) r = g_sdBus.sd_bus_message_close_container(m);
    if (r >= 0) r = g_sdBus.sd_bus_message_close_container(m);
    if (r >= 0) r = g_sdBus.sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = g_sdBus.sd_bus_message_append(m, "s", "current_filter");
    if (r >= 0) r = g_sdBus.sd_bus_message_open_container(m, 'v', "(sa(us))");
    if (r >= 0) r = AppendPortalFilter(m, request.filters.front());
    if (r >= 0) r = g_sdBus.sd_bus_message_close_container(m);
    if (r >= 0) r = g_sdBus.sd_bus_message_close_container(m);
  }
  if (request.save && !request.name.empty() && r >= 0) {
    r = g_sdBus.sd_bus_message_append(m, "{sv}", "current_name", "s", request.name.c_str());
  }
  if (!request.folder.empty()) {
    // A byte string ending in its NUL (a folder's name need not be UTF-8).
    if (r >= 0) r = g_sdBus.sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = g_sdBus.sd_bus_message_append(m, "s", "current_folder");
    if (r >= 0) r = g_sdBus.sd_bus_message_open_container(m, 'v', "ay");
    if (r >= 0) r = g_sdBus.sd_bus_message_append_array(m, 'y', request.folder.c_str(), request.folder.size() + 1);
    if (r >= 0) r = g_sdBus.sd_bus_message_close_container(m);
    if (r >= 0) r = g_sdBus.sd_bus_message_close_container(m);
  }
  if (r >= 0) r = g_sdBus.sd_bus_message_close_container(m);
  return r;
}

FileChoice PortalUnavailable(const std::string& why) { return {FileChoiceOutcome::Unavailable, "", why}; }

int UriHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PortalFileChooser_PathOfUri(const std::string& uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.compare(0, kScheme.size(), kScheme) != 0) return {};
  size_t at = kScheme.size();
  // "file:///path" or "file://localhost/path"; another host is no local file.
  if (uri.compare(at, 9, "localhost") == 0) at += 9;
  if (at >= uri.size() || uri[at] != '/') return {};
  std::string path;
  for (; at < uri.size(); ++at) {
    const char c = uri[at];
    if (c == '%' && at + 2 < uri.size() && UriHexDigit(uri[at + 1]) >= 0 && UriHexDigit(uri[at + 2]) >= 0) {
      const char byte = static_cast<char>(UriHexDigit(uri[at + 1]) * 16 + UriHexDigit(uri[at + 2]));
      if (byte == '\0') return {};
      path += byte;
      at += 2;
    } else {
      path += c;
    }
  }
  return path;
}

FileChoice PortalFileChooser_Choose(const FileRequest& request) {
  std::string why;
  if (!g_sdBusLibrary.Ready(&why)) return PortalUnavailable("no D-BusHandle client library (" + why + ")");
  BusHandle bus;
  if (g_sdBus.sd_bus_open_user(&bus.bus) < 0) return PortalUnavailable("no session bus");
  // Asking for the chooser's version starts the portal when it is activatable, and fails without one.
  {
    BusError error;
    BusMessage reply;
    if (g_sdBus.sd_bus_call_method(bus.bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get", &error.e,
                                   &reply.m, "ss", kChooser, "version") < 0) {
      return PortalUnavailable("no file chooser portal on the session bus");
    }
  }
  // The answer is taken only from the portal itself.
  std::string owner;
  {
    BusError error;
    BusMessage reply;
    const char* name = nullptr;
    if (g_sdBus.sd_bus_call_method(bus.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "GetNameOwner", &error.e, &reply.m, "s", kPortal) < 0 ||
        g_sdBus.sd_bus_message_read(reply.m, "s", &name) < 0) {
      return PortalUnavailable("the file chooser portal left the bus");
    }
    owner = name;
  }
  const char* unique = nullptr;
  if (g_sdBus.sd_bus_get_unique_name(bus.bus, &unique) < 0) return PortalUnavailable("no name on the session bus");
  // The request's object path is known before the call, so its answer cannot come before the match.
  static uint32_t s_requests = 0;
  const std::string token = "corvalen" + std::to_string(++s_requests);
  std::string sender = unique + (unique[0] == ':' ? 1 : 0);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  const std::string handle = std::string(kPortalPath) + "/request/" + sender + "/" + token;
  PortalAnswer answer;
  BusSlot response, gone, otherResponse;
  if (g_sdBus.sd_bus_match_signal(bus.bus, &response.slot, owner.c_str(), handle.c_str(), kRequest, "Response",
                                  OnPortalResponse, &answer) < 0) {
    return PortalUnavailable("the portal's answer cannot be awaited");
  }
  const std::string ownerRule =
      std::string("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") + kPortal + "'";
  if (g_sdBus.sd_bus_add_match(bus.bus, &gone.slot, ownerRule.c_str(), OnPortalOwnerChanged, &answer) < 0) {
    return PortalUnavailable("the portal's answer cannot be awaited");
  }
  BusMessage call;
  if (g_sdBus.sd_bus_message_new_method_call(bus.bus, &call.m, kPortal, kPortalPath, kChooser,
                                             request.save ? "SaveFile" : "OpenFile") < 0 ||
      g_sdBus.sd_bus_message_append(call.m, "ss", "", request.title.c_str()) < 0 ||
      AppendPortalOptions(call.m, request, token) < 0) {
    return PortalUnavailable("the request could not be made");
  }
  {
    BusError error;
    BusMessage reply;
    const char* returned = nullptr;
    if (g_sdBus.sd_bus_call(bus.bus, call.m, kStartMicroseconds, &error.e, &reply.m) < 0 ||
        g_sdBus.sd_bus_message_read(reply.m, "o", &returned) < 0) {
      return PortalUnavailable(std::string("the portal refused the request") +
                               (error.e.message != nullptr ? std::string(" (") + error.e.message + ")" : ""));
    }
    // Portals before the handle token answer on a path of their own.
    if (handle != returned && g_sdBus.sd_bus_match_signal(bus.bus, &otherResponse.slot, owner.c_str(), returned,
                                                          kRequest, "Response", OnPortalResponse, &answer) < 0) {
      return PortalUnavailable("the portal's answer cannot be awaited");
    }
  }
  while (!answer.done) {
    const int processed = g_sdBus.sd_bus_process(bus.bus, nullptr);
    if (processed < 0) return PortalUnavailable("the session bus closed");
    if (processed > 0) continue;
    if (g_sdBus.sd_bus_wait(bus.bus, UINT64_MAX) < 0) return PortalUnavailable("the session bus closed");
  }
  return answer.choice;
}

}  // namespace platform
