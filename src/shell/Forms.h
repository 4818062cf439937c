#pragma once

namespace modista {
class FormRegistry;
// Every module form the areas have built, under its FormID.
void registerBuiltinForms(FormRegistry &registry);
} // namespace modista
