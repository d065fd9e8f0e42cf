// Urdu as the user sees it: every list, grid, box and printed page draws the glyphs of an Urdu
// text where HarfBuzz places them in the same font, not where Qt's own layout would.
#include "core/services/urdukeyboard.h"
#include "platform/report/report.h"
#include "platform/text/shaper.h"
#include "platform/ui/checklist.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/urdufont.h"
#include "report/fixture.h"
#include "support/harfbuzzreference.h"
#include "support/paintrecorder.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace {

// Half a pixel of the device drawn on.
constexpr qreal kTolerance = 0.5;

// HarfBuzz's shaping of a text in the face the program draws a font's Urdu with.
hbreference::Shaped referenceFor(const QString& words, const QFont& font)
{
    const QRawFont face = text::rawFontOf(font);
    const QString file = hbreference::fontFile(face.familyName(), face.styleName());
    return hbreference::shape(words, file, face.pixelSize());
}

// Where among the drawn shapes the expected outline is, or why it is not.
QString findOutline(const QList<testpaint::FilledPath>& filled, const QPainterPath& expected,
                    QPointF* at = nullptr)
{
    for (const testpaint::FilledPath& shape : filled) {
        if (hbreference::sameOutline(shape.path, expected, kTolerance, at))
            return QString();
    }
    QStringList drawn;
    for (const testpaint::FilledPath& shape : filled)
        drawn << QString::number(shape.path.elementCount());
    return QStringLiteral("no drawn shape is HarfBuzz's (%1 points); drawn: %2")
        .arg(expected.elementCount())
        .arg(drawn.join(' '));
}

void addWords()
{
    QTest::addColumn<QString>("words");
    for (const char* words : {"گولی", "گوشت", "آدھی", "پرہیز", "بڑا گوشت", "ایک گولی دن میں دو بار",
                              "آدھی گولی صبح", "آدھی گولی شام"})
        QTest::newRow(words) << QString::fromUtf8(words);
}

} // namespace

