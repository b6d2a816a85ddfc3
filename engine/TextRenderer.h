#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace Tarvic::Engine {

class Button;
class SceneObject;

// The scene as plain text for the terminal player and the scripted driver:
// one line per shown element that has something to show, in tree order,
// indented under the element above it that had a line.
//   - a text label: its text;
//   - an image: its glyph (TerminalHint) or "<name>" of its picture; a plain
//     panel shows nothing; a filled image shows a bar "[#####-----]";
//   - a button: "[1] Research": a key and the texts of its subtree (its name
//     when it has none); "[-] ..." when it cannot act now;
//   - a row (HorizontalRow), an element marked inline, and an element with
//     a bar among its children: the whole subtree on one line, so a progress
//     bar reads "[#####-----] 50/100".
// Hidden elements, destroyed ones and those marked hidden for the terminal
// are left out with their subtrees.
class TextRenderer {
public:
    struct Key {
        int number;
        Button* button;
    };

    static constexpr int BarCells = 10;

    std::string Render(const SceneObject& root);

    // The keys of the last Render, in order from 1.
    const std::vector<Key>& Keys() const { return keys_; }
    Button* ButtonForKey(int number) const;
    // Taps the button of that key; false when there is none or it did not act.
    bool Press(int number) const;

    // "[#####-----]" for 0.5.
    static std::string Bar(float fill);

private:
    void Block(const SceneObject& object, int indent, std::string& out);
    void Inline(const SceneObject& object, std::vector<std::string>& pieces);
    std::string ButtonText(const SceneObject& object, Button& button);

    std::vector<Key> keys_;
    std::unordered_set<const Button*> reachable_;
};

}  // namespace Tarvic::Engine
