/*
 * Backs the database up to the one device that the settings name and tells the user how it went.
 * Showing or activating the window reads the device into a disabled box. Ok then checks the name,
 * obtains the media password and runs the backup, which reads the name from the box again: the box
 * is the state these steps share. After a success the window closes; after a failure or a refusal
 * it stays open for another try.
 */
#include "backupwindow.h"

#include "passworddialog.h"
#include "platform/ui/messagebox.h"
#include "windowhelpers.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace backup {

namespace {
const QString kSelectOption = QStringLiteral("Please Select The One of Backup Option.");
const QString kTakingBackup = QStringLiteral("Please Wait While Taking Backup...");
} // namespace

// The box starts empty: the device is first read when the window is shown or activated, not here.
// The widgets have this window as their parent, so Qt deletes them with it.
BackupWindow::BackupWindow(ProgramConnection program, QWidget* parent)
    : QWidget(parent), m_program(std::move(program)), m_device(new QComboBox(this)),
      m_ok(new QPushButton(QStringLiteral("&Ok"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("frm_BackUpDB"));
    setWindowTitle(QStringLiteral(" Back Up DataBase"));
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* caption = captionLabel(QStringLiteral("Back Up DataBase"), this);

    // The device can only be changed in the settings screen: the box shows it, disabled.
    m_device->setObjectName(QStringLiteral("Cbo_BackUpDevice"));
    // setEditText() has an effect only on an editable box, and this box has no items to choose
    // from; disabling it afterwards keeps the user from typing.
    m_device->setEditable(true);
    m_device->setEnabled(false);
    QFont bold = m_device->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    m_device->setFont(bold);
    m_device->setMinimumWidth(260);
    auto* deviceLabel = new QLabel(QStringLiteral("Database Backup File Name"), this);

    m_ok->setObjectName(QStringLiteral("cmd_Ok"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    connect(m_ok, &QPushButton::clicked, this, &BackupWindow::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &BackupWindow::closeWindow);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(m_status, 1); // panel 1, as wide as the window
    setStatus(kSelectOption);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(deviceLabel);
    layout->addWidget(m_device);
    layout->addLayout(buttons);
    layout->addWidget(statusBar);
    // The window keeps the size its layout asks for and cannot be resized, which is why the status
    // bar has no size grip.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString BackupWindow::statusText() const
{
    return m_status->text();
}

void BackupWindow::setStatus(const QString& text)
{
    m_status->setText(text);
    m_status->repaint(); // seen before a long backup blocks the window
}

// Every activation reads the device again: the settings may have changed meanwhile.
bool BackupWindow::event(QEvent* event)
{
    // Moving between subwindows of one main window need not activate a top-level window, so
    // showEvent() listens to the MDI frame as well.
    if (event->type() == QEvent::WindowActivate)
        loadBackupDevice();
    return QWidget::event(event);
}

void BackupWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame becomes the parent only once the window has been put into an MDI area, too late
    // for the constructor. The window can be shown many times; UniqueConnection keeps a single
    // connection, and it needs a member function here, as it does not work with a lambda.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &BackupWindow::loadBackupDevice,
                Qt::UniqueConnection);
    loadBackupDevice();
}

void BackupWindow::loadBackupDevice()
{
    try {
        const db::Connection connection = m_program.current();
        const QString name = deviceName(connection);
        m_device->setEditText(name);
        // The name is already in the box at this point, so a name that gives no valid path stays
        // visible and only loses its tooltip. Without this inner catch the outer one would report
        // an unexpected error at each activation.
        try {
            m_device->setToolTip(QDir::toNativeSeparators(devicePath(connection, name)));
        } catch (const Error&) {
            m_device->setToolTip(QString()); // refused when Ok is pressed
        }
    } catch (const std::exception& e) {
        showUnexpectedError(e);
    }
    // A message box that closes during a backup can activate the window while Ok is disabled, and
    // a disabled button cannot take the focus.
    if (m_ok->isEnabled())
        m_ok->setFocus();
}

void BackupWindow::okClicked()
{
    const QString name = m_device->currentText().trimmed();
    if (name.isEmpty()) {
        ui::showMessage(QStringLiteral("Please. Select A Valid Back Up Device From Combo Box....."),
                        ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // The name is checked before the password is asked for, so that nobody types a password for a
    // backup that would be refused anyway.
    try {
        checkDeviceName(name);
    } catch (const Error& e) {
        ui::showMessage(e.message(), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    const std::optional<QString> password = mediaPasswordFor(
        this, QStringLiteral("Backups are encrypted with a media password and can only be "
                             "restored with the same password. Please choose the media "
                             "password of this workstation's backups."));
    // No value means that the password dialog was cancelled; an empty password does not get this
    // far.
    if (!password)
        return;

    // Holds until the function returns, so also while startBackUp() shows its messages: a second
    // click cannot start another backup. The returns above come earlier and leave the status line
    // as it was.
    ButtonsDisabled busy({m_ok, m_cancel});
    setStatus(kTakingBackup);
    db::Connection database = m_program.current();
    if (startBackUp(database, *password)) {
        closeWindow();
        return;
    }
    setStatus(kSelectOption);
}

bool BackupWindow::startBackUp(db::Connection& database, const QString& password)
{
    QString file;
    try {
        // The path is worked out inside the try, so a device refused here is reported as a backup
        // not taken. Error must be caught before std::exception, its base class, or its own
        // message would be lost to the general handler.
        file = devicePath(database, m_device->currentText().trimmed());
        backUpDatabase(database, file, password);
    } catch (const Error& e) {
        ui::showMessage(QStringLiteral("The backup was not taken.\n\n") + e.message(),
                        ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Error occured"));
        return false;
    } catch (const std::exception& e) {
        showUnexpectedError(e);
        return false;
    }
    ui::showMessage(QStringLiteral("Backup of Accounts Data Base Completed Successfully\n\n"
                                   "The backup was written to \"%1\".")
                        .arg(QDir::toNativeSeparators(file)),
                    ui::Buttons::Ok, ui::Icon::Information);
    return true;
}

void BackupWindow::closeWindow()
{
    closeScreen(this);
}

} // namespace backup
