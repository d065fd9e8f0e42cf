#pragma once

// A dispensary with products and addresses, the voucher environment pointing at it, the message
// boxes answered and recorded, and one stock voucher screen opened as the main window opens it.
#include "fixture.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "stock/stockvoucherscreen.h"
#include "support/messagelog.h"
#include "vouchers/common/environment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace stocktest {

inline const QString kAllRights = QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT");

// The variants by their prefix.
inline const stock::StockVoucherVariant& variantOf(const QString& prefix)
{
    for (const stock::StockVoucherVariant& v : stock::stockVoucherVariants())
        if (v.prefix == prefix)
            return v;
    qFatal("no variant %s", qPrintable(prefix));
}

class VoucherFixture : public Dispensary, public testsupport::MessageLog
{
public:
    explicit VoucherFixture(const QString& engine, bool withProducts = true) : Dispensary(engine)
    {
        if (withProducts) {
            panadol = addProduct(12, "Panadol", 0);
            brufen = addProduct(14, "Brufen", 0);
            flagyl = addProduct(13, "Flagyl", 0, 0, 0, 0, true);
        }
        db().execute("INSERT INTO AddressInfo (AddressID, AddressCode, Address, Discontinue) "
                     "VALUES (1, 1, 'Main Store', 0), (2, 2, 'Old Wing', 1)");
        vouchers::VoucherEnvironment env;
        db::Connection connection = db();
        env.connection = [connection] { return connection; };
        env.rights = [this](const QString& key) {
            rightsKeys << key;
            return rights;
        };
        env.userCode = [] { return 1; };
        env.settings = [this] {
            vouchers::VoucherSettings s;
            s.autoPrint = autoPrint;
            s.today = QDate(2024, 1, 5);
            return s;
        };
        vouchers::setEnvironment(env);
    }

    ~VoucherFixture()
    {
        screen.reset();
        vouchers::setEnvironment({});
    }

    // Opens the screen of a prefix ("SI", "SO", "SJ") and lets its first activation run.
    stock::StockVoucherScreen& open(const QString& prefix)
    {
        screen = std::make_unique<stock::StockVoucherScreen>(variantOf(prefix));
        screen->show();
        QApplication::setActiveWindow(screen.get());
        screen->activated();
        return *screen;
    }

    template <typename T = QWidget> T* find(const QString& name) const
    {
        T* widget = screen->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // Types into a box as the user does: focus first, then the keys.
    void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Delete);
        }
        QTest::keyClicks(box, text);
    }
    void type(const QString& name, const QString& text) { type(find(name), text); }

    void click(const QString& name) { QTest::mouseClick(find(name), Qt::LeftButton); }

    // One line through the entry row: code, direction on the journal, remarks, quantity, Enter.
    void addLine(const QString& code, const QString& quantity, const QString& direction = {},
                 const QString& remarks = {})
    {
        stock::StockVoucherScreen& s = *screen;
        type(s.txt_ProductCode, code);
        if (s.Cbo_InOrOut && !direction.isEmpty())
            s.Cbo_InOrOut->setCurrentText(direction);
        if (!remarks.isEmpty())
            type(s.txt_DetailRemarks, remarks);
        type(s.txt_Quantity, quantity);
        QTest::keyClick(s.txt_Quantity, Qt::Key_Return);
    }

    // A double click on a line of the grid, as the user does it.
    void doubleClickLine(int line)
    {
        ui::FlexGrid* grid = screen->Grid;
        QApplication::processEvents(); // the grid in its place for the mode
        const QModelIndex cell = grid->model()->index(line - 1, 2);
        grid->scrollTo(cell);
        // The first click of the two, then the double click.
        const QPoint at = grid->visualRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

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

    // A stored voucher with its number as given, written as the screen writes one.
    int storeVoucher(const QString& voucherNo, const QDate& date = QDate(2024, 1, 2))
    {
        db().execute("INSERT INTO Voucher (VoucherNo, VoucherDate, Remarks) VALUES (?, ?, ?)",
                     {voucherNo, date, QStringLiteral("Stored ") + voucherNo});
        return int(db().lastInsertId());
    }
    int storeLine(int voucher, int product, const QString& direction, double quantity,
                  const QString& remarks = QStringLiteral("line"))
    {
        db().execute("INSERT INTO VoucherDetails (VoucherID, ProductID, Quantity, Remarks, "
                     "InOrOut) VALUES (?, ?, ?, ?, ?)",
                     {voucher, product, quantity, remarks, direction});
        return int(db().lastInsertId());
    }

    int panadol = 0, brufen = 0, flagyl = 0;
    QString rights = kAllRights;
    bool autoPrint = false;
    std::unique_ptr<stock::StockVoucherScreen> screen;
    QStringList rightsKeys;
};

} // namespace stocktest
