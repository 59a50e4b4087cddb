// Joints between two instances' bodies, under run-wide ids. Each wrapper keeps its own world, so a joint
// is always destroyed against the world that holds it.
#include <cfloat>
#include <cmath>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_State.h"

CPhysicsJoint* PhysicsJoint_Find(int32_t id) {
  auto& table = Physics_State().joints;
  const auto it = table.find(id);
  return it != table.end() ? it->second.get() : nullptr;
}

CPhysicsJoint* PhysicsJoint_Register(CPhysicsWorld* world, b2Joint* joint) {
  SPhysicsState& s = Physics_State();
  const int32_t id = ++s.jointCounter;
  auto wrapper = std::make_unique<CPhysicsJoint>(world, joint, id);
  CPhysicsJoint* raw = wrapper.get();
  joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(raw);
  s.joints[id] = std::move(wrapper);
  return raw;
}

namespace {

CPhysicsJoint* WrapperOf(b2Joint* joint) { return reinterpret_cast<CPhysicsJoint*>(joint->GetUserData().pointer); }

void JointReport(const char* text) { Code_ReportError("%s", text); }

bool Usable(CPhysicsObject* a, CPhysicsObject* b) {
  if (a->body == nullptr || b->body == nullptr || a->world != b->world) return false;
  // The library asserts when a joint joins a body to itself.
  if (a->body == b->body) {
    JointReport("A joint needs two different bodies");
    return false;
  }
  a->body->SetAwake(true);
  b->body->SetAwake(true);
  return true;
}

}  // namespace

void PhysicsJoint_BodyMassChanged(b2Body* body) {
  for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next) {
    if (CPhysicsJoint* wrapper = WrapperOf(edge->joint)) wrapper->ApplySoftness();
  }
}

// ---- Creation -------------------------------------------------------------------------------------------

int32_t CPhysicsWorld::CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchorA, b2Vec2 anchorB,
                                           bool collide) {
  if (!Usable(a, b)) return -1;
  b2DistanceJointDef def;
  def.Initialize(a->body, b->body, anchorA, anchorB);
  // Frequency 0 is a rigid rod: the library's free range between the limits is closed.
  def.minLength = def.maxLength = def.length;
  def.stiffness = 0.0f;
  def.damping = 0.0f;
  def.collideConnected = collide;
  return PhysicsJoint_Register(this, world.CreateJoint(&def))->id;
}

int32_t CPhysicsWorld::CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchorA, b2Vec2 anchorB,
                                       float maxLength, bool collide) {
  if (!Usable(a, b)) return -1;
  b2DistanceJointDef def;
  def.bodyA = a->body;
  def.bodyB = b->body;
  def.localAnchorA = a->body->GetLocalPoint(anchorA);
  def.localAnchorB = b->body->GetLocalPoint(anchorB);
  def.length = maxLength;
  def.minLength = b2_linearSlop;
  def.maxLength = maxLength;
  def.stiffness = 0.0f;
  def.damping = 0.0f;
  def.collideConnected = collide;
  CPhysicsJoint* joint = PhysicsJoint_Register(this, world.CreateJoint(&def));
  joint->rope = true;
  return joint->id;
}

int32_t CPhysicsWorld::CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, float lower,
                                           float upper, bool limit, float maxTorque, float speed, bool motor,
                                           bool collide) {
  if (!Usable(a, b)) return -1;
  b2RevoluteJointDef def;
  def.Initialize(a->body, b->body, anchor);
  def.lowerAngle = lower;
  def.upperAngle = upper;
  def.enableLimit = limit;
  def.maxMotorTorque = maxTorque;
  def.motorSpeed = speed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return PhysicsJoint_Register(this, world.CreateJoint(&def))->id;
}

int32_t CPhysicsWorld::CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, b2Vec2 axis,
                                            float lower, float upper, bool limit, float maxForce, float speed,
                                            bool motor, bool collide) {
  if (!Usable(a, b)) return -1;
  b2PrismaticJointDef def;
  def.Initialize(a->body, b->body, anchor, axis);
  def.lowerTranslation = lower;
  def.upperTranslation = upper;
  def.enableLimit = limit;
  def.maxMotorForce = maxForce;
  def.motorSpeed = speed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return PhysicsJoint_Register(this, world.CreateJoint(&def))->id;
}

