/*
 * Runs a modal-like search beside the screen that asked for it. SearchWindowProtocol::open records
 * the caller, listens for the result and calls present(), which puts the window in an MDI work
 * area or shows it alone. The first show event disables the caller and lets the derived class fill
 * its lists; Show then runs the derived class's query into the grid. Choosing a row stores its key
 * and closes the window, and unload() enables the caller, reports the key and activates the
 * caller, which collects it with takeChosenKey(). The caller must be set before present(), since
 * both the work area and the disabling depend on it.
 */
#include "searchwindow.h"

#include "core/services/formservices.h"
#include "environment.h"
#include "platform/db/values.h"
#include "platform/ui/background.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/taborder.h"
#include "platform/ui/twips.h"
#include "registerscreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace registers {

namespace {

const QColor kLightGrey(235, 235, 235);

// A screen shown in an MDI area has its QMdiSubWindow as direct parent. A null screen, or one that
// stands on its own, gives nullptr.
QMdiSubWindow* childWindowOf(const QWidget* screen)
{
    return screen ? qobject_cast<QMdiSubWindow*>(screen->parentWidget()) : nullptr;
}

// The work area a search window opens in: the caller's, else the main window's.
QMdiArea* workAreaFor(const QWidget* caller)
{
    if (QMdiSubWindow* child = childWindowOf(caller))
        return child->mdiArea();
    // The main window hook may be unset. Without it, or when the central widget is no QMdiArea,
    // the result is nullptr and present() shows the window on its own.
    QWidget* main = environment().mainWindow ? environment().mainWindow() : nullptr;
    if (auto* mainWindow = qobject_cast<QMainWindow*>(main))
        return qobject_cast<QMdiArea*>(mainWindow->centralWidget());
    return nullptr;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(true); // Enter clicks the button that has the focus
    return b;
}

} // namespace

// InitialLoad() is not called here: it is pure virtual and the derived part does not exist yet, so
// the lists wait for the first show event. The size is given in twips, 1440 to the inch; at 96
// dots per inch 15 twips make a pixel, so 10590 by 6780 is 706 by 452 pixels.
SearchWindow::SearchWindow(int mode, QWidget* parent) : QWidget(parent), gSelectedSearchWindow(mode)
{
    // A fixed single border, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildControls();
    setFixedSize(ui::twipsToPixels(10590), ui::twipsToPixels(6780));
}

// Covers a window destroyed without having been closed, so its caller does not stay disabled.
// After a normal close unload() returns at once. It calls no virtual method, which matters because
// the derived part is already gone.
SearchWindow::~SearchWindow()
{
    unload();
}

void SearchWindow::buildControls()
{
    // Light grey under the background picture, or alone without one.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kLightGrey);
    const QPixmap picture = environment().picture
                                ? environment().picture(QStringLiteral("formGraphicsLarge"))
                                : QPixmap();
    setPalette(palette);
    setAutoFillBackground(true);
    ui::setBackgroundPicture(this, picture);

    lbl_Caption = new QLabel(this);
    lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));
    lbl_Caption->setFont(QFont(QStringLiteral("Arial"), 15, QFont::Bold));
    lbl_Caption->setStyleSheet(QStringLiteral("color: rgb(13, 29, 66);"));

    auto* filters = new QFrame(this);
    filters->setObjectName(QStringLiteral("Frame1"));
    filters->setFrameShape(QFrame::StyledPanel);
    m_filterRows = new QGridLayout;
    // Columns 1 and 3 take the spare width, leaving columns 0 and 2 as narrow as their labels.
    m_filterRows->setColumnStretch(1, 1);
    m_filterRows->setColumnStretch(3, 1);
    cmd_Clear = button(QStringLiteral("cmd_Clear"), QStringLiteral("C&lear"), filters);
    cmd_Show = button(QStringLiteral("cmd_Show"), QStringLiteral("Sho&w"), filters);
    Cmd_Cancel = button(QStringLiteral("Cmd_Cancel"), QStringLiteral("&Cancel"), filters);
    cmd_Show->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_Clear);
    buttons->addWidget(cmd_Show);
    buttons->addWidget(Cmd_Cancel);
    auto* frameLayout = new QVBoxLayout(filters);
    frameLayout->addLayout(m_filterRows);
    frameLayout->addLayout(buttons);

    Grid = new ui::FlexGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The grid receives its own focus and key events, so eventFilter() has to see them before the
    // grid does.
    Grid->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_Caption);
    layout->addWidget(filters);
    layout->addWidget(Grid, 1);
    layout->addWidget(StatusBar1);

    connect(cmd_Show, &QPushButton::clicked, this, [this] { showClicked(); });
    connect(cmd_Clear, &QPushButton::clicked, this, [this] { clearClicked(); });
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(Grid, &ui::FlexGrid::click, this, [this] {
        ChooseRow();
        QCoreApplication::processEvents();
    });
    // Escape clicks Cancel, so both take the same way out. The context limits the shortcut to
    // focus inside this window, leaving other child windows of the work area alone.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, Cmd_Cancel, &QPushButton::click);
    // Qt has separate codes for the main Return key and the keypad's Enter, hence two shortcuts.
    // They are kept in m_enterKeys so that dropDefaultButton() can turn them off.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, [this] { enterPressed(); });
        m_enterKeys << enter;
    }
}

