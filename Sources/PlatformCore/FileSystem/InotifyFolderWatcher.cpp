/*
 * Turns inotify events on one folder into callbacks on a serial queue. watch() opens an inotify
 * descriptor and an eventfd; the InotifyWatch it returns owns both, along with a thread that
 * sleeps in poll() on them. Events go from read() through the name filter to at most one queued
 * block per batch. The destructor wakes the thread through the eventfd, and a flag shared with the
 * queued blocks silences those still waiting.
 */
#include "PlatformCore/FileSystem/InotifyFolderWatcher.h"

#include <QFile>

#include <atomic>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace morvelle::platform {

namespace {

std::atomic<FolderWatcher*> g_shared{nullptr};

class InotifyWatch final : public FolderWatch {
public:
    InotifyWatch(int inotifyFd, int stopFd, SerialQueue& queue, std::function<void()> onEvent,
                 FolderWatcher::NameFilter filter)
        : m_fd(inotifyFd),
          m_stopFd(stopFd),
          m_filter(std::move(filter)),
          m_alive(std::make_shared<std::atomic<bool>>(true)) {
        // Started in the body, once the members run() reads are set. The thread holds a reference
        // to queue, so the queue must outlive the watch.
        m_thread =
            std::thread([this, &queue, onEvent = std::move(onEvent), alive = m_alive] { run(queue, onEvent, alive); });
    }

    ~InotifyWatch() override {
        // Cleared first, so blocks already queued do nothing when they run. The descriptors are
        // closed after the join because the thread may be polling them until then.
        m_alive->store(false);
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_stopFd, &one, sizeof one);
        m_thread.join();
        ::close(m_fd);
        ::close(m_stopFd);
    }

private:
    void run(SerialQueue& queue, const std::function<void()>& onEvent,
             const std::shared_ptr<std::atomic<bool>>& alive) {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
            const int r = ::poll(fds, 2, -1);
            if (r < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Checked before the events, so a busy folder cannot hold up the destructor's join.
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) {
                if (fds[0].revents) return;
                continue;
            }
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) continue;
            bool gone = false;
            bool relevant = false;
            for (ssize_t off = 0; off < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buffer + off);
                // A moved folder does not count as gone: inotify follows the inode, not the path,
                // so the watch goes on.
                if (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) gone = true;
                // Events of the folder itself (no name) and a lost-events overflow always count.
                if (ev->len == 0 || (ev->mask & IN_Q_OVERFLOW) || !m_filter || m_filter(QFile::decodeName(ev->name)))
                    relevant = true;
                // Records vary in length: a 16-byte header with a 16-byte name field moves off by
                // 32.
                off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            }
            // One post per batch: the provider debounces bursts anyway.
            if (relevant)
                queue.async([onEvent, alive] {
                    if (alive->load()) onEvent();
                });
            // The watched folder itself is gone: inotify says nothing more about it.
            if (gone) return;
        }
    }

    int m_fd;
    int m_stopFd;
    FolderWatcher::NameFilter m_filter;
    std::shared_ptr<std::atomic<bool>> m_alive;
    std::thread m_thread;
};

}  // namespace

FolderWatcher& FolderWatcher::shared() {
    // The pointer is not owned: a watcher given to setShared() must outlive its use here, and null
    // brings back the inotify one.
    if (FolderWatcher* w = g_shared.load()) return *w;
    static InotifyFolderWatcher inotify;
    return inotify;
}

void FolderWatcher::setShared(FolderWatcher* watcher) {
    g_shared.store(watcher);
}

std::unique_ptr<FolderWatch> InotifyFolderWatcher::watch(const QString& path, SerialQueue& queue,
                                                         std::function<void()> onEvent, NameFilter filter) {
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return nullptr;
    // IN_ONLYDIR makes adding the watch fail for a path that is not a folder.
    const uint32_t mask =
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (::inotify_add_watch(fd, QFile::encodeName(path).constData(), mask) < 0) {
        ::close(fd);
        return nullptr;
    }
    const int stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (stopFd < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<InotifyWatch>(fd, stopFd, queue, std::move(onEvent), std::move(filter));
}

}  // namespace morvelle::platform