int32_t CPhysicsWorld::CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 groundA, b2Vec2 groundB,
                                         b2Vec2 localA, b2Vec2 localB, float ratio, bool collide) {
  // The library asserts on a ratio that is not positive.
  if (!(ratio > b2_epsilon) || !std::isfinite(ratio)) {
    JointReport("A pulley joint needs a positive ratio");
    return -1;
  }
  if (!Usable(a, b)) return -1;
  b2PulleyJointDef def;
  def.Initialize(a->body, b->body, groundA, groundB, a->body->GetWorldPoint(localA), b->body->GetWorldPoint(localB),
                 ratio);
  def.collideConnected = collide;
  return PhysicsJoint_Register(this, world.CreateJoint(&def))->id;
}

int32_t CPhysicsWorld::CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, b2Vec2 axis, bool motor,
                                        float maxTorque, float speed, float frequency, float dampingRatio,
                                        bool collide) {
  if (!Usable(a, b)) return -1;
  b2WheelJointDef def;
  def.Initialize(a->body, b->body, anchor, axis);
  def.enableMotor = motor;
  def.maxMotorTorque = maxTorque;
  def.motorSpeed = speed;
  def.collideConnected = collide;
  CPhysicsJoint* joint = PhysicsJoint_Register(this, world.CreateJoint(&def));
  joint->frequency = frequency;
  joint->dampingRatio = dampingRatio;
  joint->ApplySoftness();
  return joint->id;
}

int32_t CPhysicsWorld::CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, float referenceDegrees,
                                       float frequency, float dampingRatio, bool collide) {
  if (!Usable(a, b)) return -1;
  b2WeldJointDef def;
  def.Initialize(a->body, b->body, anchor);
  def.referenceAngle =
      static_cast<float>(-static_cast<double>(referenceDegrees) * static_cast<double>(kPhysicsPi) / 180.0);
  def.collideConnected = collide;
  CPhysicsJoint* joint = PhysicsJoint_Register(this, world.CreateJoint(&def));
  joint->frequency = frequency;
  joint->dampingRatio = dampingRatio;
  joint->ApplySoftness();
  return joint->id;
}

int32_t CPhysicsWorld::CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, float maxForce,
                                           float maxTorque, bool collide) {
  if (!(maxForce >= 0.0f) || !(maxTorque >= 0.0f)) {
    JointReport("A friction joint needs a maximum force and torque of 0 or more");
    return -1;
  }
  if (!Usable(a, b)) return -1;
  b2FrictionJointDef def;
  def.Initialize(a->body, b->body, anchor);
  def.maxForce = maxForce;
  def.maxTorque = maxTorque;
  def.collideConnected = collide;
  return PhysicsJoint_Register(this, world.CreateJoint(&def))->id;
}

int32_t CPhysicsWorld::CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* j1, CPhysicsJoint* j2,
                                       float ratio) {
  const auto geared = [](const CPhysicsJoint* j) {
    const b2JointType t = j->joint->GetType();
    return t == e_revoluteJoint || t == e_prismaticJoint;
  };
  if (!geared(j1) || !geared(j2) || j1->world != this || j2->world != this) return -1;
  if (!Usable(a, b)) return -1;
  b2GearJointDef def;
  def.bodyA = a->body;
  def.bodyB = b->body;
  def.joint1 = j1->joint;
  def.joint2 = j2->joint;
  def.ratio = ratio;
  def.collideConnected = false;
  return PhysicsJoint_Register(this, world.CreateJoint(&def))->id;
}

// ---- Deletion -------------------------------------------------------------------------------------------

bool CPhysicsWorld::DeleteJoint(int32_t id) {
  CPhysicsJoint* wrapper = PhysicsJoint_Find(id);
  if (wrapper == nullptr) return false;
  // Against the joint's own world, which need not be this one.
  CPhysicsWorld* owner = wrapper->world;
  b2Joint* joint = wrapper->joint;
  // A gear on this joint would be left pointing at freed memory: it goes first. (A gear's edges sit on
  // the geared joints' second bodies, so the whole list is searched.)
  if (joint->GetType() == e_revoluteJoint || joint->GetType() == e_prismaticJoint) {
    for (b2Joint* other = owner->world.GetJointList(); other != nullptr;) {
      b2Joint* next = other->GetNext();
      if (other->GetType() == e_gearJoint) {
        auto* gear = static_cast<b2GearJoint*>(other);
        if (gear->GetJoint1() == joint || gear->GetJoint2() == joint) {
          CPhysicsJoint* g = WrapperOf(gear);
          if (g != nullptr) Physics_State().joints.erase(g->id);
          owner->world.DestroyJoint(gear);
          next = owner->world.GetJointList();  // the list changed under us
        }
      }
      other = next;
    }
  }
  Physics_State().joints.erase(id);
  owner->world.DestroyJoint(joint);
  return true;
}

