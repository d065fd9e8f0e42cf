#pragma once

// The synthetic clinic: registers, products, patients and vouchers of every kind with their
// lines, written into a new clinic database so that benchmarks and tests have realistic
// data of any size. The same options give the same rows, key for key, on SQLite and on
// PostgreSQL.

#include "platform/db/connection.h"

#include <QDate>
#include <QMap>
#include <functional>

namespace generator {

struct Options
{
    int patients = 500;
    int vouchers = 2000;
    qint64 lines = 8000; // voucher lines in all; operative vouchers have none
    int products = 100;
    quint64 seed = 1;
    QDate firstDate{2021, 1, 1}; // vouchers are dated from here over the given years
    int years = 4;
    int rowsPerCommit = 50000;
    // Loosen the engine's durability on this connection while loading (SQLite: no syncing,
    // journal in memory, a large page cache; PostgreSQL: asynchronous commits). The settings
    // are put back afterwards. A crash while loading may then spoil the new database.
    bool fastLoad = true;
};

enum class Size
{
    Small,  //   500 patients,   2,000 vouchers,     8,000 lines
    Medium, // 10,000 patients,  50,000 vouchers,   200,000 lines
    Large   // 100,000 patients, 500,000 vouchers, 2,000,000 lines
};
Options preset(Size size);
// "small", "medium" or "large"; false for any other word.
bool parseSize(const QString& word, Size* size);

struct Counts
{
    qint64 registers = 0; // rows added to the look-up registers (seed rows not counted)
    qint64 products = 0;
    qint64 patients = 0;
    qint64 vouchers = 0;
    qint64 lines = 0;
    QMap<QString, qint64> vouchersByKind; // "stock in", "discharge sheet", ...
};

// Called after every commit with the rows written so far.
using Progress = std::function<void(const Counts& done, const Options& goal)>;

// Fills a new clinic database: one made by "tibra-db init", holding the schema and its seed
// rows but no patients, products or vouchers yet. Throws db::Error with a message for the
// user when the database has no clinic schema, already holds data, or the options make no
// clinic. Rows go in in transactions of rowsPerCommit rows; a failure leaves the batches
// committed before it, so start again on a new database.
Counts generate(db::Connection& connection, const Options& options, const Progress& progress = {});

} // namespace generator
