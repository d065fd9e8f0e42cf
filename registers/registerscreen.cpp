/*
 * Runs one register: a form over a single table, described by a RegisterSpec, with entry boxes, a
 * strip of buttons and a grid of rows. The load step builds and locks the widgets, and the first
 * activation reads the data, so nothing that touches a widget may run before load. After that
 * m_mode decides what the buttons do: New and Edit open the boxes and disable the grid, and a save
 * or a confirmed cancel brings back Browse. The shared state is m_nav, which holds the record
 * shown and the counters; a move through navigate changes only that, so it has to be followed by
 * showRecord, and by the button update when the record count may have changed.
 */
#include "registerscreen.h"

#include "core/services/formservices.h"
#include "core/services/numbering.h"
#include "core/services/urdukeyboard.h"
#include "environment.h"
#include "picklists.h"
#include "platform/db/values.h"
#include "platform/ui/background.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/taborder.h"
#include "platform/ui/textlimit.h"
#include "platform/ui/twips.h"
#include "platform/ui/urdufont.h"
#include "textboxes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace registers {

namespace {

const QString kSaveValidation = QStringLiteral("Save Validation");
const QString kRepetition = QStringLiteral("Repetation Discouraged");
const QColor kLightGrey(0xEB, 0xEB, 0xEB);

QString number(double value)
{
    return db::plainNumber(value);
}

// The Discontinue and flag columns hold 0 or 1; Null reads as 0.
int bit(const QCheckBox* box)
{
    // A null box gives 0 too, so a caller need not test the pointer first.
    return box && box->isChecked() ? 1 : 0;
}

} // namespace

// Builds the messages from one word: with "Product" the missing code reads " Please Enter The
// Product Code " and a repeated title "Product Name or Title Already Exists". The Update message
// starts as a copy of the New one, and a spec may replace either on its own afterwards.
RegisterMessages RegisterMessages::forEntity(const QString& word)
{
    RegisterMessages m;
    m.codeMissing = QStringLiteral(" Please Enter The %1 Code ").arg(word);
    m.titleMissing = QStringLiteral(" Please Enter The %1 Title ").arg(word);
    m.titleRepeatedOnNew = QStringLiteral("%1 Name or Title Already Exists").arg(word);
    m.titleRepeatedOnUpdate = m.titleRepeatedOnNew;
    m.codeRepeated = QStringLiteral("%1 Code Already Exists").arg(word);
    return m;
}

// A code-and-title register in the department register's form: the base query over the
// table's five columns, a grid of key, title and remarks ordered by title.
RegisterSpec codeAndTitleRegister(const QString& table, const QString& key, const QString& code,
                                  const QString& title, const QString& entityWord,
                                  const QString& heading, const QString& gridKeyCaption,
                                  const QString& gridTitleCaption)
{
    RegisterSpec s;
    s.table = table;
    s.keyColumn = key;
    s.codeColumn = code;
    s.titleColumn = title;
    s.messages = RegisterMessages::forEntity(entityWord);
    s.caption = ' ' + heading;
    s.heading = heading;
    const QString t = table + '.';
    // With table T, key K, code C and title N this gives " SELECT T.K, T.C, T.N, T.Remarks,
    // T.Discontinue  FROM T  Where 0=0 ". The condition that is always true lets a further one be
    // joined on with a plain AND.
    s.baseSql =
        QStringLiteral(" SELECT %1%2, %1%3, %1%4, %1Remarks, %1Discontinue  FROM %5  Where 0=0 ")
            .arg(t, key, code, title, table);
    // Widths are in twips, and a width of 0 adds nothing to the grid's size. The key has to stay
    // the first column even so, because gridClicked and markShownGridRow read it from column 0.
    s.gridColumns = {
        {gridKeyCaption, 0, 1}, {gridTitleCaption, 3650, 1}, {QStringLiteral("Remarks "), 0, 1}};
    // Unlike the base query this one has no WHERE, so a filter that fillGrid puts between it and
    // the ORDER BY must bring its own.
    s.gridSql = QStringLiteral(" SELECT %1%2, %1%3, %1Remarks  FROM %4").arg(t, key, title, table);
    s.gridOrderBy = QStringLiteral(" ORDER BY %1%2").arg(t, title);
    // The order must match gridColumns: fillGrid writes field number c into column number c.
    s.gridFields = {key, title, QStringLiteral("Remarks")};
    return s;
}

// Stores the spec and sets up the window only; the widgets are made by load. The parameter has
// been moved from by the time the body runs, so the body reads m_spec.
RegisterScreen::RegisterScreen(RegisterSpec spec, QWidget* parent)
    : core::ChildScreen(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.screenName);
    setWindowTitle(m_spec.caption);
    // A fixed single border, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

RegisterScreen::~RegisterScreen() = default;

// ---- Load ------------------------------------------------------------------------------------

void RegisterScreen::load()
{
    // Comes first because the steps below use what it makes: the grid, the Close button and the
    // list of strip buttons.
    buildControls();
    applyBackground();
    m_firstActivationDone = false;
    setupGrids();
    applyTabOrder();
    // Esc is the Close (Cancel) button's.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The key works wherever the focus is inside this screen, but not while it is in another one.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Going through the button's click means Esc closes the screen in Browse and asks to cancel in
    // New or Edit. A disabled button ignores click(), which is one reason applyButtons keeps Close
    // enabled.
    connect(escape, &QShortcut::activated, cmd_Close, &QPushButton::click);
    SetControls(LockControls);
    SetButtons(Browse);
}

QFrame* RegisterScreen::makeFrame(const QString& name)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    // A child widget paints its own Window colour only with this set; without it the form's
    // background would show through the frame.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, kLightGrey);
    frame->setPalette(palette);
    return frame;
}

// Replaces the fixed height from buildControls, so it can run only once the grid exists. The
// heading counts one and a half times, as in setupGrids: 10 lines of 20 pixels, a heading of 20
// and a frame of 1 give 30 + 200 + 2 = 232.
void RegisterScreen::fitGridLines(int lines)
{
    const int lineHeight = Grid->verticalHeader()->defaultSectionSize();
    const int headerHeight = int(1.5 * Grid->horizontalHeader()->sizeHint().height());
    Grid->setFixedHeight(headerHeight + lines * lineHeight + 2 * Grid->frameWidth());
}

