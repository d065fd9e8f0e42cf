/*
 * Edits the DoctorInfo table, with eight further text boxes and two pictures added to the standard
 * register fields. addTrailingFields builds the boxes and records each with its column in m_texts;
 * clearing, showing, saving and the tab order then loop over that list, so a text needs no code of
 * its own in those steps. The pictures follow the same path through m_header and m_footer. Once
 * all controls exist, controlsBuilt hides the code and pairFields rearranges the rows into two
 * columns.
 */
#include "doctorregister.h"

#include "core/services/urdukeyboard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picturebox.h"
#include "platform/ui/textlimit.h"
#include "platform/ui/urdufont.h"
#include "textboxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers {

namespace {

// The doctor every prescription's letterhead names.
constexpr qint64 kLetterheadDoctor = 1;

} // namespace

// The standard title, Urdu title and remarks fields are mapped to DoctorName, DoctorNameUrdu and
// Qualification1st, so the base class handles those three and they are absent from m_texts.
// baseSql must select every column that addTextRow or a StoredPicture names, because showExtra
// reads them from that row. A new text row therefore needs its column added here too.
RegisterSpec DoctorRegister::registerSpec()
{
    RegisterSpec s;
    s.table = QStringLiteral("DoctorInfo");
    s.keyColumn = QStringLiteral("DoctorID");
    s.codeColumn = QStringLiteral("DoctorCode");
    s.titleColumn = QStringLiteral("DoctorName");
    s.messages = RegisterMessages::forEntity(QStringLiteral("Doctor"));
    s.caption = QStringLiteral(" Doctors Informations");
    s.heading = QStringLiteral("Doctors Informations");
    s.titleLabel = QStringLiteral("Doctor Name :");
    s.urduTitleColumn = QStringLiteral("DoctorNameUrdu");
    s.urduTitleLabel = QStringLiteral("Docot Name In Urdu :");
    // The template's remarks box is the first qualification.
    s.remarksColumn = QStringLiteral("Qualification1st");
    s.remarksLabel = QStringLiteral("Qualfication 1 :");
    s.keepLineBreaks = true;
    s.background = QStringLiteral("reportGraphics");
    s.baseSql = QStringLiteral(
        "SELECT     DoctorID, DoctorCode, DoctorName, DoctorNameUrdu, Qualification1st, "
        "Qualification1stUrdu, Qualification2nd, Qualification2ndUrdu, DoctorFooter, "
        "Discontinue, HeaderImage, FooterImage, Experties1st, Experties2nd, Address1st, "
        "Address2nd FROM DoctorInfo  Where 0=0 ");
    // gridColumns, the SELECT list of gridSql and gridFields describe the same three columns in
    // the same order, so a change to one needs the same change in the others. The key and the
    // qualification have width 0, which leaves the name as the only column with a width.
    s.gridColumns = {{QStringLiteral("Doctor ID "), 0, 1},
                     {QStringLiteral("Doctor Name "), 3650, 1},
                     {QStringLiteral("Qualification1st "), 0, 1}};
    s.gridSql = QStringLiteral(" SELECT     DoctorInfo.DoctorID, DoctorInfo.DoctorName, "
                               "DoctorInfo.Qualification1st  FROM DoctorInfo ");
    s.gridOrderBy = QStringLiteral(" ORDER BY DoctorInfo.DoctorName");
    s.gridFields = {QStringLiteral("DoctorID"), QStringLiteral("DoctorName"),
                    QStringLiteral("Qualification1st")};
    s.gridRowChangeShowsRecord = true;
    return s;
}

DoctorRegister::DoctorRegister(RegisterSpec spec, QWidget* parent)
    : RegisterScreen(std::move(spec), parent)
{
}

DoctorRegister::~DoctorRegister() = default;

// urduPointSize also picks the kind of box: above 0 gives an Urdu box in that size with room for
// 150 characters, 0 gives a plain box with room for 100. The column name becomes part of the
// object name, so Address1st is edited in txt_Address1st.
void DoctorRegister::addTextRow(const QString& column, const QString& label, qreal urduPointSize)
{
    QPlainTextEdit* box = nullptr;
    if (urduPointSize > 0) {
        box = new services::UrduTextBox(this);
        // The font is set before ui::fitLines sizes the box, since the height of a line depends on
        // it.
        box->setFont(ui::urduFont(urduPointSize));
        ui::limitLength(box, 150);
    } else {
        box = new PlainTextBox(this);
        ui::limitLength(box, 100);
    }
    box->setObjectName(QStringLiteral("txt_") + column);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // An Urdu box shows a whole line of the Nastaliq face, which stands taller than Latin text.
    if (urduPointSize > 0)
        ui::fitLines(box, 1);
    else
        box->setFixedHeight(52);
    addFieldRow(new QLabel(label, this), box);
    // The order of these entries is also the tab order, as trailingFieldTabControls returns them
    // as they stand.
    m_texts.push_back({column, box});
}

