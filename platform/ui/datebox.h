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
};

} // namespace ui
