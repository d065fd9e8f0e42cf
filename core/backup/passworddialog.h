#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

namespace backup {

// Asks for the media password; the typed text is never shown. A password being chosen is
// asked twice, so that a typing slip cannot lock the backups away.
class MediaPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Confirm
    {
        No, // typing a password that a backup was written with
        Yes // choosing the password new backups are written with
    };

    MediaPasswordDialog(const QString& explanation, Confirm confirm, QWidget* parent = nullptr);
    QString password() const;

    void accept() override;

private:
    QLineEdit* m_password;
    QLineEdit* m_confirm = nullptr;
};

// Shows the dialog: the typed password, or nothing when the user cancels.
std::optional<QString> askMediaPassword(QWidget* parent, const QString& explanation,
                                        MediaPasswordDialog::Confirm confirm);

// The media password for a backup: the one kept in the keyring, or, when none is kept, the
// one the user chooses now (asked twice, and then kept where a keyring answers). Nothing when
// the user cancels.
std::optional<QString> mediaPasswordFor(QWidget* parent, const QString& explanation);

// The explanation of a password dialog, with a word on where the password is kept.
QString withKeepingNote(const QString& explanation);

// Asks for a new media password twice and keeps it in the keyring; false when cancelled, or
// when no keyring answers (which is told).
bool changeMediaPassword(QWidget* parent);

} // namespace backup
