// A small HTTP server for the album upload tests, on 127.0.0.1 at a port the
// system picks: it records each request's path and multipart fields and
// answers as the test scripts it, or misbehaves on purpose (never answers,
// closes half-way through its answer). Connections are kept open between
// requests, as the client expects.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TFormField {
    std::string Name, Value, FileName, ContentType;
};

struct TAlbumRequest {
    std::string Path;
    std::vector<TFormField> Fields;

    // The value of the first field of that name, "" when there is none.
    std::string Field(const std::string& name) const;
    std::vector<std::string> Names() const;
};

enum class TServerMode { Answer, Silent, CloseMidAnswer };

class TTestAlbumServer final {
public:
    TTestAlbumServer();
    ~TTestAlbumServer();
    TTestAlbumServer(const TTestAlbumServer&) = delete;
    TTestAlbumServer& operator=(const TTestAlbumServer&) = delete;

    // "127.0.0.1:<port>", for [General] AlbumHost.
    std::string Host() const;
    int Port() const { return ListenPort; }
    std::vector<TAlbumRequest> Requests() const;
    // The body to answer with; set before the requests come. Default "-ok".
    void SetAnswer(std::function<std::string(const TAlbumRequest&)> answer);
    std::atomic<TServerMode> Mode{TServerMode::Answer};
    std::atomic<int> Status{200};

    // A port on 127.0.0.1 where nothing listens.
    static int ClosedPort();

private:
    void AcceptLoop();
    void Serve(int connection);

    int Listener = -1;
    int ListenPort = 0;
    int StopPipe[2] = {-1, -1};
    mutable std::mutex Mutex;
    std::vector<TAlbumRequest> Recorded;
    std::function<std::string(const TAlbumRequest&)> Answer;
    std::vector<std::thread> Connections;
    std::vector<int> Sockets;
    std::thread Acceptor;
};
