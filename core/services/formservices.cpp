#include "formservices.h"

#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <optional>

namespace services {

// ---- Placing a screen ------------------------------------------------------------------------

namespace {

QMdiSubWindow* childWindowOf(QWidget* screen)
{
    for (QWidget* w = screen; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

} // namespace

void CenterForm(QWidget* screen, QWidget* mainWindow)
{
    if (!screen)
        return;
    if (QMdiSubWindow* child = childWindowOf(screen)) {
        const QWidget* area =
            child->mdiArea() ? child->mdiArea()->viewport() : child->parentWidget();
        if (!area)
            return;
        child->move(area->width() / 2 - child->width() / 2,
                    area->height() / 2 - child->height() / 2);
        return;
    }
    if (!mainWindow)
        return;
    QWidget* window = screen->window();
    QRect inner = mainWindow->rect();
    if (auto* main = qobject_cast<QMainWindow*>(mainWindow); main && main->centralWidget())
        inner = main->centralWidget()->geometry();
    const QPoint topLeft = mainWindow->mapToGlobal(inner.topLeft());
    const QSize size = window->frameGeometry().size();
    window->move(topLeft.x() + inner.width() / 2 - size.width() / 2,
                 topLeft.y() + inner.height() / 2 - size.height() / 2);
}

// ---- Focus movement --------------------------------------------------------------------------

namespace {

// Controls whose children are parts of them rather than controls of the screen.
bool isCompound(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// The outermost compound control that holds w, or w itself.
QWidget* controlOf(QWidget* w, const QWidget* screen)
{
    QWidget* control = w;
    for (QWidget* a = w; a && a != screen; a = a->parentWidget())
        if (isCompound(a))
            control = a;
    return control;
}

bool isControl(QWidget* w, const QWidget* screen)
{
    if (!(w->focusPolicy() & Qt::TabFocus) || controlOf(w, screen) != w)
        return false;
    // A widget that hands its focus on (a tab control to its tab bar) is not visited itself.
    return isCompound(w) || !w->focusProxy();
}

// The page of a stacked container (a tab page) that holds w, with its container.
struct Page
{
    QStackedWidget* stack;
    QWidget* page;
};

QList<Page> pagesHolding(const QWidget* w)
{
    QList<Page> pages;
    for (QWidget* a = w->parentWidget(); a; a = a->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(a->parentWidget()))
            pages.push_back({stack, a});
    return pages;
}

void bringForward(const QWidget* control)
{
    // Outer pages first, so an inner tab control is shown before its own page is chosen.
    const QList<Page> pages = pagesHolding(control);
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        if (it->stack->currentWidget() == it->page)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(it->stack->parentWidget()))
            tabs->setCurrentWidget(it->page);
        else
            it->stack->setCurrentWidget(it->page);
    }
}

bool isTextBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

void selectWholeText(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->selectAll();
}

} // namespace

bool CanTakeFocus(const QWidget* control)
{
    if (!control || !(control->focusPolicy() & Qt::TabFocus) || !control->isEnabled() ||
        control->isHidden())
        return false;
    // A hidden container hides the control, unless it is a tab page that can be brought
    // forward.
    for (const QWidget* a = control->parentWidget(); a && !a->isWindow(); a = a->parentWidget())
        if (a->isHidden() && !qobject_cast<QStackedWidget*>(a->parentWidget()))
            return false;
    return true;
}

QList<QWidget*> tabOrder(QWidget* screen)
{
    QList<QWidget*> controls;
    if (!screen)
        return controls;
    // The focus chain runs through the whole window in tab order; the screen's own controls
    // are those under it.
    for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain())
        if (screen->isAncestorOf(w) && isControl(w, screen) && !controls.contains(w))
            controls.push_back(w);
    return controls;
}

namespace {

// Moves the focus from the active control to the next (or previous) control in tab order that
// can take it; past either end it goes round again when wrap is set. False when nothing moved.
bool stepFocus(QWidget* screen, QWidget* active, bool backward, bool wrap)
{
    if (!screen || !active)
        return false;
    active = controlOf(active, screen);
    if (!CanTakeFocus(active))
        return false;
    const QList<QWidget*> controls = tabOrder(screen);
    const qsizetype from = controls.indexOf(active);
    if (from < 0)
        return false;
    const qsizetype n = controls.size();
    const qsizetype step = backward ? -1 : 1;
    for (qsizetype k = 1; k < n; ++k) {
        const qsizetype i = from + step * k;
        if (!wrap && (i < 0 || i >= n))
            return false;
        QWidget* next = controls[(i % n + n) % n];
        if (!CanTakeFocus(next))
            continue;
        bringForward(next);
        if (isTextBox(next))
            selectWholeText(next);
        next->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    return false;
}

} // namespace

void MoveFocus(QWidget* screen, QWidget* active, int backward)
{
    stepFocus(screen, active, backward != 0, false);
}

bool TabFocus(QWidget* screen, QWidget* active, bool backward)
{
    return stepFocus(screen, active, backward, true);
}

namespace {

// The keyboard conventions of one screen, watching the keys and focus changes of its controls.
class FormKeys : public QObject
{
public:
    explicit FormKeys(QWidget* screen) : QObject(screen), m_screen(screen)
    {
        setObjectName(kName);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every new key press is announced by a shortcut check first; the event's address
        // may be that of an earlier press.
        if (event->type() == QEvent::ShortcutOverride)
            m_lastKey = nullptr;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::FocusIn)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !m_screen || !m_screen->isAncestorOf(w))
            return false;
        if (event->type() == QEvent::FocusIn) {
            // The focus never rests on a page that is not in front.
            bringForward(w);
            if (isTextBox(w) && controlOf(w, m_screen) == w)
                selectWholeText(w);
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        return strayAccessKey(key) || enter(w, key);
    }

public:
    static inline const QString kName = QStringLiteral("tibra_FormKeys");

private:
    // An Alt+key that reaches a control was taken by no access key: its button is disabled in
    // this mode (Print during an entry) or no control has that letter. It types nothing, as
    // an access key never does. Ctrl+Alt is AltGr on some keyboards, which types.
    static bool strayAccessKey(const QKeyEvent* key)
    {
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        return held == Qt::AltModifier && !key->text().isEmpty() && key->text().at(0).isPrint();
    }

