#include "launcher/TestAlbumServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <cstring>
#include <stdexcept>

namespace {

// The header's value (case-insensitive name), "" when absent.
std::string HeaderValue(const std::string& head, const std::string& name)
{
    size_t start = 0;
    while (start < head.size()) {
        const size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && colon == name.size() &&
            ::strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
            size_t value = colon + 1;
            while (value < line.size() && line[value] == ' ') ++value;
            return line.substr(value);
        }
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return {};
}

std::string Parameter(const std::string& header, const std::string& name)
{
    const std::string key = name + "=";
    size_t at = header.find("; " + key);
    if (at == std::string::npos) return {};
    at += 2 + key.size();
    if (at < header.size() && header[at] == '"') {
        const size_t end = header.find('"', at + 1);
        return header.substr(at + 1, end - at - 1);
    }
    const size_t end = header.find(';', at);
    return header.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::vector<TFormField> ParseMultipart(const std::string& body, const std::string& boundary)
{
    std::vector<TFormField> fields;
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    while (at != std::string::npos) {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0) break;
        at += 2;  // CR LF
        const size_t headEnd = body.find("\r\n\r\n", at);
        if (headEnd == std::string::npos) break;
        const std::string head = body.substr(at, headEnd - at + 2);
        const size_t next = body.find("\r\n" + delimiter, headEnd + 4);
        if (next == std::string::npos) break;
        TFormField field;
        const std::string disposition = HeaderValue(head, "Content-Disposition");
        field.Name = Parameter(disposition, "name");
        field.FileName = Parameter(disposition, "filename");
        field.ContentType = HeaderValue(head, "Content-Type");
        field.Value = body.substr(headEnd + 4, next - headEnd - 4);
        fields.push_back(field);
        at = next + 2;
    }
    return fields;
}

bool SendAll(int socket, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string TAlbumRequest::Field(const std::string& name) const
{
    for (const TFormField& field : Fields)
        if (field.Name == name) return field.Value;
    return {};
}

std::vector<std::string> TAlbumRequest::Names() const
{
    std::vector<std::string> names;
    for (const TFormField& field : Fields) names.push_back(field.Name);
    return names;
}

TTestAlbumServer::TTestAlbumServer() : Answer([](const TAlbumRequest&) { return std::string("-ok"); })
{
    Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (Listener < 0 || ::bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(Listener, 16) != 0 || ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(StopPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("test album server: can't listen on 127.0.0.1");
    ListenPort = ntohs(address.sin_port);
    Acceptor = std::thread([this] { AcceptLoop(); });
}

TTestAlbumServer::~TTestAlbumServer()
{
    const char stop = 1;
    (void)!::write(StopPipe[1], &stop, 1);
    Acceptor.join();
    {
        std::lock_guard<std::mutex> lock(Mutex);
        for (const int socket : Sockets) ::shutdown(socket, SHUT_RDWR);
    }
    for (std::thread& connection : Connections) connection.join();
    for (const int socket : Sockets) ::close(socket);
    ::close(Listener);
    ::close(StopPipe[0]);
    ::close(StopPipe[1]);
}

std::string TTestAlbumServer::Host() const { return "127.0.0.1:" + std::to_string(ListenPort); }

std::vector<TAlbumRequest> TTestAlbumServer::Requests() const
{
    std::lock_guard<std::mutex> lock(Mutex);
    return Recorded;
}

void TTestAlbumServer::SetAnswer(std::function<std::string(const TAlbumRequest&)> answer)
{
    std::lock_guard<std::mutex> lock(Mutex);
    Answer = std::move(answer);
}

int TTestAlbumServer::ClosedPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

void TTestAlbumServer::AcceptLoop()
{
    for (;;) {
        pollfd waits[2] = {{Listener, POLLIN, 0}, {StopPipe[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) continue;
        if (waits[1].revents != 0) return;
        const int connection = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard<std::mutex> lock(Mutex);
        Sockets.push_back(connection);
        Connections.emplace_back([this, connection] { Serve(connection); });
    }
}

void TTestAlbumServer::Serve(int connection)
{
    std::string buffer;
    char chunk[65536];
    const auto receive = [&] {
        const ssize_t n = ::recv(connection, chunk, sizeof(chunk), 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
    };
    for (;;) {
        size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
            if (!receive()) return;
        const std::string head = buffer.substr(0, headEnd + 2);
        const size_t length = std::stoul("0" + HeaderValue(head, "Content-Length"));
        if (HeaderValue(head, "Expect") == "100-continue") SendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n");
        while (buffer.size() < headEnd + 4 + length)
            if (!receive()) return;
        TAlbumRequest request;
        const size_t space = head.find(' ');
        request.Path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        const std::string type = HeaderValue(head, "Content-Type");
        request.Fields = ParseMultipart(buffer.substr(headEnd + 4, length), Parameter(type, "boundary"));
        buffer.erase(0, headEnd + 4 + length);

        std::string body;
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Recorded.push_back(request);
            body = Answer(request);
        }
        const TServerMode mode = Mode;
        if (mode == TServerMode::Silent) {
            // Holds the connection open without a byte until the server goes.
            while (receive()) {
            }
            return;
        }
        const std::string status = Status == 200 ? "200 OK" : std::to_string(Status.load()) + " Failed";
        const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  std::to_string(body.size() + (mode == TServerMode::CloseMidAnswer ? 100 : 0)) +
                                  "\r\n\r\n" + body;
        if (!SendAll(connection, reply)) return;
        if (mode == TServerMode::CloseMidAnswer) {
            ::shutdown(connection, SHUT_RDWR);
            return;
        }
    }
}
