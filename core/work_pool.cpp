#include "core/work_pool.hpp"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

namespace core {
namespace {

// How long a thread that has finished its part keeps looking for the next
// loop (or for the end of the current one) before it sleeps: long enough to
// bridge the gap between the loops of consecutive data sets (the fit and
// the report of one take a few tenths of a millisecond; waking sleeping
// threads for every data set cost a 20 x 20 file more than its trials),
// short enough not to hold a core for long once the work has ended.
constexpr auto spinTime = std::chrono::microseconds(1000);

// The index part of the ticket of a loop that is being set up.
constexpr std::uint64_t closed = 0xFFFFFFFFU;

inline void pauseBriefly() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Waits for at most spinTime until ready() holds, without sleeping; true
// when it does. After the first few rounds the thread gives up its core
// between tests, so that on a machine busy with other work a worker still
// running its part (or another program) is not kept waiting by this one.
template <class Ready>
bool spinUntil(Ready ready) noexcept
{
    const auto end = std::chrono::steady_clock::now() + spinTime;
    for (unsigned round = 0;; ++round) {
        if (ready()) {
            return true;
        }
        if (round < 256) {
            pauseBriefly();
        } else {
            std::this_thread::yield();
        }
        if ((round & 15U) == 15U && std::chrono::steady_clock::now() >= end) {
            return false;
        }
    }
}

}  // namespace

ThreadSetting threadSetting(const char* value, std::size_t cores)
{
    if (value == nullptr) {
        return {cores, {}};
    }
    const std::string_view text = value;
    const bool digitsOnly
        = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digitsOnly) {
        // Leading zeros aside, more than three digits are past the cap.
        const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
        std::size_t count = 0;
        if (digits.size() <= 3) {
            std::from_chars(digits.data(), digits.data() + digits.size(), count);
        }
        if (count >= 1 && count <= maxThreadCount) {
            return {count, {}};
        }
    }
    // The value as given, with what a terminal would act on escaped, and cut
    // where it runs long.
    constexpr std::size_t shownLength = 40;
    std::string shown;
    for (std::size_t k = 0; k < text.size() && k < shownLength; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == '\\' || c == '"') {
            shown += '\\';
            shown += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            constexpr char hex[] = "0123456789abcdef";
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 0xF];
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (text.size() > shownLength) {
        shown += "...";
    }
    std::string warning = "STRAIN_THREADS=\"" + shown + "\" ignored: not a whole number from 1 to "
        + std::to_string(maxThreadCount) + "; using " + std::to_string(cores)
        + (cores == 1 ? " thread" : " threads") + ", one per core this process may run on";
    return {cores, std::move(warning)};
}

std::size_t threadCountFromEnvironment()
{
    const ThreadSetting setting = threadSetting(std::getenv("STRAIN_THREADS"), availableCores());
    if (!setting.warning.empty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, setting.warning.c_str());
        std::fflush(stderr);
    }
    return setting.count;
}

std::size_t availableCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return std::max(1, CPU_COUNT(&allowed));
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
    // The ticket holds an index in 32 bits, below the mark of a loop that
    // is being set up.
    if (count > std::numeric_limits<std::uint32_t>::max() / 2) {
        throw std::length_error("WorkPool::forEach: too many indices");
    }

    // The new loop's number first, with no index to hand out: a worker still
    // busy with the last loop can then claim nothing while the fields below
    // change.
    const auto loop = static_cast<std::uint32_t>((ticket_.load() >> 32) + 1);
    ticket_.store(static_cast<std::uint64_t>(loop) << 32 | closed);
    task_.store(task);
    context_.store(context);
    count_.store(count);
    // Small pieces balance the load; several indices a piece keep the
    // shared ticket from being fought over.
    grain_.store(std::max<std::size_t>(1, count / (size() * 16)));
    done_.store(0);
    failed_.store(false);
    {
        const std::lock_guard lock(mutex_);
        error_ = nullptr;
        ticket_.store(static_cast<std::uint64_t>(loop) << 32);
    }
    wake_.notify_all();

    drain(loop, 0);

    const auto finished = [this, count] { return done_.load() == count; };
    if (!spinUntil(finished)) {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, finished);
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

void WorkPool::drain(std::uint32_t loop, std::size_t worker) noexcept
{
    std::uint64_t ticket = ticket_.load();
    for (;;) {
        if (static_cast<std::uint32_t>(ticket >> 32) != loop) {
            return;  // a later loop has begun
        }
        // Read before the claim (a failed claim reads them again). A count
        // already set for the next loop comes after that loop's number in
        // the ticket, so the claim then fails.
        const std::size_t count = count_.load();
        const std::size_t grain = grain_.load();
        const std::size_t begin = ticket & closed;
        if (begin == closed) {
            pauseBriefly();  // the loop is being set up
            ticket = ticket_.load();
            continue;
        }
        if (begin >= count) {
            return;
        }
        const std::size_t end = std::min(count, begin + grain);
        if (!ticket_.compare_exchange_weak(ticket, (static_cast<std::uint64_t>(loop) << 32) | end)) {
            continue;
        }
        // [begin, end) is this worker's: the loop cannot end before it is
        // done, so its task and context are still those read now.
        const Task task = task_.load();
        const void* context = context_.load();
        for (std::size_t index = begin; index < end && !failed_.load(std::memory_order_relaxed); ++index) {
            try {
                task(context, index, worker);
            } catch (...) {
                const std::lock_guard lock(mutex_);
                if (!error_) {
                    error_ = std::current_exception();
                }
                failed_.store(true);
            }
        }
        if (done_.fetch_add(end - begin) + (end - begin) == count) {
            const std::lock_guard lock(mutex_);
            finished_.notify_one();
        }
        ticket = ticket_.load();
    }
}

void WorkPool::runWorker(std::size_t worker)
{
    std::uint32_t seen = 0;
    const auto newLoopOrStop = [&] {
        return stopping_.load() || static_cast<std::uint32_t>(ticket_.load() >> 32) != seen;
    };
    for (;;) {
        if (!spinUntil(newLoopOrStop)) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, newLoopOrStop);
        }
        if (stopping_.load()) {
            return;
        }
        seen = static_cast<std::uint32_t>(ticket_.load() >> 32);
        drain(seen, worker);
    }
}

}  // namespace core
