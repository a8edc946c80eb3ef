#include "launcher/UploadThread.h"

#include <exception>

void TWindowQueue::SetWake(std::function<void()> wake)
{
    std::lock_guard<std::mutex> lock(Mutex);
    Wake = std::move(wake);
}

void TWindowQueue::Post(TTask task)
{
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(Mutex);
        Tasks.push_back(std::move(task));
        wake = Wake;
    }
    if (wake) wake();
}

void TWindowQueue::Run()
{
    // A modal box inside a task runs the window's loop again: the outer run
    // goes on with the next task once the box is closed, so the order holds.
    if (Running) return;
    Running = true;
    for (;;) {
        TTask task;
        {
            std::lock_guard<std::mutex> lock(Mutex);
            if (Tasks.empty()) {
                Running = false;
                return;
            }
            task = std::move(Tasks.front());
            Tasks.pop_front();
        }
        try {
            task();
        } catch (...) {
            Running = false;
            throw;
        }
    }
}

void TWindowQueue::Clear()
{
    std::lock_guard<std::mutex> lock(Mutex);
    Tasks.clear();
}

TUploadThread::TUploadThread(TSynchronizer& synchronizer, TWindowQueue& queue, IUploadWindow& window)
    : Sync(synchronizer), Queue(queue), Window(window)
{
}

TUploadThread::~TUploadThread() { Join(true); }

void TUploadThread::Start()
{
    // The synchronizer's events go to the window thread like the rest; they
    // name only the queue and the window, which outlive every thread.
    TWindowQueue& queue = Queue;
    IUploadWindow& window = Window;
    Sync.Events.Status = [&queue, &window](const std::string& key, const std::string& suffix) {
        queue.Post([&window, key, suffix] { window.SetUploadStatus(key, suffix); });
    };
    Sync.Events.Refused = [&queue, &window](const std::string& answer) {
        queue.Post([&window, answer] { window.UploadRefused(answer); });
    };
    Thread = std::thread([this] { Execute(); });
}

void TUploadThread::Join(bool abort)
{
    if (!Thread.joinable()) return;
    if (abort) Sync.Abort = true;
    Thread.join();
}

void TUploadThread::Post(std::function<void(IUploadWindow&)> call)
{
    IUploadWindow& window = Window;
    Queue.Post([call = std::move(call), &window] { call(window); });
}

void TUploadThread::UploadProfile()
{
    Sync.UploadStats();
    Sync.SyncPhotoList();
    Sync.UploadNewPhotos();
}

void TUploadThread::Execute()
{
    Post([](IUploadWindow& window) { window.UploadStarted(); });
    bool success = true;
    try {
        UploadProfile();
    } catch (const EUnknownUser&) {
        Sync.ForgetUser();
    } catch (const std::exception&) {
        success = false;
    }
    Post([success](IUploadWindow& window) { window.UploadFinished(success, false); });
}

TSeqUploadThread::TSeqUploadThread(std::unique_ptr<TSynchronizer> synchronizer, TAlbumProfiles& profiles,
                                   TWindowQueue& queue, IUploadWindow& window)
    : TUploadThread(*synchronizer, queue, window), Owned(std::move(synchronizer)), Profiles(profiles)
{
}

// The thread uses the synchronizer it owns: it ends before that goes.
TSeqUploadThread::~TSeqUploadThread() { Join(true); }

void TSeqUploadThread::Execute()
{
    Post([](IUploadWindow& window) { window.UploadStarted(); });
    bool success = true;
    const int count = Profiles.Access([](const TXMLProfiles& root) { return TAlbumProfiles::ProfileCount(root); });
    for (int profile = 0; profile < count && success; ++profile) {
        const bool registered = Profiles.Access([profile](const TXMLProfiles& root) {
            return profile < TAlbumProfiles::ProfileCount(root) &&
                   !TAlbumProfiles::Username(root.Profiles().Item(profile)).empty();
        });
        if (!registered) continue;
        try {
            Sync.SetProfile(profile);
            UploadProfile();
        } catch (const EUnknownUser&) {
            Sync.ForgetUser();
        } catch (const std::exception&) {
            success = false;
        }
    }
    Post([success](IUploadWindow& window) { window.UploadFinished(success, true); });
}
