#pragma once

namespace data {

class Database;

// Callable from another thread while `db` runs a statement: the statement stops with the
// engine's "operation was cancelled" error. With nothing running nothing happens.
void cancelOperation(Database* db);

} // namespace data
