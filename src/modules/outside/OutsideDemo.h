#pragma once

namespace modista {
class Database;
}

namespace modista::outside {

// Two outside factories with orders, part of them received, and a return.
void loadOutsideDemo(Database &db);

} // namespace modista::outside
