#include "server/data_server.h"
#include "tests/support/test_support.h"

#include "tests/support/server_process.h"

#include <arpa/inet.h>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testing_support::read_file;

std::filesystem::path sample_data() {
    return testing_support::build_dir() / "sample-data";
}

std::vector<std::string> lines_of(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class ServerTest : public ::testing::Test {
protected:
    explicit ServerTest(std::vector<std::string> faults = {}) : m_server(arguments(std::move(faults))) {}

    void SetUp() override { ASSERT_TRUE(m_server.started()) << m_server.log(); }

    static std::vector<std::string> arguments(std::vector<std::string> faults) {
        faults.insert(faults.begin(), {"--data", sample_data().string()});
        return faults;
    }

    httplib::Result get(std::string const& target) {
        httplib::Client client(m_server.url());
        return client.Get(target.c_str());
    }

    testing_support::ServerProcess m_server;
};

TEST_F(ServerTest, ServesTheFiveEndpointsFromTheDataFolder) {
    auto catalogue = get("/lottery/xmltojson.php");
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->status, 200);
    EXPECT_EQ(catalogue->body, read_file(sample_data() / "states.json"));
    EXPECT_EQ(catalogue->get_header_value("Content-Type"), "application/json");

    auto feed = get("/lottery/gamepage.php?gameId=101");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->body, read_file(sample_data() / "feeds" / "101.json"));

    // The latest draw dated early in a month, asked for without zero padding.
    std::string date;
    for (auto const& record : nlohmann::json::parse(feed->body))
        if (date.empty() && record["date"].get<std::string>().substr(8, 1) == "0")
            date = record["date"];
    ASSERT_FALSE(date.empty());
    std::string unpadded =
        date.substr(0, 5) + std::to_string(std::stoi(date.substr(5, 2))) + "-" + date.substr(9, 1);
    for (auto [endpoint, file] : {std::pair{"getJackpot", "jackpots/101/" + date + ".txt"},
                                  std::pair{"payouts", "payouts/101/" + date + ".json"}}) {
        auto answer = get(std::string("/lottery/") + endpoint + ".php?gameId=101&date=" + unpadded);
        ASSERT_TRUE(answer) << endpoint;
        EXPECT_EQ(answer->status, 200) << endpoint << " " << unpadded;
        EXPECT_EQ(answer->body, read_file(sample_data() / file)) << endpoint;
    }

    auto location_file = std::filesystem::directory_iterator(sample_data() / "locations" / "101")->path();
    auto location = get("/lottery/getLocation.php?gameId=101&date=" + location_file.stem().string());
    ASSERT_TRUE(location);
    EXPECT_EQ(location->status, 200);
    EXPECT_EQ(location->body, read_file(location_file));
    EXPECT_EQ(location->get_header_value("Content-Type"), "text/plain");
}

TEST_F(ServerTest, AnswersNotFoundAndBadRequest) {
    struct Case {
        std::string target;
        int status;
    };
    Case const cases[] = {
        {"/lottery/gamepage.php?gameId=NOSUCH", 404},
        {"/lottery/unknown.php", 404},
        {"/states.json", 404},
        {"/lottery/getLocation.php?gameId=101&date=1999-01-01", 404},
        {"/lottery/gamepage.php?gameId=..%2Fstates", 400},
        {"/lottery/gamepage.php", 400},
        {"/lottery/payouts.php?gameId=101&date=2016-02-30", 400},
        {"/lottery/payouts.php?gameId=101&date=..%2F..%2Fstates", 400},
        {"/lottery/payouts.php?gameId=101", 400},
    };
    for (auto const& c : cases) {
        auto answer = get(c.target);
        ASSERT_TRUE(answer) << c.target;
        EXPECT_EQ(answer->status, c.status) << c.target;
    }
}

TEST_F(ServerTest, LogsOneLinePerRequest) {
    get("/lottery/xmltojson.php");
    get("/lottery/gamepage.php?gameId=NOSUCH");
    auto lines = lines_of(m_server.log());
    ASSERT_EQ(lines.size(), 2u) << m_server.log();
    EXPECT_NE(lines[0].find("GET /lottery/xmltojson.php -> 200"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("GET /lottery/gamepage.php?gameId=NOSUCH -> 404"), std::string::npos) << lines[1];
}

// The head of the answer to one raw request on a connection of its own.
std::string answer_head(std::string const& url, std::string const& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(std::stoi(url.substr(url.rfind(':') + 1))));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string received;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), 0) == ssize_t(request.size())) {
        char buffer[4096];
        while (received.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, std::size_t(n));
        }
    }
    ::close(fd);
    return received.substr(0, received.find("\r\n\r\n"));
}

// HTTP/1.1 keeps a connection without saying so; an HTTP/1.0 client (ab -k) keeps it only when told.
TEST_F(ServerTest, OnlyAnHttp10KeepAliveIsAnsweredWithTheKeepAliveHeader) {
    std::string const target = "GET /lottery/xmltojson.php ";
    EXPECT_EQ(answer_head(m_server.url(), target + "HTTP/1.1\r\nHost: x\r\n\r\n").find("Keep-Alive"),
              std::string::npos);
    EXPECT_NE(answer_head(m_server.url(), target + "HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n")
                  .find("Keep-Alive: "),
              std::string::npos);
}

class FaultyServerTest : public ServerTest {
protected:
    FaultyServerTest()
        : ServerTest({"--fail", "gameId=1", "--drop", "gameId=NYLOT$", "--garbage", "xmltojson"}) {}
};

TEST_F(FaultyServerTest, FaultsFollowThePatternsOfTheRequestTarget) {
    auto failed = get("/lottery/gamepage.php?gameId=101");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);

    auto garbage = get("/lottery/xmltojson.php");
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->status, 200);
    EXPECT_EQ(garbage->body, server::garbage_body());
    EXPECT_TRUE(nlohmann::json::parse(garbage->body, nullptr, false).is_discarded());

    EXPECT_FALSE(get("/lottery/gamepage.php?gameId=NYLOT"));

    auto untouched = get("/lottery/gamepage.php?gameId=NYLOTX");
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->status, 404);
    auto normal = get("/lottery/gamepage.php?gameId=CA3");
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->status, 200);
}

TEST(ServerStart, AMissingDataFolderStopsTheServer) {
    testing_support::TempDir folder;
    testing_support::ServerProcess server({"--data", (folder.path() / "missing").string()});
    EXPECT_FALSE(server.started());
    EXPECT_NE(server.log().find("no data folder"), std::string::npos) << server.log();
}

} // namespace
