#include "mainwindow.h"

#include "childscreen.h"
#include "core/screenregistry.h"
#include "core/services/formservices.h"
#include "platform/login/users.h"
#include "platform/report/report.h"
#include "platform/ui/textlimit.h"
#include "security.h"
#include "session.h"
#include "settings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace core {

namespace {

const QString kMakerCredit = QStringLiteral("Clinidesk clinic software");

// The database in use, as the caption names it: the server and the database's name, or the
// SQLite file's name, so that a user who switched databases sees which one is open.
QString databaseCaption()
{
    if (!gLogin)
        return {};
    const db::Connection c = gLogin->Connection();
    if (!c.isOpen())
        return {};
    if (c.engine() == db::Engine::SQLite)
        return QFileInfo(c.filePath()).fileName();
    return gLogin->ServerName() + QStringLiteral(" / ") + c.databaseName();
}
// Closes the caption's server bracket; the rest names where help comes from.
const QString kCaptionTail =
    QStringLiteral(" > - < Support : your clinic's system administrator >");
const QColor kMenuBackground(200, 199, 226);

QString englishDate(const QDate& date, const QString& format)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, format);
}

// The menu's font: Tahoma 9.75 point, or the nearest installed face.
QFont menuFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Verdana"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(9.75);
    return font;
}

// Bold menu entries are drawn in the highlight colour, the others in the menu-text colour.
class MenuStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                item && item->font.bold() && !(item->state & State_Selected) &&
                (item->state & State_Enabled)) {
                QStyleOptionMenuItem copy(*item);
                const QColor highlight = copy.palette.color(QPalette::Highlight);
                for (QPalette::ColorRole role :
                     {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                    copy.palette.setColor(role, highlight);
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The main window's client area: white, with the background picture in its middle.
class Desktop : public QMdiArea
{
public:
    explicit Desktop(QWidget* parent) : QMdiArea(parent) {}
    void setPicture(const QPixmap& picture)
    {
        m_picture = picture;
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), Qt::white);
        if (m_picture.isNull())
            return;
        QPixmap picture = m_picture;
        if (picture.width() > viewport()->width() || picture.height() > viewport()->height())
            picture =
                picture.scaled(viewport()->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap((viewport()->width() - picture.width()) / 2,
                     (viewport()->height() - picture.height()) / 2, picture);
    }

private:
    QPixmap m_picture;
};

// A screen that closes itself (its own Close or OK button) closes its child window too.
class CloseFollower : public QObject
{
public:
    explicit CloseFollower(QMdiSubWindow* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            QPointer<QWidget> screen = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, m_window, [window = m_window, screen] {
                if (screen && !screen->isVisible() && window->isVisible())
                    window->close();
            });
        }
        return false;
    }

private:
    QMdiSubWindow* m_window;
};

// A child window's own keys (its system menu's Ctrl+W and Ctrl+F4 close) give way to the keys
// of the main window (its menu's Ctrl+W Shut Down, its Ctrl+F4), which would otherwise both be
// ambiguous and do nothing.
void yieldMenuShortcuts(QMdiSubWindow* window, const QMainWindow* main)
{
    QList<QKeySequence> taken;
    for (const QAction* action : main->menuBar()->findChildren<QAction*>() + main->actions())
        taken << action->shortcuts();
    if (!window->systemMenu())
        return;
    for (QAction* action : window->systemMenu()->actions()) {
        QList<QKeySequence> own = action->shortcuts();
        own.removeIf([&](const QKeySequence& key) { return taken.contains(key); });
        action->setShortcuts(own);
    }
}

// Enter on a push button that has the focus presses it, as Space does, in every window of the
// program; a button that is no dialog's default would otherwise let Enter pass.
bool pressFocusedButton(QObject* watched, const QKeyEvent* key)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) || !button || !button->hasFocus() ||
        !button->isEnabled())
        return false;
    button->click();
    return true;
}

// A screen that gives the focus to none of its controls as it opens starts on the first one in
// its tab order, so that the keyboard works it at once.
void focusFirstControl(QWidget* screen)
{
    if (screen->isAncestorOf(QApplication::focusWidget()))
        return;
    for (QWidget* control : services::tabOrder(screen))
        if (services::CanTakeFocus(control) && control->isVisible()) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
}

