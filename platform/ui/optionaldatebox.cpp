/*
 * Lets a date box hold no date by laying a tick box over its left edge. The tick alone decides
 * whether a date is held; the date underneath survives unticking. A toggle or a changed date ends
 * in one valueChanged(), while setValue() sets both silently.
 */
#include "optionaldatebox.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

OptionalDateBox::OptionalDateBox(QWidget* parent) : DateBox(parent), m_tick(new QCheckBox(this))
{
    m_tick->setChecked(true);
    m_tick->setFocusPolicy(Qt::NoFocus);
    lineEdit()->setTextMargins(m_tick->sizeHint().width(), 0, 0, 0);
    connect(m_tick, &QCheckBox::toggled, this, [this] {
        showTick();
        Q_EMIT valueChanged();
    });
    // A date the user picks or types is meant to be held.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        // With the tick already set, the change is announced here; otherwise setting the tick
        // announces it through toggled, so one change never gives two signals.
        if (hasDate())
            Q_EMIT valueChanged();
        else
            setHasDate(true);
    });
}

bool OptionalDateBox::hasDate() const
{
    return m_tick->isChecked();
}

QDate OptionalDateBox::value() const
{
    return hasDate() ? date() : QDate();
}

void OptionalDateBox::setValue(const QDate& date)
{
    // Both blockers are needed: dateChanged would set the tick, and toggled would emit
    // valueChanged(). With toggled blocked, showTick() has to be called by hand below.
    const QSignalBlocker quiet(this);
    const QSignalBlocker quietTick(m_tick);
    if (date.isValid())
        setDate(date);
    m_tick->setChecked(date.isValid());
    showTick();
}

void OptionalDateBox::setHasDate(bool has)
{
    m_tick->setChecked(has);
}

void OptionalDateBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        setHasDate(!hasDate());
        return;
    }
    DateBox::keyPressEvent(event);
}

void OptionalDateBox::resizeEvent(QResizeEvent* event)
{
    DateBox::resizeEvent(event);
    const QSize size = m_tick->sizeHint();
    m_tick->setGeometry(2, (height() - size.height()) / 2, size.width(), size.height());
}

void OptionalDateBox::showTick()
{
    QPalette palette = lineEdit()->palette();
    palette.setColor(
        QPalette::Text,
        this->palette().color(hasDate() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    lineEdit()->setPalette(palette);
}

} // namespace ui
