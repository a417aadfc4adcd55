#include "platform/http_client.h"

#include "platform/http_url.h"
#include "platform/storage_sync.h"
#include "platform/temporary_file.h"
#include "platform/validators_index.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <list>
#include <map>
#include <optional>

namespace platform {

namespace {

double now_ms() {
    return emscripten_get_now();
}

} // namespace

struct HttpClient::Impl {
    struct Transfer {
        Impl* client = nullptr;
        std::size_t record = 0;
        std::string url;
        Document document = Document::feed;
        bool is_download = false;
        std::string file_name;
        bool cached = false; // a download into the caches folder: it keeps validators
        std::string origin;
        std::string refusal; // why it was never started
        std::filesystem::path target;
        std::vector<std::string> header_text; // name, value, ... for the request
        std::vector<char const*> headers;
        emscripten_fetch_t* fetch = nullptr;
        double started_ms = 0;
        bool answered = false; // the answer's headers came
        bool conditional = false;
        bool timed_out = false;
        bool over_limit = false;
        bool ended = false;
        unsigned status = 0; // 0: no complete answer
        std::string body;
        Validators received;
        TransferOutcome outcome = TransferOutcome::failed;
        std::function<void(TransferOutcome)> on_download;
        std::function<void(bool, std::string)> on_request;
    };

    Files const& files;
    Logger log;
    ValidatorsIndex validators;
    std::vector<TransferRecord> records;
    std::deque<std::unique_ptr<Transfer>> waiting;
    std::list<std::unique_ptr<Transfer>> running;
    // Per origin, downloads and requests apart: a hung answer never holds up a feed.
    std::map<std::pair<std::string, bool>, int> running_per_lane;
    std::vector<std::unique_ptr<Transfer>> finished;

    Impl(Files const& files, Logger log) : files(files), log(or_stderr(std::move(log))), validators(files) {}

    ~Impl() {
        for (auto& transfer : running)
            stop(*transfer);
    }

    void add(std::unique_ptr<Transfer> transfer, TransferRecord record) {
        transfer->client = this;
        transfer->record = records.size();
        records.push_back(std::move(record));
        if (transfer->refusal.empty()) {
            // Only an absolute http or https URL with a host: the browser would resolve anything else against
            // the page.
            if (auto url = HttpUrl::parse(transfer->url))
                transfer->origin = url->origin();
            else
                transfer->refusal = "not a well-formed http or https URL";
        }
        if (!transfer->refusal.empty()) {
            log("GET " + printable(transfer->url) + " not started: " + transfer->refusal);
            finished.push_back(std::move(transfer));
            return;
        }
        waiting.push_back(std::move(transfer));
    }

    // The browser keeps six connections per host for the whole page, its own files and a reload among
    // them: one download fewer than on the desktop leaves one free, so the page never waits behind hung
    // answers of the data server that shares its host.
    static int lane_limit(bool downloads) {
        return downloads ? max_downloads_per_host - 1 : max_requests_per_host;
    }

    bool can_start(Transfer const& transfer) const {
        auto it = running_per_lane.find({transfer.origin, transfer.is_download});
        return it == running_per_lane.end() || it->second < lane_limit(transfer.is_download);
    }

    void start_waiting() {
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (!can_start(**it)) {
                ++it;
                continue;
            }
            std::unique_ptr<Transfer> transfer = std::move(*it);
            it = waiting.erase(it);
            Transfer& started = *transfer;
            ++running_per_lane[{started.origin, started.is_download}];
            running.push_back(std::move(transfer));
            begin(started);
        }
    }

