#include "platform/net/http_transport.h"

#include "platform/net/http_client.h"
#include "platform/net/http_rules.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// The page's side of a transfer: a streamed fetch whose pieces wait in the page until the frame's poll takes
// them, once it has ended. It keeps no more than one byte past the limit of the answer's kind (the document's
// for a 2xx, the error body's for any other) and then aborts, whatever the status, so an answer that inflates
// without end costs the page no more than its limit. How it ended: 0 not yet, 1 the whole answer, 2 the
// time-out, 3 no whole answer, 4 stopped past the limit. (No line comments in the scripts: a macro makes them
// one line.)
// clang-format off
EM_JS(
    void, tarnwick_fetch_start,
    (int id, char const* url, char const* header_lines, int timeout_ms, int body_limit, int error_limit), {
        const requests = Module.tarnwickRequests || (Module.tarnwickRequests = new Map());
        const controller = new AbortController();
        const request = {status : 0, head : new Uint8Array(0), pieces : [], bytes : 0, ended : 0, controller};
        requests.set(id, request);
        const headers = new Headers();
        for (const line of UTF8ToString(header_lines).split("\n")) {
            const colon = line.indexOf(":");
            if (colon > 0)
                headers.append(line.slice(0, colon), line.slice(colon + 1).trim());
        }
        const end = (how) => {
            if (request.ended)
                return;
            request.ended = how;
            clearTimeout(request.timer);
        };
        request.timer = setTimeout(() => {
            end(2);
            controller.abort();
        }, timeout_ms);
        (async() => {
            try {
                const address = UTF8ToString(url);
                const early = headers.has("If-None-Match") || headers.has("If-Modified-Since") || !window.tarnwickEarly
                                  ? null
                                  : window.tarnwickEarly.take(address);
                const response = await(early || fetch(address, {headers, signal : controller.signal}));
                const head = [... response.headers].map(([ name, value ]) => name + ": " + value);
                request.head = new TextEncoder().encode(head.join("\n"));
                request.status = response.status;
                const ok = response.status >= 200 && response.status <= 299;
                const keep = (ok ? body_limit : error_limit) + 1;
                const reader = response.body ? response.body.getReader() : null;
                for (;;) {
                    if (!reader)
                        break;
                    const {done, value} = await reader.read();
                    if (done || request.ended)
                        break;
                    const piece =
                        value.length > keep - request.bytes ? value.slice(0, keep - request.bytes) : value;
                    request.pieces.push(piece);
                    request.bytes += piece.length;
                    if (request.bytes >= keep) {
                        end(4);
                        controller.abort();
                        return;
                    }
                }
                end(1);
            } catch (error) {
                end(3);
            }
        })();
    });

// The answer's status once its head has come, else 0.
EM_JS(int, tarnwick_fetch_status, (int id), {
    const request = Module.tarnwickRequests.get(id);
    return request ? request.status : 0;
});

// The bytes of the head's lines, one a line, without the status line.
EM_JS(int, tarnwick_fetch_head_size, (int id), {
    const request = Module.tarnwickRequests.get(id);
    return request ? request.head.length : 0;
});

EM_JS(void, tarnwick_fetch_head_copy, (int id, char* buffer, int size), {
    const request = Module.tarnwickRequests.get(id);
    if (request)
        HEAPU8.set(request.head.subarray(0, size), buffer);
});

// Moves up to size bytes of the body into buffer; how many.
EM_JS(int, tarnwick_fetch_take, (int id, char* buffer, int size), {
    const request = Module.tarnwickRequests.get(id);
    let taken = 0;
    while (request && request.pieces.length && taken < size) {
        const piece = request.pieces[0];
        const part = Math.min(piece.length, size - taken);
        HEAPU8.set(piece.subarray(0, part), buffer + taken);
        taken += part;
        if (part == piece.length)
            request.pieces.shift();
        else
            request.pieces[0] = piece.subarray(part);
    }
    return taken;
});

// 0 while it runs, else how it ended (tarnwick_fetch_start).
EM_JS(int, tarnwick_fetch_ended, (int id), {
    const request = Module.tarnwickRequests.get(id);
    return request ? request.ended : 3;
});

// Stops it if it runs and drops what it kept.
EM_JS(void, tarnwick_fetch_forget, (int id), {
    const request = Module.tarnwickRequests.get(id);
    if (!request)
        return;
    if (!request.ended) {
        request.ended = 3;
        clearTimeout(request.timer);
        request.controller.abort();
    }
    Module.tarnwickRequests.delete(id);
});

// clang-format on

