// What the network area calls above itself; start-up installs it.
#pragma once

struct SNetworkEvent;

struct Network_Hooks {
  // Where the events go: the runner raises the "other" event 68 with a map of them.
  void (*event)(const SNetworkEvent& event) = nullptr;
};
void Network_SetHooks(const Network_Hooks& hooks);
