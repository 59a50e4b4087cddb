// The network group registers exactly its 15 names, in the order and with the argument counts that fix
// their built-in indices.
#include <gtest/gtest.h>

#include "runner/Function/Function_Registrars.h"
#include "tests/support/RegistrationTestSupport.h"

namespace {

TEST(NetworkRegistration, RegistersTheGroupInOrder) {
  const regtest::Table expected = regtest::ParseRows(R"(
      network_create_socket 1  network_create_server 3  network_create_server_raw 3  network_connect 3
      network_connect_raw 3  network_send_packet 3  network_send_raw 3  network_send_broadcast 4
      network_send_udp 5  network_send_udp_raw 5  network_resolve 1  network_receive_packet 3
      network_destroy 1  network_set_timeout 3  network_set_config 2)");
  ASSERT_EQ(expected.size(), 15u);
  EXPECT_EQ(regtest::RegisteredBy(Network_RegisterFunctions), expected);
}

}  // namespace
