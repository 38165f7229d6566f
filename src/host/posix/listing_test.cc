#include "host/posix/listing.h"

#include <gtest/gtest.h>

namespace {

// A directory time is settled when its whole seconds lie more than
// SETTLE_SECONDS from those of the read, before or after.
TEST(Listing, TimeSettled) {
  const timespec readAt = {1000, 500000000};
  const struct {
    timespec time;
    bool settled;
  } rows[] = {
      {{997, 999999999}, true},
      {{998, 0}, false},
      {{1000, 600000000}, false},
      {{1002, 999999999}, false},
      {{1003, 0}, true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(time_settled(row.time, readAt), row.settled) << row.time.tv_sec << "." << row.time.tv_nsec;
  }
}

}  // namespace
