#pragma once

#include "menutree.h"
#include "pictures.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace core {

// frm_Main: the multiple-document main window with the menu bar SmartMenu, the toolbar
// Toolbar1 (hidden until the settings show it), the status bar sbStatusBar with seven panels,
// and the picture lists img_Desktop and img_ToolBar. Every screen opens inside it as a child
// window, one instance per screen, through the screen registry.
//
// Its constructor is the window's Load; its first activation loads the settings, sets the
// menu access, the caption and the toolbar.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    QMenuBar* SmartMenu() const;
    QToolBar* Toolbar1() const { return m_toolbar; }
    QMdiArea* mdiArea() const { return m_mdi; }
    const PictureList& img_Desktop() const { return m_desktopPictures; }
    const PictureList& img_ToolBar() const { return m_toolbarPictures; }

    // Status-bar panels 1 to 7. Report screens write their progress into panel 2 and call
    // showTodayInStatusBar() when they close.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    void showTodayInStatusBar();

    // The dispatchers: a menu key or a toolbar key runs its action (Part of the menu tree).
    // An error while a screen opens is shown in a message box and the program goes on.
    void dispatchMenuKey(const QString& key);
    void dispatchToolbarKey(const QString& key);
    // Shows a screen as the dispatch does: brings the open instance to the front, or makes
    // and shows a new one. Returns the screen, or nullptr when no screen of that name is
    // registered (or its maker declined). Errors of the screen's Load are thrown.
    QWidget* openScreen(const QString& name);
    // The open instance of a screen, or nullptr.
    QWidget* screen(const QString& name) const;
    QStringList openScreens() const;

    void SetMenuAccess();
    void writeCaption();
    void logOff();
    void shutDown();
    void SelectDefaultPrinter();
    // The "New Window" information box's text.
    static QString newWindowText();

    // Whether "main.jpg" from the program folder is the background.
    bool showsMainJpg() const { return m_showsMainJpg; }
    bool firstActivationDone() const { return m_activated; }

    // Tests choose the printer instead of the printer dialog: the chooser gets the printer in
    // use and returns the one chosen, or nothing for Cancel.
    using PrinterChooser = std::function<std::optional<QString>(const QString& current)>;
    static void setPrinterChooser(PrinterChooser chooser);

Q_SIGNALS:
    // After a log-off, when a user has logged in again (open screens have taken the rights).
    void userChanged(int userCode);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildToolbar();
    void buildStatusBar();
    void firstActivation();
    void run(const Command& command);
    void showLoginWindow(QDialog* window, bool cascadeAfter);
    void applyRightsToScreens();
    // Closes every screen through its own close guard; false when one stayed open.
    bool closeAllScreens();
    // The titles of the open screens that hold an entry not yet saved.
    QStringList unsavedEntries() const;
    // Whether the program may end although those screens would lose their entries: the user is
    // told which and asked, default No.
    bool mayLoseEntries(const QStringList& titles);
    void updateKeyPanels();
    void notifyActivated(QMdiSubWindow* window);

    QMdiArea* m_mdi;
    QToolBar* m_toolbar;
    QList<QLabel*> m_panels;
    PictureList m_desktopPictures;
    PictureList m_toolbarPictures;
    QHash<QString, QPointer<QMdiSubWindow>> m_screens;
    QPointer<QMdiSubWindow> m_lastActivated;
    bool m_activated = false;
    bool m_showsMainJpg = false;
    bool m_ending = false;
    bool m_capsLock = false;
    bool m_numLock = false;
    bool m_insert = false;
    bool m_scrollLock = false;
};

} // namespace core
