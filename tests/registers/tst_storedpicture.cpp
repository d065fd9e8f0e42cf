// A register's stored picture on its own: the choice of a file, its refusal when it is no
// picture, and the column a save writes, on both engines.
#include "platform/db/recordset.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picturebox.h"
#include "registers/storedpicture.h"
#include "support/testdb.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Files of the test folder by name: two pictures, a text and an empty file.
class Files
{
public:
    Files()
    {
        // Tests compare file bytes, not pixels, so the loss in JPEG encoding does not matter.
        picture("red.jpg", Qt::red, "JPG");
        picture("blue.png", Qt::blue, "PNG");
        write("text.txt", "not a picture at all");
        write("empty.jpg", {});
    }
    // An empty name stays empty instead of becoming the folder's own path, so a queued "" reaches
    // the chooser as a cancelled dialog.
    QString path(const QString& name) const { return name.isEmpty() ? name : m_dir.filePath(name); }
    // An empty name gives no bytes, the expected value when nothing was chosen.
    QByteArray bytes(const QString& name) const
    {
        return name.isEmpty() ? QByteArray() : testdb::fileBytes(path(name));
    }

private:
    void picture(const QString& name, const QColor& colour, const char* format)
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path(name), format);
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        // The file closes when it goes out of scope, which flushes the bytes before any test reads
        // them.
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    // The folder and its files are deleted with this object, so it must outlive every choice and
    // comparison.
    QTemporaryDir m_dir;
};

// Answers the open-file dialogs with the queued files and records the message boxes.
class User
{
public:
    // The handlers are installed for the whole program and capture this object, so it has to exist
    // before the first choose() and stay in place until the last.
    explicit User(const Files& files, const QStringList& choices)
    {
        for (const QString& name : choices)
            m_paths << files.path(name);
        ui::setFileChooser([this](QWidget*, const QString&, const QString&) {
            // Each dialog uses up one path in order; a dialog beyond the queue counts as
            // cancelled.
            return m_paths.isEmpty() ? QString() : m_paths.takeFirst();
        });
        ui::setMessageHandler([this](const ui::Message& m) {
            messages << m.text;
            icons << m.icon;
            return ui::firstButton(m.buttons);
        });
    }
    // Removes both handlers, which would otherwise point to a destroyed object in the next test
    // row.
    ~User()
    {
        ui::setFileChooser(nullptr);
        ui::setMessageHandler(nullptr);
    }
    QStringList messages;
    QList<ui::Icon> icons;

private:
    QStringList m_paths;
};

} // namespace

class TestStoredPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choose_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("kept"); // the file whose bytes are chosen at the end
        QTest::addColumn<int>("refusals");
        QTest::newRow("a picture") << QStringList{"red.jpg"} << "red.jpg" << 0;
        QTest::newRow("a later picture replaces it")
            << QStringList{"red.jpg", "blue.png"} << "blue.png" << 0;
        QTest::newRow("a text is refused, the picture stays")
            << QStringList{"red.jpg", "text.txt"} << "red.jpg" << 1;
        QTest::newRow("an empty file is refused") << QStringList{"empty.jpg"} << "" << 1;
        QTest::newRow("a cancelled dialog changes nothing")
            << QStringList{"red.jpg", ""} << "red.jpg" << 0;
    }
    void choose()
    {
        QFETCH(QStringList, choices);
        QFETCH(QString, kept);
        QFETCH(int, refusals);
        const Files files;
        User user(files, choices);
        ui::PictureBox box;
        registers::StoredPicture picture(QStringLiteral("FooterImage"), &box);
        // One dialog per queued name: with red.jpg and text.txt the second call is refused,
        // leaving the bytes of red.jpg and one message.
        for (int i = 0; i < choices.size(); ++i)
            picture.choose(nullptr);

        QCOMPARE(picture.chosen(), files.bytes(kept));
        QCOMPARE(box.bytes(), files.bytes(kept));
        // Builds a list of as many copies as there are refusals, so with 0 it also checks that no
        // message appeared.
        QCOMPARE(user.messages, QStringList(refusals, QStringLiteral("It's Not a picture...")));
        QCOMPARE(user.icons, QList<ui::Icon>(refusals, ui::Icon::Warning));

        // A save writes the column only when a file was chosen.
        QList<registers::ColumnValue> values;
        picture.addValue(values);
        QCOMPARE(values.size(), kept.isEmpty() ? 0 : 1);
        // Once the choice is forgotten, addValue() must add nothing even if a picture was chosen;
        // the list is cleared first so that only the second call counts.
        picture.forgetChoice();
        values.clear();
        picture.addValue(values);
        QVERIFY(values.isEmpty());
    }

    void storedBytes_data() { testdb::addEngineRows(); }
    void storedBytes()
    {
        QFETCH(QString, engine);
        testdb::TestDatabase database(engine);
        db::Connection& c = database.connection();
        const Files files;
        User user(files, {"red.jpg"});
        ui::PictureBox box;
        registers::StoredPicture picture(QStringLiteral("FooterImage"), &box);
        picture.choose(nullptr);

        QList<registers::ColumnValue> values;
        picture.addValue(values);
        QCOMPARE(values.size(), 1);
        // The picture goes in as a bound parameter, exactly the value addValue() supplied.
        c.execute("INSERT INTO AddressInfo (AddressCode, Address, Remarks, Discontinue, "
                  "FooterImage) VALUES (1, 'Main', '', 0, ?)",
                  {values.first().value});

        // Shown again from the row: the bytes of the file, exactly.
        ui::PictureBox shownBox;
        // A second object with its own box, so the bytes compared below can only come from the
        // stored row.
        registers::StoredPicture shown(QStringLiteral("FooterImage"), &shownBox);
        shown.show(c.execute("SELECT FooterImage FROM AddressInfo WHERE AddressCode = 1"));
        QCOMPARE(shownBox.bytes(), files.bytes("red.jpg"));
        QVERIFY(shownBox.hasPicture());
        // Showing a stored picture is not a choice.
        QVERIFY(shown.chosen().isEmpty());

        // A Null column leaves the box empty.
        shown.show(c.execute("SELECT NULL AS FooterImage"));
        // The same box held red.jpg just before, so this proves that a Null clears an earlier
        // picture.
        QVERIFY(!shownBox.hasPicture());
    }
};

QTEST_MAIN(TestStoredPicture)
#include "tst_storedpicture.moc"
