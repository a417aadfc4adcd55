#include "platform/net/http_client.h"

#include "platform/net/http_transfer.h"
#include "platform/net/http_transport.h"
#include "platform/net/validators_index.h"

#include <chrono>
#include <deque>
#include <map>
#include <optional>

namespace platform {

struct HttpClient::Impl {
    Files const& files;
    Logger log;
    ValidatorsIndex validators;
    std::unique_ptr<HttpTransport> transport = make_http_transport();
    bool told_unavailable = false;
    std::vector<TransferRecord> records;
    std::deque<std::unique_ptr<HttpTransfer>> waiting;
    std::map<HttpExchange*, std::unique_ptr<HttpTransfer>> running;
    // Per origin, downloads and requests apart: a hung answer never holds up a feed.
    std::map<std::pair<std::string, bool>, int> running_per_lane;
    std::vector<std::unique_ptr<HttpTransfer>> finished;

    Impl(Files const& files, Logger log) : files(files), log(or_stderr(std::move(log))), validators(files) {}

    ~Impl() {
        for (auto& [exchange, transfer] : running)
            transfer->transport->stop(*exchange);
    }

    void add(std::unique_ptr<HttpTransfer> transfer, TransferRecord record) {
        transfer->record = records.size();
        records.push_back(std::move(record));
        if (transfer->refusal.empty()) {
            if (auto url = HttpUrl::parse(transfer->url_text)) {
                transfer->url = *url;
                transfer->transport = transport.get();
            } else
                transfer->refusal = "not a well-formed http or https URL";
        }
        if (!transfer->refusal.empty()) {
            log("GET " + printable(transfer->url_text) + " not started: " + transfer->refusal);
            finished.push_back(std::move(transfer));
            return;
        }
        // Rows drawn twice in a moment ask for the same documents twice; one transfer answers both.
        if (HttpTransfer* same = under_way_like(*transfer)) {
            same->joined.push_back(
                {transfer->record, std::move(transfer->on_download), std::move(transfer->on_request)});
            return;
        }
        waiting.push_back(std::move(transfer));
    }

    HttpTransfer* under_way_like(HttpTransfer const& transfer) {
        for (auto& other : waiting)
            if (other->same_as(transfer))
                return other.get();
        for (auto& [exchange, other] : running)
            if (other->same_as(transfer))
                return other.get();
        return nullptr;
    }

    static int lane_limit(HttpTransfer const& transfer) {
        return transfer.is_download ? transfer.transport->max_downloads_per_origin() : max_requests_per_host;
    }

    std::pair<std::string, bool> lane_of(HttpTransfer const& transfer) const {
        return {transfer.url.origin(), transfer.is_download};
    }

    bool can_start(HttpTransfer const& transfer) const {
        auto it = running_per_lane.find(lane_of(transfer));
        return it == running_per_lane.end() || it->second < lane_limit(transfer);
    }

    // A transfer waits while its transport gets ready; once that has failed for good, it fails.
    bool transport_ready(HttpTransfer& transfer) {
        if (!transfer.transport->ready())
            return false;
        auto const& error = transfer.transport->unavailable();
        if (!error.empty() && !told_unavailable) {
            told_unavailable = true;
            log(error + ": every HTTP transfer through it fails");
        }
        return true;
    }

    bool startable() {
        for (auto const& transfer : waiting)
            if (can_start(*transfer) && transfer->transport->ready())
                return true;
        return false;
    }

    void start_waiting() {
        for (auto it = waiting.begin(); it != waiting.end();) {
            HttpTransfer& candidate = **it;
            if (!transport_ready(candidate) ||
                (candidate.transport->unavailable().empty() && !can_start(candidate))) {
                ++it;
                continue;
            }
            std::unique_ptr<HttpTransfer> transfer = std::move(*it);
            it = waiting.erase(it);
            if (!transfer->transport->unavailable().empty()) {
                finished.push_back(std::move(transfer));
            } else if (begin(*transfer)) {
                ++running_per_lane[lane_of(*transfer)];
                HttpExchange* exchange = transfer.get();
                running.emplace(exchange, std::move(transfer));
            } else {
                log("GET " + printable(transfer->url_text) + " failed: could not start the transfer");
                finished.push_back(std::move(transfer));
            }
        }
    }

