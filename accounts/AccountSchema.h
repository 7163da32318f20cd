#pragma once
#include <string>
#include <vector>

#include "accounts/SqlConnection.h"

namespace vex {

// One step of the schema: the statements that take a database from version - 1 to version.
struct SchemaMigration {
    int version;
    std::vector<const char*> statements;
};

// The account schema, in steps; a new step is appended, never an old one changed.
const std::vector<SchemaMigration>& AccountMigrations();

// Brings the database to the newest version in one transaction (taken under the schema lock,
// so two processes starting together migrate once). Refuses a database newer than the steps
// known here: this server would not understand it.
bool MigrateSchema(SqlConnection& db, const std::vector<SchemaMigration>& steps, std::string& error);

// The version a database is at (0 for an empty one); -1 when it cannot be read.
int SchemaVersion(SqlConnection& db);

}  // namespace vex
