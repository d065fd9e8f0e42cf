/*
 * Builds the common screen of the filter reports: a frame of filters with Show and Close above a
 * report viewer. The constructor lays out the shared controls, and the add functions place a
 * report's own filters in the same grid and note what they print in the criteria line. The first
 * activation sets the tab order and then runs InitReportFilters. From then on a change of group
 * refills the categories and products, and a change of category the products. Show runs
 * checkBeforeShow, takes the job and hands it to the viewer with the criteria as they stand at
 * that time.
 */
#include "reportscreen.h"

#include "core/pictures.h"
#include "core/screenvocabulary.h"
#include "core/services/lookups.h"
#include "core/services/searchlists.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/db/values.h"
#include "platform/report/viewer.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/taborder.h"
#include "vouchers/common/codelistpairing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace stock {

namespace {

// The columns of the filter frame that the template keeps for itself: the style list, the
// dates and the buttons, right of every report's own filters.
constexpr int kStyleColumn = 7;
// Like kStyleColumn, this counts pairs of grid columns, one for the label and one for the box, as
// addFilter does: 7 means grid columns 14 and 15, 9 means 18 and 19.
constexpr int kDateColumn = 9;
// A plain grid column, not a pair, because the buttons are put into the grid directly. 20 is the
// first one after the date boxes.
constexpr int kButtonColumn = 20;
// The grid column that takes the frame's spare width, between the report's filters and the
// dates, so that every box keeps its own width.
constexpr int kSpareColumn = 2 * kStyleColumn + 2;

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// Builds only what the spec asks for: without styles there is no style list, without dates no date
// boxes. Code that uses them later has to allow for that, as styleIndex, fromDate and toDate do.
ReportScreen::ReportScreen(const Spec& spec, QWidget* parent)
    : core::ChildScreen(parent), m_spec(spec)
{
    setWindowTitle(spec.caption);
    setWindowState(Qt::WindowMaximized);
    // Qt paints a child widget's own background colour only with this switched on.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(235, 235, 235));
    setPalette(background);
    core::setBackgroundPicture(this, QStringLiteral("reportGraphics"));

    auto* caption = new QLabel(spec.caption.trimmed(), this);
    caption->setObjectName(QStringLiteral("lbl_Caption"));
    QFont captionFont(QStringLiteral("Arial"), 15, QFont::Bold);
    caption->setFont(captionFont);
    caption->setStyleSheet(QStringLiteral("color: rgb(13, 29, 66); background: transparent;"));

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_filters = new QGridLayout(m_frame);
    m_filters->setColumnStretch(kSpareColumn, 1);

    cmd_Show = button(m_frame, QStringLiteral("cmd_Show"), QStringLiteral("Sho&w"));
    cmd_Show->setDefault(true);
    cmd_Close = button(m_frame, QStringLiteral("cmd_Close"), QStringLiteral("&Close"));
    m_filters->addWidget(cmd_Show, 0, kButtonColumn);
    m_filters->addWidget(cmd_Close, 1, kButtonColumn);
    connect(cmd_Show, &QPushButton::clicked, this, [this] {
        core::screens::guarded([this] { ShowReport(); });
        cmd_Show->setEnabled(true); // also after a failure, for another try
    });
    connect(cmd_Close, &QPushButton::clicked, this, [this] {
        // Inside a parent window it is the parent that closes, so that no empty frame is left
        // around the screen.
        if (auto* window = parentWidget())
            window->close();
        else
            close();
    });

    if (!spec.styles.isEmpty()) {
        // The list starts without items here; while it is empty, styleIndex answers 0.
        Cbo_Style =
            addChoice(QStringLiteral("Cbo_Style"), QStringLiteral("Style :"), {}, 0, kStyleColumn);
    }
    if (spec.dates) {
        dtp_From = new ui::DateBox(this);
        dtp_From->setObjectName(QStringLiteral("dtp_From"));
        dtp_To = new ui::DateBox(this);
        dtp_To->setObjectName(QStringLiteral("dtp_To"));
        addFilter(QStringLiteral("From :"), dtp_From, 0, kDateColumn);
        addFilter(QStringLiteral("To :"), dtp_To, 1, kDateColumn);
        // Runs on each change of the From date, whether the user or setDates makes it.
        connect(dtp_From, &QDateEdit::dateChanged, this, [this] { fromChanged(); });
    }

    CRViewer = new report::Viewer(this);
    CRViewer->setObjectName(QStringLiteral("CRViewer"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_frame);
    // The stretch gives all spare height to the viewer; the caption and the filters keep their
    // own.
    layout->addWidget(CRViewer, 1);
}

// ---- Activation ------------------------------------------------------------------------------

void ReportScreen::activated()
{
    if (m_formShown)
        return; // switching between windows changes nothing
    // The template's own controls follow the report's filters in tab order.
    QList<QWidget*> order = m_tabOrder;
    // addFilter has already noted the style list and the dates, ahead of the report's own filters,
    // because the constructor placed them first. They are taken out and appended again at the end.
    // A control that this report lacks is null and is skipped by the test in the loop.
    order.removeAll(Cbo_Style);
    order.removeAll(dtp_From);
    order.removeAll(dtp_To);
    for (QWidget* w : {static_cast<QWidget*>(Cbo_Style), static_cast<QWidget*>(dtp_From),
                       static_cast<QWidget*>(dtp_To), static_cast<QWidget*>(cmd_Show),
                       static_cast<QWidget*>(cmd_Close)})
        if (w)
            order.append(w);
    ui::setTabOrder(order);

    // The flag is set only after the filters are filled: should this throw, the next activation
    // tries again.
    InitReportFilters();
    m_formShown = true;
}

// ---- Filters ---------------------------------------------------------------------------------

void ReportScreen::addFilter(const QString& label, QWidget* control, int row, int column, int span)
{
    // The add functions create their controls on the screen itself; here they move into the frame
    // that holds the grid. A label takes grid column 2 * column and the control the rest of the
    // span: column 2 with span 2 puts the label in 4 and the control in 5 to 7. Without a label
    // the control takes 4 to 7.
    control->setParent(m_frame);
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label, m_frame);
        // Makes a shortcut letter in the label move the focus to the control.
        caption->setBuddy(control);
        m_filters->addWidget(caption, row, 2 * column, Qt::AlignRight);
        m_filters->addWidget(control, row, 2 * column + 1, 1, 2 * span - 1);
    } else {
        m_filters->addWidget(control, row, 2 * column, 1, 2 * span);
    }
    m_tabOrder.append(control);
}

