/*
 * Sets up a date edit that starts on today unless given a date.
 */
#include "datebox.h"

namespace ui {

DateBox::DateBox(QWidget* parent) : DateBox(QDate::currentDate(), parent) {}

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(parent)
{
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    setCalendarPopup(true);
    setDate(date);
}

bool DateBox::focusNextPrevChild(bool next)
{
    // Bypasses the base class's override, where Tab steps through the date's sections.
    return QWidget::focusNextPrevChild(next);
}

} // namespace ui
