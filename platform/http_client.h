#pragma once

#include "platform/files.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// "base" + "path" + "?k=v&k2=v2": each value is percent-encoded where it holds characters outside the
// URL's unreserved set, so ids and dates of the usual form pass unchanged.
std::string build_url(std::string const& base, std::string const& path,
                      std::vector<std::pair<std::string, std::string>> const& query = {});

struct TransferRecord {
    enum class Kind { download, request };
    enum class Status { pending, ok, failed };
    Kind kind = Kind::request;
    std::string url;
    std::string file; // downloads: the target file name
    Status status = Status::pending;
};

// What a download's body must be to replace its file; a body that is not counts as a failed transfer.
enum class BodyCheck {
    none,
    // A JSON array or object that parse_json decodes: an error page answered with status 200 (a captive
    // portal) must not replace a good cached document.
    json,
};

// GET transfers on libcurl's multi interface, driven by poll() from the engine's frame; completions run
// there, on the event thread. An answer with status 400 or more is a failure, and so is a download's body
// that fails its BodyCheck. A download lands in a temporary file and replaces the target only on success.
// Never retries.
class HttpClient {
  public:
    static constexpr long connect_timeout_ms = 10'000;
    static constexpr long transfer_timeout_ms = 30'000;
    static constexpr std::size_t max_body_bytes = 8 << 20;
    static constexpr int max_connections_per_host = 6;

    explicit HttpClient(Files const& files, Logger log = {});
    ~HttpClient();
    HttpClient(HttpClient const&) = delete;
    HttpClient& operator=(HttpClient const&) = delete;

    // Neither starts anything nor calls back at once: the transfer starts, in start order, and a
    // refused file name or a malformed URL is reported, on a later poll().
    void download(std::string const& url, std::string const& file_name, Directory directory,
                  std::function<void(bool ok)> on_complete = {}, BodyCheck check = BodyCheck::none);
    void request(std::string const& url, std::function<void(bool ok, std::string body)> on_complete = {});

    // Moves transfers on without blocking; runs completions of finished ones.
    void poll();
    // Waits at most timeout_ms for network activity (used between frames when nothing else is due).
    void wait(int timeout_ms);
    bool has_pending() const;
    // Every transfer of the run, in start order.
    std::vector<TransferRecord> const& transfers() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
