/*
 * Runs one piece of work at a time, on a thread or, under Emscripten, from a zero-delay callback.
 * Start first joins the work before it, and the destructor joins too.
 */
#include "platform/Worker.h"

#include <mutex>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <thread>
#endif

namespace Tarvic::Platform {

#ifdef __EMSCRIPTEN__

struct Worker::State {
    std::function<void()> work;
};

namespace {

void RunLater(void* argument) {
    // Owns a share of the state, so a worker gone meanwhile leaves no dangling call.
    const std::unique_ptr<std::shared_ptr<Worker::State>> state(
        static_cast<std::shared_ptr<Worker::State>*>(argument));
    // Emptied before the call, so a Start or Join made by the work itself cannot run it twice.
    std::function<void()> work = std::move((*state)->work);
    (*state)->work = nullptr;
    if (work)
        work();
}

}  // namespace

Worker::Worker() : state_(std::make_shared<State>()) {}

Worker::~Worker() {
    Join();
}

void Worker::Start(std::function<void()> work) {
    Join();
    state_->work = std::move(work);
    emscripten_async_call(&RunLater, new std::shared_ptr<State>(state_), 0);
}

void Worker::Join() {
    std::function<void()> work = std::move(state_->work);
    state_->work = nullptr;
    if (work)
        work();
}

#else

struct Worker::State {
    std::mutex mutex;
    std::thread thread;
};

Worker::Worker() : state_(std::make_shared<State>()) {}

Worker::~Worker() {
    Join();
}

void Worker::Start(std::function<void()> work) {
    // Assigning to a thread that is still joinable would terminate the program.
    Join();
    std::lock_guard lock(state_->mutex);
    state_->thread = std::thread(std::move(work));
}

void Worker::Join() {
    std::thread finished;
    {
        std::lock_guard lock(state_->mutex);
        // Taken out under the lock but joined outside it, so the mutex is not held while the work
        // finishes.
        finished = std::move(state_->thread);
    }
    if (finished.joinable())
        finished.join();
}

#endif

}  // namespace Tarvic::Platform
