// The record machinery on a screen over another table than Voucher, with none of the voucher
// controls: loading, the "Record:" status, the rights on the buttons, the delete with its
// neighbour move, Cancel and the close guard.
#include "platform/ui/messagebox.h"
#include "support/testdb.h"
#include "vouchers/common/environment.h"
#include "vouchers/common/recordscreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The rights are words in one comma-separated text; the tests narrow them by passing a shorter
// text to the Fixture.
const QString kAllRights = QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT");

// A small screen over CityInfo: one box with the city's name.
class CityScreen : public vouchers::RecordScreen
{
public:
    CityScreen() : RecordScreen(QStringLiteral("CityInfo"), QStringLiteral("CityID"))
    {
        // Created with the screen as parent, which therefore owns and deletes it.
        txt_Name = new QLineEdit(this);
        txt_Name->setObjectName(QStringLiteral("txt_Name"));
    }

    // Reads the box and not the table, so a test sees what the screen really displays after a
    // move, a delete or a cancel.
    QString shownName() const { return txt_Name->text(); }

protected:
    // The Fixture's rights function ignores its argument, so this key has no influence on the
    // results here.
    QString rightsKey() const override { return QStringLiteral("mnuCity"); }
    void SetBaseQuery() override { m_nav.BaseSQL = QStringLiteral("SELECT * FROM CityInfo"); }
    // Clearing leaves the enabled state alone. Any other action sets it, and only OpenControls
    // makes the box editable.
    void SetControls(int action) override
    {
        if (action == vouchers::ClearValues)
            txt_Name->clear();
        else
            txt_Name->setEnabled(action == vouchers::OpenControls);
    }
    void FillCombo() override {}
    void showRow(const db::Recordset& row) override
    {
        txt_Name->setText(row.text(QStringLiteral("CityName")));
    }
    QWidget* firstNewControl() const override { return txt_Name; }
    // The tests start a new record but never save one, so both save hooks can stay empty.
    void SaveNew() override {}
    void SaveUpdate() override {}
    // The base class supplies the connection through writeStoredRecord() and its result is passed
    // on. A DELETE that matches no row is not an SQL error, so the statement itself does not
    // reveal that the row was already gone.
    bool deleteStoredRecord(qint32 key) override
    {
        return writeStoredRecord(key, [key](const db::Connection& db) {
            db.execute(QStringLiteral("DELETE FROM CityInfo WHERE CityID = ?"), {key});
        });
    }
    void tellRecordGone() override
    {
        // A short text of its own, so a test can recognise this call among the collected messages.
        ui::showMessage(QStringLiteral("gone"), ui::Buttons::Ok, ui::Icon::Information);
    }
    QString cancelQuestion() const override { return QStringLiteral("Cancel the city?"); }

private:
    QLineEdit* txt_Name = nullptr;
};

// Holds a database, the environment the screens read and the message handler for one test.
// Environment and handler are global, so two Fixtures must not be alive at the same time.
struct Fixture
{
    explicit Fixture(const QString& engine, const QString& rights = kAllRights)
        : database(std::make_unique<testdb::TestDatabase>(engine))
    {
        db::Connection connection = database->connection();
        // Starts from an empty table, so that positions such as "Record:3/3" depend only on
        // addCities().
        connection.execute(QStringLiteral("DELETE FROM CityInfo"));
        vouchers::VoucherEnvironment env;
        // The lambda keeps its own copy of the connection, because the local one ends with the
        // constructor.
        env.connection = [connection] { return connection; };
        env.rights = [rights](const QString&) { return rights; };
        vouchers::setEnvironment(env);
        // Answers at once, so no dialog waits for a user: Yes to a yes/no question, Ok to the
        // rest. It captures this, so the Fixture must stay where it is until the destructor has
        // removed the handler.
        ui::setMessageHandler([this](const ui::Message& message) {
            messages << message.text;
            return message.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
        });
    }

    ~Fixture()
    {
        // The screen goes first, while the handler and the environment it may use are still in
        // place. The environment is then emptied to let go of its connection before the database
        // member is destroyed.
        screen.reset();
        ui::setMessageHandler(nullptr);
        vouchers::setEnvironment({});
    }

    // Keys, codes and names all count from 1, so CityID 2 is "City 2". A second call would start
    // again at 1 and repeat the keys.
    void addCities(int count)
    {
        for (int i = 1; i <= count; ++i)
            database->connection().execute(
                QStringLiteral(
                    "INSERT INTO CityInfo (CityID, CityCode, CityName) VALUES (?, ?, ?)"),
                {i, i, QStringLiteral("City %1").arg(i)});
    }

    // Calls activated() directly instead of waiting for the window system to do it. The returned
    // reference is valid until the next open() or the end of the Fixture.
    CityScreen& open()
    {
        screen = std::make_unique<CityScreen>();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        screen->activated();
        return *screen;
    }

