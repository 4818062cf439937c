#pragma once

namespace modista {

class Database;

// A small believable factory for a new installation: three warehouses,
// materials, suppliers, last month's goods-in, goods-out and stock-take
// posted as the forms post them and closed, and a few open notes this month.
void loadWarehouseDemo(Database &db);

} // namespace modista
