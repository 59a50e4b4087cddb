// Drawing a path as the line its points make, through the 2-D primitives.
#pragma once

class CPath;

// A path as a line strip of round(length / 4) pieces through the user primitive, moved so that it starts
// at (x, y) unless absolute. Past the primitive's vertex limit the rest of the path is not drawn.
void Path_Draw(const CPath* path, float x, float y, bool absolute);
