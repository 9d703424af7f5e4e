// The pool of worker threads: every index once, worker numbers in range,
// exceptions, nested loops, the one-thread pool, and the thread count taken
// from the environment.
#include "core/work_pool.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace core {
namespace {

// Runs one loop of count indices and checks that each ran exactly once, on a
// worker numbered within the pool.
void expectEveryIndexOnce(WorkPool& pool, std::size_t count)
{
    // Every counter starts at 0. For a count of 0 the vector is empty, so a single call of the
    // body would already index past its end.
    std::vector<std::atomic<int>> calls(count);
    std::atomic<bool> workerInRange{true};
    pool.forEach(count, [&](std::size_t index, std::size_t worker) {
        calls[index].fetch_add(1);
        // Valid worker numbers run from 0 to size() - 1. The result is kept in an atomic flag
        // because the body may run on several threads at once; it is read once the loop has
        // returned.
        if (worker >= pool.size()) {
            workerInRange.store(false);
        }
    });
    EXPECT_TRUE(workerInRange.load());
    for (std::size_t index = 0; index < count; ++index) {
        // Stops at the first wrong index, so a broken loop of 5000 does not print thousands of
        // failures. It leaves only this helper; the calling test goes on.
        ASSERT_EQ(calls[index].load(), 1) << "index " << index << " of " << count;
    }
}

TEST(WorkPool, CallsEveryIndexExactlyOnceOnAWorkerOfThePool)
{
    for (const std::size_t threads : {1U, 2U, 3U, 8U}) {
        WorkPool pool(threads);
        ASSERT_EQ(pool.size(), threads);
        // Covers the empty loop, loops with fewer indices than workers (2 and 7 on 8 threads), and
        // uneven splits: 129 leaves a remainder of 1 on 2 and 8 threads, 5000 a remainder of 2 on
        // 3 threads.
        for (const std::size_t count : {0U, 1U, 2U, 7U, 129U, 5000U}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << count << " indices");
            expectEveryIndexOnce(pool, count);
        }
    }
}

TEST(WorkPool, RunsManyShortLoopsInARow)
{
    // Consecutive loops reuse the sleeping or spinning workers; a lost
    // wake-up or a worker left in the previous loop would hang or miscount.
    WorkPool pool(4);
    std::atomic<std::size_t> total{0};
    for (int loop = 0; loop < 2000; ++loop) {
        // The counts cycle through 0 to 8, so empty loops come between others that are smaller and
        // larger than the pool of 4.
        pool.forEach(static_cast<std::size_t>(loop % 9), [&](std::size_t, std::size_t) { total.fetch_add(1); });
    }
    // 222 full cycles of 0 + 1 + ... + 8 = 36 give 7992, and the last two loops add 0 and 1, so
    // 7993 calls are expected.
    std::size_t expected = 0;
    for (int loop = 0; loop < 2000; ++loop) {
        expected += static_cast<std::size_t>(loop % 9);
    }
    EXPECT_EQ(total.load(), expected);
}

TEST(WorkPool, PerWorkerStateNeedsNoLocking)
{
    // Each worker adds into its own slot; the slots merged afterwards give
    // the same sum on any split of the indices.
    WorkPool pool(6);
    // The slots are plain integers, so the sum holds only if no two threads run calls under the
    // same worker number at the same time.
    std::vector<std::size_t> sums(pool.size(), 0);
    pool.forEach(10000, [&](std::size_t index, std::size_t worker) { sums[worker] += index; });
    std::size_t sum = 0;
    for (const std::size_t part : sums) {
        sum += part;
    }
    EXPECT_EQ(sum, std::size_t{10000} * 9999 / 2);
}

TEST(WorkPool, RethrowsTheExceptionOfAFailedCallAndStaysUsable)
{
    for (const std::size_t threads : {1U, 4U}) {
        WorkPool pool(threads);
        // An exception that escaped a worker's thread function would end the process through
        // std::terminate, so the pool has to carry it over to the caller with its type kept.
        EXPECT_THROW(pool.forEach(1000,
                                  [](std::size_t index, std::size_t) {
                                      if (index == 377) {
                                          throw std::runtime_error("index 377");
                                      }
                                  }),
                     std::runtime_error);
        // Every call throwing: one exception comes back, not a crash.
        EXPECT_THROW(pool.forEach(100, [](std::size_t, std::size_t) { throw std::logic_error("each"); }),
                     std::logic_error);
        // A full loop after two failed ones shows that neither a kept exception nor indices left
        // over from them reach the next loop.
        expectEveryIndexOnce(pool, 300);
    }
}