ui::PictureBox* DoctorRegister::addPicture(QWidget* frame, const QString& name)
{
    auto* box = new ui::PictureBox(frame);
    box->setObjectName(name);
    box->setFrameShape(QFrame::Box);
    box->setFixedHeight(64);
    box->setMinimumWidth(120);
    return box;
}

void DoctorRegister::addTrailingFields()
{
    // Each call adds one row with its label at the left; pairFields later finds the label through
    // that row. The column names must match those in registerSpec and pairFields exactly.
    addTextRow(QStringLiteral("Qualification1stUrdu"), QStringLiteral("Qulaification 1 In Urdu :"),
               18);
    addTextRow(QStringLiteral("Qualification2nd"), QStringLiteral("Qualfication 2 :"), 0);
    addTextRow(QStringLiteral("Qualification2ndUrdu"), QStringLiteral("Qulaification 2 In Urdu:"),
               12);
    addTextRow(QStringLiteral("DoctorFooter"), QStringLiteral("Doctor Footer :"), 12);
    addTextRow(QStringLiteral("Experties1st"), QStringLiteral("Experties 1st :"), 12);
    addTextRow(QStringLiteral("Experties2nd"), QStringLiteral("Experties 2nd :"), 12);
    addTextRow(QStringLiteral("Address1st"), QStringLiteral("Address 1st :"), 14.25);
    addTextRow(QStringLiteral("Address2nd"), QStringLiteral("Address 2nd :"), 12);

    QFrame* frame = makeFrame(QStringLiteral("Frame4"));
    auto* layout = new QHBoxLayout(frame);
    ui::PictureBox* header = addPicture(frame, QStringLiteral("pic_Header"));
    ui::PictureBox* footer = addPicture(frame, QStringLiteral("Pic_Footer"));
    cmd_BrowseH = new QPushButton(QStringLiteral("<<< Browse H"), frame);
    cmd_BrowseH->setObjectName(QStringLiteral("cmd_BrowseH"));
    cmd_BrowseF = new QPushButton(QStringLiteral("Browse F >>>"), frame);
    cmd_BrowseF->setObjectName(QStringLiteral("cmd_BrowseF"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {cmd_BrowseH, cmd_BrowseF}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addWidget(header, 1);
    layout->addLayout(buttons);
    layout->addWidget(footer, 1);
    leftColumn()->addWidget(frame);

    // These objects hold the link between an image column and its box. They are made before the
    // buttons are connected, because the click handlers use them without a null check.
    m_header = std::make_unique<StoredPicture>(QStringLiteral("HeaderImage"), header);
    m_footer = std::make_unique<StoredPicture>(QStringLiteral("FooterImage"), footer);
    connect(cmd_BrowseH, &QPushButton::clicked, this,
            [this] { guarded([this] { m_header->choose(this); }); });
    connect(cmd_BrowseF, &QPushButton::clicked, this,
            [this] { guarded([this] { m_footer->choose(this); }); });
}

void DoctorRegister::controlsBuilt()
{
    // The code is handed out at New and kept for the row's life; nobody types it.
    txt_Code->hide();
    // The label is found by its object name; if no child has that name, nothing is hidden and no
    // error arises.
    if (QWidget* label = findChild<QWidget*>(QStringLiteral("Label2")))
        label->hide();
    txt_Remarks->setObjectName(QStringLiteral("txt_Qualification1st"));
    // This has to wait until every field row exists, since it looks up the place of each one in
    // the grid.
    pairFields();
}

// The fields in two columns: each Urdu box beside its English box, the footer across both,
// the second expertise and address beside the first. One field under another would make the
// screen taller than a laptop's display.
void DoctorRegister::pairFields()
{
    QGridLayout* grid = fieldsGrid();
    // Finds the box recorded for a column. A name that was never given to addTextRow yields null,
    // and the code below does not test for that, so the names must agree. The cast gives both
    // returns the same type, which the lambda needs to deduce its result.
    const auto box = [this](const QString& column) {
        for (const TextColumn& text : m_texts)
            if (text.column == column)
                return text.box;
        return static_cast<QWidget*>(nullptr);
    };
    struct Place
    {
        QWidget* field;
        int row;
        int column; // of the label; the field stands right of it
        int span;
    };
    // The new rows start below all existing ones, so no moved field lands on a cell still in use.
    // With 14 rows in the grid, the names go to row 14 and the addresses to row 19.
    const int top = grid->rowCount();
    const QList<Place> places{
        {txt_Title, top, 0, 1},
        {txt_TitleUrdu, top, 2, 1},
        {txt_Remarks, top + 1, 0, 1},
        {box(QStringLiteral("Qualification1stUrdu")), top + 1, 2, 1},
        {box(QStringLiteral("Qualification2nd")), top + 2, 0, 1},
        {box(QStringLiteral("Qualification2ndUrdu")), top + 2, 2, 1},
        {box(QStringLiteral("DoctorFooter")), top + 3, 0, 3},
        {box(QStringLiteral("Experties1st")), top + 4, 0, 1},
        {box(QStringLiteral("Experties2nd")), top + 4, 2, 1},
        {box(QStringLiteral("Address1st")), top + 5, 0, 1},
        {box(QStringLiteral("Address2nd")), top + 5, 2, 1},
    };
    // First pass: each label is picked up from column 0 of the row its field stands in. This
    // relies on every field having a row of its own with a label there, and must happen before the
    // pair is moved.
    QList<QWidget*> labels;
    for (const Place& place : places) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(place.field), &row, &column, &rows, &columns);
        labels << grid->itemAtPosition(row, 0)->widget();
    }
    // Second pass: label and field leave their old cells and take the new ones. removeWidget only
    // takes a widget out of the layout, so it keeps its parent and contents. An Urdu box has its
    // label in column 2 and itself in column 3; the footer has its label in column 0 and spans
    // columns 1 to 3.
    for (qsizetype i = 0; i < places.size(); ++i) {
        const Place& place = places[i];
        grid->removeWidget(labels[i]);
        grid->removeWidget(place.field);
        grid->addWidget(labels[i], place.row, place.column, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(place.field, place.row, place.column + 1, 1, place.span);
    }
}

QList<QWidget*> DoctorRegister::trailingFieldTabControls() const
{
    QList<QWidget*> controls;
    for (const TextColumn& text : m_texts)
        controls << text.box;
    return controls;
}

QList<QWidget*> DoctorRegister::afterGridTabControls() const
{
    return {cmd_BrowseH, cmd_BrowseF};
}

QList<QWidget*> DoctorRegister::entryControls() const
{
    // The picture boxes take no input; they stay enabled so the pictures keep their colours.
    return RegisterScreen::entryControls()
           << trailingFieldTabControls() << cmd_BrowseH << cmd_BrowseF;
}

void DoctorRegister::SetControls(int action)
{
    RegisterScreen::SetControls(action);
    // Opening and locking need nothing more here, because the added boxes and buttons are part of
    // entryControls.
    if (action != ClearValues)
        return;
    for (const TextColumn& text : m_texts)
        setBoxText(text.box, QString());
    m_header->clear();
    m_footer->clear();
}

void DoctorRegister::showExtra(const db::Recordset& rs)
{
    for (const TextColumn& text : m_texts)
        setBoxText(text.box, rs.text(text.column));
    m_header->show(rs);
    m_footer->show(rs);
}

// Inserts and updates send the same columns. The name and first qualification are not added here,
// since they belong to the base class fields.
void DoctorRegister::addExtraValues(QList<ColumnValue>& values, bool inserting) const
{
    Q_UNUSED(inserting);
    for (const TextColumn& text : m_texts)
        values.push_back({text.column, storedText(text.box)});
    m_header->addValue(values);
    m_footer->addValue(values);
}

// A picture chosen in one New or Edit must not be carried into the next one.
void DoctorRegister::modeChanged(int mode)
{
    Q_UNUSED(mode);
    m_header->forgetChoice();
    m_footer->forgetChoice();
}

bool DoctorRegister::deleteRefused()
{
    // Only key 1 is refused. The test uses the key and not the name, so renaming the doctor does
    // not lift the protection. The message is shown here and true tells the caller to stop.
    if (m_nav.CurrentID != kLetterheadDoctor)
        return false;
    ui::showMessage(QStringLiteral("This doctor is the letterhead doctor of the prescriptions."),
                    ui::Buttons::Ok, ui::Icon::Critical);
    return true;
}

} // namespace registers
