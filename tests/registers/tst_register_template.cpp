// The register template, run through every one of the twelve registers on every engine: new,
// edit, delete refused while in use, repeated and empty titles, repeated and empty codes, box
// widths, apostrophes, and a code taken by another workstation meanwhile.
#include "cases.h"
#include "fixture.h"

#include <QCheckBox>

using cases::RegisterCase;
using fixture::Register;

namespace {

void addRegisterRows(const std::function<bool(const RegisterCase&)>& include = {})
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    for (const QString& engine : testdb::engines())
        for (const RegisterCase& c : cases::all())
            if (!include || include(c))
                QTest::newRow(qPrintable(engine + ' ' + c.screen)) << engine << c.screen;
}

// Replaces a box's whole text by typing, as a user who selects it all first.
void retype(Register& r, const QString& box, const QString& text)
{
    QWidget* w = r.find(box);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->selectAll();
    QTest::keyClicks(w, text);
}

// New, the fields, Save: the way every record of these tests is made.
void addRecord(Register& r, const RegisterCase& c, const QString& title,
               const QString& remarks = QString())
{
    r.click("cmd_New");
    r.type("txt_Title", title);
    if (!remarks.isEmpty())
        r.type("txt_Remarks", remarks);
    for (auto it = c.extraTyping.cbegin(); it != c.extraTyping.cend(); ++it)
        r.type(it.key(), it.value());
    r.click("cmd_New");
}

int expectedNextCode(Register& r, const RegisterCase& c)
{
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(c.code, c.table);
    QVariantList params;
    if (c.screen == QLatin1String("frm_SegmentsInfo")) {
        sql += QStringLiteral(" WHERE SegmentGroupID = ?");
        params << c.parent;
    }
    return r.value(sql, params).toInt() + 1;
}

} // namespace

