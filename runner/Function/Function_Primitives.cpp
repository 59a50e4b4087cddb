// The 2-D primitive built-ins and the user primitive (draw_primitive_begin .. draw_primitive_end).
#include "runner/Code/Code_Function.h"
#include "runner/Code/VM_Error.h"
#include "runner/Code/Value.h"
#include "runner/Function/Function_DrawArgs.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Path/Path_Draw.h"
#include "runner/Path/Path_Main.h"

namespace {

using namespace drawargs;

#define BUILTIN(name) void name(SValue*, CInstance*, CInstance*, int32_t, SValue* args)

BUILTIN(F_DrawPoint) { Draw_Point(F(args, 0), F(args, 1)); }
BUILTIN(F_DrawLine) { Draw_Line(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
BUILTIN(F_DrawLineWidth) { Draw_LineWidth(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
BUILTIN(F_DrawRectangle) { Draw_Rectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), Flag(args, 4)); }
BUILTIN(F_DrawRoundRect) {
  Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10.0f, 10.0f, Flag(args, 4));
}
BUILTIN(F_DrawRoundRectExt) {
  Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Flag(args, 6));
}
BUILTIN(F_DrawTriangle) {
  Draw_Triangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Flag(args, 6));
}
BUILTIN(F_DrawCircle) { Draw_Circle(F(args, 0), F(args, 1), F(args, 2), Flag(args, 3)); }
BUILTIN(F_DrawEllipse) { Draw_Ellipse(F(args, 0), F(args, 1), F(args, 2), F(args, 3), Flag(args, 4)); }
BUILTIN(F_DrawArrow) { Draw_Arrow(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
BUILTIN(F_DrawButton) { Draw_Button(F(args, 0), F(args, 1), F(args, 2), F(args, 3), Flag(args, 4)); }

BUILTIN(F_DrawHealthbar) {
  const uint32_t low = ColourRoundSingle(args, 6), high = ColourRoundSingle(args, 7);
  Draw_Healthbar(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), ColourRoundSingle(args, 5), low,
                 Colour_Merge(low, high, 0.5f), high, RoundSingle(args, 8), Flag(args, 9), Flag(args, 10));
}

BUILTIN(F_DrawPath) {
  const int32_t index = Round(args, 0);
  const CPath* path = Path_Exists(index) ? Path_Get(index) : nullptr;
  if (path == nullptr) {
    VM_RuntimeError("Trying to drawn non-existing path.");
    return;
  }
  Path_Draw(path, F(args, 1), F(args, 2), args[3].val >= 0.5);
}

BUILTIN(F_DrawPointColour) { Draw_PointColour(F(args, 0), F(args, 1), ColourTrunc(args, 2)); }
BUILTIN(F_DrawLineColour) {
  Draw_LineColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), ColourRoundSingle(args, 4),
                  ColourRoundSingle(args, 5));
}
BUILTIN(F_DrawLineWidthColour) {
  Draw_LineWidthColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), ColourRoundSingle(args, 5),
                       ColourRoundSingle(args, 6));
}
BUILTIN(F_DrawRectangleColour) {
  Draw_RectangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), ColourRoundSingle(args, 4),
                       ColourRoundSingle(args, 5), ColourRoundSingle(args, 6), ColourRoundSingle(args, 7),
                       Flag(args, 8));
}
BUILTIN(F_DrawRoundRectColour) {
  Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10.0f, 10.0f,
                       ColourRoundSingle(args, 4), ColourRoundSingle(args, 5), Flag(args, 6));
}
BUILTIN(F_DrawRoundRectColourExt) {
  Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                       ColourRoundSingle(args, 6), ColourRoundSingle(args, 7), Flag(args, 8));
}
BUILTIN(F_DrawTriangleColour) {
  Draw_TriangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                      ColourRoundSingle(args, 6), ColourRoundSingle(args, 7), ColourRoundSingle(args, 8),
                      Flag(args, 9));
}
BUILTIN(F_DrawCircleColour) {
  Draw_CircleColour(F(args, 0), F(args, 1), F(args, 2), ColourRoundSingle(args, 3),
                    ColourRoundSingle(args, 4), Flag(args, 5));
}
BUILTIN(F_DrawEllipseColour) {
  Draw_EllipseColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), ColourRoundSingle(args, 4),
                     ColourRoundSingle(args, 5), Flag(args, 6));
}
BUILTIN(F_DrawSetCirclePrecision) { Draw_SetCirclePrecision(RoundSingle(args, 0)); }

