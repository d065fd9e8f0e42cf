// A long search list opens on its first page and takes the rest of its rows once that page is
// shown, or at once when the user finds or moves past it; the row chosen is the row shown.
#include "platform/search/searchlist.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

using testdb::TestDatabase;

namespace {

constexpr int kRows = 450;

// Runs steps on the list window once it is open, before anything else it waits for.
void whenOpen(std::function<void(QWidget*)> steps)
{
    QTimer::singleShot(0, [steps] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        steps(dialog);
    });
}

int listed(QWidget* dialog)
{
    return dialog->findChild<QTableView*>("lst_Rows")->model()->rowCount();
}

} // namespace

class TestSearchListPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariant>("chosen");
        const QList<std::tuple<const char*, QString, int, QVariant>> cases{
            {"the rest comes by itself", QString(), Qt::Key_End, kRows},
            {"found beyond the first page", "Patient 0400", Qt::Key_Return, 400},
            {"moved past the first page", QString(), Qt::Key_PageDown, QVariant()},
            {"closed without a choice", QString(), Qt::Key_Escape, QVariant()},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [name, typed, key, chosen] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name)
                    << engine << typed << key << chosen;
    }
    void pages()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QVariant, chosen);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        c.execute("CREATE TABLE Many (ID INTEGER, Name VARCHAR(20))");
        for (int i = 1; i <= kRows; ++i)
            c.execute("INSERT INTO Many VALUES (?, ?)",
                      {i, QStringLiteral("Patient %1").arg(i, 4, 10, QChar('0'))});
        search::SearchList list;
        list.setConnection(c);
        list.setSQLString("SELECT Name, ID FROM Many WHERE ID > ? ORDER BY ID", {0});
        list.addColumn(6000, "Name", "Name");
        list.addColumn(1200, "ID", "ID");
        list.setReturnField("ID");
        list.setFindField("Name");
        int firstShown = 0;
        int afterKey = 0;
        whenOpen([&](QWidget* dialog) {
            firstShown = listed(dialog);
            auto* find = dialog->findChild<QLineEdit*>("txt_Find");
            if (!typed.isEmpty()) {
                QTest::keyClicks(find, typed);
            } else if (key == Qt::Key_End) {
                // Nothing typed: the rest follows the first page all the same.
                QTRY_COMPARE(listed(dialog), kRows);
                QTest::keyClick(dialog->findChild<QTableView*>("lst_Rows"), Qt::Key_End,
                                Qt::ControlModifier);
                QTest::keyClick(find, Qt::Key_Return);
                return;
            }
            QTest::keyClick(find, Qt::Key(key));
            afterKey = listed(dialog);
            if (key == Qt::Key_PageDown)
                QTest::keyClick(find, Qt::Key_Escape);
        });
        QCOMPARE(list.showList(), chosen.isValid());
        QVERIFY(firstShown < kRows);
        QCOMPARE(list.selectedValue().toInt(), chosen.toInt());
        if (key == Qt::Key_PageDown)
            QCOMPARE(afterKey, kRows);
    }
};

QTEST_MAIN(TestSearchListPages)
#include "tst_searchlistpages.moc"
