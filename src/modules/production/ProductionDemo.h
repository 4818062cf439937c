#pragma once

namespace modista {
class Database;
}

namespace modista::production {

// A few production orders scheduled from the demo's customer orders through
// the same code as the form.
void loadProductionDemo(Database &db);

} // namespace modista::production
