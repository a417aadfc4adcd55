#include "app/tests/app_fixture.h"

#include "app/context.h"
#include "app/print.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace apptest {

nlohmann::json build_settings(std::string const& appType, std::string const& state) {
    auto row = [](std::string id, std::string first, std::string second) {
        return nlohmann::json{{"iosID", id},
                              {"firstColor", first},
                              {"secondColor", second},
                              {"bannerAndroid", id + "-banner-android"},
                              {"intAndroid", id + "-int-android"},
                              {"bannerIOS", id + "-banner-ios"},
                              {"intIOS", id + "-int-ios"}};
    };
    return {{"appType", appType},
            {"State", state},
            {"serverURL", "http://127.0.0.1:1"},
            {"stateProfile",
             {{"Default", row("100", "blue", "darkBlue")},
              {"Iowa", row("200", "orange", "lightBlue")},
              {"Ohio", row("300", "red", "white")},
              {"WashingtonDC", row("400", "purple", "pink")}}}};
}

void AppFixture::TearDown() {
    app::drop_myapp();
    app::install_print_gate(true);
    m_engine.reset();
}

std::filesystem::path AppFixture::make_package(nlohmann::json const& settings,
                                               std::optional<std::string> catalogue) {
    auto package = m_temp.path() / "package";
    std::filesystem::create_directories(package);
    write_file(package / "build-settings.json", settings.dump(2));
    if (catalogue)
        write_file(package / "states.rss", *catalogue);
    return package;
}

platform::Engine& AppFixture::start_engine(std::filesystem::path const& package,
                                           std::string const& platform_name, std::string const& server) {
    for (auto const& dir : {documents(), caches(), pictures()})
        std::filesystem::create_directories(dir);
    testing_support::add_package_fonts(package);
    platform::EngineOptions options;
    options.package_dir = package;
    options.documents_dir = documents();
    options.caches_dir = caches();
    options.pictures_dir = pictures();
    options.platform_name = platform_name;
    options.server_override = server;
    options.clock_epoch = 1457212000; // 5 March 2016
    m_engine = std::make_unique<platform::Engine>(options);
    return *m_engine;
}

void AppFixture::settle() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        m_engine->run_frame();
    } while (m_engine->busy() && std::chrono::steady_clock::now() < deadline);
    ASSERT_FALSE(m_engine->busy()) << "still busy after 10 s";
}

void AppFixture::run_for(double ms) {
    for (double elapsed = 0; elapsed < ms; elapsed += 1000.0 / 60)
        m_engine->run_frame();
}

void AppFixture::write_file(std::filesystem::path const& path, std::string const& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::optional<nlohmann::json> AppFixture::saved_settings() const {
    std::ifstream file(documents() / "settings.json");
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

std::vector<platform::TransferRecord> const& AppFixture::transfers() {
    return m_engine->http().transfers();
}

std::vector<std::string> AppFixture::transfer_urls() {
    std::vector<std::string> urls;
    for (auto const& transfer : transfers())
        urls.push_back(transfer.url);
    return urls;
}

std::vector<std::string> AppFixture::transfer_files() {
    std::vector<std::string> files;
    for (auto const& transfer : transfers())
        files.push_back(transfer.file);
    return files;
}

void DocumentStoreFixture::SetUp() {
    start_engine(make_package(build_settings("State", "Iowa"), std::nullopt));
}

std::optional<std::string> DocumentStoreFixture::file(char const* name) const {
    std::ifstream in(documents() / name, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace apptest