// A screen without a maximise box keeps its own size: it is never maximised along with the
// other child windows, and keeps its title bar.
void keepNormalWhenFixed(QMdiSubWindow* window, const QWidget* screen)
{
    const Qt::WindowFlags flags = screen->windowFlags();
    if (!(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowMaximizeButtonHint))
        return;
    QObject::connect(window, &QMdiSubWindow::windowStateChanged, window,
                     [window](Qt::WindowStates, Qt::WindowStates now) {
                         if (now & Qt::WindowMaximized)
                             QTimer::singleShot(0, window, [window] {
                                 if (!window->isMaximized())
                                     return;
                                 // Its controls hide and show again as it goes back to its
                                 // size: the focus stays on the control that had it.
                                 QPointer<QWidget> focus = QApplication::focusWidget();
                                 if (!window->isAncestorOf(focus))
                                     focus = nullptr;
                                 window->showNormal();
                                 if (focus && services::CanTakeFocus(focus))
                                     focus->setFocus(Qt::OtherFocusReason);
                             });
                     });
}

MainWindow::PrinterChooser& printerChooser()
{
    static MainWindow::PrinterChooser chooser;
    return chooser;
}

// Lays the visible, not minimised child windows out one under the other (horizontal) or
// side by side (vertical), each taking an equal share of the client area but no less than the
// least size of its screen: windows that do not fit run on past the edge, and the client area
// scrolls to them.
void tile(QMdiArea* mdi, Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const bool horizontal = orientation == Qt::Horizontal;
    const int n = int(windows.size());
    QSize area = mdi->viewport()->size();
    // Each window's share along the tiling, and the length of them all.
    QList<int> shares;
    int along = 0;
    for (const QMdiSubWindow* w : windows) {
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        shares << (horizontal ? std::max(area.height() / n, least.height())
                              : std::max(area.width() / n, least.width()));
        along += shares.last();
    }
    // Windows that run on past the edge bring a scroll bar across the other way.
    const int bar = mdi->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mdi);
    if (horizontal && along > area.height())
        area.rwidth() -= bar;
    if (!horizontal && along > area.width())
        area.rheight() -= bar;
    int next = 0;
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        if (w->isMaximized())
            w->showNormal();
        if (horizontal)
            w->setGeometry(0, next, std::max(area.width(), w->minimumWidth()), shares[i]);
        else
            w->setGeometry(next, 0, shares[i], std::max(area.height(), w->minimumHeight()));
        next += shares[i];
    }
}

// Lines the minimised child windows up along the bottom of the client area.
void arrangeIcons(QMdiArea* mdi)
{
    int x = 0;
    const int bottom = mdi->viewport()->height();
    for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized())
            continue;
        w->move(x, bottom - w->height());
        x += w->width();
    }
}

} // namespace

MainWindow::MainWindow()
    : m_mdi(new Desktop(this)), m_toolbar(new QToolBar(this)), m_desktopPictures(desktopPictures()),
      m_toolbarPictures(toolbarPictures())
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(kApplicationTitle);
    // The program's icon, also of the windows that no screen opens (the search windows of the
    // menu).
    QApplication::setWindowIcon(QIcon(m_toolbarPictures.picture(29)));
    setContextMenuPolicy(Qt::NoContextMenu);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    setMainWindow(this);
    buildMenu();
    buildToolbar();
    buildStatusBar();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::notifyActivated);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { scrollToFocus(m_mdi, now); });
    // Ctrl+F4 closes the active child window, whichever it is (a screen, a print preview).
    auto* closeChild = new QAction(this);
    closeChild->setObjectName(QStringLiteral("act_CloseChildWindow"));
    closeChild->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    closeChild->setShortcutContext(Qt::WindowShortcut);
    connect(closeChild, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* active = m_mdi->activeSubWindow())
            active->close();
    });
    addAction(closeChild);
    // Every child window, a print preview too, leaves the menu's keys (Ctrl+W) to the menu.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window)
            yieldMenuShortcuts(window, this);
    });
    qApp->installEventFilter(this);
    // The screens' boxes keep control characters out under any application object too.
    ui::keepControlCharactersOut();

    // Load.
    if (gLogin) {
        gConnection = gLogin->Connection();
        gLogin->setDatabaseSwitchGuard([this] { return closeAllScreens(); });
    }
    setPanelText(1, kMakerCredit);
    showTodayInStatusBar();
    m_activated = false;
    QCoreApplication::processEvents();
    const QPixmap mainJpg = FileExists(QStringLiteral("main.jpg"))
                                ? QPixmap(programFolder() + QStringLiteral("/main.jpg"))
                                : QPixmap();
    m_showsMainJpg = !mainJpg.isNull();
    static_cast<Desktop*>(m_mdi)->setPicture(m_showsMainJpg ? mainJpg : builtInBackground());
    resize(1024, 720);
}