// m_fieldRows is the next free row of the field layout, so the order of calls is the order on
// screen. A null label leaves the first column of that row empty.
void RegisterScreen::addFieldRow(QLabel* label, QWidget* field, int columnSpan)
{
    if (label)
        m_fields->addWidget(label, m_fieldRows, 0, Qt::AlignRight | Qt::AlignTop);
    m_fields->addWidget(field, m_fieldRows, 1, 1, columnSpan);
    ++m_fieldRows;
}

// Takes the next field row, so m_fields must exist already. The search function is optional; an
// empty one leaves the list without a search on its key.
ui::DataCombo* RegisterScreen::addPickList(const QString& name, const QString& label,
                                           const QString& labelName,
                                           std::function<QVariant()> search)
{
    auto* caption = new QLabel(label, this);
    caption->setObjectName(labelName);
    ui::DataCombo* list = makePickList(this, name);
    addFieldRow(caption, list);
    if (search)
        searchOnKey(list, std::move(search));
    return list;
}

void RegisterScreen::populatePickList(ui::DataCombo* list, const QString& sql,
                                      const QString& listField, const QString& boundColumn,
                                      const QVariantList& params)
{
    fillPickList(list, connection().execute(sql, params), listField, boundColumn);
}

// The order of calls fixes both the place in the strip and the place in the tab order, since
// applyTabOrder walks m_stripButtons.
QPushButton* RegisterScreen::addStripButton(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    m_buttonStrip->addWidget(button);
    m_stripButtons << button;
    return button;
}

// For buttons that need a record to work on: applyButtons enables this group only in Browse and
// only when the count is above 0.
QPushButton* RegisterScreen::addRecordButton(const QString& name, const QString& caption)
{
    QPushButton* button = addStripButton(name, caption);
    m_recordButtons << button;
    return button;
}

QWidget* RegisterScreen::createRemarksBox()
{
    auto* box = new PlainTextBox(this);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::limitLength(box, m_spec.remarksMaxLength);
    box->setFixedHeight(64);
    return box;
}

