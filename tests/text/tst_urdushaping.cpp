// Urdu as the user sees it: every list, grid, box and printed page draws the glyphs of an Urdu
// text where HarfBuzz places them in the same font, not where Qt's own layout would.
#include "core/services/urdukeyboard.h"
#include "platform/report/report.h"
#include "platform/text/shaper.h"
#include "platform/ui/checklist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/urdufont.h"
#include "platform/ui/urdulineedit.h"
#include "report/fixture.h"
#include "support/harfbuzzreference.h"
#include "support/paintrecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// At the screen's 96 dots to the inch, as the viewer shows the page.
const qreal kScreenScale = 96 / report::kUnitsPerInch;

// The first page of a report as the viewer paints it, every filled outline recorded.
std::unique_ptr<testpaint::RecordingDevice> paintedAtScreen(const report::Document& document)
{
    auto device =
        std::make_unique<testpaint::RecordingDevice>((document.pageSize * kScreenScale).toSize());
    QPainter painter(device.get());
    painter.scale(kScreenScale, kScreenScale);
    document.paintPage(painter, 0);
    return device;
}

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

// Urdu lines holding digits or Latin letters, with their Urdu and their Latin part.
void addMixedLines()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("urdu");
    QTest::addColumn<QString>("latin");
    QTest::newRow("a digit") << QString::fromUtf8("2 گولی") << QString::fromUtf8("گولی") << "2";
    QTest::newRow("a Latin name") << QString::fromUtf8("Panadol آدھی") << QString::fromUtf8("آدھی")
                                  << "Panadol";
    QTest::newRow("a name and a strength inside")
        << QString::fromUtf8("صبح Brufen 400mg") << QString::fromUtf8("صبح") << "Brufen 400mg";
}

// HarfBuzz's shaping of a Latin part in the face that the program draws it with.
hbreference::Shaped latinReferenceFor(const QString& latin, const QFont& font)
{
    QRawFont face = text::rawFontOf(font);
    for (const QChar c : latin) {
        if (!face.supportsCharacter(c))
            face = text::fallbackFontOf(font);
    }
    return hbreference::shape(latin, hbreference::fontFile(face.familyName(), face.styleName()),
                              face.pixelSize(), false);
}

// Why the drawn shapes do not show a mixed line right: each part in its face as HarfBuzz shapes
// it, and no empty box of a letter that the Urdu face lacks.
QString mixedLineFault(const QList<testpaint::FilledPath>& filled, const QString& urdu,
                       const QString& latin, const QFont& font, qreal scale = 1)
{
    const QPainterPath urduOutline = hbreference::outline(referenceFor(urdu, font), scale);
    const QPainterPath latinOutline = hbreference::outline(latinReferenceFor(latin, font), scale);
    const QPainterPath missing =
        QTransform::fromScale(scale, scale).map(text::rawFontOf(font).pathForGlyph(0));
    bool urduFound = false;
    bool latinFound = false;
    for (const testpaint::FilledPath& shape : filled) {
        urduFound = urduFound || hbreference::holdsOutline(shape.path, urduOutline, kTolerance);
        latinFound = latinFound || hbreference::holdsOutline(shape.path, latinOutline, kTolerance);
        if (hbreference::holdsOutline(shape.path, missing, kTolerance))
            return QStringLiteral("a missing letter's box is drawn");
    }
    if (!urduFound)
        return QStringLiteral("the Urdu is not drawn as HarfBuzz shapes it");
    if (!latinFound)
        return QStringLiteral("\"%1\" is not drawn as HarfBuzz shapes it").arg(latin);
    return QString();
}

// A control of each kind that shows Urdu, holding the words.
std::unique_ptr<QWidget> urduControl(const QString& control, const QString& words)
{
    if (control == "check list") {
        auto* list = new ui::CheckList(nullptr, ui::CheckList::Script::Urdu);
        list->addEntry(words, 1);
        return std::unique_ptr<QWidget>(list);
    }
    if (control == "grid") {
        auto* grid = new ui::FlexGrid;
        grid->setFont(ui::urduFont(12));
        grid->setCols(2);
        grid->setRows(2);
        grid->setColWidth(1, 8000);
        grid->setRowHeight(1, 900);
        grid->setTextMatrix(1, 1, words);
        return std::unique_ptr<QWidget>(grid);
    }
    if (control == "pick list") {
        auto* pick = new ui::DataCombo;
        pick->setFont(ui::urduFont(12));
        pick->setText(words);
        return std::unique_ptr<QWidget>(pick);
    }
    auto* box = new services::UrduTextBox;
    box->setPlainText(words);
    return std::unique_ptr<QWidget>(box);
}

