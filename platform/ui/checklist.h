#pragma once

#include <QListWidget>
#include <QVariant>
#include <QVariantList>

namespace ui {

class EntrySizes;

// A list that shows a check box before each entry; several entries may be ticked. Each entry
// carries its item data (a key). An Urdu list shows its entries in the Urdu face, right to
// left.
class CheckList : public QListWidget
{
    Q_OBJECT

public:
    enum class Script
    {
        Latin,
        Urdu
    };

    explicit CheckList(QWidget* parent = nullptr, Script script = Script::Latin);

    // Appends an entry, unticked.
    void addEntry(const QString& text, const QVariant& itemData);
    QVariant itemData(int row) const;
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // Ticks every entry whose item data equals the key; gives how many it ticked.
    int tickByItemData(const QVariant& key);
    // The ticked entries' rows, item data and texts, each in list order.
    QList<int> tickedRows() const;
    QVariantList tickedItemData() const;
    QStringList tickedTexts() const;
    void untickAll();

Q_SIGNALS:
    // The user ticked or unticked an entry (a click on its box, or the space bar).
    void tickChanged(int row);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool m_settingTicks = false;
    EntrySizes* m_sizes;
};

} // namespace ui
