/*
 * Carries out HTTP GETs, into memory or into a file, without blocking the caller: download() and
 * request() only queue a transfer, and poll() moves it on. A transfer passes from waiting to
 * running to finished, and completions run at the end of poll(), never inside download() or
 * request(). How many run at once is limited per lane, a lane being one origin with downloads and
 * requests counted apart. Curl's callbacks run inside poll() and leave what they saw in the
 * Transfer, which end() then judges. Only the loading of libcurl uses another thread; the queues
 * have no lock, so one thread must make all the calls.
 */
#include "platform/http_client.h"

#include "platform/temporary_file.h"
#include "platform/validators_index.h"

#define CURL_DISABLE_TYPECHECK
#include <chrono>
#include <cstdlib>
#include <curl/curl.h>
#include <deque>
#include <dlfcn.h>
#include <exception>
#include <future>
#include <map>
#include <optional>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// libcurl's functions, found with dlopen on the first poll: loading its library tree at start-up costs
// more than the first frame is worth, so the window's first frame is up before it (the engine's first
// poll follows it). TARNWICK_LIBCURL names another library file.
struct Curl {
// The pointer types come from curl's own header. decltype does not evaluate its operand, so naming
// the functions here creates no link-time need for the library.
#define TARNWICK_CURL_FUNCTION(name) decltype(&::curl_##name) name = nullptr;
    TARNWICK_CURL_FUNCTION(global_init)
    TARNWICK_CURL_FUNCTION(easy_init)
    TARNWICK_CURL_FUNCTION(easy_setopt)
    TARNWICK_CURL_FUNCTION(easy_getinfo)
    TARNWICK_CURL_FUNCTION(easy_cleanup)
    TARNWICK_CURL_FUNCTION(easy_strerror)
    TARNWICK_CURL_FUNCTION(multi_init)
    TARNWICK_CURL_FUNCTION(multi_setopt)
    TARNWICK_CURL_FUNCTION(multi_add_handle)
    TARNWICK_CURL_FUNCTION(multi_remove_handle)
    TARNWICK_CURL_FUNCTION(multi_perform)
    TARNWICK_CURL_FUNCTION(multi_info_read)
    TARNWICK_CURL_FUNCTION(multi_poll)
    TARNWICK_CURL_FUNCTION(multi_cleanup)
    TARNWICK_CURL_FUNCTION(slist_append)
    TARNWICK_CURL_FUNCTION(slist_free_all)
    TARNWICK_CURL_FUNCTION(url)
    TARNWICK_CURL_FUNCTION(url_set)
    TARNWICK_CURL_FUNCTION(url_get)
    TARNWICK_CURL_FUNCTION(url_cleanup)
    TARNWICK_CURL_FUNCTION(free)
#undef TARNWICK_CURL_FUNCTION

    // Why the library is unusable; empty when every function was found.
    static std::optional<Curl> load(std::string& error) {
        // A variable that is set but empty counts as unset.
        char const* configured = std::getenv("TARNWICK_LIBCURL");
        std::string file = configured && *configured ? configured : "libcurl.so.4";
        // Never closed: the library stays for the process, as a linked one would.
        void* library = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!library) {
            char const* why = ::dlerror();
            error = why ? why : "cannot load " + file;
            return std::nullopt;
        }
        // Every name is looked up even after one is missing, but only the first missing one goes
        // into the error. A partly filled Curl is never returned, so a caller that has one may
        // call through any member without testing it for null.
        Curl curl;
        bool complete = true;
        auto find = [&](auto& function, char const* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
            if (!function && complete) {
                complete = false;
                error = file + " has no " + name;
            }
        };
// For url_get this becomes find(curl.url_get, "curl_url_get"), so the member and the looked-up
// name cannot drift apart.
#define TARNWICK_CURL_FIND(name) find(curl.name, "curl_" #name);
        TARNWICK_CURL_FIND(global_init)
        TARNWICK_CURL_FIND(easy_init)
        TARNWICK_CURL_FIND(easy_setopt)
        TARNWICK_CURL_FIND(easy_getinfo)
        TARNWICK_CURL_FIND(easy_cleanup)
        TARNWICK_CURL_FIND(easy_strerror)
        TARNWICK_CURL_FIND(multi_init)
        TARNWICK_CURL_FIND(multi_setopt)
        TARNWICK_CURL_FIND(multi_add_handle)
        TARNWICK_CURL_FIND(multi_remove_handle)
        TARNWICK_CURL_FIND(multi_perform)
        TARNWICK_CURL_FIND(multi_info_read)
        TARNWICK_CURL_FIND(multi_poll)
        TARNWICK_CURL_FIND(multi_cleanup)
        TARNWICK_CURL_FIND(slist_append)
        TARNWICK_CURL_FIND(slist_free_all)
        TARNWICK_CURL_FIND(url)
        TARNWICK_CURL_FIND(url_set)
        TARNWICK_CURL_FIND(url_get)
        TARNWICK_CURL_FIND(url_cleanup)
        TARNWICK_CURL_FIND(free)
#undef TARNWICK_CURL_FIND
        if (!complete)
            return std::nullopt;
        // Must come before any other curl call, and so is part of loading: whoever holds a Curl
        // has an initialised library.
        if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            error = "curl_global_init failed";
            return std::nullopt;
        }
        return curl;
    }
};

