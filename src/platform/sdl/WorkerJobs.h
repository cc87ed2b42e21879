// The job hand-over shared by the art and label caches: worker threads take queued jobs
// in order, and the drawing thread, when it needs a result before its turn, either takes
// the job back to do it at once or waits for the worker that has begun it. A job has
// `bool started, done`, both guarded by the cache's mutex.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace snip {

/// The next queued job for a worker, marked started; null once `stop` is set.
template <class Job>
std::shared_ptr<Job> NextJob(std::mutex& mutex, std::condition_variable& wake,
                             std::deque<std::shared_ptr<Job>>& queue, const bool& stop) {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return stop || !queue.empty(); });
    if (stop) return nullptr;
    std::shared_ptr<Job> job = queue.front();
    queue.pop_front();
    job->started = true;
    return job;
}

/// True: `job` was still queued and is now this thread's to do. False: a worker had begun
/// it, and it is done now (waited for on `finished`).
template <class Job>
bool ClaimOrAwait(std::mutex& mutex, std::condition_variable& finished,
                  std::deque<std::shared_ptr<Job>>& queue, const std::shared_ptr<Job>& job) {
    std::unique_lock lock(mutex);
    if (!job->started) {
        job->started = true;
        std::erase(queue, job);
        return true;
    }
    finished.wait(lock, [&] { return job->done; });
    return false;
}

}  // namespace snip
