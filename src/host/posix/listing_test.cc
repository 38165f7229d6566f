#include "host/posix/listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "test_dir.h"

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

// A folder that has just changed is never trusted. A lookup may still take
// its kept listing until the listing has served as many lookups as it has
// entries, or is a second old; a search never takes it.
TEST(Listing, UntrustedListingsServeLookupsAtABoundedRate) {
  ScratchDir scratch;
  for (const char* name : {"d/A", "d/B", "d/C"}) write_file(name, "x");
  struct stat dirStat;
  ASSERT_EQ(stat("d", &dirStat), 0);
  bool current = false;
  const std::shared_ptr<const Listing> read = listing_for_lookup(dirStat, AT_FDCWD, "d", current);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(current);
  for (int served = 0; served < 3; ++served) {
    EXPECT_EQ(listing_for_lookup(dirStat, AT_FDCWD, "d", current), read) << served;
    EXPECT_FALSE(current) << served;
  }
  const std::shared_ptr<const Listing> again = listing_for_lookup(dirStat, AT_FDCWD, "d", current);
  EXPECT_NE(again, read);
  EXPECT_TRUE(current);
  const std::shared_ptr<const Listing> searched = listing_of(dirStat, AT_FDCWD, "d");
  EXPECT_NE(searched, again);

  const std::shared_ptr<const Listing> young = listing_for_lookup(dirStat, AT_FDCWD, "d", current);
  EXPECT_EQ(young, searched);
  EXPECT_FALSE(current);
  usleep((REREAD_AFTER_SECONDS * 1000 + 100) * 1000);
  EXPECT_NE(listing_for_lookup(dirStat, AT_FDCWD, "d", current), young);
  EXPECT_TRUE(current);
}

}  // namespace
