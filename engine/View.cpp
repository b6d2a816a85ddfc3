/*
 * Binds a view's elements on creation, so OnBound runs after the check.
 */
#include "engine/View.h"

#include <typeinfo>

namespace Tarvic::Engine {

void View::OnCreate() {
    TemplateBinding binding(Owner(), TypeName(typeid(*this)));
    BindElements(binding);
    binding.Check();
    OnBound();
}

}  // namespace Tarvic::Engine