    QPushButton* button(const QString& name) const { return screen->findChild<QPushButton*>(name); }

    // Sends a mouse click to the widget rather than calling a slot, so a disabled button does not
    // react. The name has to belong to an existing button.
    void click(const QString& name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Lists the names in the fixed order of the array. Expected lists must follow it, since
    // comparing string lists takes order into account.
    QStringList enabledButtons() const
    {
        QStringList enabled;
        for (const char* name : {"cmd_New", "cmd_Edit", "cmd_Delete", "cmd_Print", "cmd_Close",
                                 "cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last"})
            if (button(QLatin1String(name))->isEnabled())
                enabled << QLatin1String(name);
        return enabled;
    }

    std::unique_ptr<testdb::TestDatabase> database;
    std::unique_ptr<CityScreen> screen;
    // Collects for the whole test and is not cleared in between. Comparing the full list therefore
    // also proves that no other message appeared, while last() looks only at the newest.
    QStringList messages;
};

} // namespace

class TestRecordScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnNewest_data() { testdb::addEngineRows(); }
    void opensOnNewest();
    void rightsOnButtons_data();
    void rightsOnButtons();
    void deleteMovesToNeighbour_data();
    void deleteMovesToNeighbour();
    void deleteOfRowGoneElsewhere_data() { testdb::addEngineRows(); }
    void deleteOfRowGoneElsewhere();
    void cancelAndCloseGuard_data() { testdb::addEngineRows(); }
    void cancelAndCloseGuard();
    void openedWithoutConnection();
};

void TestRecordScreen::opensOnNewest()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addCities(3);
    CityScreen& screen = f.open();
    // recordMode() is compared as an int, so the enumerator is cast: QCOMPARE wants the same type
    // on both sides.
    QCOMPARE(screen.recordMode(), int(vouchers::Browse));
    QCOMPARE(screen.statusText(), QStringLiteral("Record:3/3"));
    QCOMPARE(screen.shownName(), QStringLiteral("City 3"));
    f.click(QStringLiteral("cmd_First"));
    QCOMPARE(screen.statusText(), QStringLiteral("Record:1/3"));
    QCOMPARE(screen.shownName(), QStringLiteral("City 1"));
    // New shows the position after the last row.
    f.click(QStringLiteral("cmd_New"));
    QCOMPARE(screen.recordMode(), int(vouchers::New));
    QCOMPARE(screen.statusText(), QStringLiteral("Record:4/4"));
    // New and Save share one button; starting a record only changes its caption.
    QCOMPARE(f.button(QStringLiteral("cmd_New"))->text(), QStringLiteral("&Save"));
    // The voucher controls are not part of the machinery.
    for (const char* name : {"txt_VNo", "dtp_Date", "Cbo_PrintStyle", "cmd_GO", "chk_AutoPrint"})
        QVERIFY2(!screen.findChild<QWidget*>(QLatin1String(name)), name);
}

void TestRecordScreen::rightsOnButtons_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QStringList>("enabled");
    const QStringList moves = {QStringLiteral("cmd_First"), QStringLiteral("cmd_Previous"),
                               QStringLiteral("cmd_Next"), QStringLiteral("cmd_Last")};
    // Without any of the known rights, Close and the four moves still work: looking through the
    // records needs none of them.
    QTest::newRow("nothing") << QStringLiteral("NOTHING")
                             << (QStringList{QStringLiteral("cmd_Close")} + moves);
    QTest::newRow("edit") << QStringLiteral("ALLOWED, EDIT")
                          << (QStringList{QStringLiteral("cmd_Edit"), QStringLiteral("cmd_Close")} +
                              moves);
    QTest::newRow("add new")
        << QStringLiteral("ALLOWED, ADD NEW")
        << (QStringList{QStringLiteral("cmd_New"), QStringLiteral("cmd_Close")} + moves);
    QTest::newRow("all") << kAllRights
                         << (QStringList{QStringLiteral("cmd_New"), QStringLiteral("cmd_Edit"),
                                         QStringLiteral("cmd_Delete"), QStringLiteral("cmd_Print"),
                                         QStringLiteral("cmd_Close")} +
                             moves);
}

void TestRecordScreen::rightsOnButtons()
{
    QFETCH(QString, rights);
    QFETCH(QStringList, enabled);
    Fixture f(QStringLiteral("sqlite"), rights);
    // Rows are needed for the rights to show: on an empty table Edit, Delete, Print and the moves
    // are disabled even with all rights.
    f.addCities(2);
    f.open();
    QCOMPARE(f.enabledButtons(), enabled);
}

