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

MediaPasswordDialog::MediaPasswordDialog(const QString& explanation, QWidget* parent)
    : QDialog(parent), m_password(new QLineEdit(this)), m_confirm(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frm_MediaPassword"));
    setWindowTitle(kTitle);
    setModal(true);

    auto* text = new QLabel(explanation, this);
    text->setWordWrap(true);
    for (QLineEdit* box : {m_password, m_confirm}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(128);
    }
    m_password->setObjectName(QStringLiteral("txt_MediaPassword"));
    m_confirm->setObjectName(QStringLiteral("txt_ConfirmPassword"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Media Password :"), m_password);
    form->addRow(QStringLiteral("Confirm Password :"), m_confirm);

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("cmd_Ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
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
    if (m_password->text().isEmpty()) {
        ui::showMessage(QStringLiteral("Please type the media password."), ui::Buttons::Ok,
                        ui::Icon::Information, kTitle);
        m_password->setFocus();
        return;
    }
    if (m_password->text() != m_confirm->text()) {
        ui::showMessage(QStringLiteral("The password and its confirmation are not the same. "
                                       "Please type them again."),
                        ui::Buttons::Ok, ui::Icon::Information, kTitle);
        m_password->clear();
        m_confirm->clear();
        m_password->setFocus();
        return;
    }
    QDialog::accept();
}

std::optional<QString> mediaPasswordFor(QWidget* parent, const QString& explanation)
{
    if (hasMediaPassword())
        return mediaPassword();
    MediaPasswordDialog dialog(explanation, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    try {
        setMediaPassword(dialog.password());
    } catch (const Error& e) {
        ui::showMessage(e.message(), ui::Buttons::Ok, ui::Icon::Critical,
                        QStringLiteral("Error occured"));
        return std::nullopt;
    }
    return dialog.password();
}

} // namespace backup