void SearchWindow::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    lbl_Caption->setText(caption);
}

// The order of the columns is also their grid index. The first one must be the key field, because
// ChooseRow() reads the key from column 0 and looks it up under the first column's field.
void SearchWindow::SetupGrids(const QList<SearchColumn>& columns, int headerRowHeight)
{
    m_columns = columns;
    QVariantList triples;
    for (const SearchColumn& column : columns)
        triples << column.caption << column.width << column.alignment;
    services::SetGridHeader(*Grid, triples);
    Grid->setWordWrap(true);
    Grid->verticalHeader()->setMinimumSectionSize(ui::twipsToPixels(250));
    Grid->setRowHeight(0, headerRowHeight);
}

void SearchWindow::setFilterTabOrder(const QList<QWidget*>& controls)
{
    QList<QWidget*> order = controls;
    order << cmd_Clear << cmd_Show << Cmd_Cancel << Grid;
    ui::setTabOrder(order);
}

void SearchWindow::present()
{
    QMdiArea* area = workAreaFor(gCallingObject);
    if (!area) {
        setAttribute(Qt::WA_DeleteOnClose);
        show();
        if (QWidget* main = environment().mainWindow ? environment().mainWindow() : nullptr)
            services::CenterForm(this, main);
        return;
    }
    // The window type bits are removed so that the child does not become a top-level window; the
    // hints for title, system menu and close box stay.
    QMdiSubWindow* child = area->addSubWindow(this, windowFlags() & ~Qt::WindowType_Mask);
    // Deleting the child window deletes this widget with it, so deletion on close is set on the
    // child here and on the window itself in the branch above.
    child->setAttribute(Qt::WA_DeleteOnClose);
    // The program's icon, as its caller's child window carries it.
    if (const QMdiSubWindow* callerWindow = childWindowOf(gCallingObject))
        child->setWindowIcon(callerWindow->windowIcon());
    child->resize(child->sizeHint());
    services::CenterForm(this, nullptr);
    child->show();
    area->setActiveSubWindow(child);
}

// m_loaded is never reset, so hiding and showing the window again does not reload it. Both flags
// are set and the caller is disabled before InitialLoad(), because processEvents() can deliver
// further events while the load is still under way.
void SearchWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    // The window's load and first activation.
    m_loaded = true;
    m_exists = true;
    setCallerEnabled(false);
    guarded([this] {
        InitialLoad();
        QCoreApplication::processEvents();
        showStatus(QStringLiteral("Ready"));
    });
}

// A refused close leaves the window open and therefore the caller disabled.
void SearchWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        unload();
}

void SearchWindow::setCallerEnabled(bool enabled)
{
    // The caller's child window with it, so that the caller cannot be closed meanwhile.
    if (QMdiSubWindow* child = childWindowOf(gCallingObject))
        child->setEnabled(enabled);
    else if (gCallingObject)
        gCallingObject->setEnabled(enabled);
}

// Clearing m_exists first makes this run once, although both closeEvent() and the destructor call
// it. A window that was never shown has disabled nothing and reports nothing.
void SearchWindow::unload()
{
    if (!m_exists)
        return;
    m_exists = false;
    setCallerEnabled(true);
    // The key is reported before the caller is activated, because the caller's activation handler
    // asks takeChosenKey() for it. Enabling comes earlier still, since a disabled window cannot
    // take the focus.
    Q_EMIT unloaded(gSelectedId);
    returnToCaller();
}

void SearchWindow::returnToCaller()
{
    // While this window is still the active one, so that the work area does not hand the
    // activation on to whichever child window comes next; the caller's activation then shows
    // the choice.
    if (QMdiSubWindow* child = childWindowOf(gCallingObject)) {
        if (QMdiArea* area = child->mdiArea())
            area->setActiveSubWindow(child);
    } else if (gCallingObject) {
        gCallingObject->activateWindow();
    }
}