    bool enter(QWidget* w, QKeyEvent* key)
    {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        QWidget* control = controlOf(w, m_screen);
        // A several-line box takes no line break from the keyboard, Shift+Enter included.
        const bool severalLines =
            qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return severalLines;
        // A key that a control passes on to its container comes by again: act once.
        if (key == m_lastKey && m_lastTarget && w != m_lastTarget && w->isAncestorOf(m_lastTarget))
            return false;
        m_lastKey = key;
        m_lastTarget = w;

        if (auto* button = qobject_cast<QPushButton*>(control)) {
            button->animateClick();
            return true;
        }
        MoveFocus(m_screen, control);
        return severalLines;
    }

    QPointer<QWidget> m_screen;
    const QKeyEvent* m_lastKey = nullptr;
    QPointer<QWidget> m_lastTarget;
};

} // namespace

void installFormKeys(QWidget* screen)
{
    if (screen && !screen->findChild<QObject*>(FormKeys::kName, Qt::FindDirectChildrenOnly))
        new FormKeys(screen);
}

// ---- Grids -------------------------------------------------------------------------------------

void SetGridHeader(ui::FlexGrid& grid, const QVariantList& columns)
{
    const int count = int(columns.size() / 3);
    grid.setRows(1);
    grid.setCols(count);
    for (int c = 0; c < count; ++c) {
        grid.setTextMatrix(0, c, columns[3 * c].toString());
        grid.setColWidth(c, columns[3 * c + 1].toInt());
        grid.setColAlignment(c, columns[3 * c + 2].toInt());
    }
}

// ---- Delete guard ----------------------------------------------------------------------------

namespace {

// A name read from data, used in SQL only when it is a plain identifier the schema has.
QString checkedName(const db::Connection& connection, const QString& name,
                    const QString& table = {})
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const bool known =
        identifier.match(name).hasMatch() &&
        (table.isEmpty() ? connection.hasTable(name) : connection.hasColumn(table, name));
    if (!known)
        throw db::Error(
            QStringLiteral("TableRelationships names %1 \"%2\", which the database "
                           "does not have.")
                .arg(table.isEmpty() ? QStringLiteral("the table") : QStringLiteral("the column"),
                     table.isEmpty() ? name : table + '.' + name));
    return name;
}

} // namespace