    void begin(Transfer& transfer) {
        // The browser's own HTTP cache stays out of it: every transfer asks the server, as curl does, and a
        // download sends the validators of its cached file.
        transfer.header_text = {"Cache-Control", "no-cache"};
        if (transfer.is_download) {
            Validators known = transfer.cached ? validators.of(transfer.file_name) : Validators{};
            // One validator, the tag where there is one, as the curl backend sends.
            if (!known.etag.empty())
                transfer.header_text.insert(transfer.header_text.end(), {"If-None-Match", known.etag});
            else if (!known.last_modified.empty())
                transfer.header_text.insert(transfer.header_text.end(),
                                            {"If-Modified-Since", known.last_modified});
            transfer.conditional = !known.empty();
        }
        for (auto const& text : transfer.header_text)
            transfer.headers.push_back(text.c_str());
        transfer.headers.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = unsigned(transfer_timeout_ms);
        attr.requestHeaders = transfer.headers.data();
        attr.userData = &transfer;
        attr.onsuccess = on_end;
        attr.onerror = on_end;
        attr.onprogress = on_progress;
        attr.onreadystatechange = on_state;
        transfer.started_ms = now_ms();
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, transfer.url.c_str());
        // A request the browser refused at once has ended inside the call, its fetch closed.
        if (transfer.ended)
            return;
        transfer.fetch = fetch;
        if (!transfer.fetch) {
            transfer.ended = true;
            log("GET " + printable(transfer.url) + " failed: could not start the transfer");
            move_to_finished(transfer);
        }
    }

    // Stops a running transfer for good. emscripten_fetch_close alone leaves the browser's request running,
    // and its end would then write into the freed fetch: the request is aborted first, which ends it
    // without another callback.
    static void stop(Transfer& transfer) {
        emscripten_fetch_t* fetch = std::exchange(transfer.fetch, nullptr);
        if (!fetch)
            return;
        // Whatever the browser still reports of it is no longer news.
        transfer.ended = true;
        EM_ASM(
            {
                var request = Fetch.xhrs[$0 - 1];
                if (request && request.readyState > 0 && request.readyState < 4)
                    request.abort();
            },
            fetch->id);
        emscripten_fetch_close(fetch);
    }

    static void on_state(emscripten_fetch_t* fetch) {
        auto& transfer = *static_cast<Transfer*>(fetch->userData);
        if (!transfer.ended && fetch->readyState >= 2)
            transfer.answered = true;
    }

    // The browser keeps the body until the end: one over the limit is stopped as soon as it is known to be.
    static void on_progress(emscripten_fetch_t* fetch) {
        auto& transfer = *static_cast<Transfer*>(fetch->userData);
        if (transfer.ended)
            return;
        transfer.answered = true;
        if (fetch->status < 200 || fetch->status > 299)
            return;
        std::size_t limit = rules_for(transfer.document).max_body_bytes;
        if (fetch->totalBytes > limit || fetch->dataOffset + fetch->numBytes > limit) {
            transfer.over_limit = true;
            transfer.client->end_early(transfer);
        }
    }

    // The browser's callbacks run outside the frame: they only keep what the answer was, and the frame's
    // poll() judges it and calls back.
    static void on_end(emscripten_fetch_t* fetch) {
        auto& transfer = *static_cast<Transfer*>(fetch->userData);
        if (transfer.ended)
            return;
        transfer.ended = true;
        // An error without a whole answer (no server, a body cut off, the browser's time-out) ends with
        // status 0.
        bool whole = fetch->readyState == 4 && fetch->status != 0;
        if (!whole && now_ms() - transfer.started_ms >= transfer_timeout_ms - 50)
            transfer.timed_out = true;
        transfer.status = whole ? fetch->status : 0;
        if (transfer.status >= 200 && transfer.status <= 299) {
            if (fetch->numBytes > rules_for(transfer.document).max_body_bytes)
                transfer.over_limit = true;
            else if (fetch->data)
                transfer.body.assign(fetch->data, std::size_t(fetch->numBytes));
            read_validators(transfer, fetch);
        }
        transfer.fetch = nullptr;
        emscripten_fetch_close(fetch);
        transfer.client->move_to_finished(transfer);
    }

    static void read_validators(Transfer& transfer, emscripten_fetch_t* fetch) {
        if (!transfer.cached)
            return;
        std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
        if (length == 0)
            return;
        std::string text(length + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
        text.resize(length);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            std::string_view line(text.data() + start,
                                  (end == std::string::npos ? text.size() : end) - start);
            if (auto etag = header_value(line, "ETag"))
                transfer.received.etag = *etag;
            else if (auto modified = header_value(line, "Last-Modified"))
                transfer.received.last_modified = *modified;
            start = end == std::string::npos ? text.size() : end + 1;
        }
    }

    void end_early(Transfer& transfer) {
        stop(transfer);
        move_to_finished(transfer);
    }

    // Transfers with no answer in time: the browser's own timeout covers the whole transfer.
    void check_first_bytes() {
        double now = now_ms();
        std::vector<Transfer*> late;
        for (auto& transfer : running)
            if (!transfer->answered && !transfer->ended &&
                now - transfer->started_ms >= first_byte_timeout_ms)
                late.push_back(transfer.get());
        for (Transfer* transfer : late) {
            transfer->timed_out = true;
            end_early(*transfer);
        }
    }

    void move_to_finished(Transfer& transfer) {
        auto it = std::find_if(running.begin(), running.end(),
                               [&](auto const& candidate) { return candidate.get() == &transfer; });
        if (it == running.end())
            return;
        std::unique_ptr<Transfer> owned = std::move(*it);
        running.erase(it);
        auto lane = running_per_lane.find({owned->origin, owned->is_download});
        if (lane != running_per_lane.end() && --lane->second == 0)
            running_per_lane.erase(lane);
        judge(*owned);
        finished.push_back(std::move(owned));
    }

    void judge(Transfer& transfer) {
        if (!transfer.refusal.empty())
            return;
        std::string failure;
        TransferOutcome outcome = outcome_of_status(transfer.status, transfer.conditional);
        bool confirmed = transfer.conditional && transfer.status == 304;
        if (transfer.timed_out && !transfer.answered)
            failure = "no answer within " + std::to_string(first_byte_timeout_ms / 1000) + " s";
        else if (transfer.timed_out)
            failure = "not done within " + std::to_string(transfer_timeout_ms / 1000) + " s";
        else if (transfer.over_limit)
            failure =
                "the body is over " + std::to_string(rules_for(transfer.document).max_body_bytes) + " bytes";
        else if (transfer.status == 0)
            failure = "no whole answer from the server";
        else if (outcome != TransferOutcome::ok)
            failure = "HTTP status " + std::to_string(transfer.status);
        else if (confirmed && !validators.confirm(transfer.file_name))
            failure = "304 for " + transfer.file_name + ", which has gone";
        else if (!confirmed)
            failure = body_refusal(transfer.document, transfer.body);
        if (failure.empty() && !confirmed && transfer.is_download) {
            TemporaryFile file(transfer.target.parent_path());
            if (!file.valid() || !file.write(transfer.body))
                failure =
                    "could not write " + (file.valid() ? file.path().string() : transfer.target.string());
            else if (!file.commit(transfer.target))
                failure = "could not replace " + transfer.target.string();
        }
        if (failure.empty()) {
            transfer.outcome = TransferOutcome::ok;
            if (transfer.cached && !confirmed)
                validators.store(transfer.file_name, transfer.received, transfer.body);
        } else {
            transfer.outcome = outcome == TransferOutcome::not_found && transfer.status == 404
                                   ? TransferOutcome::not_found
                                   : TransferOutcome::failed;
            bool expected = transfer.outcome == TransferOutcome::not_found &&
                            rules_for(transfer.document).quiet_not_found;
            if (!expected)
                log("GET " + printable(transfer.url) + " failed: " + failure);
        }
        if (transfer.is_download)
            transfer.body.clear();
    }

    void complete(Transfer& transfer) {
        bool ok = transfer.outcome == TransferOutcome::ok;
        records[transfer.record].status = ok ? TransferRecord::Status::ok : TransferRecord::Status::failed;
        run_completion(log, transfer.url, [&] {
            if (transfer.on_download)
                transfer.on_download(transfer.outcome);
            if (transfer.on_request)
                transfer.on_request(ok, ok ? std::move(transfer.body) : std::string());
        });
    }
};

HttpClient::HttpClient(Files const& files, Logger log)
    : m_impl(std::make_unique<Impl>(files, std::move(log))) {}

HttpClient::~HttpClient() = default;

void HttpClient::download(std::string const& url, std::string const& file_name, Directory directory,
                          Document document, std::function<void(TransferOutcome)> on_complete) {
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->url = url;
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
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->url = url;
    transfer->document = document;
    transfer->on_request = std::move(on_complete);
    m_impl->add(std::move(transfer), {TransferRecord::Kind::request, url, {}});
}

void HttpClient::poll() {
    Impl& impl = *m_impl;
    impl.check_first_bytes();
    impl.start_waiting();
    impl.validators.save();
    auto finished = std::exchange(impl.finished, {});
    for (auto& transfer : finished)
        impl.complete(*transfer);
}

// The browser never blocks its page: frames wait for the next animation frame instead.
void HttpClient::wait(int) {}

bool HttpClient::has_pending() const {
    return !m_impl->waiting.empty() || !m_impl->running.empty() || !m_impl->finished.empty();
}

std::vector<TransferRecord> const& HttpClient::transfers() const {
    return m_impl->records;
}

} // namespace platform
