#include "platform/net/tests/http_client_fixture.h"

namespace {

using namespace http_client_testing;

using testing_support::ScriptedServer;

class HttpClientStatusTest : public HttpClientTest {};

// Only a status from 200 to 299 is a success; redirects are not followed, whatever their body says.
TEST_F(HttpClientStatusTest, OnlyA2xxStatusSucceedsAndA404IsNotFound) {
    struct Case {
        int status;
        std::string extra_headers;
        TransferOutcome outcome;
    };
    std::vector<Case> const cases = {
        {200, "", TransferOutcome::ok},
        {201, "", TransferOutcome::ok},
        {299, "", TransferOutcome::ok},
        {300, "", TransferOutcome::failed},
        {301, "Location: /elsewhere\r\n", TransferOutcome::failed},
        {302, "Location: /elsewhere\r\n", TransferOutcome::failed},
        {304, "", TransferOutcome::failed}, // to a download that asked nothing
        {307, "Location: /elsewhere\r\n", TransferOutcome::failed},
        {400, "", TransferOutcome::failed},
        {404, "", TransferOutcome::not_found},
        {410, "", TransferOutcome::failed},
        {500, "", TransferOutcome::failed},
        {503, "", TransferOutcome::failed},
    };
    std::map<std::string, std::string> answers = {{"/elsewhere", ScriptedServer::answer(200, "[1]")}};
    for (auto const& c : cases)
        answers["/" + std::to_string(c.status)] = ScriptedServer::answer(c.status, "[]", c.extra_headers);
    ScriptedServer server(answers);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.status);
        put_old_file("feed.rss");
        m_outcomes.clear();
        std::optional<bool> answered;
        std::string url = server.url() + "/" + std::to_string(c.status);
        m_client.download(url, "feed.rss", Directory::caches, Document::feed, m_record);
        m_client.request(url, Document::location, [&](bool ok, std::string body) {
            answered = ok;
            EXPECT_EQ(body, ok ? "[]" : "");
        });
        run_until_idle(m_client);
        EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>{c.outcome});
        EXPECT_EQ(answered, c.outcome == TransferOutcome::ok);
        if (c.outcome == TransferOutcome::ok)
            EXPECT_EQ(read_file(cached("feed.rss")), "[]");
        else
            expect_old_file("feed.rss");
    }
}

// Most draws have no location text and old draws no payouts: their 404s are expected and log nothing.
TEST_F(HttpClientStatusTest, A404LogsALineOnlyWhereItIsAnOutage) {
    struct Case {
        Document document;
        bool logged;
    };
    for (auto [document, logged] :
         {Case{Document::catalogue, true}, Case{Document::feed, true}, Case{Document::payouts, false},
          Case{Document::jackpot, true}, Case{Document::location, false}}) {
        SCOPED_TRACE(int(document));
        m_log.clear();
        m_outcomes.clear();
        bool answered = true;
        m_client.download(feed_url("NONE"), "none.rss", Directory::caches, document, m_record);
        m_client.request(feed_url("NONE"), document, [&](bool ok, std::string) { answered = ok; });
        run_until_idle(m_client);
        EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>{TransferOutcome::not_found});
        EXPECT_FALSE(answered);
        EXPECT_EQ(m_log.size(), logged ? 2u : 0u);
        EXPECT_FALSE(std::filesystem::exists(cached("none.rss")));
    }
    // Other failures of those kinds still say why.
    m_log.clear();
    m_client.request(feed_url("FAIL"), Document::location, {});
    m_client.download(feed_url("FAIL"), "none.rss", Directory::caches, Document::payouts, m_record);
    run_until_idle(m_client);
    EXPECT_EQ(m_log.size(), 2u);
}

