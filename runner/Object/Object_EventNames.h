// Readable names of events (from event type and subtype) and of the keys and buttons they react to:
// the long form in error reports, the short form names an event's compiled code.
#pragma once

#include <cstdint>
#include <string>

std::string Event_GetName(int32_t type, int32_t subtype);
std::string Event_GetMouseName(int32_t subtype);
std::string Event_GetOtherName(int32_t subtype);
const char* Event_GetAsyncName(int32_t subtype);
// "Begin" for the begin step, "End" for the end step, else empty.
const char* Event_GetStepPrefix(int32_t subtype);
