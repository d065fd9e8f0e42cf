#pragma once

#include <QList>
#include <QWidget>

namespace ui {

// Tab, and Enter where a screen moves as Tab does, go through the controls in this order.
inline void setTabOrder(const QList<QWidget*>& order)
{
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace ui
