#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/FileWriter.h"

namespace Tarvic::Platform {

// One thread that does the writes handed over, so that a frame never waits
// for the disk. Outcomes wait for DeliverFinished on the main thread.
// Destroying it finishes the writes still queued (their outcomes are not
// delivered), then stops the thread.
class BackgroundFileWriter final : public FileWriter {
public:
    BackgroundFileWriter();
    ~BackgroundFileWriter() override;
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    void DeliverFinished() override;
    void Flush() override;

    // Writes replaced by a newer one of the same file before they began.
    std::uint64_t Replaced() const;

protected:
    void Write(const std::filesystem::path& target, Job job, Done done) override;

private:
    struct Pending {
        std::filesystem::path target;
        Job job;
        Done done;
    };
    struct Finished {
        Done done;
        bool ok;
        Failure failure;
    };

    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Pending> queue_;
    std::vector<Finished> finished_;
    std::uint64_t replaced_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace Tarvic::Platform
