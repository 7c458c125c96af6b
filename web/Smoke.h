#pragma once
// The web smoke program's checks. Each subsystem's checks live in a web/smoke_<area>.cpp of their
// own and register a group from a static initialiser; main runs every group in name order.
namespace pelorix::smoke {

// Prints "check NAME pass" or "check NAME FAIL"; any failure makes the program exit 1.
void check(const char* name, bool passed);

using Group = void (*)();
bool registerGroup(const char* name, Group group);

} // namespace pelorix::smoke