const char* const kControls[] = {"check list", "grid", "text box", "pick list"};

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
        for (const char* control : kControls)
            for (const char* words : {"گولی", "گوشت", "آدھی", "پرہیز", "بڑا گوشت",
                                      "ایک گولی دن میں دو بار", "آدھی گولی صبح", "آدھی گولی شام"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(control, words)))
                    << QString(control) << QString::fromUtf8(words);
    }
    void screenDrawsHarfBuzzGlyphs()
    {
        QFETCH(QString, control);
        QFETCH(QString, words);
        const std::unique_ptr<QWidget> widget = urduControl(control, words);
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
        const qreal scale = kScreenScale;
        const std::unique_ptr<testpaint::RecordingDevice> recorded = paintedAtScreen(document);
        testpaint::RecordingDevice& device = *recorded;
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
    // In a text box and in a pick list's edit line alike.
    void caretStandsWhereClustersMeet_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("words");
        for (const char* control : {"text box", "pick list"})
            for (const char* words : {"گولی", "گوشت", "آدھی", "پرہیز", "بڑا گوشت",
                                      "ایک گولی دن میں دو بار", "آدھی گولی صبح", "آدھی گولی شام"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(control, words)))
                    << QString(control) << QString::fromUtf8(words);
    }
    void caretStandsWhereClustersMeet()
    {
        QFETCH(QString, control);
        QFETCH(QString, words);
        const std::unique_ptr<QWidget> widget = urduControl(control, words);
        widget->resize(760, 120);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        QWidget* surface = nullptr;
        QPointF origin;
        std::function<int()> caret;
        if (auto* box = qobject_cast<services::UrduTextBox*>(widget.get())) {
            surface = box->viewport();
            origin = box->lineOrigin(0);
            caret = [box] { return box->textCursor().position(); };
        } else {
            auto* line = qobject_cast<ui::UrduLineEdit*>(
                static_cast<ui::DataCombo*>(widget.get())->lineEdit());
            QVERIFY(line);
            QVERIFY(line->drawsUrdu());
            surface = line;
            origin = line->lineOrigin();
            caret = [line] { return line->cursorPosition(); };
        }
        const hbreference::Shaped expected = referenceFor(words, surface->font());
        // Each cluster begins on its right edge; the next cluster in the text lies to its left.
        qreal pen = 0;
        QMap<int, qreal> rightEdge;
        for (int g = 0; g < expected.glyphs.size(); ++g) {
            pen += expected.advances[g];
            rightEdge[expected.clusters[g]] = std::max(rightEdge.value(expected.clusters[g]), pen);
        }
        for (auto edge = rightEdge.cbegin(); edge != rightEdge.cend(); ++edge) {
            const QPoint click(qRound(origin.x() + edge.value()), qRound(origin.y()));
            QTest::mouseClick(surface, Qt::LeftButton, {}, click);
            QCOMPARE(caret(), edge.key());
        }
        // After the last letter: the left end of the line.
        QTest::mouseClick(surface, Qt::LeftButton, {},
                          QPoint(qRound(origin.x()) - 2, qRound(origin.y())));
        QCOMPARE(caret(), int(words.size()));
    }

    // Dragging over the first word of a pick list's Urdu selects its letters: the selection
    // lies behind them, and typing replaces them.
    void pickListSelectsByClusters()
    {
        const QString words = QString::fromUtf8("آدھی گولی صبح");
        const std::unique_ptr<QWidget> widget = urduControl("pick list", words);
        widget->resize(760, 120);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        auto* line =
            qobject_cast<ui::UrduLineEdit*>(static_cast<ui::DataCombo*>(widget.get())->lineEdit());
        QVERIFY(line);
        const text::ShapedLine shaped = line->shapedLine();
        const QPointF origin = line->lineOrigin();
        const int y = qRound(origin.y());
        const int wordEnd = int(words.indexOf(' '));
        QTest::mousePress(line, Qt::LeftButton, {},
                          QPoint(qRound(origin.x() + text::caretX(shaped, 0)), y));
        QTest::mouseMove(line, QPoint(qRound(origin.x() + text::caretX(shaped, wordEnd)), y));
        QTest::mouseRelease(line, Qt::LeftButton, {},
                            QPoint(qRound(origin.x() + text::caretX(shaped, wordEnd)), y));
        QCOMPARE(line->selectedText(), words.left(wordEnd));
    }

    // The Nastaliq face has no Latin letters: an Urdu line that holds some draws them in the
    // fallback face, never as the face's empty box of a missing letter (glyph 0).
    void mixedLinesHaveEveryLetter_data() { addMixedLines(); }
    void mixedLinesHaveEveryLetter()
    {
        QFETCH(QString, words);
        QFETCH(QString, latin);
        const QFont font = ui::urduFont(20);
        const text::ShapedLine line = text::shapeLine(words, font);
        QVERIFY(!line.glyphs.contains(0));
        for (int g = 0; g < line.glyphs.size(); ++g) {
            const QChar letter = words.at(line.clusters[g]);
            QVERIFY2(text::faceOf(line, g).supportsCharacter(letter),
                     qPrintable(QStringLiteral("%1 drawn in %2")
                                    .arg(letter)
                                    .arg(text::faceOf(line, g).familyName())));
        }
        // The Latin part reads from the left, its letters at their places from HarfBuzz.
        const int first = int(words.indexOf(latin));
        const hbreference::Shaped expected = latinReferenceFor(latin, font);
        const int firstGlyph = int(line.clusters.indexOf(first));
        QVERIFY(firstGlyph >= 0);
        for (int g = 0; g < expected.glyphs.size(); ++g) {
            QCOMPARE(line.glyphs[firstGlyph + g], expected.glyphs[g]);
            const QPointF off = line.positions[firstGlyph + g] - line.positions[firstGlyph] -
                                expected.positions[g] + expected.positions[0];
            QVERIFY(std::abs(off.x()) <= kTolerance && std::abs(off.y()) <= kTolerance);
        }
    }

    void mixedLinesOnScreen_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("urdu");
        QTest::addColumn<QString>("latin");
        for (const char* control : kControls) {
            QTest::newRow(qPrintable(QStringLiteral("%1: digit").arg(control)))
                << QString(control) << QString::fromUtf8("2 گولی") << QString::fromUtf8("گولی")
                << "2";
            QTest::newRow(qPrintable(QStringLiteral("%1: Latin name").arg(control)))
                << QString(control) << QString::fromUtf8("Panadol آدھی")
                << QString::fromUtf8("آدھی") << "Panadol";
        }
    }
    void mixedLinesOnScreen()
    {
        QFETCH(QString, control);
        QFETCH(QString, words);
        QFETCH(QString, urdu);
        QFETCH(QString, latin);
        const std::unique_ptr<QWidget> widget = urduControl(control, words);
        widget->resize(760, 240);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        const QString why =
            mixedLineFault(testpaint::filledBy(*widget), urdu, latin, widget->font());
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // On paper as on screen, and the PDF's text holds the Latin part as it is written.
    void mixedLinesOnPaper_data() { addMixedLines(); }
    void mixedLinesOnPaper()
    {
        QFETCH(QString, words);
        QFETCH(QString, urdu);
        QFETCH(QString, latin);
        auto design = std::make_shared<report::Design>("u");
        design->detail().setHeight(12).field({0, 0, 150, 12}, "Dose").urdu().size(14);
        fixture::Rows rows;
        report::Report report(design);
        report.setDataSource(rows.make("Dose TEXT", {{words}}));
        const report::Document document = report.render();
        const qreal scale = kScreenScale;
        const std::unique_ptr<testpaint::RecordingDevice> recorded = paintedAtScreen(document);
        testpaint::RecordingDevice& device = *recorded;
        QFont font;
        for (const report::Item& item : document.pages[0].items) {
            if (item.kind == report::Item::Kind::Text && item.text == words)
                font = item.font;
        }
        const QString why = mixedLineFault(device.filled(), urdu, latin, font, scale);
        QVERIFY2(why.isEmpty(), qPrintable(why));

        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("mixed.pdf");
        QVERIFY(report.writePdf(path));
        QProcess process;
        process.start(pdftotext, {path, "-"});
        QVERIFY(process.waitForFinished());
        const QStringList found =
            QString::fromUtf8(process.readAllStandardOutput())
                .split(QRegularExpression("[\\s\\x{200e}\\x{200f}\\x{202a}-\\x{202e}]+"),
                       Qt::SkipEmptyParts);
        for (const QString& word : (urdu + ' ' + latin).split(' '))
            QVERIFY2(found.contains(word), qPrintable(word + " not in: " + found.join('|')));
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
