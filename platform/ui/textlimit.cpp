#include "textlimit.h"

#include "checklist.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTextEdit>

namespace ui {

namespace {

// Whether a position of a text falls between the two UTF-16 units of one character.
bool splitsPair(const QString& text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() &&
           text[at].isLowSurrogate();
}

} // namespace

void limitLength(QPlainTextEdit* box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength)
            return;
        // The characters before the caret are the ones just typed or pasted.
        QTextCursor cursor = box->textCursor();
        const qsizetype excess = text.size() - maxLength;
        qsizetype from = qBound(0, cursor.position() - excess, qsizetype(maxLength));
        qsizetype to = from + excess;
        if (splitsPair(text, from))
            --from;
        if (splitsPair(text, to))
            ++to;
        box->setPlainText(text.left(from) + text.mid(to));
        cursor = box->textCursor();
        cursor.setPosition(int(from));
        box->setTextCursor(cursor);
    });
}

QString insertableText(const QString& text, bool severalLines)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // "\r\n", "\r" and "\n" are one line break each.
        const bool lineBreak = c == u'\r' || (c == u'\n' && (i == 0 || text[i - 1] != u'\r'));
        if (lineBreak && severalLines)
            kept += u'\n';
        else if (c.category() != QChar::Other_Control)
            kept += c;
    }
    return kept;
}

namespace {

bool severalLines(const QWidget* box)
{
    return qobject_cast<const QPlainTextEdit*>(box) || qobject_cast<const QTextEdit*>(box);
}

// The text box an event of this object is for: the box itself, an editable pick list's box,
// or the several-line box whose viewport takes its mouse, drops and menu; none otherwise.
QWidget* textBoxOf(QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (auto* pick = qobject_cast<QComboBox*>(w))
        return pick->isEditable() ? pick->lineEdit() : nullptr;
    if (qobject_cast<QLineEdit*>(w) || severalLines(w))
        return w;
    auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w && severalLines(area) ? area : nullptr;
}

bool writable(const QWidget* box)
{
    if (!box->isEnabled())
        return false;
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return !line->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(box))
        return !rich->isReadOnly();
    return false;
}

// The units a one-line box has room for in place of its selection.
qsizetype roomIn(const QLineEdit* box)
{
    return qMax<qsizetype>(0, box->maxLength() - (box->text().size() - box->selectedText().size()));
}

// The start of a text that a one-line box has room for, in whole characters.
QString wholeCharactersThatFit(const QLineEdit* box, const QString& text)
{
    const qsizetype room = roomIn(box);
    if (text.size() <= room)
        return text;
    return text.left(splitsPair(text, room) ? room - 1 : room);
}

// Whether a box would take a text otherwise than as it comes: a control character in it, or
// a one-line box whose length would cut a character in half.
bool needsCare(const QWidget* box, const QString& text)
{
    if (insertableText(text, severalLines(box)) != text)
        return true;
    auto* line = qobject_cast<const QLineEdit*>(box);
    return line && splitsPair(text, roomIn(line));
}

// Puts the text that a box takes from a paste in place of its selection.
void insertInto(QWidget* box, const QString& text)
{
    const QString kept = insertableText(text, severalLines(box));
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->insert(wholeCharactersThatFit(line, kept));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->insertPlainText(kept);
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->insertPlainText(kept);
}

QString clipboardText(QClipboard::Mode mode = QClipboard::Clipboard)
{
    return QGuiApplication::clipboard()->text(mode);
}

// The box that typed keys reach: the one with the focus, or its window's focus widget (through
// a focus proxy, as a pick list's edit line has) while that window is not active.
bool takesKeys(const QLineEdit* box)
{
    if (box->hasFocus())
        return true;
    const QWidget* self = box;
    while (self->focusProxy())
        self = self->focusProxy();
    return box->window()->focusWidget() == self;
}