class TestUrduShaping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shaperGivesHarfBuzzGlyphs_data() { addWords(); }
    void shaperGivesHarfBuzzGlyphs()
    {
        QFETCH(QString, words);
        const QFont font = ui::urduFont(20);
        const text::ShapedLine line = text::shapeLine(words, font);
        const hbreference::Shaped expected = referenceFor(words, font);
        QCOMPARE(line.glyphs, expected.glyphs);
        QCOMPARE(line.clusters, expected.clusters);
        for (int g = 0; g < expected.glyphs.size(); ++g) {
            const QPointF off = line.positions[g] - expected.positions[g];
            QVERIFY2(
                std::abs(off.x()) <= kTolerance && std::abs(off.y()) <= kTolerance,
                qPrintable(
                    QStringLiteral("glyph %1 off by %2, %3").arg(g).arg(off.x()).arg(off.y())));
        }
    }

    // Numbers inside Urdu read from the left, and stand where the Urdu around them puts them.
    void digitsReadFromTheLeft_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("number");
        QTest::newRow("western digits") << QString::fromUtf8("دن میں 12 بار") << "12";
        QTest::newRow("a fraction") << QString::fromUtf8("آدھی گولی 1/2 صبح") << "1/2";
        QTest::newRow("urdu digits")
            << QString::fromUtf8("دن میں ۱۲ بار") << QString::fromUtf8("۱۲");
    }
    void digitsReadFromTheLeft()
    {
        QFETCH(QString, words);
        QFETCH(QString, number);
        const text::ShapedLine line = text::shapeLine(words, ui::urduFont(20));
        const int first = int(words.indexOf(number));
        const auto xOf = [&line](int position) {
            return line.positions[line.clusters.indexOf(position)].x();
        };
        for (int i = first; i + 1 < first + number.size(); ++i)
            QVERIFY2(xOf(i) < xOf(i + 1), qPrintable(QStringLiteral("letter %1").arg(i)));
        // The words before the number stand right of it, the words after it to its left.
        QVERIFY(xOf(0) > xOf(first + int(number.size()) - 1));
        QVERIFY(xOf(int(words.size()) - 1) < xOf(first));
    }

    // The same words in each kind of control that shows Urdu.
    void screenDrawsHarfBuzzGlyphs_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("words");
        for (const char* control : {"check list", "grid", "text box"})
            for (const char* words : {"گولی", "گوشت", "آدھی", "پرہیز", "بڑا گوشت",
                                      "ایک گولی دن میں دو بار", "آدھی گولی صبح", "آدھی گولی شام"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(control, words)))
                    << QString(control) << QString::fromUtf8(words);
    }
    void screenDrawsHarfBuzzGlyphs()
    {
        QFETCH(QString, control);
        QFETCH(QString, words);
        std::unique_ptr<QWidget> widget;
        if (control == "check list") {
            auto* list = new ui::CheckList(nullptr, ui::CheckList::Script::Urdu);
            list->addEntry(words, 1);
            widget.reset(list);
        } else if (control == "grid") {
            auto* grid = new ui::FlexGrid;
            grid->setFont(ui::urduFont(12));
            grid->setCols(2);
            grid->setRows(2);
            grid->setColWidth(1, 8000);
            grid->setRowHeight(1, 900);
            grid->setTextMatrix(1, 1, words);
            widget.reset(grid);
        } else {
            auto* box = new services::UrduTextBox;
            box->setPlainText(words);
            widget.reset(box);
        }
        widget->resize(760, 240);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        const QString why = findOutline(testpaint::filledBy(*widget),
                                        hbreference::outline(referenceFor(words, widget->font())));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void pageDrawsHarfBuzzGlyphs_data() { addWords(); }
    void pageDrawsHarfBuzzGlyphs()
    {
        QFETCH(QString, words);
        auto design = std::make_shared<report::Design>("u");
        design->detail().setHeight(12).field({0, 0, 150, 12}, "Dose");
        design->reportHeader().setHeight(12).formula({0, 0, 150, 12}, 1).urdu().size(14);
        fixture::Rows rows;
        report::Report report(design);
        report.setFormula(1, words);
        report.setDataSource(rows.make("Dose TEXT", {{words}}));
        const report::Document document = report.render();
        // At the screen's 96 dots to the inch, as the viewer shows the page.
        const qreal scale = 96 / report::kUnitsPerInch;
        testpaint::RecordingDevice device((document.pageSize * scale).toSize());
        {
            QPainter painter(&device);
            painter.scale(scale, scale);
            document.paintPage(painter, 0);
        }
        int found = 0;
        for (const report::Item& item : document.pages[0].items) {
            if (item.kind != report::Item::Kind::Text || item.text != words)
                continue;
            const hbreference::Shaped expected = referenceFor(words, item.font);
            QPointF at;
            const QString why =
                findOutline(device.filled(), hbreference::outline(expected, scale), &at);
            QVERIFY2(why.isEmpty(), qPrintable(why));
            // In its place: its letters against the right edge of the field.
            qreal reach = expected.width;
            for (int g = 0; g < expected.glyphs.size(); ++g)
                reach = std::max(reach, expected.positions[g].x() +
                                            expected.font.boundingRect(expected.glyphs[g]).right());
            const QPointF left = QPointF(item.rect.right() - reach, 0) * scale;
            QVERIFY2(std::abs(at.x() - left.x()) <= kTolerance,
                     qPrintable(QStringLiteral("%1 != %2").arg(at.x()).arg(left.x())));
            ++found;
        }
        QCOMPARE(found, 2);
    }

    // A click between two letters puts the caret between them: where HarfBuzz's clusters meet.
    void caretStandsWhereClustersMeet_data() { addWords(); }
    void caretStandsWhereClustersMeet()
    {
        QFETCH(QString, words);
        services::UrduTextBox box;
        box.resize(760, 120);
        box.setPlainText(words);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const hbreference::Shaped expected = referenceFor(words, box.font());
        const QPointF origin = box.lineOrigin(0);
        // Each cluster begins on its right edge; the next cluster in the text lies to its left.
        qreal pen = 0;
        QMap<int, qreal> rightEdge;
        for (int g = 0; g < expected.glyphs.size(); ++g) {
            pen += expected.advances[g];
            rightEdge[expected.clusters[g]] = std::max(rightEdge.value(expected.clusters[g]), pen);
        }
        for (auto edge = rightEdge.cbegin(); edge != rightEdge.cend(); ++edge) {
            const QPoint click(qRound(origin.x() + edge.value()), qRound(origin.y()));
            QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, click);
            QCOMPARE(box.textCursor().position(), edge.key());
        }
        // After the last letter: the left end of the line.
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                          QPoint(qRound(origin.x()) - 2, qRound(origin.y())));
        QCOMPARE(box.textCursor().position(), int(words.size()));
    }

    // A dose of three lines in a box of three lines shows every line whole, each as HarfBuzz
    // shapes it, and no letter reaches the frame.
    void severalLinesShowWhole()
    {
        const QStringList lines = {QString::fromUtf8("ایک گولی دن میں دو بار"),
                                   QString::fromUtf8("آدھی گولی صبح"),
                                   QString::fromUtf8("آدھی گولی شام")};
        services::UrduTextBox box;
        box.setFont(ui::urduFont(18));
        ui::fitLines(&box, 3);
        box.resize(700, box.height());
        box.setPlainText(lines.join('\n'));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QList<testpaint::FilledPath> filled = testpaint::filledBy(box);
        const QRect inside = box.viewport()->geometry().adjusted(1, 1, -1, -1);
        qreal lastTop = -1;
        for (const QString& line : lines) {
            QPointF at;
            const QString why =
                findOutline(filled, hbreference::outline(referenceFor(line, box.font())), &at);
            QVERIFY2(why.isEmpty(), qPrintable(line + ": " + why));
            QVERIFY(at.y() > lastTop);
            lastTop = at.y();
        }
        for (const testpaint::FilledPath& shape : filled) {
            if (shape.colour == box.palette().color(QPalette::Text))
                QVERIFY2(inside.contains(shape.path.boundingRect().toAlignedRect()),
                         qPrintable(QStringLiteral("letters at %1,%2 to %3,%4 outside the box")
                                        .arg(shape.path.boundingRect().left())
                                        .arg(shape.path.boundingRect().top())
                                        .arg(shape.path.boundingRect().right())
                                        .arg(shape.path.boundingRect().bottom())));
        }
    }
};

QTEST_MAIN(TestUrduShaping)
#include "tst_urdushaping.moc"
