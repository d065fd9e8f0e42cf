/*
 * Builds the caption label, closes a screen together with its frame, reports exceptions and keeps
 * buttons disabled for the life of a guard object.
 */
#include "windowhelpers.h"

#include "error.h"
#include "platform/db/error.h"
#include "platform/ui/messagebox.h"

#include <QLabel>
#include <QMdiSubWindow>

namespace backup {

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lbl_Caption"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(15);
    font.setBold(true);
    label->setFont(font);
    return label;
}

void closeScreen(QWidget* screen)
{
    // A screen without a parent gives a null cast here and so takes the plain close.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
        frame->close();
    else
        screen->close();
}

void showUnexpectedError(const std::exception& error)
{
    QString text = QString::fromStdString(error.what());
    if (const auto* e = dynamic_cast<const Error*>(&error))
        text = e->message();
    else if (const auto* e = dynamic_cast<const db::Error*>(&error))
        text = e->message();
    ui::showMessage(text, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Error occured"));
}

ButtonsDisabled::ButtonsDisabled(const QList<QPushButton*>& buttons)
{
    for (QPushButton* b : buttons) {
        m_buttons << b;
        b->setEnabled(false);
    }
}

ButtonsDisabled::~ButtonsDisabled()
{
    // A button deleted while the action ran has left a null pointer and is skipped; the others end
    // up enabled whatever their state was before.
    for (const QPointer<QPushButton>& b : m_buttons)
        if (b)
            b->setEnabled(true);
}

} // namespace backup
