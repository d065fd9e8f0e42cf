#pragma once

#include "core/printing/frm_reportviewer.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "support/messagelog.h"
#include "support/testdb.h"
#include "vouchers/common/environment.h"
#include "vouchers/common/gridvoucherscreen.h"
#include "vouchers/grid/gridscreens.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace voucherstest {

// The vital signs a test stores on a visit ("UPDATE Voucher SET " + kStoredVitals), and each
// caption with the value the designs print after it.
inline const QString kStoredVitals =
    QStringLiteral("Height = 172, Weight = 64, BMI = 21.63, Waist = 81, Hip = 93, WHRatio = 0.87");
inline const QList<std::pair<QString, QString>> kPrintedVitals{
    {"Height:", "172"}, {"Weight:", "64"}, {"BMI:", "21.63"},
    {"Waist:", "81"},   {"Hip:", "93"},    {"W/H Ratio:", "0.87"}};

// The text a page shows right after a caption.
inline QString printedAfter(const QStringList& lines, const QString& caption)
{
    return lines.value(lines.indexOf(caption) + 1);
}

inline QByteArray jpegBytes(QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

inline QList<frm_ReportViewer*> viewers()
{
    QList<frm_ReportViewer*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* viewer = qobject_cast<frm_ReportViewer*>(w))
            found << viewer;
    return found;
}

inline void closeViewers()
{
    for (frm_ReportViewer* viewer : viewers())
        delete viewer;
}

// The grid screens whose shared behaviour the tests check on each.
inline const QStringList kGridScreens{QStringLiteral("frm_OAVoucher"),
                                      QStringLiteral("frm_DSVoucher")};

// The type of the vouchers a grid screen shows in the tests.
inline QString prefixOf(const QString& screen)
{
    return screen == QLatin1String("frm_DSVoucher") ? QStringLiteral("DS") : QStringLiteral("OA");
}

// One row per engine and grid screen.
inline void addScreenRows()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("screen");
    for (const QString& engine : testdb::engines())
        for (const QString& screen : kGridScreens)
            QTest::newRow(qPrintable(engine + '/' + screen)) << engine << screen;
}

inline const QString kAllRights = QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT");

// Rows a test puts into the clinic after the registers and before the products, such as a
// generated clinic's, which takes the keys and codes after the registers' own.
using Fill = std::function<void(db::Connection&)>;

// A clinic database with registers to pick from, the voucher environment pointing at it, the
// message boxes answered and recorded, and the prescription screen loaded.
class Fixture : public testsupport::MessageLog
{
public:
    explicit Fixture(const QString& engine, const QString& rights = kAllRights,
                     int defaultStyle = 0, const Fill& fill = {})
        : database(std::make_unique<testdb::TestDatabase>(engine)), m_rights(rights)
    {
        seedRegisters();
        if (fill) {
            fill(database->connection());
            // The products take the keys after the filled ones.
            database->connection().execute(
                "INSERT INTO ProductsInfo (ProductCode, ProductTitle, DoseID, Discontinue) "
                "VALUES (101, 'Panadol', 2, 0), (102, 'Brufen', NULL, 0)");
        } else {
            database->connection().execute(
                "INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, DoseID, "
                "Discontinue) VALUES (1, 101, 'Panadol', 2, 0), (2, 102, 'Brufen', NULL, 0)");
        }
        vouchers::VoucherEnvironment env;
        db::Connection connection = database->connection();
        env.connection = [connection] { return connection; };
        env.rights = [this](const QString& key) {
            rightsKeys << key;
            return m_rights;
        };
        env.userCode = [] { return 7; };
        env.settings = [this, defaultStyle] {
            vouchers::VoucherSettings s;
            s.defaultPrintStyle = defaultStyle;
            s.autoPrint = autoPrint;
            s.today = QDate(2024, 1, 5);
            return s;
        };
        vouchers::setEnvironment(env);
        ui::setFileChooser([this](QWidget*, const QString&, const QString&) { return nextFile; });
    }

    ~Fixture()
    {
        screen.reset();
        ui::setFileChooser(nullptr);
        vouchers::setEnvironment({});
    }

    db::Connection& db() { return database->connection(); }

    // The rights text the screen reads from now on.
    void setRights(const QString& rights) { m_rights = rights; }

