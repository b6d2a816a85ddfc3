#include "engine/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/HorizontalRow.h"
#include "engine/Image.h"
#include "engine/Plot.h"
#include "engine/SceneObject.h"
#include "engine/TapRouter.h"
#include "engine/TerminalHint.h"
#include "engine/TextLabel.h"

namespace Tarvic::Engine {

namespace {

// Shown, and not left out of the text (a background, a decoration).
bool InText(const SceneObject& object) {
    if (!object.IsShownSelf())
        return false;
    const auto* hint = object.GetComponent<TerminalHint>();
    return hint == nullptr || !hint->IsHidden();
}

// A button that is not tappable counts as an ordinary element, so its contents are written without
// a key.
Button* TappableButton(const SceneObject& object) {
    Button* button = object.GetComponent<Button>();
    return button != nullptr && button->IsTappable() ? button : nullptr;
}

// Keeps a label from breaking the line it shares with other pieces; "\r\n" becomes two spaces.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

// "ui/icons/Lock" gives "<Lock>"; a path without a slash is used whole.
std::string PictureName(const std::string& assetPath) {
    const auto slash = assetPath.rfind('/');
    return "<" + (slash == std::string::npos ? assetPath : assetPath.substr(slash + 1)) + ">";
}

// At most one piece stands for the picture: a glyph wins over the image, and a fill bar over the
// picture's name. The label follows in either case. An image with neither fill nor picture adds
// nothing.
void OwnPieces(const SceneObject& object, std::vector<std::string>& pieces) {
    const auto* hint = object.GetComponent<TerminalHint>();
    if (hint != nullptr && !hint->Glyph().empty()) {
        pieces.push_back(hint->Glyph());
    } else if (const auto* image = object.GetComponent<Image>()) {
        if (image->IsFilled())
            pieces.push_back(TextRenderer::Bar(image->Fill()));
        else if (image->HasPicture())
            pieces.push_back(PictureName(image->Picture().assetPath));
    }
    if (const auto* label = object.GetComponent<TextLabel>(); label && !label->Text().empty())
        pieces.push_back(OneLine(label->Text()));
}

bool IsInline(const SceneObject& object) {
    if (object.GetComponent<HorizontalRow>() != nullptr)
        return true;
    if (const auto* hint = object.GetComponent<TerminalHint>(); hint && hint->IsInline())
        return true;
    // A visible bar directly below also puts the element on one line, so the bar stays beside its
    // caption. Deeper bars do not count.
    return std::any_of(object.Children().begin(), object.Children().end(), [](const auto& child) {
        const auto* image = child->template GetComponent<Image>();
        return InText(*child) && image != nullptr && image->IsFilled();
    });
}

std::string Join(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& piece : pieces) {
        if (!out.empty())
            out += ' ';
        out += piece;
    }
    return out;
}

}  // namespace

std::string TextRenderer::Bar(float fill) {
    // clamp would let NaN through, and converting that to int is undefined. The clamp also keeps
    // both cell counts below from going negative.
    const float clamped = std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f);
    // Rounds half up: if there were 10 cells, 0.25 would give floor(3.0), so 3 filled.
    const auto filled = static_cast<int>(std::floor(clamped * BarCells + 0.5f));
    std::string bar = "[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(BarCells - filled), '-');
    return bar + "]";
}

std::string TextRenderer::Render(const SceneObject& root) {
    keys_.clear();
    // Keys only for what a touch could reach: nothing under a pop-up.
    const std::vector<Button*> reachable = TapRouter::Tappables(root);
    reachable_ = std::unordered_set<const Button*>(reachable.begin(), reachable.end());
    std::string out;
    // The walk tests each object below with InText on the way down; nothing has tested what is
    // above the root, so IsShown is asked as well.
    if (InText(root) && root.IsShown())
        Block(root, 0, out);
    return out;
}

Button* TextRenderer::ButtonForKey(int number) const {
    for (const Key& key : keys_) {
        if (key.number == number)
            return key.button;
    }
    return nullptr;
}

bool TextRenderer::Press(int number) const {
    Button* button = ButtonForKey(number);
    return button != nullptr && button->Tap();
}

std::string TextRenderer::ButtonText(const SceneObject& object, Button& button) {
    std::string key = "-";
    // A button that cannot be tapped now, or is out of reach, keeps "-" and uses up no number: of
    // three buttons with the second blocked, the keys are 1, - and 2.
    if (button.CanTap() && reachable_.contains(&button)) {
        const int number = static_cast<int>(keys_.size()) + 1;
        // Stored before the children are visited, so a button nested inside this one gets a later
        // number.
        keys_.push_back({number, &button});
        key = std::to_string(number);
    }
    std::string prefix;
    prefix += '[';
    prefix += key;
    prefix += "] ";
    std::vector<std::string> pieces;
    OwnPieces(object, pieces);
    for (const auto& child : object.Children()) {
        if (InText(*child))
            Inline(*child, pieces);
    }
    // The object's name stands in when there is nothing to show, so the key never stands alone
    // without a piece or name being looked up.
    return prefix + (pieces.empty() ? object.Name() : Join(pieces));
}

void TextRenderer::Inline(const SceneObject& object, std::vector<std::string>& pieces) {
    if (Button* button = TappableButton(object)) {
        pieces.push_back(ButtonText(object, *button));
        // ButtonText has already gathered the subtree; going on would write it twice and number
        // nested buttons again.
        return;
    }
    OwnPieces(object, pieces);
    for (const auto& child : object.Children()) {
        if (InText(*child))
            Inline(*child, pieces);
    }
}

void TextRenderer::Block(const SceneObject& object, int indent, std::string& out) {
    const std::string margin(static_cast<std::size_t>(indent), ' ');
    if (Button* button = TappableButton(object)) {
        out += margin + ButtonText(object, *button) + "\n";
        return;
    }
    if (IsInline(object)) {
        std::vector<std::string> pieces;
        Inline(object, pieces);
        if (!pieces.empty())
            out += margin + Join(pieces) + "\n";
        return;
    }
    if (const auto* plot = object.GetComponent<Plot>()) {
        for (const std::string& row : plot->TextRows())
            out += margin + OneLine(row) + "\n";
    }
    std::vector<std::string> own;
    OwnPieces(object, own);
    int childIndent = indent;
    if (!own.empty()) {
        out += margin + Join(own) + "\n";
        childIndent += 2;
    }
    for (const auto& child : object.Children()) {
        if (InText(*child))
            Block(*child, childIndent, out);
    }
}

}  // namespace Tarvic::Engine
