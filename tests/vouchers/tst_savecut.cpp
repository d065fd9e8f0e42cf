// A save of each family of screens (a stock-in, a prescription voucher with a new patient, the
// patient register and a register of the template) while the connection to the server breaks
// at the commit and the server refuses new connections for a while: the entry is stored once,
// and the screen shows it as saved as soon as that is known, also when Save is pressed again.
#include "core/services/formservices.h"
#include "core/services/savekeys.h"
#include "fixture.h"
#include "platform/search/searchlist.h"
#include "platform/ui/datacombo.h"
#include "registers/patientsinfo.h"
#include "registers/registers.h"
#include "registers/registerscreen.h"
#include "stock/voucherfixture.h"
#include "support/commitcut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using testsupport::CommitCut;

// Runs one save scenario for five kinds of entry through the abstract Entry interface. The test
// makes a proxy, lets the entry open its screen through it and type, arms the cut, presses the
// save button, and then compares mode, messages, database counts and shown text with what the
// entry itself declares. The screens get their connection from the global screen environment, so
// the proxy has to be put there before a screen is opened, and the cut is armed only after typing
// so that it hits the save. The metatype lets the kind of cut be a column of the test table.
Q_DECLARE_METATYPE(CommitCut::Cut)

namespace {

// Each entry builds its clinic on this engine alone, and storedOnce() skips when the engine is not
// available.
const QString kPostgres = QStringLiteral("postgresql");

// The screens from now on reach the database through the proxy.
void useProxy(const testdb::TestDatabase& database, const CommitCut& proxy)
{
    // Opened once and captured by value: whoever asks the environment for a connection gets this
    // one, not a new one per request.
    const db::Connection proxied =
        db::Connection::open(testsupport::throughProxy(database.target(), proxy));
    // The current environment is read and only its connection replaced, so the rights and user
    // code set by a fixture's constructor stay in force.
    core::screens::ScreenEnvironment env = core::screens::environment();
    env.connection = [proxied] { return proxied; };
    core::screens::setEnvironment(env);
}

// Reads only the first column of the result, so it is meant for aggregate queries, which give one
// row even on an empty table.
qint64 countOf(db::Connection& db, const QString& sql)
{
    return db.execute(sql).value(0).toLongLong();
}

// One screen with an entry typed in New, on a clinic reached through the proxy.
class Entry
{
public:
    // makeEntry() hands out entries as pointers to this base, so deleting one must reach the
    // derived destructor, which takes down the screen and the clinic.
    virtual ~Entry() = default;
    virtual testdb::TestDatabase& clinicDatabase() = 0;
    // The log is returned for writing: the test empties it between the first and the second save.
    virtual testsupport::MessageLog& log() = 0;
    // Opens the screen through the proxy, begins New and types the entry.
    virtual void begin(const CommitCut& proxy) = 0;
    // Presses the screen's button once. The test calls it a second time when the first press did
    // not end in Browse.
    virtual void save() = 0;
    // A plain int, because the screens report their mode through different methods, recordMode()
    // or registerMode().
    virtual int mode() const = 0;
    // The mode the entry is typed in, and the caption of the button that saves it there.
    virtual int entryMode() const { return core::screens::New; }
    virtual QString saveButton() const { return QStringLiteral("Save"); }
    // What the database holds of the entry, and what it holds when the entry is stored once.
    virtual QString stored() = 0;
    virtual QString storedOnce() const = 0;
    // What the screen shows of the stored row, and what it shows of the entry stored.
    virtual QString shown() const = 0;
    virtual QString shownOnce() const = 0;
};

class StockIn : public Entry, public stocktest::VoucherFixture
{
public:
    StockIn() : stocktest::VoucherFixture(kPostgres) {}
    // The qualified name picks the fixture's own database object; here it is a value, in
    // Prescription a pointer.
    testdb::TestDatabase& clinicDatabase() override { return stocktest::VoucherFixture::database; }
    testsupport::MessageLog& log() override { return *this; }
    void begin(const CommitCut& proxy) override
    {
        useProxy(clinicDatabase(), proxy);
        open(QStringLiteral("SI"));
        click(QStringLiteral("cmd_New"));
        // The 5 is the quantity that storedOnce() expects back as the stock.
        addLine(QStringLiteral("12"), QStringLiteral("5"));
    }
    // The same button begins New and saves: begin() has already clicked it once, so this click
    // finds the screen in New and stores the entry.
    void save() override { click(QStringLiteral("cmd_New")); }
    int mode() const override { return screen->recordMode(); }
    QString stored() override
    {
        return QStringLiteral("vouchers %1, lines %2, stock %3")
            .arg(countOf(db(), "SELECT COUNT(*) FROM Voucher"))
            .arg(countOf(db(), "SELECT COUNT(*) FROM VoucherDetails"))
            .arg(countOf(db(), "SELECT COALESCE(SUM(Quantity), 0) FROM VoucherDetails"));
    }
    QString storedOnce() const override { return QStringLiteral("vouchers 1, lines 1, stock 5"); }
    // Taken from the navigator's recordset, not from a box on the screen, so typed text alone
    // cannot satisfy the comparison.
    QString shown() const override { return screen->navigator().Rs.text("VoucherNo"); }
    // The first number of its type is expected even when the first save failed and a second one
    // stored the voucher.
    QString shownOnce() const override { return QStringLiteral("SI-1"); }
};

class Prescription : public Entry, public voucherstest::Fixture
{
public:
    Prescription() : voucherstest::Fixture(kPostgres) {}
    testdb::TestDatabase& clinicDatabase() override { return *voucherstest::Fixture::database; }
    testsupport::MessageLog& log() override { return *this; }
    void begin(const CommitCut& proxy) override
    {
        useProxy(clinicDatabase(), proxy);
        open();
        // The voucher type is chosen before New is clicked; the expected number OA-1 carries it.
        find<ui::DataCombo>(QStringLiteral("dbc_VoucherType"))->setBoundValue(QStringLiteral("OA"));
        click(QStringLiteral("cmd_New"));
        find<ui::DataCombo>(QStringLiteral("dbc_Address"))->setBoundValue(1);
        find<QCheckBox>(QStringLiteral("Chk_NewEntry"))->setChecked(true);
        // The name is set as text, not as a bound value, because this patient has no row yet; the
        // save has to create it along with the voucher.
        find<ui::DataCombo>(QStringLiteral("dbc_Patient"))->setText(QStringLiteral("Sara Khan"));
        type(QStringLiteral("txt_Age"), QStringLiteral("30"));
        type(QStringLiteral("txt_Phone"), QStringLiteral("0300-1234567"));
        type(QStringLiteral("txt_Address"), QStringLiteral("House 4, Street 9"));
    }
    void save() override { click(QStringLiteral("cmd_New")); }
    int mode() const override { return screen->recordMode(); }
    QString stored() override
    {
        // Both counts in one text show a half-stored entry: "vouchers 0, patients 1" would mean
        // the patient was kept without the voucher. Counting by name leaves other patients of the
        // clinic out.
        return QStringLiteral("vouchers %1, patients %2")
            .arg(countOf(db(), "SELECT COUNT(*) FROM Voucher"))
            .arg(
                countOf(db(), "SELECT COUNT(*) FROM PatientsInfo WHERE PatientName = 'Sara Khan'"));
    }
    QString storedOnce() const override { return QStringLiteral("vouchers 1, patients 1"); }
    QString shown() const override { return screen->navigator().Rs.text("VoucherNo"); }
    QString shownOnce() const override { return QStringLiteral("OA-1"); }
};

// The patient register and a register of the template share a clinic of their own.
class RegisterClinic : public testsupport::MessageLog
{
public:
    RegisterClinic()
    {
        // Starts from an empty environment without a connection; useProxy() adds it later, so
        // begin() must call that before it creates a screen.
        core::screens::ScreenEnvironment env;
        env.rights = [](const QString&) {
            return QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT");
        };
        env.userCode = [] { return 7; };
        core::screens::setEnvironment(env);
        // The members below are initialised before this body runs, so the temporary folder already
        // exists here.
        services::setDataFolder(pictures.path());
        search::SearchList::setListHandler(
            [](const search::SearchList&, const db::Recordset&) { return -1; });
    }
    // Undoes the global settings while the folder and the clinic still exist, since members are
    // destroyed after this body. Otherwise the next test row would start with a folder that is
    // gone.
    ~RegisterClinic()
    {
        search::SearchList::setListHandler(nullptr);
        services::setDataFolder({});
        core::screens::setEnvironment({});
    }
    testdb::TestDatabase clinic{kPostgres};
    QTemporaryDir pictures;
};

class Patient : public Entry, public RegisterClinic
{
public:
    // The screen goes first, before the base destructor clears the environment and the clinic is
    // destroyed.
    ~Patient() override { screen.reset(); }
    testdb::TestDatabase& clinicDatabase() override { return clinic; }
    testsupport::MessageLog& log() override { return *this; }
    void begin(const CommitCut& proxy) override
    {
        useProxy(clinic, proxy);
        screen = std::make_unique<registers::PatientRegister>();
        screen->show();
        screen->activated();
        QTest::mouseClick(screen->findChild<QWidget*>("cmd_New"), Qt::LeftButton);
        // The keys go to the combo box's inner line edit, where its text is typed.
        typeInto(screen->findChild<QComboBox*>("dbc_Patient")->lineEdit(), "Sara Khan");
        typeInto(screen->findChild<QWidget*>("txt_Age"), "30");
    }
    void save() override
    {
        QTest::mouseClick(screen->findChild<QWidget*>("cmd_New"), Qt::LeftButton);
    }
    int mode() const override { return screen->recordMode(); }
    QString stored() override
    {
        return QStringLiteral("patients %1")
            .arg(countOf(clinic.connection(),
                         "SELECT COUNT(*) FROM PatientsInfo WHERE PatientName = 'Sara Khan'"));
    }
    QString storedOnce() const override { return QStringLiteral("patients 1"); }
    QString shown() const override { return screen->navigator().Rs.text("PatientName"); }
    QString shownOnce() const override { return QStringLiteral("Sara Khan"); }

