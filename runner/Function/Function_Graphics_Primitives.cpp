// The 2-D primitive built-ins and the user primitive (draw_primitive_begin .. draw_primitive_end).
// Arguments are read as reals without looking at their kind.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include <iterator>

#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Draw.h"

namespace {

BUILTIN(F_DrawPoint) {
  const BuiltinArgs a(argc, args);
  Draw_Point(a.Raw(0).Single(), a.Raw(1).Single());
}
BUILTIN(F_DrawLine) {
  const BuiltinArgs a(argc, args);
  Draw_Line(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_DrawLineWidth) {
  const BuiltinArgs a(argc, args);
  Draw_LineWidth(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single());
}
BUILTIN(F_DrawRectangle) {
  const BuiltinArgs a(argc, args);
  Draw_Rectangle(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).FlagSingle());
}
BUILTIN(F_DrawRoundRect) {
  const BuiltinArgs a(argc, args);
  Draw_RoundRect(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), 10.0f, 10.0f,
                 a.Raw(4).FlagSingle());
}
BUILTIN(F_DrawRoundRectExt) {
  const BuiltinArgs a(argc, args);
  Draw_RoundRect(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                 a.Raw(5).Single(), a.Raw(6).FlagSingle());
}
BUILTIN(F_DrawTriangle) {
  const BuiltinArgs a(argc, args);
  Draw_Triangle(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                a.Raw(5).Single(), a.Raw(6).FlagSingle());
}
BUILTIN(F_DrawCircle) {
  const BuiltinArgs a(argc, args);
  Draw_Circle(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).FlagSingle());
}
BUILTIN(F_DrawEllipse) {
  const BuiltinArgs a(argc, args);
  Draw_Ellipse(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).FlagSingle());
}
BUILTIN(F_DrawArrow) {
  const BuiltinArgs a(argc, args);
  Draw_Arrow(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single());
}
BUILTIN(F_DrawButton) {
  const BuiltinArgs a(argc, args);
  Draw_Button(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).FlagSingle());
}
BUILTIN(F_DrawHealthbar) {
  const BuiltinArgs a(argc, args);
  const uint32_t low = a.Raw(6).ColourRoundSingle(), high = a.Raw(7).ColourRoundSingle();
  Draw_Healthbar(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                 a.Raw(5).ColourRoundSingle(), low, Colour_Merge(low, high, 0.5f), high, a.Raw(8).RoundSingle(),
                 a.Raw(9).FlagSingle(), a.Raw(10).FlagSingle());
}
BUILTIN(F_DrawPointColour) {
  const BuiltinArgs a(argc, args);
  Draw_PointColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).ColourTrunc());
}
BUILTIN(F_DrawLineColour) {
  const BuiltinArgs a(argc, args);
  Draw_LineColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(),
                  a.Raw(4).ColourRoundSingle(), a.Raw(5).ColourRoundSingle());
}
BUILTIN(F_DrawLineWidthColour) {
  const BuiltinArgs a(argc, args);
  Draw_LineWidthColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                       a.Raw(5).ColourRoundSingle(), a.Raw(6).ColourRoundSingle());
}
BUILTIN(F_DrawRectangleColour) {
  const BuiltinArgs a(argc, args);
  Draw_RectangleColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(),
                       a.Raw(4).ColourRoundSingle(), a.Raw(5).ColourRoundSingle(), a.Raw(6).ColourRoundSingle(),
                       a.Raw(7).ColourRoundSingle(), a.Raw(8).FlagSingle());
}
BUILTIN(F_DrawRoundRectColour) {
  const BuiltinArgs a(argc, args);
  Draw_RoundRectColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), 10.0f, 10.0f,
                       a.Raw(4).ColourRoundSingle(), a.Raw(5).ColourRoundSingle(), a.Raw(6).FlagSingle());
}
BUILTIN(F_DrawRoundRectColourExt) {
  const BuiltinArgs a(argc, args);
  Draw_RoundRectColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                       a.Raw(5).Single(), a.Raw(6).ColourRoundSingle(), a.Raw(7).ColourRoundSingle(),
                       a.Raw(8).FlagSingle());
}
BUILTIN(F_DrawTriangleColour) {
  const BuiltinArgs a(argc, args);
  Draw_TriangleColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                      a.Raw(5).Single(), a.Raw(6).ColourRoundSingle(), a.Raw(7).ColourRoundSingle(),
                      a.Raw(8).ColourRoundSingle(), a.Raw(9).FlagSingle());
}
BUILTIN(F_DrawCircleColour) {
  const BuiltinArgs a(argc, args);
  Draw_CircleColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).ColourRoundSingle(),
                    a.Raw(4).ColourRoundSingle(), a.Raw(5).FlagSingle());
}
BUILTIN(F_DrawEllipseColour) {
  const BuiltinArgs a(argc, args);
  Draw_EllipseColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(),
                     a.Raw(4).ColourRoundSingle(), a.Raw(5).ColourRoundSingle(), a.Raw(6).FlagSingle());
}
BUILTIN(F_DrawSetCirclePrecision) {
  const BuiltinArgs a(argc, args);
  Draw_SetCirclePrecision(a.Raw(0).RoundSingle());
}
BUILTIN(F_DrawPrimitiveBegin) {
  const BuiltinArgs a(argc, args);
  Draw_PrimitiveBegin(a.Raw(0).RoundSingle(), -1);
}
BUILTIN(F_DrawPrimitiveBeginTexture) {
  const BuiltinArgs a(argc, args);
  const int32_t kind = a.Raw(0).Round();
  Draw_PrimitiveBegin(kind, a.CheckedNumberOrPointer(1));
}
BUILTIN(F_DrawPrimitiveEnd) { Draw_PrimitiveEnd(); }
BUILTIN(F_DrawVertex) {
  const BuiltinArgs a(argc, args);
  Draw_Vertex(a.Raw(0).Single(), a.Raw(1).Single());
}
BUILTIN(F_DrawVertexColour) {
  const BuiltinArgs a(argc, args);
  Draw_VertexColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).ColourRoundSingle(), a.Raw(3).Single());
}
BUILTIN(F_DrawVertexTexture) {
  const BuiltinArgs a(argc, args);
  Draw_VertexTexture(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_DrawVertexTextureColour) {
  const BuiltinArgs a(argc, args);
  Draw_VertexTextureColour(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(),
                           a.Raw(4).ColourRoundSingle(), a.Raw(5).Single());
}

constexpr SBuiltinName kPrimitivesBuiltins[] = {
    "draw_point",
    "draw_line",
    "draw_line_width",
    "draw_rectangle",
    "draw_roundrect",
    "draw_roundrect_ext",
    "draw_triangle",
    "draw_circle",
    "draw_ellipse",
    "draw_arrow",
    "draw_button",
    "draw_healthbar",
    "draw_path",
    "draw_point_color",
    "draw_point_colour",
    "draw_line_color",
    "draw_line_colour",
    "draw_line_width_color",
    "draw_line_width_colour",
    "draw_rectangle_color",
    "draw_rectangle_colour",
    "draw_roundrect_color",
    "draw_roundrect_colour",
    "draw_roundrect_color_ext",
    "draw_roundrect_colour_ext",
    "draw_triangle_color",
    "draw_triangle_colour",
    "draw_circle_color",
    "draw_circle_colour",
    "draw_ellipse_color",
    "draw_ellipse_colour",
    "draw_set_circle_precision",
    "draw_primitive_begin",
    "draw_primitive_begin_texture",
    "draw_primitive_end",
    "draw_vertex",
    "draw_vertex_color",
    "draw_vertex_colour",
    "draw_vertex_texture",
    "draw_vertex_texture_color",
    "draw_vertex_texture_colour",
};
static_assert(std::size(kPrimitivesBuiltins) == 41);

}  // namespace

