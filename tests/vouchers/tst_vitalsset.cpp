// The vital-signs set on its own, in a bare window as a prescription screen holds it: the
// computed index and ratio as a table, which keystrokes recompute them (only the user's, only
// in Edit and New), a stored voucher shown as it was stored on every engine, the keys the
// numeric boxes refuse, and the values a save writes.
#include "support/testdb.h"
#include "vouchers/common/vitalsset.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

using core::screens::RecordMode;
using vouchers::VitalsSet;

namespace {

// A window holding the set, open for an entry in the mode the test chooses.
struct Fixture
{
    Fixture()
    {
        // The set asks for the mode through this callback, which reads the member when called, so
        // a test can change mode after construction and the set sees the new value.
        set = new VitalsSet(&owner, [this] { return mode; });
        set->setOpen(true);
        owner.show();
    }

    // Types into a box as the user does, the focus in it first.
    void type(QLineEdit* box, const QString& text)
    {
        // Typed characters go in at the cursor and nothing is selected first, so typing into a
        // filled box appends: "120/80" and then "x" gives "120/80x".
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    QWidget owner;
    RecordMode mode = core::screens::New;
    VitalsSet* set = nullptr;
};

} // namespace

// Qt Test runs a slot once per row that its partner with the _data suffix adds, and fails the rows
// one by one under their names. The two slots without a partner run once.
class TestVitalsSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void computeVitals_data();
    void computeVitals();
    void typingRecomputesInEditAndNew_data();
    void typingRecomputesInEditAndNew();
    void shownVoucherKeepsStoredValues_data();
    void shownVoucherKeepsStoredValues();
    void numericBoxesRefuseKeys_data();
    void numericBoxesRefuseKeys();
    void boxesAndCaptions();
    void valuesAsStored();
};

// Measures are given as text because that is what the boxes hold. The index is weight over height
// squared: 70 / (1.75 * 1.75) = 22.857, shown as 22.86. The ratio is waist over hip.
void TestVitalsSet::computeVitals_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("waist");
    QTest::addColumn<QString>("hip");
    QTest::addColumn<QString>("bmi");
    QTest::addColumn<QString>("ratio");
    QTest::newRow("70 kg, 1.75 m; 80 over 100") << "70"
                                                << "1.75"
                                                << "80"
                                                << "100"
                                                << "22.86"
                                                << "0.8";
    // 1 / 8 is exactly 0.125 in binary, so this is a true tie and not a rounding error. Rounding
    // halves up would give 0.13 here; rounding to even gives 0.12.
    QTest::newRow("1 over 8, halfway to even down") << ""
                                                    << ""
                                                    << "1"
                                                    << "8"
                                                    << "0"
                                                    << "0.12";
    // 0.375 is an exact tie too, and its even neighbour lies above, 0.38. Together with the row
    // before, this rules out both always rounding up and cutting off the digits.
    QTest::newRow("3 over 8, halfway to even up") << ""
                                                  << ""
                                                  << "3"
                                                  << "8"
                                                  << "0"
                                                  << "0.38";
    // 100 / 4 and 50 / 2 are both 25, which must come out without a decimal point or padding
    // zeros.
    QTest::newRow("whole numbers shortest") << "100"
                                            << "2"
                                            << "50"
                                            << "2"
                                            << "25"
                                            << "25";
    // A divisor that is empty or 0 gives the text "0", not an empty text or the infinity a plain
    // floating-point division would yield.
    QTest::newRow("height empty") << "70"
                                  << ""
                                  << ""
                                  << ""
                                  << "0"
                                  << "0";
    QTest::newRow("height 0") << "70"
                              << "0"
                              << "80"
                              << "0"
                              << "0"
                              << "0";
    QTest::newRow("hip empty") << ""
                               << ""
                               << "80"
                               << ""
                               << "0"
                               << "0";
    QTest::newRow("weight empty") << ""
                                  << "1.75"
                                  << ""
                                  << "100"
                                  << "0"
                                  << "0";
    QTest::newRow("leading numbers read") << "70kg"
                                          << "1.75m"
                                          << "80 cm"
                                          << "100x"
                                          << "22.86"
                                          << "0.8";
}

void TestVitalsSet::computeVitals()
{
    QFETCH(QString, weight);
    QFETCH(QString, height);
    QFETCH(QString, waist);
    QFETCH(QString, hip);
    QFETCH(QString, bmi);
    QFETCH(QString, ratio);
    const vouchers::ComputedVitals computed = vouchers::ComputeVitals(weight, height, waist, hip);
    QCOMPARE(computed.BMI, bmi);
    QCOMPARE(computed.WHRatio, ratio);
}

