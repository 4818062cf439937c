#pragma once

struct sqlite3;

namespace modista {

class Database;

// The engine connection under an open SQLite Database; null otherwise.
sqlite3 *sqliteHandle(const Database &db);

// Money on SQLite is stored as the REAL nearest its decimal, which names that
// decimal exactly while it has at most 15 significant digits (|x| < 10^11 at
// four places): SQLite prints it back with 15 digits and Money reads it back
// the same. What loses exactness is binary arithmetic, so sum() and total()
// are replaced on each connection by exact decimal sums, and SQL that adds or
// subtracts amounts rounds the result to the column's four places.
void installExactSums(sqlite3 *db);

// Snaps every stored amount (NUMERIC(19,4) column) to its four places,
// removing what binary sums left in the tail. SQLite only; no-op elsewhere.
void snapMoneyColumns(Database &db);

} // namespace modista
