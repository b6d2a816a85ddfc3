/*
 * Resolves template names to scene objects and gathers the failures as text. The binding methods
 * go through Find, which asks Locate and records a missing or ambiguous name in problems_, while
 * Lacks records an element without the wanted component. A failed bind doesn't throw, so a view
 * can chain its binds and call Check last, which throws one TemplateError listing them all. Until
 * Check has passed, a bound field may be null.
 */
#include "engine/TemplateBinding.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Tarvic::Engine {

namespace {

enum class Lookup { Found, Missing, Ambiguous };

// The shallowest elements of that name below root, breadth first.
std::vector<SceneObject*> Nearest(const SceneObject& root, std::string_view name) {
    // Walks one level at a time. With one "Icon" at depth 1 and another at depth 3 only the first
    // is returned; with two at depth 2 both are, and Locate calls that ambiguous.
    std::vector<const SceneObject*> level{&root};
    while (!level.empty()) {
        std::vector<SceneObject*> found;
        std::vector<const SceneObject*> next;
        for (const SceneObject* node : level) {
            for (const auto& child : node->Children()) {
                // Skipping here also keeps the child out of next, so nothing below a destroyed
                // element can match.
                if (child->IsDestroyed())
                    continue;
                if (child->Name() == name)
                    found.push_back(child.get());
                next.push_back(child.get());
            }
        }
        // Tested only after the whole level is done, so that namesakes under different parents are
        // noticed.
        if (!found.empty())
            return found;
        level = std::move(next);
    }
    return {};
}

// element is set only together with Found, so FindOptional can return it without looking at
// lookup.
struct Result {
    SceneObject* element = nullptr;
    Lookup lookup = Lookup::Missing;
};

Result Locate(const SceneObject& root, std::string_view name) {
    // A path yields one element or none, so it is never reported as ambiguous.
    if (name.find('/') != std::string_view::npos) {
        SceneObject* element = root.FindChild(name);
        return {element, element != nullptr ? Lookup::Found : Lookup::Missing};
    }
    const std::vector<SceneObject*> found = Nearest(root, name);
    if (found.empty())
        return {};
    if (found.size() > 1)
        return {nullptr, Lookup::Ambiguous};
    return {found.front(), Lookup::Found};
}

}  // namespace

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates the buffer with malloc, hence std::free as the deleter. If it
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && readable ? readable.get() : type.name();
    // "Tarvic::Engine::TextLabel" reads better as "TextLabel".
    if (const auto colons = name.rfind("::"); colons != std::string::npos)
        name.erase(0, colons + 2);
    return name;
}

TemplateBinding::TemplateBinding(SceneObject& root, std::string viewName)
    : root_(&root), viewName_(std::move(viewName)) {}

SceneObject* TemplateBinding::Find(std::string_view name) {
    const Result result = Locate(*root_, name);
    if (result.lookup == Lookup::Missing)
        problems_.push_back("missing element \"" + std::string(name) + "\"");
    else if (result.lookup == Lookup::Ambiguous)
        problems_.push_back("element name \"" + std::string(name) +
                            "\" is not unique at its depth; bind it by path");
    return result.element;
}

SceneObject* TemplateBinding::FindOptional(std::string_view name) const {
    // An ambiguous name gives nullptr as well, with no problem recorded.
    return Locate(*root_, name).element;
}

void TemplateBinding::Lacks(std::string_view name, const std::type_info& type) {
    problems_.push_back("element \"" + std::string(name) + "\" has no " + TypeName(type));
}

TemplateBinding& TemplateBinding::Bind(std::string_view name, SceneObject*& field) {
    field = Find(name);
    return *this;
}

TemplateBinding& TemplateBinding::BindChildren(std::string_view name,
                                               std::vector<SceneObject*>& fields) {
    // Cleared first, so a missing element leaves the list empty instead of holding pointers from
    // an earlier bind.
    fields.clear();
    if (SceneObject* element = Find(name)) {
        for (const auto& child : element->Children()) {
            if (!child->IsDestroyed())
                fields.push_back(child.get());
        }
    }
    return *this;
}

std::string TemplateBinding::Message() const {
    std::string out = viewName_.empty() ? std::string("view") : viewName_;
    out += " on \"" + root_->Path() + "\": ";
    for (std::size_t i = 0; i < problems_.size(); ++i) {
        if (i > 0)
            out += "; ";
        out += problems_[i];
    }
    return out;
}

void TemplateBinding::Check() const {
    if (!Ok())
        throw TemplateError(Message());
}

}  // namespace Tarvic::Engine
