#pragma once

namespace modista {
class Database;
}

namespace modista::payroll {

// Workers, processes and prices of the demo styles, cutting orders with
// bundles and a month of piece work, saved as the forms save them.
void loadPayrollDemo(Database &db);

} // namespace modista::payroll
