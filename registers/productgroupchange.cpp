/*
 * Moves one product to another group and category by a single update of its ProductsInfo row. Each
 * activation refills the lists, and from then on signals tie the controls together: the group
 * narrows the categories, while the code box and the product list follow each other, with the
 * focus deciding which of them leads. A transfer passes through validation, a question to the user
 * and a locked stretch in which the update is committed and its result reported. The choices are
 * held nowhere but in the controls, so the update and the success text both read them from there.
 */
#include "productgroupchange.h"

#include "core/services/formservices.h"
#include "core/services/lookups.h"
#include "core/services/searchlists.h"
#include "environment.h"
#include "picklists.h"
#include "platform/ui/background.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/twips.h"
#include "registerscreen.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace registers {

namespace {

const QColor kLightGrey(235, 235, 235);

void critical(const QString& text)
{
    ui::showMessage(text, ui::Buttons::Ok, ui::Icon::Critical);
}

// The code box read as a number rounded to a whole number; 0 for an empty box, letters or a
// value beyond the integer range.
int typedCode(const QString& text)
{
    bool ok = false;
    // Halves round away from zero: "12.5" gives 13 and "2.4" gives 2.
    const double value = std::round(text.trimmed().toDouble(&ok));
    // The range is tested while the value is still a double, because casting a double outside the
    // int range is undefined. "3000000000" parses well but is above 2147483647, so it gives 0.
    if (!ok || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(value);
}

} // namespace

ProductGroupChange::ProductGroupChange(QWidget* parent) : core::ChildScreen(parent)
{
    setObjectName(QStringLiteral("frm_ProductGroupChange"));
    setWindowTitle(QStringLiteral(" Product Group Category Shifting"));
    buildControls();
    // A twip is 1/1440 inch, so at 96 dots per inch this is 565 by 192 pixels.
    setFixedSize(ui::twipsToPixels(8475), ui::twipsToPixels(2880));
}

void ProductGroupChange::buildControls()
{
    QPalette palette = this->palette();
    const QPixmap picture = environment().picture(QStringLiteral("formGraphicsMedium"));
    // The grey is a fallback for a missing picture; it shows because setAutoFillBackground below
    // has Qt paint the palette's Window colour.
    if (picture.isNull())
        palette.setColor(QPalette::Window, kLightGrey);
    setPalette(palette);
    ui::setBackgroundPicture(this, picture);
    setAutoFillBackground(true);

    auto* lbl_Caption = new QLabel(QStringLiteral("Product Group Category Shifting"), this);
    lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));
    QFont captionFont(QStringLiteral("Arial"), 15, QFont::Bold);
    lbl_Caption->setFont(captionFont);
    lbl_Caption->setStyleSheet(QStringLiteral("color: rgb(13, 29, 66);"));

    dbc_Group = makePickList(this, QStringLiteral("dbc_Group"));
    dbc_Category = makePickList(this, QStringLiteral("dbc_Category"));
    dbc_Product = makePickList(this, QStringLiteral("dbc_Product"));
    txt_PCode = new QLineEdit(this);
    txt_PCode->setObjectName(QStringLiteral("txt_PCode"));
    txt_PCode->setAlignment(Qt::AlignCenter);
    txt_PCode->setMaxLength(10);

    auto* fields = new QGridLayout;
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    fields->addWidget(label(QStringLiteral("Label1"), QStringLiteral("Group :")), 0, 0);
    fields->addWidget(dbc_Group, 0, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("Label6"), QStringLiteral("Category :")), 1, 0);
    fields->addWidget(dbc_Category, 1, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("Label2"), QStringLiteral("Product :")), 2, 0);
    fields->addWidget(txt_PCode, 2, 1);
    fields->addWidget(dbc_Product, 2, 2, 1, 2);
    fields->setColumnStretch(2, 1);

    cmd_Transfer = new QPushButton(QStringLiteral("&Transfer Data"), this);
    cmd_Transfer->setObjectName(QStringLiteral("cmd_Transfer"));
    cmd_Close = new QPushButton(QStringLiteral("&Close"), this);
    cmd_Close->setObjectName(QStringLiteral("cmd_Close"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmd_Transfer);
    buttons->addWidget(cmd_Close);
    buttons->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_Caption);
    layout->addLayout(body);
    layout->addWidget(StatusBar1);

    // The old category may belong to another group, so its text goes before the categories of the
    // new group are read.
    connect(dbc_Group, &ui::DataCombo::change, this, [this] {
        dbc_Category->setText(QString());
        guarded([this] { FillCategories(); });
        QCoreApplication::processEvents();
    });
    connect(dbc_Product, &ui::DataCombo::change, this, [this] { productChanged(); });
    searchOnKey(dbc_Product, [this] { return services::SearchProductTitles(connection(), this); });
    // textEdited is emitted for the user's typing and not for setText, so a code written by
    // productChanged does not come back here as a new lookup.
    connect(txt_PCode, &QLineEdit::textEdited, this, [this] { codeChanged(); });
    // Enter moves on to the transfer button once the code has found a product; otherwise it leads
    // to the product list, where one can be chosen by name.
    connect(txt_PCode, &QLineEdit::returnPressed, this, [this] {
        if (dbc_Product->hasChosenRow())
            cmd_Transfer->setFocus();
        else
            dbc_Product->setFocus();
    });
    connect(cmd_Transfer, &QPushButton::clicked, this, [this] { transfer(); });
    connect(cmd_Close, &QPushButton::clicked, this, [this] { closeScreen(); });
}