MainWindow::~MainWindow()
{
    // The child windows go after this object's members: they must not report back.
    disconnect(m_mdi, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    if (mainWindow() == this)
        setMainWindow(nullptr);
    if (gLogin)
        gLogin->setDatabaseSwitchGuard({});
}

QMenuBar* MainWindow::SmartMenu() const
{
    return menuBar();
}

void MainWindow::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("SmartMenu"));
    auto* style = new MenuStyle;
    style->setParent(this);
    QFont font = menuFont();
    QPalette palette = bar->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, kMenuBackground);
    QFont barFont = font;
    barFont.setBold(true);
    bar->setFont(barFont);
    bar->setPalette(palette);
    bar->setAutoFillBackground(true);

    std::function<void(QMenu*, const QList<MenuEntry>&)> fill =
        [&](QMenu* menu, const QList<MenuEntry>& entries) {
            menu->setStyle(style);
            menu->setFont(font);
            menu->setPalette(palette);
            for (const MenuEntry& e : entries) {
                QAction* action = nullptr;
                if (e.kind == MenuEntry::Kind::Separator) {
                    action = menu->addSeparator();
                } else if (e.kind == MenuEntry::Kind::Submenu) {
                    QMenu* sub = menu->addMenu(e.caption);
                    sub->setObjectName(e.key);
                    fill(sub, e.entries);
                    action = sub->menuAction();
                } else {
                    action = menu->addAction(e.caption);
                    if (!e.shortcut.isEmpty())
                        action->setShortcut(QKeySequence(e.shortcut));
                    const QString key = e.key;
                    connect(action, &QAction::triggered, this, [this, key] {
                        // Shortcuts too stay silent while the menu is closed to this user.
                        if (SmartMenu()->isEnabled())
                            dispatchMenuKey(key);
                    });
                }
                action->setObjectName(e.key);
                QFont f = font;
                f.setBold(e.bold);
                action->setFont(f);
            }
        };
    for (const MenuEntry& top : menuTree()) {
        QMenu* menu = bar->addMenu(top.caption);
        menu->setObjectName(top.key);
        menu->menuAction()->setObjectName(top.key);
        fill(menu, top.entries);
    }
}

void MainWindow::buildToolbar()
{
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setWindowTitle(QStringLiteral("Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(32, 32));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->toggleViewAction()->setVisible(false);
    for (const ToolbarButton& b : toolbarButtons()) {
        QAction* action =
            m_toolbar->addAction(QIcon(m_toolbarPictures.picture(b.picture)), b.caption);
        action->setObjectName(b.key);
        action->setToolTip(b.toolTip);
        action->setStatusTip(b.description);
        action->setWhatsThis(b.description);
        const QString key = b.key;
        connect(action, &QAction::triggered, this, [this, key] { dispatchToolbarKey(key); });
    }
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    m_toolbar->hide();
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    bar->setSizeGripEnabled(false);
    for (int i = 1; i <= 7; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("sbStatusBarPanel%1").arg(i));
        panel->setContentsMargins(4, 0, 4, 0);
        if (i <= 2) {
            bar->addWidget(panel, 1);
        } else {
            panel->setAlignment(Qt::AlignCenter);
            panel->setMinimumWidth(i == 3 ? 80 : 48);
            bar->addPermanentWidget(panel);
        }
        m_panels.append(panel);
    }
    m_panels[3]->setText(QStringLiteral("CAPS"));
    m_panels[4]->setText(QStringLiteral("NUM"));
    m_panels[5]->setText(QStringLiteral("INS"));
    m_panels[6]->setText(QStringLiteral("SCRL"));
    updateKeyPanels();
    auto* clock = new QTimer(this);
    auto tick = [this] {
        setPanelText(3, QLocale(QLocale::English, QLocale::UnitedStates)
                            .toString(QTime::currentTime(), QStringLiteral("h:mm AP")));
    };
    connect(clock, &QTimer::timeout, this, tick);
    clock->start(1000);
    tick();
}

QString MainWindow::panelText(int panel) const
{
    return panel >= 1 && panel <= m_panels.size() ? m_panels[panel - 1]->text() : QString();
}

void MainWindow::setPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= m_panels.size())
        m_panels[panel - 1]->setText(text);
}

