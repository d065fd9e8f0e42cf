#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QPixmap>
#include <QString>
#include <functional>

class QWidget;

namespace vouchers {

// The settings a voucher screen reads, as LoadConfiguration last left them (the prints take
// the company name and letter-head footer from the printing protocol's settings).
struct VoucherSettings
{
    int defaultPrintStyle = 0; // gDefaultPrescriptionPrintStyle
    bool autoPrint = false;    // gAutoPrint
    QDate today;               // gToday; the system date when not valid
};

// What the voucher screens take from the program around them. The main window fills it once
// at start-up; tests fill it with their own database and hooks. Every member has a default,
// so a screen never fails for a missing hook.
struct VoucherEnvironment
{
    // gConnection.
    std::function<db::Connection()> connection;
    // GetRights(rightsKey, Cls_Login.UserCode): "NOTHING", "ALLOWED" or "ALLOWED, ADD NEW, ...".
    std::function<QString(const QString& rightsKey)> rights;
    // Cls_Login.UserCode.
    std::function<int()> userCode;
    std::function<VoucherSettings()> settings;
    // The main window the screens centre themselves in; null leaves them where they are.
    std::function<QWidget*()> mainWindow;
    // A picture of the main window's picture list by its key ("reportGraphics").
    std::function<QPixmap(const QString& key)> picture;
};

// The environment the screens use; members left empty take their defaults.
const VoucherEnvironment& environment();
void setEnvironment(VoucherEnvironment environment);

// Shortcuts over environment().
db::Connection connection();
VoucherSettings settings();

} // namespace vouchers