void CPhysicsWorld::DeleteAllJoints() {
  for (b2Joint* joint = world.GetJointList(); joint != nullptr;) {
    b2Joint* next = joint->GetNext();
    if (CPhysicsJoint* wrapper = WrapperOf(joint)) Physics_State().joints.erase(wrapper->id);
    world.DestroyJoint(joint);
    joint = next;
  }
}

// ---- Values ---------------------------------------------------------------------------------------------

float CPhysicsJoint::InverseStep() const {
  // No update speed, no step: the reactions are 0 rather than infinite.
  return world->updateSpeed > 0 ? 1.0f / static_cast<float>(world->updateSpeed) : 0.0f;
}

void CPhysicsJoint::ApplySoftness() {
  const b2JointType type = joint->GetType();
  float stiffness = 0.0f;
  float damping = 0.0f;
  if (type == e_distanceJoint && !rope) {
    auto* j = static_cast<b2DistanceJoint*>(joint);
    if (frequency > 0.0f) {
      b2LinearStiffness(stiffness, damping, frequency, dampingRatio, joint->GetBodyA(), joint->GetBodyB());
      j->SetMinLength(0.0f);
      j->SetMaxLength(FLT_MAX);
    } else {
      j->SetMinLength(j->GetLength());
      j->SetMaxLength(j->GetLength());
    }
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
  } else if (type == e_wheelJoint) {
    if (frequency > 0.0f) {
      b2LinearStiffness(stiffness, damping, frequency, dampingRatio, joint->GetBodyA(), joint->GetBodyB());
    }
    static_cast<b2WheelJoint*>(joint)->SetStiffness(stiffness);
    static_cast<b2WheelJoint*>(joint)->SetDamping(damping);
  } else if (type == e_weldJoint) {
    if (frequency > 0.0f) {
      b2AngularStiffness(stiffness, damping, frequency, dampingRatio, joint->GetBodyA(), joint->GetBodyB());
    }
    static_cast<b2WeldJoint*>(joint)->SetStiffness(stiffness);
    static_cast<b2WeldJoint*>(joint)->SetDamping(damping);
  }
}

void CPhysicsJoint::EnableMotor(bool on) {
  switch (joint->GetType()) {
    case e_revoluteJoint: static_cast<b2RevoluteJoint*>(joint)->EnableMotor(on); break;
    case e_prismaticJoint: static_cast<b2PrismaticJoint*>(joint)->EnableMotor(on); break;
    case e_wheelJoint: static_cast<b2WheelJoint*>(joint)->EnableMotor(on); break;
    default: break;
  }
}