TEST(WorkPool, ANestedLoopRunsInlineOnTheCallingWorker)
{
    for (const std::size_t threads : {1U, 3U}) {
        WorkPool pool(threads);
        constexpr std::size_t outer = 40;
        constexpr std::size_t inner = 25;
        // One counter for each pair (i, j), at i * inner + j: the pair (2, 3) counts in slot 53.
        std::vector<std::atomic<int>> calls(outer * inner);
        std::atomic<bool> sameWorker{true};
        pool.forEach(outer, [&](std::size_t i, std::size_t worker) {
            const auto thread = std::this_thread::get_id();
            // All workers can be inside outer calls at once, so an inner loop that waited for a
            // free worker could wait for ever. Keeping the worker number also keeps per-worker
            // slots unshared inside nested loops.
            pool.forEach(inner, [&](std::size_t j, std::size_t innerWorker) {
                if (innerWorker != worker || std::this_thread::get_id() != thread) {
                    sameWorker.store(false);
                }
                calls[i * inner + j].fetch_add(1);
            });
        });
        EXPECT_TRUE(sameWorker.load());
        for (const auto& count : calls) {
            ASSERT_EQ(count.load(), 1);
        }
    }
}

TEST(WorkPool, CallersOnOtherThreadsTakeTurns)
{
    WorkPool pool(3);
    std::atomic<std::size_t> total{0};
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 4; ++caller) {
        callers.emplace_back([&] {
            for (int loop = 0; loop < 50; ++loop) {
                pool.forEach(100, [&](std::size_t, std::size_t) { total.fetch_add(1); });
            }
        });
    }
    // The joins come before the total is read and before the pool is destroyed, since the callers
    // use both by reference.
    for (auto& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(total.load(), 4U * 50U * 100U);
}

TEST(WorkPool, OneThreadRunsEverythingOnTheCaller)
{
    // A request for 0 threads gives the same pool as a request for 1.
    for (const std::size_t threads : {0U, 1U}) {
        WorkPool pool(threads);
        EXPECT_EQ(pool.size(), 1U);
        const auto caller = std::this_thread::get_id();
        std::vector<std::size_t> order;
        // A plain bool and an unguarded push_back are enough here only because all calls are
        // expected on the calling thread.
        bool onCaller = true;
        pool.forEach(50, [&](std::size_t index, std::size_t worker) {
            onCaller = onCaller && worker == 0 && std::this_thread::get_id() == caller;
            order.push_back(index);
        });
        EXPECT_TRUE(onCaller);
        ASSERT_EQ(order.size(), 50U);
        for (std::size_t index = 0; index < order.size(); ++index) {
            // With one thread the indices also come in ascending order.
            EXPECT_EQ(order[index], index);
        }
    }
}

