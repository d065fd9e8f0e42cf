#pragma once

// A search window in a main window's work area on a fresh database, beside a calling screen
// that opens it through the search-window protocol; driven by keys and clicks, with its
// message boxes recorded and answered.
#include "core/childscreen.h"
#include "fixture.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "registers/searchwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <functional>

namespace searchfixture {

template <class Window> class SearchClinic
{
public:
    // The database holds what prepare puts in; the screens' environment is set() (its
    // connection and main window are the clinic's) until the clinic goes.
    SearchClinic(const QString& engine, const std::function<void(db::Connection&)>& prepare,
                 registers::RegisterEnvironment env = {})
        : database(engine)
    {
        prepare(database.connection());
        env.connection = [this] { return database.connection(); };
        env.mainWindow = [this]() -> QWidget* { return &main; };
        registers::setEnvironment(env);
        area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1200, 800);
        // As the main window does: a child screen hears when it becomes the active one.
        QObject::connect(area, &QMdiArea::subWindowActivated, [](QMdiSubWindow* w) {
            if (auto* screen = w ? qobject_cast<core::ChildScreen*>(w->widget()) : nullptr)
                screen->activated();
        });
    }
    ~SearchClinic() { registers::setEnvironment({}); }

    // Shows the calling screen in the work area and the main window, active.
    void start(QWidget* caller)
    {
        area->addSubWindow(caller)->show();
        main.show();
        QApplication::setActiveWindow(&main);
        if (!QTest::qWaitForWindowActive(&main))
            qWarning("the main window did not become active");
    }

    // Clicks the caller's Search button; the new window.
    Window* search(QAbstractButton* cmd_Search)
    {
        QTest::mouseClick(cmd_Search, Qt::LeftButton);
        QMdiSubWindow* active = area->activeSubWindow();
        window = active ? qobject_cast<Window*>(active->widget()) : nullptr;
        return window;
    }
    // Opens a window of the mode with no calling screen, as the menu does; the new window.
    Window* open(int mode)
    {
        window = new Window(mode);
        window->present();
        return window;
    }

    template <class T = QWidget> T* find(const char* name) const
    {
        return window->template findChild<T*>(name);
    }
    ui::DataCombo* list(const char* name) const { return find<ui::DataCombo>(name); }
    ui::FlexGrid* grid() const { return find<ui::FlexGrid>("Grid"); }
    QString status() const { return find<QStatusBar>("StatusBar1")->currentMessage(); }
    void click(const char* button)
    {
        QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton);
    }
    // Types a box's text over the one it shows.
    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // Types a list's text and leaves it with Tab, as a user chooses a row.
    void choose(const char* name, const QString& text)
    {
        type(list(name), text);
        QTest::keyClick(list(name), Qt::Key_Tab);
    }
    // Each grid column's caption, width and alignment.
    QList<QStringList> columns() const
    {
        QList<QStringList> header;
        for (int c = 0; c < grid()->cols(); ++c)
            header << QStringList{grid()->textMatrix(0, c), QString::number(grid()->colWidth(c)),
                                  QString::number(grid()->colAlignment(c))};
        return header;
    }
    QStringList gridColumn(int column) const
    {
        QStringList cells;
        for (int r = 1; r < grid()->rows(); ++r)
            cells << grid()->textMatrix(r, column);
        return cells;
    }
    // Every cell of a grid row.
    QStringList cells(int row) const
    {
        QStringList texts;
        for (int c = 0; c < grid()->cols(); ++c)
            texts << grid()->textMatrix(row, c);
        return texts;
    }
    // Chooses a found row (1 is the first under the header) the way named: "click", "Space"
    // or "Enter".
    void chooseRow(int row, const QString& how)
    {
        if (how == "click") {
            const QRect cell = grid()->visualRect(grid()->model()->index(row - 1, 1));
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            grid()->setRow(row);
            QTest::keyClick(grid(), how == "Space" ? Qt::Key_Space : Qt::Key_Return);
        }
    }
    // Lets a closed window go.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    testdb::TestDatabase database;
    QMainWindow main;
    QMdiArea* area = nullptr;
    QPointer<Window> window;
    fixture::Boxes boxes;
};

// An "engine" and a "how" column: one row for each engine and each way of doing it.
inline void addEngineAndWayRows(const QStringList& ways)
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("how");
    for (const QString& e : testdb::engines())
        for (const QString& how : ways)
            QTest::newRow(qPrintable(e + ": " + how)) << e << how;
}

inline QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace searchfixture