// Lays the widgets out from top to bottom, and the add... calls between the standard parts put in
// a screen's own fields and buttons at that point. Each field row moves m_fieldRows on, so
// shifting a block also shifts every row after it. controlsBuilt runs last, when all the widgets
// exist.
void RegisterScreen::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 0);
    // The window always takes the size its layout asks for, so the user cannot resize it and it
    // follows when a fixed size inside it changes.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    lbl_Caption = new QLabel(m_spec.heading, this);
    lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));
    lbl_Caption->setFont(QFont(QStringLiteral("Arial"), 15, QFont::Bold));
    lbl_Caption->setAlignment(Qt::AlignCenter);
    outer->addWidget(lbl_Caption);

    auto* body = new QHBoxLayout;
    outer->addLayout(body);
    m_leftColumn = new QVBoxLayout;
    body->addLayout(m_leftColumn);

    // The fields, in their tab order.
    QFrame* fieldsFrame = makeFrame(QStringLiteral("Frame1"));
    m_fields = new QGridLayout(fieldsFrame);
    m_fields->setColumnMinimumWidth(1, 150);
    m_leftColumn->addWidget(fieldsFrame);
    addLeadingFields();

    // A register without a code column gets no code box. The other methods test txt_Code for null
    // before they use it, and new code must do the same.
    if (!m_spec.codeColumn.isEmpty()) {
        auto* label = new QLabel(m_spec.codeLabel, this);
        label->setObjectName(QStringLiteral("Label2"));
        txt_Code = new QLineEdit(this);
        txt_Code->setObjectName(QStringLiteral("txt_Code"));
        txt_Code->setMaxLength(m_spec.codeMaxLength);
        txt_Code->setEnabled(false);
        txt_Code->setFixedWidth(80);
        // Kept for the flag box, which is made later but is placed in this same row.
        m_codeRow = m_fieldRows;
        m_fields->addWidget(label, m_fieldRows, 0, Qt::AlignRight);
        m_fields->addWidget(txt_Code, m_fieldRows, 1, Qt::AlignLeft);
    }
    // Made even when the spec hides it, because showRecord and rowValues use it without a test. A
    // hidden box still carries the stored value, so an Update writes back what the row held.
    chk_Discontinoue = new QCheckBox(QStringLiteral("Discontinue"), this);
    chk_Discontinoue->setObjectName(QStringLiteral("chk_Discontinoue"));
    chk_Discontinoue->setVisible(m_spec.discontinueShown);
    chk_Discontinoue->setEnabled(m_spec.discontinueShown);
    if (!m_spec.codeColumn.isEmpty()) {
        m_fields->addWidget(chk_Discontinoue, m_fieldRows, 2, Qt::AlignRight);
        ++m_fieldRows;
    }

    auto* titleLabel = new QLabel(m_spec.titleLabel, this);
    titleLabel->setObjectName(QStringLiteral("lbl_TerminalCode"));
    // The title box is one of two widget types behind a plain QWidget pointer, so its text has to
    // be read and set through boxText and setBoxText.
    if (m_spec.titleOnSeveralLines) {
        auto* box = new PlainTextBox(this);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ui::limitLength(box, m_spec.titleMaxLength);
        box->setFixedHeight(52);
        txt_Title = box;
    } else {
        auto* box = new QLineEdit(this);
        box->setMaxLength(m_spec.titleMaxLength);
        txt_Title = box;
    }
    txt_Title->setObjectName(QStringLiteral("txt_Title"));
    txt_Title->setMinimumWidth(260);
    addFieldRow(titleLabel, txt_Title);
    addFieldsAfterTitle();

    if (!m_spec.flagColumn.isEmpty()) {
        // Beside the code box, but after the title in the tab order.
        m_flag = new QCheckBox(m_spec.flagCaption, this);
        m_flag->setObjectName(m_spec.flagControl);
        m_fields->addWidget(m_flag, m_codeRow, 2, Qt::AlignRight);
        // The flag takes the cell of the Discontinue box, which goes on holding and saving its own
        // column unseen.
        chk_Discontinoue->hide();
    }

    if (!m_spec.urduTitleColumn.isEmpty()) {
        auto* label = new QLabel(m_spec.urduTitleLabel, this);
        label->setObjectName(QStringLiteral("Label3"));
        auto* box = new services::UrduTextBox(this);
        box->setObjectName(QStringLiteral("txt_TitleUrdu"));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setFont(ui::urduFont(18));
        // A dose or title of several lines shows them: up to three at once.
        ui::fitLines(box, 3);
        ui::limitLength(box, m_spec.urduTitleMaxLength);
        txt_TitleUrdu = box;
        addFieldRow(label, box);
    }

    auto* remarksLabel = new QLabel(m_spec.remarksLabel, this);
    remarksLabel->setObjectName(QStringLiteral("Label1"));
    txt_Remarks = createRemarksBox();
    txt_Remarks->setObjectName(QStringLiteral("txt_Remarks"));
    addFieldRow(remarksLabel, txt_Remarks);
    addTrailingFields();

    // The buttons.
    QFrame* buttonsFrame = makeFrame(QStringLiteral("Frame2"));
    m_buttonStrip = new QHBoxLayout(buttonsFrame);
    // The movement buttons exist only with a scroll rule, and moveGridRow counts on that when it
    // reads the rule without a test.
    if (m_spec.movementScroll)
        addMovementButtons();
    // Serves as Save and Update too, with the caption set by applyButtons. It is not a record
    // button, so the first row can be entered in an empty table.
    cmd_New = addStripButton(QStringLiteral("cmd_New"), QStringLiteral("&New"));
    cmd_Edit = addRecordButton(QStringLiteral("cmd_Edit"), QStringLiteral("&Edit"));
    cmd_Delete = addRecordButton(QStringLiteral("cmd_Delete"), QStringLiteral("&Delete"));
    addButtons();
    cmd_Close = addStripButton(QStringLiteral("cmd_Close"), QStringLiteral("&Close"));
    m_leftColumn->addWidget(buttonsFrame);
    m_leftColumn->addStretch();
    connect(cmd_New, &QPushButton::clicked, this, [this] { guarded([this] { newClicked(); }); });
    connect(cmd_Edit, &QPushButton::clicked, this, [this] { guarded([this] { editClicked(); }); });
    connect(cmd_Delete, &QPushButton::clicked, this,
            [this] { guarded([this] { deleteClicked(); }); });
    connect(cmd_Close, &QPushButton::clicked, this,
            [this] { guarded([this] { closeClicked(); }); });

    // The grid of every row.
    QFrame* gridFrame = makeFrame(QStringLiteral("Frame3"));
    auto* gridLayout = new QVBoxLayout(gridFrame);
    Grid = new ui::FlexGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    int visibleTwips = 0;
    for (const GridColumn& column : m_spec.gridColumns)
        visibleTwips += column.width;
    // The width is the sum of the column widths plus 24 pixels. A single visible column of 3650
    // twips comes to about 243 pixels at 15 twips each, so the grid is about 267 wide.
    Grid->setFixedSize(ui::twipsToPixels(visibleTwips) + 24, 300);
    gridLayout->addWidget(Grid);
    body->addWidget(gridFrame);
    connect(Grid, &ui::FlexGrid::click, this, [this] { guarded([this] { gridClicked(); }); });
    // This also catches moves made with the keyboard. The connection belongs to the present
    // selection model: giving the grid another model would replace it and silence gridRowChanged.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { guarded([this] { gridRowChanged(); }); });

    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(stb_Message);
    m_statusPanel->setObjectName(QStringLiteral("stb_Message_Panel1"));
    stb_Message->addWidget(m_statusPanel, 1);
    outer->addWidget(stb_Message);
    controlsBuilt();
}

void RegisterScreen::applyBackground()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    const QPixmap picture = environment().picture(m_spec.background);
    // Light grey is the fallback for a form without a picture, unless the spec asks for the
    // system's window colour, in which case the palette is left alone.
    if (picture.isNull() && !m_spec.systemWindowColour)
        palette.setColor(QPalette::Window, kLightGrey);
    setPalette(palette);
    ui::setBackgroundPicture(this, picture);
}

void RegisterScreen::setupGrids()
{
    QVariantList triples;
    // The header call takes one flat list, three entries to a column: caption, width, alignment.
    for (const GridColumn& column : m_spec.gridColumns)
        triples << column.caption << column.width << column.alignment;
    services::SetGridHeader(*Grid, triples);
    Grid->setRowHeight(0, int(Grid->rowHeight(0) * 1.5));
    Grid->setWordWrap(true);
    // One row means the heading alone. Row 0 is never data, so elsewhere rows() - 1 is both the
    // number of records listed and the index of the last one.
    Grid->setRows(1);
}

void RegisterScreen::applyTabOrder()
{
    QList<QWidget*> chain = leadingTabControls();
    if (txt_Code)
        chain << txt_Code;
    // Hidden and disabled widgets may stand in the chain, since Qt passes over them when Tab is
    // pressed.
    chain << chk_Discontinoue << txt_Title;
    chain << afterTitleTabControls();
    if (m_flag)
        chain << m_flag;
    if (txt_TitleUrdu)
        chain << txt_TitleUrdu;
    chain << txt_Remarks;
    chain << trailingFieldTabControls();
    for (QPushButton* button : m_stripButtons)
        chain << button;
    chain << Grid;
    chain << afterGridTabControls();
    ui::setTabOrder(chain);
}

// ---- Activation, status, closing ------------------------------------------------------------

