// The record of one live copy of an object in the running room. Only the fields the script machinery
// reads are here yet; the instances area completes the record in its declared order.
#pragma once

#include <cstdint>

struct SValue;
class CVariableList;
class CObject;

class CInstance {
 public:
  SValue* slots = nullptr;  // compiled code's instance variables, or null when `variables` is used
  uint8_t bbox_dirty = 1;
  uint8_t visible = 0;
  uint8_t solid = 0;
  uint8_t persistent = 0;
  uint8_t marked_for_removal = 0;
  uint8_t deactivated = 0;
  uint8_t destroy_started = 0;
  uint8_t carried_over = 0;
  uint8_t create_performed = 0;
  int64_t creation_stamp = 0;
  int32_t id = 0;
  int32_t object_index = -1;
  CObject* object = nullptr;
  CVariableList* variables = nullptr;

  // Not marked destroyed.
  bool IsLive() const { return marked_for_removal == 0; }
  // Live and not deactivated.
  bool IsLiveActive() const { return marked_for_removal == 0 && deactivated == 0; }
};
