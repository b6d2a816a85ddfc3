/*
 * Delivers parsed templates by name, from texts given in memory or files under ui/, and caches
 * each outcome, failures included. Load looks in the cache, then in the chain of open includes,
 * and only then calls Read, whose reader calls back into Load for every include. loading_
 * therefore mirrors that recursion. Style values are copied into the trees while reading, so
 * cached trees depend on the style as well as on their includes.
 */
#include "engine/TemplateLibrary.h"

#include "engine/JsonReader.h"
#include "engine/TemplateReader.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Engine {

namespace {

// "cards/Hero" gives "Hero"; a name without a slash is kept whole.
std::string DefaultName(std::string_view name) {
    const auto slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// Unknown components are found before anything is built.
void CheckComponents(const TemplateLibrary& library, const ElementDef& def, std::string& error) {
    // Parents are checked before children and the first unknown name wins, since a set error stops
    // further ones from replacing it.
    for (const std::string& component : def.components) {
        if (error.empty() && library.Component(component) == nullptr)
            error =
                "element \"" + def.name + "\" names the unknown component \"" + component + "\"";
    }
    for (const ElementDef& child : def.children)
        CheckComponents(library, child, error);
}

}  // namespace

std::string TemplateLibrary::Text(std::string_view name, std::string& error) const {
    if (const auto defined = defined_.find(name); defined != defined_.end())
        return defined->second;
    // Empty text is the only sign of a failed load here. A defined text is returned above without
    // this test, even when it is empty.
    std::string text = Platform::Services::GetAssets().LoadText("ui/" + std::string(name));
    if (text.empty())
        error = "no such template (or an empty file): ui/" + std::string(name);
    return text;
}

std::shared_ptr<const TemplateLibrary::Loaded> TemplateLibrary::Read(std::string_view name) {
    auto loaded = std::make_shared<Loaded>();
    const std::string text = Text(name, loaded->error);
    if (!loaded->error.empty())
        return loaded;
    TemplateReader reader(GetStyle(), [this](const std::string& other, std::string& error) {
        const auto included = Load(other);
        error = included->error;
        // The pointer outlives the local shared_ptr because cache_ also holds a successfully
        // loaded tree. The uncached loop result has no root and so gives nullptr. ReadElement
        // copies the tree straight away.
        return included->root ? &*included->root : nullptr;
    });
    try {
        ElementDef root = reader.Read(text);
        if (root.name.empty())
            root.name = DefaultName(name);
        loaded->root = std::move(root);
    } catch (const JsonError& problem) {
        loaded->error = problem.what();
    }
    return loaded;
}

std::shared_ptr<const TemplateLibrary::Loaded> TemplateLibrary::Load(std::string_view name) {
    if (const auto cached = cache_.find(name); cached != cache_.end())
        return cached->second;
    // If a includes b and b includes a, the chain is a, b when a is asked for again. That inner
    // request fails, which makes b fail and then a.
    for (const std::string& open : loading_) {
        if (open == name) {
            auto loop = std::make_shared<Loaded>();
            loop->error = "includes itself (through \"" + loading_.front() + "\")";
            return loop;  // not cached: the outer file fails and is cached instead
        }
    }
    loading_.emplace_back(name);
    std::shared_ptr<const Loaded> loaded;
    try {
        loaded = Read(name);
    } catch (...) {
        // A name left behind here would make every later uncached Load of it look like an include
        // loop.
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    cache_.emplace(std::string(name), loaded);
    return loaded;
}

std::string TemplateLibrary::Check(std::string_view name) {
    const auto loaded = Load(name);
    std::string error = loaded->error;
    if (loaded->root)
        CheckComponents(*this, *loaded->root, error);
    return error;
}

void TemplateLibrary::Define(std::string name, std::string json) {
    cache_.clear();  // includes of it may be cached
    // Clearing the cache above also drops trees that carry the old style's values. A reference
    // obtained from GetStyle must not be used after this.
    if (name == "style")
        style_.reset();
    defined_[std::move(name)] = std::move(json);
}

void TemplateLibrary::RegisterComponent(std::string name, AddComponent add) {
    components_[std::move(name)] = std::move(add);
}

const TemplateLibrary::AddComponent* TemplateLibrary::Component(std::string_view name) const {
    const auto it = components_.find(name);
    return it == components_.end() ? nullptr : &it->second;
}

const Style& TemplateLibrary::GetStyle() {
    if (!style_) {
        std::string text;
        if (const auto defined = defined_.find("style"); defined != defined_.end())
            text = defined->second;
        else
            text = Platform::Services::GetAssets().LoadText("ui/style");
        std::string error;
        style_ = Style::Parse(text, error);
        // An empty style is stored in place of a broken one, so the error is logged once and not
        // at each use, until Define or Reset drops it.
        if (!style_) {
            Platform::Log::Error("template \"style\": " + error);
            style_ = Style{};
        }
    }
    return *style_;
}

void TemplateLibrary::Reset() {
    cache_.clear();
    defined_.clear();
    style_.reset();
    loading_.clear();
}

}  // namespace Tarvic::Engine