    // Focus is set explicitly because QTest::keyClicks sends keys to the given widget without
    // moving the focus there.
    static void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

private:
    std::unique_ptr<registers::PatientRegister> screen;
};

class City : public Entry, public RegisterClinic
{
public:
    // The screen is held by a raw pointer, so it is deleted here, ahead of the clinic it uses. If
    // begin() never ran the pointer is null and the delete does nothing.
    ~City() override { delete screen; }
    testdb::TestDatabase& clinicDatabase() override { return clinic; }
    testsupport::MessageLog& log() override { return *this; }
    void begin(const CommitCut& proxy) override
    {
        useProxy(clinic, proxy);
        screen = registers::makeRegister(QStringLiteral("frm_CityInfo"));
        screen->show();
        screen->activated();
        // A virtual call, made once the screen is shown and activated, so EditedCity can change
        // what is typed and reuse the rest.
        typeEntry();
    }
    void save() override
    {
        QTest::mouseClick(screen->findChild<QWidget*>("cmd_New"), Qt::LeftButton);
    }
    int mode() const override { return screen->registerMode(); }
    QString stored() override
    {
        return QStringLiteral("cities %1")
            .arg(countOf(clinic.connection(),
                         "SELECT COUNT(*) FROM CityInfo WHERE CityName = 'Lahore'"));
    }
    QString storedOnce() const override { return QStringLiteral("cities 1"); }
    // This is the title box itself, which holds the typed name before any save too; the test's
    // check for Browse is what tells a saved entry from a typed one.
    QString shown() const override { return screen->findChild<QLineEdit*>("txt_Title")->text(); }
    QString shownOnce() const override { return QStringLiteral("Lahore"); }

protected:
    virtual void typeEntry()
    {
        QTest::mouseClick(screen->findChild<QWidget*>("cmd_New"), Qt::LeftButton);
        QTest::keyClicks(screen->findChild<QWidget*>("txt_Title"), QStringLiteral("Lahore"));
    }