void MainWindow::showTodayInStatusBar()
{
    setPanelText(2, englishDate(QDate::currentDate(), QStringLiteral("dddd, dd MMMM, yyyy")));
}

void MainWindow::updateKeyPanels()
{
    // A key-state panel shows its word dimmed while the key is off.
    const bool states[] = {m_capsLock, m_numLock, m_insert, m_scrollLock};
    for (int i = 0; i < 4; ++i)
        m_panels[3 + i]->setEnabled(states[i]);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        if (pressFocusedButton(watched, static_cast<QKeyEvent*>(event)))
            return true;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_CapsLock:
            m_capsLock = !m_capsLock;
            break;
        case Qt::Key_NumLock:
            m_numLock = !m_numLock;
            break;
        case Qt::Key_Insert:
            m_insert = !m_insert;
            break;
        case Qt::Key_ScrollLock:
            m_scrollLock = !m_scrollLock;
            break;
        default:
            return false;
        }
        updateKeyPanels();
    }
    return false;
}

bool MainWindow::event(QEvent* event)
{
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && !m_activated)
        firstActivation();
    // Without a window manager a window may never become active: being shown counts too.
    if (event->type() == QEvent::Show && !m_activated)
        QTimer::singleShot(0, this, [this] {
            if (!m_activated && isVisible())
                firstActivation();
        });
    return result;
}

void MainWindow::firstActivation()
{
    // Guards against a second activation while a box of this step is open.
    static bool running = false;
    if (running)
        return;
    running = true;
    if (gLogin)
        gConnection = gLogin->Connection();
    ReloadConfiguration();
    SetMenuAccess();
    writeCaption();
    m_toolbar->setVisible(gShowMyToolBar == 1);
    QCoreApplication::processEvents();
    m_activated = true;
    running = false;
}

void MainWindow::SetMenuAccess()
{
    const bool administrator = currentUserCode() == login::kAdministratorCode;
    SmartMenu()->setEnabled(administrator);
    SmartMenu()->setVisible(administrator);
}

void MainWindow::writeCaption()
{
    setWindowTitle(QStringLiteral("Clinidesk < Version : ") + versionText() +
                   QStringLiteral(" > - < Server :  ") + databaseCaption() + kCaptionTail);
}

QString MainWindow::newWindowText()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Tibra Entery System") + crlf + QStringLiteral(" ") + crlf +
           QStringLiteral(" Product Version : ") + versionText() + QStringLiteral(" ") + crlf +
           QStringLiteral(" ") + crlf + QStringLiteral(" Current Date : ") +
           englishDate(QDate::currentDate(), QStringLiteral("dddd dd-MMMM-yyyy")) +
           QStringLiteral(" ") + crlf + QStringLiteral(" ") + crlf + kMakerCredit;
}