ui::DataCombo* ReportScreen::addPickList(const QString& name, const QString& label, int row,
                                         int column, std::function<QVariant()> search)
{
    auto* list = new ui::DataCombo(this);
    list->setObjectName(name);
    list->setMinimumWidth(180);
    addFilter(label, list, row, column);
    // Typed text that matches no row never stays: the filter it seems to set is not set.
    connect(list, &ui::DataCombo::lostFocus, list, [list] { list->dropUnmatchedText(); });
    if (search) {
        connect(list, &ui::DataCombo::keyDown, this, [this, list, search](ui::KeyArgs& key) {
            // F1 opens the search at any time, Enter only while no row is chosen. With a row
            // chosen, Enter is left to its usual work.
            const bool enter = key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
            if (key.key != Qt::Key_F1 && !(enter && !list->hasChosenRow()))
                return;
            // Only F1 is marked as handled; Enter goes on to the list's other handling after the
            // search.
            key.handled = key.key == Qt::Key_F1;
            // A list closed without a choice changes nothing.
            const QVariant chosen = search();
            if (chosen.isValid() && !chosen.toString().isEmpty())
                chooseFound(list, chosen);
        });
    }
    return list;
}

// The lists must exist before their criteria and signals are set up. The order of the addCriteria
// calls is the order in which the pieces are printed.
void ReportScreen::addProductFilters(const QString& productSource)
{
    dbc_Group = addPickList(QStringLiteral("dbc_Group"), QStringLiteral("Group :"), 0, 0);
    dbc_Category = addPickList(QStringLiteral("dbc_Category"), QStringLiteral("Category :"), 1, 0);
    addProductList(productSource, 1, 2);
    addCriteria(QStringLiteral("Group : "), dbc_Group);
    addCriteria(QStringLiteral("Category : "), dbc_Category);
    addCriteria(QStringLiteral("Product Name : "), dbc_Product);

    connect(dbc_Group, &ui::DataCombo::change, this, [this] { groupChanged(); });
    connect(dbc_Category, &ui::DataCombo::change, this, [this] { categoryChanged(); });
}

