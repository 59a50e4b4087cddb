// The physics built-ins in their registration order (which fixes their indices): X(name, routine,
// argument count). The routines are Function_Physics.cpp's; the script tool registers the names alone
// and takes the routines from the physics module when one is first called.
#pragma once

#define FUNCTION_PHYSICS_BUILTINS(X)                                                            \
  X("physics_world_create", F_PhysicsWorldCreate, 1)                                            \
  X("physics_world_gravity", F_PhysicsWorldGravity, 2)                                          \
  X("physics_world_update_speed", F_PhysicsWorldUpdateSpeed, 1)                                 \
  X("physics_world_update_iterations", F_PhysicsWorldUpdateIterations, 1)                       \
  X("physics_world_draw_debug", F_PhysicsWorldDrawDebug, 1)                                     \
  X("physics_pause_enable", F_PhysicsPauseEnable, 1)                                            \
  X("physics_fixture_create", F_PhysicsFixtureCreate, 0)                                        \
  X("physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1)                           \
  X("physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2)                                   \
  X("physics_fixture_set_density", F_PhysicsFixtureSetDensity, 2)                               \
  X("physics_fixture_set_restitution", F_PhysicsFixtureSetRestitution, 2)                       \
  X("physics_fixture_set_friction", F_PhysicsFixtureSetFriction, 2)                             \
  X("physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2)                \
  X("physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2)                                 \
  X("physics_fixture_set_linear_damping", F_PhysicsFixtureSetLinearDamping, 2)                  \
  X("physics_fixture_set_angular_damping", F_PhysicsFixtureSetAngularDamping, 2)                \
  X("physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2)                      \
  X("physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3)                            \
  X("physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5)                          \
  X("physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1)                    \
  X("physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2)                        \
  X("physics_fixture_add_point", F_PhysicsFixtureAddPoint, 3)                                   \
  X("physics_fixture_bind", F_PhysicsFixtureBind, 2)                                            \
  X("physics_fixture_bind_ext", F_PhysicsFixtureBindExt, 4)                                     \
  X("physics_fixture_delete", F_PhysicsFixtureDelete, 1)                                        \
  X("physics_apply_force", F_PhysicsApplyForce, 4)                                              \
  X("physics_apply_impulse", F_PhysicsApplyImpulse, 4)                                          \
  X("physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1)                           \
  X("physics_apply_local_force", F_PhysicsApplyLocalForce, 4)                                   \
  X("physics_apply_local_impulse", F_PhysicsApplyLocalImpulse, 4)                               \
  X("physics_apply_torque", F_PhysicsApplyTorque, 1)                                            \
  X("physics_mass_properties", F_PhysicsMassProperties, 4)                                      \
  X("physics_draw_debug", F_PhysicsDrawDebug, 0)                                                \
  X("physics_test_overlap", F_PhysicsTestOverlap, 4)                                            \
  X("physics_remove_fixture", F_PhysicsRemoveFixture, 2)                                        \
  X("physics_get_friction", F_PhysicsGetProperty<0>, 1)                                         \
  X("physics_get_density", F_PhysicsGetProperty<1>, 1)                                          \
  X("physics_get_restitution", F_PhysicsGetProperty<2>, 1)                                      \
  X("physics_set_friction", F_PhysicsSetProperty<0>, 2)                                         \
  X("physics_set_density", F_PhysicsSetProperty<1>, 2)                                          \
  X("physics_set_restitution", F_PhysicsSetProperty<2>, 2)                                      \
  X("physics_joint_distance_create", F_PhysicsJointDistanceCreate, 7)                           \
  X("physics_joint_rope_create", F_PhysicsJointRopeCreate, 8)                                   \
  X("physics_joint_revolute_create", F_PhysicsJointRevoluteCreate, 11)                          \
  X("physics_joint_prismatic_create", F_PhysicsJointPrismaticCreate, 13)                        \
  X("physics_joint_pulley_create", F_PhysicsJointPulleyCreate, 12)                              \
  X("physics_joint_wheel_create", F_PhysicsJointWheelCreate, 12)                                \
  X("physics_joint_gear_create", F_PhysicsJointGearCreate, 5)                                   \
  X("physics_joint_weld_create", F_PhysicsJointWeldCreate, 8)                                   \
  X("physics_joint_friction_create", F_PhysicsJointFrictionCreate, 7)                           \
  X("physics_joint_enable_motor", F_PhysicsJointEnableMotor, 2)                                 \
  X("physics_joint_get_value", F_PhysicsJointGetValue, 2)                                       \
  X("physics_joint_set_value", F_PhysicsJointSetValue, 3)                                       \
  X("physics_joint_delete", F_PhysicsJointDelete, 1)                                            \
  X("physics_particle_create", F_PhysicsParticleCreate, 8)                                      \
  X("physics_particle_delete", F_PhysicsParticleDelete, 1)                                      \
  X("physics_particle_delete_region_circle", F_PhysicsParticleDeleteCircle, 3)                  \
  X("physics_particle_delete_region_box", F_PhysicsParticleDeleteBox, 4)                        \
  X("physics_particle_delete_region_poly", F_PhysicsParticleDeletePoly, 1)                      \
  X("physics_particle_set_flags", F_PhysicsParticleSetFlags, 2)                                 \
  X("physics_particle_set_category_flags", F_PhysicsParticleSetCategoryFlags, 2)                \
  X("physics_particle_draw", F_PhysicsParticleDraw, 4)                                          \
  X("physics_particle_draw_ext", F_PhysicsParticleDrawExt, 9)                                   \
  X("physics_particle_count", F_PhysicsParticleCount, 0)                                        \
  X("physics_particle_get_data", F_PhysicsParticleGetData, 2)                                   \
  X("physics_particle_get_data_particle", F_PhysicsParticleGetDataParticle, 3)                  \
  X("physics_particle_group_begin", F_PhysicsParticleGroupBegin, 12)                            \
  X("physics_particle_group_circle", F_PhysicsParticleGroupCircle, 2)                           \
  X("physics_particle_group_box", F_PhysicsParticleGroupBox, 3)                                 \
  X("physics_particle_group_polygon", F_PhysicsParticleGroupPolygon, 1)                         \
  X("physics_particle_group_add_point", F_PhysicsParticleGroupAddPoint, 3)                      \
  X("physics_particle_group_end", F_PhysicsParticleGroupEnd, 1)                                 \
  X("physics_particle_group_join", F_PhysicsParticleGroupJoin, 2)                               \
  X("physics_particle_group_delete", F_PhysicsParticleGroupDelete, 1)                           \
  X("physics_particle_group_count", (F_PhysicsParticleGroupStat<kGroupCount, 0>), 1)            \
  X("physics_particle_group_get_data", F_PhysicsParticleGroupGetData, 3)                        \
  X("physics_particle_group_get_mass", (F_PhysicsParticleGroupStat<kGroupMass, 1>), 1)          \
  X("physics_particle_group_get_inertia", (F_PhysicsParticleGroupStat<kGroupInertia, 2>), 1)    \
  X("physics_particle_group_get_centre_x", (F_PhysicsParticleGroupStat<kGroupCentreX, 3>), 1)   \
  X("physics_particle_group_get_centre_y", (F_PhysicsParticleGroupStat<kGroupCentreY, 4>), 1)   \
  X("physics_particle_group_get_vel_x", (F_PhysicsParticleGroupStat<kGroupVelX, 5>), 1)         \
  X("physics_particle_group_get_vel_y", (F_PhysicsParticleGroupStat<kGroupVelY, 6>), 1)         \
  X("physics_particle_group_get_ang_vel", (F_PhysicsParticleGroupStat<kGroupAngVel, 7>), 1)     \
  X("physics_particle_group_get_x", (F_PhysicsParticleGroupStat<kGroupX, 8>), 1)                \
  X("physics_particle_group_get_y", (F_PhysicsParticleGroupStat<kGroupY, 9>), 1)                \
  X("physics_particle_group_get_angle", (F_PhysicsParticleGroupStat<kGroupAngle, 10>), 1)       \
  X("physics_particle_set_group_flags", F_PhysicsParticleSetGroupFlags, 2)                      \
  X("physics_particle_get_group_flags", (F_PhysicsParticleGroupStat<kGetGroupFlags, 11>), 1)    \
  X("physics_particle_get_max_count", (F_PhysicsParticleGetParameter<kPhysicsMaxCount, 0>), 0)  \
  X("physics_particle_get_radius", (F_PhysicsParticleGetParameter<kRadius, 1>), 0)              \
  X("physics_particle_get_density", (F_PhysicsParticleGetParameter<kDensity, 2>), 0)            \
  X("physics_particle_get_damping", (F_PhysicsParticleGetParameter<kDamping, 3>), 0)            \
  X("physics_particle_get_gravity_scale", (F_PhysicsParticleGetParameter<kGravityScale, 4>), 0) \
  X("physics_particle_set_max_count", (F_PhysicsParticleSetParameter<kSetMaxCount, 0>), 1)      \
  X("physics_particle_set_radius", (F_PhysicsParticleSetParameter<kSetRadius, 1>), 1)           \
  X("physics_particle_set_density", (F_PhysicsParticleSetParameter<kSetDensity, 2>), 1)         \
  X("physics_particle_set_damping", (F_PhysicsParticleSetParameter<kSetDamping, 3>), 1)         \
  X("physics_particle_set_gravity_scale", (F_PhysicsParticleSetParameter<kSetGravityScale, 4>), 1)