void RegisterScreen::activated()
{
    if (!m_firstActivationDone) {
        bool prerequisiteMet = true;
        bool loaded = false;
        // Both flags are read after the guarded block. If something fails inside it, loaded stays
        // false and the first activation is not marked done, so the next activation tries again.
        // Only a prerequisite that was checked and not met closes the screen.
        guarded([&] {
            prerequisiteMet = prerequisiteCheck();
            if (!prerequisiteMet)
                return;
            initialLoad();
            loaded = true;
        });
        if (!prerequisiteMet) {
            // Closing is not refused here, because load left the mode at Browse.
            closeScreen();
            return;
        }
        if (!loaded)
            return;
        m_firstActivationDone = true;
        if (auto* main = environment().mainWindow())
            services::CenterForm(this, main);
    }
    focusIfEnabled(cmd_New);
}

void RegisterScreen::initialLoad()
{
    showLoading();
    showNewest();
    focusIfEnabled(cmd_New);
}

void RegisterScreen::showLoading()
{
    showStatus(QStringLiteral("Please Wait while loading Previously Feeded data..."));
    // Lets the status text be painted before the queries block the thread. User input is held
    // back, so a click cannot start another action in the middle of loading.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Shows the newest record from a fresh query; cancelOperation uses it too, to replace an abandoned
// entry with stored data. SetButtons must follow navigate because it reads the new record count,
// and locking the boxes at the end enables the grid again.
void RegisterScreen::showNewest()
{
    setBaseQuery();
    navigate(services::NavigateNewest);
    SetButtons(Browse);
    showRecord();
    fillGrid();
    SetControls(LockControls);
}

QString RegisterScreen::statusText() const
{
    return m_statusPanel->text();
}

void RegisterScreen::showStatus(const QString& text)
{
    m_statusPanel->setText(text);
}

// Inside a child window the frame has to be closed, or it would stay behind empty. Qt passes that
// close on to this widget, so closeEvent can still refuse it.
void RegisterScreen::closeScreen()
{
    if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
        child->close();
    else
        close();
}

// Refuses every way of closing while an entry is open, the window's own close box included. The
// user has to save or cancel first, which returns the mode to Browse.
void RegisterScreen::closeEvent(QCloseEvent* event)
{
    if (m_mode != Browse) {
        inform(QStringLiteral("Current Entry Must be Save or Cancel ? "), kSaveValidation);
        event->ignore();
        return;
    }
    event->accept();
}

// ---- Helpers -----------------------------------------------------------------------------------

db::Connection RegisterScreen::connection() const
{
    return registers::connection();
}

// The mode is either one of the services::Navigate constants or the key of a record; gridClicked
// and showSaved pass keys. The result is left in m_nav, and the boxes do not change until
// showRecord.
void RegisterScreen::navigate(int mode)
{
    services::NavigateRecords(connection(), m_nav, m_spec.table, m_spec.keyColumn, mode);
}

void RegisterScreen::inform(const QString& text, const QString& title)
{
    ui::showMessage(text, ui::Buttons::Ok, ui::Icon::Information, title);
}

// Gives the text as it will be written, and the duplicate checks use it too, so they compare what
// would really be stored. Line breaks go without a space in their place unless the spec keeps
// them: "Two", a break and "Lines" become "TwoLines".
QString RegisterScreen::storedText(const QWidget* box) const
{
    QString text = boxText(box).trimmed();
    if (!m_spec.keepLineBreaks)
        text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return text;
}

// 0 stands for no code; validateEntry and rowValues treat zero or less as missing.
int RegisterScreen::codeInBox() const
{
    return txt_Code ? db::codeValue(txt_Code->text()) : 0;
}

void RegisterScreen::showCode(int code)
{
    // The box is never typed into; a code longer than its usual width is shown whole, never
    // cut to another code.
    const QString text = QString::number(code);
    // QLineEdit cuts text to its maximum length, so in a box of four 12345 would become 1234, and
    // codeInBox would read that back. The limit has to grow before the text is set.
    if (text.size() > txt_Code->maxLength())
        txt_Code->setMaxLength(int(text.size()));
    txt_Code->setText(text);
}

// ---- SetControls, SetButtons, ShowRecord ---------------------------------------------------

QList<QWidget*> RegisterScreen::entryControls() const
{
    // The boxes that open and lock together. The code box is left out because the program alone
    // fills it, and Discontinue is left out when it is not shown.
    QList<QWidget*> controls{txt_Title};
    if (m_spec.discontinueShown)
        controls << chk_Discontinoue;
    if (m_flag)
        controls << m_flag;
    if (txt_TitleUrdu)
        controls << txt_TitleUrdu;
    controls << txt_Remarks;
    return controls;
}

void RegisterScreen::SetControls(int action)
{
    switch (action) {
    case OpenControls:
    case LockControls:
        for (QWidget* control : entryControls())
            control->setEnabled(action == OpenControls);
        if (txt_Code)
            txt_Code->setEnabled(false);
        // The grid works only while the boxes are locked, so choosing a row cannot replace an
        // entry being typed or change the record being edited.
        Grid->setEnabled(action == LockControls);
        break;
    // Empties the boxes and leaves them open or locked as they were.
    case ClearValues:
        if (txt_Code)
            txt_Code->clear();
        setBoxText(txt_Title, QString());
        setBoxText(txt_Remarks, QString());
        if (txt_TitleUrdu)
            txt_TitleUrdu->clear();
        chk_Discontinoue->setChecked(false);
        if (m_flag)
            m_flag->setChecked(false);
        break;
    default:
        break;
    }
}

void RegisterScreen::SetButtons(int mode)
{
    if (mode != Browse && mode != Edit && mode != New)
        return;
    // Noted before the mode is stored, so modeChanged runs only on a real change and after the
    // buttons are set. The buttons are refreshed even when the mode stays the same, since the
    // record count may differ.
    const bool changed = mode != m_mode;
    m_mode = mode;
    applyButtons();
    if (changed)
        modeChanged(mode);
}

// Works from m_mode and the record count alone, so it can be repeated at will: after a move, or to
// give back a button that BusyButton disabled.
void RegisterScreen::applyButtons()
{
    const bool browse = m_mode == Browse;
    for (QPushButton* button : m_recordButtons)
        button->setEnabled(browse && m_nav.RecordCount > 0);
    cmd_New->setEnabled(true);
    cmd_Close->setEnabled(true);
    cmd_New->setText(browse
                         ? QStringLiteral("&New")
                         : (m_mode == New ? QStringLiteral("&Save") : QStringLiteral("&Update")));
    cmd_Close->setText(browse ? QStringLiteral("&Close") : QStringLiteral("&Cancel"));
}

void RegisterScreen::showRecord()
{
    // Clearing first means that an empty result, or a Null code, leaves blank boxes and not the
    // values of the record shown before.
    SetControls(ClearValues);
    showStatus(QStringLiteral("Record(s) : ") + number(m_nav.RecordPosition) + '/' +
               number(m_nav.RecordCount));
    const db::Recordset& rs = m_nav.Rs;
    if (rs.isEmpty())
        return;
    if (txt_Code) {
        const QVariant code = rs.value(m_spec.codeColumn);
        if (!code.isNull())
            showCode(int(code.toLongLong()));
    }
    setBoxText(txt_Title, rs.text(m_spec.titleColumn));
    setBoxText(txt_Remarks, rs.text(m_spec.remarksColumn));
    if (txt_TitleUrdu)
        txt_TitleUrdu->setPlainText(rs.text(m_spec.urduTitleColumn));
    // Any stored number but 0 checks the box, so a value of -1 shows as checked and is written
    // back as 1 by the next Update.
    chk_Discontinoue->setChecked(rs.value(QStringLiteral("Discontinue")).toInt() != 0);
    if (m_flag)
        m_flag->setChecked(rs.value(m_spec.flagColumn).toInt() != 0);
    showExtra(rs);
}

// ---- Queries -----------------------------------------------------------------------------------

void RegisterScreen::setBaseQuery()
{
    m_nav.BaseSQL = m_spec.baseSql;
    // The values belong to the placeholders of the query text, so the two are replaced together.
    m_nav.BaseParams.clear();
}

int RegisterScreen::nextCode() const
{
    return numbering::nextCode(connection(), m_spec.table, m_spec.codeColumn);
}

QString RegisterScreen::codeSequence() const
{
    // Codes that run per group are held per group.
    QVariantList scope;
    // Only the values put into scope are wanted here; the returned condition text is not used.
    scopeCondition(scope);
    return numbering::codeSequence(m_spec.table, m_spec.codeColumn, scope);
}

void RegisterScreen::fillGrid()
{
    QVariantList params;
    // The filter adds its values to params while the text is being put together, so this has to be
    // complete before the query runs. The query also runs before the grid is emptied, so if it
    // fails the old lines stay.
    const QString sql = m_spec.gridSql + gridFilter(params) + m_spec.gridOrderBy;
    db::Recordset rows = connection().execute(sql, params);
    // Adding and removing lines can move the current row, and while this is set gridRowChanged
    // does not take that for a choice by the user.
    m_gridQuiet = true;
    Grid->setRows(1);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // Cell by cell, so a tab inside a text cannot shift the columns.
        Grid->addItem(QString());
        const int line = Grid->rows() - 1;
        for (int c = 0; c < m_spec.gridFields.size(); ++c)
            Grid->setTextMatrix(line, c, rows.text(m_spec.gridFields[c]));
    }
    m_gridQuiet = false;
    // The heading counts as a row here. With beyond 10 and back 8, a grid of 30 rows gets row 22
    // at the top, and one of 10 rows is not scrolled.
    if (m_spec.scrollAfterFill && Grid->rows() > m_spec.scrollAfterFill->beyond)
        Grid->setTopRow(Grid->rows() - m_spec.scrollAfterFill->back);
}

