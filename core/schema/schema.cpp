#include "schema.h"

#include <QFile>

namespace schema {

namespace {

QString script(const QString& name)
{
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("The schema script %1 is missing.").arg(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

QStringList expectedTables()
{
    return {QStringLiteral("UnitsInfo"),       QStringLiteral("DepartmentInfo"),
            QStringLiteral("CityInfo"),        QStringLiteral("AddressInfo"),
            QStringLiteral("DiagnosisInfo"),   QStringLiteral("OtherDetailInfo"),
            QStringLiteral("DoseInfo"),        QStringLiteral("SegmentGroupInfo"),
            QStringLiteral("SegmentInfo"),     QStringLiteral("GroupInfo"),
            QStringLiteral("CategoryInfo"),    QStringLiteral("VoucherTypeInfo"),
            QStringLiteral("PatientsInfo"),    QStringLiteral("ProductsInfo"),
            QStringLiteral("DoctorInfo"),      QStringLiteral("Voucher"),
            QStringLiteral("VoucherDetails"),  QStringLiteral("AppConfig"),
            QStringLiteral("CompanyInfo"),     QStringLiteral("LoginInfo"),
            QStringLiteral("UserGroupInfo"),   QStringLiteral("sec_RightsObjects"),
            QStringLiteral("RightsObjects"),   QStringLiteral("TableRelationships"),
            QStringLiteral("vw_ProductsInfo"), QStringLiteral("vw_StockDetail")};
}

bool isEmpty(const db::Connection& connection)
{
    const QStringList tables = connection.tables();
    for (const QString& t : tables)
        if (!t.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive))
            return false;
    return true;
}

void install(db::Connection& connection)
{
    if (!isEmpty(connection))
        throw db::Error(QStringLiteral("The database already holds tables; a new clinic database "
                                       "needs an empty one. Nothing was changed."));
    const bool postgres = connection.engine() == db::Engine::PostgreSQL;
    db::Transaction transaction(connection);
    connection.executeScript(
        script(postgres ? QStringLiteral("postgresql.sql") : QStringLiteral("sqlite.sql")));
    connection.executeScript(script(QStringLiteral("views.sql")));
    connection.executeScript(script(QStringLiteral("seed.sql")));
    if (postgres)
        connection.executeScript(script(QStringLiteral("postgresql-after-seed.sql")));
    transaction.commit();
}

} // namespace schema
