#include "platform/http_client.h"

#include "platform/json_store.h"
#include "platform/temporary_file.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <exception>
#include <list>

namespace platform {

namespace {

// An absolute http or https URL with a host, as the curl backend accepts; the browser would resolve
// anything else against the page.
bool is_http_url(std::string const& url) {
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    std::size_t host = lower.starts_with("http://") ? 7 : lower.starts_with("https://") ? 8 : 0;
    if (host == 0 || host >= url.size())
        return false;
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c >= 0x7f; }))
        return false;
    return std::strchr("/?#:@", url[host]) == nullptr;
}

bool is_json_document(std::string const& body) {
    auto document = parse_json(body);
    return document && document->is_structured();
}

} // namespace

struct HttpClient::Impl {
    struct Transfer {
        Impl* client = nullptr;
        std::size_t record = 0;
        std::string url;
        std::string refusal; // why it was never started
        std::filesystem::path target;
        BodyCheck check = BodyCheck::none;
        emscripten_fetch_t* fetch = nullptr;
        double started_ms = 0;
        bool aborting = false; // closed by us: the close reports the end once more
        bool ended = false;
        bool over_limit = false;
        unsigned status = 0; // 0: no answer
        bool timed_out = false;
        std::string body;
        bool ok = false;
        std::function<void(bool)> on_download;
        std::function<void(bool, std::string)> on_request;
    };

    Files const& files;
    Logger log;
    std::vector<TransferRecord> records;
    std::deque<std::unique_ptr<Transfer>> waiting;
    std::list<std::unique_ptr<Transfer>> running;
    std::vector<std::unique_ptr<Transfer>> finished;
    bool closing = false;

    Impl(Files const& files, Logger log) : files(files), log(or_stderr(std::move(log))) {}

    ~Impl() {
        closing = true;
        auto in_flight = std::exchange(running, {});
        for (auto& transfer : in_flight)
            abort(*transfer);
    }

    void add(std::unique_ptr<Transfer> transfer, TransferRecord record) {
        transfer->client = this;
        transfer->record = records.size();
        records.push_back(std::move(record));
        if (transfer->refusal.empty() && !is_http_url(transfer->url))
            transfer->refusal = "not a well-formed http or https URL";
        if (!transfer->refusal.empty()) {
            log("GET " + printable(transfer->url) + " not started: " + transfer->refusal);
            finished.push_back(std::move(transfer));
            return;
        }
        waiting.push_back(std::move(transfer));
    }

    // The browser keeps its own limit of connections per host and queues the rest in order.
    void start_waiting() {
        while (!waiting.empty()) {
            std::unique_ptr<Transfer> transfer = std::move(waiting.front());
            waiting.pop_front();
            emscripten_fetch_attr_t attr;
            emscripten_fetch_attr_init(&attr);
            std::strcpy(attr.requestMethod, "GET");
            attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
            attr.timeoutMSecs = unsigned(transfer_timeout_ms);
            static char const* const headers[] = {"Cache-Control", "no-cache", nullptr};
            attr.requestHeaders = headers;
            attr.userData = transfer.get();
            attr.onsuccess = on_end;
            attr.onerror = on_end;
            attr.onprogress = on_progress;
            transfer->started_ms = emscripten_get_now();
            Transfer* started = transfer.get();
            running.push_back(std::move(transfer));
            started->fetch = emscripten_fetch(&attr, started->url.c_str());
            if (!started->fetch && !started->ended) {
                log("GET " + printable(started->url) + " failed: could not start the transfer");
                started->ended = true;
                move_to_finished(*started);
            }
        }
    }

    static void abort(Transfer& transfer) {
        if (!transfer.fetch)
            return;
        transfer.aborting = true;
        emscripten_fetch_t* fetch = std::exchange(transfer.fetch, nullptr);
        emscripten_fetch_close(fetch);
    }