// "scheme://host:port" of an http or https URL: transfers to one such origin share the connection limit.
std::optional<std::string> origin_of(Curl const& curl, std::string const& url) {
    // The deleter is a function pointer from the loaded library; unique_ptr does not call it when
    // curl.url() gave null.
    std::unique_ptr<CURLU, decltype(curl.url_cleanup)> parsed(curl.url(), curl.url_cleanup);
    if (!parsed || curl.url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* text = nullptr;
        if (curl.url_get(parsed.get(), which, &text, flags) != CURLUE_OK)
            return std::nullopt;
        // The text belongs to curl and has to go back through curl's own free, so it is copied
        // first.
        std::string value = text;
        curl.free(text);
        return value;
    };
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port || (*scheme != "http" && *scheme != "https"))
        return std::nullopt;
    return *scheme + "://" + *host + ":" + *port;
}

// One GET from queueing to completion. While it runs, curl holds pointers to this object and to
// its error buffer, so it must stay at one address: the queues pass a unique_ptr along and never
// move the Transfer itself. It has no destructor for the easy handle and the header list;
// release() or the client's destructor frees those of a running transfer.
struct Transfer {
    // An index into the client's records, not a pointer: the vector may reallocate as more are
    // added, but its entries are not removed.
    std::size_t record = 0;
    std::string url;
    Document document = Document::feed;
    bool is_download = false;
    std::string file_name;
    bool cached = false; // a download into the caches folder: it keeps validators
    std::string origin;
    std::string refusal; // why it was never started
    std::filesystem::path target;
    std::optional<TemporaryFile> file;
    // Requests: the answer; downloads: a copy of what goes to the file, for the body check.
    std::string body;
    // This flag and the next tell end() why a callback stopped the transfer, since curl itself
    // reports just a write error for both.
    bool over_limit = false;
    bool write_failed = false;
    // Set when a validator was sent. Only then is a 304 taken as confirming the cached file.
    bool conditional = false;
    bool answered = false; // the first byte of the answer came
    long status = 0;       // from the status line
    bool timed_out = false;
    Validators received;
    // Taken when the transfer is handed to curl, so time spent in the waiting queue does not count
    // towards the first-byte limit.
    Clock::time_point started;
    // Starts as failed, so a transfer that goes to finished without reaching end() reports a
    // failure.
    TransferOutcome outcome = TransferOutcome::failed;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    std::function<void(TransferOutcome)> on_download;
    std::function<void(bool, std::string)> on_request;
    // Later callers of the same transfer, who share its one answer.
    struct Caller {
        std::size_t record = 0;
        std::function<void(TransferOutcome)> on_download;
        std::function<void(bool, std::string)> on_request;
    };
    std::vector<Caller> joined;

    // The same answer would serve both: a GET of one URL, by the same rules, into the same file.
    bool same_as(Transfer const& other) const {
        return is_download == other.is_download && url == other.url && document == other.document &&
               target == other.target && cached == other.cached;
    }
};