void TestVitalsSet::typingRecomputesInEditAndNew_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("bmi");
    QTest::addColumn<QString>("ratio");
    QTest::newRow("New") << int(core::screens::New) << "22.86"
                         << "0.8";
    QTest::newRow("Edit") << int(core::screens::Edit) << "22.86"
                          << "0.8";
    // The boxes start empty, and in Browse typing must leave the computed ones that way.
    QTest::newRow("Browse") << int(core::screens::Browse) << ""
                            << "";
}

void TestVitalsSet::typingRecomputesInEditAndNew()
{
    QFETCH(int, mode);
    QFETCH(QString, bmi);
    QFETCH(QString, ratio);
    Fixture f;
    // The fixture has already opened the set, so the boxes take keys even in the Browse row. What
    // is tested there is the mode check at the keystroke, not a disabled box.
    f.mode = RecordMode(mode);
    // A height before any weight gives 0, which follows the weight as soon as it is typed.
    f.type(f.set->txt_Height, QStringLiteral("1.75"));
    if (f.mode != core::screens::Browse)
        QCOMPARE(f.set->txt_BMI->text(), QStringLiteral("0"));
    f.type(f.set->txt_Weight, QStringLiteral("70"));
    f.type(f.set->txt_Waist, QStringLiteral("80"));
    f.type(f.set->txt_Hip, QStringLiteral("100"));
    QCOMPARE(f.set->txt_BMI->text(), bmi);
    QCOMPARE(f.set->txt_WHRatio->text(), ratio);

    // Text the program puts in recomputes nothing.
    f.set->txt_Weight->setText(QStringLiteral("140"));
    // Recomputing here would show 140 / 3.0625 = 45.71, so an unchanged index proves that setText
    // does not trigger it.
    QCOMPARE(f.set->txt_BMI->text(), bmi);
    // Backspace is a keystroke of the user's like any other.
    if (f.mode != core::screens::Browse) {
        // Backspace turns the hip from 100 into 10, so the ratio becomes 80 / 10 = 8. The index
        // moves to 45.71 as well, because a keystroke in one measure recomputes both values from
        // whatever the boxes hold, including the 140 set by the program.
        f.set->txt_Hip->setFocus();
        QTest::keyClick(f.set->txt_Hip, Qt::Key_Backspace);
        QCOMPARE(f.set->txt_BMI->text(), QStringLiteral("45.71"));
        QCOMPARE(f.set->txt_WHRatio->text(), QStringLiteral("8"));
    }
}

void TestVitalsSet::shownVoucherKeepsStoredValues_data()
{
    testdb::addEngineRows();
}

