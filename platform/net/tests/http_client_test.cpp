#include "platform/net/tests/http_client_fixture.h"

namespace {

using namespace http_client_testing;
using testing_support::ScriptedServer;

TEST(BuildUrl, EncodesOnlyWhatIsOutsideTheUnreservedSet) {
    struct Case {
        std::string base;
        std::string path;
        std::vector<std::pair<std::string, std::string>> query;
        std::string url;
    };
    Case const cases[] = {
        {"http://127.0.0.1:8080",
         "/lottery/xmltojson.php",
         {},
         "http://127.0.0.1:8080/lottery/xmltojson.php"},
        {"http://h",
         "/lottery/gamepage.php",
         {{"gameId", "NYLOT"}},
         "http://h/lottery/gamepage.php?gameId=NYLOT"},
        {"http://h",
         "/lottery/payouts.php",
         {{"gameId", "101"}, {"date", "2016-01-05"}},
         "http://h/lottery/payouts.php?gameId=101&date=2016-01-05"},
        {"http://h", "/p", {{"v", "aZ09-._~"}}, "http://h/p?v=aZ09-._~"},
        {"http://h", "/p", {{"v", "a b&c=d/e?f#g+%"}}, "http://h/p?v=a%20b%26c%3Dd%2Fe%3Ff%23g%2B%25"},
        {"http://h", "/p", {{"v", "\xc3\xa9\n"}}, "http://h/p?v=%C3%A9%0A"},
        {"http://h", "/p", {{"v", ""}}, "http://h/p?v="},
        {"http://h/", "/p", {}, "http://h/p"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(platform::build_url(c.base, c.path, c.query), c.url);
}

TEST_F(HttpClientTest, ADownloadReplacesTheCachedFileWithTheBody) {
    put_old_file("NYLOT.rss");
    m_client.download(feed_url("NYLOT"), "NYLOT.rss", Directory::caches, Document::feed, m_record);
    EXPECT_TRUE(m_outcomes.empty());
    run_until_idle(m_client);

    EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>{TransferOutcome::ok});
    EXPECT_EQ(read_file(cached("NYLOT.rss")), feed);
    EXPECT_GT(std::filesystem::last_write_time(cached("NYLOT.rss")), m_old_time);
    EXPECT_EQ(names_in(m_root.path() / "caches"), (std::vector<std::string>{"NYLOT.rss", "etags.json"}));
    ASSERT_EQ(m_client.transfers().size(), 1u);
    auto const& record = m_client.transfers()[0];
    EXPECT_EQ(record.kind, TransferRecord::Kind::download);
    EXPECT_EQ(record.url, feed_url("NYLOT"));
    EXPECT_EQ(record.file, "NYLOT.rss");
    EXPECT_EQ(record.status, TransferRecord::Status::ok);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(HttpClientTest, ARequestHandsItsBodyToTheCompletion) {
    std::vector<std::pair<bool, std::string>> answers;
    m_client.request(platform::build_url(s_server->url(), "/lottery/getLocation.php",
                                         {{"gameId", "NYLOT"}, {"date", "2016-3-5"}}),
                     Document::location, [&](bool ok, std::string body) { answers.emplace_back(ok, body); });
    run_until_idle(m_client);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].first);
    EXPECT_EQ(answers[0].second, "Jackpot won in Albany");
    EXPECT_EQ(m_client.transfers()[0].kind, TransferRecord::Kind::request);
    EXPECT_EQ(m_client.transfers()[0].status, TransferRecord::Status::ok);
}

// Each kind of document has its own limit, on the body as decoded: these bodies go out compressed.
TEST_F(HttpClientTest, EachDocumentKindTakesABodyUpToItsOwnLimitAndFailsOnALargerOne) {
    for (auto document : {Document::catalogue, Document::feed, Document::payouts}) {
        auto limit = platform::rules_for(document).max_body_bytes;
        for (auto size : {limit, limit + 1}) {
            SCOPED_TRACE(size);
            put_old_file("doc.rss");
            m_outcomes.clear();
            m_client.download(feed_url("S" + std::to_string(size)), "doc.rss", Directory::caches, document,
                              m_record);
            run_until_idle(m_client);
            bool fits = size == limit;
            EXPECT_EQ(m_outcomes,
                      std::vector<TransferOutcome>{fits ? TransferOutcome::ok : TransferOutcome::failed});
            if (fits)
                EXPECT_EQ(read_file(cached("doc.rss")), json_of_size(size));
            else
                EXPECT_EQ(read_file(cached("doc.rss")), "old content\n");
        }
    }
    EXPECT_NE(s_server->log().find("bytes gzip"), std::string::npos) << "the bodies came compressed";
    for (auto document : {Document::jackpot, Document::location}) {
        auto limit = platform::rules_for(document).max_body_bytes;
        std::vector<std::pair<bool, std::size_t>> answers;
        for (auto size : {limit, limit + 1})
            m_client.request(feed_url("S" + std::to_string(size)), document,
                             [&](bool ok, std::string body) { answers.emplace_back(ok, body.size()); });
        run_until_idle(m_client);
        std::sort(answers.begin(), answers.end());
        EXPECT_EQ(answers, (std::vector<std::pair<bool, std::size_t>>{{false, 0}, {true, limit}}));
    }
}

// A plain-text answer has no shape to check: garbage is a good HTTP answer, and its readers must cope.
// A name is looked up and each of its addresses tried in turn: the server listens on 127.0.0.1 only, while
// localhost may name ::1 first.
TEST_F(HttpClientTest, AHostNameIsLookedUpAndItsAddressesTriedInTurn) {
    std::string url = feed_url("NYLOT");
    url.replace(url.find("127.0.0.1"), std::string("127.0.0.1").size(), "localhost");
    m_client.download(url, "NYLOT.rss", Directory::caches, Document::feed, m_record);
    run_until_idle(m_client);
    EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>{TransferOutcome::ok});
    EXPECT_EQ(read_file(cached("NYLOT.rss")), feed);
}