bool IsRecordReferenced(const db::Connection& connection, const QString& tableName,
                        const QString& primaryKey, int key, QString* prompt)
{
    db::Recordset relations = connection.execute(
        QStringLiteral("Select * From TableRelationships Where TableName = ? And PrimaryKey = ?"),
        {tableName.toUpper(), primaryKey.toUpper()});

    QString message;
    bool referenced = false;
    for (relations.moveFirst(); !relations.eof(); relations.moveNext()) {
        const QString table = checkedName(connection, relations.text("ForeignTableName"));
        const QString column = checkedName(connection, relations.text("ForeignKey"), table);
        const db::Recordset count =
            connection.execute(QStringLiteral("Select Count(*) as Counter From ") + table +
                                   QStringLiteral(" Where ") + column + QStringLiteral(" = ?"),
                               {key});
        if (!count.isEmpty() && count.value(QStringLiteral("Counter")).toLongLong() > 0) {
            message += '\n' + relations.text("ErrorMessage");
            referenced = true;
        }
    }
    if (prompt)
        *prompt = message;
    if (referenced)
        ui::showMessage(message, ui::Buttons::Ok, ui::Icon::Critical);
    return referenced;
}

// ---- Errors ------------------------------------------------------------------------------------

void ShowError(const QString& description)
{
    ui::showMessage(description, ui::Buttons::Ok, ui::Icon::Critical,
                    QStringLiteral("Error occured"));
}

namespace {

QString errorText(const std::exception& error)
{
    if (const auto* dbError = dynamic_cast<const db::Error*>(&error))
        return dbError->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

void ShowError(const std::exception& error)
{
    ShowError(errorText(error));
}

namespace {

// The connections made (db::Connection::connectionsMade) when a lost connection was last told:
// while the server is down every key and every timer meets the same failure, and one message
// says it; the next loss is told once the connection has been made again.
std::optional<quint64> gLossTold;

bool connectionLost(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    return dbError && dbError->kind() == db::Error::Kind::ConnectionLost;
}

} // namespace

void reportUnexpectedError(const std::exception& error)
{
    qCritical().noquote() << "Error occured:" << errorText(error);
    if (!connectionLost(error)) {
        ShowError(error);
        return;
    }
    const quint64 made = db::Connection::connectionsMade();
    if (gLossTold == made)
        return;
    gLossTold = made;
    ui::showMessage(QStringLiteral("The connection to the database server was lost, and the "
                                   "server does not answer yet. The program connects again by "
                                   "itself as soon as it answers; until then this screen cannot "
                                   "read or save anything."),
                    ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Error occured"));
}

void guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        reportUnexpectedError(error);
    }
}

namespace {

// Holds the repaint requests of the windows shown while events run in the middle of a routine,
// and asks for them again once it is done: the repaint then comes when the routine returns. A
// window that opens meanwhile (a message, a search list) paints as usual.
class HeldRepaints : public QObject
{
public:
    HeldRepaints()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                m_shown.append(window);
        qApp->installEventFilter(this);
    }
    ~HeldRepaints() override
    {
        qApp->removeEventFilter(this);
        for (const QPointer<QWidget>& window : m_windows)
            if (window)
                QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest),
                                            Qt::LowEventPriority);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!m_shown.contains(window))
            return false;
        if (!m_windows.contains(window))
            m_windows.append(window);
        return true;
    }

private:
    QList<QWidget*> m_shown;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace

void letEventsRun(QEventLoop::ProcessEventsFlags flags)
{
    const HeldRepaints held;
    QCoreApplication::processEvents(flags);
}

// ---- Picture folders -------------------------------------------------------------------------

namespace {

QString& dataFolderOverride()
{
    static QString path;
    return path;
}

} // namespace

QString dataFolder()
{
    if (!dataFolderOverride().isEmpty())
        return dataFolderOverride();
    const QString program = QCoreApplication::applicationDirPath();
    if (QFileInfo(program).isWritable())
        return program;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void setDataFolder(const QString& path)
{
    dataFolderOverride() = path;
}

QString patientImageFolder(int patientId)
{
    return QDir(dataFolder()).filePath(QStringLiteral("Images/") + QString::number(patientId));
}

QString CreatePatientImageFolder(int patientId)
{
    const QString path = patientImageFolder(patientId);
    if (QFileInfo(path).isDir())
        return path;
    // The "Images" folder itself is made too: a data folder in the user's location starts empty.
    if (!QDir().mkpath(path)) {
        ShowError(QStringLiteral("Path not found: the folder \"%1\" cannot be created.")
                      .arg(QDir::toNativeSeparators(path)));
        return {};
    }
    return path;
}

} // namespace services