float CPhysicsJoint::GetValue(int32_t kind) const {
  const b2JointType type = joint->GetType();
  auto* revolute = type == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
  auto* prismatic = type == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
  auto* wheel = type == e_wheelJoint ? static_cast<b2WheelJoint*>(joint) : nullptr;
  auto* distance = type == e_distanceJoint ? static_cast<b2DistanceJoint*>(joint) : nullptr;
  auto* pulley = type == e_pulleyJoint ? static_cast<b2PulleyJoint*>(joint) : nullptr;
  auto* weld = type == e_weldJoint ? static_cast<b2WeldJoint*>(joint) : nullptr;
  auto* friction = type == e_frictionJoint ? static_cast<b2FrictionJoint*>(joint) : nullptr;
  const bool soft = (distance != nullptr && !rope) || wheel != nullptr || weld != nullptr;
  const float pi = kPhysicsPi;
  switch (kind) {
    case 0: return joint->GetAnchorA().x;
    case 1: return joint->GetAnchorA().y;
    case 2: return joint->GetAnchorB().x;
    case 3: return joint->GetAnchorB().y;
    case 4: return joint->GetReactionForce(InverseStep()).x;
    case 5: return joint->GetReactionForce(InverseStep()).y;
    case 6: return joint->GetReactionTorque(InverseStep());
    case 7:
      if (revolute) return revolute->GetMotorSpeed();
      if (prismatic) return prismatic->GetMotorSpeed();
      if (wheel) return wheel->GetMotorSpeed();
      return 0.0f;
    case 8:
      if (revolute) return revolute->GetJointAngle();
      if (weld) return weld->GetReferenceAngle();
      return 0.0f;
    case 9:
      if (revolute) return revolute->GetMotorTorque(InverseStep());
      if (wheel) return wheel->GetMotorTorque(InverseStep());
      return 0.0f;
    case 10:
      if (revolute) return revolute->GetMaxMotorTorque();
      if (wheel) return wheel->GetMaxMotorTorque();
      return 0.0f;
    case 11:
      if (prismatic) return prismatic->GetJointTranslation();
      if (wheel) return wheel->GetJointTranslation();
      return 0.0f;
    case 12:
      if (prismatic) return prismatic->GetJointSpeed();
      if (wheel) return wheel->GetJointLinearSpeed();
      return 0.0f;
    case 13: return prismatic ? prismatic->GetMotorForce(InverseStep()) : 0.0f;
    case 14: return prismatic ? prismatic->GetMaxMotorForce() : 0.0f;
    case 15:
      if (distance && !rope) return distance->GetLength();
      if (pulley) return pulley->GetLengthA();  // the rest length, as the joint was made
      return 0.0f;
    case 16: return pulley ? pulley->GetLengthB() : 0.0f;
    case 17: return soft ? dampingRatio : 0.0f;
    case 18: return soft ? frequency : 0.0f;
    case 19: return revolute ? revolute->GetLowerLimit() * 180.0f / pi : 0.0f;
    case 20: return revolute ? revolute->GetUpperLimit() * 180.0f / pi : 0.0f;
    case 21: return revolute ? (revolute->IsLimitEnabled() ? 1.0f : 0.0f) : 0.0f;
    case 22: return distance && rope ? distance->GetMaxLength() : 0.0f;
    case 23: return friction ? friction->GetMaxTorque() : 0.0f;
    case 24: return friction ? friction->GetMaxForce() : 0.0f;
    default: return 0.0f;
  }
}

void CPhysicsJoint::SetValue(int32_t kind, float value) {
  const b2JointType type = joint->GetType();
  auto* revolute = type == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
  auto* prismatic = type == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
  auto* wheel = type == e_wheelJoint ? static_cast<b2WheelJoint*>(joint) : nullptr;
  auto* distance = type == e_distanceJoint ? static_cast<b2DistanceJoint*>(joint) : nullptr;
  auto* weld = type == e_weldJoint ? static_cast<b2WeldJoint*>(joint) : nullptr;
  auto* friction = type == e_frictionJoint ? static_cast<b2FrictionJoint*>(joint) : nullptr;
  const float pi = kPhysicsPi;
  switch (kind) {
    case 7:
      if (revolute) revolute->SetMotorSpeed(value);
      if (prismatic) prismatic->SetMotorSpeed(value);
      if (wheel) wheel->SetMotorSpeed(value);
      break;
    case 10:
      if (revolute) revolute->SetMaxMotorTorque(value);
      if (wheel) wheel->SetMaxMotorTorque(value);
      break;
    case 14:
      if (prismatic) prismatic->SetMaxMotorForce(value);
      break;
    case 15:
      if (distance && !rope && std::isfinite(value)) {
        distance->SetLength(value);
        ApplySoftness();  // a rigid rod's limits follow its length
      }
      break;
    case 17:
    case 18:
      if ((distance && !rope) || wheel || weld) {
        (kind == 17 ? dampingRatio : frequency) = value;
        ApplySoftness();
      }
      break;
    case 19:
    case 20:
      if (revolute) {
        const float angle = value * pi / 180.0f;
        const float lower = kind == 19 ? angle : revolute->GetLowerLimit();
        const float upper = kind == 20 ? angle : revolute->GetUpperLimit();
        // The library asserts when the limits cross.
        if (lower <= upper) {
          revolute->SetLimits(lower, upper);
        } else {
          JointReport("The joint's lower limit must not exceed its upper limit");
        }
      }
      break;
    case 21:
      if (revolute) revolute->EnableLimit(value > 0.5f);
      break;
    case 22:
      if (distance && rope && std::isfinite(value)) {
        distance->SetMaxLength(value);
        distance->SetLength(value);
      }
      break;
    case 23:
    case 24:
      // The library asserts on a negative or NaN maximum.
      if (friction && value >= 0.0f && std::isfinite(value)) {
        kind == 23 ? friction->SetMaxTorque(value) : friction->SetMaxForce(value);
      }
      break;
    default: break;
  }
}
