#pragma once

namespace modista {
class Database;
// The finance part of the demo factory.
void loadFinanceDemo(Database &db);
} // namespace modista
