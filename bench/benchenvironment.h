#pragma once

// What the benchmarks that drive real screens share: the screens' environment over one
// database, and the wait until what a key or click changed is painted.
#include "platform/db/connection.h"
#include "vouchers/common/environment.h"

#include <QCoreApplication>

namespace bench {

// The screens' environment while a run lasts: the database, every right, user 1.
struct BenchEnvironment
{
    explicit BenchEnvironment(const db::Connection& c)
    {
        vouchers::VoucherEnvironment env;
        env.connection = [c] { return c; };
        env.rights = [](const QString&) {
            return QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT");
        };
        env.userCode = [] { return 1; };
        env.settings = [] { return vouchers::VoucherSettings{}; };
        vouchers::setEnvironment(env);
    }
    ~BenchEnvironment() { vouchers::setEnvironment({}); }
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;
};

// Delivers what the last key or click left waiting: layouts, queued calls and the window's
// repaint of what changed. Timed with the key, it makes a figure the time until the screen
// shows the result and the next key can be handled.
inline void settle()
{
    QCoreApplication::processEvents();
}

} // namespace bench
