// For ./scripts/bench: a loopback relay in front of a data server that counts what a visit costs on the
// wire, headers included, whatever the server sends (gzip, 304s). It prints "listening on http://HOST:PORT"
// and, when stopped with SIGTERM or SIGINT, the requests (each request head the clients sent: the app's
// GETs carry no body), the bytes sent both ways and the connections.
//   http_meter UPSTREAM_PORT
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_stop(int) {
    g_stop = 1;
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

struct Relay {
    int client = -1, server = -1;
    std::string head_tail; // the last bytes of the client's stream, for heads split across reads
};

struct Totals {
    long long requests = 0, sent = 0, received = 0, connections = 0;
};

bool write_all(int fd, char const* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Moves what is there from one side to the other; false once either side has closed.
bool pump(Relay& relay, bool from_client, Totals& totals) {
    char buffer[65536];
    ssize_t n = recv(from_client ? relay.client : relay.server, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR)
        return true;
    if (n <= 0)
        return false;
    if (from_client) {
        totals.sent += n;
        std::string seen = relay.head_tail + std::string(buffer, std::size_t(n));
        for (std::size_t at = seen.find("\r\n\r\n"); at != std::string::npos; at = seen.find("\r\n\r\n", at + 4))
            ++totals.requests;
        relay.head_tail = seen.substr(seen.size() > 3 ? seen.size() - 3 : 0);
    } else {
        totals.received += n;
    }
    return write_all(from_client ? relay.server : relay.client, buffer, std::size_t(n));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: http_meter UPSTREAM_PORT\n");
        return 2;
    }
    int upstream = std::atoi(argv[1]);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("http_meter");
        return 1;
    }
    struct sigaction stop{};
    stop.sa_handler = on_stop;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    std::printf("listening on http://127.0.0.1:%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    Totals totals;
    std::vector<Relay> relays;
    while (!g_stop) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (auto const& relay : relays) {
            fds.push_back({relay.client, POLLIN, 0});
            fds.push_back({relay.server, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), 200) < 0)
            continue;
        std::vector<bool> closed(relays.size(), false);
        for (std::size_t i = 0; i < relays.size(); ++i)
            for (int side = 0; side < 2; ++side)
                if (!closed[i] && fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR))
                    closed[i] = !pump(relays[i], side == 0, totals);
        for (std::size_t i = relays.size(); i-- > 0;)
            if (closed[i]) {
                close(relays[i].client);
                close(relays[i].server);
                relays.erase(relays.begin() + std::ptrdiff_t(i));
            }
        if (fds[0].revents & POLLIN) {
            int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in target = loopback(upstream);
            if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
                close(client);
                if (server >= 0)
                    close(server);
                continue;
            }
            // As the servers do: no small segment waits for the peer's delayed ACK.
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            relays.push_back({client, server, {}});
            ++totals.connections;
        }
    }
    std::printf("requests %lld\nbytes_sent %lld\nbytes_received %lld\nconnections %lld\n", totals.requests,
                totals.sent, totals.received, totals.connections);
    return 0;
}