// Counts the products first, since without one there is nothing to move, then refills the lists
// and places the window. A failure anywhere in this is shown and ends the activation before the
// focus is moved.
void ProductGroupChange::activated()
{
    try {
        const qint64 products =
            connection()
                .execute(QStringLiteral("SELECT COUNT(*) AS RecCount FROM ProductsInfo"))
                .integer(QStringLiteral("RecCount"));
        if (products == 0) {
            ui::showMessage(QStringLiteral("No Products is  Defined. Please First Make At least "
                                           "One Product."),
                            ui::Buttons::Ok, ui::Icon::Information);
            closeScreen();
            return;
        }
        initialLoad();
        if (!m_centred) { // once, as it opens: a window the user moved stays where it is
            if (auto* main = environment().mainWindow())
                services::CenterForm(this, main);
            m_centred = true;
        }
    } catch (const std::exception& error) {
        services::ShowError(error);
        return;
    }
    if (dbc_Product->isEnabled())
        dbc_Product->setFocus();
}

void ProductGroupChange::initialLoad()
{
    // The groups come before the categories because FillCategories reads the group's chosen row to
    // build its condition.
    FillGroups();
    FillCategories();
    PopulateProducts();
    StatusBar1->showMessage(QStringLiteral("Products Data Shifting..."));
    QCoreApplication::processEvents();
}

void ProductGroupChange::FillGroups()
{
    // Unlike fillPickList, this binds no first row after setting the rows: the target group is
    // left for the user to pick, and validated() insists on it.
    dbc_Group->setRows(connection().execute(QStringLiteral(
                           "SELECT GroupID, GroupTitle FROM GroupInfo ORDER BY GroupTitle")),
                       QStringLiteral("GroupTitle"), QStringLiteral("GroupID"));
}

void ProductGroupChange::FillCategories()
{
    // The condition 0 = 0 is true for all rows and is there so that a further one can be joined
    // with AND. With group 3 chosen the query ends in "WHERE 0 = 0 AND GroupID = ? ORDER BY
    // CategoryTitle" with 3 as its value; with no group chosen the categories of all groups are
    // listed.
    QString sql = QStringLiteral("SELECT CategoryID, CategoryTitle FROM CategoryInfo WHERE 0 = 0");
    QVariantList params;
    if (dbc_Group->hasChosenRow()) {
        sql += QStringLiteral(" AND GroupID = ?");
        params << dbc_Group->boundValue();
    }
    sql += QStringLiteral(" ORDER BY CategoryTitle");
    dbc_Category->setRows(connection().execute(sql, params), QStringLiteral("CategoryTitle"),
                          QStringLiteral("CategoryID"));
}

void ProductGroupChange::PopulateProducts()
{
    dbc_Product->setRows(services::ProductsInUse(connection()), QStringLiteral("ProductTitle"),
                         QStringLiteral("ProductID"));
}

void ProductGroupChange::codeChanged()
{
    const QString text = txt_PCode->text();
    // An empty box binds an empty key without asking the database. Any other text is looked up as
    // a number, so "12" asks for code 12 and letters ask for code 0.
    if (text.isEmpty())
        dbc_Product->setBoundValue(QString());
    else
        guarded([&] {
            dbc_Product->setBoundValue(services::GetProductID(connection(), typedCode(text)));
        });
}