// The rules every text box of the program follows, watched for the whole application in one
// place so that boxes need nothing of their own.
class TextBoxRules : public QObject
{
public:
    // The application's rules, made and installed at the first call.
    static TextBoxRules* of(QCoreApplication* application)
    {
        if (auto* rules = application->findChild<TextBoxRules*>(kName, Qt::FindDirectChildrenOnly))
            return rules;
        return new TextBoxRules(application);
    }

    void keepControlCharactersOut() { m_insertableOnly = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            showTextStart(watched);
            return false;
        }
        return m_insertableOnly && takeInsertableText(watched, event);
    }

private:
    static inline const QString kName = QStringLiteral("tibra_TextBoxRules");

    explicit TextBoxRules(QCoreApplication* application) : QObject(application)
    {
        setObjectName(kName);
        application->installEventFilter(this);
    }

    // A one-line box without the focus shows the start of its text: a long address then reads
    // from its first word, as it was written, instead of its last letters beside empty space.
    // Qt leaves the caret, and so the view, at the end of a text set by the program. The box
    // that takes the keys, and one whose text is selected, keep their caret where it is: keys
    // reach the focus of the box's own window even while that window is not the active one (a
    // desktop without a window manager, a tool typing for the user), and each key goes where
    // the caret is.
    static void showTextStart(QObject* watched)
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && box->cursorPosition() != 0 && !takesKeys(box) && !box->hasSelectedText())
            box->setCursorPosition(0);
    }

    // A paste, a drop or an input method's text taken as insertableText(); true when the
    // event was handled here.
    bool takeInsertableText(QObject* watched, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonRelease:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::InputMethod:
            break;
        default:
            return false;
        }
        QWidget* box = textBoxOf(watched);
        if (!box || !writable(box))
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
                   paste(box, clipboardText());
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                   QGuiApplication::clipboard()->supportsSelection() &&
                   paste(box, clipboardText(QClipboard::Selection));
        case QEvent::ContextMenu:
            return menu(box, static_cast<QContextMenuEvent*>(event));
        case QEvent::Drop:
            return drop(watched, box, static_cast<QDropEvent*>(event));
        default:
            return input(watched, box, static_cast<QInputMethodEvent*>(event));
        }
    }

