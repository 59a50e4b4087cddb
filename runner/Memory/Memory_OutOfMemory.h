// The end of the program when memory runs out: "Out of Memory!" on standard error (written without
// allocating), then a box when one can still be shown, then exit status 255.
#pragma once

[[noreturn]] void Memory_OutOfMemoryHandler();
// Makes the handler what every failed allocation calls: `new` and the memory manager's blocks alike.
void Memory_InstallHandler();
