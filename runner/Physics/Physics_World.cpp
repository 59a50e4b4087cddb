// The world wrapper: fixed sub-steps per frame, bodies copied back to their instances, 32 collision
// categories from the game's collision pairs, and the contacts of one update turned into collision events.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Object/Object_Main.h"
#include "runner/Path/Path_Follow.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_State.h"

void Physics_Rotate(float a, float* ox, float* oy) {
  if (*ox == 0.0f && *oy == 0.0f) return;
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float x = *ox * c - *oy * s;
  const float y = *ox * s + *oy * c;
  *ox = x;
  *oy = y;
}

// ---- Contact filter and listener ------------------------------------------------------------------------

bool CPhysicsContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const b2Filter& fa = a->GetFilterData();
  const b2Filter& fb = b->GetFilterData();
  if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
  return (Physics_FixtureMask(a) & Physics_FixtureCategory(b)) != 0 &&
         (Physics_FixtureMask(b) & Physics_FixtureCategory(a)) != 0;
}

void CRunnerContactListener::BeginContact(b2Contact* contact) {
  if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) m_world->PushContact(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) { m_world->PushContact(contact); }

// ---- Construction ---------------------------------------------------------------------------------------

CPhysicsWorld::CPhysicsWorld(float worldScale, int32_t speed)
    : world(b2Vec2(0.0f, 10.0f)), updateSpeed(speed), scale(worldScale) {
  Init();
}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& other)
    : world(other.world.GetGravity()),
      updateSpeed(other.updateSpeed),
      iterations(other.iterations),
      scale(other.scale) {
  Init();
}

void CPhysicsWorld::Init() {
  contacts.reserve(10);
  world.SetContactListener(&listener);
  world.SetContactFilter(&filter);
  world.SetAutoClearForces(true);
  world.SetDebugDraw(&drawer);
  drawer.SetFlags(0);
  for (int32_t i = 0; i < kPhysicsCategoryCount; ++i) categories[i] = SPhysicsCategory{};
}

CPhysicsWorld::~CPhysicsWorld() {
  world.SetContactListener(nullptr);
  DeleteAllJoints();
  // Every object bound here is detached, whichever room is current: a persistent instance or a copied
  // room must never keep a body of a freed world.
  for (CPhysicsObject* object : objects) {
    if (object->instance != nullptr && object->instance->physics_object == object) {
      object->instance->physics_object = nullptr;
    }
    delete object;
  }
  objects.clear();
}

void CPhysicsWorld::SetGravity(float x, float y) {
  world.SetGravity(b2Vec2(x, y));
  if (x == 0.0f && y == 0.0f) return;
  for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (body->GetType() == b2_dynamicBody && !body->IsAwake()) body->SetAwake(true);
  }
}

// ---- Update -------------------------------------------------------------------------------------------

void CPhysicsWorld::Update(int32_t roomSpeed, bool pathsActive) {
  ProfilerMark mark(PROFILE_PHASE, PROFILE_PhysicsWorldUpdate);
  if (roomSpeed <= 0) return;
  if (pathsActive) UpdatePathBodies();
  if (paused) return;
  StorePreviousPositions();
  const float u = static_cast<float>(updateSpeed);
  const float r = static_cast<float>(roomSpeed);
  const float dt = static_cast<float>(1.0 / static_cast<double>(u));
  float c = static_cast<float>(static_cast<double>(u) / static_cast<double>(r));
  int32_t steps = 0;
  while (c > 0.0f) {
    // A script can ask for any update speed; a frame never takes more than this many steps.
    if (steps == kPhysicsMaxSubSteps) {
      SPhysicsState& s = Physics_State();
      if (!s.subStepCapReported) {
        s.subStepCapReported = true;
        DebugConsole.Output("Physics: more than %d sub-steps in one frame; the rest are skipped\n",
                            kPhysicsMaxSubSteps);
      }
      break;
    }
    const float step = c > 1.0f ? dt : c * dt;
    world.Step(step, iterations, iterations);
    particles.Step(step, world.GetGravity(), &world);
    c -= 1.0f;
    ++steps;
  }
  // The library clears forces after each step itself; without a step they are cleared here, so a force
  // acts in one frame's first sub-step only either way.
  if (steps == 0) world.ClearForces();
  UpdateInstancesFromBodies();
  DispatchCollisionEvents();
}

