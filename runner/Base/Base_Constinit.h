// Marks an area's state built at compile time when it holds std::string members. A state made by a
// constructor at start writes every page it spans, each one a fresh page of the program's; built at
// compile time it is the program's own data, read in with the code around it and written only when
// used. clang cannot build libstdc++'s strings at compile time, so there such a state is still made at
// start; a state without strings is plain constinit.
#pragma once

#if defined(__clang__)
#define BASE_CONSTINIT_WITH_STRINGS
#else
#define BASE_CONSTINIT_WITH_STRINGS constinit
#endif