    bool begin(HttpTransfer& transfer) {
        if (transfer.is_download) {
            transfer.accept_gzip = true;
            // One validator, the tag where there is one: a server that has it decides by it alone.
            Validators known = transfer.cached ? validators.of(transfer.file_name) : Validators{};
            if (!known.etag.empty())
                transfer.headers.push_back("If-None-Match: " + known.etag);
            else if (!known.last_modified.empty())
                transfer.headers.push_back("If-Modified-Since: " + known.last_modified);
            transfer.conditional = !transfer.headers.empty();
        }
        transfer.max_body_bytes = rules_for(transfer.document).max_body_bytes;
        transfer.started = std::chrono::steady_clock::now();
        return transfer.transport->start(transfer);
    }

    void release(HttpTransfer& transfer) {
        auto lane = running_per_lane.find(lane_of(transfer));
        if (--lane->second == 0)
            running_per_lane.erase(lane);
    }

    // Moves every transfer that its transport reports ended, or that got no answer in time, to the finished
    // list; false when there was none.
    bool collect_done() {
        bool any = false;
        for (auto& ended : transport->take_ended()) {
            auto it = running.find(ended.exchange);
            if (it == running.end())
                continue;
            std::unique_ptr<HttpTransfer> transfer = std::move(it->second);
            running.erase(it);
            end(*transfer, ended.error);
            finished.push_back(std::move(transfer));
            any = true;
        }
        auto now = std::chrono::steady_clock::now();
        for (auto it = running.begin(); it != running.end();) {
            HttpTransfer& transfer = *it->second;
            if (transfer.answered ||
                now - transfer.started < std::chrono::milliseconds(first_byte_timeout_ms)) {
                ++it;
                continue;
            }
            transfer.transport->stop(transfer);
            transfer.timed_out = true;
            end(transfer, "timed out");
            finished.push_back(std::move(it->second));
            it = running.erase(it);
            any = true;
        }
        return any;
    }

    void end(HttpTransfer& transfer, std::string const& error) {
        release(transfer);
        long status = transfer.status;
        std::string failure;
        TransferOutcome outcome = outcome_of_status(status, transfer.conditional);
        bool confirmed = transfer.conditional && status == 304;
        if (transfer.timed_out)
            failure = "no answer within " + std::to_string(first_byte_timeout_ms / 1000) + " s";
        else if (transfer.over_limit)
            failure =
                "the body is over " + std::to_string(rules_for(transfer.document).max_body_bytes) + " bytes";
        else if (transfer.error_body_over_limit)
            failure = "HTTP status " + std::to_string(status) + " with a body over " +
                      std::to_string(max_error_body_bytes) + " bytes";
        else if (transfer.write_failed)
            failure = "could not write " + transfer.unwritable();
        else if (!error.empty())
            failure = error;
        else if (outcome != TransferOutcome::ok)
            failure = "HTTP status " + std::to_string(status);
        else if (confirmed && !validators.confirm(transfer.file_name))
            failure = "304 for " + transfer.file_name + ", which has gone";
        else if (!confirmed)
            failure = body_refusal(transfer.document, transfer.body);
        if (failure.empty() && !confirmed && transfer.is_download) {
            if (!transfer.file && !transfer.keep({}))
                failure = "could not write " + transfer.unwritable();
            else if (!transfer.file->commit(transfer.target))
                failure = "could not replace " + transfer.target.string();
        }
        transfer.file.reset();
        if (failure.empty()) {
            transfer.outcome = TransferOutcome::ok;
            // A 304 leaves the body and its validators as they were.
            if (transfer.cached && !confirmed)
                validators.store(transfer.file_name, transfer.received, transfer.body);
            return;
        }
        transfer.outcome = outcome == TransferOutcome::not_found && error.empty() && !transfer.timed_out
                               ? TransferOutcome::not_found
                               : TransferOutcome::failed;
        bool expected =
            transfer.outcome == TransferOutcome::not_found && rules_for(transfer.document).quiet_not_found;
        if (!expected)
            log("GET " + printable(transfer.url_text) + " failed: " + failure);
    }

