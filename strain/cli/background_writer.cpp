#include "strain/cli/background_writer.hpp"

#include <cerrno>
#include <utility>

namespace strain {

BackgroundWriter::BackgroundWriter(Sink sink) : sink_(std::move(sink)), thread_([this] { run(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundWriter::write(std::vector<std::string> pieces) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !hasPending_ && !busy_; });
    if (failed_) return;
    pending_ = std::move(pieces);
    hasPending_ = true;
    lock.unlock();
    changed_.notify_all();
}

bool BackgroundWriter::failed() const {
    const std::lock_guard lock(mutex_);
    return failed_;
}

bool BackgroundWriter::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !hasPending_ && !busy_; });
    errno = failure_;
    return !failed_;
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return hasPending_ || stopping_; });
        if (!hasPending_) return;
        std::vector<std::string> pieces = std::move(pending_);
        pending_.clear();
        hasPending_ = false;
        busy_ = true;
        lock.unlock();
        bool ok = true;
        int failure = 0;
        for (const std::string& piece : pieces) {
            if (!sink_(piece)) {
                ok = false;
                failure = errno;
                break;
            }
        }
        pieces = {};  // freed before the next chunk is taken
        lock.lock();
        busy_ = false;
        if (!ok) {
            failed_ = true;
            failure_ = failure;
        }
        changed_.notify_all();
    }
}

}  // namespace strain