    registers::RegisterScreen* screen = nullptr;
};

// A city of the register changed in Edit: the save is an update of the row.
class EditedCity : public City
{
public:
    void begin(const CommitCut& proxy) override
    {
        // Inserted through the clinic's own connection before the screen opens, so that the
        // register has a row to edit.
        clinic.connection().execute(
            "INSERT INTO CityInfo (CityCode, CityName, Discontinue) VALUES (1, 'Lahore', 0)");
        City::begin(proxy);
        // The test demands an empty log after begin(), so whatever was reported while opening and
        // typing is dropped.
        log().messages.clear();
    }
    int entryMode() const override { return core::screens::Edit; }
    QString saveButton() const override { return QStringLiteral("Update"); }
    QString stored() override
    {
        // The total separates the outcomes: "cities 1, Multan 0" is an update not stored, "cities
        // 2, Multan 1" a row added instead of changed.
        return QStringLiteral("cities %1, Multan %2")
            .arg(countOf(clinic.connection(), "SELECT COUNT(*) FROM CityInfo"))
            .arg(countOf(clinic.connection(),
                         "SELECT COUNT(*) FROM CityInfo WHERE CityName = 'Multan'"));
    }
    QString storedOnce() const override { return QStringLiteral("cities 1, Multan 1"); }
    QString shownOnce() const override { return QStringLiteral("Multan"); }

protected:
    void typeEntry() override
    {
        QTest::mouseClick(screen->findChild<QWidget*>("cmd_Edit"), Qt::LeftButton);
        auto* title = screen->findChild<QLineEdit*>("txt_Title");
        // Without the selection the keys would be added to the old name instead of replacing it.
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Multan"));
    }
};

std::unique_ptr<Entry> makeEntry(const QString& screen)
{
    if (screen == QLatin1String("edited city"))
        return std::make_unique<EditedCity>();
    if (screen == QLatin1String("stock-in"))
        return std::make_unique<StockIn>();
    if (screen == QLatin1String("prescription"))
        return std::make_unique<Prescription>();
    if (screen == QLatin1String("patient"))
        return std::make_unique<Patient>();
    // "city register" arrives here because no branch above matches it, as would an unknown name; a
    // new screen needs its own branch.
    return std::make_unique<City>();
}

QString texts(const testsupport::MessageLog& log)
{
    QStringList all;
    for (const ui::Message& m : log.messages)
        all << m.text;
    return all.join('|');
}

} // namespace

