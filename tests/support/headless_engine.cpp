#include "tests/support/headless_engine.h"

namespace testing_support {

HeadlessEngine::HeadlessEngine(std::function<void(platform::EngineOptions&)> const& adjust) {
    platform::EngineOptions options;
    options.package_dir = m_dir.path() / "package";
    options.documents_dir = m_dir.path() / "data" / "documents";
    options.caches_dir = m_dir.path() / "data" / "caches";
    options.pictures_dir = m_dir.path() / "data" / "pictures";
    options.headless = true;
    options.virtual_clock = true;
    options.clock_epoch = 1700000000;
    std::filesystem::create_directories(options.package_dir);
    if (adjust)
        adjust(options);
    add_package_fonts(options.package_dir);
    m_engine = std::make_unique<platform::Engine>(std::move(options));
}

HeadlessEngine::~HeadlessEngine() = default;

} // namespace testing_support