TEST_F(HttpClientTest, GarbageIsASuccessfulPlainTextAnswer) {
    std::optional<std::string> answer;
    m_client.request(feed_url("JUNK"), Document::jackpot, [&](bool ok, std::string body) {
        if (ok)
            answer = body;
    });
    run_until_idle(m_client);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find("<html>"), std::string::npos);
    EXPECT_FALSE(platform::parse_json(*answer));
}

TEST_F(HttpClientTest, ADownloadCheckedAsJsonFailsOnAnythingButAnArrayOrObject) {
    struct Case {
        char const* game;
        bool ok;
    };
    for (Case c : {Case{"NYLOT", true}, Case{"EMPTY", true}, Case{"JUNK", false}, Case{"NUMBER", false},
                   Case{"TEXT", false}, Case{"DEEP", false}}) {
        SCOPED_TRACE(c.game);
        m_log.clear();
        put_old_file("feed.rss");
        m_outcomes.clear();
        m_client.download(feed_url(c.game), "feed.rss", Directory::caches, Document::feed, m_record);
        run_until_idle(m_client);
        EXPECT_EQ(m_outcomes,
                  std::vector<TransferOutcome>{c.ok ? TransferOutcome::ok : TransferOutcome::failed});
        EXPECT_EQ(m_client.transfers().back().status,
                  c.ok ? TransferRecord::Status::ok : TransferRecord::Status::failed);
        if (c.ok) {
            EXPECT_TRUE(platform::parse_json(read_file(cached("feed.rss"))));
            EXPECT_TRUE(m_log.empty());
        } else {
            expect_old_file("feed.rss");
            ASSERT_EQ(m_log.size(), 1u);
            EXPECT_NE(m_log[0].find("not a JSON array or object"), std::string::npos) << m_log[0];
        }
    }
}

TEST_F(HttpClientTest, CompletionsMayStartTransfersAndAThrowingOneStopsNothing) {
    std::vector<std::string> events;
    m_client.request(feed_url("NYLOT"), Document::jackpot, [&](bool, std::string) {
        events.push_back("first");
        m_client.download(feed_url("NYLOT"), "NYLOT.rss", Directory::caches, Document::feed,
                          [&](TransferOutcome outcome) {
                              events.push_back(outcome == TransferOutcome::ok ? "chained" : "chained failed");
                          });
        throw std::runtime_error("completion failure");
    });
    m_client.request(feed_url("NYLOT"), Document::jackpot,
                     [&](bool, std::string) { events.push_back("second"); });
    run_until_idle(m_client);

    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"chained", "first", "second"}));
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("completion failure"), std::string::npos);
    ASSERT_EQ(m_client.transfers().size(), 3u);
    EXPECT_EQ(m_client.transfers()[2].file, "NYLOT.rss");
}

