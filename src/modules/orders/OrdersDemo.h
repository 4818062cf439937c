#pragma once

namespace modista {
class Database;
}

namespace modista::orders {

// The orders' part of the demo factory: customers and a few months of
// orders of the catalogue's styles, saved as the form saves them.
void loadOrdersDemo(Database &db);

} // namespace modista::orders
