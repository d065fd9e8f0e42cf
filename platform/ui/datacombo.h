#pragma once

#include "keyargs.h"
#include "platform/db/recordset.h"

#include <QComboBox>
#include <functional>

namespace ui {

class DataComboRows;

// The data-bound pick list: a copy of rows taken from a query, each with a shown text and a
// key; a text the user types or the program sets; one chosen row or none; and the chosen
// row's key as its bound value. A typed text that equals a row's shown text (case-blind)
// chooses that row; any other text leaves no row chosen.
class DataCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit DataCombo(QWidget* parent = nullptr);

    // Takes a copy of the rows: the shown text from listField, the key from boundColumn. The
    // text is emptied and no row is chosen. A recordset without rows leaves the list empty.
    void setRows(const db::Recordset& rows, const QString& listField, const QString& boundColumn);
    void clearRows();
    int rowCount() const;
    QString rowText(int row) const;
    QVariant rowKey(int row) const;
    // The first row whose key equals key (numbers by value, so "007" and 7 are one key;
    // other texts case-blind); -1 when none.
    int rowWithKey(const QVariant& key) const;

    QString text() const;
    void setText(const QString& text);

    // The chosen row (0-based), -1 when none.
    int chosenRow() const { return m_chosen; }
    bool hasChosenRow() const { return m_chosen >= 0; }

    // The chosen row's key; an invalid value when no row is chosen.
    QVariant boundValue() const;
    // Chooses the row whose key equals value (as rowWithKey finds it) and shows its text; a value
    // that no row has (or an empty one) chooses none and empties the text.
    void setBoundValue(const QVariant& value);

    // Empties the text when no row is chosen: typed text that matches no row never stays.
    void dropUnmatchedText();

Q_SIGNALS:
    // The text or the chosen row changed, by the user or by the program.
    void change();
    void keyDown(ui::KeyArgs& key);
    void keyPress(ui::KeyArgs& key);
    void gotFocus();
    void lostFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textChanged(const QString& text);
    void indexChosen(int index);
    // Applies a new text and chosen row at once; one change() when either differs.
    void applyChoice(const QString& text, int chosen);
    // Runs an edit by a key: the screen hears one change() for where the key leaves the text.
    void editByKey(const std::function<void()>& edit);
    int rowWithText(const QString& text) const;

    DataComboRows* m_rows;
    int m_chosen = -1;
    QString m_text;
    bool m_updating = false;
    bool m_keyEditing = false; // a key's edit is under way: its change() comes at its end
};

} // namespace ui