class TestRegisterTemplate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The twelve registers do not ask for the movement buttons: their strip is New, Edit,
    // Delete and Close, in that tab order.
    void buttonStrip_data()
    {
        QTest::addColumn<QString>("screen");
        for (const RegisterCase& c : cases::all())
            QTest::newRow(qPrintable(c.screen)) << c.screen;
    }
    void buttonStrip()
    {
        QFETCH(QString, screen);
        const RegisterCase c = cases::byScreen(screen);
        Register r("sqlite", screen, c.prepare);
        for (const char* name : {"cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last"})
            QVERIFY2(!r.screen->findChild<QWidget*>(name), name);
        QWidget* close = r.find("cmd_Close");
        QCOMPARE(r.find("cmd_New")->nextInFocusChain(), r.find("cmd_Edit"));
        QCOMPARE(r.find("cmd_Edit")->nextInFocusChain(), r.find("cmd_Delete"));
        QCOMPARE(r.find("cmd_Delete")->nextInFocusChain(), close);
    }

    void newEditDelete_data() { addRegisterRows(); }
    void newEditDelete()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        const RegisterCase c = cases::byScreen(screen);
        Register r(engine, screen, c.prepare);
        const qint64 before = r.count(c.table);

        // New: the boxes open, the next code shows, the grid is out of reach.
        const int code = c.code.isEmpty() ? 0 : expectedNextCode(r, c);
        r.click("cmd_New");
        QCOMPARE(r.screen->registerMode(), int(registers::New));
        QCOMPARE(r.caption("cmd_New"), QStringLiteral("&Save"));
        QCOMPARE(r.caption("cmd_Close"), QStringLiteral("&Cancel"));
        QVERIFY(!r.enabled("cmd_Edit") && !r.enabled("cmd_Delete") && !r.enabled("Grid"));
        if (!c.code.isEmpty())
            QCOMPARE(r.text("txt_Code"), QString::number(code));
        r.type("txt_Title", "  Alpha O'Neil ");
        r.type("txt_Remarks", c.remarksTyped);
        for (auto it = c.extraTyping.cbegin(); it != c.extraTyping.cend(); ++it)
            r.type(it.key(), it.value());
        r.click("cmd_New");
        QVERIFY2(r.boxes.shown.isEmpty(), qPrintable(r.boxes.texts().join('|')));

        // Stored trimmed, with one apostrophe, and shown.
        QCOMPARE(r.count(c.table), before + 1);
        const qint64 key = r.screen->navigator().CurrentID;
        const db::Recordset row = r.connection().execute(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(c.table, c.key), {key});
        QCOMPARE(row.text(c.title), QStringLiteral("Alpha O'Neil"));
        QCOMPARE(row.text("Remarks"), c.remarksStored);
        QCOMPARE(row.value("Discontinue").toInt(), 0);
        if (!c.code.isEmpty())
            QCOMPARE(row.value(c.code).toInt(), code);
        if (!c.parentColumn.isEmpty())
            QCOMPARE(row.value(c.parentColumn).toInt(), c.parent);
        QCOMPARE(r.screen->registerMode(), int(registers::Browse));
        QCOMPARE(r.caption("cmd_New"), QStringLiteral("&New"));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Alpha O'Neil"));
        QVERIFY(!r.enabled("txt_Title"));
        QVERIFY(r.gridColumn(1).contains("Alpha O'Neil"));
        QVERIFY(r.screen->statusText().startsWith("Record(s) : "));

        // Edit: confirmed, retitled, updated in place.
        r.click("cmd_Edit");
        QCOMPARE(r.boxes.last(), QStringLiteral("Are you sure you want to Edit this Record..."));
        QCOMPARE(r.caption("cmd_New"), QStringLiteral("&Update"));
        retype(r, "txt_Title", "Beta");
        r.boxes.clear();
        r.click("cmd_New");
        QVERIFY2(r.boxes.shown.isEmpty(), qPrintable(r.boxes.texts().join('|')));
        QCOMPARE(
            r.value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(c.title, c.table, c.key),
                    {key})
                .toString(),
            QStringLiteral("Beta"));
        if (!c.code.isEmpty())
            QCOMPARE(
                r.value(
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(c.code, c.table, c.key),
                     {key})
                    .toInt(),
                code);
        QCOMPARE(r.screen->navigator().CurrentID, key);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Beta"));
        QVERIFY(r.gridColumn(1).contains("Beta"));

        // Delete: refused while another row uses it, nothing deleted.
        if (!c.inUseSql.isEmpty()) {
            r.connection().execute(c.inUseSql, {key});
            r.boxes.clear();
            r.click("cmd_Delete");
            QCOMPARE(r.boxes.texts(), QStringList{c.inUseRefusal});
            QCOMPARE(r.boxes.shown.first().icon, ui::Icon::Critical);
            QCOMPARE(r.count(c.table, c.key + " = ?", {key}), 1);
            QCOMPARE(r.screen->navigator().CurrentID, key);
            r.connection().execute("DELETE FROM Voucher");
            r.connection().execute("DELETE FROM VoucherDetails");
            r.connection().execute("DELETE FROM ProductsInfo");
            r.connection().execute("DELETE FROM SegmentInfo WHERE SegmentTitle = 'Rest'");
        }

        // Declined, then confirmed.
        r.boxes.clear();
        r.boxes.answers << ui::Answer::No;
        r.click("cmd_Delete");
        QCOMPARE(r.boxes.last(), QStringLiteral("Are you sure you want to Delete this Record..."));
        QCOMPARE(r.boxes.shown.last().defaultButton, ui::Answer::No);
        QCOMPARE(r.count(c.table), before + 1);
        r.click("cmd_Delete");
        QCOMPARE(r.count(c.table), before);
        QVERIFY(!r.gridColumn(1).contains("Beta"));
    }

    // A repeated title is refused case-blind, after trimming, with its apostrophe, on New and
    // on Edit; a row keeps its own title on Edit.
    void repeatedTitle_data() { addRegisterRows(); }
    void repeatedTitle()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        const RegisterCase c = cases::byScreen(screen);
        Register r(engine, screen, c.prepare);
        addRecord(r, c, "St. Mary's");
        addRecord(r, c, "Gamma");
        const qint64 before = r.count(c.table);
        r.boxes.clear();

        r.click("cmd_New");
        r.type("txt_Title", "  ST. MARY'S ");
        for (auto it = c.extraTyping.cbegin(); it != c.extraTyping.cend(); ++it)
            r.type(it.key(), it.value());
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList{c.titleRepeatedOnNew});
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Repetation Discouraged"));
        QCOMPARE(r.screen->registerMode(), int(registers::New));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("  ST. MARY'S "));
        QCOMPARE(r.count(c.table), before);
        r.click("cmd_Close"); // Cancel, Yes

        // "Gamma" is the newest row, shown after the cancel.
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Gamma"));
        r.click("cmd_Edit");
        retype(r, "txt_Title", "st. mary's");
        r.boxes.clear();
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList{c.titleRepeatedOnUpdate});
        QCOMPARE(r.screen->registerMode(), int(registers::Edit));
        retype(r, "txt_Title", "GAMMA");
        r.boxes.clear();
        r.click("cmd_New");
        QVERIFY2(r.boxes.shown.isEmpty(), qPrintable(r.boxes.texts().join('|')));
        QCOMPARE(r.count(c.table, c.title + " = ?", {"GAMMA"}), 1);
    }

    // Case-blind for every letter, not only A to Z: "éCOLES" is the name "Écoles" already
    // holds, on both engines.
    void repeatedTitleEveryLetter_data() { addRegisterRows(); }
    void repeatedTitleEveryLetter()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        const RegisterCase c = cases::byScreen(screen);
        Register r(engine, screen, c.prepare);
        // Typed key by key as a keyboard with these letters sends them.
        const auto addTitle = [&](const QString& title) {
            r.click("cmd_New");
            for (const QChar letter : title)
                QTest::sendKeyEvent(QTest::Click, r.find("txt_Title"), Qt::Key_unknown,
                                    QString(letter), Qt::NoModifier);
            for (auto it = c.extraTyping.cbegin(); it != c.extraTyping.cend(); ++it)
                r.type(it.key(), it.value());
            r.click("cmd_New");
        };
        addTitle(QStringLiteral("Écoles"));
        QCOMPARE(r.count(c.table, c.title + " = ?", {QStringLiteral("Écoles")}), 1);
        const qint64 before = r.count(c.table);
        r.boxes.clear();
        addTitle(QStringLiteral("éCOLES"));
        QCOMPARE(r.boxes.texts(), QStringList{c.titleRepeatedOnNew});
        QCOMPARE(r.screen->registerMode(), int(registers::New));
        QCOMPARE(r.count(c.table), before);
    }

    // An empty title and a title of blanks are refused; the screen stays in New.
    void emptyTitle_data() { addRegisterRows(); }
    void emptyTitle()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        const RegisterCase c = cases::byScreen(screen);
        Register r(engine, screen, c.prepare);
        const qint64 before = r.count(c.table);
        r.click("cmd_New");
        r.type("txt_Title", "    ");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList{c.titleMissing});
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Save Validation"));
        QCOMPARE(r.boxes.shown.last().icon, ui::Icon::Information);
        QCOMPARE(r.screen->registerMode(), int(registers::New));
        QCOMPARE(r.count(c.table), before);
    }

    // A title longer than its column is cut to the column's width by the box.
    void titleAtColumnWidth_data() { addRegisterRows(); }
    void titleAtColumnWidth()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        const RegisterCase c = cases::byScreen(screen);
        Register r(engine, screen, c.prepare);
        addRecord(r, c, QString(60, 'x'), QString(120, 'r'));
        QVERIFY2(r.boxes.shown.isEmpty(), qPrintable(r.boxes.texts().join('|')));
        const db::Recordset row = r.connection().execute(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(c.table, c.key),
            {r.screen->navigator().CurrentID});
        QCOMPARE(row.text(c.title), QString(50, 'x'));
        QCOMPARE(row.text("Remarks").size(), screen == "frm_UnitsInformation" ? 50 : 100);
    }

    // A stored row whose code is Null cannot be saved from Edit: the code box cannot be typed
    // into, and an empty code is refused.
    void nullCodeRefused_data()
    {
        addRegisterRows([](const RegisterCase& c) { return !c.code.isEmpty(); });
    }
    void nullCodeRefused()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        const RegisterCase c = cases::byScreen(screen);
        Register r(engine, screen, [&](db::Connection& db) {
            if (c.prepare)
                c.prepare(db);
            cases::insertRow(db, c, QVariant(), "No Code");
        });
        QCOMPARE(r.text("txt_Title"), QStringLiteral("No Code"));
        QCOMPARE(r.text("txt_Code"), QString());
        r.click("cmd_Edit");
        r.boxes.clear();
        QTest::keyClicks(r.find("txt_Code"), "5"); // never enabled: nothing arrives
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList{c.codeMissing});
        QCOMPARE(r.screen->registerMode(), int(registers::Edit));
        QVERIFY(r.value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'No Code'")
                            .arg(c.code, c.table, c.title))
                    .isNull());
    }

    // Two rows holding the same code (written before codes were kept unique, the index
    // dropped here to store them): an edit of either is refused.
    void repeatedCodeOnEdit_data()
    {
        addRegisterRows([](const RegisterCase& c) { return !c.codeRepeated.isEmpty(); });
    }
    void repeatedCodeOnEdit()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        const RegisterCase c = cases::byScreen(screen);
        Register r(engine, screen, [&](db::Connection& db) {
            db.execute(QStringLiteral("DROP INDEX ux_%1_%2").arg(c.table, c.code));
            cases::insertRow(db, c, 77, "First");
            cases::insertRow(db, c, 77, "Second");
        });
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Second"));
        r.click("cmd_Edit");
        r.boxes.clear();
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList{c.codeRepeated});
        QCOMPARE(r.boxes.shown.last().title, QStringLiteral("Repetation Discouraged"));
        QCOMPARE(r.screen->registerMode(), int(registers::Edit));
    }

    // The code shown when New began was taken by another workstation before the save: the
    // save checks again and takes the next free code.
    void codeTakenMeanwhile_data()
    {
        addRegisterRows([](const RegisterCase& c) { return !c.code.isEmpty(); });
    }
    void codeTakenMeanwhile()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        const RegisterCase c = cases::byScreen(screen);
        Register r(engine, screen, c.prepare);
        r.click("cmd_New");
        const int shown = r.text("txt_Code").toInt();
        db::Connection other = r.database.openAnother();
        cases::insertRow(other, c, shown, "Elsewhere");
        other.close();
        r.type("txt_Title", "Here");
        for (auto it = c.extraTyping.cbegin(); it != c.extraTyping.cend(); ++it)
            r.type(it.key(), it.value());
        r.click("cmd_New");
        QVERIFY2(r.boxes.shown.isEmpty(), qPrintable(r.boxes.texts().join('|')));
        QCOMPARE(r.value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'Here'")
                             .arg(c.code, c.table, c.title))
                     .toInt(),
                 shown + 1);
        QCOMPARE(r.text("txt_Code"), QString::number(shown + 1));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Here"));
    }

    // The row shown (neither the oldest nor the newest) is deleted on another workstation
    // meanwhile: an update or a delete of it writes nothing, the user is told as on the
    // voucher screens (once the transaction has ended), and the newest row takes its place.
    void rowDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("button");
        for (const QString& engine : testdb::engines())
            for (const RegisterCase& c : cases::all())
                for (const char* button : {"cmd_Edit", "cmd_Delete"})
                    QTest::newRow(qPrintable(engine + ' ' + c.screen + ' ' + button))
                        << engine << c.screen << button;
    }
    void rowDeletedMeanwhile()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        QFETCH(QString, button);
        const RegisterCase c = cases::byScreen(screen);
        qint64 gone = 0;
        qint64 newest = 0;
        Register r(engine, screen, [&](db::Connection& db) {
            if (c.prepare)
                c.prepare(db);
            cases::insertRow(db, c, 90, "A Oldest");
            gone = cases::insertRow(db, c, 91, "B Shown");
            newest = cases::insertRow(db, c, 92, "C Newest");
        });
        r.clickGridRow(int(r.gridColumn(1).indexOf("B Shown")) + 1);
        QCOMPARE(r.screen->navigator().CurrentID, gone);
        const qint64 before = r.count(c.table);
        if (button == QLatin1String("cmd_Edit")) {
            r.click("cmd_Edit");
            retype(r, "txt_Title", "B Changed");
        }
        db::Connection other = r.database.openAnother();
        other.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.table, c.key), {gone});
        other.close();
        r.boxes.clear();
        bool shownInTransaction = false;
        r.boxes.onShow = [&](const ui::Message&) {
            shownInTransaction |= r.connection().inTransaction();
        };
        r.click(button == QLatin1String("cmd_Edit") ? "cmd_New" : "cmd_Delete");
        QVERIFY(!shownInTransaction);
        QCOMPARE(r.boxes.last(), QStringLiteral("Sorry.. Voucher No Not Found..."));
        QCOMPARE(r.boxes.shown.last().icon, ui::Icon::Information);
        for (const ui::Message& m : r.boxes.shown.mid(0, r.boxes.shown.size() - 1))
            QVERIFY2(m.buttons == ui::Buttons::YesNo, qPrintable(m.text)); // a question only
        QCOMPARE(r.count(c.table), before - 1);
        QCOMPARE(r.count(c.table, c.title + QStringLiteral(" = 'B Changed'")), 0);
        QCOMPARE(r.screen->registerMode(), int(registers::Browse));
        QCOMPARE(r.screen->navigator().CurrentID, newest);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("C Newest"));
    }

    // The registers with fields of their own, products and doctors, go the same way: the
    // newest row, shown, is deleted on another workstation; an update of it keeps nothing of
    // what was typed and says so, a delete says so, and the remaining row is shown.
    void ownFieldsRowDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("button");
        for (const QString& engine : testdb::engines())
            for (const char* screen : {"frm_Product", "frm_DoctorInfo"})
                for (const char* button : {"cmd_Edit", "cmd_Delete"})
                    QTest::newRow(qPrintable(engine + ' ' + screen + ' ' + button))
                        << engine << screen << button;
    }
    void ownFieldsRowDeletedMeanwhile()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        QFETCH(QString, button);
        const bool products = screen == QLatin1String("frm_Product");
        const QString table = products ? "ProductsInfo" : "DoctorInfo";
        const QString key = products ? "ProductID" : "DoctorID";
        const QString title = products ? "ProductTitle" : "DoctorName";
        const auto add = [&](db::Connection& db, int code, const QString& name) {
            if (products)
                db.execute("INSERT INTO ProductsInfo (ProductCode, ProductTitle, GroupID, "
                           "CategoryID, UnitID, Discontinue) VALUES (?, ?, 1, 1, 1, 0)",
                           {code, name});
            else
                db.execute("INSERT INTO DoctorInfo (DoctorCode, DoctorName, Discontinue) "
                           "VALUES (?, ?, 0)",
                           {code, name});
            return db.lastInsertId();
        };
        qint64 kept = 0;
        qint64 gone = 0;
        Register r(engine, screen, [&](db::Connection& db) {
            db.execute("INSERT INTO GroupInfo (GroupID, GroupCode, GroupTitle, Discontinue) "
                       "VALUES (1, 1, 'Tablets', 0)");
            db.execute("INSERT INTO CategoryInfo (CategoryID, GroupID, CategoryCode, "
                       "CategoryTitle, Discontinue) VALUES (1, 1, 1, 'Pain', 0)");
            db.execute("INSERT INTO UnitsInfo (UnitID, UnitTitle, Scale) VALUES (1, 'Tab', 1)");
            kept = add(db, 90, "A Kept");
            gone = add(db, 91, "B Shown");
        });
        QCOMPARE(r.screen->navigator().CurrentID, gone);
        const qint64 before = r.count(table);
        if (button == QLatin1String("cmd_Edit")) {
            r.click("cmd_Edit");
            retype(r, "txt_Title", "B Changed");
        }
        db::Connection other = r.database.openAnother();
        other.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key), {gone});
        other.close();
        r.boxes.clear();
        r.click(button == QLatin1String("cmd_Edit") ? "cmd_New" : "cmd_Delete");
        QCOMPARE(r.boxes.last(), QStringLiteral("Sorry.. Voucher No Not Found..."));
        QCOMPARE(r.count(table), before - 1);
        QCOMPARE(r.count(table, title + QStringLiteral(" = 'B Changed'")), 0);
        QCOMPARE(r.screen->registerMode(), int(registers::Browse));
        QCOMPARE(r.screen->navigator().CurrentID, kept);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("A Kept"));
    }

    // After an update the screen shows the row it updated, also when another workstation has
    // stored a newer row meanwhile.
    void updateShowsUpdatedRow_data() { addRegisterRows(); }
    void updateShowsUpdatedRow()
    {
        QFETCH(QString, engine);
        QFETCH(QString, screen);
        const RegisterCase c = cases::byScreen(screen);
        qint64 edited = 0;
        Register r(engine, screen, [&](db::Connection& db) {
            if (c.prepare)
                c.prepare(db);
            edited = cases::insertRow(db, c, 90, "A Edited");
        });
        QCOMPARE(r.screen->navigator().CurrentID, edited);
        r.click("cmd_Edit");
        retype(r, "txt_Title", "A Updated");
        db::Connection other = r.database.openAnother();
        cases::insertRow(other, c, 91, "B Newer");
        other.close();
        r.click("cmd_New");
        QCOMPARE(r.screen->navigator().CurrentID, edited);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("A Updated"));
        QCOMPARE(r.count(c.table, c.title + QStringLiteral(" = 'A Updated'")), 1);
    }
};

QTEST_MAIN(TestRegisterTemplate)
#include "tst_register_template.moc"
