#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;

namespace ui {

// True when a text reads as a number: optional blanks and sign, digits with at most one
// decimal point (".5" and "5." count), and an optional exponent.
bool readsAsNumber(const QString& text);

// The key rule of every numeric box: Enter and Backspace always pass; any other character
// passes only when the box's whole text with it appended at the end still reads as a number,
// and space, "$", "+", "," and "-" never pass. So a box takes digits and one decimal point
// after a digit. Where the caret stands and what is selected play no part.
bool numericKeyAccepted(const QString& text, QChar key);

// Applies the rule to the typed characters of a line edit; keys without a character (arrows,
// Delete, Home) and the editing shortcuts (Ctrl+A, Ctrl+C, Ctrl+V, ...) are left alone. A
// click that brings the focus into the box selects its whole text.
class NumericKeyFilter : public QObject
{
    Q_OBJECT

public:
    // The filter belongs to the box.
    static void install(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static bool keyPassesRule(const QLineEdit* box, const QKeyEvent* key);

    bool m_selectAfterClick = false;
};

} // namespace ui
