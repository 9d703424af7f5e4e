// Output written on a thread of its own while the caller makes what comes
// next: the caller hands over one chunk at a time, in order, and waits only
// when the chunk before it is still being written. At most two chunks are
// held, the one being written and the one being made. Where the system
// starts no thread, each chunk is written as it is handed over.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace strain {

class BackgroundWriter {
public:
    // Writes bytes to the output; false when the write failed (errno says
    // why). Called on the writing thread only.
    using Sink = std::function<bool(std::string_view)>;

    explicit BackgroundWriter(Sink sink);
    ~BackgroundWriter();  // waits for the chunk being written
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Waits until the chunk before is written, then hands over `pieces`,
    // to be written one after another. After a failed write every later
    // chunk is dropped.
    void write(std::vector<std::string> pieces);

    // Whether a write has failed so far (without waiting).
    [[nodiscard]] bool failed() const;

    // Waits until everything handed over is written; whether all of it was,
    // with errno as the failed write left it.
    [[nodiscard]] bool finish();

private:
    void run();

    Sink sink_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> pending_;  // handed over, not yet taken by the thread
    bool hasPending_ = false;
    bool busy_ = false;                 // the thread is writing a chunk
    bool stopping_ = false;
    bool failed_ = false;
    int failure_ = 0;                   // errno of the failed write
    std::thread thread_;                // last: started once the rest is set
};

}  // namespace strain