void RegisterScreen::markShownGridRow(const ScrollRule& rule)
{
    // The line of the record shown (the one just saved), found by its key: the grid's order
    // or another workstation's rows may put a different record last.
    int shown = -1;
    for (int row = 1; row < Grid->rows() && shown < 0; ++row)
        if (qint64(db::roundHalfEven(db::numericValue(Grid->textMatrix(row, 0)))) ==
            m_nav.CurrentID)
            shown = row;
    // The saved row may be absent, for instance when the grid's filter leaves it out; the grid
    // then stays as it is.
    if (shown < 1)
        return;
    m_gridQuiet = true;
    Grid->setRow(shown);
    m_gridQuiet = false;
    if (shown < Grid->topRow())
        Grid->setTopRow(shown);
    else if (shown - Grid->topRow() > rule.beyond)
        Grid->setTopRow(shown - rule.back);
}

// Counts the rows with the same title inside the same scope. A key of 0 leaves no row out, as New
// needs; an Update passes its own key so that an unchanged title does not count as a repetition.
// The values must be added in the order of their placeholders: title, key, scope.
bool RegisterScreen::titleTaken(qint64 exceptKey) const
{
    QVariantList params{storedText(txt_Title)};
    QString sql = QStringLiteral("SELECT COUNT(*) AS RecCount FROM ") + m_spec.table +
                  QStringLiteral(" WHERE ") + connection().dialect().sameText(m_spec.titleColumn);
    if (exceptKey) {
        sql += QStringLiteral(" AND ") + m_spec.keyColumn + QStringLiteral(" <> ?");
        params << exceptKey;
    }
    sql += scopeCondition(params);
    return connection().execute(sql, params).integer(QStringLiteral("RecCount")) > 0;
}

// Built like titleTaken, but it runs on the connection it is given, so it can also be used inside
// a transaction.
bool RegisterScreen::codeTaken(const db::Connection& connection, int code, qint64 exceptKey) const
{
    QVariantList params{code};
    QString sql = QStringLiteral("SELECT COUNT(*) AS RecCount FROM ") + m_spec.table +
                  QStringLiteral(" WHERE ") + m_spec.codeColumn + QStringLiteral(" = ?");
    if (exceptKey) {
        sql += QStringLiteral(" AND ") + m_spec.keyColumn + QStringLiteral(" <> ?");
        params << exceptKey;
    }
    sql += scopeCondition(params);
    return connection.execute(sql, params).integer(QStringLiteral("RecCount")) > 0;
}