// Focus events go on to the grid. The choosing keys stop here, so the grid does not act on them as
// well; Return and Enter arrive once the Enter shortcuts are off.
bool SearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grid && event->type() == QEvent::FocusIn)
        dropDefaultButton();
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchWindow::enterPressed()
{
    // The ancestor test keeps Enter from clicking a focused button that belongs to another window.
    if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        focused && isAncestorOf(focused))
        focused->click();
    else
        cmd_Show->click();
}

// Lets Enter reach the grid and choose a row instead of searching again. The shortcuts stay off
// for the rest of the window's life.
void SearchWindow::dropDefaultButton()
{
    cmd_Show->setDefault(false);
    for (QShortcut* enter : m_enterKeys)
        enter->setEnabled(false);
}

void SearchWindow::showClicked()
{
    guarded([this] { ShowResults(); });
    // Moving the focus triggers dropDefaultButton() through eventFilter(), so the next Enter
    // chooses a row.
    Grid->setFocus();
}

// Without a query the grid, the status and gCurrentRs stay as they are.
void SearchWindow::ShowResults()
{
    const std::optional<BoundQuery> query = SearchQuery();
    if (!query)
        return;
    gCurrentRs = connection().execute(query->sql, query->params);
    ClearGrid();
    showStatus(QString::number(gCurrentRs.recordCount()) + QStringLiteral(" Items Found."));
    if (gCurrentRs.isEmpty()) {
        noRowsFound();
        return;
    }
    // Field positions are looked up once per search. A negative position gives an empty value, so
    // the following cells keep their columns.
    QList<int> fields;
    for (const SearchColumn& column : m_columns)
        fields << gCurrentRs.columnIndex(column.field);
    Grid->setUpdatesEnabled(false);
    for (gCurrentRs.moveFirst(); !gCurrentRs.eof(); gCurrentRs.moveNext()) {
        QStringList cells;
        for (qsizetype c = 0; c < fields.size(); ++c) {
            const QVariant value = fields[c] < 0 ? QVariant() : gCurrentRs.value(fields[c]);
            cells << (m_columns[c].isDate ? db::displayDate(db::toDate(value)) : value.toString());
        }
        Grid->addItem(cells.join('\t'));
    }
    Grid->setUpdatesEnabled(true);
}

void SearchWindow::clearClicked()
{
    ClearGrid();
    clearFilters();
    showStatus(QStringLiteral("Ready..."));
}

// Row 0 is the header, so a click there or in an empty grid chooses nothing. If column 0 of the
// row holds 57, gSelectedId becomes 57 and gCurrentRs is placed on the record with that key.
void SearchWindow::ChooseRow()
{
    const int row = Grid->row();
    if (row <= 0 || m_columns.isEmpty())
        return;
    const double key = db::numericValue(Grid->textMatrix(row, 0));
    gSelectedId = key;
    // Filling the grid left the record set past its last row, so the lookup starts again from the
    // first.
    gCurrentRs.moveFirst();
    gCurrentRs.find(m_columns.first().field, key);
    // Runs before the close, while the caller is still disabled and has not yet received the key.
    guarded([&] { rowChosen(row); });
    closeWindow();
}

// The one row left is the header. gCurrentRs and gSelectedId are not touched.
void SearchWindow::ClearGrid()
{
    Grid->setRows(1);
}

void SearchWindow::showStatus(const QString& text)
{
    StatusBar1->showMessage(text);
}

// Closing just this widget would leave its MDI frame behind. QMdiSubWindow passes the close on to
// the widget it holds, so closeEvent() still runs.
void SearchWindow::closeWindow()
{
    if (QMdiSubWindow* child = childWindowOf(this))
        child->close();
    else
        close();
}

void SearchWindowProtocol::open(SearchWindow* window, QWidget* caller)
{
    if (m_window) // a window of an earlier search no longer reports here
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    m_selectedId = QVariant();
    // The window needs its object name by now: takeChosenKey() treats an empty name as no pending
    // search.
    PendingSearchWindow = window->objectName();
    window->gCallingObject = caller;
    connect(window, &SearchWindow::unloaded, this,
            [this](const QVariant& selectedId) { m_selectedId = selectedId; });
    window->present();
}

// Clearing the name hands a key out once, however often the caller is activated. The key itself
// stays readable through gSelectedId() until the next open().
std::optional<int> SearchWindowProtocol::takeChosenKey()
{
    if (PendingSearchWindow.isEmpty() || !m_selectedId.isValid())
        return std::nullopt;
    PendingSearchWindow.clear();
    return db::codeValue(db::plainNumber(m_selectedId.toDouble()));
}

} // namespace registers
