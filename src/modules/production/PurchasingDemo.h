#pragma once

namespace modista {
class Database;
}

namespace modista::production {

// Purchasing's part of the demo factory, after the orders': purchase
// sheets of the first waiting styles and one central purchase of the next
// ones, computed and saved as the forms do it.
void loadPurchasingDemo(Database &db);

} // namespace modista::production