    static std::vector<std::size_t> caller_records(HttpTransfer const& transfer) {
        std::vector<std::size_t> all{transfer.record};
        for (auto const& caller : transfer.joined)
            all.push_back(caller.record);
        return all;
    }

    // Every caller's record is settled before any completion runs: a completion may look at them all.
    void complete(HttpTransfer& transfer, std::function<void(TransferRecord const&)> const& on_end) {
        bool ok = transfer.outcome == TransferOutcome::ok;
        auto status = ok ? TransferRecord::Status::ok : TransferRecord::Status::failed;
        using Failure = TransferRecord::Failure;
        auto failure = ok                          ? Failure::none
                       : !transfer.refusal.empty() ? Failure::not_sent
                       : transfer.answered         ? Failure::bad_answer
                                                   : Failure::no_answer;
        for (std::size_t record : caller_records(transfer)) {
            records[record].status = status;
            records[record].failure = failure;
        }
        if (on_end)
            run_completion(log, transfer.url_text, [&] { on_end(records[transfer.record]); });
        std::size_t callers = 1 + transfer.joined.size();
        for (std::size_t i = 0; i < callers; ++i) {
            auto& on_download = i == 0 ? transfer.on_download : transfer.joined[i - 1].on_download;
            auto& on_request = i == 0 ? transfer.on_request : transfer.joined[i - 1].on_request;
            run_completion(log, transfer.url_text, [&] {
                if (on_download)
                    on_download(transfer.outcome);
                if (on_request)
                    on_request(ok, !ok                ? std::string()
                                   : i + 1 == callers ? std::move(transfer.body)
                                                      : transfer.body);
            });
        }
    }
};

HttpClient::HttpClient(Files const& files, Logger log)
    : m_impl(std::make_unique<Impl>(files, std::move(log))) {}

HttpClient::~HttpClient() = default;

void HttpClient::download(std::string const& url, std::string const& file_name, Directory directory,
                          Document document, std::function<void(TransferOutcome)> on_complete) {
    auto transfer = std::make_unique<HttpTransfer>();
    transfer->url_text = url;
    transfer->document = document;
    transfer->is_download = true;
    transfer->file_name = file_name;
    transfer->cached = directory == Directory::caches;
    transfer->on_download = std::move(on_complete);
    transfer->refusal = target_refusal(file_name, directory);
    if (transfer->refusal.empty())
        transfer->target = *m_impl->files.path_for(file_name, directory);
    m_impl->add(std::move(transfer), {TransferRecord::Kind::download, url, file_name});
}

void HttpClient::request(std::string const& url, Document document,
                         std::function<void(bool ok, std::string body)> on_complete) {
    auto transfer = std::make_unique<HttpTransfer>();
    transfer->url_text = url;
    transfer->document = document;
    transfer->on_request = std::move(on_complete);
    m_impl->add(std::move(transfer), {TransferRecord::Kind::request, url, {}});
}

void HttpClient::poll() {
    Impl& impl = *m_impl;
    if (!impl.waiting.empty() || !impl.running.empty()) {
        bool more = true;
        while (more) {
            impl.start_waiting();
            if (impl.transport->busy())
                impl.transport->perform();
            more = impl.collect_done() && impl.startable();
        }
        impl.validators.save();
    }
    auto finished = std::exchange(impl.finished, {});
    for (auto& transfer : finished)
        impl.complete(*transfer, on_transfer_end);
}

void HttpClient::wait(int timeout_ms) {
    Impl& impl = *m_impl;
    // While the transport gets ready (libcurl loads), the wait is for it: a headless run must not spin
    // through frames meanwhile.
    if (!impl.waiting.empty() && !impl.transport->ready()) {
        impl.transport->wait_ready(timeout_ms);
        return;
    }
    if (!impl.finished.empty() || impl.startable())
        return;
    if (impl.transport->busy())
        impl.transport->wait(timeout_ms);
}

bool HttpClient::has_pending() const {
    return !m_impl->waiting.empty() || !m_impl->running.empty() || !m_impl->finished.empty();
}

std::vector<TransferRecord> const& HttpClient::transfers() const {
    return m_impl->records;
}

} // namespace platform
