/*
 * Builds two small tool windows. The first rewrites the rights objects from the current list, both
 * its buttons running the same rebuild with a different flag. The second passes the typed text
 * through one of two scrambling functions and shows the outcome in a read-only field. The widgets
 * take their window as parent, so Qt deletes them with it.
 */
#include "rightswindows.h"

#include "menutree.h"
#include "platform/login/rights.h"
#include "security.h"
#include "session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

CreateRightsObjectsWindow::CreateRightsObjectsWindow()
{
    setObjectName(QStringLiteral("frmCreateRightsObjects"));
    setWindowTitle(QStringLiteral("Create Rights Objects"));
    auto* text = new QLabel(QStringLiteral("Numbers the rights objects again from the main menu.\n"
                                           "The letters users already hold keep their positions."),
                            this);
    auto* start = new QPushButton(QStringLiteral("Start"), this);
    start->setObjectName(QStringLiteral("cmdStart"));
    auto* table = new QPushButton(QStringLiteral("Rights Objects Table"), this);
    table->setObjectName(QStringLiteral("Command1"));
    connect(start, &QPushButton::clicked, this, [this] { rebuild(true); });
    connect(table, &QPushButton::clicked, this, [this] { rebuild(false); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start);
    buttons->addWidget(table);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
}

void CreateRightsObjectsWindow::rebuild(bool scrambled)
{
    try {
        // The transaction lives inside the try block only, so it has ended before either message
        // box waits for the user. An error while writing skips the commit and goes to the handler.
        db::Transaction transaction(gConnection);
        if (scrambled)
            login::writeScrambledRightsObjects(gConnection, rightsObjects());
        else
            login::writePlainRightsObjects(gConnection, rightsObjects());
        transaction.commit();
    } catch (const db::Error& e) {
        ShowError(e.message());
        // Without this return the success message would follow the error.
        return;
    }
    ui::showMessage(QStringLiteral("All Rights Objects Created Successfully"), ui::Buttons::Ok,
                    ui::Icon::Information, QStringLiteral("Rights Objects Created"));
}

CruptionWindow::CruptionWindow()
{
    setObjectName(QStringLiteral("frm_Cruption"));
    setWindowTitle(QStringLiteral("                    Cruption Vs Decrption"));
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("txt_String"));
    m_result = new QLineEdit(this);
    m_result->setObjectName(QStringLiteral("txt_Result"));
    m_result->setReadOnly(true);
    m_result->setAlignment(Qt::AlignCenter);
    auto* go = new QPushButton(QStringLiteral("CRUPTION"), this);
    go->setObjectName(QStringLiteral("cmd_Go"));
    auto* back = new QPushButton(QStringLiteral("DECRUPTION"), this);
    back->setObjectName(QStringLiteral("cmd_DE"));
    // The input is read at the click, not when the connection is made. Passing this as the context
    // ends the connection with the window.
    connect(go, &QPushButton::clicked, this,
            [this] { m_result->setText(UnscrambleText(m_input->text())); });
    connect(back, &QPushButton::clicked, this,
            [this] { m_result->setText(ScrambleText(m_input->text(), 20)); });
    auto* layout = new QGridLayout(this);
    // Both fields span two columns, so the two buttons below share their width.
    layout->addWidget(m_input, 0, 0, 1, 2);
    layout->addWidget(m_result, 1, 0, 1, 2);
    layout->addWidget(go, 2, 0);
    layout->addWidget(back, 2, 1);
    setMinimumWidth(360);
}

void CruptionWindow::activated()
{
    // A window that is kept and activated again would otherwise still hold the last text and its
    // result.
    m_input->clear();
    m_result->clear();
    m_input->setFocus();
}

} // namespace core