TEST_F(HttpClientTest, ALikeTransferUnderWayAnswersEveryCallerWithOneGet) {
    std::size_t const earlier_log = s_server->log().size();
    std::string const location = platform::build_url(s_server->url(), "/lottery/getLocation.php",
                                                     {{"gameId", "NYLOT"}, {"date", "2016-03-05"}});
    std::vector<std::string> events;
    for (std::string caller : {"first", "second"}) {
        m_client.download(feed_url("NYLOT"), "NYLOT.rss", Directory::caches, Document::feed,
                          [&events, caller, this](TransferOutcome outcome) {
                              events.push_back("download " + caller);
                              EXPECT_EQ(outcome, TransferOutcome::ok);
                              // Every caller's record is settled when the first completion runs.
                              for (auto const& record : m_client.transfers()) {
                                  if (record.file == "NYLOT.rss") {
                                      EXPECT_EQ(record.status, TransferRecord::Status::ok);
                                  }
                              }
                          });
        m_client.request(location, Document::location, [&events, caller](bool ok, std::string body) {
            events.push_back("request " + caller + (ok ? " " : " failed ") + body);
        });
    }
    run_until_idle(m_client);

    // The two transfers end in any order; the callers of each in call order.
    std::stable_partition(events.begin(), events.end(), [](auto const& event) { return event[0] == 'd'; });
    EXPECT_EQ(events, (std::vector<std::string>{"download first", "download second",
                                                "request first Jackpot won in Albany",
                                                "request second Jackpot won in Albany"}));
    EXPECT_EQ(read_file(cached("NYLOT.rss")), feed);
    EXPECT_EQ(requests_for(*s_server, "/lottery/gamepage.php?gameId=NYLOT", earlier_log), 1u);
    EXPECT_EQ(requests_for(*s_server, "/lottery/getLocation.php?gameId=NYLOT&date=2016-03-05", earlier_log),
              1u);
    // Each call keeps its own record, in call order.
    ASSERT_EQ(m_client.transfers().size(), 4u);
    for (auto const& record : m_client.transfers())
        EXPECT_EQ(record.status, TransferRecord::Status::ok);
    EXPECT_EQ(m_client.transfers()[2].file, "NYLOT.rss");

    // Once it has ended, the same call goes out again: nothing is kept for later callers.
    m_client.download(feed_url("NYLOT"), "NYLOT.rss", Directory::caches, Document::feed, m_record);
    run_until_idle(m_client);
    EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>{TransferOutcome::ok});
    EXPECT_EQ(requests_for(*s_server, "/lottery/gamepage.php?gameId=NYLOT", earlier_log), 2u);
}

TEST_F(HttpClientTest, TransfersThatDifferInTargetRulesOrKindEachGoOut) {
    struct Call {
        std::string file; // empty: a request
        Directory directory = Directory::caches;
        Document document = Document::feed;
    };
    struct Case {
        char const* name;
        Call first, second;
    };
    Case const cases[] = {
        {"another file", {"A.rss"}, {"B.rss"}},
        {"another folder", {"A.rss"}, {"A.rss", Directory::documents}},
        {"other rules", {"A.rss"}, {"A.rss", Directory::caches, Document::payouts}},
        {"a request beside a download", {"A.rss"}, {""}},
        {"requests by other rules",
         {"", Directory::caches, Document::jackpot},
         {"", Directory::caches, Document::location}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t const earlier_log = s_server->log().size();
        int completions = 0;
        for (auto const& call : {c.first, c.second}) {
            if (call.file.empty())
                m_client.request(feed_url("NYLOT"), call.document, [&](bool, std::string) { ++completions; });
            else
                m_client.download(feed_url("NYLOT"), call.file, call.directory, call.document,
                                  [&](TransferOutcome) { ++completions; });
        }
        run_until_idle(m_client);
        EXPECT_EQ(completions, 2);
        EXPECT_EQ(requests_for(*s_server, "/lottery/gamepage.php?gameId=NYLOT", earlier_log), 2u);
    }
}

TEST_F(HttpClientTest, JoinedCallersShareAFailureAndAThrowingCompletionStopsNoOther) {
    struct Case {
        std::string game;
        TransferOutcome outcome;
    };
    for (auto const& c : {Case{"FAIL", TransferOutcome::failed}, Case{"NONE", TransferOutcome::not_found}}) {
        SCOPED_TRACE(c.game);
        m_log.clear();
        m_outcomes.clear();
        put_old_file("feed.rss");
        m_client.download(feed_url(c.game), "feed.rss", Directory::caches, Document::feed,
                          [](TransferOutcome) { throw std::runtime_error("completion failure"); });
        m_client.download(feed_url(c.game), "feed.rss", Directory::caches, Document::feed, m_record);
        run_until_idle(m_client);
        EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>{c.outcome});
        expect_old_file("feed.rss");
        ASSERT_FALSE(m_log.empty());
        EXPECT_NE(m_log.back().find("completion failure"), std::string::npos) << m_log.back();
        EXPECT_EQ(m_client.transfers().back().status, TransferRecord::Status::failed);
    }
}