private:
    // False, for the box's own paste, where the text needs no care.
    static bool paste(QWidget* box, const QString& text)
    {
        if (!needsCare(box, text))
            return false;
        insertInto(box, text);
        return true;
    }

    // The box's own menu, whose Paste takes the text as the keys do.
    static bool menu(QWidget* box, QContextMenuEvent* event)
    {
        // An editable pick list shows its box's menu in its own name.
        auto* pick = qobject_cast<QComboBox*>(box->parentWidget());
        const QWidget* owner = pick && pick->lineEdit() == box ? pick : box;
        if (owner->contextMenuPolicy() != Qt::DefaultContextMenu ||
            !needsCare(box, clipboardText()))
            return false;
        QMenu* menu = nullptr;
        QAction* pasteAction = nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            menu = line->createStandardContextMenu();
            // The one action that pastes, as Qt's line edit connects it (by name, or in
            // other Qt versions by member).
            for (QAction* action : menu->actions())
                if (QObject::disconnect(action, SIGNAL(triggered()), line, SLOT(paste())) ||
                    QObject::disconnect(action, &QAction::triggered, line, &QLineEdit::paste))
                    pasteAction = action;
        } else {
            const QPoint at = box->mapFromGlobal(event->globalPos());
            if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
                menu = plain->createStandardContextMenu(at);
            else if (auto* rich = qobject_cast<QTextEdit*>(box))
                menu = rich->createStandardContextMenu(at);
            if (!menu)
                return false;
            pasteAction = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            if (pasteAction)
                QObject::disconnect(pasteAction, &QAction::triggered, nullptr, nullptr);
        }
        if (pasteAction)
            QObject::connect(pasteAction, &QAction::triggered, box,
                             [box] { insertInto(box, clipboardText()); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return true;
    }

    // The text a drop or an input method gives a box, as the box takes it.
    static QString keptText(const QWidget* box, const QString& text)
    {
        const QString kept = insertableText(text, severalLines(box));
        auto* line = qobject_cast<const QLineEdit*>(box);
        return line ? wholeCharactersThatFit(line, kept) : kept;
    }

    // The same drop with its text as the box takes it.
    bool drop(QObject* watched, QWidget* box, QDropEvent* event)
    {
        const QMimeData* data = event->mimeData();
        if (m_resending || !data || !data->hasText() || !needsCare(box, data->text()))
            return false;
        QMimeData kept;
        kept.setText(keptText(box, data->text()));
        QDropEvent clean(event->position(), event->possibleActions(), &kept, event->buttons(),
                         event->modifiers());
        resend(watched, &clean);
        event->setDropAction(clean.dropAction());
        event->setAccepted(clean.isAccepted());
        return true;
    }

    // The same input with its finished text as the box takes it.
    bool input(QObject* watched, QWidget* box, QInputMethodEvent* event)
    {
        if (m_resending || !needsCare(box, event->commitString()))
            return false;
        QInputMethodEvent clean(event->preeditString(), event->attributes());
        clean.setCommitString(keptText(box, event->commitString()), event->replacementStart(),
                              event->replacementLength());
        resend(watched, &clean);
        return true;
    }

    void resend(QObject* watched, QEvent* event)
    {
        m_resending = true;
        QCoreApplication::sendEvent(watched, event);
        m_resending = false;
    }

    bool m_insertableOnly = false; // keepControlCharactersOut() was called
    bool m_resending = false;      // the box is taking an event made here
};

// Every box of the program shows the start of its text, from the start.
void installTextBoxRules()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        TextBoxRules::of(application);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installTextBoxRules)

void keepControlCharactersOut()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        TextBoxRules::of(application)->keepControlCharactersOut();
}

} // namespace ui

namespace ui {

namespace {
const char* const kLongestText = "longestText";
}

void fitWidthTo(QLineEdit* box, const QString& longest)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QMargins text = box->textMargins();
    // A line edit keeps a small margin of its own either side of the text and the cursor.
    constexpr int kInnerMargin = 2;
    const QSize content(QFontMetrics(box->font()).horizontalAdvance(longest) + text.left() +
                            text.right() + 2 * kInnerMargin + 1,
                        box->sizeHint().height());
    const int width =
        box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, box).width();
    box->setMinimumWidth(std::max(box->minimumWidth(), width));
    box->setProperty(kLongestText, longest);
}

void fitWidthTo(QComboBox* pick, const QString& longest)
{
    QStyleOptionComboBox option;
    option.initFrom(pick);
    option.editable = pick->isEditable();
    // The shown text keeps the same small margin either side as a one-line box's.
    constexpr int kInnerMargin = 2;
    const QSize content(QFontMetrics(pick->font()).horizontalAdvance(longest) + 2 * kInnerMargin +
                            1,
                        pick->sizeHint().height());
    const int width =
        pick->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, pick).width();
    pick->setMinimumWidth(std::max(pick->minimumWidth(), width));
    pick->setProperty(kLongestText, longest);
}

void fitWidthTo(CheckList* list, const QString& longest)
{
    QStyleOptionViewItem entry;
    entry.initFrom(list);
    entry.font = list->font();
    entry.text = longest;
    entry.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    const QStyle* style = list->style();
    const int width =
        style->sizeFromContents(QStyle::CT_ItemViewItem, &entry, QSize(), list).width() +
        2 * list->spacing() + 2 * list->frameWidth() +
        style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(std::max(list->minimumWidth(), width));
    list->setProperty(kLongestText, longest);
}

QString longestText(const QWidget* box)
{
    return box->property(kLongestText).toString();
}

} // namespace ui
