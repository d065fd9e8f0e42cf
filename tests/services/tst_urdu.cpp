// The Urdu keyboard: the key table (each letter is the Unicode letter of its code-page-1256
// code), the keys that type nothing, the three letters written at the caret, and the box.
#include "core/services/urdukeyboard.h"

#include <QTest>

using services::UrduKey;

namespace {

// Code page 1256 above 0x7F, as the table's codes need it: the Unicode letter of each code.
QChar fromCodePage1256(int code)
{
    // A code missing here comes back from value() as 0, and QChar(0) equals the null QChar that
    // stands for "types nothing". A code new to the key table therefore needs its pair here too,
    // or its letter is compared with null.
    static const QHash<int, ushort> high = {
        {0x81, 0x067E}, {0x8A, 0x0679}, {0x8D, 0x0686}, {0x8E, 0x0698}, {0x8F, 0x0688},
        {0x90, 0x06AF}, {0x91, 0x2018}, {0x9A, 0x0691}, {0x9F, 0x06BA}, {0xAA, 0x06BE},
        {0xB8, 0x00B8}, {0xC0, 0x06C1}, {0xC1, 0x0621}, {0xC2, 0x0622}, {0xC3, 0x0623},
        {0xC4, 0x0624}, {0xC6, 0x0626}, {0xC7, 0x0627}, {0xC8, 0x0628}, {0xC9, 0x0629},
        {0xCA, 0x062A}, {0xCB, 0x062B}, {0xCC, 0x062C}, {0xCD, 0x062D}, {0xCE, 0x062E},
        {0xCF, 0x062F}, {0xD0, 0x0630}, {0xD1, 0x0631}, {0xD2, 0x0632}, {0xD3, 0x0633},
        {0xD4, 0x0634}, {0xD5, 0x0635}, {0xD6, 0x0636}, {0xD8, 0x0637}, {0xD9, 0x0638},
        {0xDA, 0x0639}, {0xDB, 0x063A}, {0xDD, 0x0641}, {0xDE, 0x0642}, {0xDF, 0x0643},
        {0xE1, 0x0644}, {0xE3, 0x0645}, {0xE4, 0x0646}, {0xE6, 0x0648}, {0xEC, 0x0649},
        {0xED, 0x064A}, {0xF0, 0x064B}, {0xF1, 0x064C}, {0xF2, 0x064D}, {0xF5, 0x064F},
        {0xF6, 0x0650}, {0xFF, 0x06D2}};
    // Codes below 0x80 are ASCII and equal their Unicode values, so 41 gives ")" directly. Code
    // 199 is 0xC7 and goes through the hash to U+0627.
    return code < 0x80 ? QChar(code) : QChar(high.value(code));
}

} // namespace

