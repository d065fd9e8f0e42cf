#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace schema {

// The tables and views every clinic database holds.
QStringList expectedTables();

// True when the database holds no tables or views of its own yet.
bool isEmpty(const db::Connection& connection);

// One change of the schema: it brings a database of version - 1 to version, in the
// upgrade's transaction, without dropping data. Its statements are the resource scripts
// "steps/<script>.sqlite.sql" and "steps/<script>.postgresql.sql". A check, when given, runs
// in the same transaction before the scripts: a text it returns refuses the upgrade with
// that text (e.g. the rows that a new unique index would find twice) and nothing changes.
struct Step
{
    int version = 0;
    QString script;
    std::function<QString(const db::Connection&)> check;
};

// The program's steps, in order; the first brings version 1 to version 2.
const QList<Step>& steps();

// While it lives, steps() gives another list: tests of the paths that open, upgrade and
// restore databases run them on steps of their own.
class StepsOverride
{
public:
    explicit StepsOverride(QList<Step> steps);
    ~StepsOverride();
    StepsOverride(const StepsOverride&) = delete;
    StepsOverride& operator=(const StepsOverride&) = delete;
};

// The version of the schema this program works with: 1 plus its number of steps.
int latestVersion();
int latestVersion(const QList<Step>& steps);

// The schema version of a clinic database; a clinic database made before versions were kept
// is version 1. 0 for a database that is no clinic database (or an empty one).
int version(const db::Connection& connection);

// Why a database of schema version found is refused by a program that works with latest.
QString newerVersionText(int found, int latest = latestVersion());

// Creates the tables, views and seed rows in an empty database, as version 1 followed by
// every step, in one transaction. Refuses (db::Error, nothing changed) a database that
// already holds tables.
void install(db::Connection& connection);
void install(db::Connection& connection, const QList<Step>& steps);

// Runs the steps a database lacks, in one transaction; a current database is left as it is.
// Throws db::Error, with nothing changed, when a step fails or its check refuses, when the
// database is newer than the steps know, or when it is no clinic database.
void upgrade(db::Connection& connection);
void upgrade(db::Connection& connection, const QList<Step>& steps);

} // namespace schema
