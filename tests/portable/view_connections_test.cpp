/*
 * Checks which connection gives way when ViewConnections is full. Admit returns the new id and the
 * id it evicted, if any; Authenticate protects a connection from eviction, and Remove frees its
 * place.
 */
#include "htmlview/view_connections.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewConnectionsTest, NewcomersTakeThePlaceOfTheOldestWithoutTheCookie) {
  ViewConnections connections(3);
  uint64_t first = connections.Admit().id;
  uint64_t shown = connections.Admit().id;
  uint64_t third = connections.Admit().id;
  ASSERT_NE(first, 0u);
  connections.Authenticate(shown);

  ViewConnections::Admission fourth = connections.Admit();
  EXPECT_NE(fourth.id, 0u);
  EXPECT_EQ(fourth.evicted, first);
  ViewConnections::Admission fifth = connections.Admit();
  // The protected connection is older than the third but is passed over.
  EXPECT_EQ(fifth.evicted, third);
  EXPECT_EQ(connections.size(), 3u);

  connections.Authenticate(fourth.id);
  connections.Authenticate(fifth.id);
  // All three places are now held by authenticated connections, so the newcomer gets id 0 and
  // nobody is evicted.
  ViewConnections::Admission refused = connections.Admit();
  EXPECT_EQ(refused.id, 0u);
  EXPECT_FALSE(refused.evicted);

  connections.Remove(shown);
  ViewConnections::Admission after_close = connections.Admit();
  EXPECT_NE(after_close.id, 0u);
  EXPECT_FALSE(after_close.evicted);
}

TEST(ViewConnectionsTest, BelowTheCapNothingIsEvicted) {
  ViewConnections connections(100);
  for (int i = 0; i < 100; ++i) {
    ViewConnections::Admission admission = connections.Admit();
    ASSERT_NE(admission.id, 0u);
    ASSERT_FALSE(admission.evicted);
  }
  // The 101st admission is the first to push one out.
  EXPECT_TRUE(connections.Admit().evicted);
  EXPECT_EQ(connections.size(), 100u);
}

}  // namespace
