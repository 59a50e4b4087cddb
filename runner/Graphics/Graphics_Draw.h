// The current draw colour and alpha, and the builders of the 2-D shapes (points, lines, triangles,
// rectangles, ellipses, rounded rectangles, arrows, buttons, health bars) and of the user primitive.
// Every builder writes its vertices into the batch at the current draw depth. Colours passed in are
// 0xBBGGRR; the current colour is kept in device order (0xAARRGGBB) with the alpha byte on top.
#pragma once

#include <cstdint>

void Draw_SetColour(uint32_t colour);
// Clamped to 0..1; the alpha byte is trunc(alpha x 255).
void Draw_SetAlpha(float alpha);
// The colour in 0xBBGGRR order with the alpha byte left in the top byte.
uint32_t Draw_GetColour();
float Draw_GetAlpha();
// The current colour in device order, alpha byte included.
uint32_t GraphicsDraw_GetDeviceColour();
// A 0xBBGGRR colour in device order with the current alpha byte.
uint32_t GraphicsDraw_ToDevice(uint32_t colour);
// The alpha byte of an alpha: 255 above 1, 0 below 0, else trunc(alpha x 255).
uint32_t GraphicsDraw_AlphaByte(float alpha);

// Anti-aliasing of vector sprites: on or off, and its level 0..1 (1 at start-up).
void GraphicsDraw_SetSwfAntiAlias(bool on);
bool GraphicsDraw_GetSwfAntiAlias();
void GraphicsDraw_SetSwfAALevel(float level);
float GraphicsDraw_GetSwfAALevel();

// Clears the current target to the colour, opaque.
void Draw_Clear(uint32_t colour);
void Draw_ClearAlpha(uint32_t colour, float alpha);

// Clamped to 4..64 and rounded down to a multiple of 4.
void Draw_SetCirclePrecision(int32_t n);
void Draw_InitCircleTable();

void Draw_Point(float x, float y);
void Draw_PointColour(float x, float y, uint32_t colour);
void Draw_Line(float x1, float y1, float x2, float y2);
void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
void Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2);
void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1, uint32_t colour2,
                         uint32_t colour3, bool outline);
void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, uint32_t colour3,
                          uint32_t colour4, bool outline);
// Device colours; the coordinates get +1 first.
void Draw_EllipseBuild(float x1, float y1, float x2, float y2, uint32_t centreArgb, uint32_t rimArgb, bool outline);
void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t rim, bool outline);
void Draw_Circle(float x, float y, float r, bool outline);
void Draw_CircleColour(float x, float y, float r, uint32_t centre, uint32_t rim, bool outline);
void Draw_RoundRectBuild(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centreArgb,
                         uint32_t edgeArgb, bool outline);
void Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre, uint32_t edge,
                          bool outline);
void Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void Draw_Button(float x1, float y1, float x2, float y2, bool up);
// direction: 0 from the left, 1 from the right, 2 from the top, 3 from the bottom.
void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t low, uint32_t middle,
                    uint32_t high, int32_t direction, bool showBack, bool showBorder);

// The user primitive: at most kDrawPrimitiveMax vertices; later ones are ignored.
constexpr int32_t kDrawPrimitiveMax = 1001;
// texture: a texture id, -1 for none, or a page-entry handle. Unknown values report
// "Illegal texture supplied." and leave the primitive untouched.
void Draw_PrimitiveBegin(int32_t kind, int64_t texture);
void Draw_Vertex(float x, float y);
void Draw_VertexColour(float x, float y, uint32_t colour, float alpha);
void Draw_VertexTexture(float x, float y, float u, float v);
void Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
void Draw_PrimitiveEnd();
