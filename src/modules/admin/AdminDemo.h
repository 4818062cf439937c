#pragma once

namespace modista {
class Database;
}

namespace modista::admin {

// A finance clerk with the finance modules only, made as the user list and
// the rights window make users; his password is random and never shown:
// the administrator gives him one with "重设密码".
void loadAdminDemo(Database &db);

inline constexpr const char *kDemoClerkId = "cw01";

} // namespace modista::admin
