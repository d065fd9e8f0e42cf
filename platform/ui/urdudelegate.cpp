#include "urdudelegate.h"

#include "platform/text/shaper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <cmath>

namespace ui {

namespace {

const QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// The room the style leaves between an entry's text and the sides of its place.
int textMargin(const QStyleOptionViewItem& option)
{
    return styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
}

// Urdu reads from the right: its leading side is the right one, unless the side is absolute.
int urduFlags(const QStyleOptionViewItem& option)
{
    const Qt::Alignment align = QStyle::visualAlignment(Qt::RightToLeft, option.displayAlignment);
    return int(align) | ((option.features & QStyleOptionViewItem::WrapText) ? Qt::TextWordWrap : 0);
}

} // namespace

void UrduItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (!text::hasArabicScript(item.text)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QStyle* style = styleOf(item);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    const QString words = item.text;
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setPen(item.palette.color(
        group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    const int margin = textMargin(item);
    text::drawText(*painter, textRect.adjusted(margin, 0, -margin, 0), urduFlags(item), words,
                   item.font);
    painter->restore();
}

QSize UrduItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (!text::hasArabicScript(item.text))
        return QStyledItemDelegate::sizeHint(option, index);
    const QString words = item.text;
    item.text.clear();
    const QSize around =
        styleOf(item)->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), item.widget);
    const int margins = 2 * textMargin(item);
    const qreal width = (item.features & QStyleOptionViewItem::WrapText)
                            ? option.rect.width() - around.width() - margins
                            : 0;
    const QSizeF needed = text::textSize(words, item.font, width);
    return QSize(around.width() + margins + int(std::ceil(needed.width())),
                 qMax(around.height(), int(std::ceil(needed.height())) + 2));
}

bool UrduItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty() || !isCut(option, index)) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

bool UrduItemDelegate::isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QRect place =
        styleOf(item)->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    const int width = place.width() - 2 * textMargin(item);
    const bool wraps = item.features & QStyleOptionViewItem::WrapText;
    QSizeF needed;
    if (text::hasArabicScript(item.text))
        needed = text::textSize(item.text, item.font, wraps ? width : 0);
    else
        needed = QFontMetrics(item.font)
                     .boundingRect(QRect(0, 0, wraps ? width : 100000, 100000),
                                   wraps ? int(Qt::TextWordWrap) : 0, item.text)
                     .size();
    return needed.width() > width || needed.height() > place.height();
}

} // namespace ui
