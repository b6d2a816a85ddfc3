#pragma once

#include "engine/Component.h"
#include "engine/TemplateBinding.h"

namespace Tarvic::Engine {

// The behaviour half of a screen, list item, card or pop-up; its looks are a
// template under assets/ui/ (see Templates.h for the file format).
//
// A view names the elements it needs in BindElements; they are bound when
// the view is added to its object, and a template that lacks one makes the
// creation fail with one error line naming every missing element:
//
//   class TechCard : public Engine::View {
//   public:
//       void Init(Tech& tech);                  // the owner calls it after creating
//   protected:
//       void BindElements(Engine::TemplateBinding& b) override {
//           b.Bind("Name", Name)                 // TextLabel* Name
//            .Bind("Icon", Icon)                 // Image* Icon
//            .Bind("LockIcon", LockIcon)         // SceneObject* LockIcon
//            .Bind("ResearchButton", ResearchButton)          // Button*
//            .BindView("Progressbar", Progressbar)            // ProgressBar* (a View)
//            .BindChildViews("Effects/Slots", slots);         // std::vector<Item*>
//       }
//       void OnBound() override {               // what "when created" means for a view
//           ResearchButton->SetOnTap([this] { ClickResearchButton(); });
//       }
//   };
//
//   // the owner:
//   if (auto* card = Engine::Templates::Create<TechCard>("tech/TechCard", *CardPlace))
//       card->Init(tech);
//
// OnDestroy still runs when binding failed (the object is destroyed at the
// end of the frame), so it must cope with unbound (nullptr) fields.
class View : public Component {
protected:
    virtual void BindElements(TemplateBinding& binding) = 0;
    // After every element is bound.
    virtual void OnBound() {}

    void OnCreate() final;
};

}  // namespace Tarvic::Engine