// Collects the columns for an insert or an update from the boxes as they stand now. A code of zero
// or less is written as Null, and a register without a code box leaves the column out. The
// inserting flag matters only to addExtraValues.
QList<ColumnValue> RegisterScreen::rowValues(bool inserting) const
{
    QList<ColumnValue> values;
    if (txt_Code) {
        const int code = codeInBox();
        values.push_back({m_spec.codeColumn, code > 0 ? QVariant(code) : QVariant()});
    }
    values.push_back({m_spec.titleColumn, storedText(txt_Title)});
    if (txt_TitleUrdu)
        values.push_back({m_spec.urduTitleColumn, storedText(txt_TitleUrdu)});
    values.push_back({QStringLiteral("Discontinue"), bit(chk_Discontinoue)});
    if (m_flag)
        values.push_back({m_spec.flagColumn, bit(m_flag)});
    values.push_back({m_spec.remarksColumn, storedText(txt_Remarks)});
    addExtraValues(values, inserting);
    return values;
}

// ---- Buttons -----------------------------------------------------------------------------------

namespace {

// A button whose action writes is disabled while the action runs, so a second click cannot
// write twice; the screen's buttons are set again afterwards.
class BusyButton
{
public:
    BusyButton(QPushButton* button, std::function<void()> restore) : m_restore(std::move(restore))
    {
        button->setEnabled(false);
    }
    // Runs on every way out of the block, by an exception too. It must not throw, because a
    // destructor that lets an exception out ends the program. The callers pass applyButtons, since
    // the mode and the right state of the button may have changed meanwhile.
    ~BusyButton() { m_restore(); }

private:
    std::function<void()> m_restore;
};

} // namespace

void RegisterScreen::newClicked()
{
    switch (m_mode) {
    case Browse:
        BeginNew();
        break;
    case New: {
        BusyButton busy(cmd_New, [this] { applyButtons(); });
        // An earlier attempt under the same save key is looked at first; when that settles the
        // matter, nothing is written a second time.
        if (!settledEarlier())
            SaveNew();
        break;
    }
    case Edit: {
        BusyButton busy(cmd_New, [this] { applyButtons(); });
        if (!settledEarlier())
            SaveUpdate();
        break;
    }
    }
}

void RegisterScreen::editClicked()
{
    if (!editRefused())
        BeginEdit();
}

void RegisterScreen::deleteClicked()
{
    BusyButton busy(cmd_Delete, [this] { applyButtons(); });
    DeleteRecord();
}

void RegisterScreen::closeClicked()
{
    if (m_mode == Browse) {
        closeScreen();
        return;
    }
    if (confirmCancel()) {
        // The key belongs to the entry being dropped and must not be carried into the next one.
        m_saveKey.clear();
        cancelOperation();
    }
}

bool RegisterScreen::confirmCancel()
{
    ui::Message question;
    question.text = QStringLiteral("Do you want to Cancel Current Operation");
    question.title = QStringLiteral("Cancel Confirmation");
    question.icon = ui::Icon::Critical;
    question.buttons = ui::Buttons::YesNo;
    return ui::showMessage(question) == ui::Answer::Yes;
}

void RegisterScreen::cancelOperation()
{
    showNewest();
    focusIfEnabled(cmd_New);
}

void RegisterScreen::gridClicked()
{
    // Ignores a grid with no data lines and a click on the heading, which is row 0.
    if (Grid->rows() - 1 < 1 || Grid->row() < 1)
        return;
    // The grid holds text, so the key is turned back into a number. A blank or unusable cell that
    // comes out as 0 or less is not passed on, as navigate might take it for something other than
    // a key.
    const int key = int(db::roundHalfEven(db::numericValue(Grid->textMatrix(Grid->row(), 0))));
    if (key <= 0)
        return;
    navigate(key);
    showRecord();
}

void RegisterScreen::gridRowChanged()
{
    // Three cases are passed over: rows moved by the program, registers where only a click shows a
    // record, and a disabled grid, when New or Edit is open and the boxes hold an entry.
    if (m_gridQuiet || !m_spec.gridRowChangeShowsRecord || !Grid->isEnabled())
        return;
    gridClicked();
}

// ---- First, Previous, Next, Last ---------------------------------------------------------------

void RegisterScreen::addMovementButtons()
{
    const QList<std::pair<QString, QString>> buttons{
        {QStringLiteral("cmd_First"), QStringLiteral("&First")},
        {QStringLiteral("cmd_Previous"), QStringLiteral("Pre&vious")},
        {QStringLiteral("cmd_Next"), QStringLiteral("Ne&xt")},
        {QStringLiteral("cmd_Last"), QStringLiteral("&Last")}};
    // Goes in step with the captions above and the members below: the same index must mean the
    // same button in all three lists.
    const int modes[] = {services::NavigateFirst, services::NavigatePrevious,
                         services::NavigateNext, services::NavigateLast};
    QPushButton** members[] = {&cmd_First, &cmd_Previous, &cmd_Next, &cmd_Last};
    for (int i = 0; i < 4; ++i) {
        *members[i] = addRecordButton(buttons[i].first, buttons[i].second);
        // Copied for the lambda, which runs long after the loop has ended.
        const int mode = modes[i];
        connect(*members[i], &QPushButton::clicked, this,
                [this, mode] { guarded([this, mode] { moveRecord(mode); }); });
    }
}

void RegisterScreen::moveRecord(int navigatorMode)
{
    navigate(navigatorMode);
    // The grid's row moves by its own rule, also when the navigator stayed (at either end).
    moveGridRow(navigatorMode);
    // moveGridRow silences the grid's row signal, so the record is displayed here, once, from
    // m_nav.
    showRecord();
}

