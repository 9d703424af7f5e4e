// A persistent pool of worker threads that shares the indices of a loop among
// them. The threads are started once and wait between loops, so a loop of a
// few hundred microseconds of work does not pay for starting and joining
// threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace core {

// The most threads STRAIN_THREADS may ask for.
inline constexpr std::size_t maxThreadCount = 256;

// The number of threads a value of STRAIN_THREADS asks for, and what is
// said about it.
struct ThreadSetting {
    std::size_t count = 1;
    // Empty when the value was taken (or there was none); else the one-line
    // warning, without a program name or line end.
    std::string warning;
};

// The setting for `value` (nullptr: STRAIN_THREADS is not set) on a process
// that may run on `cores` cores: a whole number from 1 to maxThreadCount,
// in decimal digits and nothing else, is taken; anything else (0, a sign,
// blanks, an exponent, an empty value, a number past the cap) gets the
// warning and `cores`, as does no value, without the warning.
ThreadSetting threadSetting(const char* value, std::size_t cores);

// STRAIN_THREADS from the environment, by threadSetting, with the number of
// cores this process may run on (its CPU affinity, as `nproc` counts them,
// which a container or `taskset` may make fewer than the machine has) as
// the default. A warning goes to standard error as one line,
// "<program>: <warning>", the same in every program.
std::size_t threadCountFromEnvironment();

// The number of cores the calling thread may run on, at least 1.
std::size_t availableCores();

class WorkPool {
public:
    // threadCount >= 1 (0 is taken as 1) counts the calling thread: a pool of
    // 1 starts no thread and runs all work on the caller. When the system
    // refuses to start a thread, the pool keeps those it has.
    explicit WorkPool(std::size_t threadCount);
    ~WorkPool();  // joins the workers
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Workers, the calling thread included.
    std::size_t size() const noexcept { return threads_.size() + 1; }

    // Calls work(index, worker) once for every index in [0, count), shared
    // among the workers; worker in [0, size()) names the thread (0 is the
    // caller), so callers keep per-worker state and merge it afterwards.
    // Returns when all calls are done. When a call throws, indices not yet
    // started are skipped and the first exception thrown is rethrown.
    // A call made from inside a worker of this pool runs all its indices
    // inline on that worker, with that worker's number. Calls from different
    // outside threads take turns.
    template <class Work>
    void forEach(std::size_t count, Work&& work)
    {
        using Callable = std::remove_reference_t<Work>;
        const Task task = [](const void* context, std::size_t index, std::size_t worker) {
            (*static_cast<Callable*>(const_cast<void*>(context)))(index, worker);
        };
        run(count, task, std::addressof(work));
    }

private:
    using Task = void (*)(const void* context, std::size_t index, std::size_t worker);

    void run(std::size_t count, Task task, const void* context);
    void runWorker(std::size_t worker);
    // Claims and runs pieces of loop `loop` until none is left.
    void drain(std::uint32_t loop, std::size_t worker) noexcept;
    // The worker number of the calling thread when it is working for this
    // pool (inside a forEach), else size().
    std::size_t workerOfThisThread() const noexcept;
    void stop() noexcept;

    std::vector<std::thread> threads_;

    // The current loop. ticket_ holds the loop's number (high 32 bits) and
    // the next index to hand out (low 32 bits): a worker claims a piece by
    // advancing it, so one that wakes late, after its loop has ended, claims
    // nothing and the caller never waits for it. The other fields are
    // written before the loop's number is published.
    std::atomic<std::uint64_t> ticket_{0};
    std::atomic<Task> task_{nullptr};
    std::atomic<const void*> context_{nullptr};
    std::atomic<std::size_t> count_{0};
    std::atomic<std::size_t> grain_{1};
    std::atomic<std::size_t> done_{0};  // indices run (or skipped) of the current loop
    std::atomic<bool> failed_{false};
    std::exception_ptr error_;  // guarded by mutex_

    std::mutex callerMutex_;  // one outside caller at a time
    std::atomic<std::thread::id> caller_{};
    std::mutex mutex_;
    std::condition_variable wake_;       // a new loop, or the end
    std::condition_variable finished_;   // the current loop is done
    std::atomic<bool> stopping_{false};  // set under mutex_
};

}  // namespace core
