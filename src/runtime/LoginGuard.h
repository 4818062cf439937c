#pragma once
#include <QString>

namespace modista {

class Database;

// Wrong passwords in a row lock a user number for a while, longer each
// time, on the server's clock so that every workstation sees the same lock.
// Numbers are counted as typed, known or not, so a lock tells nothing about
// which numbers exist.

// Seconds of lock after `failures` wrong passwords in a row: none for the
// first two, then 30 s, doubling up to a quarter of an hour.
int lockoutDelay(int failures);
// Seconds the number is still locked now; 0 when it may try.
int secondsLocked(Database &db, const QString &userId);
// Counts a wrong password; returns the lock it starts (0 for none).
int noteLoginFailure(Database &db, const QString &userId);
// A good password ends the count.
void noteLoginSuccess(Database &db, const QString &userId);

} // namespace modista
