#include "WorkerPool.h"

#include <pthread.h>
#include <sched.h>

#include <csignal>
#include <system_error>

namespace kalto {

WorkerPool::WorkerPool(int threads) {
    // The threads start with every signal blocked, so that an ending
    // signal goes to the main thread and interrupts what it waits for (a
    // write to a full pipe).
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    // Fewer threads than asked for, where the system has no more to give,
    // change only the speed.
    try {
        for (int i = 0; i < threads && threads > 1; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Run(std::function<void()> job) {
    if (threads_.empty()) {
        job();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
            if (ending_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

int AvailableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    const int count = CPU_COUNT(&cores);
    return count < 1 ? 1 : count > MostThreads ? MostThreads : count;
}

}  // namespace kalto