void CPhysicsWorld::StorePreviousPositions() {
  for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    CInstance* instance = Physics_BodyInstance(body);
    if (instance == nullptr || instance->physics_object == nullptr) continue;
    instance->physics_object->previousX = body->GetPosition().x;
    instance->physics_object->previousY = body->GetPosition().y;
  }
}

void CPhysicsWorld::UpdateInstancesFromBodies() {
  const float k = 1.0f / scale;
  for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    CInstance* instance = Physics_BodyInstance(body);
    if (instance == nullptr) continue;
    const float a = body->GetAngle();
    float ox = 0.0f;
    float oy = 0.0f;
    if (instance->physics_object != nullptr) {
      ox = instance->physics_object->offsetX;
      oy = instance->physics_object->offsetY;
    }
    Physics_Rotate(a, &ox, &oy);
    instance->x = body->GetPosition().x * k + ox;
    instance->y = body->GetPosition().y * k + oy;
    instance->SetImageAngle(static_cast<float>(-static_cast<double>(a) * 180.0 / static_cast<double>(kPhysicsPi)));
    instance->bbox_dirty = 1;
  }
}

void CPhysicsWorld::UpdatePathBodies() {
  CInstanceList* list = Instance_ActiveList();
  if (list == nullptr) return;
  for (CInstance* instance = list->head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->path_index >= 0) {
      if (Path_Step(instance)) {
        Instance_PerformEvent(instance, instance, gamedata::EV_OTHER, 8);
      }
      CPhysicsObject* object = instance->physics_object;
      if (object != nullptr && object->body->GetType() != b2_dynamicBody) {
        object->SetPosition(instance->x * scale, instance->y * scale);
      }
    }
    instance = next;
  }
}

// ---- Categories -----------------------------------------------------------------------------------------

namespace {

// The partners of `o` in the game's collision pairs, in pair order (o itself for a self pair).
std::vector<int32_t> Partners(int32_t o) {
  int32_t count = 0;
  const SCollisionPair* pairs = ObjectLists_CollisionPairs(&count);
  std::vector<int32_t> out;
  for (int32_t i = 0; i < count; ++i) {
    int32_t taken;
    if (pairs[i].a == o) {
      taken = pairs[i].b;
    } else if (pairs[i].b == o) {
      taken = pairs[i].a;
    } else {
      continue;
    }
    if (taken != -1) out.push_back(taken);
  }
  return out;
}

}  // namespace

int32_t CPhysicsWorld::GetCollisionCategory(int32_t objectIndex) {
  const std::vector<int32_t> partners = Partners(objectIndex);
  if (partners.empty()) return -1;
  const int32_t owner = FindCategoryOwner(objectIndex, static_cast<int32_t>(partners.size()));
  const int32_t entry = AssignCollisionCategory(owner);
  if (entry < 0) return -1;
  for (int32_t p : partners) {
    for (int32_t j = 0; j < kPhysicsCategoryCount; ++j) {
      if (categories[j].object != p) continue;
      categories[entry].partners |= categories[j].bits;
      categories[j].partners |= categories[entry].bits;
    }
  }
  return entry;
}

int32_t CPhysicsWorld::FindCategoryOwner(int32_t objectIndex, int32_t partnerCount) const {
  int32_t key = objectIndex;
  const CObject* object = Object_Get(objectIndex);
  if (object == nullptr) return key;
  int32_t parentIndex = object->parentIndex;
  while (parentIndex >= 0) {
    const CObject* parent = Object_Get(parentIndex);
    if (parent == nullptr) break;
    if (static_cast<int32_t>(Partners(parentIndex).size()) != partnerCount) break;
    key = parentIndex;
    parentIndex = parent->parentIndex;
  }
  return key;
}