// Remembers the source for PopulateProducts but fills nothing itself. The code box and the title
// list stand side by side as two controls for one product.
void ReportScreen::addProductList(const QString& productSource, int row, int column)
{
    m_productSource = productSource;
    txt_PCode = new QLineEdit(this);
    txt_PCode->setObjectName(QStringLiteral("txt_PCode"));
    txt_PCode->setMaxLength(10);
    txt_PCode->setAlignment(Qt::AlignCenter);
    txt_PCode->setMaximumWidth(80);
    addFilter(QStringLiteral("Product :"), txt_PCode, row, column);
    // The empty label lets the list start right beside the code box: for column 2 the box is in
    // grid column 5 and the list in 6 and 7.
    dbc_Product = addPickList(QStringLiteral("dbc_Product"), QString(), row, column + 1,
                              [this] { return services::SearchProductTitles(connection(), this); });

    // The product list writes its code whenever its row changes; the code box looks its
    // product up only while the user types in it. Enter in the code box goes on to the product
    // list while none is chosen, else to Show.
    m_productCode = new vouchers::CodeListPairing(
        txt_PCode, dbc_Product,
        {[](int code) { return services::GetProductID(connection(), code); },
         [](int key) { return services::GetProductCode(connection(), key); },
         {},
         {},
         cmd_Show},
        [this](const QWidget* control) { return control != txt_PCode || txt_PCode->hasFocus(); });
}

QCheckBox* ReportScreen::addCheck(const QString& name, const QString& caption, int row, int column)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    // No label, as the check box carries its own caption; it then covers both grid columns of its
    // place.
    addFilter(QString(), box, row, column);
    return box;
}

QComboBox* ReportScreen::addChoice(const QString& name, const QString& label,
                                   const QStringList& items, int row, int column)
{
    auto* list = new QComboBox(this);
    list->setObjectName(name);
    // As wide as its longest choice (the style list's report titles).
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->addItems(items);
    addFilter(label, list, row, column);
    return list;
}

// Stores a function, not the present choice: the list is read anew for each report. The list must
// therefore live as long as the screen. Without a chosen row the line is told so by an empty
// value.
void ReportScreen::addCriteria(const QString& label, ui::DataCombo* list)
{
    m_criteria.append([label, list](printing::CriteriaLine& line) {
        line.add(label, list->hasChosenRow() ? std::optional<QString>(list->text()) : std::nullopt);
    });
}

// For wording that isn't a plain list choice. The function runs for each report, and an empty
// result adds nothing.
void ReportScreen::addCriteria(std::function<std::optional<QString>()> piece)
{
    m_criteria.append([piece](printing::CriteriaLine& line) {
        if (const auto text = piece())
            line.addFixed(*text);
    });
}

void ReportScreen::addPeriodCriteria()
{
    // Puts the period at this point among the pieces; the flag keeps CriteriaLine from adding it a
    // second time at the end.
    m_periodPlaced = true;
    m_criteria.append(
        [this](printing::CriteriaLine& line) { line.addPeriod(fromDate(), toDate()); });
}

