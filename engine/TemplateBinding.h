#pragma once

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/TemplateError.h"

namespace Tarvic::Engine {

// Binds a view's element fields to the elements of its template by name, and
// collects every element that is missing or lacks the widget asked for, so
// that one error names them all.
//
// A name is looked up below the view's object: "Name" is the nearest element
// of that name (the shallowest; two at the same depth are an error, write a
// path then), "A/B" is the path from the view's object. Hidden elements are
// found too.
class TemplateBinding {
public:
    explicit TemplateBinding(SceneObject& root, std::string viewName = {});

    // The element itself.
    TemplateBinding& Bind(std::string_view name, SceneObject*& field);
    // The element's component W (a widget or a view already on it).
    template <typename W>
    TemplateBinding& Bind(std::string_view name, W*& field) {
        field = nullptr;
        if (SceneObject* element = Find(name)) {
            field = element->GetComponent<W>();
            if (field == nullptr)
                Lacks(name, typeid(W));
        }
        return *this;
    }
    // The element's view V, added to it when it has none yet: nested views
    // (a progress bar in a card) need no entry of their own in the template.
    template <typename V>
    TemplateBinding& BindView(std::string_view name, V*& field) {
        field = nullptr;
        if (SceneObject* element = Find(name)) {
            field = element->GetComponent<V>();
            if (field == nullptr)
                field = &element->AddComponent<V>();
        }
        return *this;
    }
    // The children of the element, in order (the slots of a block, the steps
    // of the tutorial); with W, the component W of each child, every child
    // must carry one.
    TemplateBinding& BindChildren(std::string_view name, std::vector<SceneObject*>& fields);
    template <typename W>
    TemplateBinding& BindChildren(std::string_view name, std::vector<W*>& fields) {
        fields.clear();
        std::vector<SceneObject*> children;
        BindChildren(name, children);
        for (SceneObject* child : children) {
            if (W* component = child->GetComponent<W>())
                fields.push_back(component);
            else
                Lacks(std::string(name) + "/" + child->Name(), typeid(W));
        }
        return *this;
    }
    // As BindChildren, adding the view V to each child that lacks it.
    template <typename V>
    TemplateBinding& BindChildViews(std::string_view name, std::vector<V*>& fields) {
        fields.clear();
        std::vector<SceneObject*> children;
        BindChildren(name, children);
        for (SceneObject* child : children) {
            V* view = child->GetComponent<V>();
            fields.push_back(view != nullptr ? view : &child->AddComponent<V>());
        }
        return *this;
    }

    // The element, or nullptr without counting it as missing.
    SceneObject* FindOptional(std::string_view name) const;

    bool Ok() const { return problems_.empty(); }
    const std::vector<std::string>& Problems() const { return problems_; }
    // One line naming the view and every problem.
    std::string Message() const;
    // Throws TemplateError with Message() unless Ok().
    void Check() const;

private:
    SceneObject* Find(std::string_view name);
    void Lacks(std::string_view name, const std::type_info& type);

    SceneObject* root_;
    std::string viewName_;
    std::vector<std::string> problems_;
};

// A readable C++ type name for messages.
std::string TypeName(const std::type_info& type);

}  // namespace Tarvic::Engine
