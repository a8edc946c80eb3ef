// The album uploads on threads of their own, and the queue that carries what
// they tell the window to the window's thread.
//
// TWindowQueue: tasks posted from any thread run on the window thread in the
// order they were posted, when the window runs the queue; the wake function
// (a Glib::Dispatcher in the window) is called after every post.
//
// TUploadThread uploads the profile of a synchronizer that the window lends
// it (the manual upload); TSeqUploadThread owns its synchronizer and uploads
// every profile with an album account (the automatic upload). Both are owned
// by the window and joined, never detached: destroying one asks its request
// to end and waits for the thread. The window must not touch the
// synchronizer of a running thread; UploadFinished is the thread's last post.
#pragma once

#include "launcher/Synchronizer.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TWindowQueue final {
public:
    using TTask = std::function<void()>;

    void SetWake(std::function<void()> wake);
    void Post(TTask task);
    // Runs the tasks posted so far, and those they post, in order.
    void Run();
    // Drops what was posted and not run yet.
    void Clear();

private:
    std::mutex Mutex;
    std::deque<TTask> Tasks;
    std::function<void()> Wake;
    bool Running = false;  // the window thread's alone
};

// What an upload asks of the window, run on the window's thread.
class IUploadWindow {
public:
    virtual ~IUploadWindow() = default;
    virtual void UploadStarted() = 0;
    virtual void SetUploadStatus(const std::string& key, const std::string& suffix) = 0;
    virtual void UploadRefused(const std::string& answer) = 0;
    virtual void UploadFinished(bool success, bool all) = 0;
};

class TUploadThread {
public:
    TUploadThread(TSynchronizer& synchronizer, TWindowQueue& queue, IUploadWindow& window);
    virtual ~TUploadThread();
    TUploadThread(const TUploadThread&) = delete;
    TUploadThread& operator=(const TUploadThread&) = delete;

    void Start();
    // Waits for the thread; asks its request to end first when abort is set.
    void Join(bool abort = false);

protected:
    virtual void Execute();
    // Statistics, photo list and new photos of the synchronizer's profile.
    void UploadProfile();
    void Post(std::function<void(IUploadWindow&)> call);

    TSynchronizer& Sync;

private:
    TWindowQueue& Queue;
    IUploadWindow& Window;
    std::thread Thread;
};

class TSeqUploadThread final : public TUploadThread {
public:
    TSeqUploadThread(std::unique_ptr<TSynchronizer> synchronizer, TAlbumProfiles& profiles, TWindowQueue& queue,
                     IUploadWindow& window);
    ~TSeqUploadThread() override;

protected:
    void Execute() override;

private:
    std::unique_ptr<TSynchronizer> Owned;
    TAlbumProfiles& Profiles;
};