    // Opens a grid screen by its name as the main window would and lets its first
    // activation run.
    vouchers::GridVoucherScreen& open(const QString& name = QStringLiteral("frm_OAVoucher"))
    {
        screen.reset(vouchers::createGridScreen(name));
        activate(screen.get());
        return *screen;
    }

    // Shows a screen and lets its first activation run; find() looks in it, or in the grid
    // screen while there is one.
    void activate(vouchers::RecordScreen* shown)
    {
        m_shown = shown;
        shown->show();
        QApplication::setActiveWindow(shown);
        shown->activated();
    }

    template <typename T = QWidget> T* find(const QString& name) const
    {
        QWidget* root = screen ? screen.get() : m_shown;
        T* widget = root->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // Types into a box as the user does: focus first, then the keys.
    void type(const QString& name, const QString& text)
    {
        auto* box = find<QLineEdit>(name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    void click(const QString& name) { QTest::mouseClick(find(name), Qt::LeftButton); }

    QStringList texts() const
    {
        QStringList all;
        for (const ui::Message& m : messages)
            all << m.text;
        return all;
    }

    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return db().execute(sql, params).value(0).toLongLong();
    }

    // A stored voucher of type OA, written as the screen writes one.
    qint32 addVoucher(int number, int patientId, const QString& remarks = {},
                      const QString& type = QStringLiteral("OA"))
    {
        db().execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherDate, VoucherType, "
                                    "AddressID, PatientID, Amount, Revisit, PanelCase, "
                                    "PhysioCharges, POPCharges, DressingCharges, Remarks, "
                                    "DoctorID) VALUES (?, ?, ?, 1, ?, 100, 7, 0, 0, 0, 0, ?, 1)"),
                     {type + '-' + QString::number(number), QDate(2024, 1, number % 28 + 1), type,
                      patientId, remarks});
        return qint32(db().lastInsertId());
    }

    void addLine(qint32 voucher, const QString& type, const QVariantMap& columns)
    {
        QStringList names{QStringLiteral("VoucherID"), QStringLiteral("Type"),
                          QStringLiteral("InOrOut")};
        QVariantList values{voucher, type, QStringLiteral("Out")};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << it.key();
            values << it.value();
        }
        db().execute(QStringLiteral("INSERT INTO VoucherDetails (%1) VALUES (%2)")
                         .arg(names.join(", "), QStringList(names.size(), "?").join(", ")),
                     values);
    }

    void addPatient(int id, const QString& name)
    {
        db().execute(
            QStringLiteral("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender, "
                           "NICNo, PhoneNo, Address, LoginID) "
                           "VALUES (?, ?, 40, 1, 'N-1', '0300', 'Street 1', 1)"),
            {id, name});
    }

    std::unique_ptr<testdb::TestDatabase> database;
    std::unique_ptr<vouchers::GridVoucherScreen> screen;
    // Runs while a message box is up, before it is answered (the user acting meanwhile).
    QStringList rightsKeys;
    QString nextFile;
    bool autoPrint = false;

private:
    void seedRegisters()
    {
        const QStringList statements{
            "INSERT INTO AddressInfo (AddressID, AddressCode, Address, Discontinue) VALUES "
            "(1, 1, 'Main Clinic', 0), (2, 2, 'Old Wing', 1)",
            "INSERT INTO OtherDetailInfo (OtherDetailID, OtherDetailCode, OtherDetail, "
            "Discontinue) VALUES (1, 11, 'Diabetes', 0), (2, 12, 'Blood Pressure', 0)",
            "INSERT INTO SegmentInfo (SegmentID, SegmentCode, SegmentTitle, SegmentTitleUrdu, "
            "SegmentGroupID, Discontinue) VALUES (1, 1, 'Rest', NULL, 2, 0), "
            "(2, 2, 'Walk daily', NULL, 2, 0), (3, 1, 'Sugar', 'Cheeni', 1, 0)",
            "INSERT INTO DoseInfo (DoseID, DoseCode, DoseName, DoseNameUrdu, Discontinue) VALUES "
            "(2, 2, 'Twice a day', NULL, 0)"};
        for (const QString& sql : statements)
            database->connection().execute(sql);
    }

    QString m_rights;
    QWidget* m_shown = nullptr;
};

} // namespace voucherstest