// Curl's body callback. Returning the full count accepts the bytes; returning less makes curl end
// the transfer with a write error. The limit is tested before anything is kept: with a limit of
// 100 and 90 bytes held, a chunk of 20 makes 110 and is refused whole, leaving file and body at
// 90.
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    // An error answer's body is never kept, whatever its size.
    if (transfer.status < 200 || transfer.status > 299)
        return bytes;
    // Bytes as decoded: a small compressed body that inflates past the limit fails like a large one.
    if (transfer.body.size() + bytes > rules_for(transfer.document).max_body_bytes) {
        transfer.over_limit = true;
        return 0;
    }
    if (transfer.file && !transfer.file->write({data, bytes})) {
        transfer.write_failed = true;
        return 0;
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Curl calls this once for each header line, the status line among them. From "HTTP/1.1 404 Not
// Found" the three characters after the first space give 404. An interim answer has a status line
// too, so a later one overwrites it. Headers come before the body, which is why on_data can rely
// on the status.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    transfer.answered = true;
    std::string_view line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        auto code = line.find(' ');
        transfer.status =
            code == std::string_view::npos ? 0 : std::atol(std::string(line.substr(code + 1, 3)).c_str());
    } else if (auto etag = header_value(line, "ETag"))
        transfer.received.etag = *etag;
    else if (auto modified = header_value(line, "Last-Modified"))
        transfer.received.last_modified = *modified;
    return bytes;
}

} // namespace

struct HttpClient::Impl {
    // Held by reference, so it must outlive the client.
    Files const& files;
    Logger log;
    ValidatorsIndex validators;
    // The library loads on a thread of its own: about 10 ms of relocations and set-up that no frame waits
    // for.
    struct Loaded {
        std::optional<Curl> curl;
        std::string error;
    };
    // A future from std::async waits for its thread when destroyed, so destroying the client
    // during loading blocks until the load is over.
    std::future<Loaded> loading;
    bool loaded = false;
    std::optional<Curl> curl;
    // Null until loading has succeeded, and for good if it failed. A non-null value implies that
    // curl is set as well.
    CURLM* multi = nullptr;
    std::vector<TransferRecord> records;
    std::deque<std::unique_ptr<Transfer>> waiting;
    // Keyed by easy handle, because that is what curl's messages name. Each entry is attached to
    // multi and counted once in its lane.
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    // Per origin, downloads and requests apart: a hung answer never holds up a feed.
    std::map<std::pair<std::string, bool>, int> running_per_lane;
    std::vector<std::unique_ptr<Transfer>> finished;

    Impl(Files const& files, Logger log) : files(files), log(or_stderr(std::move(log))), validators(files) {}

    // Transfers not yet completed are dropped without a call to their completions. Handles leave
    // multi before it is cleaned up, and the Transfer objects go only after their handles, which
    // point into them.
    ~Impl() {
        for (auto& [easy, transfer] : running) {
            curl->multi_remove_handle(multi, easy);
            curl->easy_cleanup(easy);
            curl->slist_free_all(transfer->headers);
        }
        running.clear();
        if (multi)
            curl->multi_cleanup(multi);
    }

    // False while the library loads, and when there is none to transfer with: every waiting transfer then
    // fails.
    bool ready() {
        if (!loaded) {
            if (!loading.valid())
                loading = std::async(std::launch::async, [] {
                    Loaded result;
                    result.curl = Curl::load(result.error);
                    return result;
                });
            if (loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return false;
            // Set whether loading worked or not, so there is one attempt and one log line per
            // client.
            loaded = true;
            Loaded result = loading.get();
            curl = result.curl;
            std::string error = std::move(result.error);
            if (curl) {
                multi = curl->multi_init();
                if (!multi)
                    error = "curl_multi_init failed";
            }
            if (multi) {
                // Idle connections are kept for reuse up to the number that may be open at once.
                long const connections = max_downloads_per_host + max_requests_per_host;
                // Both lanes of an origin can be full together, so curl gets the sum of the two
                // limits. With fewer, curl could hold back a transfer that has been started while
                // its first-byte clock is already running.
                curl->multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, connections);
                curl->multi_setopt(multi, CURLMOPT_MAXCONNECTS, connections);
            } else
                log("libcurl is not available (" + error + "): every HTTP transfer fails");
        }
        // Runs on every later call too, so transfers queued after a failed load also reach
        // finished and their callers get an answer.
        if (!multi && loaded) {
            for (auto& transfer : waiting)
                finished.push_back(std::move(transfer));
            waiting.clear();
        }
        return multi != nullptr;
    }

