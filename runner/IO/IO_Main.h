// Keyboard and mouse state as scripts read it.
#pragma once

// Forgets every key and button held or pressed, so that input from before a modal dialog does not
// reach the game after it.
void IO_Clear();
