#include "gridcelleditor.h"

#include "flexgrid.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <optional>

namespace ui {

namespace {

// The step a key stands for; none for Esc and every other key.
std::optional<GridCellEditor::Step> stepOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return GridCellEditor::Step::Enter;
    case Qt::Key_Right:
        return GridCellEditor::Step::Right;
    case Qt::Key_Down:
        return GridCellEditor::Step::Down;
    case Qt::Key_Left:
        return GridCellEditor::Step::Left;
    case Qt::Key_Up:
        return GridCellEditor::Step::Up;
    default:
        return std::nullopt;
    }
}

bool isTab(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

bool typesCharacter(const QKeyEvent* key)
{
    return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
           !key->text().isEmpty() && key->text().at(0).isPrint();
}

void passOpeningKey(QWidget* editor, const QKeyEvent* key)
{
    if (!key || !typesCharacter(key) || !editor->isVisible())
        return;
    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(),
                    key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(editor, &typed);
}

GridCellEditor::GridCellEditor(FlexGrid* grid) : QLineEdit(grid->viewport()), m_grid(grid)
{
    setFocusPolicy(Qt::ClickFocus);
    hide();
    // The cell moves away under the box.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &GridCellEditor::dismiss);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridCellEditor::dismiss);
}

void GridCellEditor::showOnCurrentCell(const QKeyEvent* openingKey)
{
    const QModelIndex cell = m_grid->currentIndex();
    if (m_grid->row() < 1 || !cell.isValid())
        return;
    m_row = m_grid->row();
    m_col = m_grid->col();
    m_grid->scrollTo(cell);
    setGeometry(m_grid->visualRect(cell));
    setText(m_grid->textMatrix(m_row, m_col));
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    selectAll();
    passOpeningKey(this, openingKey);
}

void GridCellEditor::writeBack()
{
    m_grid->setTextMatrix(m_row, m_col, text());
}

void GridCellEditor::dismiss()
{
    // The grid takes the focus first, so that hiding the box does not send it elsewhere.
    if (hasFocus())
        m_grid->setFocus(Qt::OtherFocusReason);
    hide();
}

bool GridCellEditor::event(QEvent* event)
{
    // Tab leaves the grid with the text written, as Tab on the grid itself leaves it.
    if (event->type() == QEvent::KeyPress && isTab(static_cast<QKeyEvent*>(event))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        writeBack();
        dismiss();
        QKeyEvent tab(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(m_grid, &tab);
        return true;
    }
    // The keys of the box are its own, whatever shortcuts the screen has.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || stepOf(key)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void GridCellEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        Q_EMIT escaped();
        return;
    }
    const std::optional<Step> step = stepOf(event->key());
    if (!step) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    writeBack();
    dismiss();
    Q_EMIT stepped(*step);
}

void GridCellEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a popup (the box's own menu) takes the focus only for a while.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        hide();
}

} // namespace ui
