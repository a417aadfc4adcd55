#include "ui/showing_listing.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One showing: its first listing and the refresh asked with it, ended in either order. Whichever comes
// first lists; the second lists unless it would list the very bytes the first did.
struct Case {
    char const* name;
    bool refresh_first;
    bool refresh_ok;
    std::string listed;    // the bytes of the first listing
    std::string refreshed; // the bytes the refresh would list
    bool second_lists;
};

TEST(ShowingListing, TheSecondOfAShowingsPairListsOnlyWhatTheFirstDidNot) {
    for (auto const& c : {
             Case{"listed, then confirmed", false, true, "a", "a", false},
             Case{"listed, then changed", false, true, "a", "b", true},
             // A failed refresh lists the cached copy again.
             Case{"listed, then failed", false, false, "a", "a", true},
             Case{"confirmed before the listing", true, true, "a", "a", false},
             Case{"changed before the listing", true, true, "a", "b", true},
             Case{"failed before the listing", true, false, "a", "a", true},
         }) {
        SCOPED_TRACE(c.name);
        ui::ShowingListing listing;
        listing.begin_showing();
        if (c.refresh_first) {
            auto pairing = listing.refresh_starts(false);
            EXPECT_TRUE(listing.refresh_lists(pairing, c.refresh_ok, c.refreshed));
            EXPECT_EQ(listing.first_listing_lists(c.listed, true), c.second_lists);
        } else {
            EXPECT_TRUE(listing.first_listing_lists(c.listed, true));
            auto pairing = listing.refresh_starts(false);
            EXPECT_EQ(listing.refresh_lists(pairing, c.refresh_ok, c.refreshed), c.second_lists);
        }
    }
}

TEST(ShowingListing, TheUsersRefreshAndAnotherShowingsRefreshAlwaysList) {
    ui::ShowingListing listing;
    listing.begin_showing();
    auto earlier = listing.refresh_starts(false);
    EXPECT_TRUE(listing.first_listing_lists("a", true));
    auto users = listing.refresh_starts(true);
    EXPECT_TRUE(listing.refresh_lists(users, true, "a"));
    // The page shows again before the start's refresh ends: that refresh no longer pairs.
    listing.begin_showing();
    EXPECT_TRUE(listing.first_listing_lists("a", true));
    EXPECT_TRUE(listing.refresh_lists(earlier, true, "a"));
}

} // namespace
