#pragma once

#include <iosfwd>

namespace Tarvic::Core {
class Game;
}

namespace Tarvic::App {

// The game in the terminal: the screen as text, a number taps the element of
// that key, an empty line lets a second pass, "q" (or the end of input)
// quits. The hook for the text front end: tarvic's main calls only Run.
class TextMode {
public:
    static int Run(Core::Game& game, std::istream& in, std::ostream& out);
};

}  // namespace Tarvic::App
