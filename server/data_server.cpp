#include "server/data_server.h"

#include "server/answer.h"
#include "server/conditional.h"
#include "server/gzip.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <pthread.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>

namespace server {

namespace {

int port_of(sockaddr_storage const& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in const&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6 const&>(address).sin6_port);
    return -1;
}

// cpp-httplib does not hand its socket to a handler, so the connection is found among the process's
// descriptors by its two ports and shut down; the library's answer then goes nowhere.
bool drop_connection(httplib::Request const& request) {
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_storage local{}, peer{};
        socklen_t local_size = sizeof local, peer_size = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) != 0 ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) != 0)
            continue;
        if (port_of(local) == request.local_port && port_of(peer) == request.remote_port)
            return ::shutdown(fd, SHUT_RDWR) == 0;
    }
    return false;
}

// Through a content provider of known length, which cpp-httplib sends without compressing it again.
void send_as_is(httplib::Response& response, std::string body, std::string const& content_type) {
    // A provider of no bytes would leave the answer without its length.
    if (body.empty()) {
        response.set_content(body, content_type);
        return;
    }
    auto shared = std::make_shared<std::string const>(std::move(body));
    response.set_content_provider(shared->size(), content_type,
                                  [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return sink.write(shared->data() + offset, length);
                                  });
}

bool matches(std::unique_ptr<Pattern> const& pattern, std::string const& target) {
    return pattern && pattern->found_in(target);
}

} // namespace

std::string garbage_body() {
    static char const page[] = "<html>\n<head><title>502 Bad Gateway</title></head>\n<body>\xff\xfe upstream "
                               "\x00 error</body>\n</html>\n";
    return std::string(page, sizeof page - 1);
}

int serve(ServeOptions const& options) {
    std::signal(SIGPIPE, SIG_IGN);
    // The stop signals go to one waiting thread, which stops the server cleanly.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    std::error_code error;
    if (!std::filesystem::is_directory(options.data, error)) {
        std::fprintf(stderr, "no data folder at %s\n", options.data.c_str());
        return 1;
    }

    httplib::Server server;
    server.set_keep_alive_max_count(1000);
    // Headers and body leave in separate writes; without this the body waits for the client's delayed ACK.
    server.set_tcp_nodelay(true);
    // HTTP/1.1 keeps the connection without "Keep-Alive", whose bytes would go with every answer (an
    // HTTP/1.0 client, ab -k among them, needs it to keep its connection); a 304 has no body, and a length
    // there would have to be the 200's.
    server.set_post_routing_handler([](httplib::Request const& request, httplib::Response& response) {
        if (request.version != "HTTP/1.0")
            response.headers.erase("Keep-Alive");
        if (response.status == 304)
            response.headers.erase("Content-Length");
    });
    std::mutex log_mutex;
    auto log = [&](httplib::Request const& request, std::string const& outcome) {
        std::lock_guard lock(log_mutex);
        std::fprintf(stderr, "%s:%d %s %s -> %s\n", request.remote_addr.c_str(), request.remote_port,
                     request.method.c_str(), request.target.c_str(), outcome.c_str());
    };

    Faults const& faults = options.faults;
    server.Get(".*", [&](httplib::Request const& request, httplib::Response& response) {
        if (faults.latency_ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(faults.latency_ms));
        if (matches(faults.drop, request.target)) {
            log(request, drop_connection(request) ? "dropped" : "could not drop");
            return;
        }
        if (matches(faults.fail, request.target)) {
            response.status = 500;
            response.set_content("Internal Server Error\n", "text/plain");
            log(request, "500 (fault)");
            return;
        }
        if (matches(faults.garbage, request.target)) {
            response.status = 200;
            response.set_content(garbage_body(), "application/json");
            log(request, "200 garbage");
            return;
        }
        Answer answer = answer_request(options.data, request.path, request.params);
        response.status = answer.status;
        if (answer.status != 200) {
            send_as_is(response, std::move(answer.body), answer.content_type);
            log(request, std::to_string(answer.status) + " 0 bytes");
            return;
        }
        // Compressed as nginx compresses: JSON only, above the same length, with the same weakened tag.
        bool json = answer.content_type == "application/json";
        bool compressed = json && answer.body.size() >= gzip_min_length &&
                          accepts_gzip(request.get_header_value("Accept-Encoding"));
        // Only the JSON documents are cached and asked for again with their validators; the plain-text
        // answers go without, which saves their bytes on every answer.
        if (json) {
            std::string etag = (compressed ? "W/" : "") + entity_tag(answer.body);
            response.set_header("ETag", etag);
            response.set_header("Vary", "Accept-Encoding");
            auto header = [&](char const* name) -> std::optional<std::string> {
                if (!request.has_header(name))
                    return std::nullopt;
                return request.get_header_value(name);
            };
            auto if_none_match = header("If-None-Match"), if_modified_since = header("If-Modified-Since");
            // A 304 carries the tag and Vary, as it must, and not the date, which the client has.
            if (is_not_modified(if_none_match, if_modified_since, etag, answer.modified)) {
                response.status = 304;
                log(request, "304 0 bytes");
                return;
            }
            response.set_header("Last-Modified", http_date(answer.modified));
        }
        std::string body = compressed ? gzip(answer.body) : std::move(answer.body);
        if (compressed)
            response.set_header("Content-Encoding", "gzip");
        auto size = body.size();
        send_as_is(response, std::move(body), answer.content_type);
        log(request, std::string("200 ") + std::to_string(size) + (compressed ? " bytes gzip" : " bytes"));
    });

    int port = options.port;
    if (port == 0)
        port = server.bind_to_any_port(options.host);
    else if (!server.bind_to_port(options.host, port))
        port = -1;
    if (port < 0) {
        std::fprintf(stderr, "cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    std::printf("listening on http://%s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stop_signals, &signal);
        server.stop();
    });
    bool ok = server.listen_after_bind();
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return ok ? 0 : 1;
}

} // namespace server
