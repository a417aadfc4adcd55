#include "platform/http_client.h"

#include "platform/json_store.h"
#include "platform/temporary_file.h"

#include <curl/curl.h>
#include <deque>
#include <exception>
#include <map>
#include <optional>

namespace platform {

namespace {

// "scheme://host:port" of an http or https URL: transfers to one such origin share the connection limit.
std::optional<std::string> origin_of(std::string const& url) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* text = nullptr;
        if (curl_url_get(parsed.get(), which, &text, flags) != CURLUE_OK)
            return std::nullopt;
        std::string value = text;
        curl_free(text);
        return value;
    };
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port || (*scheme != "http" && *scheme != "https"))
        return std::nullopt;
    return *scheme + "://" + *host + ":" + *port;
}

struct Transfer {
    std::size_t record = 0;
    std::string url;
    std::string origin;
    std::string refusal; // why it was never started
    std::filesystem::path target;
    std::optional<TemporaryFile> file;
    BodyCheck check = BodyCheck::none;
    // Requests: the answer; checked downloads: a copy of what goes to the file.
    std::string body;
    std::size_t received = 0;
    bool over_limit = false;
    bool write_failed = false;
    bool ok = false;
    CURL* easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    std::function<void(bool)> on_download;
    std::function<void(bool, std::string)> on_request;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (transfer.received + bytes > HttpClient::max_body_bytes) {
        transfer.over_limit = true;
        return 0;
    }
    transfer.received += bytes;
    if (transfer.file && !transfer.file->write({data, bytes})) {
        transfer.write_failed = true;
        return 0;
    }
    if (!transfer.file || transfer.check != BodyCheck::none)
        transfer.body.append(data, bytes);
    return bytes;
}

bool is_json_document(std::string const& body) {
    auto document = parse_json(body);
    return document && document->is_structured();
}

} // namespace

struct HttpClient::Impl {
    Files const& files;
    Logger log;
    CURLM* multi = nullptr;
    std::vector<TransferRecord> records;
    std::deque<std::unique_ptr<Transfer>> waiting;
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    std::map<std::string, int> running_per_origin;
    std::vector<std::unique_ptr<Transfer>> finished;

    Impl(Files const& files, Logger log) : files(files), log(or_stderr(std::move(log))) {
        static bool const curl_ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (curl_ready)
            multi = curl_multi_init();
        if (multi)
            curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(max_connections_per_host));
        else
            this->log("the HTTP client could not start: every transfer will fail");
    }

    ~Impl() {
        for (auto& [easy, transfer] : running) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        running.clear();
        if (multi)
            curl_multi_cleanup(multi);
    }

    void add(std::unique_ptr<Transfer> transfer, TransferRecord record) {
        transfer->record = records.size();
        records.push_back(std::move(record));
        if (transfer->refusal.empty()) {
            if (auto origin = origin_of(transfer->url))
                transfer->origin = *origin;
            else
                transfer->refusal = "not a well-formed http or https URL";
        }
        if (transfer->refusal.empty() && !multi)
            transfer->refusal = "no HTTP client";
        if (!transfer->refusal.empty()) {
            log("GET " + printable(transfer->url) + " not started: " + transfer->refusal);
            finished.push_back(std::move(transfer));
            return;
        }
        waiting.push_back(std::move(transfer));
    }

    bool can_start(Transfer const& transfer) const {
        auto it = running_per_origin.find(transfer.origin);
        return it == running_per_origin.end() || it->second < max_connections_per_host;
    }

    bool startable() const {
        for (auto const& transfer : waiting)
            if (can_start(*transfer))
                return true;
        return false;
    }

    void start_waiting() {
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (!can_start(**it)) {
                ++it;
                continue;
            }
            std::unique_ptr<Transfer> transfer = std::move(*it);
            it = waiting.erase(it);
            if (begin(*transfer)) {
                ++running_per_origin[transfer->origin];
                CURL* easy = transfer->easy;
                running.emplace(easy, std::move(transfer));
            } else {
                log("GET " + printable(transfer->url) + " failed: could not start the transfer");
                finished.push_back(std::move(transfer));
            }
        }
    }

    bool begin(Transfer& transfer) {
        if (!transfer.target.empty()) {
            transfer.file.emplace(transfer.target.parent_path());
            if (!transfer.file->valid())
                return false;
        }
        transfer.easy = curl_easy_init();
        if (!transfer.easy)
            return false;
        CURL* easy = transfer.easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer_timeout_ms);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(max_body_bytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_data);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            transfer.easy = nullptr;
            return false;
        }
        return true;
    }

    // Moves every transfer that curl reports done to the finished list; false when there was none.
    bool collect_done() {
        bool any = false;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto it = running.find(message->easy_handle);
            if (it == running.end())
                continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            running.erase(it);
            if (--running_per_origin[transfer->origin] == 0)
                running_per_origin.erase(transfer->origin);
            end(*transfer, message->data.result);
            finished.push_back(std::move(transfer));
            any = true;
        }
        return any;
    }

    void end(Transfer& transfer, CURLcode result) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;

        std::string failure;
        if (transfer.over_limit || result == CURLE_FILESIZE_EXCEEDED)
            failure = "the body is over " + std::to_string(max_body_bytes) + " bytes";
        else if (transfer.write_failed)
            failure = "could not write " + transfer.file->path().string();
        else if (result != CURLE_OK)
            failure = transfer.error[0] ? transfer.error : curl_easy_strerror(result);
        else if (status >= 400)
            failure = "HTTP status " + std::to_string(status);
        else if (transfer.check == BodyCheck::json && !is_json_document(transfer.body))
            failure = "the body is not a JSON array or object";
        else if (transfer.file && !transfer.file->commit(transfer.target))
            failure = "could not replace " + transfer.target.string();
        transfer.file.reset();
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
    auto transfer = std::make_unique<Transfer>();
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
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->on_request = std::move(on_complete);
    m_impl->add(std::move(transfer), {TransferRecord::Kind::request, url, {}});
}

void HttpClient::poll() {
    Impl& impl = *m_impl;
    if (impl.multi) {
        bool more = true;
        while (more) {
            impl.start_waiting();
            int still_running = 0;
            curl_multi_perform(impl.multi, &still_running);
            more = impl.collect_done() && impl.startable();
        }
    }
    auto finished = std::exchange(impl.finished, {});
    for (auto& transfer : finished)
        impl.complete(*transfer);
}

void HttpClient::wait(int timeout_ms) {
    Impl& impl = *m_impl;
    if (!impl.multi || !impl.finished.empty() || impl.startable())
        return;
    curl_multi_poll(impl.multi, nullptr, 0, timeout_ms > 0 ? timeout_ms : 0, nullptr);
}

bool HttpClient::has_pending() const {
    return !m_impl->waiting.empty() || !m_impl->running.empty() || !m_impl->finished.empty();
}

std::vector<TransferRecord> const& HttpClient::transfers() const {
    return m_impl->records;
}

} // namespace platform
