#include "finance/FinanceDemo.h"
#include "Database.h"

namespace modista {

void loadFinanceDemo(Database &db)
{
    Q_UNUSED(db)
}

} // namespace modista