BUILTIN(F_DrawPrimitiveBegin) { Draw_PrimitiveBegin(RoundSingle(args, 0), -1); }
BUILTIN(F_DrawPrimitiveBeginTexture) {
  const int32_t kind = Round(args, 0);
  Draw_PrimitiveBegin(kind, static_cast<int64_t>(Code_GetArgNumberOrPointer(args, 1)));
}
BUILTIN(F_DrawPrimitiveEnd) { Draw_PrimitiveEnd(); }
BUILTIN(F_DrawVertex) { Draw_Vertex(F(args, 0), F(args, 1)); }
BUILTIN(F_DrawVertexColour) {
  Draw_VertexColour(F(args, 0), F(args, 1), ColourRoundSingle(args, 2), F(args, 3));
}
BUILTIN(F_DrawVertexTexture) { Draw_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
BUILTIN(F_DrawVertexTextureColour) {
  Draw_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), ColourRoundSingle(args, 4),
                           F(args, 5));
}

#undef BUILTIN

}  // namespace

void Function_RegisterPrimitives() {
  Function_Add("draw_point", F_DrawPoint, 2);
  Function_Add("draw_line", F_DrawLine, 4);
  Function_Add("draw_line_width", F_DrawLineWidth, 5);
  Function_Add("draw_rectangle", F_DrawRectangle, 5);
  Function_Add("draw_roundrect", F_DrawRoundRect, 5);
  Function_Add("draw_roundrect_ext", F_DrawRoundRectExt, 7);
  Function_Add("draw_triangle", F_DrawTriangle, 7);
  Function_Add("draw_circle", F_DrawCircle, 4);
  Function_Add("draw_ellipse", F_DrawEllipse, 5);
  Function_Add("draw_arrow", F_DrawArrow, 5);
  Function_Add("draw_button", F_DrawButton, 5);
  Function_Add("draw_healthbar", F_DrawHealthbar, 11);
  Function_Add("draw_path", F_DrawPath, 4);
  Function_Add("draw_point_color", F_DrawPointColour, 3);
  Function_Add("draw_point_colour", F_DrawPointColour, 3);
  Function_Add("draw_line_color", F_DrawLineColour, 6);
  Function_Add("draw_line_colour", F_DrawLineColour, 6);
  Function_Add("draw_line_width_color", F_DrawLineWidthColour, 7);
  Function_Add("draw_line_width_colour", F_DrawLineWidthColour, 7);
  Function_Add("draw_rectangle_color", F_DrawRectangleColour, 9);
  Function_Add("draw_rectangle_colour", F_DrawRectangleColour, 9);
  Function_Add("draw_roundrect_color", F_DrawRoundRectColour, 7);
  Function_Add("draw_roundrect_colour", F_DrawRoundRectColour, 7);
  Function_Add("draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9);
  Function_Add("draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9);
  Function_Add("draw_triangle_color", F_DrawTriangleColour, 10);
  Function_Add("draw_triangle_colour", F_DrawTriangleColour, 10);
  Function_Add("draw_circle_color", F_DrawCircleColour, 6);
  Function_Add("draw_circle_colour", F_DrawCircleColour, 6);
  Function_Add("draw_ellipse_color", F_DrawEllipseColour, 7);
  Function_Add("draw_ellipse_colour", F_DrawEllipseColour, 7);
  Function_Add("draw_set_circle_precision", F_DrawSetCirclePrecision, 1);
  Function_Add("draw_primitive_begin", F_DrawPrimitiveBegin, 1);
  Function_Add("draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2);
  Function_Add("draw_primitive_end", F_DrawPrimitiveEnd, 0);
  Function_Add("draw_vertex", F_DrawVertex, 2);
  Function_Add("draw_vertex_color", F_DrawVertexColour, 4);
  Function_Add("draw_vertex_colour", F_DrawVertexColour, 4);
  Function_Add("draw_vertex_texture", F_DrawVertexTexture, 4);
  Function_Add("draw_vertex_texture_color", F_DrawVertexTextureColour, 6);
  Function_Add("draw_vertex_texture_colour", F_DrawVertexTextureColour, 6);
}
