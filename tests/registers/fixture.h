/*
 * Replaces the places where a screen would wait for a person, so that a simulated click runs
 * through to its end. Boxes answers the message boxes, and Register supplies the database
 * connection and the file names, each from a queue or member that the test fills before it clicks.
 * These hooks are set through free functions and cleared by the destructors, so two fixtures
 * should not overlap: the end of one would take the hooks from the other.
 */
#pragma once

// A register screen on a fresh database, driven as a user drives it: clicks on its buttons
// and grid, keys into its boxes, and answers to its message boxes.
#include "platform/ui/filedialog.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "registers/environment.h"
#include "registers/registers.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <memory>

namespace fixture {

// Records every message box and answers it: questions with the next queued answer (Yes when
// none is queued), other boxes with their first button.
class Boxes
{
public:
    Boxes()
    {
        // The handler holds this object's address, so a Boxes must stay where it was made. The
        // message is recorded before onShow runs, and the answer is picked after it, so onShow can
        // look at the record and still queue the answer for the same box.
        ui::setMessageHandler([this](const ui::Message& m) {
            shown << m;
            if (onShow)
                onShow(m);
            // Only these two kinds use up a queued answer; a plain notice in between leaves the
            // queue as it is.
            if (m.buttons == ui::Buttons::YesNo || m.buttons == ui::Buttons::YesNoCancel)
                return answers.isEmpty() ? ui::Answer::Yes : answers.takeFirst();
            return ui::firstButton(m.buttons);
        });
    }
    ~Boxes() { ui::setMessageHandler(nullptr); }

    QStringList texts() const
    {
        QStringList t;
        for (const ui::Message& m : shown)
            t << m.text;
        return t;
    }
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    // Empties the record only; queued answers and onShow stay in force.
    void clear() { shown.clear(); }

    QList<ui::Message> shown;
    QList<ui::Answer> answers;
    std::function<void(const ui::Message&)> onShow;
};

class Register
{
public:
    // The members exist before this body runs, so the message handler is already in place. The
    // rows from prepare and the environment must come before makeRegister(), so that the screen
    // finds both from its start.
    Register(const QString& engine, const QString& screenName,
             const std::function<void(db::Connection&)>& prepare = {})
        : database(engine)
    {
        if (prepare)
            prepare(database.connection());
        registers::RegisterEnvironment env;
        env.connection = [this] { return database.connection(); };
        registers::setEnvironment(env);
        // An empty file name stands for a cancelled dialog, which is also what an empty queue
        // gives.
        ui::setFileChooser([this](QWidget*, const QString&, const QString&) {
            return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst();
        });
        screen = registers::makeRegister(screenName);
        screen->show();
        // Called by hand, as there is no work area here to report that the screen became active.
        screen->activated();
    }
    ~Register()
    {
        // The screen goes first, while its environment, message handler and database still exist.
        // The QPointer is null if the screen has already been destroyed, and deleting null does
        // nothing.
        delete screen.data();
        registers::setEnvironment({});
        ui::setFileChooser(nullptr);
    }

    db::Connection& connection() { return database.connection(); }

    // Both the object name and the type T must match, otherwise the result is null after a
    // warning.
    template <class T = QWidget> T* find(const QString& name) const
    {
        T* w = screen->findChild<T*>(name);
        if (!w)
            qWarning("no control %s", qPrintable(name));
        return w;
    }

    void click(const QString& button)
    {
        QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton);
    }
    // The keys add to what the box already holds, so clear it first to replace its text.
    void type(const QString& box, const QString& text) { QTest::keyClicks(find(box), text); }
    QString text(const QString& box) const
    {
        QWidget* w = find(box);
        if (auto* line = qobject_cast<QLineEdit*>(w))
            return line->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            return plain->toPlainText();
        return {};
    }
    QString caption(const QString& button) const { return find<QAbstractButton>(button)->text(); }
    bool enabled(const QString& control) const { return find(control)->isEnabled(); }

    ui::FlexGrid* grid() const { return find<ui::FlexGrid>(QStringLiteral("Grid")); }
    QStringList gridColumn(int column) const
    {
        QStringList cells;
        for (int r = 1; r < grid()->rows(); ++r)
            cells << grid()->textMatrix(r, column);
        return cells;
    }
    // Clicks a line of the grid (1 is the first line under the header).
    void clickGridRow(int row)
    {
        ui::FlexGrid* g = grid();
        g->scrollTo(g->model()->index(row - 1, 1));
        const QRect cell = g->visualRect(g->model()->index(row - 1, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Rows of the database.
    qint64 count(const QString& table, const QString& where = QStringLiteral("0=0"),
                 const QVariantList& params = {})
    {
        return connection()
            .execute(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table +
                         QStringLiteral(" WHERE ") + where,
                     params)
            .integer(QStringLiteral("n"));
    }
    // Gives the first column of the first row. Without a row the result is an invalid QVariant,
    // whose isNull() is true as well, so a null result does not prove that the row exists.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        const db::Recordset rs = connection().execute(sql, params);
        return rs.isEmpty() ? QVariant() : rs.value(0);
    }

    testdb::TestDatabase database;
    QPointer<registers::RegisterScreen> screen;
    Boxes boxes;
    QStringList chosenFiles;
};

} // namespace fixture
