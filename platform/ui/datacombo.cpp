#include "datacombo.h"

#include "platform/db/error.h"
#include "urdudelegate.h"
#include "urdulineedit.h"

#include <QAbstractListModel>
#include <QCompleter>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScopedValueRollback>
#include <optional>

namespace ui {

// The pick list's copy of its rows. A list model of our own keeps long lists (every patient)
// quick to load and to show; its indexes find a row by its key or its text without visiting
// the others. Each index is built when it is first asked after a fill: a screen refills lists
// of every product at New, and most of them are never searched by text before the next fill.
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
        m_keysIndexed = m_textsIndexed = false;
        m_numericKeys.clear();
        m_textKeys.clear();
        m_texts.clear();
        endResetModel();
    }

    // The first row with the key (numbers by value, "007" and 7 alike; other texts
    // case-blind), -1 when none.
    int rowWithKey(const QVariant& key) const
    {
        if (key.isNull())
            return -1;
        indexKeys();
        if (const std::optional<double> number = numberOf(key))
            return m_numericKeys.value(*number, -1);
        return m_textKeys.value(folded(key.toString()), -1);
    }
    // The first row showing the text, case-blind; -1 when none.
    int rowWithText(const QString& text) const
    {
        indexTexts();
        return m_texts.value(folded(text), -1);
    }

private:
    static std::optional<double> numberOf(const QVariant& key)
    {
        switch (key.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return key.toDouble();
        default:
            break;
        }
        bool ok = false;
        const double value = key.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    static QString folded(const QString& text) { return text.toCaseFolded(); }

    // Walking backwards leaves the first of equal rows in each index.
    void indexKeys() const
    {
        if (m_keysIndexed)
            return;
        m_keysIndexed = true;
        m_numericKeys.reserve(keys.size());
        for (int r = int(keys.size()) - 1; r >= 0; --r) {
            if (keys[r].isNull())
                continue;
            if (const std::optional<double> number = numberOf(keys[r]))
                m_numericKeys.insert(*number, r);
            else
                m_textKeys.insert(folded(keys[r].toString()), r);
        }
    }
    void indexTexts() const
    {
        if (m_textsIndexed)
            return;
        m_textsIndexed = true;
        m_texts.reserve(texts.size());
        for (int r = int(texts.size()) - 1; r >= 0; --r)
            m_texts.insert(folded(texts[r]), r);
    }

    mutable bool m_keysIndexed = false;
    mutable bool m_textsIndexed = false;
    mutable QHash<double, int> m_numericKeys;
    mutable QHash<QString, int> m_textKeys;
    mutable QHash<QString, int> m_texts;
};

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent), m_rows(new DataComboRows(this))
{
    setEditable(true);
    auto* line = new UrduLineEdit(this);
    line->setPalette(palette());
    setLineEdit(line);
    setInsertPolicy(NoInsert);
    setModel(m_rows);
    view()->setItemDelegate(new UrduItemDelegate(view()));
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
    const int row = rowWithKey(value);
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
    if (!m_keyEditing)
        Q_EMIT change();
}

// A typed letter changes the text twice: the letter, then the list completing it. A screen
// that shows the chosen row (a patient and the last visit) would otherwise do so for the
// letter alone too, and the key would wait for both.
void DataCombo::editByKey(const std::function<void()>& edit)
{
    const QString text = m_text;
    const int chosen = m_chosen;
    {
        const QScopedValueRollback<bool> held(m_keyEditing, true);
        edit();
    }
    if (m_text == text && m_chosen == chosen)
        return;
    // The screen may show the chosen row's text again, in the row's own letter case: the part
    // the list completed stays selected, so that the next letter typed replaces it.
    QLineEdit* line = lineEdit();
    const QString typed = line->text();
    const int start = line->selectionStart();
    const int length = int(line->selectedText().size());
    Q_EMIT change();
    if (start >= 0 && !line->hasSelectedText() &&
        line->text().compare(typed, Qt::CaseInsensitive) == 0)
        line->setSelection(start, length);
}

int DataCombo::rowWithText(const QString& text) const
{
    return text.isEmpty() ? -1 : m_rows->rowWithText(text);
}

int DataCombo::rowWithKey(const QVariant& key) const
{
    return m_rows->rowWithKey(key);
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
            editByKey([&] { lineEdit()->insert(press.text); });
            event->accept();
            return;
        }
    }
    editByKey([&] { QComboBox::keyPressEvent(event); });
}

void DataCombo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // The screen moving the focus here (New, Enter carrying on, a failed check) shows the
    // choice selected as Tab does, so that the start of another one typed replaces it and the
    // list completes it, instead of being added to the end of the shown text.
    if (event->reason() == Qt::OtherFocusReason)
        lineEdit()->selectAll();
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