// Hung connections: the server takes every connection and never answers the jackpot endpoint.
TEST_F(HttpClientStatusTest, HungAnswersHoldUpNoDownloadAndFailAtTheFirstByteTimeout) {
    ScriptedServer server({{"/lottery/gamepage.php?gameId=101", ScriptedServer::answer(200, "[]")}});
    int failed_answers = 0;
    for (int i = 0; i < HttpClient::max_requests_per_host + 1; ++i)
        m_client.request(server.url() + "/lottery/getJackpot.php?gameId=101&date=2016-03-0" +
                             std::to_string(i),
                         Document::jackpot, [&](bool ok, std::string) { failed_answers += !ok; });
    m_client.download(server.url() + "/lottery/gamepage.php?gameId=101", "101.rss", Directory::caches,
                      Document::feed, m_record);
    auto started = std::chrono::steady_clock::now();
    while (m_outcomes.empty() && std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
        m_client.poll();
        m_client.wait(20);
    }
    EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>{TransferOutcome::ok});
    EXPECT_EQ(failed_answers, 0) << "the download ended while the answers still waited";

    // The first ones give up at the first-byte timeout, then the one queued behind them starts.
    while (failed_answers < HttpClient::max_requests_per_host &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
        m_client.poll();
        m_client.wait(20);
    }
    EXPECT_EQ(failed_answers, HttpClient::max_requests_per_host);
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::milliseconds(HttpClient::transfer_timeout_ms));
    ASSERT_FALSE(m_log.empty());
    EXPECT_NE(m_log[0].find("no answer within 15 s"), std::string::npos) << m_log[0];
    EXPECT_EQ(m_client.transfers()[0].failure, TransferRecord::Failure::no_answer);
    EXPECT_TRUE(m_client.has_pending());
}

// A kept connection that the server closes just as the next request goes out: the request goes again, once,
// on a new connection, where it is answered.
TEST_F(HttpClientStatusTest, ARequestOnAKeptConnectionTheServerClosedGoesOnceMoreOnANewOne) {
    ScriptedServer server(
        {{"/first", ScriptedServer::answer(200, "[1]")}, {"/second", ScriptedServer::answer(200, "[2]")}},
        {"/second"});
    std::vector<std::string> bodies;
    auto keep = [&](bool ok, std::string body) { bodies.push_back(ok ? body : "failed"); };
    m_client.request(server.url() + "/first", Document::jackpot, keep);
    run_until_idle(m_client);
    m_client.request(server.url() + "/second", Document::jackpot, keep);
    run_until_idle(m_client);
    EXPECT_EQ(bodies, (std::vector<std::string>{"[1]", "[2]"}));
    EXPECT_EQ(server.connections(), 2);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(HttpClientStatusTest, WithoutLibcurlEveryTransferFailsAfterOneLogLine) {
    ::setenv("TARNWICK_LIBCURL", (m_root.path() / "libcurl.so.4").c_str(), 1);
    put_old_file("NYLOT.rss");
    std::string const secure = "https://127.0.0.1:" + std::to_string(closed_port()) + "/lottery/gamepage.php";
    bool answered = true;
    m_client.download(secure, "NYLOT.rss", Directory::caches, Document::feed, m_record);
    m_client.request(secure, Document::jackpot, [&](bool ok, std::string) { answered = ok; });
    run_until_idle(m_client);
    m_client.download(feed_url("NYLOT"), "NYLOT.rss", Directory::caches, Document::feed, m_record);
    run_until_idle(m_client);
    ::unsetenv("TARNWICK_LIBCURL");
    EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>(2, TransferOutcome::failed));
    EXPECT_FALSE(answered);
    expect_old_file("NYLOT.rss");
    EXPECT_FALSE(m_client.has_pending());
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("libcurl"), std::string::npos) << m_log[0];
}

