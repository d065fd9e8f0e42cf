// How four registers look with a few rows: the dose register with Urdu names, the address
// register with a footer picture, the segment register under a group and the product register. The
// pictures are written to TIBRA_SCREENSHOT_DIR when it is set, for a person to look at.
#include "core/mainwindow.h"
#include "core/session.h"
#include "fixture.h"
#include "platform/ui/urdutextedit.h"
#include "registers/registerscreens.h"
#include "support/pictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>

using fixture::Register;

namespace {

// A failed QVERIFY in here returns from this helper only. The failure is still recorded against
// the running test, but the calling slot carries on with its next line.
void save(QWidget* screen, const QString& name)
{
    // grab() renders the widget with its children into a pixmap, so other windows on the desktop
    // do not get into the picture.
    const QImage picture = screen->grab().toImage();
    QVERIFY(!picture.isNull());
    // The floor of 400 by 250 pixels catches a screen that came up collapsed, which would still
    // give a picture that is not null.
    QVERIFY(picture.width() > 400 && picture.height() > 250);
    // An unset variable reads as an empty string, so an ordinary run makes the size checks above
    // and writes no file.
    const QString folder = qEnvironmentVariable("TIBRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(picture.save(QDir(folder).filePath(name + ".png")));
    }
}

// Builds the picture in memory and returns it encoded as JPG, the form in which it is bound to the
// FooterImage column, so the test needs no picture file beside it.
QByteArray footerPicture()
{
    QImage image(400, 80, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill has to come before the text is drawn.
    image.fill(QColor(0x20, 0x60, 0xA0));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.setFont(QFont("DejaVu Sans", 20, QFont::Bold));
    p.drawText(image.rect(), Qt::AlignCenter, "City Clinic, Mall Road");
    // The painter is ended before the image is encoded, so that nothing is still drawing on it
    // when its pixels are read.
    p.end();
    return testpictures::fileBytes(image, "JPG");
}

} // namespace

class TestRegisterLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doses()
    {
        // Codes start at 2 because the database already holds one dose of its own. The four rows
        // get 2 to 5, and names and urdu are paired by index, so both lists must stay the same
        // length.
        Register r("sqlite", "frm_DoseInfo", [](db::Connection& c) {
            const QStringList names{"Once a day", "Twice a day", "Three times a day",
                                    "Before meals"};
            const QStringList urdu{
                QString::fromUtf8("دن میں ایک بار"), QString::fromUtf8("دن میں دو بار"),
                QString::fromUtf8("دن میں تین بار"), QString::fromUtf8("کھانے سے پہلے")};
            for (int i = 0; i < names.size(); ++i)
                c.execute("INSERT INTO DoseInfo (DoseCode, DoseName, DoseNameUrdu, Remarks, "
                          "Discontinue) VALUES (?, ?, ?, '', 0)",
                          {i + 2, names[i], urdu[i]});
        });
        // The register opens on the newest record, here code 5, so its Urdu name is the last one
        // in the list.
        QCOMPARE(r.text("txt_TitleUrdu"), QString::fromUtf8("کھانے سے پہلے"));
        save(r.screen, "frm_DoseInfo");
    }

    // A dose of three lines shows all three in its Urdu box, each with the face's full height.
    void threeLineDoseShowsItsLines()
    {
        const QString dose =
            QString::fromUtf8("ایک گولی دن میں دو بار\nآدھی گولی صبح\nآدھی گولی شام");
        Register r("sqlite", "frm_DoseInfo", [&](db::Connection& c) {
            c.execute("INSERT INTO DoseInfo (DoseCode, DoseName, DoseNameUrdu, Remarks, "
                      "Discontinue) VALUES (2, 'Half a tablet', ?, '', 0)",
                      {dose});
        });
        auto* box = r.find<ui::UrduTextEdit>("txt_TitleUrdu");
        QCOMPARE(box->toPlainText(), dose);
        QCOMPARE(box->shapedLines().size(), 3);
        // Ascent and descent are measured from the baseline, which is what lineOrigin() gives.
        // With an ascent of 20 and a descent of 10, a baseline at y = 25 covers 15 to 35, and both
        // ends must lie inside the viewport.
        const text::LineMetrics metrics = text::lineMetrics(box->font());
        for (int line = 0; line < 3; ++line) {
            const QPointF origin = box->lineOrigin(line);
            QVERIFY(origin.y() - metrics.ascent >= 0);
            QVERIFY(origin.y() + metrics.descent <= box->viewport()->height());
        }
        save(r.screen, "frm_DoseInfo_three_lines");
    }