// Fault guarded: 0, -1, abc, an empty value and 4x were replaced without a
// word, 1000000000 started threads until the system refused, and 2^64-1
// failed with vector::reserve (sectfit exited 1 with no message).
TEST(WorkPool, ThreadCountIsAWholeNumberUpToTheCapAnythingElseIsWarnedOf)
{
    // The fallback differs from every accepted number in the table, so a result of 7 can only mean
    // that the value was not used.
    constexpr std::size_t cores = 7;
    struct Case {
        const char* value;  // nullptr: not set
        std::size_t expected;
        bool warned;
    };
    // Unset is silent, while an empty value is warned of. Leading zeros do not count against the
    // cap, so a long run of digits may still mean 1. Forms that strtoul would take, such as "+4"
    // and " 4", are refused: only digits are accepted.
    const Case cases[] = {
        {nullptr, cores, false},
        {"1", 1, false},
        {"3", 3, false},
        {"256", 256, false},
        {"0042", 42, false},
        {"000000000000000000000000001", 1, false},
        {"257", cores, true},
        {"1000", cores, true},
        {"1000000000", cores, true},
        {"18446744073709551615", cores, true},
        {"99999999999999999999999", cores, true},
        {"0", cores, true},
        {"000", cores, true},
        {"-1", cores, true},
        {"+4", cores, true},
        {"", cores, true},
        {"abc", cores, true},
        {"4x", cores, true},
        {" 4", cores, true},
        {"4 ", cores, true},
        {"2.5", cores, true},
        {"1e9", cores, true},
        {"0x10", cores, true},
    };
    for (const Case& c : cases) {
        const ThreadSetting setting = threadSetting(c.value, cores);
        // A std::string must not be built from a null pointer, so the unset case gets its own
        // label.
        const std::string shown = c.value != nullptr ? c.value : "(unset)";
        EXPECT_EQ(setting.count, c.expected) << shown;
        EXPECT_EQ(!setting.warning.empty(), c.warned) << shown;
    }
    EXPECT_EQ(threadSetting("abc", 7).warning,
              "STRAIN_THREADS=\"abc\" ignored: not a whole number from 1 to 256; using 7 threads, one per core "
              "this process may run on");
    // A fallback of 1 checks the singular "1 thread".
    EXPECT_EQ(threadSetting("0", 1).warning,
              "STRAIN_THREADS=\"0\" ignored: not a whole number from 1 to 256; using 1 thread, one per core this "
              "process may run on");
}

// The value is shown on one line whatever it holds: what a terminal would
// act on is escaped, and a long value is cut.
TEST(WorkPool, AWarnedValueIsShownEscapedAndCut)
{
    // Control bytes and 0xff appear as \x with two hex digits, the quote and the backslash get a
    // backslash in front, and printable characters such as [31m stay as they are.
    EXPECT_EQ(threadSetting("4\n\x1b[31m\"\\\xff", 2).warning,
              "STRAIN_THREADS=\"4\\x0a\\x1b[31m\\\"\\\\\\xff\" ignored: not a whole number from 1 to 256; using 2 "
              "threads, one per core this process may run on");
    const std::string longValue(1000, '9');
    const std::string warning = threadSetting(longValue.c_str(), 2).warning;
    // The first 68 characters are the 16 up to the opening quote, 40 digits kept of the 1000, and
    // 12 for the dots, the closing quote and " ignored".
    EXPECT_EQ(warning.substr(0, 68), "STRAIN_THREADS=\"" + std::string(40, '9') + "...\" ignored");
    EXPECT_EQ(warning.find('\n'), std::string::npos);
}

TEST(WorkPool, ThreadCountFromTheEnvironment)
{
    const std::size_t hardware = availableCores();
    const std::pair<std::optional<const char*>, std::size_t> cases[] = {
        {std::nullopt, hardware}, {"3", 3}, {"1000000000", hardware}, {"18446744073709551615", hardware}};
    for (const auto& [value, expected] : cases) {
        if (value) {
            // The last argument makes setenv overwrite; with 0 the "3" of the second case would
            // still be in place for the third.
            ASSERT_EQ(setenv("STRAIN_THREADS", *value, 1), 0);
        } else {
            ASSERT_EQ(unsetenv("STRAIN_THREADS"), 0);
        }
        EXPECT_EQ(threadCountFromEnvironment(), expected) << (value ? *value : "(unset)");
    }
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // run later.
    unsetenv("STRAIN_THREADS");
}

TEST(WorkPool, WithoutTheEnvironmentOneThreadForEachCoreTheProcessMayUse)
{
    ASSERT_EQ(unsetenv("STRAIN_THREADS"), 0);
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    int first = 0;
    // Core 0 may be outside the allowed set, so the lowest permitted core is searched for: a mask
    // of cores 2 and 3 gives 2.
    while (!CPU_ISSET(first, &original)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // The count is taken while pinned but checked after the mask is restored, so the restriction
    // does not outlast this one call.
    const std::size_t onOneCore = threadCountFromEnvironment();
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(onOneCore, 1U);
    // With several cores allowed, this also shows that the count follows the current mask and is
    // not kept from the pinned call.
    EXPECT_EQ(threadCountFromEnvironment(), static_cast<std::size_t>(CPU_COUNT(&original)));
}

}  // namespace
}  // namespace core
