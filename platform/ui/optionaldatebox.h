#pragma once

#include "datebox.h"

class QCheckBox;

namespace ui {

// A date box that may hold no date: a tick box at its left says whether it holds one. Unticked,
// the date stays on view, greyed, and value() is a null date; ticking it, by a click or the
// Space key, or changing the date, makes the shown date the value again.
class OptionalDateBox : public DateBox
{
    Q_OBJECT

public:
    explicit OptionalDateBox(QWidget* parent = nullptr);

    bool hasDate() const;
    // The date held, or a null date when the box is unticked.
    QDate value() const;
    // A null date unticks the box and keeps the date shown; any other date ticks it. Quiet:
    // valueChanged() tells only of the user's changes.
    void setValue(const QDate& date);
    void setHasDate(bool has);

Q_SIGNALS:
    void valueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTick();

    QCheckBox* m_tick;
};

} // namespace ui
