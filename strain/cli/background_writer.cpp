#include "strain/cli/background_writer.hpp"

#include <cerrno>
#include <system_error>
#include <utility>

namespace strain {

namespace {

// Writes `pieces` one after another; 0 when all were written, else the
// errno of the write that failed.
int writeAll(const BackgroundWriter::Sink& sink, const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) {
        if (!sink(piece)) return errno != 0 ? errno : EIO;
    }
    return 0;
}

}  // namespace

BackgroundWriter::BackgroundWriter(Sink sink) : sink_(std::move(sink)) {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // The system starts no more threads (a limit on threads or on the
        // address space): each chunk is then written as it is handed over.
    }
}

BackgroundWriter::~BackgroundWriter() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundWriter::write(std::vector<std::string> pieces) {
    if (!thread_.joinable()) {
        const std::lock_guard lock(mutex_);
        if (failed_) return;
        failure_ = writeAll(sink_, pieces);
        failed_ = failure_ != 0;
        return;
    }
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
        const int failure = writeAll(sink_, pieces);
        pieces = {};  // freed before the next chunk is taken
        lock.lock();
        busy_ = false;
        if (failure != 0) {
            failed_ = true;
            failure_ = failure;
        }
        changed_.notify_all();
    }
}

}  // namespace strain