    // The record is added first, so refused and joined calls are listed as well. With three
    // records already there, the new transfer gets index 3. A refused transfer still waits for the
    // next poll() to report its failure.
    void add(std::unique_ptr<Transfer> transfer, TransferRecord record) {
        transfer->record = records.size();
        records.push_back(std::move(record));
        if (!transfer->refusal.empty()) {
            log("GET " + printable(transfer->url) + " not started: " + transfer->refusal);
            finished.push_back(std::move(transfer));
            return;
        }
        // Rows drawn twice in a moment ask for the same documents twice; one transfer answers both.
        if (Transfer* same = under_way_like(*transfer)) {
            same->joined.push_back(
                {transfer->record, std::move(transfer->on_download), std::move(transfer->on_request)});
            return;
        }
        waiting.push_back(std::move(transfer));
    }

    // Finished transfers are not searched: the same URL asked for from a completion starts a new
    // GET. The pointer is good only until the queues next change.
    Transfer* under_way_like(Transfer const& transfer) {
        for (auto& other : waiting)
            if (other->same_as(transfer))
                return other.get();
        for (auto& [easy, other] : running)
            if (other->same_as(transfer))
                return other.get();
        return nullptr;
    }

    static int lane_limit(bool downloads) {
        return downloads ? max_downloads_per_host : max_requests_per_host;
    }

    // A lane with no entry has nothing running. A transfer whose origin is not worked out yet has
    // an empty one, which is never counted, so it passes here and start_waiting() gets to look at
    // its URL.
    bool can_start(Transfer const& transfer) const {
        auto it = running_per_lane.find({transfer.origin, transfer.is_download});
        return it == running_per_lane.end() || it->second < lane_limit(transfer.is_download);
    }

    bool startable() const {
        for (auto const& transfer : waiting)
            if (can_start(*transfer))
                return true;
        return false;
    }

    // Goes through the whole queue instead of stopping at a full lane, so a busy origin does not
    // hold back the others. Within one lane the order of arrival is kept.
    void start_waiting() {
        for (auto it = waiting.begin(); it != waiting.end();) {
            Transfer& candidate = **it;
            // The origin is worked out here, not in add(), because parsing the URL needs the
            // loaded library. The result is kept for later passes.
            if (candidate.origin.empty()) {
                if (auto origin = origin_of(*curl, candidate.url)) {
                    candidate.origin = *origin;
                } else {
                    log("GET " + printable(candidate.url) +
                        " not started: not a well-formed http or https URL");
                    finished.push_back(std::move(*it));
                    it = waiting.erase(it);
                    continue;
                }
            }
            if (!can_start(candidate)) {
                ++it;
                continue;
            }
            std::unique_ptr<Transfer> transfer = std::move(*it);
            it = waiting.erase(it);
            if (begin(*transfer)) {
                // Counted only after begin() succeeds, so a failed start has no count to undo;
                // release() takes it off again.
                ++running_per_lane[{transfer->origin, transfer->is_download}];
                CURL* easy = transfer->easy;
                running.emplace(easy, std::move(transfer));
            } else {
                log("GET " + printable(transfer->url) + " failed: could not start the transfer");
                finished.push_back(std::move(transfer));
            }
        }
    }

