// Threads that encode frames while the next ones are made. Each output
// keeps its own frames in order (OrderedJobs); the pool only runs them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kalto {

class WorkerPool {
public:
    // `threads` at most 1: no threads, and every job runs when it is added.
    explicit WorkerPool(int threads);
    // Drops the jobs that have not started, and waits for the others.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int Threads() const { return static_cast<int>(threads_.size()); }
    void Run(std::function<void()> job);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

// The most threads a pool is given: each holds two frames of each output
// in flight, and its encoder's memory.
constexpr int MostThreads = 256;

// The cores this process may run on, up to MostThreads.
int AvailableCores();

// Jobs of one output, taken back in the order they were added. At most
// Window() are held at once, so that memory does not grow with the number
// of frames: an output takes the oldest back before it adds one more.
template <typename Result>
class OrderedJobs {
public:
    explicit OrderedJobs(WorkerPool& pool)
        : pool_(pool), window_(pool.Threads() < 1 ? 1 : 2 * static_cast<size_t>(pool.Threads())) {}

    size_t Window() const { return window_; }
    bool Empty() const { return jobs_.empty(); }
    size_t Size() const { return jobs_.size(); }

    // `job` owns everything it reads: it may run after its output is gone.
    void Add(std::function<Result()> job) {
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        jobs_.push_back(task->get_future());
        pool_.Run([task] { (*task)(); });
    }
    // Waits for the oldest job and gives its result.
    Result TakeOldest() {
        Result result = jobs_.front().get();
        jobs_.pop_front();
        return result;
    }
    // Waits for every job held, dropping their results: for an output
    // whose jobs use what it owns, before it goes.
    void WaitForAll() {
        for (std::future<Result>& job : jobs_) job.wait();
        jobs_.clear();
    }

private:
    WorkerPool& pool_;
    size_t window_;
    std::deque<std::future<Result>> jobs_;
};

}  // namespace kalto
