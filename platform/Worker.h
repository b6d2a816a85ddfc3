#pragma once

#include <functional>
#include <memory>

namespace Tarvic::Platform {

// One piece of work off the caller's path. Where there are threads it runs on
// its own; in the browser's single thread (a page without cross-origin
// isolation cannot start one) it runs at the next turn of the page's event
// loop, after the current frame, as the browser's own asynchronous calls do.
// Join waits for the work, or in the browser runs it now if it has not run.
class Worker {
public:
    Worker();
    // Joins.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Joins the work before, then starts this one.
    void Start(std::function<void()> work);
    void Join();

    // What a start leaves to run (opaque).
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace Tarvic::Platform
