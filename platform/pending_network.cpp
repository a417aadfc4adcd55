// Stand-ins until the network and files code lands.
#include "platform/files.h"
#include "platform/http_client.h"
#include "platform/json_store.h"

namespace platform {

std::string build_url(std::string const& base, std::string const& path,
                      std::vector<std::pair<std::string, std::string>> const& query) {
    std::string url = base + path;
    for (size_t i = 0; i < query.size(); ++i)
        url += (i ? "&" : "?") + query[i].first + "=" + query[i].second;
    return url;
}

Files::Files(std::filesystem::path resource_dir, std::filesystem::path documents_dir,
             std::filesystem::path caches_dir)
    : m_resource(std::move(resource_dir)), m_documents(std::move(documents_dir)),
      m_caches(std::move(caches_dir)) {}

bool Files::is_safe_name(std::string_view) {
    return false;
}
std::optional<std::filesystem::path> Files::path_for(std::string_view, Directory) const {
    return std::nullopt;
}
std::filesystem::path const& Files::directory_path(Directory directory) const {
    return directory == Directory::resource    ? m_resource
           : directory == Directory::documents ? m_documents
                                               : m_caches;
}
bool Files::exists(std::string_view, Directory) const {
    return false;
}
std::optional<std::string> Files::read(std::string_view, Directory) const {
    return std::nullopt;
}
bool Files::write_atomically(std::string_view, Directory, std::string_view) const {
    return false;
}
bool Files::remove(std::string_view, Directory) const {
    return false;
}
std::optional<std::time_t> Files::modification_time(std::string_view, Directory) const {
    return std::nullopt;
}
std::vector<DirectoryEntry> Files::list(Directory) const {
    return {};
}

struct HttpClient::Impl {
    std::vector<TransferRecord> transfers;
};

HttpClient::HttpClient(Files const&) : m_impl(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;
void HttpClient::download(std::string const&, std::string const&, Directory, std::function<void(bool)>) {}
void HttpClient::request(std::string const&, std::function<void(bool, std::string)>) {}
void HttpClient::poll() {}
void HttpClient::wait(int) {}
bool HttpClient::has_pending() const {
    return false;
}
std::vector<TransferRecord> const& HttpClient::transfers() const {
    return m_impl->transfers;
}

bool JsonStore::save(nlohmann::json const&, std::string const&) const {
    return false;
}
std::optional<nlohmann::json> JsonStore::load(std::string const&) const {
    return std::nullopt;
}

std::optional<nlohmann::json> parse_json(std::string_view text) {
    auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace platform