void ReportScreen::fillList(ui::DataCombo* list, const QString& sql, const QString& listField,
                            const QString& keyField, bool chooseFirst, const QVariantList& params)
{
    const db::Recordset rows = connection().execute(sql, params);
    list->setRows(rows, listField, keyField);
    // With no rows there is nothing to choose, and the key of row 0 must not be asked for.
    if (chooseFirst && list->rowCount() > 0)
        list->setBoundValue(list->rowKey(0));
}

void ReportScreen::fillOnDemand(ui::DataCombo* list, services::TypedPickList::Source source)
{
    // Keeps one helper for each list; a second call for the same list replaces the first. The
    // helper gets a function for the connection, not a connection, so it can ask for the current
    // one each time.
    m_onDemand[list] = std::make_unique<services::TypedPickList>(
        list, [] { return connection(); }, std::move(source));
}

void ReportScreen::chooseFound(ui::DataCombo* list, const QVariant& key)
{
    // A list with an on-demand helper has its found key chosen through that helper; any other list
    // is bound to the key directly.
    if (const auto onDemand = m_onDemand.find(list); onDemand != m_onDemand.end())
        onDemand->second->choose(key);
    else
        list->setBoundValue(key);
}

// Signals are not blocked here, unlike in the two fills below, so choosing the first group can set
// off the refill of categories and products.
void ReportScreen::FillGroups(bool chooseFirst)
{
    fillList(dbc_Group,
             QStringLiteral("SELECT GroupID, GroupTitle FROM GroupInfo ORDER BY GroupTitle"),
             QStringLiteral("GroupTitle"), QStringLiteral("GroupID"), chooseFirst);
}

void ReportScreen::FillCategories()
{
    // The condition that is always true lets further ones be added with AND. With group 4 chosen
    // the query ends in AND GroupID = ? and 4 is bound to it; with none it lists the categories of
    // all groups.
    QString sql = QStringLiteral("SELECT CategoryID, CategoryTitle FROM CategoryInfo WHERE 0 = 0");
    QVariantList params;
    if (const auto group = groupKey()) {
        sql += QStringLiteral(" AND GroupID = ?");
        params << *group;
    }
    sql += QStringLiteral(" ORDER BY CategoryTitle");
    // Refilling must not count as a choice by the user, or categoryChanged would fill the products
    // in the middle of it.
    QSignalBlocker quiet(dbc_Category);
    fillList(dbc_Category, sql, QStringLiteral("CategoryTitle"), QStringLiteral("CategoryID"),
             false, params);
}

void ReportScreen::PopulateProducts()
{
    // The source is one of two fixed names that the report gives.
    QString sql = QStringLiteral("SELECT ProductID, ProductTitle FROM %1 WHERE Discontinue = 0")
                      .arg(m_productSource);
    // Values are bound by position, so each is appended together with its condition: group 4 and
    // category 9 give the values 4, 9 in that order.
    QVariantList params;
    if (const auto group = groupKey()) {
        sql += QStringLiteral(" AND GroupID = ?");
        params << *group;
    }
    if (const auto category = categoryKey()) {
        sql += QStringLiteral(" AND CategoryID = ?");
        params << *category;
    }
    // The database's dialect supplies the ordering, so that titles sort alike whatever their case.
    sql += QStringLiteral(" ORDER BY ") +
           connection().dialect().caseBlindOrder(QStringLiteral("ProductTitle"));
    QSignalBlocker quiet(dbc_Product);
    fillList(dbc_Product, sql, QStringLiteral("ProductTitle"), QStringLiteral("ProductID"), false,
             params);
}

// ---- The product cascade ---------------------------------------------------------------------

void ReportScreen::groupChanged()
{
    {
        // Both old choices belong to the former group. They are cleared quietly, so that
        // categoryChanged doesn't fill the products before the new categories are in.
        QSignalBlocker quietCategory(dbc_Category);
        QSignalBlocker quietProduct(dbc_Product);
        dbc_Category->setText(QString());
        dbc_Product->setText(QString());
    }
    // Categories go first, with the old category already cleared, so the products are then limited
    // by the new group alone.
    FillCategories();
    PopulateProducts();
    // The product list was changed with its signals blocked, so the code box has to be brought
    // into step by hand.
    productChanged();
}

