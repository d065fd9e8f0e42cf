#pragma once

#include <QDateEdit>

namespace ui {

// The date box of vouchers and report filters: shows "dd-MMM-yyyy" with English month names
// (09-Jun-2011) whatever the user's locale, with a calendar to pick from.
class DateBox : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);

protected:
    // Tab and Shift+Tab leave the box, as from any other box; the arrow keys move between the
    // day, the month and the year.
    bool focusNextPrevChild(bool next) override;
};

} // namespace ui
