#include "sectfit/work_pool.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace sectfit {
namespace {

// How long a thread that has finished its part keeps looking for the next
// loop (or for the end of the current one) before it sleeps: long enough to
// bridge the gap between the loops of consecutive data sets, short enough
// not to hold a core while the program waits for input.
constexpr auto spinTime = std::chrono::microseconds(200);

inline void pauseBriefly() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins for at most spinTime until ready() holds; true when it does.
template <class Ready>
bool spinUntil(Ready ready) noexcept
{
    const auto end = std::chrono::steady_clock::now() + spinTime;
    for (unsigned round = 0;; ++round) {
        if (ready()) {
            return true;
        }
        pauseBriefly();
        if ((round & 63U) == 63U && std::chrono::steady_clock::now() >= end) {
            return false;
        }
    }
}

}  // namespace

std::size_t threadCountFromEnvironment()
{
    if (const char* text = std::getenv("STRAIN_THREADS"); text != nullptr) {
        const char* end = text + std::strlen(text);
        unsigned long long count = 0;
        const auto [stop, error] = std::from_chars(text, end, count);
        if (error == std::errc{} && stop == end && count > 0
            && count <= std::numeric_limits<std::size_t>::max()) {
            return static_cast<std::size_t>(count);
        }
    }
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

WorkPool::WorkPool(std::size_t threadCount)
{
    const std::size_t workers = std::max<std::size_t>(threadCount, 1) - 1;
    threads_.reserve(workers);
    for (std::size_t worker = 1; worker <= workers; ++worker) {
        try {
            threads_.emplace_back([this, worker] { runWorker(worker); });
        } catch (const std::system_error&) {
            break;  // the same work, on fewer threads
        }
    }
}

WorkPool::~WorkPool() { stop(); }

void WorkPool::stop() noexcept
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

std::size_t WorkPool::workerOfThisThread() const noexcept
{
    const auto self = std::this_thread::get_id();
    if (caller_.load() == self) {
        return 0;
    }
    for (std::size_t k = 0; k < threads_.size(); ++k) {
        if (threads_[k].get_id() == self) {
            return k + 1;
        }
    }
    return size();
}

void WorkPool::run(std::size_t count, Task task, const void* context)
{
    if (count == 0) {
        return;
    }
    // Nested: this thread already works for the pool, so it does the whole
    // inner loop itself (the others may all be waiting for it).
    if (const std::size_t worker = workerOfThisThread(); worker < size()) {
        for (std::size_t index = 0; index < count; ++index) {
            task(context, index, worker);
        }
        return;
    }

    const std::lock_guard callerLock(callerMutex_);
    caller_.store(std::this_thread::get_id());
    struct ClearCaller {
        WorkPool& pool;
        ~ClearCaller() { pool.caller_.store(std::thread::id{}); }
    } clearCaller{*this};

    if (threads_.empty()) {
        for (std::size_t index = 0; index < count; ++index) {
            task(context, index, 0);
        }
        return;
    }
    // Each worker overshoots the count by at most one grain.
    if (count > std::numeric_limits<std::size_t>::max() / 2) {
        throw std::length_error("WorkPool::forEach: too many indices");
    }

    {
        const std::lock_guard lock(mutex_);
        task_ = task;
        context_ = context;
        count_ = count;
        // Small pieces balance the load; several indices a piece keep the
        // shared counter from being fought over.
        grain_ = std::max<std::size_t>(1, count / (size() * 16));
        next_.store(0);
        failed_.store(false);
        error_ = nullptr;
        busy_.store(threads_.size());
        generation_.fetch_add(1);
    }
    wake_.notify_all();

    drain(0);

    if (!spinUntil([this] { return busy_.load() == 0; })) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_.load() == 0; });
    }
    std::exception_ptr error;
    {
        const std::lock_guard lock(mutex_);
        error = std::exchange(error_, nullptr);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

void WorkPool::drain(std::size_t worker) noexcept
{
    while (!failed_.load(std::memory_order_relaxed)) {
        const std::size_t begin = next_.fetch_add(grain_, std::memory_order_relaxed);
        if (begin >= count_) {
            return;
        }
        const std::size_t end = std::min(count_, begin + grain_);
        for (std::size_t index = begin; index < end; ++index) {
            try {
                task_(context_, index, worker);
            } catch (...) {
                const std::lock_guard lock(mutex_);
                if (!error_) {
                    error_ = std::current_exception();
                }
                failed_.store(true);
                return;
            }
        }
    }
}

void WorkPool::runWorker(std::size_t worker)
{
    std::size_t seen = 0;
    for (;;) {
        if (!spinUntil([&] { return generation_.load() != seen; })) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_.load() != seen; });
            if (stopping_) {
                return;
            }
        }
        seen = generation_.load();
        drain(worker);
        if (busy_.fetch_sub(1) == 1) {
            const std::lock_guard lock(mutex_);
            done_.notify_one();
        }
    }
}

}  // namespace sectfit
