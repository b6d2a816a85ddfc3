#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Scene.h"

namespace Tarvic::Engine::Testing {

// Writes "<label>:<hook>" for each lifecycle call into a shared journal and
// runs an optional action inside the hook, so that a test can create or
// destroy objects from within a frame.
class Recorder : public Component {
public:
    using Action = std::function<void(Recorder&)>;

    Recorder(std::vector<std::string>& journal, std::string label)
        : journal_(&journal), label_(std::move(label)) {}

    Action onCreate;
    Action onFirstFrame;
    Action onFrame;
    Action onDestroy;
    Action onQuit;
    int frames = 0;

protected:
    void OnCreate() override { Record("create", onCreate); }
    void OnFirstFrame() override { Record("first", onFirstFrame); }
    void OnFrame() override {
        ++frames;
        Record("frame", onFrame);
    }
    void OnDestroy() override { Record("destroy", onDestroy); }
    void OnQuit() override { Record("quit", onQuit); }

private:
    void Record(const char* hook, const Action& action) {
        journal_->push_back(label_ + ":" + hook);
        if (action)
            action(*this);
    }

    std::vector<std::string>* journal_;
    std::string label_;
};

}  // namespace Tarvic::Engine::Testing