void TestRecordScreen::deleteMovesToNeighbour_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("move"); // the button that reaches the row deleted
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("status");
    for (const QString& engine : testdb::engines()) {
        const QByteArray e = engine.toLatin1();
        // From 3/3 the delete leaves two rows and no next one, so the screen steps back to "City
        // 2" at 2/2.
        QTest::newRow(e + ": the last, to the previous")
            << engine << 3 << QStringLiteral("cmd_Last") << QStringLiteral("City 2")
            << QStringLiteral("Record:2/2");
        // From 1/3 the next row moves up into the freed position, giving "City 2" at 1/2.
        QTest::newRow(e + ": the first, to the next")
            << engine << 3 << QStringLiteral("cmd_First") << QStringLiteral("City 2")
            << QStringLiteral("Record:1/2");
        // Nothing is left to move to, so the box is empty. QString() matches it because a null and
        // an empty string compare equal.
        QTest::newRow(e + ": the only one") << engine << 1 << QStringLiteral("cmd_Last")
                                            << QString() << QStringLiteral("Record:0/0");
    }
}

void TestRecordScreen::deleteMovesToNeighbour()
{
    QFETCH(QString, engine);
    QFETCH(int, rows);
    QFETCH(QString, move);
    QFETCH(QString, shown);
    QFETCH(QString, status);
    Fixture f(engine);
    f.addCities(rows);
    CityScreen& screen = f.open();
    f.click(move);
    f.click(QStringLiteral("cmd_Delete"));
    // The handler answered Yes; the list has just this question, so the delete brought up no other
    // message.
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Are you sure you want to Delete this Record...")});
    QCOMPARE(screen.shownName(), shown);
    QCOMPARE(screen.statusText(), status);
    // Asks the table itself, since the status alone would not prove that the row was deleted
    // there.
    QCOMPARE(f.database->connection()
                 .execute(QStringLiteral("SELECT COUNT(*) FROM CityInfo"))
                 .value(0)
                 .toInt(),
             rows - 1);
    // With no record left, only New and Close make sense, although the Fixture grants all rights.
    if (rows == 1)
        QCOMPARE(f.enabledButtons(),
                 (QStringList{QStringLiteral("cmd_New"), QStringLiteral("cmd_Close")}));
}

void TestRecordScreen::deleteOfRowGoneElsewhere()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addCities(3);
    CityScreen& screen = f.open();
    f.click(QStringLiteral("cmd_First"));
    // A second connection removes the row while the screen still shows it as the current one.
    f.database->openAnother().execute(QStringLiteral("DELETE FROM CityInfo WHERE CityID = 1"));
    f.click(QStringLiteral("cmd_Delete"));
    QCOMPARE(f.messages.last(), QStringLiteral("gone"));
    // Unlike a normal delete, which would go to the neighbour "City 2", this ends on the newest
    // row, and the count has dropped to two.
    QCOMPARE(screen.shownName(), QStringLiteral("City 3"));
    QCOMPARE(screen.statusText(), QStringLiteral("Record:2/2"));
}

void TestRecordScreen::cancelAndCloseGuard()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addCities(2);
    CityScreen& screen = f.open();
    // Moves off the newest row first. After the cancel, "City 1" then shows that the screen went
    // back to where it was and did not just reload at 2/2.
    f.click(QStringLiteral("cmd_First"));
    f.click(QStringLiteral("cmd_New"));
    // While a new record is open the window refuses to close and only shows its message.
    QVERIFY(!screen.close());
    QCOMPARE(f.messages.last(), QStringLiteral("Current Entry Must be Save or Cancel ? "));
    // During a new record this button cancels instead of closing: it asks the screen's own
    // question and, after Yes, returns to Browse.
    f.click(QStringLiteral("cmd_Close"));
    QCOMPARE(f.messages.last(), QStringLiteral("Cancel the city?"));
    QCOMPARE(screen.recordMode(), int(vouchers::Browse));
    QCOMPARE(screen.shownName(), QStringLiteral("City 1"));
    QCOMPARE(screen.statusText(), QStringLiteral("Record:1/2"));
    // Back in Browse the guard no longer applies, so the same call now succeeds.
    QVERIFY(screen.close());
}

// A screen opened before the program has given the screens their connection reports it and
// stays open in Browse.
void TestRecordScreen::openedWithoutConnection()
{
    Fixture f(QStringLiteral("sqlite"));
    // Has to come after the Fixture, whose constructor installs a working environment, and before
    // open(), which creates the screen.
    vouchers::setEnvironment({});
    CityScreen& screen = f.open();
    QCOMPARE(f.messages, QStringList{QStringLiteral("The screens have no database connection.")});
    QCOMPARE(screen.recordMode(), int(vouchers::Browse));
    QVERIFY(screen.isVisible());
}

QTEST_MAIN(TestRecordScreen)
#include "tst_recordscreen.moc"
