// What the object table calls above itself; start-up installs it.
#pragma once

class CObject;

struct Object_Hooks {
  // Object_Delete calls it before the object goes, so its instances stop pointing at it.
  void (*forgetObject)(CObject* object) = nullptr;
};
void Object_SetHooks(const Object_Hooks& hooks);
