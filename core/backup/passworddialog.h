#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

namespace backup {

// Asks for the media password with a confirmation; the typed text is never shown.
class MediaPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MediaPasswordDialog(const QString& explanation, QWidget* parent = nullptr);
    QString password() const;

    void accept() override;

private:
    QLineEdit* m_password;
    QLineEdit* m_confirm;
};

// The media password for a backup or restore: the one kept in the per-user settings, or,
// when none is kept yet, the one the user types now (asked once, with confirmation, and then
// kept). Nothing when the user cancels or it cannot be kept (the reason has been shown).
std::optional<QString> mediaPasswordFor(QWidget* parent, const QString& explanation);

} // namespace backup
