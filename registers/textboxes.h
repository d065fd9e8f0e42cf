#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace registers {

// A text box of several lines (remarks, the dose title): at most maxLength characters, typed
// or pasted, and Enter never puts a line break into it (the screen moves the focus instead).
class PlainTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PlainTextBox(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Keeps a several-line box to at most maxLength characters; a longer text (a paste) is cut,
// as a one-line box cuts it.
void limitLength(QPlainTextEdit* box, int maxLength);

// Selects the whole text of a several-line box whenever it gets the focus.
void selectAllOnFocus(QPlainTextEdit* box);

// The text of a one-line or several-line box, and setting it.
QString boxText(const QWidget* box);
void setBoxText(QWidget* box, const QString& text);

} // namespace registers
