#include "frontends/script/ScreenshotCommand.h"

#include <exception>
#include <ostream>
#include <tuple>

#include "frontends/script/Driver.h"
#include "platform/NumberText.h"

namespace Tarvic::Frontends::Script {

namespace {

// The usage error for a bad size spells this bound out as text, so the two change together.
constexpr int MaxSide = 8192;

}  // namespace

std::optional<std::pair<int, int>> ScreenshotCommand::ParseSize(std::string_view text) {
    const auto size = Platform::NumberText::ParseSize(text, 1, MaxSide);
    if (!size)
        return std::nullopt;
    return std::pair{size->width, size->height};
}

void ScreenshotCommand::Add(Driver& to, Draw draw) {
    to.AddCommand("screenshot", [draw = std::move(draw)](Driver& driver,
                                                         const Driver::Arguments& arguments,
                                                         std::ostream&) {
        if (arguments.size() < 2 || arguments.size() > 3)
            throw Driver::CommandError("usage: screenshot FILE [WxH]");
        int width = DefaultWidth;
        int height = DefaultHeight;
        if (arguments.size() == 3) {
            const auto size = ParseSize(arguments[2]);
            if (!size)
                throw Driver::CommandError("not a size WxH from 1x1 to 8192x8192: " + arguments[2]);
            std::tie(width, height) = *size;
        }
        try {
            draw(driver.GetGame().GetScene(), width, height, arguments[1]);
        } catch (const Driver::CommandError&) {
            throw;
        } catch (const std::exception& error) {
            throw Driver::CommandError(error.what());
        }
    });
}

}  // namespace Tarvic::Frontends::Script
