/*
 * Asks for the media password and decides when asking is needed. The dialog closes with Ok only on
 * a password that is not empty and, where a confirmation is wanted, was typed the same twice. A
 * backup goes through mediaPasswordFor(), which prefers the kept password and asks only when there
 * is none; changeMediaPassword() always asks, but only where a keyring can keep the answer. In the
 * functions that return an optional, no value means that the user cancelled.
 */
#include "passworddialog.h"

#include "backup.h"
#include "platform/ui/messagebox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace backup {

namespace {
const QString kTitle = QStringLiteral("Media Password");
}

MediaPasswordDialog::MediaPasswordDialog(const QString& explanation, Confirm confirm,
                                         QWidget* parent)
    : QDialog(parent), m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frm_MediaPassword"));
    setWindowTitle(kTitle);
    setModal(true);

    auto* text = new QLabel(explanation, this);
    text->setWordWrap(true);
    auto* form = new QFormLayout;
    auto addBox = [&](QLineEdit* box, const QString& name, const QString& label) {
        box->setObjectName(name);
        box->setEchoMode(QLineEdit::Password);
        // Both boxes cut at the same length, so a pasted text of 130 characters becomes the same
        // 128 in each and still matches its confirmation.
        box->setMaxLength(128);
        form->addRow(label, box);
    };
    addBox(m_password, QStringLiteral("txt_MediaPassword"), QStringLiteral("Media Password :"));
    // m_confirm is set only in this case; accept() takes a null m_confirm to mean that there is
    // nothing to compare.
    if (confirm == Confirm::Yes) {
        m_confirm = new QLineEdit(this);
        addBox(m_confirm, QStringLiteral("txt_ConfirmPassword"),
               QStringLiteral("Confirm Password :"));
    }

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("cmd_Ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    // accept() is virtual, so this connection reaches the override below with its checks, although
    // it names the base class.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString MediaPasswordDialog::password() const
{
    return m_password->text();
}

void MediaPasswordDialog::accept()
{
    // An empty text stands for "no password kept" in mediaPasswordFor(), so it cannot serve as a
    // password. The text is not trimmed: spaces count, and a single space is accepted.
    if (m_password->text().isEmpty()) {
        ui::showMessage(QStringLiteral("Please type the media password."), ui::Buttons::Ok,
                        ui::Icon::Information, kTitle);
        m_password->setFocus();
        return;
    }
    if (m_confirm && m_password->text() != m_confirm->text()) {
        ui::showMessage(QStringLiteral("The password and its confirmation are not the same. "
                                       "Please type them again."),
                        ui::Buttons::Ok, ui::Icon::Information, kTitle);
        // The typed text is masked, so the user cannot see which of the two boxes is wrong; both
        // start afresh.
        m_password->clear();
        m_confirm->clear();
        m_password->setFocus();
        return;
    }
    // Only this call closes the dialog with Accepted; the returns above leave it open.
    QDialog::accept();
}

std::optional<QString> askMediaPassword(QWidget* parent, const QString& explanation,
                                        MediaPasswordDialog::Confirm confirm)
{
    MediaPasswordDialog dialog(explanation, confirm, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

// Tells the user before typing that the password will be asked for again next time; where a
// keyring answers, the explanation stays as it is.
QString withKeepingNote(const QString& explanation)
{
    if (canKeepMediaPassword())
        return explanation;
    return explanation + QStringLiteral("\n\nNo keyring answers on this workstation, so the "
                                        "media password is not kept: it is asked at each "
                                        "backup and restore.");
}

// A kept password is returned without any dialog. A new one must be typed twice, since a typing
// error would go into the backup's key and make the file impossible to restore with the password
// the user has in mind.
std::optional<QString> mediaPasswordFor(QWidget* parent, const QString& explanation)
{
    const QString kept = mediaPassword();
    if (!kept.isEmpty())
        return kept;
    const std::optional<QString> password =
        askMediaPassword(parent, withKeepingNote(explanation), MediaPasswordDialog::Confirm::Yes);
    // The answer of setMediaPassword() does not change what is returned: the backup at hand can go
    // on with the typed password even where no keyring keeps it.
    if (password)
        setMediaPassword(*password);
    return password;
}

bool changeMediaPassword(QWidget* parent)
{
    // Asked first, so that the user does not type a new password twice only to learn that it
    // cannot be kept.
    if (!canKeepMediaPassword()) {
        ui::showMessage(QStringLiteral("No keyring answers on this workstation, so the media "
                                       "password cannot be kept: it is asked at each backup "
                                       "and restore."),
                        ui::Buttons::Ok, ui::Icon::Information, kTitle);
        return false;
    }
    const std::optional<QString> password = askMediaPassword(
        parent,
        QStringLiteral("Please type the new media password twice. Backups taken from now on are "
                       "written with it; a backup taken before can only be restored with the "
                       "password it was written with."),
        MediaPasswordDialog::Confirm::Yes);
    if (!password)
        return false;
    // Unlike in mediaPasswordFor(), keeping the password is the whole purpose here, so a refusal
    // by the keyring is reported and counts as no change.
    if (!setMediaPassword(*password)) {
        ui::showMessage(QStringLiteral("The keyring did not keep the media password."),
                        ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Error occured"));
        return false;
    }
    ui::showMessage(QStringLiteral("The media password has been changed."), ui::Buttons::Ok,
                    ui::Icon::Information, kTitle);
    return true;
}

} // namespace backup
