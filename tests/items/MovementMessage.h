#pragma once
// The MOVEMENT message the item screens' tests deliver: every speed, acceleration, fluidity and
// the gravity 1, no strengthening rates yet (the test sets the ones it reads).
#include "packet_toclient.pb.h"

namespace itemtest {

inline proto::PROTO_TOCLIENT_MOVEMENT unitMovement()
{
    proto::PROTO_TOCLIENT_MOVEMENT movement;
    for (auto set : {&proto::PROTO_TOCLIENT_MOVEMENT::set_movement_acceleration_default,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_acceleration_air,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_acceleration_fast,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_speed_walk,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_speed_crouch,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_speed_fast,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_speed_climb,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_speed_jump,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_liquid_fluidity,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_liquid_fluidity_smooth,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_liquid_sink,
                     &proto::PROTO_TOCLIENT_MOVEMENT::set_movement_gravity})
        (movement.*set)(1.f);
    return movement;
}

} // namespace itemtest