class ConditionalDownloadTest : public HttpClientTest {
protected:
    // By a client of its own, as a new run of the app would, reading the index afresh.
    void download() {
        m_outcomes.clear();
        HttpClient client(m_files, [this](std::string const& line) { m_log.push_back(line); });
        client.download(feed_url("NYLOT"), "NYLOT.rss", Directory::caches, Document::feed, m_record);
        run_until_idle(client);
    }
    // The sample server's log line for the last request.
    std::string last_answer() const {
        auto log = s_server->log();
        log.pop_back();
        return log.substr(log.rfind('\n') + 1);
    }
};

TEST_F(ConditionalDownloadTest, A304KeepsTheFileByteForByteAndMakesItsTimeNow) {
    download();
    ASSERT_EQ(m_outcomes, std::vector<TransferOutcome>{TransferOutcome::ok});
    std::filesystem::last_write_time(cached("NYLOT.rss"), m_old_time);

    download();
    EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>{TransferOutcome::ok});
    EXPECT_NE(last_answer().find("-> 304"), std::string::npos) << last_answer();
    EXPECT_EQ(read_file(cached("NYLOT.rss")), feed);
    auto age =
        std::filesystem::file_time_type::clock::now() - std::filesystem::last_write_time(cached("NYLOT.rss"));
    EXPECT_LT(age, std::chrono::minutes(1));
    EXPECT_TRUE(m_log.empty());
}

// The validators go out only for the very bytes they came with, and only when they can be sent.
TEST_F(ConditionalDownloadTest, AChangedMissingOrBrokenCopyOrIndexAsksForTheWholeDocument) {
    struct Case {
        char const* name;
        std::function<void(std::filesystem::path const& caches)> spoil;
    };
    auto const index = std::string(platform::ValidatorsIndex::file_name);
    Case const cases[] = {
        {"file changed", [](auto const& caches) { write_file(caches / "NYLOT.rss", "[]"); }},
        {"file removed", [](auto const& caches) { std::filesystem::remove(caches / "NYLOT.rss"); }},
        {"index removed", [&](auto const& caches) { std::filesystem::remove(caches / index); }},
        {"index garbage", [&](auto const& caches) { write_file(caches / index, "\xff{[garbage"); }},
        {"index not an object", [&](auto const& caches) { write_file(caches / index, "[1, 2]"); }},
        {"header injection",
         [&](auto const& caches) {
             auto document = nlohmann::json::parse(read_file(caches / index));
             auto& etag = document["NYLOT.rss"]["etag"];
             etag = etag.template get<std::string>() + "\r\nX-Injected: 1";
             document["NYLOT.rss"].erase("lastModified");
             write_file(caches / index, document.dump());
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        download();
        c.spoil(m_root.path() / "caches");
        download();
        EXPECT_EQ(m_outcomes, std::vector<TransferOutcome>{TransferOutcome::ok});
        EXPECT_NE(last_answer().find("-> 200"), std::string::npos) << last_answer();
        EXPECT_EQ(read_file(cached("NYLOT.rss")), feed);
    }
}

bool libcurl_loaded() {
    return ::dlopen("libcurl.so.4", RTLD_NOLOAD | RTLD_LAZY) != nullptr;
}

// A run that transfers nothing never loads libcurl; the first transfer does, plain http too, on a thread of
// its own while the frames go on.
TEST(HttpClientLoading, OnlyTheFirstTransferLoadsLibcurl) {
    if (libcurl_loaded())
        GTEST_SKIP() << "an earlier test of this process loaded libcurl";
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    testing_support::HeadlessEngine windowed(
        [](platform::EngineOptions& options) { options.headless = false; });
    auto& engine = windowed.engine();
    for (int frame = 0; frame < 3; ++frame)
        engine.run_frame();
    EXPECT_FALSE(libcurl_loaded());

    bool done = false;
    engine.http().request("http://127.0.0.1:" + std::to_string(closed_port()) + "/", Document::jackpot,
                          [&](bool, std::string) { done = true; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < deadline)
        engine.run_frame();
    EXPECT_TRUE(done);
    EXPECT_TRUE(libcurl_loaded());
}

} // namespace
