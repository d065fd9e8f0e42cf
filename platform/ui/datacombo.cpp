#include "datacombo.h"

#include "platform/db/error.h"

#include <QAbstractListModel>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

namespace ui {

// The pick list's copy of its rows. A list model of our own keeps long lists (every patient)
// quick to load and to show.
class DataComboRows : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    QVector<QString> texts;
    QVector<QVariant> keys;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(texts.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return texts[index.row()];
    }
    void reset(QVector<QString> newTexts, QVector<QVariant> newKeys)
    {
        beginResetModel();
        texts = std::move(newTexts);
        keys = std::move(newKeys);
        endResetModel();
    }
};

namespace {

// Keys compare as numbers when both read as numbers, otherwise as case-blind texts.
bool sameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return false;
    bool okA = false, okB = false;
    const double x = a.toString().trimmed().toDouble(&okA);
    const double y = b.toString().trimmed().toDouble(&okB);
    if (okA && okB)
        return x == y;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent), m_rows(new DataComboRows(this))
{
    setEditable(true);
    setInsertPolicy(NoInsert);
    setModel(m_rows);
    // Sizing to the contents would measure every row of a long list.
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    setCurrentIndex(-1);
    connect(this, &QComboBox::editTextChanged, this, &DataCombo::textChanged);
    connect(this, &QComboBox::currentIndexChanged, this, &DataCombo::indexChosen);
}

void DataCombo::setRows(const db::Recordset& rows, const QString& listField,
                        const QString& boundColumn)
{
    QVector<QString> texts;
    QVector<QVariant> keys;
    if (!rows.isEmpty()) {
        db::Recordset copy = rows.clone();
        const int textColumn = copy.columnIndex(listField);
        const int keyColumn = copy.columnIndex(boundColumn);
        if (textColumn < 0 || keyColumn < 0)
            throw db::Error(QStringLiteral("Item cannot be found in the collection: %1")
                                .arg(textColumn < 0 ? listField : boundColumn),
                            rows.statement());
        texts.reserve(copy.recordCount());
        keys.reserve(copy.recordCount());
        for (copy.moveFirst(); !copy.eof(); copy.moveNext()) {
            texts << copy.value(textColumn).toString();
            keys << copy.value(keyColumn);
        }
    }
    m_updating = true;
    m_rows->reset(std::move(texts), std::move(keys));
    setCurrentIndex(-1);
    lineEdit()->clear();
    m_updating = false;
    applyChoice(QString(), -1);
}

void DataCombo::clearRows()
{
    setRows(db::Recordset(), QString(), QString());
}

int DataCombo::rowCount() const
{
    return int(m_rows->texts.size());
}

QString DataCombo::rowText(int row) const
{
    return m_rows->texts.value(row);
}

QVariant DataCombo::rowKey(int row) const
{
    return m_rows->keys.value(row);
}

QString DataCombo::text() const
{
    return lineEdit()->text();
}

void DataCombo::setText(const QString& text)
{
    m_updating = true;
    lineEdit()->setText(text);
    m_updating = false;
    textChanged(text);
}

QVariant DataCombo::boundValue() const
{
    return m_chosen >= 0 ? m_rows->keys[m_chosen] : QVariant();
}

void DataCombo::setBoundValue(const QVariant& value)
{
    int row = -1;
    for (int r = 0; r < rowCount() && row < 0; ++r)
        if (sameKey(m_rows->keys[r], value))
            row = r;
    const QString shown = rowText(row);
    m_updating = true;
    setCurrentIndex(row);
    lineEdit()->setText(shown);
    m_updating = false;
    applyChoice(shown, row);
}

void DataCombo::dropUnmatchedText()
{
    if (!hasChosenRow() && !text().isEmpty())
        setText(QString());
}

void DataCombo::textChanged(const QString& text)
{
    if (m_updating)
        return;
    // The row picked from the list keeps its place among rows of the same text.
    const int current = currentIndex();
    const bool currentMatches =
        current >= 0 && rowText(current).compare(text, Qt::CaseInsensitive) == 0;
    applyChoice(text, currentMatches ? current : rowWithText(text));
}

void DataCombo::indexChosen(int index)
{
    if (m_updating || index < 0)
        return;
    applyChoice(rowText(index), index);
}

void DataCombo::applyChoice(const QString& text, int chosen)
{
    if (text == m_text && chosen == m_chosen)
        return;
    m_text = text;
    m_chosen = chosen;
    Q_EMIT change();
}

int DataCombo::rowWithText(const QString& text) const
{
    if (text.isEmpty())
        return -1;
    for (int r = 0; r < rowCount(); ++r)
        if (m_rows->texts[r].compare(text, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

void DataCombo::keyPressEvent(QKeyEvent* event)
{
    KeyArgs down{event->key(), event->modifiers(), event->text()};
    Q_EMIT keyDown(down);
    if (down.handled) {
        event->accept();
        return;
    }
    if (!event->text().isEmpty()) {
        KeyArgs press{event->key(), event->modifiers(), event->text()};
        Q_EMIT keyPress(press);
        if (press.handled || press.text.isEmpty()) {
            event->accept();
            return;
        }
        if (press.text != event->text()) {
            lineEdit()->insert(press.text);
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void DataCombo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT gotFocus();
}

void DataCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT lostFocus();
}

} // namespace ui