void Function_RegisterPrimitive() { Function_AddInOrder(kPrimitivesBuiltins); }

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kGraphicsPrimitivesBindings[] = {
    // kPrimitivesBuiltins (Function_Graphics_Primitives.cpp)
    {"draw_point", F_DrawPoint, 2},
    {"draw_line", F_DrawLine, 4},
    {"draw_line_width", F_DrawLineWidth, 5},
    {"draw_rectangle", F_DrawRectangle, 5},
    {"draw_roundrect", F_DrawRoundRect, 5},
    {"draw_roundrect_ext", F_DrawRoundRectExt, 7},
    {"draw_triangle", F_DrawTriangle, 7},
    {"draw_circle", F_DrawCircle, 4},
    {"draw_ellipse", F_DrawEllipse, 5},
    {"draw_arrow", F_DrawArrow, 5},
    {"draw_button", F_DrawButton, 5},
    {"draw_healthbar", F_DrawHealthbar, 11},
    {"draw_point_color", F_DrawPointColour, 3},
    {"draw_point_colour", F_DrawPointColour, 3},
    {"draw_line_color", F_DrawLineColour, 6},
    {"draw_line_colour", F_DrawLineColour, 6},
    {"draw_line_width_color", F_DrawLineWidthColour, 7},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7},
    {"draw_rectangle_color", F_DrawRectangleColour, 9},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9},
    {"draw_roundrect_color", F_DrawRoundRectColour, 7},
    {"draw_roundrect_colour", F_DrawRoundRectColour, 7},
    {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9},
    {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9},
    {"draw_triangle_color", F_DrawTriangleColour, 10},
    {"draw_triangle_colour", F_DrawTriangleColour, 10},
    {"draw_circle_color", F_DrawCircleColour, 6},
    {"draw_circle_colour", F_DrawCircleColour, 6},
    {"draw_ellipse_color", F_DrawEllipseColour, 7},
    {"draw_ellipse_colour", F_DrawEllipseColour, 7},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0},
    {"draw_vertex", F_DrawVertex, 2},
    {"draw_vertex_color", F_DrawVertexColour, 4},
    {"draw_vertex_colour", F_DrawVertexColour, 4},
    {"draw_vertex_texture", F_DrawVertexTexture, 4},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6},
};

}  // namespace

std::span<const SBuiltinEntry> Function_GraphicsPrimitivesBindings() { return kGraphicsPrimitivesBindings; }