void RegisterScreen::moveGridRow(int navigatorMode)
{
    const int last = Grid->rows() - 1;
    if (last < 1)
        return;
    // Set whenever this runs, because the buttons that lead here are made only for a spec with
    // this rule.
    const ScrollRule rule = *m_spec.movementScroll;
    int row = Grid->row();
    m_gridQuiet = true;
    switch (navigatorMode) {
    case services::NavigateFirst:
        row = 1;
        Grid->setRow(row);
        Grid->setTopRow(1);
        break;
    case services::NavigatePrevious:
        if (row > 1) {
            if (Grid->topRow() >= row)
                Grid->setTopRow(row);
            Grid->setRow(--row);
        }
        break;
    case services::NavigateNext:
    case services::NavigateLast:
        if (navigatorMode == services::NavigateLast)
            row = last;
        else if (row < last)
            ++row;
        Grid->setRow(row);
        if (row - Grid->topRow() > rule.beyond)
            Grid->setTopRow(row - rule.back);
        break;
    default:
        break;
    }
    m_gridQuiet = false;
}

// ---- New ---------------------------------------------------------------------------------------

void RegisterScreen::BeginNew()
{
    // Each new entry starts without a save key, so it cannot be taken for an earlier one.
    m_saveKey.clear();
    SetButtons(New);
    SetControls(OpenControls);
    SetControls(ClearValues);
    // Comes after ClearValues, which would wipe the code again. The number is only a proposal:
    // nothing is reserved yet, and SaveNew may replace it.
    if (txt_Code)
        showCode(nextCode());
    // With 12 records the status reads "New Record:13/13".
    const QString count = number(m_nav.RecordCount + 1);
    showStatus(QStringLiteral("New Record:") + count + '/' + count);
    focusIfEnabled(newRecordFocus());
}

// The checks shared by New and Edit. The first one that fails tells the user, tries to put the
// focus on its box and ends the check, so one message appears at a time.
bool RegisterScreen::validateEntry()
{
    if (txt_Code && codeInBox() <= 0) {
        inform(m_spec.messages.codeMissing, kSaveValidation);
        focusIfEnabled(txt_Code);
        return false;
    }
    if (storedText(txt_Title).isEmpty()) {
        inform(m_spec.messages.titleMissing, kSaveValidation);
        focusIfEnabled(txt_Title);
        return false;
    }
    return validateExtra();
}

// Returns true only after the user has been told, so a caller just stops. It runs after
// validateEntry, which has already refused an empty title.
bool RegisterScreen::titleReserved() const
{
    const QString title = storedText(txt_Title);
    if (!m_spec.reservedTitles.contains(title, Qt::CaseInsensitive))
        return false;
    // A row that holds it already keeps it.
    if (m_mode == Edit &&
        m_nav.Rs.text(m_spec.titleColumn).compare(title, Qt::CaseInsensitive) == 0)
        return false;
    inform(m_spec.reservedTitleMessage, kSaveValidation);
    focusIfEnabled(txt_Title);
    return true;
}

// The repeated title is looked for last, since it costs a query. The code is not checked here
// because takeCode settles it inside the save's own transaction.
bool RegisterScreen::ValidateNew()
{
    if (!validateEntry() || titleReserved())
        return false;
    if (titleTaken(0)) {
        inform(m_spec.messages.titleRepeatedOnNew, kRepetition);
        focusIfEnabled(txt_Title);
        return false;
    }
    return true;
}

void RegisterScreen::SaveNew()
{
    if (!ValidateNew())
        return;
    // Remembered because showSaved switches to Browse; if the save still ends as Kept, keepEntry
    // needs the mode the user was in.
    const int mode = m_mode;
    const auto write = [&](const db::Connection& db) {
        if (txt_Code) {
            // The code was read when New began; another workstation may have taken it since.
            // Writers of the same codes wait here until this transaction ends.
            if (codeInBox() > 0) {
                QVariantList scope;
                const QString condition = scopeCondition(scope);
                const int code = numbering::takeCode(db, m_spec.table, m_spec.codeColumn,
                                                     codeInBox(), condition, scope);
                // The box must show the code actually taken before rowValues runs, since rowValues
                // reads the code from the box.
                if (code != codeInBox())
                    showCode(code);
            } else {
                numbering::holdSequence(db, codeSequence());
            }
        }
        db::insertRow(db, m_spec.table, rowValues(true));
        // Has to be asked on the same connection straight after the insert, before another insert
        // there can change the answer.
        return db.lastInsertId();
    };
    // The record just saved, by its key: another workstation's row may be newer.
    if (savekeys::save(
            connection(), m_saveKey, m_spec.table, write,
            [this](qint64 key) { showSaved(key, true); },
            saveButtonCaption()) == savekeys::Ending::Kept)
        keepEntry(mode);
}

void RegisterScreen::showSaved(qint64 key, bool lastRow)
{
    SetButtons(Browse);
    navigate(int(key));
    // SetButtons ran before the move and used the old record count. After the first row of an
    // empty table the count goes from 0 to 1, and only this call enables Edit and Delete.
    applyButtons();
    fillGrid();
    // Needs the lines that fillGrid has just read, so it cannot come earlier.
    if (lastRow)
        markShownGridRow(m_spec.scrollAfterSave);
    showRecord();
    SetControls(LockControls);
}

QString RegisterScreen::saveButtonCaption() const
{
    // Gives "Save" or "Update" from the button as it stands, without the shortcut mark. The copy
    // is there because remove changes the string it is called on.
    return QString(cmd_New->text()).remove(QLatin1Char('&'));
}

// Returns false only when there was nothing to settle, and the caller then goes on to write. Any
// ending stops the caller, Kept included, in which case the entry is left open for the user.
bool RegisterScreen::settledEarlier()
{
    const int mode = m_mode;
    const auto settled = savekeys::settledEarlier(
        connection(), m_saveKey,
        [&](qint64 key) { showSaved(key, mode == New || m_spec.lastRowAfterUpdate); },
        saveButtonCaption());
    if (settled == savekeys::Ending::Kept)
        keepEntry(mode);
    return settled.has_value();
}

void RegisterScreen::keepEntry(int mode)
{
    // When the mode never changed, the boxes are still open with the user's text. Otherwise the
    // screen had already gone to Browse, and the buttons and boxes are put back to the entry mode.
    if (m_mode == mode)
        return;
    SetButtons(mode);
    SetControls(OpenControls);
}

