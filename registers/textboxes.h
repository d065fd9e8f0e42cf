#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace registers {

// A text box of several lines (remarks, the dose title). Tab leaves it; Enter moves on and
// never puts a line break into it, as in every several-line box of a screen
// (services::installFormKeys).
class PlainTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PlainTextBox(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
};

// The text of a one-line or several-line box, and setting it.
QString boxText(const QWidget* box);
void setBoxText(QWidget* box, const QString& text);

} // namespace registers