    // The browser's callbacks run outside the frame: they only keep what the answer was, and the frame's
    // poll() judges it and calls back.
    static void on_end(emscripten_fetch_t* fetch) {
        auto& transfer = *static_cast<Transfer*>(fetch->userData);
        if (transfer.ended)
            return;
        transfer.ended = true;
        // A close of ours reports an end with status -1 (65535): not an answer.
        transfer.status = transfer.aborting ? 0 : fetch->status;
        transfer.timed_out =
            transfer.status == 0 && emscripten_get_now() - transfer.started_ms >= transfer_timeout_ms - 50;
        if (fetch->numBytes > max_body_bytes)
            transfer.over_limit = true;
        else if (!transfer.over_limit && fetch->data)
            transfer.body.assign(fetch->data, std::size_t(fetch->numBytes));
        if (!transfer.aborting)
            emscripten_fetch_close(fetch);
        transfer.fetch = nullptr;
        if (!transfer.client->closing)
            transfer.client->move_to_finished(transfer);
    }

    // The body is held in the browser until it ends: a body over the limit is stopped as soon as it is
    // known to be.
    static void on_progress(emscripten_fetch_t* fetch) {
        auto& transfer = *static_cast<Transfer*>(fetch->userData);
        if (transfer.ended || transfer.aborting)
            return;
        if (fetch->totalBytes > max_body_bytes || fetch->dataOffset + fetch->numBytes > max_body_bytes) {
            transfer.over_limit = true;
            abort(transfer);
        }
    }

    void move_to_finished(Transfer& transfer) {
        auto it = std::find_if(running.begin(), running.end(),
                               [&](auto const& candidate) { return candidate.get() == &transfer; });
        if (it == running.end())
            return;
        std::unique_ptr<Transfer> owned = std::move(*it);
        running.erase(it);
        judge(*owned);
        finished.push_back(std::move(owned));
    }

    void judge(Transfer& transfer) {
        if (!transfer.refusal.empty())
            return;
        std::string failure;
        if (transfer.over_limit)
            failure = "the body is over " + std::to_string(max_body_bytes) + " bytes";
        else if (transfer.timed_out)
            failure = "timed out after " + std::to_string(transfer_timeout_ms) + " ms";
        else if (transfer.status == 0)
            failure = "no answer from the server";
        else if (transfer.status >= 400)
            failure = "HTTP status " + std::to_string(transfer.status);
        else if (transfer.check == BodyCheck::json && !is_json_document(transfer.body))
            failure = "the body is not a JSON array or object";
        else if (!transfer.target.empty()) {
            TemporaryFile file(transfer.target.parent_path());
            if (!file.valid() || !file.write(transfer.body))
                failure =
                    "could not write " + (file.valid() ? file.path().string() : transfer.target.string());
            else if (!file.commit(transfer.target))
                failure = "could not replace " + transfer.target.string();
        }
        if (!transfer.target.empty())
            transfer.body.clear();
        transfer.ok = failure.empty();
        if (!transfer.ok)
            log("GET " + printable(transfer.url) + " failed: " + failure);
    }

    void complete(Transfer& transfer) {
        records[transfer.record].status =
            transfer.ok ? TransferRecord::Status::ok : TransferRecord::Status::failed;
        try {
            if (transfer.on_download)
                transfer.on_download(transfer.ok);
            if (transfer.on_request)
                transfer.on_request(transfer.ok, transfer.ok ? std::move(transfer.body) : std::string());
        } catch (std::exception const& error) {
            log("the completion of GET " + printable(transfer.url) + " threw: " + error.what());
        } catch (...) {
            log("the completion of GET " + printable(transfer.url) + " threw");
        }
    }
};

HttpClient::HttpClient(Files const& files, Logger log)
    : m_impl(std::make_unique<Impl>(files, std::move(log))) {}

HttpClient::~HttpClient() = default;

void HttpClient::download(std::string const& url, std::string const& file_name, Directory directory,
                          std::function<void(bool ok)> on_complete, BodyCheck check) {
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->url = url;
    transfer->on_download = std::move(on_complete);
    transfer->check = check;
    if (directory == Directory::resource)
        transfer->refusal = "the resource directory is read-only";
    else if (!Files::is_safe_name(file_name))
        transfer->refusal = "refused file name \"" + printable(file_name) + "\"";
    else
        transfer->target = *m_impl->files.path_for(file_name, directory);
    m_impl->add(std::move(transfer), {TransferRecord::Kind::download, url, file_name});
}

void HttpClient::request(std::string const& url, std::function<void(bool ok, std::string body)> on_complete) {
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->url = url;
    transfer->on_request = std::move(on_complete);
    m_impl->add(std::move(transfer), {TransferRecord::Kind::request, url, {}});
}

void HttpClient::poll() {
    Impl& impl = *m_impl;
    impl.start_waiting();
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