void ReportScreen::categoryChanged()
{
    {
        QSignalBlocker quietProduct(dbc_Product);
        // A product of the former category must not stay chosen; the group is left as it is.
        dbc_Product->setText(QString());
    }
    PopulateProducts();
    productChanged();
}

void ReportScreen::productChanged()
{
    m_productCode->showCodeOfRow();
}

// ---- Dates -----------------------------------------------------------------------------------

void ReportScreen::fromChanged()
{
    dtp_To->setEnabled(true);
    if (dtp_From->date() > dtp_To->date())
        dtp_To->setDate(dtp_From->date());
    else
        dtp_To->setDate(today());
}

QDate ReportScreen::fromDate() const
{
    return dtp_From ? dtp_From->date() : QDate();
}

QDate ReportScreen::toDate() const
{
    return dtp_To ? dtp_To->date() : QDate();
}

// Needs a spec with dates, since the boxes exist only then. From must be set first: its change
// runs fromChanged, which moves To, and the second line then puts the wanted date in. In the other
// order the given end date could be lost.
void ReportScreen::setDates(const QDate& from, const QDate& to)
{
    dtp_From->setDate(from);
    dtp_To->setDate(to);
}

int ReportScreen::styleIndex() const
{
    // An empty list has index -1, which becomes 0, as does a screen without styles.
    return Cbo_Style ? std::max(0, Cbo_Style->currentIndex()) : 0;
}

// ---- Show ------------------------------------------------------------------------------------

bool ReportScreen::ShowReport()
{
    // A refusal ends here, before the button is switched off, so nothing needs undoing.
    if (!checkBeforeShow())
        return false;
    // Keeps a second click from starting the report again while this one is being made.
    cmd_Show->setEnabled(false);
    printing::ScreenReport report = job();
    // Passed as a function, so the text is put together when the report asks for it.
    report.criteria = [this] { return CriteriaLine(); };
    report.wideScreenZoom = m_spec.wideScreenZoom;
    const bool shown = printing::ShowFilterReport(*CRViewer, report);
    cmd_Show->setEnabled(true);
    return shown;
}

QString ReportScreen::CriteriaLine() const
{
    printing::CriteriaLine line;
    for (const auto& piece : m_criteria)
        piece(line);
    // A report that didn't place the period itself gets it after its other pieces.
    if (m_spec.dates && !m_periodPlaced)
        line.addPeriod(fromDate(), toDate());
    return line;
}

// Accepts a null list, so a report without that filter gets the same answer as one with nothing
// chosen: no value, and so no condition in a query.
std::optional<int> ReportScreen::chosenKey(const ui::DataCombo* list)
{
    if (!list || !list->hasChosenRow())
        return std::nullopt;
    return list->boundValue().toInt();
}

// ---- Window ----------------------------------------------------------------------------------

void ReportScreen::resizeEvent(QResizeEvent* event)
{
    core::ChildScreen::resizeEvent(event);
    // The page is fitted to the width again after each resize, which also replaces a zoom set in
    // the meantime.
    CRViewer->setZoom(report::Viewer::kPageWidth);
}

void ReportScreen::closeEvent(QCloseEvent* event)
{
    printing::reportScreenClosed();
    event->accept();
}

// Static, so the on-demand helpers can call it without holding the screen.
db::Connection ReportScreen::connection()
{
    return core::gConnection;
}

// The session's date goes before the computer's clock, which serves only when the session has no
// valid date.
QDate ReportScreen::today()
{
    return core::gToday.isValid() ? core::gToday : QDate::currentDate();
}

// Falls back to today, so callers get a usable date even when no first voucher date is known.
QDate ReportScreen::firstVoucherDate()
{
    return core::gFirstVoucherDate.isValid() ? core::gFirstVoucherDate : today();
}

} // namespace stock