int32_t CPhysicsWorld::AssignCollisionCategory(int32_t objectIndex) {
  for (int32_t i = 0; i < kPhysicsCategoryCount; ++i) {
    if (categories[i].object == objectIndex) return i;
  }
  for (int32_t i = 0; i < kPhysicsCategoryCount; ++i) {
    if (categories[i].object != -1) continue;
    categories[i] = SPhysicsCategory{objectIndex, 1u << i, 0u};
    return i;
  }
  const char* name = Object_GetName(objectIndex);
  char text[512];
  std::snprintf(text, sizeof text,
                "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                "collision overheads where possible.",
                name != nullptr ? name : "<undefined>");
  Code_ReportError("%s", text);
  return -1;
}

void CPhysicsWorld::RefreshCollisionFilters() {
  for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    const CInstance* instance = Physics_BodyInstance(body);
    if (instance == nullptr || instance->physics_object == nullptr) continue;
    const int32_t entry = instance->physics_object->category;
    if (entry < 0) continue;
    const uintptr_t packed = Physics_PackFilter(categories[entry].bits, categories[entry].partners);
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      if (f->GetUserData().pointer == packed) continue;
      f->GetUserData().pointer = packed;
      f->Refilter();
    }
  }
}

// ---- Binding and destruction -----------------------------------------------------------------------------

namespace {
const char* WorldObjectName(const CInstance* instance) {
  const char* name = Object_GetName(instance->object_index);
  return name != nullptr ? name : "<undefined>";
}
}  // namespace

int32_t CPhysicsWorld::BindFixture(CPhysicsFixture* fixture, CInstance* instance, float ox, float oy) {
  if (!fixture->FinishShape(instance)) return -1;
  char text[1024];
  if (fixture->shape == nullptr) {
    std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", WorldObjectName(instance));
    Code_Error_Show(text, true);
    return -1;
  }
  if (!(fixture->def.density >= 0.0f) || !std::isfinite(fixture->def.friction) ||
      !std::isfinite(fixture->def.restitution)) {
    std::snprintf(text, sizeof text, "Invalid fixture properties for %s", WorldObjectName(instance));
    Code_ReportError("%s", text);
    return -1;
  }
  const int32_t entry = GetCollisionCategory(instance->object_index);
  const uintptr_t packed = entry >= 0 ? Physics_PackFilter(categories[entry].bits, categories[entry].partners) : 0;
  fixture->def.userData.pointer = packed;
  fixture->def.filter.categoryBits = 1;
  fixture->def.filter.maskBits = 0xFFFF;

  CPhysicsObject* object = instance->physics_object;
  if (!Physics_MassUsable(object != nullptr ? object->body : nullptr, fixture->shape.get(), fixture->def.density,
                          nullptr, 0.0f)) {
    std::snprintf(text, sizeof text, "The fixture's shape gives no usable mass for %s", WorldObjectName(instance));
    Code_ReportError("%s", text);
    return -1;
  }
  if (object != nullptr) {
    // A body of another world (a carried instance) cannot take this fixture.
    if (object->world != this) return -1;
    return object->AddFixture(object->body->CreateFixture(&fixture->def));
  }

  b2BodyDef body;
  if (fixture->def.density > 0.0f) {
    body.type = b2_dynamicBody;
  } else {
    body.type = fixture->kinematic ? b2_kinematicBody : b2_staticBody;
  }
  body.allowSleep = true;
  body.awake = fixture->awake;
  body.fixedRotation = false;
  body.bullet = false;
  body.enabled = true;
  body.userData.pointer = reinterpret_cast<uintptr_t>(instance);
  body.gravityScale = 1.0f;
  body.linearDamping = fixture->linearDamping;
  body.angularDamping = fixture->angularDamping;
  const float a =
      static_cast<float>(-static_cast<double>(instance->image_angle) * static_cast<double>(kPhysicsPi) / 180.0);
  float rx = ox;
  float ry = oy;
  Physics_Rotate(a, &rx, &ry);
  body.angle = a;
  body.position.Set((instance->x - rx) * scale, (instance->y - ry) * scale);
  // The library asserts on these; a script can put any of them there.
  if (!body.position.IsValid() || !b2IsValid(body.angle) || !(body.linearDamping >= 0.0f) ||
      !(body.angularDamping >= 0.0f) || !std::isfinite(body.linearDamping) || !std::isfinite(body.angularDamping)) {
    std::snprintf(text, sizeof text, "Invalid body position, angle or damping for %s", WorldObjectName(instance));
    Code_ReportError("%s", text);
    return -1;
  }
  b2Body* made = world.CreateBody(&body);
  b2Fixture* first = made->CreateFixture(&fixture->def);
  object = new CPhysicsObject(this, instance, made, entry, ox, oy);
  objects.push_back(object);
  instance->physics_object = object;
  const int32_t index = object->AddFixture(first);
  RefreshCollisionFilters();
  return index;
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* object) {
  if (object->body == nullptr) return;
  for (b2JointEdge* e = object->body->GetJointList(); e != nullptr; e = object->body->GetJointList()) {
    auto* wrapper = reinterpret_cast<CPhysicsJoint*>(e->joint->GetUserData().pointer);
    if (wrapper == nullptr || !DeleteJoint(wrapper->id)) world.DestroyJoint(e->joint);
  }
  for (b2Fixture* f = object->body->GetFixtureList(); f != nullptr; f = f->GetNext()) ForgetFixtureContacts(f);
  world.DestroyBody(object->body);  // its joints, fixtures and contacts go with it
  object->body = nullptr;
  object->fixtures.clear();
}

