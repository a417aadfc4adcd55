#include "data/kept_answers.h"

#include <gtest/gtest.h>

namespace {

using data::KeptAnswers;

TEST(KeptAnswers, KeepsTheLastAnswerPerKey) {
    KeptAnswers kept;
    EXPECT_EQ(kept.find("101"), std::nullopt);
    kept.keep("101", "1500000");
    kept.keep("113", "");
    kept.keep("101", "2000000");
    EXPECT_EQ(kept.find("101"), "2000000");
    EXPECT_EQ(kept.find("113"), "");
    EXPECT_EQ(kept.bytes(), 3u + 7u + 3u);
}

// Whatever a server sends, what is kept stays within its limit; the answers kept longest ago go first.
TEST(KeptAnswers, StaysWithinItsLimit) {
    KeptAnswers kept;
    std::string const quarter(KeptAnswers::byte_limit / 4, 'x');
    for (char const* key : {"a", "b", "c", "d", "e"})
        kept.keep(key, quarter);
    EXPECT_LE(kept.bytes(), KeptAnswers::byte_limit);
    EXPECT_EQ(kept.find("a"), std::nullopt);
    EXPECT_EQ(kept.find("b"), std::nullopt);
    EXPECT_EQ(kept.find("e"), quarter);

    kept.keep("c", "again"); // kept anew: now the most recent
    kept.keep("f", quarter);
    kept.keep("g", quarter);
    EXPECT_EQ(kept.find("c"), "again");
    EXPECT_EQ(kept.find("d"), std::nullopt);

    kept.keep("e", std::string(KeptAnswers::byte_limit + 1, 'y'));
    EXPECT_EQ(kept.find("e"), std::nullopt) << "too large to keep, and no older copy stands for it";
    EXPECT_EQ(kept.find("g"), quarter);
    EXPECT_LE(kept.bytes(), KeptAnswers::byte_limit);
}

} // namespace
