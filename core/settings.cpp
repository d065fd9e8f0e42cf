/*
 * Loads the shared settings into globals and passes the print-related ones on. LoadConfiguration
 * reads AppConfig, the earliest voucher date, CompanyInfo and the per-user options in that order,
 * then hands the results to the printing and report code, so a changed setting takes effect there
 * only after another load.
 */
#include "settings.h"

#include "core/printing/protocol.h"
#include "platform/db/values.h"
#include "platform/report/report.h"
#include "session.h"

#include <QSettings>

namespace core {

int gDefaultPrescriptionVoucher = 0;
int gDefaultPrescriptionPrintStyle = 0;
int gTopMargin = 0;
int gBotMargin = 0;
int gAutoPrint = 0;
QString gCompanyName;
QString gLetterHeadFooter;
QDate gToday;
QDate gFirstVoucherDate;
int gShowMyToolBar = 0;
int gShowMySideToolBar = 0;

namespace {

// Copies a column into its global unless the column is Null.
void copyWhole(const db::Recordset& rs, const char* column, int& global)
{
    // The column's number is rounded, a half going to the even neighbour: 2.5 gives 2 and 3.5
    // gives 4.
    if (!rs.isNull(QLatin1String(column)))
        global = int(db::roundHalfEven(rs.number(QLatin1String(column))));
}

void copyText(const db::Recordset& rs, const char* column, QString& global)
{
    if (!rs.isNull(QLatin1String(column)))
        global = rs.text(QLatin1String(column));
}

// A per-user toolbar switch as a whole number; anything else counts as 0.
int wholeOption(const QString& name)
{
    bool ok = false;
    // "1" and " 1 " both give 1, while "True" gives 0.
    const int value = option(name, 0).toString().trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

void LoadConfiguration()
{
    // A db::Error from any query leaves this function at once: globals already filled keep their
    // new values, the rest their old ones, and the print settings are not passed on.
    const db::Recordset config = gConnection.execute(QStringLiteral("SELECT * FROM AppConfig"));
    if (config.isEmpty()) {
        gDefaultPrescriptionVoucher = 0;
        gDefaultPrescriptionPrintStyle = 0;
        gTopMargin = 0;
        gBotMargin = 0;
        gAutoPrint = 0;
    } else {
        copyWhole(config, "DefaultPrescriptionVoucher", gDefaultPrescriptionVoucher);
        copyWhole(config, "DefaultPrescriptionPrintStyle", gDefaultPrescriptionPrintStyle);
        copyWhole(config, "TopMargin", gTopMargin);
        copyWhole(config, "BotMargin", gBotMargin);
    }

    // Set before the voucher query, because it is the fallback for the first voucher date.
    gToday = QDate::currentDate();

    const db::Recordset first =
        gConnection.execute(QStringLiteral("SELECT MIN(VoucherDate) As MyDate FROM Voucher"));
    // MIN over an empty table still gives one row, holding Null, so the date has to be checked as
    // well as the row.
    const QDate earliest = first.isEmpty() ? QDate() : db::toDate(first.value("MyDate"));
    gFirstVoucherDate = earliest.isValid() ? earliest : gToday;

    const db::Recordset company = gConnection.execute(QStringLiteral("SELECT * FROM CompanyInfo"));
    if (company.isEmpty()) {
        gCompanyName.clear();
        gLetterHeadFooter.clear();
    } else {
        copyText(company, "CompanyName", gCompanyName);
        copyText(company, "LetterHeadFooter", gLetterHeadFooter);
    }

    gShowMyToolBar = wholeOption(QStringLiteral("ShowMyToolBar"));
    gShowMySideToolBar = wholeOption(QStringLiteral("ShowMySideToolBar"));

    // Every print reads these from the printing protocol.
    printing::setPrintSettings({gCompanyName, gLetterHeadFooter, gTopMargin, gBotMargin});
    // An empty name stands for the system's default printer.
    report::setPrinterName(defaultPrinterName());
}

void ReloadConfiguration()
{
    // Only database errors are caught; other exceptions go on to the caller.
    try {
        LoadConfiguration();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

QVariant option(const QString& name, const QVariant& defaultValue)
{
    return QSettings().value(QStringLiteral("Options/") + name, defaultValue);
}

void setOption(const QString& name, const QVariant& value)
{
    QSettings().setValue(QStringLiteral("Options/") + name, value);
}

QString defaultPrinterName()
{
    return option(kDefaultPrinterOption).toString();
}

} // namespace core
