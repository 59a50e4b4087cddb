// The physics object of an instance: its body, the offset of the instance origin, and its fixtures by
// index (indices only grow, a removed one is never given again).
#include <cmath>

#include "runner/Physics/Physics_Internal.h"

bool Physics_MassUsable(const b2Body* body, const b2Shape* extra, float extraDensity, const b2Fixture* changed,
                        float changedDensity) {
  float mass = 0.0f;
  float inertia = 0.0f;
  b2Vec2 centre(0.0f, 0.0f);
  const auto add = [&](const b2Shape* shape, float density) {
    if (density == 0.0f) return;
    b2MassData md;
    shape->ComputeMass(&md, density);
    mass += md.mass;
    centre += md.mass * md.center;
    inertia += md.I;
  };
  if (extra != nullptr) add(extra, extraDensity);
  if (body != nullptr) {
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      add(f->GetShape(), f == changed ? changedDensity : f->GetDensity());
    }
  }
  if (mass > 0.0f) {
    centre *= 1.0f / mass;
  } else {
    mass = 1.0f;
  }
  if (!(inertia > 0.0f)) return true;
  inertia -= mass * b2Dot(centre, centre);
  return inertia > 0.0f;
}

CPhysicsObject::CPhysicsObject(CPhysicsWorld* owner, CInstance* of, b2Body* b, int32_t entry, float ox, float oy)
    : world(owner),
      instance(of),
      body(b),
      offsetX(ox),
      offsetY(oy),
      previousX(b->GetPosition().x),
      previousY(b->GetPosition().y),
      category(entry) {}

int32_t CPhysicsObject::AddFixture(b2Fixture* fixture) {
  const int32_t index = fixtureCount++;
  if (fixture != nullptr && body != nullptr && fixture->GetBody() == body) fixtures[index] = fixture;
  return index;
}

b2Fixture* CPhysicsObject::Fixture(int32_t index) const {
  const auto it = fixtures.find(index);
  return it != fixtures.end() ? it->second : nullptr;
}

bool CPhysicsObject::RemoveFixture(int32_t index) {
  b2Fixture* fixture = Fixture(index);
  if (fixture == nullptr || body == nullptr) return false;
  world->ForgetFixtureContacts(fixture);
  body->DestroyFixture(fixture);
  fixtures.erase(index);
  return true;
}

float CPhysicsObject::GetFriction(int32_t index) const {
  const b2Fixture* f = Fixture(index);
  return f != nullptr ? f->GetFriction() : 0.0f;
}

float CPhysicsObject::GetDensity(int32_t index) const {
  const b2Fixture* f = Fixture(index);
  return f != nullptr ? f->GetDensity() : 0.0f;
}

float CPhysicsObject::GetRestitution(int32_t index) const {
  const b2Fixture* f = Fixture(index);
  return f != nullptr ? f->GetRestitution() : 0.0f;
}

void CPhysicsObject::SetFriction(int32_t index, float value) {
  if (b2Fixture* f = Fixture(index)) f->SetFriction(value);
}

void CPhysicsObject::SetRestitution(int32_t index, float value) {
  if (b2Fixture* f = Fixture(index)) f->SetRestitution(value);
}

bool CPhysicsObject::SetDensity(int32_t index, float value) {
  // A negative or NaN density would make a negative mass (and trips the library's assertion).
  if (!(value >= 0.0f) || !std::isfinite(value)) return false;
  b2Fixture* f = Fixture(index);
  if (f == nullptr) return true;
  if (!Physics_MassUsable(body, nullptr, 0.0f, f, value)) return false;
  f->SetDensity(value);
  body->ResetMassData();
  PhysicsJoint_BodyMassChanged(body);
  return true;
}

void CPhysicsObject::SetPosition(float x, float y) {
  const b2Vec2 p(x, y);
  if (!p.IsValid()) return;
  body->SetTransform(p, body->GetAngle());
  body->SetAwake(true);
}

void CPhysicsObject::SetRotation(float degrees) {
  const float a = static_cast<float>(static_cast<double>(degrees) * static_cast<double>(kPhysicsPi) / 180.0);
  if (!b2IsValid(a)) return;
  body->SetTransform(body->GetPosition(), a);
  body->SetAwake(true);
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy) {
  const b2Vec2 v(vx, vy);
  if (!v.IsValid()) return;
  if (vx * vx + vy * vy > 0.0f && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
  if (body->GetType() != b2_staticBody) body->SetLinearVelocity(v);
  body->SetAwake(true);
}

void CPhysicsObject::SetAngularVelocity(float degrees) {
  const float w = static_cast<float>(static_cast<double>(degrees) * static_cast<double>(kPhysicsPi) / 180.0);
  if (!b2IsValid(w)) return;
  if (body->GetType() != b2_staticBody) body->SetAngularVelocity(w);
  body->SetAwake(true);
}

void CPhysicsObject::ApplyForce(b2Vec2 point, b2Vec2 force) {
  if (body->GetType() != b2_dynamicBody) return;
  body->ApplyForce(force, point, true);
}

void CPhysicsObject::ApplyImpulse(b2Vec2 point, b2Vec2 impulse) {
  if (body->GetType() != b2_dynamicBody) return;
  body->ApplyLinearImpulse(impulse, point, true);
}

void CPhysicsObject::ApplyLocalForce(b2Vec2 point, b2Vec2 force) {
  ApplyForce(body->GetWorldPoint(point), body->GetWorldVector(force));
}

void CPhysicsObject::ApplyLocalImpulse(b2Vec2 point, b2Vec2 impulse) {
  ApplyImpulse(body->GetWorldPoint(point), body->GetWorldVector(impulse));
}

void CPhysicsObject::ApplyTorque(float torque) {
  if (body->GetType() != b2_dynamicBody) return;
  body->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse) {
  if (body->GetType() != b2_dynamicBody) return;
  body->ApplyAngularImpulse(impulse, true);
}

void CPhysicsObject::SetMassProperties(float mass, float cx, float cy, float inertia) {
  // The library asserts when the inertia about the centre of mass comes out non-positive.
  if (!std::isfinite(mass) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(inertia)) return;
  const float m = mass > 0.0f ? mass : 1.0f;
  if (inertia > 0.0f && !(inertia - m * (cx * cx + cy * cy) > 0.0f)) return;
  b2MassData data;
  data.mass = mass;
  data.center.Set(cx, cy);
  data.I = inertia;
  body->SetMassData(&data);
  PhysicsJoint_BodyMassChanged(body);
}