void MainWindow::dispatchMenuKey(const QString& key)
{
    try {
        run(menuCommand(key));
    } catch (const db::Error& e) {
        ShowError(e.message());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

void MainWindow::dispatchToolbarKey(const QString& key)
{
    try {
        run(toolbarCommand(key));
    } catch (...) {
        ui::showMessage(QStringLiteral(" Error Found in Main Form Tool Bar Buttons...."),
                        ui::Buttons::Ok, ui::Icon::Information,
                        QStringLiteral("Main Tool Bar Error"));
    }
}

void MainWindow::run(const Command& command)
{
    switch (command.action) {
    case Action::None:
        return;
    case Action::Screen:
        openScreen(command.screen);
        return;
    case Action::SearchWindow:
        openSearchWindow(command.screen, command.mode);
        return;
    case Action::Prescription:
        openScreen(prescriptionScreen(gDefaultPrescriptionVoucher));
        return;
    case Action::LogOff:
        logOff();
        return;
    case Action::ShutDown:
        shutDown();
        return;
    case Action::Cascade:
        m_mdi->cascadeSubWindows();
        return;
    case Action::TileHorizontal:
        tile(m_mdi, Qt::Horizontal);
        return;
    case Action::TileVertical:
        tile(m_mdi, Qt::Vertical);
        return;
    case Action::ArrangeIcons:
        arrangeIcons(m_mdi);
        return;
    case Action::NewWindowBox:
        ui::showMessage(newWindowText(), ui::Buttons::Ok, ui::Icon::Information);
        return;
    case Action::DefaultPrinter:
        SelectDefaultPrinter();
        return;
    case Action::ChangePassword:
        if (gLogin)
            showLoginWindow(gLogin->ChangePasswordForm(), false);
        return;
    case Action::Users:
        if (gLogin)
            showLoginWindow(gLogin->UsersForm(), true);
        return;
    case Action::Groups:
        if (gLogin)
            showLoginWindow(gLogin->GroupsForm(), true);
        return;
    }
}

void MainWindow::showLoginWindow(QDialog* window, bool cascadeAfter)
{
    window->exec();
    if (cascadeAfter)
        m_mdi->cascadeSubWindows();
}

void MainWindow::notifyActivated(QMdiSubWindow* window)
{
    if (!window || window == m_lastActivated)
        return;
    m_lastActivated = window;
    if (auto* screen = qobject_cast<ChildScreen*>(window->widget()))
        screen->activated();
}

QWidget* MainWindow::openScreen(const QString& name)
{
    if (QMdiSubWindow* open = m_screens.value(name)) {
        if (open->isMinimized())
            open->showNormal();
        m_mdi->setActiveSubWindow(open);
        open->raise();
        notifyActivated(open);
        return open->widget();
    }
    if (!isScreenRegistered(name))
        return nullptr;
    QWidget* widget = createScreen(name); // the screen's Load; it may throw
    if (!widget)
        return nullptr;
    const bool maximized = widget->windowState() & Qt::WindowMaximized;
    // A screen's window hints (no maximise box, no border, ...) go to its child window.
    QMdiSubWindow* window =
        m_mdi->addSubWindow(widget, widget->windowFlags() & ~Qt::WindowType_Mask);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Before the window shows and activates the screen, which may close itself at once (a
    // register it needs is empty): its child window must then close with it.
    widget->installEventFilter(new CloseFollower(window));
    fitIntoChildWindow(window);
    keepNormalWhenFixed(window, widget);
    window->setWindowIcon(QIcon(m_toolbarPictures.picture(29)));
    yieldMenuShortcuts(window, this);
    m_screens.insert(name, window);
    if (maximized) {
        window->showMaximized();
    } else {
        // As large as the screen would like, but no larger than the work area when the
        // screen can do with less, so nothing of it opens beyond the edges.
        const QRect area = m_mdi->viewport()->rect();
        window->resize(
            window->sizeHint().boundedTo(area.size()).expandedTo(window->minimumSizeHint()));
        window->move(std::max(0, (area.width() - window->width()) / 2),
                     std::max(0, (area.height() - window->height()) / 2));
        window->show();
    }
    m_mdi->setActiveSubWindow(window);
    notifyActivated(window); // the screen's first activation may centre it again
    keepInsideWorkArea(window);
    focusFirstControl(widget);
    return widget;
}

QWidget* MainWindow::screen(const QString& name) const
{
    const QMdiSubWindow* window = m_screens.value(name);
    return window ? window->widget() : nullptr;
}

QStringList MainWindow::openScreens() const
{
    QStringList names;
    for (auto it = m_screens.cbegin(); it != m_screens.cend(); ++it)
        if (it.value())
            names.append(it.key());
    names.sort();
    return names;
}

void MainWindow::logOff()
{
    if (!gLogin || !gLogin->Connected()) {
        ui::showMessage(QStringLiteral("Connection Cann't Established with the DB Server"));
        return;
    }
    gLogin->setReLogin(true);
    gLogin->LoginForm()->exec();
    setWindowTitle(QString());
    QCoreApplication::processEvents();
    writeCaption();
    if (gLogin->LoginCancelled()) {
        m_ending = true;
        endProgram();
        return;
    }
    gConnection = gLogin->Connection();
    ReloadConfiguration();
    SetMenuAccess();
    applyRightsToScreens();
}

void MainWindow::applyRightsToScreens()
{
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (auto* screen = dynamic_cast<RightsAware*>(window->widget()))
            screen->applyRights();
    Q_EMIT userChanged(currentUserCode());
}

QStringList MainWindow::unsavedEntries() const
{
    QStringList titles;
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (const auto* screen = qobject_cast<ChildScreen*>(window->widget());
            screen && screen->holdsEntry())
            titles << QLatin1Char('"') + screen->windowTitle().trimmed() + QLatin1Char('"');
    return titles;
}

bool MainWindow::mayLoseEntries(const QStringList& titles)
{
    ui::Message question;
    question.text = (titles.size() == 1 ? QStringLiteral("The entry in %1 is not saved")
                                        : QStringLiteral("The entries in %1 are not saved"))
                        .arg(titles.join(QStringLiteral(", "))) +
                    QStringLiteral(" and will be lost.\n\nDo you want to exit anyway?");
    question.title = QStringLiteral("Exit Confirmation");
    question.icon = ui::Icon::Warning;
    question.buttons = ui::Buttons::YesNo;
    question.defaultButton = ui::Answer::No;
    return ui::showMessage(question) == ui::Answer::Yes;
}

// A screen's unsaved entry is asked about in place of the exit question: the screens are not
// closed first, as their close guards would keep them open until the entry is saved.
void MainWindow::shutDown()
{
    const QStringList entries = unsavedEntries();
    if (!entries.isEmpty()) {
        if (!mayLoseEntries(entries))
            return;
    } else {
        ui::Message question;
        question.text = QStringLiteral("Are You Sure You Want to Exit.....");
        question.title = QStringLiteral("Exit Confirmation");
        question.icon = ui::Icon::Question;
        question.buttons = ui::Buttons::YesNo;
        question.defaultButton = ui::Answer::Yes;
        if (ui::showMessage(question) != ui::Answer::Yes)
            return;
    }
    m_ending = true;
    endProgram();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    const QStringList entries = unsavedEntries();
    if (!entries.isEmpty()) {
        if (!mayLoseEntries(entries)) {
            event->ignore();
            return;
        }
    } else if (!closeAllScreens() ||
               ui::showMessage(QStringLiteral("Are You Sure You Want To Exit....."),
                               ui::Buttons::YesNo, ui::Icon::Question,
                               QStringLiteral("Exit Confirmation")) != ui::Answer::Yes) {
        event->ignore();
        return;
    }
    m_ending = true;
    event->accept();
    endProgram();
}

bool MainWindow::closeAllScreens()
{
    m_mdi->closeAllSubWindows();
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (window->isVisible())
            return false; // its close guard kept it open
    return true;
}

void MainWindow::setPrinterChooser(PrinterChooser chooser)
{
    printerChooser() = std::move(chooser);
}

void MainWindow::SelectDefaultPrinter()
{
    const QString current = defaultPrinterName();
    std::optional<QString> chosen;
    if (printerChooser()) {
        chosen = printerChooser()(current);
    } else {
        QPrinter printer;
        if (!current.isEmpty())
            printer.setPrinterName(current);
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Default Printer"));
        if (dialog.exec() == QDialog::Accepted)
            chosen = printer.printerName();
    }
    if (chosen) { // Cancel changes nothing
        setOption(kDefaultPrinterOption, *chosen);
        report::setPrinterName(*chosen);
    }
}

} // namespace core
