/*
 * Declares the builder for the deliveries module's definition.
 */
#pragma once
#include "ModuleCatalog.h"

namespace modista::deliveries {

ModuleDef schema();

} // namespace modista::deliveries