    void addresses()
    {
        const QByteArray picture = footerPicture();
        // The first address leaves FooterImage Null and the second has the picture. The order
        // matters, since the register opens on the newest row and that is the one to be
        // photographed.
        Register r("sqlite", "frm_AddressInfo", [&](db::Connection& c) {
            c.execute("INSERT INTO AddressInfo (AddressCode, Address, Remarks, Discontinue) "
                      "VALUES (1, 'Main Hospital', '', 0)");
            c.execute("INSERT INTO AddressInfo (AddressCode, Address, Remarks, Discontinue, "
                      "FooterImage) VALUES (2, 'City Clinic', ?, 0, ?)",
                      {QString::fromUtf8("مال روڈ لاہور"), picture});
        });
        QCOMPARE(r.find<QWidget>("Pic_Footer")->property("pixmap").isNull(), false);
        save(r.screen, "frm_AddressInfo");
    }

    void segments()
    {
        // The rows go into group 2, the group the screen opens on. In another group they would be
        // missing from the grid, and the count below would fail.
        Register r("sqlite", "frm_SegmentsInfo", [](db::Connection& c) {
            const QStringList titles{"Rest for a week", "Walk daily", "Avoid lifting",
                                     "Physiotherapy"};
            for (int i = 0; i < titles.size(); ++i)
                c.execute("INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, SegmentTitleUrdu, "
                          "SegmentGroupID, Remarks, Discontinue) VALUES (?, ?, '', 2, '', 0)",
                          {i + 1, titles[i]});
        });
        QCOMPARE(r.gridColumn(1).size(), 4);
        save(r.screen, "frm_SegmentsInfo");
    }

    void products()
    {
        // The group, category and unit go in first with explicit IDs of 1, because the product
        // rows refer to them by those numbers.
        Register r("sqlite", "frm_Product", [](db::Connection& c) {
            c.execute("INSERT INTO GroupInfo (GroupID, GroupCode, GroupTitle, Discontinue) "
                      "VALUES (1, 1, 'Tablets', 0)");
            c.execute("INSERT INTO CategoryInfo (CategoryID, GroupID, CategoryCode, "
                      "CategoryTitle, Discontinue) VALUES (1, 1, 1, 'Pain Killers', 0)");
            c.execute("INSERT INTO UnitsInfo (UnitID, UnitTitle, Scale) VALUES (1, 'Tab', 1)");
            const QStringList titles{"Panadol 500mg", "Brufen 400mg", "Ponstan Forte", "Arinac",
                                     "Disprin"};
            for (int i = 0; i < titles.size(); ++i)
                c.execute("INSERT INTO ProductsInfo (ProductCode, ProductTitle, GroupID, "
                          "CategoryID, UnitID, DoseID, SegmentGroupID, Discontinue, Remarks) "
                          "VALUES (?, ?, 1, 1, 1, 1, 2, 0, 'after meals')",
                          {i + 1, titles[i]});
        });
        QCOMPARE(r.gridColumn(2).size(), 5);
        save(r.screen, "frm_Product");
    }

    // The dose register as the program shows it: inside the main window, on its background.
    void inMainWindow()
    {
        // No fixture Register is used here, so the test does its setup by hand. The database and
        // the boxes are declared outside the inner block so that they outlive the main window.
        testdb::TestDatabase database("sqlite");
        fixture::Boxes boxes;
        core::gConnection = database.connection();
        registers::registerScreens();
        {
            // The inner block destroys the window and its screens before the global connection
            // they work on is replaced below.
            core::MainWindow main;
            main.resize(1000, 620);
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            QWidget* screen = main.openScreen("frm_DoseInfo");
            QVERIFY(screen);
            // The first record is loaded after openScreen() has returned, so the check is repeated
            // while the event loop runs.
            QTRY_VERIFY(screen->findChild<QLineEdit*>("txt_Code")->text() == "1");
            // A fixed single border: no minimise or maximise box.
            QCOMPARE(screen->parentWidget()->windowFlags() & Qt::WindowMinMaxButtonsHint,
                     Qt::WindowFlags());
            save(&main, "main_frm_DoseInfo");
        }
        // Connection and environment are globals. They are put back to empty so that no later code
        // finds a handle to this test's database.
        core::gConnection = db::Connection();
        registers::setEnvironment({});
    }
};

QTEST_MAIN(TestRegisterLook)
#include "tst_register_look.moc"
