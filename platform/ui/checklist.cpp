#include "checklist.h"

#include "platform/text/shaper.h"
#include "urdudelegate.h"
#include "urdufont.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QScopedValueRollback>
#include <QtMath>

namespace ui {

namespace {

constexpr int kLeastUrduLines = 3;

} // namespace

// Measures each entry once for the width it is laid out in. A list view measures every entry
// again at each layout and at each paint, and a tick lays the whole list out again: each time
// the text is shaped anew, and shaping the Nastaliq face is dear. A tick changes no entry's
// size; a new font or style forgets the sizes. Urdu entries are drawn and measured by the
// Urdu shaper.
class EntrySizes : public UrduItemDelegate
{
public:
    using UrduItemDelegate::UrduItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString key = index.data(Qt::DisplayRole).toString() + QChar(0x1f) +
                            QString::number(option.rect.width()) + QChar(0x1f) +
                            QString::number(int(option.features));
        auto known = m_sizes.constFind(key);
        if (known == m_sizes.constEnd())
            known = m_sizes.insert(key, UrduItemDelegate::sizeHint(option, index));
        return *known;
    }

    void forget() { m_sizes.clear(); }

private:
    mutable QHash<QString, QSize> m_sizes;
};

CheckList::CheckList(QWidget* parent, Script script)
    : QListWidget(parent), m_sizes(new EntrySizes(this))
{
    setItemDelegate(m_sizes);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A long entry goes on over more lines rather than out of sight.
    setWordWrap(true);
    setResizeMode(QListView::Adjust);
    if (script == Script::Urdu) {
        setFont(urduFont(font().pointSizeF() * 1.3));
        setLayoutDirection(Qt::RightToLeft);
        // Tall enough for a few whole lines of the Nastaliq face, whose letters reach far above
        // and below the line.
        setMinimumHeight(kLeastUrduLines * qCeil(text::lineMetrics(font()).height()) +
                         2 * frameWidth());
    }
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_settingTicks)
            Q_EMIT tickChanged(row(item));
    });
}

void CheckList::addEntry(const QString& text, const QVariant& itemData)
{
    const QScopedValueRollback<bool> setting(m_settingTicks, true);
    auto* entry = new QListWidgetItem(text, this);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    entry->setData(Qt::UserRole, itemData);
    entry->setCheckState(Qt::Unchecked);
}

void CheckList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LayoutDirectionChange)
        m_sizes->forget();
    QListWidget::changeEvent(event);
}

QVariant CheckList::itemData(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(Qt::UserRole) : QVariant();
}

bool CheckList::isTicked(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry && entry->checkState() == Qt::Checked;
}

void CheckList::setTicked(int row, bool ticked)
{
    if (QListWidgetItem* entry = item(row)) {
        const QScopedValueRollback<bool> setting(m_settingTicks, true);
        entry->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

int CheckList::tickByItemData(const QVariant& key)
{
    int ticked = 0;
    for (int row = 0; row < count(); ++row)
        if (itemData(row).toLongLong() == key.toLongLong()) {
            setTicked(row, true);
            ++ticked;
        }
    return ticked;
}

QList<int> CheckList::tickedRows() const
{
    QList<int> rows;
    for (int row = 0; row < count(); ++row)
        if (isTicked(row))
            rows << row;
    return rows;
}

QVariantList CheckList::tickedItemData() const
{
    QVariantList keys;
    for (int row : tickedRows())
        keys << itemData(row);
    return keys;
}

QStringList CheckList::tickedTexts() const
{
    QStringList texts;
    for (int row : tickedRows())
        texts << item(row)->text();
    return texts;
}

void CheckList::untickAll()
{
    for (int row = 0; row < count(); ++row)
        setTicked(row, false);
}

} // namespace ui