void CPhysicsWorld::DestroyObject(CPhysicsObject* object) {
  DestroyBody(object);
  objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
  if (object->instance != nullptr && object->instance->physics_object == object) {
    object->instance->physics_object = nullptr;
  }
  delete object;
}

// ---- Contacts -------------------------------------------------------------------------------------------

namespace {
uint64_t PairKey(const b2Fixture* a, const b2Fixture* b) {
  auto x = reinterpret_cast<uintptr_t>(a);
  auto y = reinterpret_cast<uintptr_t>(b);
  if (x > y) std::swap(x, y);
  // Fixtures are library allocations at least 8 bytes apart; mixing both addresses keeps pairs apart.
  return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y);
}
}  // namespace

void CPhysicsWorld::PushContact(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  const uint64_t key = PairKey(a, b);
  auto it = contactIndex.find(key);
  if (it != contactIndex.end()) {
    SPhysicsContact& record = contacts[it->second];
    const bool same = (record.fixtureA == a && record.fixtureB == b) || (record.fixtureA == b && record.fixtureB == a);
    if (same) {
      if (record.manifoldCount >= kPhysicsMaxManifolds) {
        DebugConsole.Output("WARNING: Too many manifolds in collision\n");
        return;
      }
      record.manifolds[record.manifoldCount] = *contact->GetManifold();
      record.worldManifolds[record.manifoldCount] = wm;
      ++record.manifoldCount;
      return;
    }
  }
  SPhysicsContact record;
  record.manifoldCount = 1;
  record.fixtureA = a;
  record.fixtureB = b;
  record.manifolds[0] = *contact->GetManifold();
  record.worldManifolds[0] = wm;
  contacts.push_back(record);
  contactIndex[key] = contacts.size() - 1;
}

void CPhysicsWorld::ForgetFixtureContacts(b2Fixture* fixture) {
  for (SPhysicsContact& record : contacts) {
    if (record.fixtureA != fixture && record.fixtureB != fixture) continue;
    if (record.fixtureA != nullptr && record.fixtureB != nullptr) {
      contactIndex.erase(PairKey(record.fixtureA, record.fixtureB));
    }
    if (record.fixtureA == fixture) record.fixtureA = nullptr;
    if (record.fixtureB == fixture) record.fixtureB = nullptr;
  }
  if (dispatchingSet) {
    if (dispatching.fixtureA == fixture) dispatching.fixtureA = nullptr;
    if (dispatching.fixtureB == fixture) dispatching.fixtureB = nullptr;
  }
}