void TestVitalsSet::shownVoucherKeepsStoredValues()
{
    QFETCH(QString, engine);
    testdb::TestDatabase database(engine);
    db::Connection& connection = database.connection();
    // A stored index and ratio that disagree with the stored measures, and a Null waist.
    connection.execute(
        QStringLiteral("INSERT INTO Voucher (VoucherNo, Weight, Height, BMI, Hip, "
                       "WHRatio, BP) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("OA-1"), 70.0, 1.75, 30.0, 100.0, 0.5, QStringLiteral("120/80")});
    const db::Recordset voucher = connection.execute(
        QStringLiteral(
            "SELECT Weight, Height, BMI, Waist, Hip, WHRatio, BP FROM Voucher WHERE VoucherNo = ?"),
        {QStringLiteral("OA-1")});

    Fixture f;
    f.mode = core::screens::Browse;
    f.set->setOpen(false);
    f.set->showRow(voucher);
    const QStringList shown = {f.set->txt_Weight->text(), f.set->txt_Height->text(),
                               f.set->txt_BMI->text(),    f.set->txt_Waist->text(),
                               f.set->txt_Hip->text(),    f.set->txt_WHRatio->text(),
                               f.set->txt_BP->text()};
    // Whole doubles lose their decimals and the Null waist shows as an empty box, not as 0. The
    // index stays 30 although the measures would give 22.86.
    QCOMPARE(shown, (QStringList{"70", "1.75", "30", "", "100", "0.5", "120/80"}));

    // Opened for Edit the stored values stay until the user changes a measure.
    f.mode = core::screens::Edit;
    f.set->setOpen(true);
    // The blood pressure is no measure, so a keystroke in it must not overwrite the stored index
    // and ratio.
    f.type(f.set->txt_BP, QStringLiteral("x"));
    QCOMPARE(f.set->txt_BMI->text(), QStringLiteral("30"));
    QCOMPARE(f.set->txt_WHRatio->text(), QStringLiteral("0.5"));
    // The waist was empty, so the ratio becomes 80 / 100. The stored index of 30 is replaced too,
    // although neither weight nor height was touched.
    f.type(f.set->txt_Waist, QStringLiteral("80"));
    QCOMPARE(f.set->txt_BMI->text(), QStringLiteral("22.86"));
    QCOMPARE(f.set->txt_WHRatio->text(), QStringLiteral("0.8"));
}

void TestVitalsSet::numericBoxesRefuseKeys_data()
{
    QTest::addColumn<QString>("box");
    // These are object names, by which the test looks the boxes up. The blood pressure is left out
    // since it takes free text.
    for (const char* box : {"txt_Weight", "txt_Height", "txt_Waist", "txt_Hip"})
        QTest::newRow(box) << QString::fromLatin1(box);
}

void TestVitalsSet::numericBoxesRefuseKeys()
{
    QFETCH(QString, box);
    Fixture f;
    auto* edit = f.owner.findChild<QLineEdit*>(box);
    // Stops the test on a null pointer, which type() would dereference.
    QVERIFY(edit);
    // The space, signs, comma, dollar and letter are refused, the first point is taken and the
    // second refused, while the digit after it still goes in: 1.52.
    f.type(edit, QStringLiteral(" +,-$a1.5.2"));
    QCOMPARE(edit->text(), QStringLiteral("1.52"));
    // Editing keys have to get past the key filter, or a mistyped digit could not be removed.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("1.5"));
}

void TestVitalsSet::boxesAndCaptions()
{
    Fixture f;
    QStringList captions;
    for (const auto& [caption, box] : f.set->rows()) {
        captions << caption;
        QCOMPARE(box->maxLength(), 10);
        QCOMPARE(box->alignment(), Qt::AlignCenter);
    }
    QCOMPARE(captions, (QStringList{"Weight", "Height", "B.M.I", "Waist", "Hip", "W/H Ratio",
                                    "Blood Pressure"}));
    // The blood pressure is free text up to its column's width.
    f.type(f.set->txt_BP, QStringLiteral("120/80 sitting"));
    // The limit of 10 characters cuts the typing off after "sit".
    QCOMPARE(f.set->txt_BP->text(), QStringLiteral("120/80 sit"));

    // The computed boxes take no typing in any mode.
    for (bool open : {true, false}) {
        f.set->setOpen(open);
        QCOMPARE(f.set->txt_Weight->isEnabled(), open);
        QCOMPARE(f.set->txt_BP->isEnabled(), open);
        QVERIFY(!f.set->txt_BMI->isEnabled());
        QVERIFY(!f.set->txt_WHRatio->isEnabled());
    }

    // Declared before layout4, so it is destroyed after the set that was given its address.
    QWidget other;
    VitalsSet layout4(
        &other, [] { return core::screens::New; }, vouchers::VitalsCaptions::Layout4);
    // The captions change with the layout but the order of the rows does not: 5 is still the ratio
    // and 6 the blood pressure.
    QCOMPARE(layout4.rows().at(5).first, QStringLiteral("W/H % :"));
    QCOMPARE(layout4.rows().at(6).first, QStringLiteral("Blood Pressure :"));
}

void TestVitalsSet::valuesAsStored()
{
    Fixture f;
    f.type(f.set->txt_Weight, QStringLiteral("70"));
    f.type(f.set->txt_Height, QStringLiteral("1.75"));
    const VitalsSet::Values filled = f.set->values();
    QCOMPARE(filled.Weight, 70.0);
    QCOMPARE(filled.Height, 1.75);
    // The saved index is the rounded one the box shows. The unrounded 22.857 would fail this
    // comparison.
    QCOMPARE(filled.BMI, 22.86);
    // Empty boxes are stored as 0, an empty blood pressure as empty text.
    QCOMPARE(filled.Waist, 0.0);
    QCOMPARE(filled.Hip, 0.0);
    QCOMPARE(filled.WHRatio, 0.0);
    QCOMPARE(filled.BP, QString());

    f.set->clear();
    // The rows include the computed boxes, which held 22.86 and 0 before, so clear() has to empty
    // those as well.
    for (const auto& row : f.set->rows())
        QVERIFY2(row.second->text().isEmpty(), qPrintable(row.second->objectName()));
}

QTEST_MAIN(TestVitalsSet)
#include "tst_vitalsset.moc"