// The browser's fetch carries both schemes. The answer waits in the page, bounded, until it has ended; the
// client's poll then takes it, so the exchange's callbacks run on the event thread as on the desktop.
class FetchTransport final : public HttpTransport {
public:
    ~FetchTransport() override {
        for (auto& running : m_running)
            tarnwick_fetch_forget(running.id);
    }

    bool ready() override { return true; }
    std::string const& unavailable() const override { return m_none; }

    // The browser keeps six connections per host for the whole page, its own files and a reload among
    // them: one download fewer than on the desktop leaves one free, so the page never waits behind hung
    // answers of the data server that shares its host.
    int max_downloads_per_origin() const override { return HttpClient::max_downloads_per_host - 1; }

    bool start(HttpExchange& exchange) override {
        // The browser's own HTTP cache stays out of it: every transfer asks the server, and a download
        // sends the validators of its cached file. The browser sets Accept-Encoding itself.
        std::string header_lines = "Cache-Control: no-cache\n";
        for (auto const& header : exchange.headers)
            header_lines += header + "\n";
        auto& running = m_running.emplace_back();
        running.exchange = &exchange;
        running.id = ++m_last_id;
        tarnwick_fetch_start(running.id, exchange.url_text.c_str(), header_lines.c_str(),
                             int(HttpClient::transfer_timeout_ms), int(exchange.max_body_bytes),
                             int(max_error_body_bytes));
        return true;
    }

    void perform() override {
        for (auto it = m_running.begin(); it != m_running.end();) {
            if (advance(*it)) {
                tarnwick_fetch_forget(it->id);
                it = m_running.erase(it);
            } else
                ++it;
        }
    }

    std::vector<Ended> take_ended() override { return std::exchange(m_ended, {}); }

    void stop(HttpExchange& exchange) override {
        auto it = std::find_if(m_running.begin(), m_running.end(),
                               [&](Running const& running) { return running.exchange == &exchange; });
        if (it == m_running.end())
            return;
        tarnwick_fetch_forget(it->id);
        m_running.erase(it);
    }

    bool busy() const override { return !m_running.empty(); }
    // The browser never blocks its page: frames wait for the next animation frame instead.
    void wait(int) override {}
    void wait_ready(int) override {}

private:
    struct Running {
        HttpExchange* exchange = nullptr;
        int id = 0;
        bool head_told = false;
    };

    // Hands on the head once it has come and the body once the fetch has ended; true then.
    bool advance(Running& running) {
        // No piece arrives while the poll runs: once ended, the fetch's body is all there.
        int ended = tarnwick_fetch_ended(running.id);
        if (!running.head_told) {
            int status = tarnwick_fetch_status(running.id);
            if (status == 0 && ended == 0)
                return false;
            if (status != 0) {
                running.head_told = true;
                tell_head(running, status);
            }
        }
        // The body goes on only once the fetch has ended: a download's temporary file then lives within one
        // poll, and a save of the folders in the middle of a transfer never keeps it.
        if (ended == 0)
            return false;
        bool refused = false;
        for (int got;
             !refused && (got = tarnwick_fetch_take(running.id, m_buffer.data(), int(m_buffer.size())));)
            refused = !running.exchange->body_piece({m_buffer.data(), std::size_t(got)});
        if (refused)
            return finish(running, "the body was refused");
        switch (ended) {
        case 1:
            return finish(running, {});
        case 2:
            return finish(running,
                          "not done within " + std::to_string(HttpClient::transfer_timeout_ms / 1000) + " s");
        case 4:
            return finish(running, "the body is over its limit");
        default:
            return finish(running, "no whole answer from the server");
        }
    }

    void tell_head(Running& running, int status) {
        running.exchange->header_line("HTTP/1.1 " + std::to_string(status));
        std::string head(std::size_t(tarnwick_fetch_head_size(running.id)), '\0');
        tarnwick_fetch_head_copy(running.id, head.data(), int(head.size()));
        std::string_view text(head);
        while (!text.empty()) {
            auto end = text.find('\n');
            std::string_view line = text.substr(0, end);
            if (!line.empty())
                running.exchange->header_line(line);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        }
    }

    bool finish(Running& running, std::string error) {
        m_ended.push_back({running.exchange, std::move(error)});
        return true;
    }

    std::string const m_none;
    std::list<Running> m_running;
    std::vector<Ended> m_ended;
    int m_last_id = 0;
    std::vector<char> m_buffer = std::vector<char>(64 * 1024);
};

} // namespace

std::unique_ptr<HttpTransport> make_http_transport() {
    return std::make_unique<FetchTransport>();
}

} // namespace platform