void CPhysicsWorld::DispatchCollisionEvents() {
  contactIndex.clear();
  while (!contacts.empty()) {
    dispatching = contacts.back();
    contacts.pop_back();
    if (dispatching.fixtureA == nullptr || dispatching.fixtureB == nullptr) continue;
    b2Body* bodyA = dispatching.fixtureA->GetBody();
    b2Body* bodyB = dispatching.fixtureB->GetBody();
    if (bodyA == nullptr || bodyB == nullptr) continue;
    CInstance* a = Physics_BodyInstance(bodyA);
    CInstance* b = Physics_BodyInstance(bodyB);
    dispatchingSet = true;
    if (a != nullptr && b != nullptr) {
      Instance_PerformEvent(a, b, gamedata::EV_COLLISION, b->object_index);
      Instance_PerformEvent(b, a, gamedata::EV_COLLISION, a->object_index);
    }
    dispatchingSet = false;
  }
}

bool CPhysicsWorld::InDispatch(const CInstance* instance) const {
  if (!dispatchingSet || instance == nullptr) return false;
  b2Fixture* fa = dispatching.fixtureA;
  b2Fixture* fb = dispatching.fixtureB;
  return (fa != nullptr && Physics_BodyInstance(fa->GetBody()) == instance) ||
         (fb != nullptr && Physics_BodyInstance(fb->GetBody()) == instance);
}

int32_t CPhysicsWorld::GetCollisionPointCount(const CInstance* instance) const {
  if (!InDispatch(instance)) return 0;
  int32_t total = 0;
  for (int32_t k = 0; k < dispatching.manifoldCount; ++k) total += dispatching.manifolds[k].pointCount;
  return total;
}

bool CPhysicsWorld::FindPoint(const CInstance* instance, int32_t i, int32_t* manifold, int32_t* point) const {
  if (!InDispatch(instance) || i < 0) return false;
  int32_t c = 0;
  for (int32_t k = 0; k < dispatching.manifoldCount; ++k) {
    const int32_t n = dispatching.manifolds[k].pointCount;
    if (i < c + n) {
      *manifold = k;
      *point = i - c;
      return true;
    }
    c += n;
  }
  return false;
}

bool CPhysicsWorld::GetCollisionPoint(const CInstance* instance, int32_t i, float* x, float* y) const {
  int32_t k = 0;
  int32_t p = 0;
  if (!FindPoint(instance, i, &k, &p)) return false;
  const float inv = 1.0f / scale;
  *x = dispatching.worldManifolds[k].points[p].x * inv;
  *y = dispatching.worldManifolds[k].points[p].y * inv;
  return true;
}

bool CPhysicsWorld::GetCollisionNormal(const CInstance* instance, int32_t i, float* nx, float* ny) const {
  int32_t k = 0;
  int32_t p = 0;
  if (!FindPoint(instance, i, &k, &p)) return false;
  *nx = dispatching.worldManifolds[k].normal.x;
  *ny = dispatching.worldManifolds[k].normal.y;
  return true;
}

// ---- Overlap --------------------------------------------------------------------------------------------

bool CPhysicsWorld::TestOverlap(const CInstance* a, const CInstance* b, float x, float y, float angle) const {
  const CPhysicsObject* oa = a->physics_object;
  const CPhysicsObject* ob = b->physics_object;
  if (oa == nullptr || ob == nullptr || oa->body == nullptr || ob->body == nullptr) return false;
  const b2Transform ta(b2Vec2(x, y), b2Rot(angle));
  const b2Transform& tb = ob->body->GetTransform();
  for (const b2Fixture* fa = oa->body->GetFixtureList(); fa != nullptr; fa = fa->GetNext()) {
    for (const b2Fixture* fb = ob->body->GetFixtureList(); fb != nullptr; fb = fb->GetNext()) {
      // Every child pair: a chain past its first edge overlaps as well.
      const int32_t na = fa->GetShape()->GetChildCount();
      const int32_t nb = fb->GetShape()->GetChildCount();
      for (int32_t i = 0; i < na; ++i) {
        for (int32_t j = 0; j < nb; ++j) {
          if (b2TestOverlap(fa->GetShape(), i, fb->GetShape(), j, ta, tb)) return true;
        }
      }
    }
  }
  return false;
}
