#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// The settings that steer many screens, from AppConfig, CompanyInfo and the per-user
// settings (QSettings(), section "Options"). LoadConfiguration fills them; between loads they
// do not change.
namespace core {

extern int gDefaultPrescriptionVoucher;    // which prescription layout the menu opens
extern int gDefaultPrescriptionPrintStyle; // the print style prescription screens preset
extern int gTopMargin;                     // report margins (twips); 0 keeps the design's
extern int gBotMargin;
extern int gAutoPrint; // nothing sets it: Auto Print starts unticked
extern QString gCompanyName;
extern QString gLetterHeadFooter;
extern QDate gToday;
extern QDate gFirstVoucherDate;
extern int gShowMyToolBar;
extern int gShowMySideToolBar;

inline const QString kDefaultBackUpAlias = QStringLiteral("TibraBk");

// Fills every settings global, on gConnection. A Null column leaves its global as it was;
// without a CompanyInfo row the company name and the letter-head footer are empty, so that
// prints show no name or address the clinic did not give.
void LoadConfiguration();
// LoadConfiguration where the program goes on after a failure: it is shown in an error box.
void ReloadConfiguration();

// The per-user settings, section "Options" ("ShowMyToolBar", "ShowMySideToolBar",
// "Show Tips at Startup", "DefaultPrinter", ...). The backup media password is never kept
// here: it lives in the desktop's keyring, or is asked at each backup and restore.
QVariant option(const QString& name, const QVariant& defaultValue = {});
void setOption(const QString& name, const QVariant& value);

// The printer that the program's direct prints use: the one chosen with
// SelectDefaultPrinter, or empty for the system's default printer.
inline const QString kDefaultPrinterOption = QStringLiteral("DefaultPrinter");
QString defaultPrinterName();

} // namespace core