// The keys, otherKeysPass and caret tests call UrduKey on a fresh QPlainTextEdit,
// tableCodesMatchTheLetters reads the table without pressing a key, and typingInTheBox sends key
// events to the real widget.
class TestUrdu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<int>("code");
        // Letter case matters; several keys type the same letter.
        const QList<QPair<char, int>> keys = {
            {'+', 194}, {'=', 196}, {'-', 195}, {'`', 240}, {'~', 242}, {'*', 241}, {'%', 237},
            {'$', 198}, {'(', 41},  {')', 40},  {'a', 199}, {'A', 194}, {'b', 200}, {'B', 246},
            {'c', 141}, {'C', 203}, {'d', 207}, {'D', 143}, {'e', 218}, {'E', 0},   {'f', 221},
            {'F', 0},   {'g', 144}, {'G', 219}, {'h', 170}, {'H', 205}, {'i', 236}, {'I', 198},
            {'j', 204}, {'J', 214}, {'k', 223}, {'K', 206}, {'l', 225}, {'L', 0},   {'m', 227},
            {'M', 199}, {'n', 228}, {'N', 159}, {'o', 192}, {'O', 201}, {'p', 129}, {'P', 245},
            {'q', 222}, {'Q', 184}, {'r', 209}, {'s', 211}, {'S', 213}, {'t', 202}, {'u', 193},
            {'U', 145}, {'v', 216}, {'V', 217}, {'w', 230}, {'W', 123}, {'x', 212}, {'y', 255},
            {'Y', 0},   {'z', 210}, {'Z', 208}};
        // R, T and X are left out of the list because they write into the box themselves, which
        // keys() would reject; caret() covers them.
        for (const auto& [key, code] : keys)
            QTest::addRow("%c", key) << QChar(key) << code;
    }
    void keys()
    {
        QFETCH(QChar, key);
        QFETCH(int, code);
        QPlainTextEdit box;
        // Code 0 marks a key that types nothing, such as E or F, for which UrduKey returns a null
        // QChar.
        const QChar expected = code == 0 ? QChar() : fromCodePage1256(code);
        QCOMPARE(UrduKey(key, box), expected);
        // For these keys UrduKey only hands back the letter, and putting it into the text is left
        // to the caller.
        QVERIFY(box.toPlainText().isEmpty());
    }

    void otherKeysPass_data()
    {
        QTest::addColumn<QChar>("key");
        // Rows are named by character number, so backspace becomes "8" and no control character
        // gets into a test name.
        for (const char key : {'0', '7', ' ', '\b', '\r', '.', '/'})
            QTest::addRow("%d", int(key)) << QChar(key);
    }
    void otherKeysPass()
    {
        QFETCH(QChar, key);
        QPlainTextEdit box;
        QCOMPARE(UrduKey(key, box), key);
    }

    void tableCodesMatchTheLetters()
    {
        // Going through the table itself also checks entries whose keys are not listed in
        // keys_data().
        for (const services::UrduKeyEntry& e : services::urduKeyTable())
            QCOMPARE(e.letter, e.codePage1256 == 0 ? QChar() : fromCodePage1256(e.codePage1256));
    }

    // R, T and X write rreh, tteh and jeh at the caret themselves.
    void caret_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QString>("text");
        // "start" is the anchor and "end" the caret's position before the key; "caret" is the
        // position expected after it.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        const QString ab = QStringLiteral(u"\u0627\u0628");
        QTest::newRow("R in an empty box") << QChar('R') << "" << 0 << 0 << u"\u0691"_qs << 1;
        QTest::newRow("T in the middle")
            << QChar('T') << ab << 1 << 1 << QStringLiteral(u"\u0627\u0679\u0628") << 2;
        QTest::newRow("X at the end")
            << QChar('X') << ab << 2 << 2 << QStringLiteral(u"\u0627\u0628\u0698") << 3;
        QTest::newRow("R at the start")
            << QChar('R') << ab << 0 << 0 << QStringLiteral(u"\u0691\u0627\u0628") << 1;
        // The caret stands at 2 here, yet the letter goes in at 0, where the selection starts, and
        // the caret ends at 1 with both old letters kept.
        QTest::newRow("R before a selection, which stays")
            << QChar('R') << ab << 0 << 2 << QStringLiteral(u"\u0691\u0627\u0628") << 1;
    }
    void caret()
    {
        QFETCH(QChar, key);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        QFETCH(int, caret);
        QPlainTextEdit box;
        box.setPlainText(text);
        QTextCursor cursor = box.textCursor();
        // The first call moves anchor and position together, the second only the position, so
        // equal values select nothing.
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // textCursor() returned a copy, so the box sees the new position only once it is set back.
        box.setTextCursor(cursor);
        // Null tells the caller that nothing is left to insert, as the letter is already in the
        // text.
        QCOMPARE(UrduKey(key, box), QChar());
        QCOMPARE(box.toPlainText(), result);
        QCOMPARE(box.textCursor().position(), caret);
        QVERIFY(!box.textCursor().hasSelection());
    }

    void typingInTheBox()
    {
        services::UrduTextBox box;
        QTest::keyClicks(&box, "salam");
        QCOMPARE(box.text(), QStringLiteral(u"\u0633\u0627\u0644\u0627\u0645"));
        // Enter and the silent keys type nothing; digits and space pass; R goes in at the
        // caret.
        QTest::keyClick(&box, Qt::Key_Return);
        // E, F, L and Y add nothing, so only the space, the 1 and the letter of R follow the word.
        QTest::keyClicks(&box, "EFLY 1R");
        QCOMPARE(box.text(), QStringLiteral(u"\u0633\u0627\u0644\u0627\u0645 1\u0691"));
        // A typed letter replaces a selection as any typed key does.
        box.selectAll();
        // The parentheses are swapped in the key table: "(" has code 41, which is ")".
        QTest::keyClicks(&box, "(");
        QCOMPARE(box.text(), QString(")"));
        QCOMPARE(box.document()->defaultTextOption().alignment(), Qt::AlignRight);
    }
};

// The boxes are widgets and need the QApplication that QTEST_MAIN creates before the tests run.
QTEST_MAIN(TestUrdu)
#include "tst_urdu.moc"
