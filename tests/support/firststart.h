#pragma once

// The first start on a computer, as a user goes through it: the window that offers the
// clinic's database on this computer or on a server, then, for a new database, the window
// that asks the administrator's password with the clinic's name and letterhead footer.
#include "support/modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace testsupport {

// Types into a box as the user does, after clearing what it holds.
inline void typeInto(QWidget* window, const char* box, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(box);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Fills frmAdministrator and presses its OK button.
inline void setUpNewClinic(QWidget* window, const QString& password, const QString& name,
                           const QString& footer)
{
    typeInto(window, "txt_Password", password);
    typeInto(window, "txt_ConfirmPassword", password);
    typeInto(window, "txt_CompanyName", name);
    typeInto(window, "txt_ReportFooter", footer);
    window->findChild<QPushButton*>("cmd_OK")->click();
}

// Chooses a way in the first start's window and presses Continue: the clinic's database on
// this computer when server is empty, else the one the connection string names.
inline void chooseClinicDatabase(QWidget* window, const QString& server = {})
{
    if (server.isEmpty()) {
        window->findChild<QRadioButton*>("opt_SQLite")->setChecked(true);
    } else {
        window->findChild<QRadioButton*>("opt_PostgreSQL")->setChecked(true);
        typeInto(window, "txt_ConnectionString", server);
    }
    window->findChild<QPushButton*>("cmd_OK")->click();
}

} // namespace testsupport
