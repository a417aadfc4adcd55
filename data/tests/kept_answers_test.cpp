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

// Saved and read back, the answers keep their order of age: the oldest still goes first at the limit.
TEST(KeptAnswers, ComeBackFromWhatWasSavedInTheirOrder) {
    KeptAnswers kept;
    std::string const half(KeptAnswers::byte_limit / 2 - 8, 'x');
    kept.keep("old", half);
    kept.keep("new", "12000000");
    kept.keep("old", half); // kept anew
    kept.keep("new2", "5");
    auto back = KeptAnswers::from_json(nlohmann::json::parse(kept.to_json().dump()));
    EXPECT_EQ(back.find("old"), half);
    EXPECT_EQ(back.find("new2"), "5");
    EXPECT_EQ(back.bytes(), kept.bytes());
    back.keep("more", half);
    EXPECT_EQ(back.find("new"), std::nullopt) << "the one kept longest ago";
    EXPECT_EQ(back.find("old"), half);
}

// Whatever the file held: what is not a pair of strings is left out, the rest is kept.
TEST(KeptAnswers, ReadFromAnySavedValue) {
    struct Case {
        char const* saved;
        std::vector<std::pair<std::string, std::string>> found;
    };
    std::vector<Case> const cases{
        {"null", {}},
        {"{\"a\": \"1\"}", {}},
        {"\"a\"", {}},
        {"[[\"a\"], [\"b\", 2], [1, \"c\"], [\"d\", \"4\", \"x\"], null, [\"e\", \"5\"]]", {{"e", "5"}}},
        {"[[\"a\", \"1\"], [\"a\", \"2\"]]", {{"a", "2"}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.saved);
        auto kept = KeptAnswers::from_json(nlohmann::json::parse(c.saved));
        std::size_t bytes = 0;
        for (auto const& [key, answer] : c.found) {
            EXPECT_EQ(kept.find(key), answer);
            bytes += key.size() + answer.size();
        }
        EXPECT_EQ(kept.bytes(), bytes);
    }
}

} // namespace