void ProductGroupChange::productChanged()
{
    // Typing 1 on the way to 12 may match no product; without this test the clear() below would
    // then take the digit away while the user is still typing.
    if (txt_PCode->hasFocus())
        return; // the product follows the code box, not the other way round
    if (!dbc_Product->hasChosenRow()) {
        txt_PCode->clear();
        return;
    }
    guarded([this] {
        const QString code =
            services::GetProductCode(connection(), dbc_Product->boundValue().toInt());
        // The code is shown in the same form in which typedCode reads it back: a stored "007"
        // appears as 7, and a code that is not a number appears as 0.
        txt_PCode->setText(QString::number(typedCode(code)));
    });
}

// Checks from the top of the screen down and stops at the first missing choice, so the user gets
// one message and the focus lands on the list to correct.
bool ProductGroupChange::validated()
{
    if (!dbc_Group->hasChosenRow()) {
        critical(QStringLiteral("Pleases Select a Valid Group Title..."));
        dbc_Group->setFocus();
        return false;
    }
    if (!dbc_Category->hasChosenRow()) {
        critical(QStringLiteral("Pleases Select a Valid Category Title..."));
        dbc_Category->setFocus();
        return false;
    }
    if (!dbc_Product->hasChosenRow()) {
        refuseProduct();
        return false;
    }
    return true;
}

void ProductGroupChange::refuseProduct()
{
    critical(QStringLiteral("Pleases Select A Valid Product To Shifts Its Group And Category."));
    dbc_Product->setFocus();
}

void ProductGroupChange::transfer()
{
    if (!validated())
        return;
    if (ui::showMessage(QStringLiteral("Are You Sure..... You Want to Change The All Transaction "
                                       "Of Given Product in Selected Group And Category..."),
                        ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    // Locked only after the user has said Yes. The main window stays disabled until setBusy(false)
    // runs, so that call has to follow this one. The success or refusal message is shown from
    // within shiftProduct, while the lock still holds.
    setBusy(true);
    guarded([this] { shiftProduct(); });
    setBusy(false);
}

void ProductGroupChange::shiftProduct()
{
    // Declared outside the inner block because it is read after the transaction has ended. The
    // block closes the transaction's scope before a message box opens, so it does not wait for the
    // user's click. An exception from the update skips both the commit and the message.
    bool shifted = false;
    {
        db::Connection db = connection();
        db::Transaction transaction(db);
        db.execute(
            QStringLiteral("UPDATE ProductsInfo SET GroupID = ?, CategoryID = ? "
                           "WHERE ProductID = ?"),
            {dbc_Group->boundValue(), dbc_Category->boundValue(), dbc_Product->boundValue()});
        // A product deleted on another workstation meanwhile: nothing was shifted.
        shifted = db.rowsAffected() > 0;
        // Reached with no row matched as well; the commit then has no change to write, and the
        // refusal below tells the user.
        transaction.commit();
    }
    if (!shifted) {
        refuseProduct();
        return;
    }
    ui::showMessage(successText(), ui::Buttons::Ok, ui::Icon::Information,
                    QStringLiteral("Shifting Data Confirmation"));
}

QString ProductGroupChange::successText() const
{
    const QString lineBreak = QStringLiteral("\r\n");
    // Built from the controls as they stand after the commit. With code 12 and a product named
    // Syrup the middle line contains "[ 12  -  Syrup ]".
    return QStringLiteral(" All The Products Transactions In Given Criteria.....") + lineBreak +
           QStringLiteral(" ") + lineBreak + QStringLiteral(" Of  Product  ") +
           QStringLiteral(" [ ") + QString::number(typedCode(txt_PCode->text())) +
           QStringLiteral("  -  ") + dbc_Product->text().trimmed() + QStringLiteral(" ] ") +
           QStringLiteral("  ") + lineBreak + QStringLiteral("  ") + lineBreak +
           QStringLiteral(" Have Been Successfully Shifted...");
}

// Disabling a widget in Qt disables its children too, so the main window takes the screens inside
// it along. The two buttons are switched separately, which also covers the case of no main window.
void ProductGroupChange::setBusy(bool busy)
{
    cmd_Transfer->setEnabled(!busy);
    cmd_Close->setEnabled(!busy);
    if (auto* main = environment().mainWindow())
        main->setEnabled(!busy);
}

void ProductGroupChange::closeScreen()
{
    // Inside an MDI area the parent widget is the frame around the screen, and it is the frame
    // that has to close; a screen without one closes itself.
    if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
        child->close();
    else
        close();
}

} // namespace registers
