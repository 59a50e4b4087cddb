// Debug drawing of worlds and bodies through the runner's 2-D primitives.
#include <cmath>

#include "runner/Base/Base_Numeric.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Physics/Physics_Internal.h"

uint32_t Physics_DebugColour(const b2Color& colour) {
  // Scaled by 256, truncated and cut to a byte: a full component (256) comes out as 0.
  const auto byte = [](float c) -> uint32_t {
    return static_cast<uint32_t>(Base_TruncToInt32(static_cast<double>(c * 256.0f))) & 0xFFu;
  };
  return byte(colour.r) | (byte(colour.g) << 8) | (byte(colour.b) << 16);
}

uint32_t Physics_DebugFlags(int32_t scriptFlags) {
  uint32_t flags = 0;
  if (scriptFlags & 1) flags |= b2Draw::e_shapeBit;
  if (scriptFlags & 2) flags |= b2Draw::e_jointBit;
  if (scriptFlags & 4) flags |= b2Draw::e_centerOfMassBit;
  if (scriptFlags & 8) flags |= b2Draw::e_aabbBit;
  if (scriptFlags & 64) flags |= b2Draw::e_pairBit;
  return flags;
}

float CPhysicsDebugRender::K() const { return 1.0f / m_world->scale; }

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  Draw_SetColour(Physics_DebugColour(colour));
  const float k = K();
  for (int32 i = 0; i < count; ++i) {
    const b2Vec2& a = v[i];
    const b2Vec2& b = v[(i + 1) % count];
    Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
  }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  if (count < 3) return;
  Draw_SetColour(Physics_DebugColour(colour));
  const float k = K();
  for (int32 i = 1; i + 1 < count; ++i) {
    Draw_Triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
  }
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float r, const b2Color& colour) {
  Draw_SetColour(Physics_DebugColour(colour));
  const float k = K();
  Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float r, const b2Vec2&, const b2Color& colour) {
  Draw_SetColour(Physics_DebugColour(colour));
  const float k = K();
  Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
  Draw_SetColour(Physics_DebugColour(colour));
  const float k = K();
  Draw_Line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
  const float k = K();
  const b2Vec2 p = xf.p;
  const b2Vec2 x = p + 0.4f * xf.q.GetXAxis();
  const b2Vec2 y = p + 0.4f * xf.q.GetYAxis();
  Draw_SetColour(255);
  Draw_Line(p.x * k, p.y * k, x.x * k, x.y * k);
  Draw_SetColour(16711680);
  Draw_Line(p.x * k, p.y * k, y.x * k, y.y * k);
}

// The library's points (only drawn for contact pairs' points in some versions) as small filled circles.
void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float size, const b2Color& colour) {
  Draw_SetColour(Physics_DebugColour(colour));
  const float k = K();
  const float r = size * 0.5f;
  Draw_Ellipse(p.x * k - r, p.y * k - r, p.x * k + r, p.y * k + r, false);
}

void CPhysicsWorld::DrawDebug(int32_t scriptFlags) {
  drawer.SetFlags(Physics_DebugFlags(scriptFlags));
  if (drawer.GetFlags() != 0) world.DebugDraw();
  drawer.SetFlags(0);
}

void CPhysicsObject::DrawDebug(float k) const {
  if (body == nullptr) return;
  const b2Transform& xf = body->GetTransform();
  for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_circle) {
      const auto* circle = static_cast<const b2CircleShape*>(shape);
      // Around the body's position: the circle's own centre offset is not applied.
      const b2Vec2 c = xf.p;
      const float r = circle->m_radius;
      Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
    } else if (shape->GetType() == b2Shape::e_polygon) {
      const auto* polygon = static_cast<const b2PolygonShape*>(shape);
      const int32 n = polygon->m_count;
      for (int32 i = 0; i < n; ++i) {
        const b2Vec2 a = b2Mul(xf, polygon->m_vertices[i]);
        const b2Vec2 b = b2Mul(xf, polygon->m_vertices[(i + 1) % n]);
        Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
      }
    }
  }
  for (const b2JointEdge* e = body->GetJointList(); e != nullptr; e = e->next) {
    b2Joint* j = e->joint;
    const b2Vec2 a = j->GetAnchorA();
    switch (j->GetType()) {
      case e_revoluteJoint: {
        const float ax = a.x * k;
        const float ay = a.y * k;
        Draw_Line(ax - 2.0f, ay - 2.0f, ax + 2.0f, ay + 2.0f);
        Draw_Line(ax - 2.0f, ay + 2.0f, ax + 2.0f, ay - 2.0f);
        break;
      }
      case e_prismaticJoint: Draw_Line(a.x * k, a.y * k, body->GetPosition().x * k, body->GetPosition().y * k); break;
      case e_distanceJoint: {
        const b2Vec2 b = j->GetAnchorB();
        Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
        break;
      }
      case e_pulleyJoint: {
        auto* p = static_cast<b2PulleyJoint*>(j);
        const bool isA = j->GetBodyA() == body;
        const b2Vec2 own = isA ? p->GetAnchorA() : p->GetAnchorB();
        const b2Vec2 ground = isA ? p->GetGroundAnchorA() : p->GetGroundAnchorB();
        Draw_Line(own.x * k, own.y * k, ground.x * k, ground.y * k);
        Draw_Line(p->GetGroundAnchorA().x * k, p->GetGroundAnchorA().y * k, p->GetGroundAnchorB().x * k,
                  p->GetGroundAnchorB().y * k);
        break;
      }
      default: break;
    }
  }
}
