#include "platform/BackgroundFileWriter.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Tarvic::Platform {

BackgroundFileWriter::BackgroundFileWriter() : thread_([this] { Run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundFileWriter::Write(const std::filesystem::path& target, Job job, Done done) {
    {
        std::lock_guard lock(mutex_);
        // The writer takes a write off the queue before it begins it, so a
        // queued one of the same file has not begun: the newer replaces it in
        // its place, ahead of what was handed over after it.
        const auto queued = std::find_if(queue_.begin(), queue_.end(), [&target](const Pending& p) {
            return p.target == target;
        });
        if (queued != queue_.end()) {
            queued->job = std::move(job);
            queued->done = std::move(done);
            ++replaced_;
            return;
        }
        queue_.push_back(Pending{target, std::move(job), std::move(done)});
    }
    wake_.notify_one();
}

void BackgroundFileWriter::DeliverFinished() {
    std::vector<Finished> finished;
    {
        std::lock_guard lock(mutex_);
        finished.swap(finished_);
    }
    for (const Finished& write : finished) {
        if (write.done)
            write.done(write.ok, write.failure);
    }
}

void BackgroundFileWriter::Flush() {
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }
    DeliverFinished();
}

std::uint64_t BackgroundFileWriter::Replaced() const {
    std::lock_guard lock(mutex_);
    return replaced_;
}

void BackgroundFileWriter::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            // Stopping, and everything handed over is written.
            return;
        }
        Pending write = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();

        Failure failure;
        bool ok = false;
        try {
            ok = write.job(failure);
        } catch (const std::exception& fault) {
            // Nothing may escape the thread; the write simply failed.
            failure = Failure{Failure::Cause::other, fault.what()};
        }

        lock.lock();
        busy_ = false;
        finished_.push_back(Finished{std::move(write.done), ok, std::move(failure)});
        if (queue_.empty())
            idle_.notify_all();
    }
}

}  // namespace Tarvic::Platform
