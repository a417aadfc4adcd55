#pragma once

#include "platform/net/http_rules.h"
#include "platform/net/http_url.h"
#include "platform/storage/files.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct TransferRecord {
    enum class Kind { download, request };
    enum class Status { pending, ok, failed };
    Kind kind = Kind::request;
    std::string url;
    std::string file; // downloads: the target file name
    Status status = Status::pending;
    // Why a failed one failed: no answer came (refused, reset, timed out, the name not found, no transport),
    // an answer came that is no success (an error status, a body over its limit or failing its check), or
    // it never went out (a refused file name, a malformed URL). A server that answers at all is there.
    enum class Failure { none, no_answer, bad_answer, not_sent };
    Failure failure = Failure::none;
};

// GET transfers, driven by poll() from the engine's frame; completions run there, on the event thread.
// Every transfer follows its Document's rules (http_rules.h): a status from 200 to 299 is the only
// success (redirects are not followed), a body over the kind's limit or failing its check is a failed
// transfer, and so is an error answer whose body is over max_error_body_bytes. Downloads send Accept-Encoding
// gzip and the cached file's validators, and a 304 keeps the file byte for byte with its modification time
// set to now. A download lands in a temporary file and replaces the target only on success. A transfer with
// no answer 15 s after it started, or not done in 30 s, fails; answers (requests) and downloads wait in
// separate queues, so neither holds up the other. Never retries. When the transport's library (libcurl, on
// the desktop) cannot be loaded, one log line says so and every transfer fails. A download or request like
// one still waiting or under way (same URL and rules, same target file) joins it instead of going out again:
// every caller keeps its own record and completion, which run one after the other, in call order, with the
// one answer.
class HttpClient {
public:
    static constexpr long connect_timeout_ms = 10'000;
    static constexpr long first_byte_timeout_ms = 15'000;
    static constexpr long transfer_timeout_ms = 30'000;
    // Per origin: downloads and answers each have their own connections.
    static constexpr int max_downloads_per_host = 4;
    static constexpr int max_requests_per_host = 2;

    explicit HttpClient(Files const& files, Logger log = {});
    ~HttpClient();
    HttpClient(HttpClient const&) = delete;
    HttpClient& operator=(HttpClient const&) = delete;

    // Neither starts anything nor calls back at once: the transfer starts, in start order, and a
    // refused file name or a malformed URL is reported, on a later poll().
    void download(std::string const& url, std::string const& file_name, Directory directory,
                  Document document, std::function<void(TransferOutcome)> on_complete = {});
    // The body reaches the completion on success only.
    void request(std::string const& url, Document document,
                 std::function<void(bool ok, std::string body)> on_complete = {});

    // Moves transfers on without blocking; runs completions of finished ones.
    void poll();
    // Waits at most timeout_ms for network activity (used between frames when nothing else is due).
    void wait(int timeout_ms);
    bool has_pending() const;
    // Every download and request of the run, in call order, joined ones too.
    std::vector<TransferRecord> const& transfers() const;

    // Once for each transfer that ends, with its first caller's record, before any completion runs.
    std::function<void(TransferRecord const&)> on_transfer_end;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
