/*
 * Plays the game as a prompt loop over a scene: draw it as text, read a line, then press a key or
 * run frames. Frames run only while a line is being handled, so the game's loop stands still while
 * the prompt waits for input. One frame follows the launch before the first drawing.
 */
#include "app/tarvic/TextMode.h"

#include <charconv>
#include <chrono>
#include <istream>
#include <ostream>
#include <string>
#include <thread>

#include "core/Game.h"
#include "engine/FrameLoop.h"
#include "engine/Scene.h"
#include "engine/TextRenderer.h"

namespace Tarvic::App {

int TextMode::Run(Core::Game& game, std::istream& in, std::ostream& out) {
    game.Launch();
    Engine::FrameLoop loop(game.GetScene());
    loop.RunFrame();
    Engine::TextRenderer renderer;
    out << "Type a number and Enter to tap it, Enter alone to let a second pass, q to quit.\n";
    std::string line;
    while (true) {
        out << '\n' << renderer.Render(game.GetScene().Root()) << "> " << std::flush;
        if (!std::getline(in, line) || line == "q" || line == "quit")
            break;
        int key = 0;
        // The number must fill the whole line: "3x" parses as 3 but stops before the x, so it is
        // refused below.
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), key);
        if (!line.empty() && error == std::errc() && end == line.data() + line.size()) {
            if (!renderer.Press(key))
                out << "nothing to tap under " << line << '\n';
            loop.RunFrame();
            continue;
        }
        if (!line.empty()) {
            out << "not a key: " << line << '\n';
            continue;
        }
        // A second of the game at its own frame rate, on the real clock.
        const auto interval = loop.FrameInterval();
        // An interval of 20 ms gives 50 frames; a zero interval gives one frame instead of a
        // division by zero.
        const auto frames = interval.count() > 0 ? std::chrono::seconds(1) / interval : 1;
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            std::this_thread::sleep_for(interval);
            loop.RunFrame();
        }
    }
    game.Quit();
    return 0;
}

}  // namespace Tarvic::App
