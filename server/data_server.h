#pragma once

#include "server/pattern.h"

#include <filesystem>
#include <memory>
#include <string>

namespace server {

// Faults for tests, chosen by regular expressions searched in the request target (path and query).
struct Faults {
    int latency_ms = 0;               // every answer waits this long
    std::unique_ptr<Pattern> fail;    // status 500
    std::unique_ptr<Pattern> drop;    // the connection is closed without an answer
    std::unique_ptr<Pattern> garbage; // status 200 with a body that is not JSON
};

struct ServeOptions {
    std::filesystem::path data;
    std::string host = "127.0.0.1";
    int port = 8080; // 0: a free port
    Faults faults;
};

// The body that --garbage answers with: an error page with bytes that are no UTF-8.
std::string garbage_body();

// Serves the data folder until SIGINT or SIGTERM. The first line on stdout is
// "listening on http://HOST:PORT"; every request logs one line on stderr. Returns the exit status.
int serve(ServeOptions const& options);

} // namespace server
