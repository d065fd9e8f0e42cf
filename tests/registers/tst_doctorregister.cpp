// The doctor register: English and Urdu letterhead texts, the header and footer pictures, the
// checks of a save, and the letterhead doctor that every prescription names.
#include "core/screenregistry.h"
#include "fixture.h"
#include "platform/ui/picturebox.h"
#include "registers/registerscreens.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using fixture::Register;

namespace {

// Compared letter for letter with the title of the box, so the spelling has to follow the screen.
const QString kRepetition = QStringLiteral("Repetation Discouraged");
const QString kNameTaken = QStringLiteral("Doctor Name or Title Already Exists");

QString urdu(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A picture file of one colour.
QString pictureFile(const QTemporaryDir& dir, const QString& name, const QColor& colour)
{
    // Two colours give files with different bytes, which is how a header and a footer can be told
    // apart later.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "JPG");
    return path;
}

// Leaves the key to the database and sets no other columns, so letterhead texts and pictures are
// not given.
void addDoctor(db::Connection& c, int code, const QString& name)
{
    c.execute("INSERT INTO DoctorInfo (DoctorCode, DoctorName, Discontinue) VALUES (?, ?, 0)",
              {code, name});
}

// The column name becomes part of the statement, while the name is bound, so "Ahmed's" needs no
// escaping.
QVariant doctorColumn(Register& r, const QString& column, const QString& name)
{
    return r.value("SELECT " + column + " FROM DoctorInfo WHERE DoctorName = ?", {name});
}

} // namespace

// Each test builds its own database, so no row passes from one to the next. A new database already
// holds one doctor, "Doctor", with key 1 and code 1, and the expected codes, counts and grid lines
// build on that row. Tests with a data slot run once or more for each engine.
class TestDoctorRegister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registered()
    {
        // The screen can be looked up by name only after this call, so it comes before the checks.
        registers::registerScreens();
        QVERIFY(core::isScreenRegistered("frm_DoctorInfo"));
        std::unique_ptr<QWidget> screen(core::createScreen("frm_DoctorInfo"));
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QStringLiteral("frm_DoctorInfo"));
        // Leaves an empty environment for the tests that follow.
        registers::setEnvironment({});
    }

    void screen()
    {
        Register r("sqlite", "frm_DoctorInfo");
        QCOMPARE(r.screen->windowTitle(), QStringLiteral(" Doctors Informations"));
        // Both controls exist but are hidden, so the tests can still read the code from its box.
        QVERIFY(!r.find("txt_Code")->isVisible());
        QVERIFY(!r.find("chk_Discontinoue")->isVisible());
        QCOMPARE(r.caption("cmd_BrowseH"), QStringLiteral("<<< Browse H"));
        QCOMPARE(r.caption("cmd_BrowseF"), QStringLiteral("Browse F >>>"));
        // The box name is passed as the message, since a failure inside the loop would otherwise
        // not tell which box is absent.
        for (const char* box :
             {"txt_Title", "txt_TitleUrdu", "txt_Qualification1st", "txt_Qualification1stUrdu",
              "txt_Qualification2nd", "txt_Qualification2ndUrdu", "txt_DoctorFooter",
              "txt_Experties1st", "txt_Experties2nd", "txt_Address1st", "txt_Address2nd"})
            QVERIFY2(r.find(box), box);
        QVERIFY(r.find<ui::PictureBox>("pic_Header"));
        // Object names are matched by case, so the capital P matters here.
        QVERIFY(r.find<ui::PictureBox>("Pic_Footer"));
    }

    // A new doctor is saved with Urdu typed key by key, English lines pasted with their line
    // break, and is shown after the save although another name sorts after it.
    void saveNew_data() { testdb::addEngineRows(); }
    void saveNew()
    {
        QFETCH(QString, engine);
        // With "Doctor" at code 1 and "Zafar" at 2, New has to offer 3.
        Register r(engine, "frm_DoctorInfo", [](db::Connection& c) { addDoctor(c, 2, "Zafar"); });
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("3"));
        // The outer blanks must be gone from the stored name, and the apostrophe must survive the
        // save.
        r.type("txt_Title", " Ahmed's ");
        // The box turns each key into an Urdu letter: r, a, t, k, o become U+0631, U+0627, U+062A,
        // U+0643 and U+06C1, with the blank kept.
        r.type("txt_TitleUrdu", "rat ko");
        r.type("txt_Address2nd", "rat");
        QTest::keyClick(r.find("txt_Address2nd"), Qt::Key_Return);
        auto* qualification = r.find<QPlainTextEdit>("txt_Qualification1st");
        // Inserted without key events, so the line break gets in, whereas the Return key below
        // must add none. The blank at the end is expected to be trimmed by the save.
        qualification->insertPlainText("MBBS\nFCPS ");
        QTest::keyClick(qualification, Qt::Key_Return); // moves on, no line break
        r.type("txt_Qualification2nd", "MRCP");
        // The same button starts a new record and, once New or Edit is under way, saves it.
        r.click("cmd_New");

        QCOMPARE(r.boxes.texts(), QStringList());
        const QString name = QStringLiteral("Ahmed's");
        QCOMPARE(doctorColumn(r, "DoctorNameUrdu", name).toString(),
                 urdu("\u0631\u0627\u062A \u0643\u06C1"));
        QCOMPARE(doctorColumn(r, "Address2nd", name).toString(), urdu("\u0631\u0627\u062A"));
        QCOMPARE(doctorColumn(r, "Qualification1st", name).toString(),
                 QStringLiteral("MBBS\nFCPS"));
        QCOMPARE(doctorColumn(r, "Qualification2nd", name).toString(), QStringLiteral("MRCP"));
        QCOMPARE(doctorColumn(r, "DoctorCode", name).toInt(), 3);
        // A picture that was not chosen is stored as NULL.
        QVERIFY(doctorColumn(r, "HeaderImage", name).isNull());
        QCOMPARE(r.screen->registerMode(), int(registers::Browse));
        QCOMPARE(r.text("txt_Title"), name);
        QCOMPARE(r.text("txt_Qualification1st"), QStringLiteral("MBBS\nFCPS"));
        QCOMPARE(r.gridColumn(1), (QStringList{name, "Doctor", "Zafar"}));
    }

    // A code that another workstation took after New began is not saved twice: the save
    // takes the next free one.
    void codeTakenMeanwhile_data() { testdb::addEngineRows(); }
    void codeTakenMeanwhile()
    {
        QFETCH(QString, engine);
        Register r(engine, "frm_DoctorInfo");
        r.click("cmd_New");
        QCOMPARE(r.text("txt_Code"), QStringLiteral("2"));
        // A second connection to the same database plays the other workstation. It takes code 2
        // while the screen still shows 2, so the save has to look for a free code again and ends
        // with 3, without a message.
        db::Connection other = r.database.openAnother();
        addDoctor(other, 2, "Nadeem");
        r.type("txt_Title", "Rashid");
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList());
        QCOMPARE(doctorColumn(r, "DoctorCode", "Rashid").toInt(), 3);
        QCOMPARE(r.count("DoctorInfo", "DoctorCode = 2"), qint64(1));
    }

    void duplicates_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        for (const QString& engine : testdb::engines()) {
            // Starts a row with the engine, and the caller streams the other three values in the
            // order of the columns above. The reference return type is needed so that they land in
            // the row itself. An empty message means that the save must succeed.
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(engine + ": " + what)) << engine;
            };
            row("new, same name") << false << "Zafar" << kNameTaken;
            // Must be found equal to "Zafar" once the blanks are trimmed and case is ignored.
            row("new, other case and blanks") << false << "  zAFAR " << kNameTaken;
            row("new, blank name") << false << "   "
                                   << " Please Enter The Doctor Title ";
            row("new, free name") << false << "Zafar Iqbal"
                                  << "";
            row("edit, another's name") << true << "ZAFAR" << kNameTaken;
            row("edit, blank name") << true << ""
                                    << " Please Enter The Doctor Title ";
            // The edited row is "Doctor" itself, so the check must leave that row out of its
            // comparison.
            row("edit, its own name") << true << "doctor"
                                      << "";
        }
    }
    void duplicates()
    {
        QFETCH(QString, engine);
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(QString, message);
        Register r(engine, "frm_DoctorInfo", [](db::Connection& c) { addDoctor(c, 2, "Zafar"); });
        r.clickGridRow(1); // "Doctor", the letterhead row
        r.click(editing ? "cmd_Edit" : "cmd_New");
        // Edit starts with the old name in the box, and typed keys would only be added to it.
        r.find<QLineEdit>("txt_Title")->clear();
        r.type("txt_Title", name);
        // Drops the question that Edit asks, so that only the boxes of the save are compared.
        r.boxes.clear();
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(r.boxes.shown.first().title,
                     message == kNameTaken ? kRepetition : QStringLiteral("Save Validation"));
            // A refused save stays in the mode it was in, so the entry can be corrected.
            QCOMPARE(r.screen->registerMode(), int(editing ? registers::Edit : registers::New));
        }
        // The condition covers both sides of the "or": two doctors are there at the start, and
        // only an accepted new one makes three.
        QCOMPARE(r.count("DoctorInfo"), qint64(editing || !message.isEmpty() ? 2 : 3));
    }

    // A header chosen at New and a footer chosen at Edit are each written once, as the file's
    // bytes; the other picture is left as it was.
    void pictures_data() { testdb::addEngineRows(); }
    void pictures()
    {
        QFETCH(QString, engine);
        QTemporaryDir dir;
        const QString red = pictureFile(dir, "red.jpg", Qt::red);
        const QString blue = pictureFile(dir, "blue.jpg", Qt::blue);
        // Carries a picture's extension but holds plain text, so a check of the name alone would
        // let it through.
        const QString text = dir.filePath("notes.jpg");
        {
            // The inner block destroys the QFile, which closes it and writes out its buffer before
            // the screen reads the file.
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        Register r(engine, "frm_DoctorInfo");
        // Pictures cannot be chosen while browsing; the button is used only after New or Edit.
        QVERIFY(!r.enabled("cmd_BrowseH"));

        r.click("cmd_New");
        r.type("txt_Title", "Rashid");
        // Queued before the click, because the chooser takes the name while the click is being
        // handled.
        r.chosenFiles << red;
        r.click("cmd_BrowseH");
        r.click("cmd_New");
        // Compared with the file's own bytes, so a picture that was decoded and encoded again
        // would fail.
        QCOMPARE(doctorColumn(r, "HeaderImage", "Rashid").toByteArray(), testdb::fileBytes(red));
        QVERIFY(doctorColumn(r, "FooterImage", "Rashid").isNull());
        QVERIFY(r.find<ui::PictureBox>("pic_Header")->hasPicture());

        // A file that is no picture and a cancelled dialog leave the footer unchosen.
        r.click("cmd_Edit");
        // The two clicks take one entry each: first the text file, then the empty name of a
        // cancelled dialog.
        r.chosenFiles << text << QString();
        r.click("cmd_BrowseF");
        r.click("cmd_BrowseF");
        // The first text is the question from Edit, answered Yes as no answer is queued. Only one
        // more follows, so the cancelled dialog shows no box.
        QCOMPARE(r.boxes.texts(), QStringList{"Are you sure you want to Edit this Record..."} +
                                      QStringList{"It's Not a picture..."});
        QCOMPARE(r.boxes.shown.last().icon, ui::Icon::Warning);
        r.chosenFiles << blue;
        r.click("cmd_BrowseF");
        r.click("cmd_New");
        QCOMPARE(doctorColumn(r, "HeaderImage", "Rashid").toByteArray(), testdb::fileBytes(red));
        QCOMPARE(doctorColumn(r, "FooterImage", "Rashid").toByteArray(), testdb::fileBytes(blue));

        // Edit without a choice keeps both; Cancel writes nothing.
        r.click("cmd_Edit");
        // Red is chosen for the footer and then dropped by cmd_Close, so blue must still be
        // stored. The second Edit saves without a choice, which must not empty either column.
        r.chosenFiles << red;
        r.click("cmd_BrowseF");
        r.click("cmd_Close");
        QCOMPARE(doctorColumn(r, "FooterImage", "Rashid").toByteArray(), testdb::fileBytes(blue));
        r.click("cmd_Edit");
        r.click("cmd_New");
        QCOMPARE(doctorColumn(r, "HeaderImage", "Rashid").toByteArray(), testdb::fileBytes(red));
        QCOMPARE(doctorColumn(r, "FooterImage", "Rashid").toByteArray(), testdb::fileBytes(blue));
    }

    // The letterhead doctor is edited like any other but never deleted; another doctor is.
    void letterhead_data() { testdb::addEngineRows(); }
    void letterhead()
    {
        QFETCH(QString, engine);
        Register r(engine, "frm_DoctorInfo", [](db::Connection& c) { addDoctor(c, 2, "Zafar"); });
        r.clickGridRow(1);
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Doctor"));
        r.click("cmd_Edit");
        r.find<QLineEdit>("txt_Title")->clear();
        r.type("txt_Title", "Dr. Saleem");
        r.click("cmd_New");
        // Renaming must update the row in place: code 1 still belongs to key 1, the one the
        // prescriptions name.
        QCOMPARE(r.value("SELECT DoctorID FROM DoctorInfo WHERE DoctorCode = 1").toInt(), 1);
        QCOMPARE(doctorColumn(r, "DoctorID", "Dr. Saleem").toInt(), 1);

        // Clears the question from Edit, so the refusal is the only text left to compare, which
        // also shows that no question comes before it.
        r.boxes.clear();
        r.click("cmd_Delete");
        QCOMPARE(r.boxes.texts(),
                 QStringList{"This doctor is the letterhead doctor of the prescriptions."});
        QCOMPARE(r.boxes.shown.first().icon, ui::Icon::Critical);
        QCOMPARE(r.count("DoctorInfo", "DoctorID = 1"), qint64(1));

        // A row change by key shows that row's doctor.
        r.clickGridRow(1);
        // "Dr. Saleem" still sorts before "Zafar", so one step down reaches the second line.
        QTest::keyClick(r.grid(), Qt::Key_Down); // "Zafar"
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Zafar"));
        // No answer is queued, so a yes-or-no question here gets Yes and the row goes. The screen
        // must then show the doctor that is left.
        r.click("cmd_Delete");
        QCOMPARE(r.count("DoctorInfo"), qint64(1));
        QCOMPARE(r.text("txt_Title"), QStringLiteral("Dr. Saleem"));
    }
};

// Supplies main() with the application object that widgets need. The .moc file is included below
// because a class with Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(TestDoctorRegister)
#include "tst_doctorregister.moc"