TEST_F(HttpClientTest, RefusedNamesWriteNothingAndFailOnTheNextPoll) {
    auto before = names_in(m_root.path());
    std::string const names[] = {"",
                                 "..",
                                 "../escape.rss",
                                 "documents/x",
                                 "/tmp/escape.rss",
                                 std::string("a\0b", 3),
                                 platform::ValidatorsIndex::file_name};
    for (auto const& name : names)
        m_client.download(feed_url("NYLOT"), name, Directory::caches, Document::feed, m_record);
    m_client.download(feed_url("NYLOT"), "states.rss", Directory::resource, Document::catalogue, m_record);
    EXPECT_TRUE(m_outcomes.empty());
    EXPECT_TRUE(m_client.has_pending());

    m_client.poll();
    EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>(std::size(names) + 1, TransferOutcome::failed));
    EXPECT_FALSE(m_client.has_pending());
    EXPECT_EQ(names_in(m_root.path()), before);
    EXPECT_EQ(m_log.size(), std::size(names) + 1);
    for (auto const& record : m_client.transfers())
        EXPECT_EQ(record.status, TransferRecord::Status::failed);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsItsTransfersWithoutCallingBack) {
    // Half of the body is sent and the rest never is, so the transfers are under way, with their temporary
    // file, whenever the client goes.
    std::string const target = "/lottery/gamepage.php?gameId=HALF";
    std::string const half_answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(feed_limit) +
                                    "\r\n\r\n" + std::string(feed_limit / 2, 'x');
    ScriptedServer server(std::map<std::string, std::string>{{target, half_answer}});
    bool called = false;
    {
        HttpClient client(m_files, [](std::string const&) {});
        for (int i = 0; i < 3; ++i)
            client.download(server.url() + target, "HALF.rss", Directory::caches, Document::feed,
                            [&](TransferOutcome) { called = true; });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (names_in(m_root.path() / "caches").empty() && std::chrono::steady_clock::now() < deadline) {
            client.poll();
            client.wait(20);
        }
        ASSERT_FALSE(names_in(m_root.path() / "caches").empty()) << "the body never began";
        ASSERT_TRUE(client.has_pending());
    }
    EXPECT_FALSE(called);
    EXPECT_TRUE(names_in(m_root.path() / "caches").empty());
}

struct Failure {
    std::string name;
    std::function<std::string()> url;
    TransferRecord::Failure kind = TransferRecord::Failure::bad_answer;
    TransferOutcome outcome = TransferOutcome::failed;
};

void PrintTo(Failure const& failure, std::ostream* out) {
    *out << failure.name;
}

class HttpClientFailureTest : public HttpClientTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(HttpClientFailureTest, LeavesTheCachedFileAsItWas) {
    put_old_file("feed.rss");
    std::string url = GetParam().url();
    m_client.download(url, "feed.rss", Directory::caches, Document::feed, m_record);
    std::vector<std::pair<bool, std::string>> answers;
    m_client.request(url, Document::jackpot,
                     [&](bool ok, std::string body) { answers.emplace_back(ok, body); });
    std::vector<TransferRecord::Failure> ended;
    m_client.on_transfer_end = [&](TransferRecord const& record) { ended.push_back(record.failure); };
    run_until_idle(m_client);

    EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>{GetParam().outcome});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
    EXPECT_EQ(answers[0].second, "");
    expect_old_file("feed.rss");
    for (auto const& record : m_client.transfers()) {
        EXPECT_EQ(record.status, TransferRecord::Status::failed);
        EXPECT_EQ(record.failure, GetParam().kind);
    }
    EXPECT_EQ(ended, std::vector<TransferRecord::Failure>(2, GetParam().kind));
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_NE(m_log[0].find(url), std::string::npos) << m_log[0];
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HttpClientFailureTest,
    ::testing::Values(Failure{"NotFound", [] { return HttpClientTest::feed_url("NONE"); },
                              TransferRecord::Failure::bad_answer, TransferOutcome::not_found},
                      Failure{"BadRequest", [] { return HttpClientTest::feed_url("../states"); }},
                      Failure{"ServerError", [] { return HttpClientTest::feed_url("FAIL"); }},
                      Failure{"Dropped", [] { return HttpClientTest::feed_url("DROP"); },
                              TransferRecord::Failure::no_answer},
                      Failure{"BodyOverTheLimit", [] { return HttpClientTest::feed_url("BIG"); }},
                      Failure{"ConnectionRefused",
                              [] {
                                  return "http://127.0.0.1:" + std::to_string(closed_port()) +
                                         "/lottery/xmltojson.php";
                              },
                              TransferRecord::Failure::no_answer},
                      Failure{"NotHttp", [] { return std::string("file:///etc/hostname"); },
                              TransferRecord::Failure::not_sent},
                      Failure{"Malformed", [] { return std::string("http://127.0.0.1:notaport/x"); },
                              TransferRecord::Failure::not_sent}),
    [](auto const& info) { return info.param.name; });

} // namespace
