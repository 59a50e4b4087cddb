// Names that scripts and saved games hand over for files in the save area.
#pragma once

// True when the name stays inside its folder lexically: not absolute and without a ".." component
// (either slash counts as a separator). Until the file layer's save-area rules exist, every file name
// from outside passes through this.
bool SavePath_StaysInside(const char* name);
