#pragma once

#include <QStyledItemDelegate>

namespace ui {

// The entries of lists, check lists, pick lists and grids that hold Urdu are drawn through
// the Urdu shaper and measured by it; every other entry is drawn as the style draws it. An entry
// whose place is too small for its text shows the whole text on hover.
class UrduItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // Whether the entry's place shows less than its whole text.
    bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

} // namespace ui