// ---- Edit --------------------------------------------------------------------------------------

bool RegisterScreen::ConfirmEdit()
{
    if (m_nav.Rs.isEmpty()) {
        inform(QStringLiteral("Please Select The Proper Record."), m_spec.editRefusalTitle);
        return false;
    }
    return ui::showMessage(QStringLiteral("Are you sure you want to Edit this Record..."),
                           ui::Buttons::YesNo, ui::Icon::Information,
                           QStringLiteral("Edit Confirmation")) == ui::Answer::Yes;
}

void RegisterScreen::BeginEdit()
{
    if (!ConfirmEdit())
        return;
    m_saveKey.clear();
    SetButtons(Edit);
    // The boxes already hold the record from showRecord, so they are only opened. This also
    // disables the grid, which keeps m_nav on the row being edited until the save.
    SetControls(OpenControls);
    focusIfEnabled(txt_Title);
}

bool RegisterScreen::ValidateUpdate()
{
    if (!validateEntry() || titleReserved())
        return false;
    // Both repetition checks leave out the record's own key, so saving record 7 with its code and
    // title unchanged passes.
    if (txt_Code && m_spec.codeCheckedOnUpdate &&
        codeTaken(connection(), codeInBox(), m_nav.CurrentID)) {
        inform(m_spec.messages.codeRepeated, kRepetition);
        focusIfEnabled(txt_Code);
        return false;
    }
    if (titleTaken(m_nav.CurrentID)) {
        inform(m_spec.messages.titleRepeatedOnUpdate, kRepetition);
        focusIfEnabled(txt_Title);
        return false;
    }
    return true;
}

void RegisterScreen::SaveUpdate()
{
    if (!ValidateUpdate())
        return;
    const int mode = m_mode;
    // Copied before the save, because showSaved moves m_nav and CurrentID may then name another
    // row.
    const qint32 key = m_nav.CurrentID;
    bool gone = false;
    const auto write = [&](const db::Connection& db) {
        db::updateRow(db, m_spec.table, rowValues(false), m_spec.keyColumn, key);
        // A row deleted on another workstation meanwhile: nothing was written.
        gone = db.rowsAffected() == 0;
        return qint64(key);
    };
    // The row just updated, by its key; the newest when it is gone.
    if (savekeys::save(
            connection(), m_saveKey, m_spec.table, write,
            [this](qint64 saved) { showSaved(saved, m_spec.lastRowAfterUpdate); },
            saveButtonCaption()) == savekeys::Ending::Kept) {
        keepEntry(mode);
        return;
    }
    // Told after the screen has been refreshed, and skipped when the entry was kept.
    if (gone)
        tellRecordGone();
}

// ---- Delete ------------------------------------------------------------------------------------

bool RegisterScreen::ConfirmDelete()
{
    ui::Message question;
    question.text = QStringLiteral("Are you sure you want to Delete this Record...");
    question.title = QStringLiteral("Delete Confirmation");
    question.icon = ui::Icon::Critical;
    question.buttons = ui::Buttons::YesNo;
    // No is the default, so pressing Enter without reading does not delete the record.
    question.defaultButton = ui::Answer::No;
    return ui::showMessage(question) == ui::Answer::Yes;
}

// Returns true when the delete may go on, which includes a spec that names no table to look in.
// That table must hold the key under the same column name, and a single matching row is enough to
// refuse.
bool RegisterScreen::CheckInUse()
{
    if (m_spec.inUseTable.isEmpty())
        return true;
    const db::Recordset users = connection().execute(
        QStringLiteral("SELECT ") + m_spec.keyColumn + QStringLiteral(" FROM ") +
            m_spec.inUseTable + QStringLiteral(" WHERE ") + m_spec.keyColumn +
            QStringLiteral(" = ? LIMIT 1"),
        {m_nav.CurrentID});
    if (users.isEmpty())
        return true;
    ui::showMessage(m_spec.inUseMessage, ui::Buttons::Ok, ui::Icon::Critical,
                    QStringLiteral("Delete Confirmation"));
    return false;
}

void RegisterScreen::DeleteRecord()
{
    // The order matters: the refusals come before the question, so the user is not asked to
    // confirm a delete that would then be turned down.
    if (m_nav.Rs.isEmpty() || m_nav.CurrentID <= 0 || deleteRefused())
        return;
    if (services::IsRecordReferenced(connection(), m_spec.table, m_spec.keyColumn, m_nav.CurrentID))
        return;
    if (!CheckInUse())
        return;
    if (!ConfirmDelete())
        return;
    bool deleted = false;
    numbering::writeRetrying(connection(), [&](const db::Connection& db) {
        db.execute(QStringLiteral("DELETE FROM ") + m_spec.table + QStringLiteral(" WHERE ") +
                       m_spec.keyColumn + QStringLiteral(" = ?"),
                   {m_nav.CurrentID});
        // Assigned afresh on each run, so if the write is repeated the last attempt decides.
        deleted = db.rowsAffected() > 0;
    });
    // The neighbour by key, judged by the counters of the last move: the previous row, else
    // the next, else the newest (none: the deleted row was the only one). A row another
    // workstation deleted meanwhile leaves no neighbour to judge by: the newest.
    const int move = !deleted                        ? services::NavigateNewest
                     : m_nav.CurrentID > m_nav.MinID ? services::NavigatePrevious
                     : m_nav.CurrentID < m_nav.MaxID ? services::NavigateNext
                                                     : services::NavigateNewest;
    // The choice compares the deleted key, still in CurrentID, with the old limits. With keys 3, 5
    // and 8, deleting 5 or 8 goes to the previous row, and deleting 3 goes to the next one, 5.
    navigate(move);
    // Follows the move so that it sees the new count: after the only record is deleted, Edit and
    // Delete stay disabled.
    SetButtons(Browse);
    fillGrid();
    showRecord();
    if (!deleted)
        tellRecordGone();
}

} // namespace registers
