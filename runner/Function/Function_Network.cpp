// The network built-ins: the socket table's work is in runner/Network/Network_Manager.
#include <algorithm>
#include <iterator>
#include <string>

#include "runner/Buffer/Buffer.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Network/Network_Manager.h"

namespace {

// Which kind each argument must be: 'r' a real, 's' a string. Reports and answers false otherwise.
bool NetworkValid(const BuiltinArgs& a, const char* kinds) {
  const auto count = static_cast<int32_t>(std::char_traits<char>::length(kinds));
  if (a.Count() != count) {
    Code_ReportError("Illegal argument count");
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    if ((kinds[i] == 'r' && !a.IsReal(i)) || (kinds[i] == 's' && !a.IsString(i))) {
      Code_ReportError("Illegal argument type");
      return false;
    }
  }
  return true;
}

int32_t Int(const BuiltinArgs& a, int32_t i) { return a.Raw(i).Trunc(); }

// The first `size` bytes of a buffer, the size cut to the buffer's own; null for no buffer.
const uint8_t* NetworkBytes(const BuiltinArgs& a, int32_t bufferArg, int32_t sizeArg, int32_t* size) {
  IBuffer* buffer = Buffer_GetByIndex(Int(a, bufferArg));
  if (buffer == nullptr) return nullptr;
  *size = std::clamp(Int(a, sizeArg), 0, buffer->Size());
  return buffer->GetDataPtr();
}

BUILTIN(F_NetworkCreateSocket) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!NetworkValid(a, "r")) return;
  CodeValue_SetReal(result, Network_CreateSocket(Int(a, 0)));
}

void CreateServer(SValue* result, int32_t argc, SValue* args, bool raw) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!NetworkValid(a, "rrr")) return;
  CodeValue_SetReal(result, Network_CreateServer(Int(a, 0), Int(a, 1), Int(a, 2), raw));
}

BUILTIN(F_NetworkCreateServer) { CreateServer(result, argc, args, false); }
BUILTIN(F_NetworkCreateServerRaw) { CreateServer(result, argc, args, true); }

// A call refused before connecting must not read as 0, which means connected.
void Connect(SValue* result, int32_t argc, SValue* args, bool raw) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!NetworkValid(a, "rsr")) return;
  CodeValue_SetReal(result, Network_Connect(Int(a, 0), a[1].str, Int(a, 2), raw));
}

BUILTIN(F_NetworkConnect) { Connect(result, argc, args, false); }
BUILTIN(F_NetworkConnectRaw) { Connect(result, argc, args, true); }

BUILTIN(F_NetworkSendPacket) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  int32_t size = 0;
  const uint8_t* bytes = NetworkValid(a, "rrr") ? NetworkBytes(a, 1, 2, &size) : nullptr;
  if (bytes == nullptr || !Network_Usable(Int(a, 0))) return;
  CodeValue_SetReal(result, Network_SendPacket(Int(a, 0), bytes, size));
}

BUILTIN(F_NetworkSendRaw) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  int32_t size = 0;
  const uint8_t* bytes = NetworkValid(a, "rrr") ? NetworkBytes(a, 1, 2, &size) : nullptr;
  if (bytes == nullptr || !Network_Usable(Int(a, 0))) return;
  CodeValue_SetReal(result, Network_SendRaw(Int(a, 0), bytes, size));
}

BUILTIN(F_NetworkSendBroadcast) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (!NetworkValid(a, "rrrr")) return;
  int32_t size = 0;
  const uint8_t* bytes = NetworkBytes(a, 2, 3, &size);
  if (bytes == nullptr) return Code_ReportError("Illegal Buffer ID");
  CodeValue_SetReal(result, Network_SendBroadcast(Int(a, 0), Int(a, 1), bytes, size));
}

void SendUdp(SValue* result, int32_t argc, SValue* args, bool framed) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  int32_t size = 0;
  const uint8_t* bytes = NetworkValid(a, "rsrrr") ? NetworkBytes(a, 3, 4, &size) : nullptr;
  if (bytes == nullptr || !Network_Usable(Int(a, 0))) return;
  CodeValue_SetReal(result, Network_SendUdp(Int(a, 0), a[1].str, Int(a, 2), bytes, size, framed));
}

BUILTIN(F_NetworkSendUdp) { SendUdp(result, argc, args, true); }
BUILTIN(F_NetworkSendUdpRaw) { SendUdp(result, argc, args, false); }

BUILTIN(F_NetworkResolve) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetString(result, "");
  if (!NetworkValid(a, "s")) return;
  CodeValue_SetString(result, Network_Resolve(a[0].str).c_str());
}

BUILTIN(F_NetworkReceivePacket) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (!NetworkValid(a, "rrr")) return;
  if (Buffer_GetByIndex(Int(a, 1)) == nullptr) Code_ReportError("Illegal Buffer ID");
}

BUILTIN(F_NetworkDestroy) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!NetworkValid(a, "r")) return;
  CodeValue_SetReal(result, Network_Destroy(Int(a, 0)));
}

BUILTIN(F_NetworkSetTimeout) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (!NetworkValid(a, "rrr")) return;
  CodeValue_SetReal(result, Network_SetTimeout(Int(a, 0), Int(a, 1), Int(a, 2)));
}

BUILTIN(F_NetworkSetConfig) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (!NetworkValid(a, "rr")) return;
  CodeValue_SetReal(result, Network_SetConfig(Int(a, 0), a.Raw(1).Real()));
}

constexpr SBuiltinEntry kNetworkBuiltins[] = {
    {"network_create_socket", F_NetworkCreateSocket, 1},
    {"network_create_server", F_NetworkCreateServer, 3},
    {"network_create_server_raw", F_NetworkCreateServerRaw, 3},
    {"network_connect", F_NetworkConnect, 3},
    {"network_connect_raw", F_NetworkConnectRaw, 3},
    {"network_send_packet", F_NetworkSendPacket, 3},
    {"network_send_raw", F_NetworkSendRaw, 3},
    {"network_send_broadcast", F_NetworkSendBroadcast, 4},
    {"network_send_udp", F_NetworkSendUdp, 5},
    {"network_send_udp_raw", F_NetworkSendUdpRaw, 5},
    {"network_resolve", F_NetworkResolve, 1},
    {"network_receive_packet", F_NetworkReceivePacket, 3},
    {"network_destroy", F_NetworkDestroy, 1},
    {"network_set_timeout", F_NetworkSetTimeout, 3},
    {"network_set_config", F_NetworkSetConfig, 2},
};
static_assert(std::size(kNetworkBuiltins) == 15);

}  // namespace

void Network_RegisterFunctions() {
  Network_ShutdownAll();  // the table starts empty
  Function_AddTable(kNetworkBuiltins);
}
