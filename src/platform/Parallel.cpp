/*
 * Threads draw indexes from one shared atomic counter, so uneven calls balance out. The helpers
 * are joined before returning because they use the caller's locals by reference.
 */
#include "platform/Parallel.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace platform {

void parallelFor(int count, const std::function<void(int)>& body, int threads)
{
    if (count <= 0)
        return;
    const int wanted = threads > 0 ? threads : QThread::idealThreadCount();
    // The calling thread works too: count 3 with 8 wanted gives 2 helpers.
    const int helpers = std::clamp(std::min(wanted, count) - 1, 0, 63);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++)
            body(i);
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(helpers));
    for (int t = 0; t < helpers; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

} // namespace platform