class TestSaveCut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row, also when a check failed and left the test early, so
    // the short wait of one row cannot leak into the next.
    void cleanup() { savekeys::setReconnectWait(20s); }

    // The first Save: shown as saved when the server committed (its answer passed or lost),
    // kept in New when it did not, or when the server does not answer in time to tell. A Save
    // pressed again once the server answers shows the stored entry or stores it, once. A
    // message that asks to press the button again names it as the screen shows it.
    void storedOnce_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<CommitCut::Cut>("cut");
        QTest::addColumn<bool>("downLonger");
        QTest::addColumn<bool>("shownAtOnce");
        QTest::addColumn<QString>("told");
        for (const char* screen :
             {"stock-in", "prescription", "patient", "city register", "edited city"}) {
            const QByteArray name(screen);
            QTest::newRow(name + ", answer passed")
                << QString(screen) << CommitCut::Cut::ReplyPassed << false << true << QString();
            QTest::newRow(name + ", answer lost")
                << QString(screen) << CommitCut::Cut::ReplyWithheld << false << true << QString();
            QTest::newRow(name + ", commit lost")
                << QString(screen) << CommitCut::Cut::CommitWithheld << false << false
                << QStringLiteral("has not stored it");
            QTest::newRow(name + ", connection lost mid-save")
                << QString(screen) << CommitCut::Cut::MidTransaction << false << false
                << QStringLiteral("Nothing of it was stored");
            QTest::newRow(name + ", answer lost, server down longer")
                << QString(screen) << CommitCut::Cut::ReplyWithheld << true << false
                << QStringLiteral("it is not known whether the entry was stored");
        }
    }
    void storedOnce()
    {
        QFETCH(QString, screen);
        QFETCH(CommitCut::Cut, cut);
        QFETCH(bool, downLonger);
        QFETCH(bool, shownAtOnce);
        QFETCH(QString, told);
        if (!testdb::engines().contains(kPostgres))
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        // Declared before the entry and so destroyed after it: the screen and its connection never
        // outlive the proxy they run through.
        const std::unique_ptr<CommitCut> proxy = testsupport::commitCutToTestServer();
        const std::unique_ptr<Entry> entry = makeEntry(screen);
        entry->begin(*proxy);
        QVERIFY2(entry->log().messages.isEmpty(), qPrintable(texts(entry->log())));
        const int entryMode = entry->mode();
        QCOMPARE(entryMode, entry->entryMode());

        // The 600 ms wait runs out while the proxy still refuses, because in these rows it takes
        // connections again only at accept() below. In the others the 1500 ms pause is far shorter
        // than the 20 s wait, so the first save can reconnect and learn the outcome.
        if (downLonger)
            savekeys::setReconnectWait(600ms);
        proxy->cutAtNextCommit(cut, downLonger ? -1ms : 1500ms);
        entry->save();
        // Guards against a row that passes without any break in the connection.
        QVERIFY(proxy->hasCut());
        if (shownAtOnce) {
            QVERIFY2(entry->log().messages.isEmpty(), qPrintable(texts(entry->log())));
            QCOMPARE(entry->mode(), int(core::screens::Browse));
        } else {
            QCOMPARE(entry->log().messages.size(), 1);
            QVERIFY2(entry->log().messages[0].text.contains(told), qPrintable(texts(entry->log())));
            if (downLonger)
                QVERIFY2(entry->log().messages[0].text.contains("Press " + entry->saveButton() +
                                                                " again"),
                         qPrintable(texts(entry->log())));
            QCOMPARE(entry->mode(), entryMode);

            // Save again once the server answers.
            proxy->accept();
            savekeys::setReconnectWait(20s);
            // Emptied so that the checks below judge the messages of the second save alone.
            entry->log().messages.clear();
            entry->save();
            // In the downLonger rows the server had committed and only its answer was lost, so the
            // second press finds the entry stored and says so. In the other rows nothing was
            // stored, and the second press saves without a message.
            if (downLonger)
                QVERIFY2(texts(entry->log()).contains("was not saved again"),
                         qPrintable(texts(entry->log())));
            else
                QVERIFY2(entry->log().messages.isEmpty(), qPrintable(texts(entry->log())));
            QCOMPARE(entry->mode(), int(core::screens::Browse));
        }
        // Reached by both branches: one press or two must leave the same rows and the same text on
        // the screen.
        QCOMPARE(entry->stored(), entry->storedOnce());
        QCOMPARE(entry->shown(), entry->shownOnce());
        // A single key row is expected for the entry, whether it took one press or two and whether
        // the save was an insert or an update.
        QCOMPARE(countOf(entry->clinicDatabase().connection(), "SELECT COUNT(*) FROM SaveKeys"), 1);
    }
};

// Supplies a main() with a QApplication, which the widgets need.
QTEST_MAIN(TestSaveCut)
#include "tst_savecut.moc"