    // Prepares the handle and attaches it to multi; the transfer itself advances in multi_perform.
    // False means it must not go into running.
    bool begin(Transfer& transfer) {
        if (transfer.is_download) {
            // Created before the easy handle, so when the temporary file is not valid there is no
            // handle to free.
            transfer.file.emplace(transfer.target.parent_path());
            if (!transfer.file->valid())
                return false;
        }
        transfer.easy = curl->easy_init();
        if (!transfer.easy)
            return false;
        CURL* easy = transfer.easy;
        curl->easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
        // easy_setopt is variadic, so nothing converts its arguments: curl reads a number option
        // as a long, hence 1L.
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms);
        curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer_timeout_ms);
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_data);
        curl->easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
        curl->easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
        // Every byte of a head is paid on every request: no "Accept: */*", which says nothing, and one
        // validator, the tag where there is one (a server that has it decides by it alone).
        transfer.headers = curl->slist_append(nullptr, "Accept:");
        if (transfer.is_download) {
            // Curl undoes the compression before on_data, so the size limit, the file and the body
            // check all see plain bytes.
            curl->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
            Validators known = transfer.cached ? validators.of(transfer.file_name) : Validators{};
            if (!known.etag.empty()) {
                transfer.headers =
                    curl->slist_append(transfer.headers, ("If-None-Match: " + known.etag).c_str());
                transfer.conditional = true;
            } else if (!known.last_modified.empty()) {
                transfer.headers = curl->slist_append(transfer.headers,
                                                      ("If-Modified-Since: " + known.last_modified).c_str());
                transfer.conditional = true;
            }
        }
        if (transfer.headers)
            curl->easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
        transfer.started = Clock::now();
        if (curl->multi_add_handle(multi, easy) != CURLM_OK) {
            curl->easy_cleanup(easy);
            transfer.easy = nullptr;
            return false;
        }
        return true;
    }

    // Undoes begin() and the lane count. The handle leaves multi before it is cleaned up, and the
    // header list goes last because the handle refers to it. The lane must have an entry, which
    // holds for every transfer in running; it is erased at zero.
    void release(Transfer& transfer) {
        curl->multi_remove_handle(multi, transfer.easy);
        curl->easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
        curl->slist_free_all(transfer.headers);
        transfer.headers = nullptr;
        auto lane = running_per_lane.find({transfer.origin, transfer.is_download});
        if (--lane->second == 0)
            running_per_lane.erase(lane);
    }

    // Moves every transfer that curl reports done, or that got no answer in time, to the finished list;
    // false when there was none.
    bool collect_done() {
        bool any = false;
        int left = 0;
        while (CURLMsg* message = curl->multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto it = running.find(message->easy_handle);
            if (it == running.end())
                continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            running.erase(it);
            // The result is copied out of the message before end() removes the handle, since
            // curl's message does not outlive that removal.
            end(*transfer, message->data.result);
            finished.push_back(std::move(transfer));
            any = true;
        }
        auto now = Clock::now();
        // Comes after the finished messages have been read, so a transfer that is already done is
        // judged by its result and not by the clock. One whose first header has come is left to
        // curl's own time limit.
        for (auto it = running.begin(); it != running.end();) {
            Transfer& transfer = *it->second;
            if (transfer.answered ||
                now - transfer.started < std::chrono::milliseconds(first_byte_timeout_ms)) {
                ++it;
                continue;
            }
            transfer.timed_out = true;
            end(transfer, CURLE_OPERATION_TIMEDOUT);
            finished.push_back(std::move(it->second));
            it = running.erase(it);
            any = true;
        }
        return any;
    }

    // Frees the handle, then decides the outcome. The status is read first because release()
    // destroys the handle; the error text survives in the Transfer.
    void end(Transfer& transfer, CURLcode result) {
        long status = 0;
        curl->easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        release(transfer);

        std::string failure;
        // The first cause that applies is reported. The flags come before curl's result, which
        // would only give their consequence. An empty text means success so far, and
        // body_refusal() may still fill it.
        TransferOutcome outcome = outcome_of_status(status, transfer.conditional);
        bool confirmed = transfer.conditional && status == 304;
        if (transfer.timed_out)
            failure = "no answer within " + std::to_string(first_byte_timeout_ms / 1000) + " s";
        else if (transfer.over_limit)
            failure =
                "the body is over " + std::to_string(rules_for(transfer.document).max_body_bytes) + " bytes";
        else if (transfer.write_failed)
            failure = "could not write " + transfer.file->path().string();
        else if (result != CURLE_OK)
            failure = transfer.error[0] ? transfer.error : curl->easy_strerror(result);
        else if (outcome != TransferOutcome::ok)
            failure = "HTTP status " + std::to_string(status);
        else if (confirmed && !validators.confirm(transfer.file_name))
            failure = "304 for " + transfer.file_name + ", which has gone";
        else if (!confirmed)
            failure = body_refusal(transfer.document, transfer.body);
        // The target is replaced only once the body has passed every check, so a failed download
        // leaves the earlier file in place. A confirmed 304 has no body to commit.
        if (failure.empty() && !confirmed && transfer.file && !transfer.file->commit(transfer.target))
            failure = "could not replace " + transfer.target.string();
        transfer.file.reset();
        if (failure.empty()) {
            transfer.outcome = TransferOutcome::ok;
            // A 304 leaves the body and its validators as they were.
            if (transfer.cached && !confirmed)
                validators.store(transfer.file_name, transfer.received, transfer.body);
            return;
        }
        // A 404 counts as not found only if the exchange itself ended well; one that broke off is
        // an ordinary failure.
        transfer.outcome = outcome == TransferOutcome::not_found && result == CURLE_OK
                               ? TransferOutcome::not_found
                               : TransferOutcome::failed;
        bool expected =
            transfer.outcome == TransferOutcome::not_found && rules_for(transfer.document).quiet_not_found;
        if (!expected)
            log("GET " + printable(transfer.url) + " failed: " + failure);
    }

    // Every caller's record is settled before any completion runs: a completion may look at them all.
    void complete(Transfer& transfer) {
        bool ok = transfer.outcome == TransferOutcome::ok;
        auto status = ok ? TransferRecord::Status::ok : TransferRecord::Status::failed;
        records[transfer.record].status = status;
        for (auto const& caller : transfer.joined)
            records[caller.record].status = status;
        std::size_t callers = 1 + transfer.joined.size();
        // Index 0 is the first caller and i is joined[i - 1]. With one joined caller there are two
        // rounds: the first gets a copy of the body and the second, being last, takes it by move.
        for (std::size_t i = 0; i < callers; ++i) {
            auto& on_download = i == 0 ? transfer.on_download : transfer.joined[i - 1].on_download;
            auto& on_request = i == 0 ? transfer.on_request : transfer.joined[i - 1].on_request;
            run_completion(log, transfer.url, [&] {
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
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->document = document;
    transfer->is_download = true;
    transfer->file_name = file_name;
    transfer->cached = directory == Directory::caches;
    transfer->on_download = std::move(on_complete);
    // path_for() gives an optional that is dereferenced untested, so it is asked only when
    // target_refusal() had no objection.
    transfer->refusal = target_refusal(file_name, directory);
    if (transfer->refusal.empty())
        transfer->target = *m_impl->files.path_for(file_name, directory);
    m_impl->add(std::move(transfer), {TransferRecord::Kind::download, url, file_name});
}

void HttpClient::request(std::string const& url, Document document,
                         std::function<void(bool ok, std::string body)> on_complete) {
    // is_download keeps its default of false, which puts the transfer in the request lane and
    // means no temporary file, validators or gzip.
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->document = document;
    transfer->on_request = std::move(on_complete);
    m_impl->add(std::move(transfer), {TransferRecord::Kind::request, url, {}});
}

void HttpClient::poll() {
    Impl& impl = *m_impl;
    // Loading begins with the first poll that has something to transfer. Refused transfers need no
    // library and are completed below in any case.
    if ((!impl.waiting.empty() || !impl.running.empty()) && impl.ready()) {
        bool more = true;
        // An ended transfer may free a place in its lane; going round again starts the next one in
        // this same poll instead of a frame later.
        while (more) {
            impl.start_waiting();
            int still_running = 0;
            impl.curl->multi_perform(impl.multi, &still_running);
            more = impl.collect_done() && impl.startable();
        }
        impl.validators.save();
    }
    // Taken out of the client first: a completion may call download() or request(), and a refused
    // transfer would then be added to impl.finished during the loop. It is reported by the next
    // poll.
    auto finished = std::exchange(impl.finished, {});
    for (auto& transfer : finished)
        impl.complete(*transfer);
}

void HttpClient::wait(int timeout_ms) {
    Impl& impl = *m_impl;
    // While the library loads, the wait is for it: a headless run must not spin through frames meanwhile.
    if (!impl.loaded && impl.loading.valid()) {
        impl.loading.wait_for(std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0));
        return;
    }
    // Returns at once when the next poll() already has work: completions to run, or a queued
    // transfer whose lane has room.
    if (!impl.multi || !impl.finished.empty() || impl.startable())
        return;
    // Sleeps until a connection has activity or the time is up. Curl does not know the first-byte
    // limit, so the caller's timeout decides how late that one is noticed.
    impl.curl->multi_poll(impl.multi, nullptr, 0, timeout_ms > 0 ? timeout_ms : 0, nullptr);
}

// Still true between the end of a transfer and the poll() that runs its completion. During
// completions, the batch poll() has taken is no longer counted.
bool HttpClient::has_pending() const {
    return !m_impl->waiting.empty() || !m_impl->running.empty() || !m_impl->finished.empty();
}

// Refers to the live list: a later download() or request() may reallocate it, so references to
// single records should not be kept across those calls.
std::vector<TransferRecord> const& HttpClient::transfers() const {
    return m_impl->records;
}

} // namespace platform
